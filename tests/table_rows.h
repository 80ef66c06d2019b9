// Results-table rows written out by hand, as hcapair writes them, for the
// tests of the table reader and of the table picture: the cells those tests
// vary are arguments, the rest are one close pair's figures.
#pragma once

#include <string>

namespace hcapair_test {

inline std::string table_row(const std::string& file, int length,
                             const std::string& significance,
                             const std::string& verdict,
                             const std::string& threshold) {
  return file +
         " \t 240  \t 210 \t 91 \t 240 \t 89 \t 240  \t 85 \t 0.93  \t "
         "0.785714\t 0.816667 \t " +
         significance + " \t 240 \t " + std::to_string(length) + "\t " +
         verdict + ": " + threshold + " \n";
}

}  // namespace hcapair_test
