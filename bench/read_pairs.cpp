// The readers alone: every pair of each file read (start_pairs, then
// next_pair to the end, each pair projected as for the judge) from bytes
// already in memory, nothing judged. The files are read into memory once,
// before timing; each round reads them all REPEAT times.
//
//   hcapair_read_pairs [--format NAME] [--pairs all] [--defer] [--rounds N]
//                      [--repeat K] FILE...
//
// --defer hands out the pairs of a multiple alignment deferred, as hcabatch
// -j N does, and makes each (make_deferred_rows) on the same thread.
// Prints the median and the best round's megabytes (10^6 bytes) of input a
// second on this thread's processor time, the pairs and faults of a round
// and a checksum of the rows made, so that no work is skipped:
// "MEDIAN_MB/S BEST_MB/S PAIRS FAULTS CHECKSUM".
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "pairs/pairs.h"
#include "platform/platform.h"

namespace {

double thread_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int usage() {
  std::fputs(
      "usage: hcapair_read_pairs [--format NAME] [--pairs all] [--defer] "
      "[--rounds N] [--repeat K] FILE...\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  hcapair::PairOptions options;
  options.resize_block = hcapair::resize_large_block;
  int rounds = 5, repeat = 1, i = 1;
  for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
    std::string option = argv[i];
    if (option == "--defer") {
      options.defer_rows = true;
      continue;
    }
    if (i + 1 == argc) return usage();
    const char* value = argv[++i];
    if (option == "--format") {
      if (!hcapair::format_from_name(value, options.format)) return usage();
    } else if (option == "--pairs") {
      options.choice.all = std::strcmp(value, "all") == 0;
    } else if (option == "--rounds") {
      rounds = std::max(1, std::atoi(value));
    } else if (option == "--repeat") {
      repeat = std::max(1, std::atoi(value));
    } else {
      return usage();
    }
  }
  if (i == argc) return usage();
  std::vector<std::string> files;
  std::size_t bytes = 0;
  for (; i < argc; ++i) {
    std::string text, error;
    if (!hcapair::read_whole_file(argv[i], text, error)) {
      std::fprintf(stderr, "hcapair_read_pairs: %s: %s\n", argv[i],
                   error.c_str());
      return 2;
    }
    bytes += text.size();
    files.push_back(std::move(text));
  }
  bytes *= static_cast<std::size_t>(repeat);

  std::vector<double> rates;
  long pairs = 0, faults = 0;
  std::uint64_t checksum = 0;
  hcapair::Pair pair;
  hcapair::Fault fault;
  for (int round = 0; round < rounds; ++round) {
    pairs = faults = 0;
    checksum = 0;
    double start = thread_seconds();
    for (int k = 0; k < repeat; ++k)
      for (const std::string& file : files) {
        std::string_view rest = file;
        hcapair::PairReader reader;
        hcapair::start_pairs(reader, hcapair::memory_source(&rest), options);
        for (;;) {
          hcapair::Got got = hcapair::next_pair(reader, pair, fault);
          if (got == hcapair::Got::end) break;
          if (got == hcapair::Got::item &&
              !hcapair::make_deferred_rows(pair, fault))
            got = hcapair::Got::fault;
          if (got != hcapair::Got::item) {
            ++faults;
            if (got == hcapair::Got::fatal) break;
            continue;
          }
          ++pairs;
          checksum = checksum * 31 + pair.a.text.size() * 7 +
                     pair.b.text.size() + pair.a.id.size();
          if (!pair.b.text.empty())
            checksum += static_cast<unsigned char>(pair.b.text.back());
        }
      }
    double seconds = thread_seconds() - start;
    rates.push_back(static_cast<double>(bytes) / 1e6 / seconds);
  }
  std::vector<double> sorted = rates;
  std::sort(sorted.begin(), sorted.end());
  std::printf("%.0f %.0f %ld %ld %llu\n", sorted[sorted.size() / 2],
              sorted.back(), pairs, faults,
              static_cast<unsigned long long>(checksum));
  return faults > 0 ? 1 : 0;
}
