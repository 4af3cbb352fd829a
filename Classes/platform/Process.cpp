/*
 * Reads the program path and the working directory into strings, giving "" when they cannot be
 * read, and changes the directory.
 */
#include "platform/Process.h"

#include <climits>
#include <unistd.h>

namespace orvanta {

std::string GetExecutablePath() {
  char buf[PATH_MAX];
  // readlink adds no terminating NUL, so the string is built from the returned length n.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

std::string GetCurrentDirectory() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

// chdir's 0 for success is inverted to the "true on failure" convention.
bool SetCurrentDirectory(const std::string& path) { return chdir(path.c_str()) != 0; }

} // namespace orvanta
