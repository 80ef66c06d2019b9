// The hcaplot command: draws one alignment's pair of hydrophobic cluster
// plots, or a results table's verdicts, as SVG to a file or to `out`.
// Messages go to `err` as "hcaplot: PATH: message". main() only forwards.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace hcapair {

// `args` is the command line, program name first. Returns the process
// status: 0 done, 1 failed (nothing written), 2 wrong call.
int run_hcaplot(const std::vector<std::string>& args, std::FILE* out,
                std::FILE* err);

}  // namespace hcapair
