// A list of alignment paths split into its entries as it streams by: one path
// a line, or one per NUL-terminated entry, so that a list of any length is
// never held whole and any file name can be given. Reads through a
// ByteSource; platform/ opens the list.
#pragma once

#include <string>

#include "alignment/byte_source.h"

namespace hcapair {

struct PathListReader {
  PathListReader(ByteSource source, char separator_)
      : cursor(source), separator(separator_) {}
  ByteCursor cursor;  // the list's bytes
  char separator;     // '\n' or '\0': what ends an entry
};

// Stores the next entry in `path` and returns true; false once the list has
// ended. Empty entries (blank lines, a doubled separator) are skipped, and
// the last entry needs no separator after it. A carriage return is part of
// the entry: the list is bytes, not text.
bool next_path(PathListReader& reader, std::string& path);

}  // namespace hcapair
