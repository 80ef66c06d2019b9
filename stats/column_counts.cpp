#include "stats/column_counts.h"

#include <algorithm>

namespace hcapair {

namespace {

// What the column rules need to know of one character; the classes are
// disjoint.
enum CharClass : unsigned char {
  other,
  hydrophobic,
  charged,
  proline,
  gap,
  class_count
};

struct ClassTable {
  unsigned char of[256];
};

constexpr ClassTable make_class_table() {
  ClassTable t{};
  for (const char* c = "VILFYWMvilfywm"; *c; ++c)
    t.of[static_cast<unsigned char>(*c)] = hydrophobic;
  for (const char* c = "DERKHderkh"; *c; ++c)
    t.of[static_cast<unsigned char>(*c)] = charged;
  t.of[static_cast<unsigned char>('P')] = proline;
  t.of[static_cast<unsigned char>('-')] = gap;
  return t;
}

constexpr ClassTable classes = make_class_table();

int class_of(char c) { return classes.of[static_cast<unsigned char>(c)]; }

}  // namespace

bool is_hydrophobic(char c) { return class_of(c) == hydrophobic; }

bool is_charged(char c) { return class_of(c) == charged; }

bool is_proline(char c) { return class_of(c) == proline; }

bool is_gap(char c) { return class_of(c) == gap; }

ColumnSummary count_columns(const AlignmentRecord& first,
                            const AlignmentRecord& second) {
  ColumnSummary s{};
  CommonWindow& w = s.window;
  w.start = std::max(first.first_non_gap, second.first_non_gap);
  w.end = std::min(first.last_non_gap, second.last_non_gap);
  w.length = w.end - w.start + 1;

  // Every rule but the identity depends only on the classes of a and b, so
  // the walk counts the columns of each pair of classes and the counters are
  // summed from those counts afterwards: one look-up and one increment per
  // column instead of thirteen tests.
  int pairs[class_count][class_count] = {};
  int identities = 0;
  for (int i = w.start; i <= w.end; ++i) {
    char a = first.sequence[i];
    char b = second.sequence[i];
    ++pairs[class_of(a)][class_of(b)];
    identities += a == b && a != 'X';
  }

  ColumnCounts& n = s.counts;
  n.identities = identities;
  for (int class_a = 0; class_a < class_count; ++class_a) {
    for (int class_b = 0; class_b < class_count; ++class_b) {
      int columns = pairs[class_a][class_b];
      bool hydro_a = class_a == hydrophobic, hydro_b = class_b == hydrophobic;
      bool charged_a = class_a == charged, charged_b = class_b == charged;
      bool proline_a = class_a == proline, proline_b = class_b == proline;
      bool gap_a = class_a == gap, gap_b = class_b == gap;

      auto count_if = [columns](bool rule) { return rule ? columns : 0; };
      n.hydrophobic_a += count_if(hydro_a && !gap_b);
      n.hydrophobic_b += count_if(hydro_b && !gap_a);
      n.shared_hydrophobic += count_if(hydro_a && hydro_b);
      n.total_hydrophobic_a += count_if(hydro_a);
      n.total_hydrophobic_b += count_if(hydro_b);
      n.proline_a += count_if(proline_a);
      n.proline_b += count_if(proline_b);
      n.shared_proline += count_if(proline_a && proline_b);
      n.charged_a += count_if(charged_a && !gap_b);
      n.charged_b += count_if(charged_b && !gap_a);
      n.shared_charged += count_if(charged_a && charged_b);
      n.ungapped_columns += count_if(!gap_a && !gap_b);
    }
  }

  // A pair without hydrophobic columns would otherwise divide by zero in the
  // HCA score; the raised value is also what the table shows.
  if (n.hydrophobic_a == 0) n.hydrophobic_a = 1;
  if (n.hydrophobic_b == 0) n.hydrophobic_b = 1;
  return s;
}

}  // namespace hcapair
