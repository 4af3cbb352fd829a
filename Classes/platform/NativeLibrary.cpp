/*
 * Carries out a script's call into a shared library. OpenLibrary builds the candidate file names,
 * and CallNative looks up the named function and copies its text. The result is kept only when the
 * library's Delete can take the pointer back. The library is opened and closed again on every
 * call.
 */
#include "platform/NativeLibrary.h"

#include "platform/DiskPath.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <vector>

namespace orvanta {

namespace {

using NativeFunction = const char* (*)(const char*);
using DeleteFunction = void (*)(const char*);

void* OpenLibrary(const std::string& module) {
  if (module.empty()) return nullptr;
  std::vector<std::string> names{module};
  // Only a name longer than four characters is tested for the suffix, compared in ASCII lower
  // case; "Net.DLL" is tried as "Net.DLL" and then as "Net.so".
  if (module.size() > 4) {
    std::string ext = module.substr(module.size() - 4);
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (ext == ".dll") names.push_back(module.substr(0, module.size() - 4) + ".so");
  }
  for (const std::string& name : names) {
    // A file in the game folder wins over the system's library path.
    std::string path = DiskPath(name);
    struct stat st;
    // dlopen searches the library path for a name without a slash, so a regular file found on disk
    // gets "./" to be loaded from here.
    if (path.find('/') == std::string::npos && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
      path = "./" + path;
    if (void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return lib;
  }
  return nullptr;
}

} // namespace

std::string CallNative(const std::string& module, const std::string& method, const std::string& param) {
  void* lib = OpenLibrary(module);
  if (!lib) return std::string();
  std::string result;
  auto function = reinterpret_cast<NativeFunction>(dlsym(lib, method.c_str()));
  if (function) {
    const char* text = function(param.c_str());
    auto release = reinterpret_cast<DeleteFunction>(dlsym(lib, "Delete"));
    if (text && release) {
      // The text is copied before Delete receives the pointer.
      result = text;
      release(text);
    }
  }
  // Closing here means the next call opens the library again.
  dlclose(lib);
  return result;
}

} // namespace orvanta
