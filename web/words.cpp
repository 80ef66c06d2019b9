#include "web/words.h"

#include <string_view>

namespace hcapair {

namespace {

const char give_a_file[] = "with Files or Paste one alignment";
const char give_fewer[] = ": give the page an alignment of the ones to draw, ";
const char fields_option[] = "--fields";  // as the core's messages name it
const char fields_box[] = "Fields";

}  // namespace

std::string page_family_too_large(const FamilyTooLarge& why) {
  if (why.sequences > 0)
    return too_many_sequences_text(why.sequences) + give_fewer + give_a_file;
  // The page lays out blocks of a width of its own, so the size follows from
  // the file alone.
  std::string words = "at " + std::to_string(why.block_width) +
                      " columns a block the picture would be " +
                      picture_size_fault(why.size);
  if (why.size.width > max_picture_side) return words;
  return words +
         ": give the page an alignment of fewer sequences or "
         "columns, " +
         give_a_file;
}

std::string page_map_too_many(long sequences) {
  return too_many_strips_text(sequences) + give_fewer + give_a_file;
}

std::string page_family_fitted(const FamilyFit& fit) {
  return "drawn with blocks of " + std::to_string(fit.block_width) +
         " columns so that the picture fits (" +
         std::to_string(fit.size.height) + " pixels tall)";
}

std::string page_message(std::string message) {
  const std::string_view option = fields_option;
  for (std::size_t at = message.find(option); at != std::string::npos;
       at = message.find(option, at + sizeof fields_box - 1))
    message.replace(at, option.size(), fields_box);
  return message;
}

std::string page_fields_fault(const std::string& why) {
  return std::string(fields_box) + ": " + why;
}

}  // namespace hcapair
