#include "pairs/pairs.h"

namespace hcapair {

Got read_emboss(LineReader&, Pair&, Fault& fault) {
  fault.message = "not read yet";
  return Got::fatal;
}

}  // namespace hcapair
