// A large alignment read where its bytes lie: its bytes gathered from the
// input into one block, through its "//" line, for its format's in-place
// reader (FormatReader::read_in_place; Stockholm's), so that its rows are
// never copied before they are paired. Speed only: what is read is what the
// format's whole reader reads.
#include <cstring>
#include <functional>
#include <string_view>

#include "pairs/reading.h"

namespace hcapair {

namespace {

// How far gathering has looked at the bytes gathered so far.
struct GatheringScan {
  std::size_t from = 0;  // start of the first line not passed over yet
  std::size_t seen = 0;  // bytes from `from` on known to hold no line feed
};

// Where the alignment that `bytes` begin with ends, as far as gathering it
// goes: past the line feed of the first line that begins with "//"; npos
// when no such line has been read whole yet. `scan` moves on past what has
// been looked at, so that each byte is looked at once however few bytes each
// read adds: a pipe hands a long line over in small runs.
std::size_t gathering_end(std::string_view bytes, GatheringScan& scan) {
  for (;;) {
    std::size_t from = scan.from;
    if (bytes.size() - from < 2) return std::string_view::npos;
    bool closing = bytes[from] == '/' && bytes[from + 1] == '/';
    std::size_t feed = bytes.find('\n', from + scan.seen);
    if (feed == std::string_view::npos) {
      scan.seen = bytes.size() - from;
      return std::string_view::npos;
    }
    if (closing) return feed + 1;
    scan.from = feed + 1;
    scan.seen = 0;
  }
}

// Bytes at most that one read into the block asks the input for.
constexpr std::size_t gathering_read = std::size_t{1} << 24;

// Adds the input's next bytes to the gathered block; false at its end. What
// the line reader has been lent is copied; the rest is read straight into
// the block, in large runs, rather than lent a run at a time and copied.
bool gather_more(PairReaderState& state) {
  Gathered& gathered = state.gathered;
  ByteCursor& input = state.cursor;
  if (!state.head_given || input.next != input.end) {
    ByteCursor& cursor = state.lines.cursor;
    if (!refill(cursor)) return false;
    auto run = static_cast<std::size_t>(cursor.end - cursor.next);
    gathered.reserve(gathered.size + run);
    std::memcpy(gathered.bytes + gathered.size, cursor.next, run);
    gathered.size += run;
    cursor.next = cursor.end;
    return true;
  }
  if (input.ended) return false;
  gathered.reserve(gathered.size + (std::size_t{1} << 20));
  std::size_t room =
      std::min(gathered.capacity - gathered.size, gathering_read);
  std::size_t n = input.source.read(input.source.context,
                                    gathered.bytes + gathered.size, room);
  if (n == 0) {
    input.ended = true;
    return false;
  }
  gathered.size += n;
  return true;
}

// Gathers the bytes from the line reader's place through the next line that
// begins with "//" (or to the end of the input) into one block, and has the
// line reader read on from there: the bytes of a Stockholm alignment, for it
// to be read in place. False when the reader holds a line given back.
bool gather_alignment(PairReaderState& state) {
  LineReader& in = state.lines;
  if (in.held) return false;
  ByteCursor& cursor = in.cursor;
  Gathered& gathered = state.gathered;
  auto size = static_cast<std::size_t>(cursor.end - cursor.next);
  // What is left of the block, the tail of the last alignment gathered,
  // moves to its start; anything else is copied.
  std::less<const char*> before;
  if (size > 0 && !before(cursor.next, gathered.bytes) &&
      before(cursor.next, gathered.bytes + gathered.size)) {
    std::memmove(gathered.bytes, cursor.next, size);
  } else {
    gathered.reserve(size);
    if (size > 0) std::memcpy(gathered.bytes, cursor.next, size);
  }
  gathered.size = size;
  cursor.next = cursor.end;
  // A line past the bound stops the gathering: the line reader refuses it.
  GatheringScan scan;
  while (gathering_end(std::string_view(gathered.bytes, gathered.size), scan) ==
             std::string_view::npos &&
         scan.seen <= max_line_bytes && gather_more(state)) {
  }
  cursor.next = gathered.bytes;
  cursor.end = gathered.bytes + gathered.size;
  return true;
}

}  // namespace

Got read_alignment_in_place(PairReaderState& state, Fault& fault) {
  state.read_in_place = false;
  if (gather_alignment(state)) {
    LineReader& in = state.lines;
    long line = in.number;
    std::size_t used = state.entry->read_in_place(
        state.gathered.bytes, state.gathered.size, line, state.in_place);
    if (used > 0) {
      in.cursor.next = state.gathered.bytes + used;
      in.number = line;
      state.read_in_place = true;
      return Got::item;
    }
  }
  return state.entry->read_alignment(state.lines, state.options,
                                     state.alignment, fault);
}

}  // namespace hcapair
