// hcaplot map: one thin strip per sequence of a multiple alignment, with its
// own option table and help. The file is opened as hcaplot opens its files,
// the picture drawn by family/map.h, the messages written to `err` as
// "hcaplot: PATH: message".
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace hcapair {

// Whether the command line calls map: its first operand, read with map's
// options, is "map".
bool calls_map(const std::vector<std::string>& args);

// map's synopsis, a line and its continuation, each closed by a line feed:
// the usage map gives, after "usage: ", and its lines in hcaplot's.
extern const char map_synopsis[];

// Runs `hcaplot map ...` (`args` the whole command line, program name
// first). Returns the process status: 0 drawn, 1 failed (nothing written),
// 2 wrong call.
int run_map(const std::vector<std::string>& args, std::FILE* out,
            std::FILE* err);

}  // namespace hcapair
