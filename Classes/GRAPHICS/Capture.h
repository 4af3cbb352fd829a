// Writing captured frames as PNG files.
#pragma once

#include <string>

#include "GRAPHICS/Surface.h"

namespace orvanta {

// Encodes surface as PNG and writes it to path (slashes or backslashes;
// folders are created) through a temporary file renamed into place, so a
// failed write leaves no partial file. True on failure.
bool WritePngFile(ISurface& surface, const std::string& path);

} // namespace orvanta
