// What the format readers' tests share: reading a file of tests/formats/data,
// and a reader's results over bytes in memory.
#pragma once

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "pairs/pairs.h"

namespace hcapair {

inline std::string data_file(const std::string& name) {
  std::ifstream in(std::string(HCAPAIR_FORMATS_DATA) + "/" + name,
                   std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A line reader over `text`, which must outlive it.
struct TextLines {
  explicit TextLines(std::string_view text)
      : bytes(text), lines(memory_source(&bytes)) {}
  std::string_view bytes;
  LineReader lines;
};

// A source that lends its bytes in place, at most `chunk` at a time.
struct LendingChunks {
  std::string_view rest;
  std::size_t chunk;

  static std::string_view borrow(void* self) {
    auto* c = static_cast<LendingChunks*>(self);
    std::string_view run = c->rest.substr(0, c->chunk);
    c->rest.remove_prefix(run.size());
    return run;
  }
  static std::size_t read(void* self, char* buffer, std::size_t capacity) {
    std::string_view run = borrow(self);
    std::size_t n = std::min(run.size(), capacity);
    run.copy(buffer, n);
    // What did not fit goes back.
    auto* c = static_cast<LendingChunks*>(self);
    c->rest = std::string_view(run.data() + n, run.size() - n + c->rest.size());
    return n;
  }
  ByteSource source() { return ByteSource{read, this, borrow}; }
};

// Every result of a pairwise reader's calls, one string each: for a pair
// "A B ROW_A ROW_B a:START-END b:START-END", for a fault "line N: MESSAGE".
// A reader that stops making headway fails here instead of hanging.
inline std::vector<std::string> pair_results(
    const std::function<Got(Pair&, Fault&)>& read) {
  std::vector<std::string> out;
  while (out.size() < 50) {
    Pair pair;
    Fault fault;
    Got got = read(pair, fault);
    if (got == Got::end) break;
    if (got == Got::item) {
      out.push_back(pair.a.id + " " + pair.b.id + " " + pair.a.text + " " +
                    pair.b.text + " a:" + std::to_string(pair.a.start) + "-" +
                    std::to_string(pair.a.end) +
                    " b:" + std::to_string(pair.b.start) + "-" +
                    std::to_string(pair.b.end));
    } else {
      out.push_back("line " + std::to_string(fault.line) + ": " +
                    fault.message);
      if (got == Got::fatal) break;
    }
  }
  return out;
}

}  // namespace hcapair
