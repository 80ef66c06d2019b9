// How many worker threads a batch runs on: the limit and the default that
// hcabatch --jobs and the Python module's judge_files share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>

namespace hcapair {

// Most worker threads a batch takes.
constexpr std::size_t max_jobs = 256;

// Worker threads when none are asked for: one per processor, 1 to max_jobs.
inline std::size_t default_jobs() {
  unsigned processors = std::thread::hardware_concurrency();
  return processors == 0 ? 1 : std::min<std::size_t>(processors, max_jobs);
}

}  // namespace hcapair
