// The hcapair command: the last argument names one alignment file; its
// console text goes to `console` and its row to results.txt in the working
// directory. main() only forwards to run().
#pragma once

#include <cstdio>

namespace hcapair {

// Always returns 0, the process status: failures are reported on `console`.
int run(int argc, const char* const* argv, std::FILE* console);

}  // namespace hcapair
