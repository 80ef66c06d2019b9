#include "stats/column_counts.h"

#include <algorithm>

namespace hcapair {

bool is_hydrophobic(char c) {
  switch (c) {
    case 'V':
    case 'I':
    case 'L':
    case 'F':
    case 'Y':
    case 'W':
    case 'M':
    case 'v':
    case 'i':
    case 'l':
    case 'f':
    case 'y':
    case 'w':
    case 'm':
      return true;
    default:
      return false;
  }
}

bool is_charged(char c) {
  switch (c) {
    case 'D':
    case 'E':
    case 'R':
    case 'K':
    case 'H':
    case 'd':
    case 'e':
    case 'r':
    case 'k':
    case 'h':
      return true;
    default:
      return false;
  }
}

bool is_proline(char c) { return c == 'P'; }

bool is_gap(char c) { return c == '-'; }

ColumnSummary count_columns(const AlignmentRecord& first,
                            const AlignmentRecord& second) {
  ColumnSummary s{};
  CommonWindow& w = s.window;
  w.start = std::max(first.first_non_gap, second.first_non_gap);
  w.end = std::min(first.last_non_gap, second.last_non_gap);
  w.length = w.end - w.start + 1;

  ColumnCounts& n = s.counts;
  for (int i = w.start; i <= w.end; ++i) {
    char a = first.sequence[i];
    char b = second.sequence[i];
    bool hydro_a = is_hydrophobic(a), hydro_b = is_hydrophobic(b);
    bool charged_a = is_charged(a), charged_b = is_charged(b);
    bool gap_a = is_gap(a), gap_b = is_gap(b);

    n.identities += a == b && a != 'X';
    n.hydrophobic_a += hydro_a && !gap_b;
    n.hydrophobic_b += hydro_b && !gap_a;
    n.shared_hydrophobic += hydro_a && hydro_b;
    n.total_hydrophobic_a += hydro_a;
    n.total_hydrophobic_b += hydro_b;
    n.proline_a += is_proline(a);
    n.proline_b += is_proline(b);
    n.shared_proline += is_proline(a) && is_proline(b);
    n.charged_a += charged_a && !gap_b;
    n.charged_b += charged_b && !gap_a;
    n.shared_charged += charged_a && charged_b;
    n.ungapped_columns += !gap_a && !gap_b;
  }

  // A pair without hydrophobic columns would otherwise divide by zero in the
  // HCA score; the raised value is also what the table shows.
  if (n.hydrophobic_a == 0) n.hydrophobic_a = 1;
  if (n.hydrophobic_b == 0) n.hydrophobic_b = 1;
  return s;
}

}  // namespace hcapair
