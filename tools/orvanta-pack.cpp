// orvanta-pack: builds, lists and unpacks the engine's pack archives and
// appends a pack to a program. Exit status 0 on success, 1 with one line
// on standard error on failure.
#include "app/ScriptCharset.h"
#include "file/PackWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace orvanta;
namespace fs = std::filesystem;

namespace {

// --help or -h prints this to standard output and ends the run with status 0 when reached, even
// after a command.
const char kUsage[] =
    "usage: orvanta-pack COMMAND [--key HEX] ARGUMENTS\n"
    "\n"
    "  create --version N ARCHIVE FOLDER  pack every file under FOLDER (version 0 to 3)\n"
    "  list ARCHIVE                       one line per entry: NAME SIZE\n"
    "  extract ARCHIVE FOLDER             write every entry under FOLDER\n"
    "  append PROGRAM ARCHIVE             add ARCHIVE to PROGRAM as its own pack\n"
    "\n"
    "Entry names are relative to FOLDER with backslashes. Volumes ARCHIVE.000 to\n"
    "ARCHIVE.999 are merged as the engine merges them. --key gives the 40\n"
    "hexadecimal digits of the pf3 index key instead of the built-in one.\n"
    "\n"
    "examples:\n"
    "  orvanta-pack create --version 3 root.pfs mygame\n"
    "  orvanta-pack create --version 0 bgm.pfs mygame/bgm\n"
    "  orvanta-pack list root.pfs\n"
    "  orvanta-pack extract root.pfs unpacked\n"
    "  orvanta-pack append orvanta root.pfs\n";

// Returns 1 so callers can return its result as the exit status.
int Fail(const std::string& message) {
  std::fprintf(stderr, "orvanta-pack: %s\n", message.c_str());
  return 1;
}

// Mounts archive (with its volumes); true on failure.
bool MountEntries(const std::string& archive, const CPackFile::EntryTable*& entries) {
  // The entry table comes from CPackFile::ArchiveIndex() under the archive path, not from the
  // local pack, so the caller reads it after pack is destroyed.
  CPackFile pack;
  if (pack.Mount(archive)) return true;
  entries = &CPackFile::ArchiveIndex()[archive];
  return false;
}

std::vector<PackSource> SortedSources(const CPackFile::EntryTable& entries) {
  std::vector<PackSource> sources;
  // Byte-wise name order gives list, extract and append the same entry order on every run.
  for (const auto& [name, header] : entries) sources.push_back({name, header});
  std::sort(sources.begin(), sources.end(),
            [](const PackSource& a, const PackSource& b) { return a.name < b.name; });
  return sources;
}

// Writes sources to path through a temporary file; true on failure.
bool WriteArchive(const std::string& path, int version, const std::vector<PackSource>& sources,
                  std::string& error) {
  // Writing to path.part and renaming only on success leaves any existing archive untouched when
  // writing fails; the partial file is then removed.
  std::string part = path + ".part";
  std::FILE* out = std::fopen(part.c_str(), "wb");
  if (out == nullptr) {
    error = "cannot create " + part;
    return true;
  }
  bool failed = WritePack(out, version, sources, PackIndexKey(), error);
  // A close error is reported only when WritePack succeeded, keeping the first error message.
  if (std::fclose(out) != 0 && !failed) {
    error = "cannot write " + part;
    failed = true;
  }
  if (!failed && std::rename(part.c_str(), path.c_str()) != 0) {
    error = "cannot rename " + part + " to " + path;
    failed = true;
  }
  if (failed) std::remove(part.c_str());
  return failed;
}

int Create(int version, const std::string& archive, const std::string& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return Fail("not a folder: " + folder);
  fs::path root(folder);
  std::vector<PackSource> sources;
  // The walk stops at the first directory error, reported after the loop; per-file checks use
  // their own fe.
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fe;
    if (!it->is_regular_file(fe)) continue;
    // When the archive lies inside folder it is not packed into itself; if it does not exist yet,
    // equivalent fails into fe and returns false.
    if (fs::equivalent(it->path(), archive, fe)) continue; // the archive being replaced
    std::string name = it->path().lexically_relative(root).generic_string();
    // A file mygame/bgm/a.ogg packed from mygame becomes bgm\a.ogg.
    std::replace(name.begin(), name.end(), '/', '\\');
    uintmax_t size = it->file_size(fe);
    // The header stores the size as int32_t, so larger files are refused.
    if (fe || size > INT32_MAX) return Fail("cannot store " + it->path().string());
    // Offset 0 with the file's size makes the whole file the entry's window.
    sources.push_back({name, CPackFile::CHeader(it->path().string(), 0, int32_t(size))});
  }
  if (ec) return Fail("cannot read folder " + folder + ": " + ec.message());
  std::sort(sources.begin(), sources.end(),
            [](const PackSource& a, const PackSource& b) { return a.name < b.name; });
  std::string error;
  if (WriteArchive(archive, version, sources, error)) return Fail(error);
  return 0;
}

int List(const std::string& archive) {
  const CPackFile::EntryTable* entries;
  if (MountEntries(archive, entries)) return Fail("not a readable pack archive: " + archive);
  for (const PackSource& s : SortedSources(*entries)) {
    // fwrite sends the name bytes as stored, whatever their encoding.
    std::fwrite(s.name.data(), 1, s.name.size(), stdout);
    std::printf(" %d\n", int(s.window.size));
  }
  return std::fflush(stdout) == 0 ? 0 : Fail("cannot write the list");
}

// An entry name that stays inside the folder it is extracted to.
bool SafeName(const std::string& name) {
  if (name.empty() || name[0] == '\\' || name[0] == '/' || name.find('\0') != std::string::npos)
    return false;
  if (name.size() > 1 && name[1] == ':') return false; // a drive
  // Any two dots in a row are refused, even inside an ordinary name such as a..b.
  return name.find("..") == std::string::npos;
}

bool IsUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    int trail = IsLeadByte(c, Utf8);
    // The result is used as the trail byte count. A byte of 0x80 or more with no trail fails, as
    // do more than three trails or too few bytes: a lead expecting two trails with only 2 bytes
    // left from it gives 2 <= 2.
    if ((c >= 0x80 && trail == 0) || trail > 3 || s.size() - i <= size_t(trail)) return false;
    for (int k = 1; k <= trail; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += 1 + trail;
  }
  return true;
}

// The entry name with slashes for its separators. A name that is not
// UTF-8 is Shift_JIS, whose second bytes may be backslashes.
std::string DiskName(const std::string& name) {
  // Walking whole characters keeps a Shift_JIS second byte of 0x5C as it is; only real separators
  // become '/'.
  ScriptCharset cs = IsUtf8(name) ? Utf8 : ShiftJis;
  std::string out = name;
  const char* begin = name.data();
  const char* end = begin + name.size();
  for (const char* p = begin; p < end; p += CharLength(p, end, cs))
    if (*p == '\\') out[p - begin] = '/';
  return out;
}

int Extract(const std::string& archive, const std::string& folder) {
  const CPackFile::EntryTable* entries;
  if (MountEntries(archive, entries)) return Fail("not a readable pack archive: " + archive);
  std::vector<PackSource> sources = SortedSources(*entries);
  // Checked before anything is written.
  for (const PackSource& s : sources)
    if (!SafeName(s.name)) return Fail("refusing unsafe entry name: " + s.name);
  for (const PackSource& s : sources) {
    fs::path dest = fs::path(folder) / DiskName(s.name);
    std::error_code ec;
    // Its error is ignored: a missing folder makes fopen fail below.
    fs::create_directories(dest.parent_path(), ec);
    std::FILE* out = std::fopen(dest.c_str(), "wb");
    if (out == nullptr) return Fail("cannot create " + dest.string());
    CFile in;
    std::vector<char> buffer(1 << 16);
    // Each entry is copied from the volume file and offset recorded in its window, in chunks of up
    // to 1 << 16 bytes.
    bool failed = in.Open(s.window.archivePath) || in.Seek(s.window.offset, 0) != 0;
    for (int32_t left = s.window.size; !failed && left > 0;) {
      int n = in.Read(buffer.data(), int(std::min<int32_t>(left, int32_t(buffer.size()))));
      // A short, failed or zero read ends the copy as a failure.
      failed = n <= 0 || std::fwrite(buffer.data(), 1, size_t(n), out) != size_t(n);
      left -= n;
    }
    // Files already written stay when a later entry fails.
    if (std::fclose(out) != 0 || failed) return Fail("cannot extract " + s.name);
  }
  return 0;
}

int Append(const std::string& program, const std::string& archive) {
  std::error_code ec;
  // If either file is missing, equivalent fails into ec and returns false; the checks below report
  // it.
  if (fs::equivalent(program, archive, ec)) return Fail("the program and the archive are one file");
  const CPackFile::EntryTable* entries;
  if (MountEntries(archive, entries)) return Fail("not a readable pack archive: " + archive);
  CFile disk;
  PackStart start;
  // FindPackStart supplies the archive's version, so the appended pack is written with that
  // version.
  if (disk.Open(archive) || FindPackStart(disk, start)) return Fail("not a readable pack archive: " + archive);

  std::FILE* out = std::fopen(program.c_str(), "r+b");
  if (out == nullptr) return Fail("cannot open " + program + " for writing");
  // A Windows program names its pack at offset 28 when that is not 0.
  unsigned char head[32] = {};
  // A file under 32 bytes or without the MZ signature skips this check.
  size_t got = std::fread(head, 1, sizeof head, out);
  if (got == sizeof head && head[0] == 'M' && head[1] == 'Z' &&
      (head[28] | head[29] | head[30] | head[31]) != 0) {
    std::fclose(out);
    return Fail("the program's header already names a pack at offset 28: " + program);
  }
  std::string error;
  off_t base = -1;
  // base is the program's current end, where the pack begins.
  bool failed = fseeko(out, 0, SEEK_END) != 0 || (base = ftello(out)) < 0;
  if (failed) error = "cannot seek in " + program;
  failed = failed || WritePack(out, start.version, SortedSources(*entries), PackIndexKey(), error);
  if (!failed) {
    // The last four bytes give the pack's base.
    unsigned char tail[4] = {uint8_t(base), uint8_t(base >> 8), uint8_t(base >> 16), uint8_t(base >> 24)};
    failed = std::fwrite(tail, 1, 4, out) != 4 || std::fflush(out) != 0;
    if (failed) error = "cannot write " + program;
  }
  // A failed append leaves the program as it was.
  if (failed && base >= 0) {
    // Flushing first keeps buffered bytes from landing past the cut when out is closed.
    std::fflush(out);
    if (ftruncate(fileno(out), base) != 0) error += " (and cannot restore its size)";
  }
  if (std::fclose(out) != 0 && !failed) return Fail("cannot write " + program);
  return failed ? Fail(error) : 0;
}

} // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  int version = -1;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // These take the next argument and may appear anywhere. --key is parsed straight into
    // PackIndexKey(), so the last valid key given is the one in effect.
    if (a == "--key" || a == "--version") {
      if (i + 1 >= argc) return Fail(a + " needs a value");
      std::string v = argv[++i];
      if (a == "--key" && ParsePackKey(v, PackIndexKey()))
        return Fail("--key needs 40 hexadecimal digits");
      if (a == "--version") {
        if (v.size() != 1 || v[0] < '0' || v[0] > '3') return Fail("--version must be 0, 1, 2 or 3");
        version = v[0] - '0';
      }
    } else if (a.size() > 1 && a[0] == '-') {
      return Fail("unknown option " + a + " (try --help)");
    } else {
      args.push_back(a);
    }
  }
  if (args.empty()) return Fail("no command (try --help)");
  const std::string& command = args[0];
  // list takes one argument after the command and the others two; an unknown command is reported
  // before the count is checked.
  size_t want = command == "list" ? 2 : 3;
  if (command != "create" && command != "list" && command != "extract" && command != "append")
    return Fail("unknown command " + command + " (try --help)");
  if (args.size() != want) return Fail("wrong number of arguments for " + command + " (try --help)");
  if (command == "create") {
    if (version < 0) return Fail("create needs --version N");
    return Create(version, args[1], args[2]);
  }
  // version >= 0 means --version was given.
  if (version >= 0) return Fail("--version applies to create only");
  if (command == "list") return List(args[1]);
  if (command == "extract") return Extract(args[1], args[2]);
  return Append(args[1], args[2]);
}
