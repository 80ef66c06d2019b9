#include "pairs/pairs.h"

namespace hcapair {

Got read_blast(LineReader&, Pair&, Fault& fault) {
  fault.message = "not read yet";
  return Got::fatal;
}

Got read_blast_tab(LineReader&, BlastFields&, Pair&, Fault& fault) {
  fault.message = "not read yet";
  return Got::fatal;
}

bool parse_blast_fields(std::string_view, BlastFields&, Fault& fault) {
  fault.message = "not read yet";
  return false;
}

}  // namespace hcapair
