// HH-suite search results (.hhr from hhblits, hhsearch, hhalign): each call
// reads one hit, the query's row against the template's, with the secondary
// structure tracks (ss_pred, ss_dssp) that stand in register with them; the
// consensus, ss_conf and confidence lines between them are left out.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pairs/pairs.h"
#include "pairs/readers.h"
#include "pairs/text.h"

namespace hcapair {

namespace {

// "Query  NAME DESCRIPTION", the header's first line.
bool query_line(std::string_view line) {
  return starts_with(line, "Query") && line.size() > 5 && blank(line[5]);
}

// N of "No N", which opens a hit; -1 for any other line.
long hit_number(std::string_view line) {
  long number = 0;
  if (!starts_with(line, "No ") ||
      !whole_number(trimmed(line.substr(3)), number))
    return -1;
  return number;
}

bool hit_line(std::string_view line) { return hit_number(line) >= 0; }

// The last word of `text`, taken off it; empty when none is left.
std::string_view take_last_word(std::string_view& text) {
  std::size_t end = text.find_last_not_of(" \t");
  if (end == std::string_view::npos) return text = {};
  std::size_t start = text.find_last_of(" \t", end);
  start = start == std::string_view::npos ? 0 : start + 1;
  std::string_view word = text.substr(start, end + 1 - start);
  text = text.substr(0, start);
  return word;
}

// "18-84" into its two numbers.
bool residue_range(std::string_view word, long& start, long& end) {
  std::size_t dash = word.find('-');
  return dash != std::string_view::npos &&
         whole_number(word.substr(0, dash), start) &&
         whole_number(word.substr(dash + 1), end);
}

// A line of the hit list, "  12 NAME ... 67   18-84    20-86  (87)": the
// number first, the query's and the template's ranges before the template's
// length, which may touch the range before it.
bool listed_hit(std::string_view line, ListedHit& hit) {
  std::size_t length = line.rfind('(');
  if (length == std::string_view::npos) return false;
  std::string_view rest = line.substr(0, length);
  std::string_view template_range = take_last_word(rest);
  std::string_view query_range = take_last_word(rest);
  std::size_t at = 0;
  return whole_number(next_word(line, at), hit.number) &&
         residue_range(query_range, hit.query_start, hit.query_end) &&
         residue_range(template_range, hit.template_start, hit.template_end);
}

std::string residues(long start, long end) {
  return std::to_string(start) + "-" + std::to_string(end);
}

// The Q and T lines that are no sequence row: the consensus and the
// secondary structure tracks (ss_pred, ss_conf, ss_dssp).
bool track_line(std::string_view name) {
  return name == "Consensus" || starts_with(name, "ss_");
}

// The tracks kept, in the order of Tracks' fields.
struct TrackName {
  char side;          // 'Q' or 'T'
  const char* name;   // as the line names it
  const char* whose;  // for messages
};
constexpr TrackName track_names[4] = {
    {'Q', "ss_pred", "the query's ss_pred track"},
    {'Q', "ss_dssp", "the query's ss_dssp track"},
    {'T', "ss_pred", "the template's ss_pred track"},
    {'T', "ss_dssp", "the template's ss_dssp track"},
};

// Which track a "Q|T NAME" line carries; -1 for a line kept out (consensus,
// ss_conf).
int track_number(char side, std::string_view name) {
  for (int i = 0; i < 4; ++i)
    if (track_names[i].side == side && name == track_names[i].name) return i;
  return -1;
}

std::string& track_text(Tracks& tracks, int which) {
  switch (which) {
    case 0:
      return tracks.query_ss_pred;
    case 1:
      return tracks.query_ss_dssp;
    case 2:
      return tracks.template_ss_pred;
    default:
      return tracks.template_ss_dssp;
  }
}

// A track line read before its block's row line, held until that row is
// read: hhsearch writes the query's tracks above its row.
struct HeldTrack {
  int which;           // 0..3, as track_names
  long line;           // its line number
  std::size_t offset;  // where its letters begin in the line; npos for none
  std::string text;    // its letters
};

// How a hit's tracks stand while its blocks are read.
struct TrackReading {
  std::vector<HeldTrack> held;
  long first_line[4] = {};  // each track's first line; 0 while unseen
  bool dropped[4] = {};
};

// A track is decoration: one out of register with its row is left out with
// a warning, and the pair, judged from its rows alone, stays sound.
void drop_track(Pair& out, TrackReading& reading, int which, long line,
                const char* why) {
  if (reading.dropped[which]) return;
  reading.dropped[which] = true;
  track_text(out.tracks, which).clear();
  out.dropped_tracks.push_back(
      {line, std::string(track_names[which].whose) + why + "; left out"});
}

const char out_of_register[] = " is out of register with its row";
const char not_every_block[] = " is missing from some of its row's blocks";

// Adds one block's track letters, which must stand at the offset of the
// row's letters in their own line and span the same `columns`; `row` holds
// this block's segment already.
void add_track(Pair& out, TrackReading& reading, const HeldTrack& line,
               std::size_t row_offset, long columns, const Row& row) {
  const int which = line.which;
  if (reading.dropped[which]) return;
  if (!reading.first_line[which]) reading.first_line[which] = line.line;
  std::string& track = track_text(out.tracks, which);
  if (line.offset != row_offset ||
      line.text.size() != static_cast<std::size_t>(columns))
    return drop_track(out, reading, which, line.line, out_of_register);
  if (track.size() + line.text.size() != row.text.size())
    return drop_track(out, reading, which, line.line, not_every_block);
  track += line.text;
}

// Adds the held lines of one side now that its row line is read.
void add_held_tracks(Pair& out, TrackReading& reading, char side,
                     std::size_t row_offset, long columns, const Row& row) {
  auto& held = reading.held;
  for (const HeldTrack& line : held)
    if (track_names[line.which].side == side)
      add_track(out, reading, line, row_offset, columns, row);
  held.erase(std::remove_if(held.begin(), held.end(),
                            [side](const HeldTrack& line) {
                              return track_names[line.which].side == side;
                            }),
             held.end());
}

// Reads through the next hit's "No N" line, handing each "Query" line's name
// to `named` and keeping the hit list's ranges in `listed`; false at the end
// of the input. The header's other lines say nothing the hits do not.
template <class Named>
bool reach_hit(LineReader& in, HitList& listed, Named named) {
  bool in_list = false;  // between the list's " No Hit" line and a blank one
  for (;;) {
    if (!next_line(in)) return false;
    std::string_view line = in.line;
    if (query_line(line)) {
      named(line.substr(5));
      listed.clear();
    } else if (hit_line(line)) {
      return true;
    } else if (starts_with(trimmed(line), "No Hit")) {
      in_list = true;
    } else if (blank_line(line)) {
      in_list = false;
    } else if (ListedHit hit; in_list && listed_hit(line, hit)) {
      hit.line = in.number;
      listed[hit.number] = hit;
    }
  }
}

// Leaves the next hit's "No N" line (or the next query's "Query" line) to be
// read next.
void skip_hit(LineReader& in) {
  while (next_line(in)) {
    if (hit_line(in.line) || query_line(in.line)) {
      unread_line(in);
      return;
    }
  }
}

// A fault at the current line: the hit is given up, and the line itself is
// read again while looking for the next hit, as it may open it.
// Whether a hit whose "No" line began at `start` (in the reader's bytes)
// has passed max_line_bytes with the current line: a hit is far shorter than
// a line may be, and one longer holds more than any row that can be judged.
bool hit_too_long(const LineReader& in, std::size_t start) {
  return in.bytes - start > max_line_bytes;
}

std::string hit_too_long_message() {
  return "the hit's lines pass " + std::to_string(max_line_bytes) +
         " bytes, far past any hit that can be judged";
}

Got hit_fault(LineReader& in, std::string message, Fault& fault) {
  fault.line = in.number;
  fault.message = std::move(message);
  if (!in.ended) unread_line(in);
  skip_hit(in);
  return Got::fault;
}

// The next line that is not blank; false at the end of the input.
bool next_filled_line(LineReader& in) {
  while (next_line(in))
    if (!blank_line(in.line)) return true;
  return false;
}

// Adds the current line, "Q|T NAME START ROW END (LENGTH)", split into
// `word`, to `track`; false with `message` set when it is not such a line.
bool add_row_line(const LineReader& in, const FirstWords& word, RowTrack& track,
                  std::string& message) {
  long start = 0, end = 0;
  if ((word.size() != 5 && word.size() != 6) || !whole_number(word[2], start) ||
      !whole_number(word[4], end)) {
    message = std::string("expected a ") + track.what +
              " row line (name, start, row, end, (length)), found " +
              quoted_text(trimmed(in.line));
    return false;
  }
  std::string_view text = word[3];
  return add_segment(
      track, text, start, end,
      [&track] { return std::string("the ") + track.what + " row"; }, message);
}

// "Probab=99.96  E-value=1.1e-30  Score=200.50  Aligned_cols=..." into the
// figures, under the names the reports use.
void take_figures(std::string_view line, Pair& out) {
  struct Name {
    std::string_view written;
    std::string_view figure;
  };
  static const Name names[] = {
      {"Probab", "Prob"},           {"E-value", "E-value"},
      {"Score", "Score"},           {"Aligned_cols", "Aligned_cols"},
      {"Identities", "Identities"}, {"Similarity", "Similarity"},
      {"Sum_probs", "Sum_probs"},
  };
  std::size_t at = 0;
  for (std::string_view word; !(word = next_word(line, at)).empty();) {
    std::size_t equals = word.find('=');
    if (equals == std::string_view::npos) continue;
    std::string_view key = word.substr(0, equals);
    for (const Name& name : names)
      if (key == name.written)
        out.figures.push_back(
            {std::string(name.figure), std::string(word.substr(equals + 1))});
  }
}

}  // namespace

Got read_hhr(LineReader& in, Row& query, HitList& listed, Pair& out,
             Fault& fault) {
  clear_pair(out);
  if (!reach_hit(in, listed,
                 [&query](std::string_view name) { split_name(name, query); }))
    return Got::end;
  out.line = in.number;
  const std::size_t start = in.bytes - in.line.size() - 1;
  const long number = hit_number(in.line);
  if (query.id.empty()) {
    // Not hit_fault: this "No" line must not be read again.
    fault.line = in.number;
    fault.message = "a hit before any 'Query' line names the query";
    skip_hit(in);
    return Got::fault;
  }
  out.a.id = query.id;
  out.a.description = query.description;

  if (!next_filled_line(in) || in.line[0] != '>')
    return hit_fault(in, "the hit has no '>TEMPLATE' line after its 'No' line",
                     fault);
  split_name(std::string_view(in.line).substr(1), out.b);
  if (out.b.id.empty())
    return hit_fault(in, "the '>' line names no template", fault);
  if (!next_filled_line(in) || !starts_with(in.line, "Probab="))
    return hit_fault(in, "the hit has no 'Probab=' line after its '>' line",
                     fault);
  take_figures(in.line, out);

  RowTrack q{&out.a, "query"}, t{&out.b, "template"};
  long query_waits = 0;  // the line of a query row that awaits its template
                         // row; 0 when none does
  bool any = false;
  std::string message;
  TrackReading tracks;
  // Where the latest row line of each side has its letters.
  std::size_t query_offset = 0, template_offset = 0;
  for (;;) {
    if (!next_line(in)) break;
    std::string_view line = in.line;
    if (hit_line(line) || query_line(line)) {
      unread_line(in);
      break;
    }
    if (hit_too_long(in, start))
      return hit_fault(in, hit_too_long_message(), fault);
    // Blank lines, the match line (which begins with blanks) and the
    // "Confidence" line, as well as anything after the last hit ("Done!"),
    // carry no residues.
    if (!starts_with(line, "Q ") && !starts_with(line, "T ")) continue;
    // A consensus or ss_conf line, half of the Q and T lines, is passed over
    // once its name is known.
    std::size_t at = 1;
    std::string_view name = next_word(line, at);
    if (track_line(name) && track_number(line[0], name) < 0) continue;
    FirstWords word = first_words(line);
    if (word.size() >= 2 && track_line(word[1])) {
      int which = track_number(line[0], word[1]);
      if (which < 0) continue;
      HeldTrack track{which, in.number, std::string_view::npos, {}};
      if (word.size() == 3) {
        track.offset = static_cast<std::size_t>(word[2].data() - line.data());
        track.text = std::string(word[2]);
      }
      // A query's track before its row waits for it; one after belongs to
      // the row above, as does a template's after its row.
      if (line[0] == 'Q' && query_waits)
        add_track(out, tracks, track, query_offset, q.columns, out.a);
      else if (line[0] == 'T' && !query_waits && any)
        add_track(out, tracks, track, template_offset, t.columns, out.b);
      else
        tracks.held.push_back(std::move(track));
      continue;
    }
    if (line[0] == 'Q') {
      if (query_waits)
        return hit_fault(in,
                         "two query row lines without a template row "
                         "line between them",
                         fault);
      if (!add_row_line(in, word, q, message))
        return hit_fault(in, message, fault);
      query_waits = in.number;
      query_offset = static_cast<std::size_t>(word[3].data() - line.data());
      add_held_tracks(out, tracks, 'Q', query_offset, q.columns, out.a);
      continue;
    }
    if (!query_waits)
      return hit_fault(in,
                       "a template row line without a query row line "
                       "before it",
                       fault);
    if (!add_row_line(in, word, t, message))
      return hit_fault(in, message, fault);
    if (q.columns != t.columns)
      return hit_fault(in,
                       "the query and template rows of this block differ in "
                       "length (" +
                           std::to_string(q.columns) + " and " +
                           std::to_string(t.columns) + " columns)",
                       fault);
    query_waits = 0;
    any = true;
    template_offset = static_cast<std::size_t>(word[3].data() - line.data());
    add_held_tracks(out, tracks, 'T', template_offset, t.columns, out.b);
  }
  if (query_waits) {
    fault.line = query_waits;
    fault.message = "the last query row line has no template row line";
    return Got::fault;
  }
  if (!any) {
    fault.line = out.line;
    fault.message = "the hit has no alignment rows";
    return Got::fault;
  }
  // A file cut short after a hit's first blocks leaves rows that look whole.
  auto entry = listed.find(number);
  if (entry != listed.end()) {
    const ListedHit& hit = entry->second;
    if (out.a.start != hit.query_start || out.a.end != hit.query_end ||
        out.b.start != hit.template_start || out.b.end != hit.template_end) {
      fault.line = out.line;
      fault.message = "the hit's rows span " +
                      residues(out.a.start, out.a.end) + " of the query and " +
                      residues(out.b.start, out.b.end) +
                      " of the template, where the hit list (line " +
                      std::to_string(hit.line) + ") gives " +
                      residues(hit.query_start, hit.query_end) + " and " +
                      residues(hit.template_start, hit.template_end);
      return Got::fault;
    }
  }
  for (const HeldTrack& line : tracks.held)
    drop_track(out, tracks, line.which, line.line, " has no row line after it");
  for (int which = 0; which < 4; ++which) {
    const Row& row = track_names[which].side == 'Q' ? out.a : out.b;
    if (tracks.first_line[which] && !tracks.dropped[which] &&
        track_text(out.tracks, which).size() != row.text.size())
      drop_track(out, tracks, which, tracks.first_line[which], not_every_block);
  }
  return Got::item;
}

namespace {

// Adds a line of the file to a hit's lines, so that reading them gives it
// again: reading drops a CR before each line feed, so a line that itself
// ends in a CR (CR CR LF in the file) keeps it only with a second one.
void append_hit_line(std::string& hit, std::string_view line) {
  hit.append(line);
  if (!line.empty() && line.back() == '\r') hit += '\r';
  hit += '\n';
}

}  // namespace

Got cut_hhr_hit(LineReader& in, std::shared_ptr<const Row>& query,
                HitList& listed, Pair& out, Fault& fault) {
  clear_pair(out);
  if (!reach_hit(in, listed, [&query](std::string_view name) {
        auto named = std::make_shared<Row>();
        split_name(name, *named);
        query = std::move(named);
      }))
    return Got::end;
  DeferredRows& hit = out.deferred;
  hit.query = query;
  auto entry = listed.find(hit_number(in.line));
  if (entry != listed.end()) hit.listed = entry->second;
  hit.line_before = in.number - 1;
  append_hit_line(hit.hit, in.line);
  bool named = false;  // the first line after "No" that is not blank was read
  const std::size_t start = in.bytes - in.line.size() - 1;
  long too_long = 0;  // the line where the hit's lines pass the bound
  while (next_line(in)) {
    std::string_view line = in.line;
    if (!too_long) append_hit_line(hit.hit, line);
    if (hit_line(line) || query_line(line)) {
      unread_line(in);
      break;
    }
    if (!too_long && hit_too_long(in, start)) {
      too_long = in.number;
      std::string().swap(hit.hit);
    }
    if (!named && !blank_line(line)) {
      named = true;
      if (line[0] == '>') split_name(line.substr(1), out.b);
    }
  }
  // The ids for the pair's name; read_hhr gives the same.
  if (query) out.a.id = query->id;
  if (too_long) {
    fault.line = too_long;
    fault.message = hit_too_long_message();
    out.deferred = DeferredRows{};
    return Got::fault;
  }
  hit.pending = true;
  return Got::item;
}

namespace {

// An .hhr file's place: its query, named once above its hits (shared by
// the hits handed out deferred), and the query's hit list.
struct HhrPlace {
  Row query;
  std::shared_ptr<const Row> shared_query;
  HitList listed;
};

// With PairOptions::defer_rows, a hit's lines are cut out to be read on the
// judging thread (read_cut_hit), as the reading thread's share of each
// hit's thirty-odd lines is then small.
Got read_hhr_pair(LineReader& in, const PairOptions& options, void* place,
                  Pair& out, Fault& fault) {
  HhrPlace& at = *static_cast<HhrPlace*>(place);
  if (options.defer_rows)
    return cut_hhr_hit(in, at.shared_query, at.listed, out, fault);
  return read_hhr(in, at.query, at.listed, out, fault);
}

// A hit's lines cut by cut_hhr_hit, read as read_hhr reads them in the file.
Got read_cut_hit(const DeferredRows& hit, Pair& out, Fault& fault) {
  std::string_view bytes = hit.hit;
  LineReader in(memory_source(&bytes));
  in.number = hit.line_before;
  Row query = hit.query ? *hit.query : Row{};
  HitList listed;
  if (hit.listed.line) listed.emplace(hit.listed.number, hit.listed);
  return read_hhr(in, query, listed, out, fault);
}

bool hhr_lines(std::string_view line, std::string_view second) {
  return starts_with(line, "Query ") && starts_with(second, "Match_columns");
}

}  // namespace

const FormatReader hhr_reader =
    pair_reader(hhr_lines, read_hhr_pair, make_place<HhrPlace>,
                free_place<HhrPlace>, read_cut_hit);

}  // namespace hcapair
