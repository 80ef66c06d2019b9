// The machinery that is there for speed alone: memory from large pages for
// a large alignment's bytes and table of rows, a Stockholm alignment read
// where its bytes lie, and the walk through a shared alignment's deferred
// pairs on the judging thread. Included by pairs/*.cpp and the batch
// pipeline that uses it; nothing here changes what is read.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>

#include "pairs/pairs.h"

namespace hcapair {

// `resize`'s resizing of `block`, or the C library's realloc and free when
// `resize` is null.
inline void* resize_with(ResizeBlock resize, void* block, std::size_t size,
                         std::size_t new_size) {
  if (resize) return resize(block, size, new_size);
  if (new_size > 0) return std::realloc(block, new_size);
  std::free(block);
  return nullptr;
}

// A vector's memory taken from a ResizeBlock (null: malloc and free), so that
// a table with a slot for each of 100,000 rows lies in a few large pages, as
// the bytes it points into do.
template <class T>
struct BlockAllocator {
  using value_type = T;
  using propagate_on_container_copy_assignment = std::true_type;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;
  ResizeBlock resize = nullptr;

  BlockAllocator() = default;
  explicit BlockAllocator(ResizeBlock r) : resize(r) {}
  template <class U>
  BlockAllocator(const BlockAllocator<U>& other) : resize(other.resize) {}
  T* allocate(std::size_t n) {
    void* block = resize_with(resize, nullptr, 0, n * sizeof(T));
    if (!block) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, std::size_t n) {
    resize_with(resize, block, n * sizeof(T), 0);
  }
  friend bool operator==(const BlockAllocator& a, const BlockAllocator& b) {
    return a.resize == b.resize;
  }
  friend bool operator!=(const BlockAllocator& a, const BlockAllocator& b) {
    return !(a == b);
  }
};

// A Stockholm alignment read where its bytes lie: the layout of nearly every
// large one (hmmalign and jackhmmer -A write each row whole on one line), so
// that its rows are never copied before they are paired.
struct RowInPlace {
  std::string_view id;  // the sequence's name, in the bytes read
  char* text;           // its row: `columns` characters in the bytes read
  bool as_judged;       // they are capitals and '-' only: the judge's letters
  long start = 0;       // its NAME/START-END range, as Row's; 0 when none
  long end = 0;
};
struct AlignmentInPlace {
  // In file order; every one `columns` long.
  std::vector<RowInPlace, BlockAllocator<RowInPlace>> rows;
  std::size_t columns = 0;
  long line = 0;  // the file's line of its "# STOCKHOLM" header
};
// Reads the alignment that `bytes` begin with (at a line start, the line
// before numbered `line`) in place, when it is an alignment read_stockholm
// would take whole with each row on one line and no description: how many
// bytes it spans, through its "//" line, with `line` moved to that line's
// number. 0 for anything else (a row in pieces, a "#=GS NAME DE" line, any
// fault), which read_stockholm then reads from the same bytes.
std::size_t read_stockholm_in_place(char* bytes, std::size_t size, long& line,
                                    AlignmentInPlace& out);

// A run of a shared alignment's deferred pairs, walked on the thread that
// judges them: the pairs that follow a deferred pair in the alignment, made
// one after another without sharing the alignment anew, so that its count
// is not changed on the judging thread (see DeferredRows).
struct PairWalk {
  const SharedAlignment* alignment = nullptr;
  std::size_t a = 0, b = 0;  // the rows of the pair made last
  bool all = false;          // PairChoice::all: every pair i<j
  long number = 0, line = 0;
  Format format = Format::unknown;
};

// Starts a walk at `first`, a pending pair of an alignment (not an .hhr hit),
// before make_deferred_rows has been called on it; `all` as the reading's
// PairChoice::all.
PairWalk start_pair_walk(const Pair& first, bool all);
// Makes the walk's next pair into `out` as next_pair and then
// make_deferred_rows would have made it; false with `fault` set as
// make_deferred_rows does.
bool walk_to_next_pair(PairWalk& walk, Pair& out, Fault& fault);

// Passes over up to `most` of the open alignment's deferred pairs, as next_pair
// would hand them out, without making them: for a run whose pairs the
// judging thread makes by walking from the pair before them (PairWalk).
// Returns how many were passed over; 0 when the pairs are not deferred or
// the alignment has no more.
std::size_t pass_deferred_pairs(PairReader& reader, std::size_t most);

}  // namespace hcapair
