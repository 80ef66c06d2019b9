#include "cli/messages.h"

namespace hcapair {

std::string shown_path(std::string_view path) {
  std::string shown;
  for (char c : path) {
    if (c == '\t')
      shown += "\\t";
    else if (c == '\n')
      shown += "\\n";
    else if (c == '\r')
      shown += "\\r";
    else
      shown += c;
  }
  return shown;
}

}  // namespace hcapair
