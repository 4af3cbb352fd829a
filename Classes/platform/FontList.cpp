#include "platform/FontList.h"

namespace orvanta {

std::vector<std::string> ListFontFamilies(bool /*monospace*/) { return {}; }

} // namespace orvanta
