#include "batch/pipeline.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace hcapair {

namespace {

// Items a thread takes to judge at once, at most.
constexpr std::size_t items_taken_at_once = 16;

struct Slot {
  PairItem item;
  bool done = false;  // a thread has judged item
};

// What the calling thread and the workers share, under `lock`. Only the
// calling thread changes `read`, so it may read it without the lock.
struct Ring {
  explicit Ring(std::size_t size) : slots(size) {}
  std::mutex lock;
  std::condition_variable has_work;  // workers wait here for items
  std::condition_variable has_done;  // the calling thread waits for results
  // Each made when first filled, so that a batch of a few items pays for a
  // few, not for the whole ring.
  std::vector<std::unique_ptr<Slot>> slots;
  std::size_t read = 0;     // items placed in slots so far
  std::size_t claimed = 0;  // items taken to be judged so far
  bool list_ended = false;  // no item will be added
  bool stopping = false;    // workers quit without taking more
  // The item whose result the calling thread waits for; only its worker
  // wakes it, so a run of results costs one wake-up, not one each.
  std::size_t awaited = SIZE_MAX;

  // Only the calling thread fills slots, before it hands them over under
  // the lock: a worker finds its slot made.
  Slot& slot(std::size_t index) {
    std::unique_ptr<Slot>& slot = slots[index % slots.size()];
    if (!slot) slot = std::make_unique<Slot>();
    return *slot;
  }
};

// Judges the next few items not yet taken, on `worker`; `hold` holds the
// ring's lock on entry and on return. They are taken and given back a few at
// a time: the lock's cache line moves between cores at every taking, which
// for items judged in a microsecond or two costs more than waiting for a
// neighbour's item.
void judge_some(Ring& ring, std::size_t worker, const PipelineCalls& calls,
                std::unique_lock<std::mutex>& hold) {
  std::size_t first = ring.claimed;
  std::size_t count = std::min(items_taken_at_once, ring.read - first);
  ring.claimed += count;
  hold.unlock();
  for (std::size_t i = first; i < first + count; ++i)
    calls.judge(worker, ring.slot(i).item);
  hold.lock();
  for (std::size_t i = first; i < first + count; ++i) {
    ring.slot(i).done = true;
    if (i == ring.awaited) ring.has_done.notify_one();
  }
}

void work(Ring& ring, std::size_t worker, const PipelineCalls& calls) {
  std::unique_lock<std::mutex> hold(ring.lock);
  for (;;) {
    ring.has_work.wait(hold, [&] {
      return ring.stopping || ring.list_ended || ring.claimed < ring.read;
    });
    if (ring.stopping || ring.claimed == ring.read) return;
    judge_some(ring, worker, calls, hold);
  }
}

// One worker: the calling thread judges each item itself, between reading
// and writing it. A worker thread beside it would overlap reading with
// judging, but every item's bytes would cross between cores twice; on a
// virtual machine whose cores keep far-apart caches that cost more than the
// reading it hid. Results are written in the same runs as with
// workers, and at least every tick interval.
bool run_alone(const PipelineCalls& calls) {
  const std::size_t run = least_ring_slots / 2;
  PairItem item;
  std::size_t held = 0;  // rows written since the last flush
  auto last = std::chrono::steady_clock::now();
  for (;;) {
    bool more = calls.next(item);
    if (more) {
      calls.judge(0, item);
      if (!calls.write(item)) return false;
      // The clock is read once in 16 items: it costs more than a row.
      if (++held < run && held % 16 != 0) continue;
    }
    auto now = std::chrono::steady_clock::now();
    if (more && held < run &&
        now - last < std::chrono::milliseconds(tick_interval_ms))
      continue;
    if (calls.flush && !calls.flush()) return false;
    if (calls.tick) calls.tick();
    if (!more) return true;
    held = 0;
    last = now;
  }
}

}  // namespace

bool run_pipeline(std::size_t threads, const PipelineCalls& calls) {
  if (threads <= 1) return run_alone(calls);
  Ring ring(ring_slots(threads));
  // The calling thread is the last worker: while it waits for results it
  // judges what the others have not taken, so N threads judge for -j N and
  // none is left to only read and write.
  const std::size_t own = threads - 1;
  std::vector<std::thread> workers;
  for (std::size_t i = 0; i < own; ++i)
    workers.emplace_back(work, std::ref(ring), i, std::cref(calls));

  std::size_t written = 0;
  bool list_ended = false;
  bool stopped = false;
  while (!stopped) {
    // Fill every free slot, then hand the new items over at once. The slot
    // of item `read` was last used by item read - size, which has been
    // written: no worker touches it until `read` passes it.
    std::size_t added = 0;
    while (!list_ended && ring.read + added - written < ring.slots.size()) {
      if (calls.next(ring.slot(ring.read + added).item))
        ++added;
      else
        list_ended = true;
    }
    if (added > 0 || list_ended) {
      std::lock_guard<std::mutex> hold(ring.lock);
      ring.read += added;
      ring.list_ended = list_ended;
      ring.has_work.notify_all();
    }
    if (written == ring.read) break;

    std::size_t ready = 0;
    {
      std::unique_lock<std::mutex> hold(ring.lock);
      // Wait for an item half a ring ahead, then for the oldest: results are
      // then written, and items refilled, in runs rather than one by one,
      // while the other half keeps the workers busy.
      for (std::size_t target :
           {std::min(ring.read - 1, written + ring.slots.size() / 2),
            written}) {
        ring.awaited = target;
        while (!ring.slot(target).done) {
          if (ring.claimed < ring.read) {
            judge_some(ring, own, calls, hold);
            continue;
          }
          if (ring.has_done.wait_for(
                  hold, std::chrono::milliseconds(tick_interval_ms)) ==
              std::cv_status::timeout) {
            hold.unlock();
            if (calls.tick) calls.tick();
            hold.lock();
          }
        }
      }
      ring.awaited = SIZE_MAX;
      while (written + ready < ring.read && ring.slot(written + ready).done)
        ++ready;
    }
    // Finished slots are the calling thread's until it reuses them.
    for (; ready > 0 && !stopped; --ready, ++written) {
      Slot& slot = ring.slot(written);
      slot.done = false;
      stopped = !calls.write(slot.item);
    }
    if (!stopped && calls.flush) stopped = !calls.flush();
    if (calls.tick) calls.tick();
  }

  {
    std::lock_guard<std::mutex> hold(ring.lock);
    ring.stopping = stopped;
    ring.list_ended = true;
    ring.has_work.notify_all();
  }
  for (std::thread& worker : workers) worker.join();
  return !stopped;
}

}  // namespace hcapair
