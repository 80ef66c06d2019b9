// The page's words for what the core returns as data, not as a message: a
// family picture too large to draw, said with what the page lets its user
// change (the files given, through Files or Paste one alignment; it has no
// --max, --names or --width). And the core's messages that name hcabatch's
// --fields, which the page's Fields box stands for.
#pragma once

#include <string>

#include "family/map.h"
#include "family/msa.h"

namespace hcapair {

// The family picture's message, after its path, when `why` is set.
std::string page_family_too_large(const FamilyTooLarge& why);

// The family picture's note, after its path, when its blocks were widened
// so that it fits (`fit` set).
std::string page_family_fitted(const FamilyFit& fit);

// The map's message, after its path, for more sequences than it draws.
std::string page_map_too_many(long sequences);

// A pair's message as hcabatch gives it, with the Fields box for --fields.
std::string page_message(std::string message);

// Why the Fields box holds no list of fields, `why` as the core says it.
std::string page_fields_fault(const std::string& why);

}  // namespace hcapair
