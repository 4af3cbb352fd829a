// Calls into a shared library named by a script.
#pragma once

#include <string>

namespace orvanta {

// Loads module (a game-relative name is looked up in the game folder
// first; "x.dll" is also tried as "x.so"), calls its exported
// const char* method(const char*) with param, and unloads it again. The
// returned text is the result only when the library also exports
// Delete(const char*), which is then given the returned pointer; in every
// other case (no library, no function, null, no Delete) the result is "".
std::string CallNative(const std::string& module, const std::string& method, const std::string& param);

} // namespace orvanta
