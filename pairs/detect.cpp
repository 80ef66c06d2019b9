// Detection: the bytes a file begins with, read ahead, and the format they
// are in, by the signatures the registry's rows test (pairs/registry.cpp) and
// by the own format's, PIR's and FASTA's records.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "alignment/reader.h"
#include "pairs/reading.h"
#include "pairs/text.h"

namespace hcapair {

namespace {

// Bytes read ahead to detect the format: enough for any own format file
// (two records of at most 2,799 letters, with their header lines) and for
// the first lines that name the other formats.
constexpr std::size_t head_limit = 1 << 20;

// The first line of `text` that is not blank, without its line end.
std::string_view first_line(std::string_view text) {
  if (starts_with(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
  for (;;) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(" \t") != std::string_view::npos) return line;
    if (end == std::string_view::npos) return {};
    text.remove_prefix(end + 1);
  }
}

// The first line that does not begin with '#' (A3M files from HH-suite may
// open with a comment line).
std::string_view first_record_line(std::string_view text) {
  for (;;) {
    std::string_view line = first_line(text);
    if (line.empty() || line[0] != '#') return line;
    text.remove_prefix(static_cast<std::size_t>(line.data() - text.data()) +
                       line.size());
  }
}

// The line after `line`, a line of `text`, without its line end; empty when
// there is none.
std::string_view line_after(std::string_view text, std::string_view line) {
  if (line.empty()) return {};  // no line: its place is nowhere in `text`
  std::size_t end =
      static_cast<std::size_t>(line.data() - text.data()) + line.size();
  std::size_t feed = text.find('\n', end);
  if (feed == std::string_view::npos) return {};
  std::string_view next = text.substr(feed + 1);
  next = next.substr(0, next.find('\n'));
  if (!next.empty() && next.back() == '\r') next.remove_suffix(1);
  return next;
}

// Whether the first line that is not blank, and the line after it, have been
// read whole: all that named_by_first_line looks at.
bool first_two_lines_read(std::string_view head) {
  std::string_view line = first_line(head);
  if (line.empty()) return false;
  std::size_t end =
      static_cast<std::size_t>(line.data() - head.data()) + line.size();
  std::size_t feed = head.find('\n', end);
  return feed != std::string_view::npos &&
         head.find('\n', feed + 1) != std::string_view::npos;
}

// What the first line (and the line after it) say, by the registry's rows:
// the format they name, or the refusal of a tool's output. Nothing further
// into the file counts, so that the answer does not depend on how much of it
// has been read.
FirstLines first_lines_of(std::string_view head) {
  std::string_view line = first_line(head);
  return read_first_lines(line, line_after(head, line));
}

// Whether the head holds `records` own format records, each a '>' header
// line and a body closed by a '*', as far as hcapair's reader would find them.
bool closed_records(std::string_view head, int records) {
  std::size_t at = 0;
  for (int record = 0; record < records; ++record) {
    at = head.find('>', at);
    if (at == std::string_view::npos) return false;
    at = head.find('\n', at);
    if (at == std::string_view::npos) return false;
    at = head.find('*', at);
    if (at == std::string_view::npos) return false;
  }
  return true;
}

// Whether the head holds an own format file, as hcapair reads one: a '>'
// header line whose record body is closed by a '*' (a PIR header aside, which
// the caller tells apart). Fills `pair` with what the reader makes of it: the
// judge's own messages then say what, if anything, is wrong with the records.
bool read_own(std::string_view head, Pair& pair, std::string& first_header) {
  if (!closed_records(head, 1)) return false;
  std::string_view bytes = head;
  ByteCursor cursor(memory_source(&bytes));
  auto read = std::make_unique<RecordRead>();
  pair = own_pair(head);
  read_alignment_record(cursor, *read);
  first_header = read->header;
  split_name(read->header, pair.a);
  pair.a.text = read->record.sequence;
  if (read->status == ReadStatus::complete) {
    read_alignment_record(cursor, *read);
    split_name(read->header, pair.b);
    pair.b.text = read->record.sequence;
  }
  return true;
}

// What a tool's output recognised by its first two lines, but not read, is
// told; empty for any other.
std::string refused_head(std::string_view head) {
  return first_lines_of(head).refused;
}

// Whether the head read so far says enough to detect the format (or, for a
// forced one, to read it): the first two lines, when they name a tool's
// output that is refused, or an own format file's two records each closed by
// its '*' (the judge reads no further, so neither need this). Anything else
// is read on, to the head's limit or the end: a first line that names a
// format may be the preamble of an own format file, which is read as such
// when that format fails, and whether it is one must not depend on where
// reads happened to end.
bool settled(std::string_view head, Format forced) {
  if (forced != Format::unknown && forced != Format::own) return true;
  if (forced == Format::unknown && first_two_lines_read(head) &&
      !refused_head(head).empty())
    return true;
  return closed_records(head, 2);
}

}  // namespace

Pair own_pair(std::string_view head) {
  Pair pair;
  pair.format = Format::own;
  pair.number = 1;
  pair.line = 1;
  pair.text = std::string(head);
  return pair;
}

bool own_pair_closed(const Pair& pair) { return closed_records(pair.text, 2); }

void start_pairs(PairReader& reader, ByteSource source,
                 const PairOptions& options) {
  reader.state = std::make_unique<PairReaderState>(source);
  PairReaderState& state = *reader.state;
  state.options = options;
  state.gathered.resize = options.resize_block;
  state.in_place.rows = decltype(state.in_place.rows)(
      BlockAllocator<RowInPlace>(options.resize_block));
  ByteCursor& cursor = state.cursor;
  while (state.head.size() < head_limit &&
         (cursor.next != cursor.end || refill(cursor))) {
    std::size_t n = std::min(static_cast<std::size_t>(cursor.end - cursor.next),
                             head_limit - state.head.size());
    state.head.append(cursor.next, n);
    cursor.next += n;
    if (settled(state.head, options.format)) break;
  }

  Format format = options.format;
  reader.detected = format == Format::unknown;
  FirstLines said;
  if (format == Format::unknown) said = first_lines_of(state.head);
  state.refusal = std::move(said.refused);
  if (!state.refusal.empty()) {
    reader.format = Format::unknown;
    return;
  }
  std::string own_header;
  bool own = false;
  if (format == Format::unknown || format == Format::own)
    own = read_own(state.head, state.own, own_header);
  if (format == Format::unknown) {
    format = said.format;
    state.own_fallback =
        format != Format::unknown && own && !pir_header(">" + own_header);
    if (format == Format::unknown && !options.fields.columns.empty())
      format = Format::blast_tab;
    if (format == Format::unknown && own)
      format = pir_header(">" + own_header) ? Format::pir : Format::own;
    if (format == Format::unknown) {
      std::string_view line = first_record_line(state.head);
      if (pir_header(line))
        format = Format::pir;
      else if (!line.empty() && line[0] == '>')
        format = Format::fasta;
      else if (state.head.find_first_not_of(" \t\r\n") == std::string::npos)
        format = Format::own;  // empty: hcapair's message says so
    }
  }
  reader.format = format;
  state.entry = format_reader(format);
  if (state.entry && state.entry->make_place)
    state.place = state.entry->make_place(options);
  state.own_pending = format == Format::own;
  // Forced, or nothing else: the judge says why the records cannot be read.
  if (format == Format::own && !own) state.own = own_pair(state.head);
}

}  // namespace hcapair
