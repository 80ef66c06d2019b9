// Where the reader's bytes come from: a pull interface that a file, a pipe or
// a block of memory can stand behind, so the reader itself does no I/O and
// stops pulling as soon as the second record is complete.
#pragma once

#include <cstddef>
#include <string_view>

namespace hcapair {

struct ByteSource {
  // Copies up to `capacity` bytes into `buffer` and returns how many; 0 means
  // the input has ended (a read error ends it too, as end of file does).
  std::size_t (*read)(void* context, char* buffer, std::size_t capacity);
  void* context;
};

// A source over `*bytes`, which must outlive it; `*bytes` is advanced past
// what has been read.
ByteSource memory_source(std::string_view* bytes);

// Reads a source through a buffer; the reader scans each run of bytes in it.
struct ByteCursor {
  explicit ByteCursor(ByteSource s) : source(s) {}
  ByteSource source;
  const char* next = nullptr;  // first unread byte in buffer
  const char* end = nullptr;   // one past the last byte in buffer
  bool ended = false;          // the source returned 0
  char buffer[1 << 15];
};

// Refills an empty cursor; false when the source has ended.
bool refill(ByteCursor& cursor);

}  // namespace hcapair
