// Bytes in memory handed out at most `chunk` at a time, so that whatever
// reads them (the record reader, the text-mode filter, the path list) has
// lines, records and CR LF pairs cut across its refills.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "alignment/byte_source.h"

namespace hcapair_test {

struct ChunkedSource {
  std::string_view rest;  // bytes not handed out yet
  std::size_t chunk;      // most bytes per read, at least 1

  static std::size_t read(void* self, char* buffer, std::size_t capacity) {
    auto* c = static_cast<ChunkedSource*>(self);
    std::size_t n = std::min({capacity, c->chunk, c->rest.size()});
    c->rest.copy(buffer, n);
    c->rest.remove_prefix(n);
    return n;
  }
  hcapair::ByteSource source() { return hcapair::ByteSource{read, this}; }
};

}  // namespace hcapair_test
