// var tag: clock and files.
#include "script/VarTagCall.h"

#include "app/DynamicVariables.h"
#include "file/PackFile.h"
#include "platform/DiskPath.h"
#include "util/StringUtil.h"

#include <cstdio>
#include <ctime>
#include <sys/stat.h>
#include <vector>
#include <zlib.h>

namespace orvanta {

namespace {

std::tm LocalTime(int64_t t) {
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  return tm;
}

// file inside the save folder.
std::string SavePath(const std::string& file) {
  // An empty SaveDataPath leaves the file name as given. Otherwise a backslash is added only when
  // the folder lacks a trailing separator, so "save" and "a.dat" give "save\a.dat".
  std::string dir = CDynamicVariables::Instance().GetString("SaveDataPath");
  if (dir.empty()) return file;
  char last = dir.back();
  return last == '/' || last == '\\' ? dir + file : dir + "\\" + file;
}

std::string TwoDigits(int v) {
  char buf[16];
  // Pads to at least two digits: 7 gives "07", and 123 stays "123".
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

// Replaces the long token if the format has it, else the short one.
std::string ReplaceToken(const std::string& format, const char* longToken, const std::string& longValue,
                         const char* shortToken, const std::string& shortValue, ScriptCharset cs) {
  // The long token is tried first because the short one is a substring of it. Handling "yyyy" as
  // "yy" would insert the two-digit year twice. A format holding both forms, such as "dd d", keeps
  // the lone "d".
  if (format.find(longToken) != std::string::npos)
    return ReplaceAll(format, longToken, longValue, cs);
  return ReplaceAll(format, shortToken, shortValue, cs);
}

} // namespace

void VarDate(const CVarCall& c) {
  std::tm tm = LocalTime(c.host.Now());
  // tm counts years from 1900 and months from 0, hence the offsets.
  c.SetInt(".year", tm.tm_year + 1900);
  c.SetInt(".month", tm.tm_mon + 1);
  c.SetInt(".day", tm.tm_mday);
  c.SetInt(".hour", tm.tm_hour);
  c.SetInt(".minute", tm.tm_min);
  c.SetInt(".second", tm.tm_sec);
}

void VarUnixTime(const CVarCall& c) {
  // Only the low 32 bits are kept, then read as signed. Times past 2^31 - 1 seconds therefore come
  // out negative.
  c.SetInt("", static_cast<int32_t>(static_cast<uint32_t>(c.host.Now())));
}

void VarFileExist(const CVarCall& c) {
  const std::string& file = c.Param("file");
  bool found;
  // With save, the disk file in the save folder is tried. Otherwise the packed file is tried,
  // whose Open returns true on failure.
  if (c.Flag("save")) {
    std::FILE* f = OpenDiskFile(SavePath(file));
    found = f != nullptr;
    if (f) std::fclose(f);
  } else {
    COrvantaPackFile pack;
    found = !pack.Open(file);
  }
  c.SetInt("", found ? 1 : 0);
}

// The result goes straight into the store, past its write rules.
void VarFileUpdateTime(const CVarCall& c) {
  struct stat st;
  std::string path = DiskPath(SavePath(c.Param("file")));
  // A missing path, or one that is not a regular file such as a folder, stores the noexist
  // parameter, or "" when it is absent.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    c.SetString("", c.Param("noexist"));
    return;
  }
  std::tm tm = LocalTime(st.st_mtime);
  std::string out = c.Param("format");
  if (out.empty()) out = "yyyy/MM/dd hh:mm:ss";
  ScriptCharset cs = c.host.Charset();
  // Each later step sees only the digits inserted by earlier steps, and digits match no token.
  out = ReplaceToken(out, "yyyy", std::to_string(tm.tm_year + 1900), "yy",
                     TwoDigits((tm.tm_year + 1900) % 100), cs);
  out = ReplaceToken(out, "MM", TwoDigits(tm.tm_mon + 1), "M", std::to_string(tm.tm_mon + 1), cs);
  out = ReplaceToken(out, "dd", TwoDigits(tm.tm_mday), "d", std::to_string(tm.tm_mday), cs);
  out = ReplaceToken(out, "hh", TwoDigits(tm.tm_hour), "h", std::to_string(tm.tm_hour), cs);
  out = ReplaceToken(out, "mm", TwoDigits(tm.tm_min), "m", std::to_string(tm.tm_min), cs);
  out = ReplaceToken(out, "ss", TwoDigits(tm.tm_sec), "s", std::to_string(tm.tm_sec), cs);
  c.vars.CVariables::SetString(c.name, out);
}

void VarFileCrc(const CVarCall& c) {
  COrvantaPackFile file;
  // Open returns true on failure, so a file that cannot be opened gives "".
  if (file.Open(c.Param("file"))) {
    c.SetString("", "");
    return;
  }
  // The file is read in 1 MiB chunks until a read returns 0 or less. crc32 with a null buffer
  // yields zlib's starting value.
  std::vector<unsigned char> chunk(1 << 20);
  uLong crc = crc32(0L, Z_NULL, 0);
  for (int n; (n = file.Read(chunk.data(), static_cast<int>(chunk.size()))) > 0;)
    crc = crc32(crc, chunk.data(), static_cast<uInt>(n));
  file.Close();
  c.SetString("", FormatHex(static_cast<uint32_t>(crc), c.Flag("zerox"), c.Flag("caps")));
}

} // namespace orvanta
