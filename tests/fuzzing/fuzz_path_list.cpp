// Fuzz target over the list reader: the first input byte chooses the
// separator (even: line feed, odd: NUL), the rest is the list. The entries read
// through short, uneven reads must equal those read in one go, none may be
// empty or hold the separator, and each must be found in the list after the
// one before it: the reader may drop bytes around entries, never invent or
// reorder them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "alignment/byte_source.h"
#include "batch/path_list.h"
#include "fuzz_support.h"

namespace {

using hcapair_fuzz::fail;

std::vector<std::string> entries_of(hcapair::ByteSource source,
                                    char separator) {
  // The reader holds a 32 KiB buffer: kept off the stack.
  auto reader = std::make_unique<hcapair::PathListReader>(source, separator);
  std::vector<std::string> entries;
  std::string path;
  while (hcapair::next_path(*reader, path)) entries.push_back(path);
  if (hcapair::next_path(*reader, path)) fail("list read past its end");
  return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size < 1) return 0;
  char separator = data[0] % 2 ? '\0' : '\n';
  std::string_view list(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::string_view whole_rest = list;
  std::vector<std::string> whole =
      entries_of(hcapair::memory_source(&whole_rest), separator);
  std::string_view split_rest = list;
  hcapair_fuzz::SplitSource split{hcapair::memory_source(&split_rest), list};
  if (entries_of(hcapair_fuzz::split_source(split), separator) != whole)
    fail("split reads give other entries");

  std::size_t from = 0;
  for (const std::string& entry : whole) {
    if (entry.empty() || entry.find(separator) != std::string::npos)
      fail("entry empty or holding the separator", entry);
    std::size_t at = list.find(entry, from);
    if (at == std::string_view::npos) fail("entry not in the list", entry);
    from = at + entry.size();
  }
  return 0;
}
