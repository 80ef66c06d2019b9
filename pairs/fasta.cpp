#include "pairs/pairs.h"

namespace hcapair {

Got read_pir(LineReader&, Alignment&, Fault& fault) {
  fault.message = "not read yet";
  return Got::fatal;
}

Got read_fasta(LineReader&, Alignment&, bool&, Fault& fault) {
  fault.message = "not read yet";
  return Got::fatal;
}

}  // namespace hcapair
