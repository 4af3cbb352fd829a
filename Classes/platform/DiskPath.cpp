#include "platform/DiskPath.h"

#include "util/Charset.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace orvanta {

namespace {

ScriptCharset g_charset = ShiftJis;

bool IsKind(const std::string& path, DiskKind kind) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  return kind == DiskKind::Folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

bool EqualsIgnoringCase(const char* a, std::string_view b) {
  std::size_t i = 0;
  for (; a[i] != '\0' && i < b.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
    if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
    if (x != y) return false;
  }
  return a[i] == '\0' && i == b.size();
}

// Name of the entry of folder dir (empty = current folder) that equals
// comp ignoring case and is of the given kind; of several, the byte-wise
// smallest, so the choice does not depend on the directory order.
// Empty when there is none.
std::string FindIgnoringCase(const std::string& dir, std::string_view comp, DiskKind kind) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return {};
  std::string best;
  while (dirent* e = readdir(d)) {
    if (!EqualsIgnoringCase(e->d_name, comp)) continue;
    if (!best.empty() && best.compare(e->d_name) <= 0) continue;
    if (IsKind(dir + e->d_name, kind)) best = e->d_name;
  }
  closedir(d);
  return best;
}

// The OS path for a slashed name: each component as written when it
// exists, else matched ignoring case; the rest as written once nothing
// matches.
std::string Resolve(const std::string& path, DiskKind last) {
  // Walk component by component; out always ends with '/' unless empty.
  std::string out;
  std::size_t pos = 0;
  while (true) {
    std::size_t slash = path.find('/', pos);
    bool isLast = slash == std::string::npos;
    std::string_view comp = std::string_view(path).substr(pos, isLast ? std::string::npos : slash - pos);
    DiskKind kind = isLast ? last : DiskKind::Folder;
    std::string exact = out + std::string(comp);
    if (comp.empty() || comp == "." || comp == ".." || IsKind(exact, kind)) {
      out = exact;
    } else {
      std::string found = FindIgnoringCase(out, comp, kind);
      if (found.empty()) return out + path.substr(pos); // the rest as written
      out += found;
    }
    if (isLast) return out;
    out += '/';
    pos = slash + 1;
  }
}

} // namespace

void SetDiskNameCharset(ScriptCharset cs) { g_charset = cs; }
ScriptCharset GetDiskNameCharset() { return g_charset; }

std::string SlashName(std::string_view name) {
  std::string path(name);
  const char* end = path.data() + path.size();
  for (char* p = path.data(); p < end;) {
    std::size_t n = CharLength(p, end, g_charset);
    if (n == 1 && *p == '\\') *p = '/';
    p += n;
  }
  return path;
}

std::string DiskPath(std::string_view name, DiskKind last) {
  std::string path = SlashName(name);
  if (path.empty() || IsKind(path, last)) return path;
  std::string resolved = Resolve(path, last);
  if (g_charset != ShiftJis || IsKind(resolved, last)) return resolved;
  bool wide = false;
  for (unsigned char c : path) wide |= c >= 0x80;
  if (!wide) return resolved;
  // The UTF-8 form, when it stands for exactly the same characters.
  std::string utf8 = SjisToUtf8(path);
  if (Utf8ToSjis(utf8) != path) return resolved;
  return Resolve(utf8, last);
}

std::FILE* OpenDiskFile(std::string_view name) {
  std::FILE* f = std::fopen(DiskPath(name).c_str(), "rb");
  if (f == nullptr) return nullptr;
  // Checked on the open stream, so nothing can swap the file in between.
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

std::FILE* CreateDiskFile(std::string_view name) {
  return std::fopen(DiskPath(name).c_str(), "wb");
}

bool MakeDiskFolder(std::string_view name) {
  std::string path = DiskPath(name, DiskKind::Folder);
  if (mkdir(path.c_str(), 0777) == 0) return false;
  return !(errno == EEXIST && IsKind(path, DiskKind::Folder));
}

} // namespace orvanta
