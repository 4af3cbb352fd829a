// Installed font families, through fontconfig.
#pragma once

#include <string>
#include <vector>

namespace orvanta {

// Family names of the scalable TrueType/OpenType fonts whose character set
// covers Japanese, monospaced ones only when monospace is set; each name
// once, in the order fontconfig reports them. Clearing outlineOnly or
// japaneseOnly lets fonts of other formats or languages through.
std::vector<std::string> ListFontFamilies(bool monospace, bool outlineOnly = true,
                                          bool japaneseOnly = true);

} // namespace orvanta
