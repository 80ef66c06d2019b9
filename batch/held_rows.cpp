#include "batch/held_rows.h"

namespace hcapair {

bool hold_row(HeldRows& held, std::string_view row, std::string_view name) {
  held.bytes += row;
  held.names += name;
  held.names += '\0';
  ++held.count;
  return held.bytes.size() >= append_size;
}

void hold_rows(HeldRows& held, std::string_view rows, std::string_view names,
               std::size_t count) {
  held.bytes += rows;
  held.names += names;
  held.count += count;
}

TableAppend append_held_rows(TableFile* table, const HeldRows& held) {
  if (held.count > 0) return append_to_table(table, held.bytes);
  TableAppend none;
  none.written = true;
  return none;
}

void clear_held_rows(HeldRows& held) {
  held.bytes.clear();
  held.names.clear();
  held.count = 0;
}

}  // namespace hcapair
