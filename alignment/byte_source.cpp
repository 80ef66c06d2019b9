#include "alignment/byte_source.h"

#include <algorithm>
#include <cstring>

namespace hcapair {

namespace {

std::size_t read_memory(void* context, char* buffer, std::size_t capacity) {
  auto* bytes = static_cast<std::string_view*>(context);
  std::size_t n = std::min(capacity, bytes->size());
  if (n > 0) std::memcpy(buffer, bytes->data(), n);
  bytes->remove_prefix(n);
  return n;
}

}  // namespace

ByteSource memory_source(std::string_view* bytes) {
  return ByteSource{read_memory, bytes};
}

bool refill(ByteCursor& cursor) {
  if (cursor.ended) return false;
  std::size_t n = cursor.source.read(cursor.source.context, cursor.buffer,
                                     sizeof cursor.buffer);
  cursor.next = cursor.buffer;
  cursor.end = cursor.buffer + n;
  if (n == 0) cursor.ended = true;
  return n > 0;
}

}  // namespace hcapair
