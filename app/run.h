// The run: one alignment file in, one console trace and one results row out.
// main() only forwards to run(); tests and the fuzzer call the pieces
// directly, with their own streams.
#pragma once

#include <cstdio>
#include <string>

namespace hcapair {

// Reads both records from `alignment`, writes the console trace (or the
// message that ends it) to `console`, and returns true with `row` set to the
// results row for `path` when both records were usable.
bool judge_alignment(std::FILE* alignment, const char* path, std::FILE* console,
                     std::string& row);

// The whole command: the last argument names the alignment file; the trace
// goes to `console`, the row to results.txt in the working directory.
// Always returns 0, the process status.
int run(int argc, const char* const* argv, std::FILE* console);

}  // namespace hcapair
