#include "plot/helix.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <tuple>

#include "stats/column_counts.h"

namespace hcapair {

namespace {

// Residue steps between neighbours on the helix surface.
constexpr int neighbour_steps[] = {1, 3, 4};

int find_root(std::vector<int>& parent, int i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

// The copy of `to` closest to copy 0 of `from`. The level differences of
// steps 1 to 4 are never 9, so the closest copy is unique.
int closest_shift(int from, int to) {
  int difference = helix_level(to) - helix_level(from);
  int best = 0;
  for (int shift : {-1, 1})
    if (std::abs(difference + shift * turn_levels) <
        std::abs(difference + best * turn_levels))
      best = shift;
  return best;
}

bool proline_between(const std::vector<HelixResidue>& residues, int from,
                     int to) {
  for (int r = from + 1; r < to; ++r)
    if (residues[r].symbol == ResidueSymbol::proline) return true;
  return false;
}

}  // namespace

ResidueSymbol residue_symbol(char letter) {
  if (is_hydrophobic(letter)) return ResidueSymbol::hydrophobic;
  switch (letter) {
    case 'P':
      return ResidueSymbol::proline;
    case 'G':
      return ResidueSymbol::glycine;
    case 'T':
      return ResidueSymbol::threonine;
    case 'S':
      return ResidueSymbol::serine;
    default:
      return ResidueSymbol::letter;
  }
}

HelixPlot helix_plot(const char* sequence, int length) {
  HelixPlot plot;
  std::vector<HelixResidue>& residues = plot.residues;
  for (int column = 0; column < length; ++column) {
    char c = sequence[column];
    if (is_gap(c)) continue;
    residues.push_back({column, c, residue_symbol(c), -1});
  }
  const int count = static_cast<int>(residues.size());
  auto hydrophobic = [&residues](int r) {
    return residues[r].symbol == ResidueSymbol::hydrophobic;
  };

  std::vector<int> parent(residues.size());
  std::iota(parent.begin(), parent.end(), 0);
  for (int r = 0; r < count; ++r) {
    if (!hydrophobic(r)) continue;
    for (int step : neighbour_steps) {
      int to = r + step;
      if (to >= count || !hydrophobic(to) || proline_between(residues, r, to))
        continue;
      plot.links.push_back({r, to, closest_shift(r, to)});
      parent[find_root(parent, to)] = find_root(parent, r);
    }
  }
  // Two apart with neither a hydrophobic residue nor a proline between, and
  // not already inside one outline.
  for (int r = 0; r + 2 < count; ++r) {
    ResidueSymbol between = residues[r + 1].symbol;
    if (hydrophobic(r) && hydrophobic(r + 2) &&
        between != ResidueSymbol::hydrophobic &&
        between != ResidueSymbol::proline &&
        find_root(parent, r) != find_root(parent, r + 2))
      plot.zigzags.push_back({r, r + 2, closest_shift(r, r + 2)});
  }

  // Number the clusters by their first residue.
  std::vector<int> number_of_root(residues.size(), -1);
  for (int r = 0; r < count; ++r) {
    if (!hydrophobic(r)) continue;
    int& number = number_of_root[find_root(parent, r)];
    if (number < 0) number = plot.cluster_count++;
    residues[r].cluster = number;
  }
  return plot;
}

std::vector<HelixMark> helix_marks(const HelixPlot& plot) {
  std::vector<HelixMark> marks;
  marks.reserve(2 * plot.residues.size());
  for (int r = 0; r < static_cast<int>(plot.residues.size()); ++r)
    for (int copy = 0; copy < 2; ++copy)
      marks.push_back(
          {r, plot.residues[r].column, helix_level(r) + copy * turn_levels});
  return marks;
}

int link_segments(const HelixLink& link, HelixSegment out[2]) {
  int from = helix_level(link.from), to = helix_level(link.to);
  if (link.shift == 0) {
    out[0] = {link.from, link.to, from, to};
    out[1] = {link.from, link.to, from + turn_levels, to + turn_levels};
    return 2;
  }
  if (link.shift > 0) {
    out[0] = {link.from, link.to, from, to + turn_levels};
  } else {
    out[0] = {link.from, link.to, from + turn_levels, to};
  }
  return 1;
}

std::vector<HelixTriangle> helix_triangles(const HelixPlot& plot) {
  // Every drawn line as (from, from_level, to, to_level), sorted for lookup.
  std::vector<std::tuple<int, int, int, int>> lines;
  HelixSegment segments[2];
  for (const HelixLink& link : plot.links) {
    int n = link_segments(link, segments);
    for (int i = 0; i < n; ++i)
      lines.emplace_back(segments[i].from, segments[i].from_level,
                         segments[i].to, segments[i].to_level);
  }
  std::sort(lines.begin(), lines.end());
  auto drawn = [&lines](int a, int la, int b, int lb) {
    return std::binary_search(lines.begin(), lines.end(),
                              std::make_tuple(a, la, b, lb));
  };
  std::vector<HelixTriangle> triangles;
  for (const auto& [a, la, b, lb] : lines) {
    // Lines from b to a later residue c, then the closing line a-c.
    auto from_b = std::lower_bound(lines.begin(), lines.end(),
                                   std::make_tuple(b, lb, 0, 0));
    for (auto it = from_b;
         it != lines.end() && std::get<0>(*it) == b && std::get<1>(*it) == lb;
         ++it) {
      int c = std::get<2>(*it), lc = std::get<3>(*it);
      if (drawn(a, la, c, lc)) triangles.push_back({{a, b, c}, {la, lb, lc}});
    }
  }
  return triangles;
}

}  // namespace hcapair
