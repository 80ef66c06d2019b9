// What the programs that take options (hcabatch, hcaplot) share in their
// messages: a path shown so that the message stays on one line whatever
// the path holds.
#pragma once

#include <string>
#include <string_view>

namespace hcapair {

// `path` with each tab, line feed and carriage return written as \t, \n and
// \r: a file may be named with them, and a message is one line.
std::string shown_path(std::string_view path);

}  // namespace hcapair
