#include "pairs/pairs.h"

namespace hcapair {

Got read_clustal(LineReader&, Alignment&, Fault& fault) {
  fault.message = "not read yet";
  return Got::fatal;
}

}  // namespace hcapair
