// The pair iterator: a file's pairs one at a time, whatever its format, each
// read by its format's reader (FormatReader, as the registry names it),
// projected for the judge and numbered; the own format as its fallback, and
// --query on a search result.
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "pairs/reading.h"

namespace hcapair {

PairReader::PairReader() = default;
PairReader::~PairReader() = default;

// Names end up in table cells and header lines: a tab or line break in one,
// which a reader may let through from a cell or the middle of a line, would
// split them, and a NUL would end a row's name early (in a C string) while
// its JSON kept the rest, so that --resume never found the row. Each becomes
// a blank.
void clean_names(Pair& pair) {
  for (std::string* text :
       {&pair.a.id, &pair.a.description, &pair.b.id, &pair.b.description})
    for (char& c : *text)
      if (c == '\t' || c == '\r' || c == '\n' || c == '\0') c = ' ';
}

// `read` into `row`, keeping `row`'s storage.
void copy_row(const Row& read, Row& row) {
  row.id = read.id;
  row.description = read.description;
  row.text = read.text;
  row.start = read.start;
  row.end = read.end;
}

// An A3M alignment's rows `a` and `b` as a pair, laid out as it is made.
bool a3m_pair(const Alignment& alignment, std::size_t a, std::size_t b,
              Pair& out, Fault& fault) {
  for (auto [read, row] : {std::pair(&alignment.rows[a], &out.a),
                           std::pair(&alignment.rows[b], &out.b)}) {
    row->id = read->id;
    row->description = read->description;
    row->start = read->start;
    row->end = read->end;
  }
  // Laid out in the judge's letters; every byte was checked as it was read.
  lay_out_pair_rows(alignment, a, b, out.a.text, out.b.text);
  clean_names(out);
  return project_judged_pair(out, std::string::npos, std::string::npos, fault);
}

// Moves to the alignment's next pair; false when it has none left.
bool advance(PairReaderState& state) {
  std::size_t rows = state.rows;
  if (state.options.choice.all) {
    if (++state.second < rows) return true;
    if (++state.first + 1 >= rows) return false;
    state.second = state.first + 1;
    return true;
  }
  do {
    ++state.second;
  } while (state.second == state.first);
  return state.second < rows;
}

namespace {

void clear_row(Row& row) {
  row.id.clear();
  row.description.clear();
  row.text.clear();
  row.start = 0;
  row.end = 0;
}

}  // namespace

void clear_pair(Pair& pair) {
  pair.format = Format::unknown;
  pair.number = 0;
  pair.line = 0;
  clear_row(pair.a);
  clear_row(pair.b);
  // The figures' strings are kept to be written over (reuse_figures).
  if (!pair.figures.empty()) pair.figures.swap(pair.spare_figures);
  pair.figures.clear();
  pair.tracks.query_ss_pred.clear();
  pair.tracks.query_ss_dssp.clear();
  pair.tracks.template_ss_pred.clear();
  pair.tracks.template_ss_dssp.clear();
  pair.dropped_tracks.clear();
  pair.text.clear();
  pair.reading_note.clear();
  DeferredRows& deferred = pair.deferred;
  deferred.alignment.reset();
  deferred.a = deferred.b = 0;
  deferred.hit.clear();
  deferred.line_before = 0;
  deferred.query.reset();
  deferred.listed = ListedHit{};
  deferred.pending = false;
}

namespace {

// Whether the open alignment's row `i` is to be turned into the judge's
// letters as it is copied into a pair. Read whole, every row was turned
// once; read in place, the reference is turned once in place, and each
// other row, which is in one pair, as it is copied, while its bytes are in
// cache. A row of capitals and '-' is the judge's already.
bool turned_when_copied(const PairReaderState& state, std::size_t i) {
  return state.read_in_place && i != state.first &&
         !state.in_place.rows[i].as_judged;
}

// Row `i` of the open alignment, its letters the judge's, as a pair's row a
// or b; the column of its first byte no row may hold, or npos.
std::size_t take_row(const PairReaderState& state, std::size_t i, Row& row) {
  if (state.read_in_place) {
    const RowInPlace& read = state.in_place.rows[i];
    row.id.assign(read.id);
    row.text.assign(read.text, state.in_place.columns);
    row.start = read.start;
    row.end = read.end;
    if (turned_when_copied(state, i)) judge_row_letters(row.text);
    return std::string::npos;  // every byte was checked as it was read
  }
  copy_row(state.alignment.rows[i], row);
  if (state.turned_as_copied && i != state.first)
    return judge_row_letters(row.text);
  return state.refused[i];
}

// The pair of rows `first` and `second` of the open alignment.
bool alignment_pair(PairReaderState& state, Pair& out, Fault& fault) {
  clear_pair(out);
  out.number = ++state.pairs;
  if (state.shared) {
    const std::vector<Row>& rows = state.shared->alignment.rows;
    out.line = state.shared->alignment.line;
    out.a.id = rows[state.first].id;
    out.b.id = rows[state.second].id;
    clean_names(out);
    out.deferred.alignment = state.shared;
    out.deferred.a = state.first;
    out.deferred.b = state.second;
    out.deferred.pending = true;
    return true;
  }
  out.line = state.read_in_place ? state.in_place.line : state.alignment.line;
  if (!state.read_in_place && !state.alignment.insert_widths.empty())
    return a3m_pair(state.alignment, state.first, state.second, out, fault);
  std::size_t refused_a = take_row(state, state.first, out.a);
  std::size_t refused_b = take_row(state, state.second, out.b);
  clean_names(out);
  return project_judged_pair(out, refused_a, refused_b, fault);
}

// Places the first pair of a newly read alignment; false with `fault` set
// when it gives none.
bool open_alignment(PairReaderState& state, Fault& fault) {
  state.shared.reset();
  state.refused.clear();
  state.turned_as_copied = false;
  if (state.read_in_place) {
    fault.line = state.in_place.line;
    state.rows = state.in_place.rows.size();
  } else {
    // Each row's letters once, not once in every pair it is in: before
    // the pairs are made, or, where each row but the first is in one pair
    // made here, as it is copied into it, while its bytes are in cache.
    fault.line = state.alignment.line;
    state.rows = state.alignment.rows.size();
    // A3M rows keep their case until they are laid out in pairs; every
    // byte was checked as it was read.
    bool a3m = !state.alignment.insert_widths.empty();
    state.turned_as_copied =
        !a3m && !state.options.choice.all && !state.options.defer_rows;
    for (Row& row : state.alignment.rows)
      state.refused.push_back(a3m || state.turned_as_copied
                                  ? std::string::npos
                                  : judge_row_letters(row.text));
  }
  if (state.rows < 2) {
    fault.message = "the alignment holds " + std::to_string(state.rows) +
                    " sequence; a pair needs two";
    return false;
  }
  state.first = 0;
  const std::string& query = state.options.choice.query;
  if (!query.empty()) {
    auto id = [&state](std::size_t i) -> std::string_view {
      if (state.read_in_place) return state.in_place.rows[i].id;
      return state.alignment.rows[i].id;
    };
    while (state.first < state.rows && id(state.first) != query) ++state.first;
    if (state.first == state.rows) {
      fault.message = "no sequence is named '" + query + "'";
      return false;
    }
  }
  if (state.options.choice.all) {
    state.first = 0;
    state.second = 1;
  } else {
    state.second = state.first == 0 ? 1 : 0;
  }
  if (state.turned_as_copied && !state.read_in_place)
    state.refused[state.first] =
        judge_row_letters(state.alignment.rows[state.first].text);
  if (state.read_in_place && !state.in_place.rows[state.first].as_judged)
    judge_row_letters(state.in_place.rows[state.first].text,
                      state.in_place.columns);  // none refused: all checked
  if (state.options.defer_rows && !state.read_in_place) {
    // The pairs still to be made share the alignment; the next one is read
    // into the state's own again. Not make_shared: its count would share a
    // line with the rows' table.
    std::shared_ptr<SharedAlignment> shared(new SharedAlignment);
    shared->alignment = std::move(state.alignment);
    shared->refused = std::move(state.refused);
    state.alignment = Alignment{};
    state.refused.clear();
    state.shared = std::move(shared);
  }
  state.alignment_open = true;
  return true;
}

// The file's next alignment; `in_place` lets one be read where its bytes lie,
// when its reader can, for its pairs (a picture takes its rows whole).
Got read_alignment(PairReader& reader, bool in_place, Fault& fault) {
  PairReaderState& state = *reader.state;
  state.read_in_place = false;
  const FormatReader& entry = *state.entry;
  // For every pair i<j, each row is in many pairs and the reading is a
  // vanishing share of the work: the alignment is read whole.
  Got got = in_place && entry.read_in_place && !state.options.choice.all &&
                    state.options.most_rows == 0
                ? read_alignment_in_place(state, fault)
                : entry.read_alignment(state.lines, state.options,
                                       state.alignment, fault);
  if (got == Got::item && !state.read_in_place &&
      !state.alignment.insert_widths.empty())
    reader.format = entry.laid_out_as;
  return got;
}

// PairOptions::first_rows, on the alignment just read.
void keep_first_rows(PairReaderState& state) {
  const std::size_t first = state.options.first_rows;
  if (first == 0) return;
  if (state.read_in_place && state.in_place.rows.size() > first)
    state.in_place.rows.resize(first);
  if (!state.read_in_place && state.alignment.rows.size() > first)
    state.alignment.rows.resize(first);
}

Got read_one_pair(PairReader& reader, Pair& out, Fault& fault) {
  PairReaderState& state = *reader.state;
  clear_pair(out);
  Got got = state.entry->read_pair(state.lines, state.options, state.place, out,
                                   fault);
  if (out.format != Format::unknown) reader.format = out.format;
  return got;
}

void swap_rows(Row& a, Row& b) noexcept {
  a.id.swap(b.id);
  a.description.swap(b.description);
  a.text.swap(b.text);
  std::swap(a.start, b.start);
  std::swap(a.end, b.end);
}

}  // namespace

void swap(Pair& a, Pair& b) noexcept {
  std::swap(a.format, b.format);
  std::swap(a.number, b.number);
  std::swap(a.line, b.line);
  swap_rows(a.a, b.a);
  swap_rows(a.b, b.b);
  a.figures.swap(b.figures);
  a.tracks.query_ss_pred.swap(b.tracks.query_ss_pred);
  a.tracks.query_ss_dssp.swap(b.tracks.query_ss_dssp);
  a.tracks.template_ss_pred.swap(b.tracks.template_ss_pred);
  a.tracks.template_ss_dssp.swap(b.tracks.template_ss_dssp);
  a.dropped_tracks.swap(b.dropped_tracks);
  a.text.swap(b.text);
  a.reading_note.swap(b.reading_note);
  a.deferred.alignment.swap(b.deferred.alignment);
  std::swap(a.deferred.a, b.deferred.a);
  std::swap(a.deferred.b, b.deferred.b);
  a.deferred.hit.swap(b.deferred.hit);
  std::swap(a.deferred.line_before, b.deferred.line_before);
  a.deferred.query.swap(b.deferred.query);
  std::swap(a.deferred.listed, b.deferred.listed);
  std::swap(a.deferred.pending, b.deferred.pending);
  a.spare_figures.swap(b.spare_figures);
}

namespace {

Got read_detected_pair(PairReader& reader, Pair& out, Fault& fault) {
  PairReaderState& state = *reader.state;
  fault = Fault{};
  out.format = reader.format;
  if (reader.format == Format::own) {
    if (!state.own_pending) return Got::end;
    state.own_pending = false;
    state.pairs = 1;
    out = std::move(state.own);
    clean_names(out);
    return Got::item;
  }
  if (reader.format == Format::unknown) {
    if (state.pairs > 0) return Got::end;
    state.pairs = 1;
    fault.message =
        state.refusal.empty()
            ? std::string("not in a format read: reads ") + formats_read()
            : state.refusal;
    return Got::fatal;
  }
  if (state.entry->read_alignment) {
    for (;;) {
      if (state.alignment_open) {
        bool made = alignment_pair(state, out, fault);
        state.alignment_open = advance(state);
        out.format = reader.format;
        if (!made) return Got::fault;
        return Got::item;
      }
      bool first_alignment = state.pairs == 0;
      Got got = read_alignment(reader, true, fault);
      if (got == Got::item) keep_first_rows(state);
      if (got != Got::item) {
        out = Pair{};
        out.format = reader.format;
        if (got == Got::fault) out.number = ++state.pairs;
        return got;
      }
      if (!open_alignment(state, fault)) {
        // A FASTA file of one record was most likely an own format file cut
        // short: the judge's message says what it lacks, as before.
        if (first_alignment && reader.format == Format::fasta &&
            state.options.format == Format::unknown &&
            state.alignment.rows.size() < 2) {
          reader.format = Format::own;
          state.own = own_pair(state.head);
          state.own_pending = true;
          return read_detected_pair(reader, out, fault);
        }
        out = Pair{};
        out.format = reader.format;
        out.number = ++state.pairs;
        return Got::fault;
      }
    }
  }
  Got got = read_one_pair(reader, out, fault);
  if (got == Got::end || got == Got::fatal) return got;
  out.number = ++state.pairs;
  out.format = reader.format;
  if (got == Got::fault) return got;
  clean_names(out);
  if (out.deferred.pending) return Got::item;
  if (!project_pair(out, fault)) return Got::fault;
  return Got::item;
}

// A file whose first line names a format that fails on it before any pair,
// and that holds an own format pair, is read as hcapair reads it: a first
// line such as "CLUSTAL W (1.83)" above two own format records is a preamble
// that hcapair skips. The pair carries a warning naming both formats.
Got fall_back_to_own(PairReader& reader, Got got, Pair& out, Fault& fault) {
  PairReaderState& state = *reader.state;
  const Format named = reader.format;
  std::string why = got == Got::end ? std::string("it holds no alignment")
                                    : fault_text(fault);
  state.own_fallback = false;
  state.alignment_open = false;
  state.pairs = 0;
  reader.format = Format::own;
  state.own_pending = true;
  state.own.reading_note =
      std::string("read as hcapair's own format (--format own): as ") +
      format_title(named) + ", which its first line names, " + why +
      " (--format " + format_name(named) + " reads it as " +
      format_title(named) + ")";
  return read_detected_pair(reader, out, fault);
}

// Whether the pairs of a search result are kept only for one query.
bool query_chosen(const PairReader& reader) {
  return !reader.state->options.choice.query.empty() &&
         reader.format != Format::own && reader.format != Format::unknown &&
         !multiple_alignment_format(reader.format);
}

Got read_next_pair(PairReader& reader, Pair& out, Fault& fault) {
  PairReaderState& state = *reader.state;
  const bool first = state.pairs == 0;
  Got got = read_detected_pair(reader, out, fault);
  // Whether the first pair fails decides the fallback, so a first pair
  // handed out deferred is made now, as reading it at once would.
  if (first && state.own_fallback && got == Got::item && out.deferred.pending &&
      !make_deferred_rows(out, fault))
    got = Got::fault;
  if (first && state.own_fallback && got != Got::item)
    return fall_back_to_own(reader, got, out, fault);
  state.own_fallback = false;
  if (!query_chosen(reader)) return got;
  // --query on a search result: the chosen query's pairs, numbered among
  // themselves; a malformed pair of no known query is kept.
  const std::string& query = state.options.choice.query;
  for (;;) {
    if (got == Got::fatal) return got;
    if (got == Got::end) {
      if (state.query_kept || state.query_told) return got;
      state.query_told = true;
      out = Pair{};
      out.format = reader.format;
      out.number = ++state.pairs;
      fault = Fault{0, "no pair of the file has the query '" + query + "'"};
      return Got::fault;
    }
    if (out.a.id == query) state.query_kept = true;
    // A hit read later (PairOptions::defer_rows) with no query named is the
    // fault it will be found to be once made, and is kept as that fault is.
    const bool fault_of_no_query =
        out.a.id.empty() &&
        (got == Got::fault || (got == Got::item && !out.deferred.hit.empty()));
    if (out.a.id == query || fault_of_no_query) return got;
    --state.pairs;
    got = read_detected_pair(reader, out, fault);
  }
}

Got read_first(PairReader& reader, Alignment& out, Pair& first, Fault& fault) {
  PairReaderState& state = *reader.state;
  fault = Fault{};
  first = Pair{};
  if (multiple_alignment_format(reader.format)) {
    Got got = read_alignment(reader, false, fault);
    if (got == Got::item) {
      out = std::move(state.alignment);
      lay_out_rows(out);
    } else if (state.alignment.rows_in_file > 0) {
      out = std::move(state.alignment);
    }
    return got;
  }
  Got got = read_next_pair(reader, first, fault);
  if (got != Got::item) return got;
  out = Alignment{};
  out.line = first.line;
  out.rows = {first.a, first.b};
  return Got::item;
}

// Lets go of all that reading the file holds, once memory has run out; the
// file gives nothing more.
void let_go(PairReaderState& state) {
  state.alignment = Alignment{};
  state.in_place.rows.clear();
  state.in_place.rows.shrink_to_fit();
  Gathered& gathered = state.gathered;
  if (gathered.bytes)
    resize_with(gathered.resize, gathered.bytes, gathered.capacity, 0);
  gathered.bytes = nullptr;
  gathered.size = gathered.capacity = 0;
  std::vector<std::size_t>().swap(state.refused);
  state.shared.reset();
  state.own = Pair{};
  state.own_pending = false;
  state.alignment_open = false;
  std::string().swap(state.head);
  LineReader& lines = state.lines;
  std::string().swap(lines.spill);
  lines.line = {};
  lines.held = false;
  lines.cursor.next = lines.cursor.end = nullptr;  // it may lie in `gathered`
  lines.cursor.ended = true;
}

// Reads with `read`, stopping the file's reading where it must stop short:
// at a line past max_line_bytes, whatever the reader made of the lines
// before it (they may have been cut), and where memory runs out all the
// same. Each gives its fault, as Got::fatal of the pair being read, once;
// the file then gives nothing more.
template <class Read>
Got guarded(PairReaderState& state, Pair& out, Fault& fault, Read read) {
  if (state.stopped) return Got::end;
  const long pairs = state.pairs;
  Got got;
  Fault why;
  try {
    got = read();
    if (!state.lines.too_long) return got;
    why = line_too_long_fault(state.lines.too_long);
  } catch (const std::bad_alloc&) {
    why = Fault{state.lines.number, no_memory_to_read};
  } catch (const std::length_error&) {
    why = Fault{state.lines.number, no_memory_to_read};
  }
  state.stopped = true;
  let_go(state);
  const Format format = out.format;
  out = Pair{};
  out.format = format;
  // The pair being read, counted or not by the reader.
  state.pairs = pairs + 1;
  out.number = state.pairs;
  fault = std::move(why);
  return Got::fatal;
}

}  // namespace

Got next_pair(PairReader& reader, Pair& out, Fault& fault) {
  out.format = reader.format;
  return guarded(*reader.state, out, fault,
                 [&] { return read_next_pair(reader, out, fault); });
}

Got read_first_alignment(PairReader& reader, Alignment& out, Pair& first,
                         Fault& fault) {
  first = Pair{};
  first.format = reader.format;
  Got got = guarded(*reader.state, first, fault,
                    [&] { return read_first(reader, out, first, fault); });
  if (got == Got::fatal && reader.state->stopped) out = Alignment{};
  return got;
}

bool pair_of_rows(const Alignment& alignment, std::size_t a, std::size_t b,
                  long number, Pair& out, Fault& fault) {
  out = Pair{};
  out.number = number;
  out.line = alignment.line;
  out.a = alignment.rows[a];
  out.b = alignment.rows[b];
  clean_names(out);
  return project_pair(out, fault);
}

std::string fault_text(const Fault& fault) {
  if (fault.line <= 0) return fault.message;
  return "line " + std::to_string(fault.line) + ": " + fault.message;
}

}  // namespace hcapair
