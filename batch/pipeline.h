// The ordered parallel pipeline of a batch: the calling thread reads paths
// and writes results, worker threads judge in between, and results leave in
// the order their paths came in, whatever order the workers finish in.
// Does no I/O itself; the calls below decide what reading, judging and
// writing mean.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "batch/judge_file.h"

namespace hcapair {

struct PipelineCalls {
  // Stores the next path in `path`; false when there is none. Called on the
  // calling thread only.
  std::function<bool(std::string& path)> next_path;
  // Judges `path` into `out` on worker `worker` (0 to threads - 1); a worker
  // runs on one thread only, so scratch kept per worker needs no lock.
  std::function<void(std::size_t worker, const std::string& path,
                     FileResult& out)>
      judge;
  // Takes each result in input order, on the calling thread. False stops the
  // batch: no further path is read and no further result is handed over.
  std::function<bool(const std::string& path, FileResult& result)> write;
  // Called on the calling thread after each run of results written and before
  // waiting for more, to write out what `write` held back; false stops the
  // batch.
  std::function<bool()> flush;
  // Called on the calling thread after each run of results and at least every
  // tick_interval_ms while it waits, for a progress display.
  std::function<void()> tick;
};

constexpr int tick_interval_ms = 100;

// Files between reading and writing per worker thread: the ring of slots
// that holds them, in progress or finished and waiting for their turn, has
// slots_per_thread * threads entries. A slow file holds up writing until the
// ring is full, and no more than that is ever kept.
constexpr std::size_t slots_per_thread = 64;

// Runs the batch on `threads` worker threads (at least 1) until the paths
// run out or a call stops it. Returns false when write or flush stopped it.
bool run_pipeline(std::size_t threads, const PipelineCalls& calls);

}  // namespace hcapair
