/*
 * Opens http and https addresses by spawning xdg-open directly, with its standard output sent to
 * /dev/null. A detached thread reaps the child process.
 */
#include "platform/Browser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace orvanta {

namespace {
// Only s is lowered, so prefix must already be in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != prefix[i]) return false;
  }
  return true;
}
} // namespace

bool IsBrowsableUrl(std::string_view url) {
  for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")})
    if (StartsWithNoCase(url, scheme) && url.size() > scheme.size()) return true;
  return false;
}

bool OpenBrowser(const std::string& url) {
  if (!IsBrowsableUrl(url)) return true;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The opener's chatter must not mix with the engine's console log.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  char program[] = "xdg-open";
  // argv needs non-const char*, so the URL is copied into a writable string.
  std::string arg = url;
  char* argv[] = {program, arg.data(), nullptr};
  pid_t pid = 0;
  int error = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return true;
  // Waiting on a detached thread reaps the child without blocking the caller.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return false;
}

} // namespace orvanta
