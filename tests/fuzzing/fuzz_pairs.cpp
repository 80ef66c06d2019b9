// The format readers: any bytes, read as any format or detected, must give
// pairs the judge can take, the same whether the bytes come at once or in
// short uneven reads, and never more work than the input warrants. A
// Stockholm alignment the in-place reader takes must be what the reader of
// whole alignments makes of the same bytes.
//
// Input: byte 0 chooses the format (0 detects; 1 on, the registry's formats
// in turn),
// byte 1 the pairs of a multiple alignment (bit 0: every pair; bit 1: the
// last row's id as the query; bits 3 and 4: the tabular field list); the
// rest is the file.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "judge/judge.h"
#include "pairs/fast.h"
#include "pairs/pairs.h"
#include "pairs/readers.h"
#include "report/console.h"
#include "report/results_table.h"

namespace {

using namespace hcapair;

// Detection, then every format of the registry forced in turn.
std::vector<Format> forced_formats() {
  std::vector<Format> all = hcapair::formats();
  all.insert(all.begin(), Format::unknown);
  return all;
}

// What one reading gave, pair by pair, to compare two readings.
std::string outcome(ByteSource source, const PairOptions& options) {
  PairReader reader;
  start_pairs(reader, source, options);
  std::string seen;
  Pair pair;
  Fault fault;
  auto judgement = std::make_unique<Judgement>();
  for (long n = 0;; ++n) {
    Got got = next_pair(reader, pair, fault);
    // A deferred pair whose rows cannot be made is the fault it would have
    // been read as.
    if (got == Got::item && !make_deferred_rows(pair, fault)) got = Got::fault;
    if (got == Got::end) break;
    if (n > 100000) hcapair_fuzz::fail("more pairs than the input can hold");
    seen += std::to_string(static_cast<int>(got)) + ' ';
    if (got != Got::item) {
      if (fault.message.empty()) hcapair_fuzz::fail("a fault without words");
      seen += std::to_string(fault.line) + ' ' + fault.message + '\n';
      if (got == Got::fatal) break;
      continue;
    }
    if (pair.a.id.find_first_of("\t\r\n") != std::string::npos ||
        pair.b.id.find_first_of("\t\r\n") != std::string::npos)
      hcapair_fuzz::fail("an id that would break a row");
    if (pair.format != Format::own) {
      const std::string& a = pair.a.text;
      const std::string& b = pair.b.text;
      if (a.size() != b.size()) hcapair_fuzz::fail("rows of two lengths");
      for (std::size_t i = 0; i < a.size(); ++i) {
        for (char c : {a[i], b[i]})
          if (c != '-' && (c < 'A' || c > 'Z'))
            hcapair_fuzz::fail("a row character the judge skips");
        if (a[i] == '-' && b[i] == '-')
          hcapair_fuzz::fail("a column of two gaps");
      }
      // The judge reads back exactly the rows, unless they are too long;
      // and judging the rows is judging the file of them.
      judge_bytes(own_format_text(pair), *judgement);
      if (judgement->stop == Stop::none &&
          (a != judgement->records[0].record.sequence ||
           b != judgement->records[1].record.sequence))
        hcapair_fuzz::fail("the judge read other rows than the pair's");
      std::string from_file, from_rows;
      append_console_text(from_file, *judgement);
      if (judgement->stop == Stop::none)
        append_results_row(from_file, "x", *judgement);
      judge_pair(pair, *judgement);
      append_console_text(from_rows, *judgement);
      if (judgement->stop == Stop::none)
        append_results_row(from_rows, "x", *judgement);
      if (from_rows != from_file)
        hcapair_fuzz::fail("the rows judged otherwise than their file");
    } else {
      judge_pair(pair, *judgement);
    }
    seen += pair.a.id + '/' + pair.b.id + ' ' + pair.a.text + ' ' +
            pair.b.text + '\n';
  }
  return seen;
}

// The file's first alignment read in place, when the in-place reader takes
// it, against the same bytes read whole.
void check_in_place(std::string_view file) {
  std::string bytes(file);
  long line = 0;
  AlignmentInPlace in_place;
  std::size_t used =
      read_stockholm_in_place(bytes.data(), bytes.size(), line, in_place);
  if (used == 0) {
    if (bytes != file) hcapair_fuzz::fail("bytes changed by a reader refused");
    return;
  }
  std::string_view rest = file;
  LineReader lines(memory_source(&rest));
  Alignment whole;
  Fault fault;
  if (read_stockholm(lines, whole, fault) != Got::item)
    hcapair_fuzz::fail("taken in place, refused whole", fault.message);
  std::string differs;
  if (line != lines.number || in_place.line != whole.line ||
      in_place.rows.size() != whole.rows.size())
    differs = "lines or rows";
  for (std::size_t i = 0; differs.empty() && i < whole.rows.size(); ++i) {
    const RowInPlace& row = in_place.rows[i];
    const Row& read = whole.rows[i];
    if (row.id != read.id ||
        std::string(row.text, in_place.columns) != read.text ||
        row.start != read.start || row.end != read.end ||
        !read.description.empty())
      differs = read.id;
  }
  if (!differs.empty())
    hcapair_fuzz::fail("read in place otherwise than whole", differs);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size < 2) return 0;
  PairOptions options;
  static const std::vector<Format> forced = forced_formats();
  options.format = forced[data[0] % forced.size()];
  options.choice.all = data[1] & 1;
  std::string_view file(reinterpret_cast<const char*>(data) + 2, size - 2);
  if (data[1] & 2) {
    std::size_t last = file.rfind('\n', file.size() - 1);
    std::string_view tail =
        file.substr(last == std::string_view::npos ? 0 : last + 1);
    options.choice.query = std::string(tail.substr(0, tail.find(' ')));
  }
  if (options.format == Format::blast_tab) {
    // A list of each tool's names, chosen by the flags' other bits.
    const char* lists[] = {"qseqid sseqid evalue length gaps qseq sseq",
                           "10 qseqid sseqid stitle qseq sseq",
                           "qseqid sseqid qtitle qseq_gapped sseq_gapped",
                           "query,target,alnlen,theader,qaln,taln"};
    Fault fault;
    parse_tabular_fields(lists[(data[1] >> 3) & 3], options.fields, fault);
  }
  check_in_place(file);
  std::string_view whole = file;
  std::string at_once = outcome(memory_source(&whole), options);
  std::string_view split_bytes = file;
  hcapair_fuzz::SplitSource split{memory_source(&split_bytes), file};
  // In pieces, and at times with the rows of pairs made after reading.
  options.defer_rows = data[1] & 4;
  std::string in_pieces = outcome(hcapair_fuzz::split_source(split), options);
  if (at_once != in_pieces)
    hcapair_fuzz::fail("reads in pieces gave other pairs",
                       "at once:\n" + at_once + "in pieces:\n" + in_pieces);
  return 0;
}
