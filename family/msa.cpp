#include "family/msa.h"

#include "family/rows.h"
#include "plot/msa_svg.h"
#include "report/clusters_json.h"

namespace hcapair {

namespace {

// {"sequences": [{"id", "clusters": [...], "groups": [...]}], "groups":
// [{"group", "first_column", "last_column", "reference_cluster"}]}: each
// sequence's clusters as hcabatch --clusters lists them, and per cluster its
// group (from 1, as the picture's data-group) or null; per group its
// reference cluster's columns (from 1) and index.
std::string family_clusters_text(const std::vector<const Row*>& rows,
                                 const FamilyGeometry& g) {
  const ConservedClusters& conserved = g.conserved;
  std::string out = "{\"sequences\":[";
  for (std::size_t s = 0; s < rows.size(); ++s) {
    if (s > 0) out += ',';
    out += "{\"id\":" + json_string(rows[s]->id) + ",\"clusters\":" +
           clusters_json(g.plots[s].clusters, first_residue_number(*rows[s])) +
           ",\"groups\":[";
    for (std::size_t c = 0; c < conserved.group[s].size(); ++c) {
      int group = conserved.group[s][c];
      if (c > 0) out += ',';
      out += group < 0 ? "null" : std::to_string(group + 1);
    }
    out += "]}";
  }
  out += "],\"groups\":[";
  for (std::size_t i = 0; i < conserved.spans.size(); ++i) {
    if (i > 0) out += ',';
    out += "{\"group\":" + std::to_string(i + 1) +
           ",\"first_column\":" + std::to_string(conserved.spans[i].first + 1) +
           ",\"last_column\":" + std::to_string(conserved.spans[i].last + 1) +
           ",\"reference_cluster\":" +
           std::to_string(conserved.reference_cluster[i]) + "}";
  }
  out += "]}\n";
  return out;
}

// Draws the chosen rows; returns the status.
int draw_chosen(const FamilyOptions& options, const FamilyRows& rows,
                FamilyPicture& picture) {
  const std::vector<std::string>& letters = rows.letters;
  const std::vector<long>& starts = rows.starts;
  FamilyGeometry geometry =
      family_geometry(letters, options.fraction, options.block_width, starts);
  PictureSize size = family_picture_size(geometry);
  if (!picture_fits(size) && options.fit_width &&
      size.width <= max_picture_side) {
    // Too tall: wider blocks make fewer of them. For each smaller number of
    // blocks, its narrowest width; wider still only adds to the width.
    for (int blocks = static_cast<int>(geometry.block_items.size()) - 1;
         blocks >= 1; --blocks) {
      int width = (geometry.columns + blocks - 1) / blocks;
      FamilyGeometry wider =
          family_geometry(letters, options.fraction, width, starts);
      PictureSize wider_size = family_picture_size(wider);
      if (wider_size.width > max_picture_side) break;
      if (!picture_fits(wider_size)) continue;
      geometry = std::move(wider);
      size = wider_size;
      picture.fitted = {width, size};
      break;
    }
  }
  if (!picture_fits(size)) {
    picture.too_large.size = size;
    picture.too_large.block_width = options.block_width;
    return 2;
  }
  FamilyTitle title{options.path, static_cast<long>(rows.alignment.rows.size()),
                    options.fraction};
  picture.svg = family_svg(geometry, rows.labels, title);
  std::vector<const Row*> drawn;
  for (std::size_t row : rows.chosen)
    drawn.push_back(&rows.alignment.rows[row]);
  picture.clusters = family_clusters_text(drawn, geometry);
  return 0;
}

}  // namespace

std::string too_many_sequences_text(long sequences) {
  return std::to_string(sequences) + " sequences; a picture draws at most " +
         std::to_string(most_family_sequences);
}

FamilyPicture draw_family(ByteSource raw, bool text_mode,
                          const FamilyOptions& options) {
  FamilyPicture picture;
  FamilyRows rows;
  FamilyChoice choice{options.path, options.reading, options.max,
                      options.names};
  if (!read_family_rows(raw, text_mode, choice, most_family_sequences, rows,
                        picture.notes, picture.too_large.sequences)) {
    picture.status = 1;
    return picture;
  }
  picture.status = draw_chosen(options, rows, picture);
  return picture;
}

}  // namespace hcapair
