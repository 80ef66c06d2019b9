// The text of hcabatch's one-line progress display. Drawing it (only on a
// terminal, a few times a second, cleared at the end) is the run's business.
#pragma once

#include <cstddef>
#include <string>

namespace hcapair {

// "hcabatch: 1200 of 20000 files, 4100 files/s, 0:05 left". `total` is 0
// while the number of files is not known (a list still streaming in); then
// neither the total nor the time left is shown. The rate and the time left
// wait until `seconds` is above zero and a file is done.
std::string progress_line(std::size_t done, std::size_t total, double seconds);

}  // namespace hcapair
