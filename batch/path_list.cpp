#include "batch/path_list.h"

#include <cstring>

namespace hcapair {

namespace {

// Reads one entry, up to its separator or the end of the list; false when
// the list had no bytes left at all.
bool read_entry(PathListReader& reader, std::string& path) {
  ByteCursor& cursor = reader.cursor;
  path.clear();
  bool any = false;
  for (;;) {
    if (cursor.next == cursor.end && !refill(cursor)) return any;
    any = true;
    std::size_t available = static_cast<std::size_t>(cursor.end - cursor.next);
    const void* found = std::memchr(cursor.next, reader.separator, available);
    const char* stop = found ? static_cast<const char*>(found) : cursor.end;
    path.append(cursor.next, static_cast<std::size_t>(stop - cursor.next));
    cursor.next = stop;
    if (found) {
      ++cursor.next;  // past the separator
      return true;
    }
  }
}

constexpr char byte_order_mark[] = "\xEF\xBB\xBF";

}  // namespace

bool next_path(PathListReader& reader, std::string& path) {
  for (;;) {
    if (!read_entry(reader, path)) return false;
    if (reader.windows_text) {
      if (!reader.started && path.compare(0, 3, byte_order_mark) == 0)
        path.erase(0, 3);
      if (reader.separator == '\n' && !path.empty() && path.back() == '\r')
        path.pop_back();
    }
    reader.started = true;
    if (!path.empty()) return true;
  }
}

}  // namespace hcapair
