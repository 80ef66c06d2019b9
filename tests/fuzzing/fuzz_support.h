// What the fuzz targets share: how a broken check stops a run, the check that
// a picture is well-formed XML, and a byte source that hands its bytes over in
// short, uneven reads so that every refill boundary of a reader is crossed.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "alignment/byte_source.h"
#include "xml_check.h"

namespace hcapair_fuzz {

// Stops the run so that libFuzzer keeps the input; the replay main fails too.
[[noreturn]] inline void fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "%s%s%.*s\n", what, detail.empty() ? "" : ": ",
               static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// A browser refuses a picture over one broken tag or byte.
inline void check_picture(const std::string& svg, const char* what) {
  std::string fault = hcapair_test::xml_fault(svg);
  if (!fault.empty()) fail(what, fault);
}

// Passes on what `upstream` delivers in reads of 1 to 64 bytes, the length of
// the k-th read taken from byte k of `pattern` (cycling), so that a given
// input always splits the same way and every refill boundary of a reader is
// crossed somewhere.
struct SplitSource {
  hcapair::ByteSource upstream;
  std::string_view pattern;  // empty: reads as long as asked for
  std::size_t reads = 0;
};

inline std::size_t split_read(void* context, char* buffer,
                              std::size_t capacity) {
  auto& source = *static_cast<SplitSource*>(context);
  std::size_t n = capacity;
  if (!source.pattern.empty()) {
    unsigned char b = static_cast<unsigned char>(
        source.pattern[source.reads++ % source.pattern.size()]);
    n = std::min<std::size_t>(capacity, b % 64 + 1);
  }
  return source.upstream.read(source.upstream.context, buffer, n);
}

inline hcapair::ByteSource split_source(SplitSource& source) {
  return hcapair::ByteSource{split_read, &source};
}

}  // namespace hcapair_fuzz
