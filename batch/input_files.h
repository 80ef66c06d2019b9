// The inputs of a program that reads files: each path opened through the
// platform as a file of stored bytes, "-" as standard input, closed once its
// pairs are read; and the entry's form that takes a path.
#pragma once

#include "entry/entry.h"
#include "entry/input_pairs.h"

namespace hcapair {

// Sets inputs.open and inputs.close to open each path as a file, and the
// memory an alignment is gathered into to the platform's large blocks.
void open_as_files(InputPairs& inputs);

// The entry (entry/entry.h) on the file at `path` ("-": standard input),
// opened through the platform when its first result is asked for.
void open_path(Entry& entry, std::string path, EntryOptions options);

}  // namespace hcapair
