// What the format readers' tests share: reading a file of tests/formats/data,
// and a reader's results over bytes in memory.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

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

}  // namespace hcapair
