// Windows special-folder numbers (CSIDL) mapped onto the XDG folders.
#pragma once

#include <string>

namespace orvanta {

// The folder for a special-folder number, or the empty text when the
// number has no folder here.
std::string GetSpecialFolderPath(int csidl);

} // namespace orvanta
