// The inputs of a program that reads files: each path opened through the
// platform as a file of stored bytes, "-" as standard input, closed once its
// pairs are read.
#pragma once

#include "batch/input_pairs.h"

namespace hcapair {

// Sets inputs.open and inputs.close to open each path as a file, and the
// memory an alignment is gathered into to the platform's large blocks.
void open_as_files(InputPairs& inputs);

}  // namespace hcapair
