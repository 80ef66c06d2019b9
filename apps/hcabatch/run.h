// The hcabatch command: judges many alignment files in one process, on
// several threads, and appends exactly the rows hcapair would, in the order
// the files were given. main() parses the arguments and calls run_batch().
#pragma once

#include <cstdio>

#include "apps/hcabatch/options.h"

namespace hcapair {

// Traces go to `console`, per-file messages, progress and the summary to
// `errors`. Returns the exit status: 0 when every file was judged and its row
// written, 1 when some could not be judged, 2 when the list could not be
// read or the table opened or written.
int run_batch(const BatchOptions& options, std::FILE* console,
              std::FILE* errors);

}  // namespace hcapair
