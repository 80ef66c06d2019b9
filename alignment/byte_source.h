// Where the reader's bytes come from: a pull interface that a file, a pipe or
// a block of memory can stand behind, so the reader itself does no I/O and
// stops pulling as soon as the second record is complete.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace hcapair {

struct ByteSource {
  // Copies up to `capacity` bytes into `buffer` and returns how many; 0 means
  // the input has ended (a read error ends it too, as end of file does).
  std::size_t (*read)(void* context, char* buffer, std::size_t capacity);
  void* context;
  // Set by a source that holds its bytes itself (in memory, or in a file's
  // own read buffer): hands out the next run of them in place, valid until
  // the next call; an empty run means the input has ended. A cursor reads
  // such a source through it alone and copies nothing.
  std::string_view (*borrow)(void* context) = nullptr;
};

// A source over `*bytes`, which must outlive it; `*bytes` is advanced past
// what has been read.
ByteSource memory_source(std::string_view* bytes);

// Bytes a cursor asks a copying source for at a time.
constexpr std::size_t cursor_buffer_size = 1 << 15;

// Reads a source one run of bytes at a time; the reader scans each run.
struct ByteCursor {
  explicit ByteCursor(ByteSource s) : source(s) {}
  ByteSource source;
  const char* next = nullptr;  // first unread byte of the current run
  const char* end = nullptr;   // one past the current run's last byte
  bool ended = false;          // the source has ended
  // Where a copying source's bytes go: cursor_buffer_size bytes, allocated
  // at the first refill that needs them, so that a cursor over a borrowing
  // source touches no memory of its own.
  std::unique_ptr<char[]> buffer;
};

// Refills an empty cursor; false when the source has ended.
bool refill(ByteCursor& cursor);

}  // namespace hcapair
