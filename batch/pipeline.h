// The ordered parallel pipeline of a batch: the calling thread reads items
// and writes results, it and the worker threads judge in between, and
// results leave in the order their items came in, whatever order the
// workers finish in.
// Does no I/O itself; the calls below decide what reading, judging and
// writing mean.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>

#include "entry/pair_item.h"

namespace hcapair {

struct PipelineCalls {
  // Fills `item` with the next item; false when there is none. Called on the
  // calling thread only. The item is a slot's, reused: its strings keep
  // their storage from one use to the next.
  std::function<bool(PairItem& item)> next;
  // Judges `item` on worker `worker` (0 to threads - 1; the calling thread
  // is the last); a worker runs on one thread only, so scratch kept per
  // worker needs no lock.
  std::function<void(std::size_t worker, PairItem& item)> judge;
  // Takes each item in input order, on the calling thread. False stops the
  // batch: no further item is read and no further result is handed over.
  std::function<bool(PairItem& item)> write;
  // Called on the calling thread after each run of results written and before
  // waiting for more, to write out what `write` held back; false stops the
  // batch.
  std::function<bool()> flush;
  // Called on the calling thread after each run of results and at least every
  // tick_interval_ms while it waits, for a progress display.
  std::function<void()> tick;
};

constexpr int tick_interval_ms = 100;

// Items between reading and writing, with worker threads: the ring of slots
// that holds them, in progress or finished and waiting for their turn, has
// ring_slots(threads) entries, slots_per_thread a judging thread and never
// fewer than least_ring_slots. A slow item holds up writing until the ring is
// full, and no more than that is ever kept. The calling thread writes once half
// a ring is judged, judging itself until then and sleeping only when every item
// is taken: on a virtual machine a wake-up costs more than judging an item, so
// it should come once in hundreds of items, not in dozens.
constexpr std::size_t slots_per_thread = 64;
constexpr std::size_t least_ring_slots = 1024;
inline std::size_t ring_slots(std::size_t threads) {
  return std::max(threads * slots_per_thread, least_ring_slots);
}

// Runs the batch until the items run out or a call stops it: for `threads`
// of 2 or more, judging on that many threads, the calling thread and
// threads - 1 workers; for 1 (or 0), on the calling thread alone, each item
// judged between its reading and its writing.
// Returns false when write or flush stopped it.
bool run_pipeline(std::size_t threads, const PipelineCalls& calls);

}  // namespace hcapair
