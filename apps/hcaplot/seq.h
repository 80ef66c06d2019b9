// hcaplot seq: one sequence's hydrophobic cluster plot, with its own option
// table and help. The file is opened as hcaplot opens its files, the
// picture drawn by family/sequence.h, the messages written to `err` as
// "hcaplot: PATH: message".
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace hcapair {

// Whether the command line calls seq: its first operand, read with seq's
// options, is "seq".
bool calls_seq(const std::vector<std::string>& args);

// seq's synopsis, closed by a line feed: the usage seq gives, after
// "usage: ", and its line in hcaplot's.
extern const char seq_synopsis[];

// Runs `hcaplot seq ...` (`args` the whole command line, program name
// first). Returns the process status: 0 drawn, 1 failed (nothing written),
// 2 wrong call or a picture too large.
int run_seq(const std::vector<std::string>& args, std::FILE* out,
            std::FILE* err);

}  // namespace hcapair
