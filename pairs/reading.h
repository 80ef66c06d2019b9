// The reading of one file's pairs, shared by the files that do it: the
// detection of its format (detect.cpp), the pair iterator (pair_iterator.cpp),
// a large alignment read in place (in_place.cpp) and deferred pairs
// (deferred.cpp). Internal to pairs/.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "pairs/fast.h"
#include "pairs/pairs.h"
#include "pairs/readers.h"

namespace hcapair {

// Bytes of the file gathered in one block, for an alignment read in place.
struct Gathered {
  ResizeBlock resize = nullptr;  // null: realloc and free
  char* bytes = nullptr;
  std::size_t size = 0;      // bytes held
  std::size_t capacity = 0;  // the block's size
  Gathered() = default;
  Gathered(const Gathered&) = delete;
  Gathered& operator=(const Gathered&) = delete;
  ~Gathered() {
    if (bytes) resize_with(resize, bytes, capacity, 0);
  }
  void reserve(std::size_t needed) {
    if (needed <= capacity) return;
    std::size_t grown = std::max(needed, capacity * 2);
    void* block = resize_with(resize, bytes, capacity, grown);
    if (!block) throw std::bad_alloc();
    bytes = static_cast<char*>(block);
    capacity = grown;
  }
};

// On lines of its own: the reading thread changes its count beside it.
struct alignas(64) SharedAlignment {
  Alignment alignment;  // its rows' letters already the judge's
  // Per row, the column of its first byte no row may hold, or npos.
  std::vector<std::size_t> refused;
};

struct PairReaderState {
  explicit PairReaderState(ByteSource source)
      : cursor(source), lines(ByteSource{nullptr, this, replay}) {}
  PairReaderState(const PairReaderState&) = delete;
  PairReaderState& operator=(const PairReaderState&) = delete;
  ~PairReaderState() {
    if (place) entry->free_place(place);
  }

  ByteCursor cursor;  // the file's bytes after `head`
  std::string head;   // the bytes read ahead for detection
  bool head_given = false;
  LineReader lines;  // head, then the rest of the file
  PairOptions options;
  long pairs = 0;  // pairs handed out, malformed ones included

  // The format's reader, from its row of the registry, and the place it
  // keeps between calls (FormatReader::make_place); null for none.
  const FormatReader* entry = nullptr;
  void* place = nullptr;

  // The own format's single pair, made at detection.
  bool own_pending = false;
  Pair own;
  // The file holds an own format pair, and its format was detected by its
  // first line: should that format fail before any pair, it is read as the
  // own format.
  bool own_fallback = false;
  // A tool's output refused by its signature: what it is told.
  std::string refusal;
  // --query on a search result: a pair of that query has been handed out,
  // or the lack of one told.
  bool query_kept = false;
  bool query_told = false;

  // A multiple alignment being handed out in pairs: read whole into
  // `alignment`, or in place (`in_place`, its rows in `gathered`).
  Alignment alignment;
  AlignmentInPlace in_place;
  Gathered gathered;
  bool read_in_place = false;  // the open alignment is `in_place`
  bool alignment_open = false;
  std::size_t rows = 0;    // the open alignment's
  std::size_t first = 0;   // row of the next pair's a
  std::size_t second = 0;  // row of the next pair's b
  // Per row of the open alignment read whole, whose letters are already the
  // judge's: the column of its first byte no row may hold, or npos.
  std::vector<std::size_t> refused;
  // Each row but the first of the pairs is in one pair only, and is turned
  // into the judge's letters as it is copied into it (its `refused` unset).
  bool turned_as_copied = false;
  // The open alignment and `refused`, moved here when its pairs are
  // deferred; null otherwise.
  std::shared_ptr<const SharedAlignment> shared;
  bool a3m = false;
  // Reading has stopped before the file's end (a line past max_line_bytes,
  // or memory ran out), and that fault has been given.
  bool stopped = false;

  // Hands out the head, then the rest of the file in place.
  static std::string_view replay(void* context) {
    auto* state = static_cast<PairReaderState*>(context);
    if (!state->head_given) {
      state->head_given = true;
      if (!state->head.empty()) return state->head;
    }
    ByteCursor& cursor = state->cursor;
    if (cursor.next == cursor.end && !refill(cursor)) return {};
    std::string_view run(cursor.next,
                         static_cast<std::size_t>(cursor.end - cursor.next));
    cursor.next = cursor.end;
    return run;
  }
};

// --- detect.cpp

// The own format's one pair over the head as read: the judge reads it, and
// its messages say what, if anything, is wrong with the records.
Pair own_pair(std::string_view head);

// --- pair_iterator.cpp

// Blanks for the tabs, line breaks and NULs in the pair's names.
void clean_names(Pair& pair);
// `read` into `row`, keeping `row`'s storage.
void copy_row(const Row& read, Row& row);
// An A3M alignment's rows `a` and `b` as a pair, laid out as it is made.
bool a3m_pair(const Alignment& alignment, std::size_t a, std::size_t b,
              Pair& out, Fault& fault);
// Moves to the open alignment's next pair; false when it has none left.
bool advance(PairReaderState& state);

// --- in_place.cpp

// Reads the file's next alignment where its bytes lie when its reader can
// (FormatReader::read_in_place), else whole with read_alignment.
Got read_alignment_in_place(PairReaderState& state, Fault& fault);

}  // namespace hcapair
