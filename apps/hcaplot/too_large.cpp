#include "apps/hcaplot/too_large.h"

#include "family/map.h"

namespace hcapair {

namespace {

const char choose_fewer[] =
    ": choose them with --max N (the first N) or --names LIST";

}  // namespace

std::string width_too_large(int block_width, PictureSize size) {
  return "--width " + std::to_string(block_width) + " makes a picture " +
         picture_size_fault(size);
}

std::string family_too_large(const FamilyTooLarge& why) {
  if (why.sequences > 0)
    return too_many_sequences_text(why.sequences) + choose_fewer;
  return width_too_large(why.block_width, why.size) +
         (why.size.width > max_picture_side
              ? "; give a smaller --width"
              : "; draw fewer sequences (--max, --names) or give a larger "
                "--width");
}

std::string family_fitted(const FamilyFit& fit) {
  return "drawn with --width " + std::to_string(fit.block_width) +
         " so that the picture fits (" + std::to_string(fit.size.height) +
         " pixels tall)";
}

}  // namespace hcapair

namespace hcapair {

std::string map_too_many(long sequences) {
  return too_many_strips_text(sequences) + choose_fewer;
}

}  // namespace hcapair
