// Process facts the start-up needs: the program's own path and the
// current directory.
#pragma once

#include <string>

namespace orvanta {

// Full path of the running program (empty when it cannot be read).
std::string GetExecutablePath();

std::string GetCurrentDirectory();
// true on failure.
bool SetCurrentDirectory(const std::string& path);

} // namespace orvanta
