// Fuzz target over the family pictures of a multiple alignment: the first
// input byte sets --conserved (1 to 256 in 256ths), the rest is the file.
// Its rows are read, chosen and judged as hcaplot msa and map take them,
// and the map's data is checked as numbers (each strip's residue runs in
// order and over residues only, each bar over its cluster's columns with a
// group that exists, each pixel a known kind), the map and, for up to 20
// sequences, the family picture drawn, each well-formed XML within the
// pixels renderers take.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "family/map.h"
#include "family/msa.h"
#include "fuzz_support.h"
#include "plot/map_geometry.h"
#include "plot/map_svg.h"

namespace {

using hcapair_fuzz::fail;

// Longer inputs only repeat what shorter ones reach, and slowly.
constexpr std::size_t max_input = 8192;

void check_data(const hcapair::MapData& data,
                const std::vector<std::string>& rows) {
  const int groups = static_cast<int>(data.conserved.spans.size());
  for (std::size_t s = 0; s < rows.size(); ++s) {
    const std::string& row = rows[s];
    const hcapair::MapStrip& strip = data.strips[s];
    int after = -1;
    std::size_t residues = 0;
    for (const hcapair::ColumnRun& run : strip.residues) {
      if (run.first <= after || run.last < run.first ||
          run.last >= static_cast<int>(row.size()))
        fail("residue runs out of order or past the row");
      for (int c = run.first; c <= run.last; ++c)
        if (row[static_cast<std::size_t>(c)] == '-')
          fail("a residue run over a gap");
      residues += static_cast<std::size_t>(run.last - run.first + 1);
      after = run.last + 1;  // runs are maximal: never two side by side
    }
    std::size_t letters = 0;
    for (char c : row) letters += c != '-';
    if (residues != letters) fail("residue runs miss residues");
    for (const hcapair::MapBar& bar : strip.bars) {
      if (bar.first_column > bar.last_column || bar.first_column < 0 ||
          bar.last_column >= static_cast<int>(row.size()) ||
          row[static_cast<std::size_t>(bar.first_column)] == '-' ||
          row[static_cast<std::size_t>(bar.last_column)] == '-')
        fail("a bar not over its cluster's residues");
      if (bar.group < -1 || bar.group >= groups) fail("a bar's group is none");
    }
  }
}

void check_layout(const hcapair::MapData& data,
                  const std::vector<std::string>& names) {
  hcapair::MapLayout g = hcapair::map_layout(data, names, 0);
  if (g.pixels < 1 || g.pixels > hcapair::widest_strips ||
      g.pixels * g.columns_per_pixel < data.columns ||
      (g.pixels - 1) * g.columns_per_pixel >= data.columns)
    fail("strip pixels do not cover the columns once");
  for (const hcapair::MapStrip& strip : data.strips) {
    std::vector<int> pixels = hcapair::map_pixels(strip, g);
    if (static_cast<int>(pixels.size()) != g.pixels)
      fail("a strip's pixels are not the layout's");
    for (int p : pixels)
      if (p < hcapair::map_none ||
          p >= hcapair::map_group +
                   static_cast<int>(data.conserved.spans.size()))
        fail("a pixel of no kind");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size < 1 || size > max_input) return 0;
  const double fraction = (data[0] + 1) / 256.0;
  const std::string_view file(reinterpret_cast<const char*>(data) + 1,
                              size - 1);
  hcapair::FamilyChoice choice;
  choice.path = "fuzz.sto";
  std::vector<hcapair::FamilyNote> notes;
  long too_many = 0;
  hcapair::FamilyRows rows;
  std::string_view rest = file;
  if (!hcapair::read_family_rows(hcapair::memory_source(&rest), false, choice,
                                 hcapair::most_map_sequences, rows, notes,
                                 too_many))
    return 0;
  if (rows.letters.size() != rows.labels.size() || !rows.labels[0].reference)
    fail("the rows' labels are not one each, the reference's first");
  hcapair::MapData map = hcapair::map_data(rows.letters, fraction);
  check_data(map, rows.letters);
  std::vector<std::string> names;
  for (const hcapair::FamilyLabel& label : rows.labels)
    names.push_back(label.id);
  check_layout(map, names);

  rest = file;
  hcapair::MapOptions options;
  options.choice = choice;
  options.fraction = fraction;
  hcapair::MapPicture picture =
      hcapair::draw_map(hcapair::memory_source(&rest), false, options);
  if (picture.status != 0) fail("rows read but no map drawn");
  hcapair_fuzz::check_picture(picture.svg, "the map is not well-formed XML");
  if (rows.letters.size() <= 20) {
    rest = file;
    hcapair::FamilyOptions family;
    family.path = choice.path;
    family.fraction = fraction;
    family.fit_width = true;
    hcapair::FamilyPicture msa =
        hcapair::draw_family(hcapair::memory_source(&rest), false, family);
    if (msa.status == 0)
      hcapair_fuzz::check_picture(msa.svg,
                                  "the family picture is not well-formed XML");
  }
  return 0;
}
