// A list of alignment paths split into its entries as it streams by: one path
// a line, or one per NUL-terminated entry, so that a list of any length is
// never held whole and any file name can be given. Reads through a
// ByteSource; platform/ opens the list.
#pragma once

#include <string>

#include "alignment/byte_source.h"
#include "platform/platform.h"

namespace hcapair {

struct PathListReader {
  PathListReader(ByteSource source, char separator_,
                 bool windows_text_ = lists_are_windows_text)
      : cursor(source), separator(separator_), windows_text(windows_text_) {}
  ByteCursor cursor;  // the list's bytes
  char separator;     // '\n' or '\0': what ends an entry
  // Windows lists: a UTF-8 byte-order mark at the start of the list is not
  // part of the first path, and a line may end in CR LF, whose CR is not part
  // of the path. Elsewhere the list is bytes, CR and all.
  bool windows_text;
  bool started = false;  // the first entry has been read
};

// Stores the next entry in `path` and returns true; false once the list has
// ended. Empty entries (blank lines, a doubled separator) are skipped, and
// the last entry needs no separator after it.
bool next_path(PathListReader& reader, std::string& path);

}  // namespace hcapair
