/*
 * Gives a cursor its bytes run by run, lent in place when the source can borrow, otherwise copied
 * into the cursor's own buffer. A memory source keeps its position in the caller's string_view,
 * which both of its functions shorten from the front. The first empty run marks the cursor ended,
 * and later refills return false without calling the source.
 */
#include "alignment/byte_source.h"

#include <algorithm>
#include <cstring>

namespace hcapair {

namespace {

std::size_t read_memory(void* context, char* buffer, std::size_t capacity) {
  auto* bytes = static_cast<std::string_view*>(context);
  std::size_t n = std::min(capacity, bytes->size());
  // An empty view may have a null data(), which memcpy must not be given even for zero bytes.
  if (n > 0) std::memcpy(buffer, bytes->data(), n);
  bytes->remove_prefix(n);
  return n;
}

std::string_view borrow_memory(void* context) {
  auto* bytes = static_cast<std::string_view*>(context);
  std::string_view run = *bytes;
  bytes->remove_prefix(run.size());
  return run;
}

}  // namespace

ByteSource memory_source(std::string_view* bytes) {
  return ByteSource{read_memory, bytes, borrow_memory};
}

bool refill(ByteCursor& cursor) {
  if (cursor.ended) return false;
  const ByteSource& source = cursor.source;
  std::string_view run;
  if (source.borrow) {
    run = source.borrow(source.context);
  } else {
    // Not make_unique: that would zero, and so touch, every page of it.
    if (!cursor.buffer) cursor.buffer.reset(new char[cursor_buffer_size]);
    char* buffer = cursor.buffer.get();
    run = std::string_view(
        buffer, source.read(source.context, buffer, cursor_buffer_size));
  }
  // Replaces the current run, so bytes still unread between next and end would be lost.
  cursor.next = run.data();
  cursor.end = run.data() + run.size();
  if (run.empty()) cursor.ended = true;
  return !run.empty();
}

}  // namespace hcapair
