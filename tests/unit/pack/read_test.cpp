/*
 * Reads archives of versions 0 to 3 built byte by byte by packbytes::Pack, through both the engine
 * lookup and the mounted index. It covers packs placed after a program, volumes that override the
 * main pack in order, and damaged archives. For a damaged archive, mounting must keep only entries
 * whose windows lie inside the file. Each run clears the caches first, because mounts and misses
 * are remembered.
 */
#include "PackBytes.h"
#include "PackFixture.h"

using namespace orvanta;
using namespace packbytes;

namespace {

// The set holds a plain name, nested folders with binary bytes, empty data, and a name containing
// a byte equal to the separator.
const std::vector<Entry> kEntries = {
    {"a.txt", "hello"},
    {"sub\\deep\\b.bin", std::string("\0\1\2\xff", 4)},
    {"empty", ""},
    {"\x83\x5c.txt", "so"}, // Shift_JIS, second byte a backslash
};

// Later duplicates overwrite earlier ones; this gives the form Entries returns.
std::map<std::string, std::string> AsMap(const std::vector<Entry>& entries) {
  std::map<std::string, std::string> m;
  for (const Entry& e : entries) m[e.name] = e.data;
  return m;
}

} // namespace

TEST_F(PackTest, EveryVersionReadsHandMadeBytes) {
  for (int v = 0; v <= 3; ++v) {
    // root.pfs is rewritten for each version, so the previous version's cached mount must be
    // dropped first.
    ClearArchiveCaches();
    TempDir::Write("root.pfs", Pack(v, kEntries));
    for (const Entry& e : kEntries) EXPECT_EQ(Contents(e.name), e.data) << "pf" << v << " " << e.name;
    std::vector<std::string> list;
    COrvantaPackFile f;
    ASSERT_FALSE(f.ListArchive("root.pfs", list));
    // The listing comes back in byte order, so the name starting with 0x83 comes last.
    EXPECT_EQ(list, (std::vector<std::string>{"a.txt", "empty", "sub\\deep\\b.bin", "\x83\x5c.txt"}));
    // pf2/pf3 headers name another archive: the mounted file counts.
    for (const auto& [name, h] : CPackFile::ArchiveIndex()["root.pfs"]) EXPECT_EQ(h.archivePath, "root.pfs");
  }
}

TEST_F(PackTest, PackAfterAProgram) {
  std::string mz(64, '\0');
  mz[0] = 'M', mz[1] = 'Z';
  std::string mzAt28 = mz;
  mzAt28.replace(28, 4, Le32(64));
  std::string elf = "\x7f" "ELF" + std::string(96, 'x');
  for (int v = 0; v <= 3; ++v) {
    // The base is passed to Pack so that entry offsets count from the start of the whole file. The
    // three layouts are an MZ head with 64 at offset 28, a plain MZ head followed by 64 in the
    // last four bytes, and a 100-byte ELF head followed by 100 in the last four bytes.
    std::string files[] = {
        mzAt28 + Pack(v, kEntries, 64),
        mz + Pack(v, kEntries, 64) + Le32(64),
        elf + Pack(v, kEntries, 100) + Le32(100),
    };
    for (const std::string& file : files) {
      ClearArchiveCaches();
      TempDir::Write("game", file);
      CPackFile f;
      ASSERT_FALSE(f.Mount("game")) << "pf" << v << " after " << file.substr(0, 2);
      EXPECT_EQ(Entries("game"), AsMap(kEntries)) << "pf" << v << " after " << file.substr(0, 2);
    }
  }
  // A program whose last bytes point at no pack holds none.
  TempDir::Write("plain", elf + Le32(50));
  CPackFile f;
  // Mount returns true on failure; the empty result is still recorded, so the next Mount reports
  // success without re-reading.
  EXPECT_TRUE(f.Mount("plain"));
  EXPECT_FALSE(f.Mount("plain")); // recorded, empty
  EXPECT_TRUE(CPackFile::ArchiveIndex()["plain"].empty());
}

TEST_F(PackTest, VolumesMergeInOrderOverGaps) {
  // The main pack, then .000, then .002 are read in that order, and the missing .001 is passed
  // over. A later file replaces an earlier entry of the same name, so a comes from main, b and d
  // come from .000, and c comes from .002.
  TempDir::Write("root.pfs", Pack(1, {{"a", "main"}, {"b", "main"}, {"c", "main"}}));
  TempDir::Write("root.pfs.000", Pack(0, {{"b", "v0"}, {"c", "v0"}, {"d", "v0"}}));
  TempDir::Write("root.pfs.002", Pack(2, {{"c", "v2"}}));
  // A volume's own volumes are not probed.
  TempDir::Write("root.pfs.000.000", Pack(0, {{"e", "no"}}));
  EXPECT_EQ(Contents("a"), "main");
  EXPECT_EQ(Contents("b"), "v0");
  EXPECT_EQ(Contents("c"), "v2");
  EXPECT_EQ(Contents("d"), "v0");
  EXPECT_EQ(Contents("e"), "<miss>");
  // An overriding entry's header names the volume that holds it, not root.pfs.
  EXPECT_EQ(CPackFile::ArchiveIndex()["root.pfs"]["c"].archivePath, "root.pfs.002");
  std::vector<std::string> list;
  COrvantaPackFile f;
  ASSERT_FALSE(f.ListArchive("root.pfs", list));
  EXPECT_EQ(list, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(PackTest, BadArchivesNeverReadOutsideTheFile) {
  auto patch = [](std::string s, size_t at, const std::string& bytes) { return s.replace(at, bytes.size(), bytes); };
  const std::string pf0 = Pack(0, {{"a", "AAAA"}, {"b", "BB"}});
  // A pf0 entry is a 260-byte name, an offset and a size, 268 bytes in all, after 3 magic and 4
  // count bytes. So e0 + 260 and e0 + 264 address the first entry's offset and size.
  const size_t e0 = 7, e1 = 7 + 268; // pf0 entries
  const std::string pf1 = Pack(1, {{"a", "AAAA"}, {"b", "BB"}});
  // 3 magic bytes, 4 length bytes, then the table count (4) and two 8-byte pairs. idx holds the
  // entry count, idx + 4 the first name's length, and idx + 4 + 5 the word after the one-byte name
  // "a".
  const size_t idx = 7 + 20; // pf1 index after its length and a two-pair table
  std::string mz(32, '\0');
  mz[0] = 'M', mz[1] = 'Z';
  struct {
    const char* what;
    std::string bytes;
    bool fails;
    std::map<std::string, std::string> entries;
  } cases[] = {
      {"unknown magic", "pf4" + pf0.substr(3), true, {}},
      {"empty file", "", true, {}},
      {"two bytes", "pf", true, {}},
      // The entry read before the cut is kept, but its data is gone too.
      {"pf0 cut in the second entry", pf0.substr(0, e1 + 100), true, {}},
      {"pf0 count far too large", patch(pf0, 3, Le32(0xFFFFFFFF)), true, {{"a", "AAAA"}, {"b", "BB"}}},
      {"pf0 offset past the end", patch(pf0, e0 + 260, Le32(0x7FFFFFF0)), false, {{"b", "BB"}}},
      {"pf0 window one byte too long", patch(pf0, e1 + 264, Le32(3)), false, {{"a", "AAAA"}}},
      {"pf0 size above 2 GiB", patch(pf0, e0 + 264, Le32(0x80000000)), false, {{"b", "BB"}}},
      {"pf0 offset that wraps", patch(pf0, e0 + 260, Le32(0xFFFFFFFF)), false, {{"b", "BB"}}},
      {"pf1 index length far too large", patch(pf1, 3, Le32(0xFFFFFFF0)), false, {{"a", "AAAA"}, {"b", "BB"}}},
      {"pf1 count far too large", patch(pf1, idx, Le32(0xFFFFFFFF)), false, {{"a", "AAAA"}, {"b", "BB"}}},
      {"pf1 table count far too large", patch(pf1, 7, Le32(0x10000000)), false, {}},
      {"pf1 name length past the end", patch(pf1, idx + 4, Le32(0x7FFFFFFF)), false, {}},
      {"pf1 negative offset", patch(pf1, idx + 4 + 5, Le32(0xFFFFFFFF)), false, {{"b", "BB"}}},
      {"pf1 index cut short", pf1.substr(0, idx + 4 + 5 + 6), false, {}},
      {"pf2 header longer than the index",
       patch(Pack(2, {{"a", "AAAA"}}), idx + 4 + 5, Le32(1000)), false, {}},
      {"MZ base past the end", patch(mz, 28, Le32(1000)) + pf0, true, {}},
      {"last bytes past the end", "\x7f" "ELF" + pf0 + Le32(1u << 31), true, {}},
      {"last bytes inside the last bytes", "\x7f" "ELF" + Le32(4), true, {}},
  };
  // Whatever the first Mount returned, the archive is recorded, so a second Mount succeeds.
  // Entries rereads each kept window from disk, so a window reaching outside the file would show
  // as "<unreadable>" and fail the match.
  for (auto& c : cases) {
    ClearArchiveCaches();
    TempDir::Write("bad.pfs", c.bytes);
    CPackFile f;
    EXPECT_EQ(f.Mount("bad.pfs"), c.fails) << c.what;
    EXPECT_FALSE(f.Mount("bad.pfs")) << c.what; // mounted, whatever it held
    EXPECT_EQ(Entries("bad.pfs"), c.entries) << c.what;
  }
}
