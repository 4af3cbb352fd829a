/*
 * Collects the installed font family names that the platform list yields for the three passed
 * filters, drops '@' names when asked, and appends only names not already present.
 */
#include "text/FontFamilies.h"

#include <algorithm>

#include "platform/FontList.h"

namespace orvanta {

void EnumerateFontFamilies(std::vector<std::string>& names, bool skipVertical, bool trueTypeOnly,
                           bool fixedPitchOnly, bool shiftJisOnly) {
  for (std::string& name : ListFontFamilies(fixedPitchOnly, trueTypeOnly, shiftJisOnly)) {
    if (skipVertical && name.starts_with('@')) continue;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
}

} // namespace orvanta
