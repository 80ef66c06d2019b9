#include "family/map.h"

#include "plot/map_svg.h"
#include "plot/pair_svg.h"

namespace hcapair {

static_assert(map_header + most_map_sequences * strip_pitch + map_margin <=
                  max_picture_side,
              "the most strips a map draws fit in a picture");

std::string too_many_strips_text(long sequences) {
  return std::to_string(sequences) + " sequences; a map draws at most " +
         std::to_string(most_map_sequences);
}

MapPicture draw_map(ByteSource raw, bool text_mode, const MapOptions& options) {
  MapPicture picture;
  FamilyRows rows;
  if (!read_family_rows(raw, text_mode, options.choice, most_map_sequences,
                        rows, picture.notes, picture.too_many)) {
    picture.status = 1;
    return picture;
  }
  MapData data = map_data(rows.letters, options.fraction);
  FamilyTitle title{options.choice.path,
                    static_cast<long>(rows.alignment.rows.size()),
                    options.fraction};
  picture.svg = map_svg(data, rows.labels, title);
  picture.sequences = static_cast<int>(rows.letters.size());
  return picture;
}

}  // namespace hcapair
