#include "batch/path_list.h"

#include <cstring>

namespace hcapair {

bool next_path(PathListReader& reader, std::string& path) {
  ByteCursor& cursor = reader.cursor;
  path.clear();
  for (;;) {
    if (cursor.next == cursor.end && !refill(cursor)) return !path.empty();
    std::size_t available = static_cast<std::size_t>(cursor.end - cursor.next);
    const void* found = std::memchr(cursor.next, reader.separator, available);
    const char* stop = found ? static_cast<const char*>(found) : cursor.end;
    path.append(cursor.next, static_cast<std::size_t>(stop - cursor.next));
    cursor.next = stop;
    if (!found) continue;
    ++cursor.next;  // past the separator
    if (!path.empty()) return true;
  }
}

}  // namespace hcapair
