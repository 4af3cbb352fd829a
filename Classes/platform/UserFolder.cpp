#include "platform/UserFolder.h"

#include <cstdlib>
#include <cstdio>
#include <string>

namespace orvanta {

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string Home() { return Env("HOME"); }

// An XDG base folder: the variable when set to an absolute path, else
// the home folder followed by the fallback.
std::string XdgBase(const char* var, const char* fallback) {
  std::string v = Env(var);
  if (!v.empty() && v[0] == '/') return v;
  std::string home = Home();
  return home.empty() ? "" : home + "/" + fallback;
}

// A user folder from ~/.config/user-dirs.dirs (XDG_DOCUMENTS_DIR and so
// on), with $HOME expanded; the fallback under the home folder otherwise.
std::string XdgUserDir(const char* key, const char* fallback) {
  std::string home = Home();
  if (home.empty()) return "";
  std::string file = XdgBase("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs";
  if (FILE* f = std::fopen(file.c_str(), "r")) {
    char line[1024];
    std::string prefix = std::string(key) + "=\"";
    while (std::fgets(line, sizeof line, f)) {
      std::string s(line);
      if (s.compare(0, prefix.size(), prefix) != 0) continue;
      std::size_t close = s.find('"', prefix.size());
      if (close == std::string::npos) continue;
      std::string value = s.substr(prefix.size(), close - prefix.size());
      if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
      std::fclose(f);
      if (!value.empty() && value[0] == '/') return value;
      return home + "/" + fallback;
    }
    std::fclose(f);
  }
  return home + "/" + fallback;
}

} // namespace

std::string GetSpecialFolderPath(int csidl) {
  switch (csidl) {
  case 0x00: case 0x10: case 0x19: // desktop, desktop directory, common desktop
    return XdgUserDir("XDG_DESKTOP_DIR", "Desktop");
  case 0x05: case 0x2E: // personal documents, common documents
    return XdgUserDir("XDG_DOCUMENTS_DIR", "Documents");
  case 0x0D: // music
    return XdgUserDir("XDG_MUSIC_DIR", "Music");
  case 0x0E: // video
    return XdgUserDir("XDG_VIDEOS_DIR", "Videos");
  case 0x27: // pictures
    return XdgUserDir("XDG_PICTURES_DIR", "Pictures");
  case 0x1A: case 0x1C: case 0x23: // application data: roaming, local, common
    return XdgBase("XDG_DATA_HOME", ".local/share");
  case 0x28: // profile
    return Home();
  default:
    return "";
  }
}

} // namespace orvanta
