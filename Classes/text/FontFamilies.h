// The installed font families a script may name.
#pragma once

#include <string>
#include <vector>

namespace orvanta {

// Appends to names each installed family that passes the filters and is not
// in the list yet. skipVertical drops names starting with '@', trueTypeOnly
// fonts without outlines, fixedPitchOnly proportional fonts, shiftJisOnly
// fonts that do not cover Japanese.
void EnumerateFontFamilies(std::vector<std::string>& names, bool skipVertical, bool trueTypeOnly,
                           bool fixedPitchOnly, bool shiftJisOnly);

} // namespace orvanta
