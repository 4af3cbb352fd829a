// Creation of files for writing, folders included.
#pragma once

#include <cstdio>
#include <string>

namespace orvanta {

// Creates every folder on the way to path (an existing one is fine), then
// opens path for binary writing. Forward slashes count as backslashes.
// False on success: the stream goes to *out, or is closed when out is
// null. True on failure.
bool CreateFileWithDirectories(const std::string& path, std::FILE** out = nullptr);

} // namespace orvanta
