/*
 * Writes packs with WritePack from files on disk and reads them back through the engine. Each
 * source pairs an entry name with a CPackFile::CHeader naming a disk file, an offset and a size.
 * WritePack copies those windows into an archive of the chosen version, optionally placed after a
 * program prefix. The tests cover round trips, exact bytes against the hand-made layout, refusal
 * of entries a reader could not take, pf3 reading only under its own key, key parsing, and header
 * serialization.
 */
#include "PackBytes.h"
#include "PackFixture.h"
#include "file/PackWriter.h"

#include <cstdio>

using namespace orvanta;

namespace {

// Files on disk and the sources that store them under their names.
struct Tree {
  // Holds the expected bytes for each entry; the 70000-byte image gives a window much larger than
  // the others.
  std::map<std::string, std::string> files; // entry name -> bytes
  std::vector<PackSource> sources;
};

Tree MakeTree() {
  Tree t;
  t.files = {{"main.iet", "[r]\n"},
             {"empty.txt", ""},
             {"image\\bg\\room.png", std::string(70000, '\x89')},
             {"\x83\x5c\x95\x5c.txt", "sjis"}};
  int n = 0;
  for (const auto& [name, bytes] : t.files) {
    std::string disk = "src" + std::to_string(n++);
    TempDir::Write(disk, bytes);
    // Each file goes to its own disk name (src0, src1, and so on) and its window covers the whole
    // file from offset 0.
    t.sources.push_back({name, CPackFile::CHeader(disk, 0, int32_t(bytes.size()))});
  }
  return t;
}

// Writes prefix, then a pack of sources after it, then (for a prefix)
// the pack's base in the last four bytes; true on failure.
bool WriteFile(const std::string& path, const std::string& prefix, int version,
               const std::vector<PackSource>& sources, std::string& error) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(prefix.data(), 1, prefix.size(), out);
  // WritePack returns true on failure and fills error with a reason.
  bool failed = WritePack(out, version, sources, PackIndexKey(), error);
  // The base is the prefix length, which is where the pack's magic starts; with no prefix nothing
  // is appended.
  std::string base = packbytes::Le32(uint32_t(prefix.size()));
  if (!prefix.empty()) std::fwrite(base.data(), 1, 4, out);
  std::fclose(out);
  return failed;
}

} // namespace

TEST_F(PackTest, WrittenPacksReadBackByteForByte) {
  Tree t = MakeTree();
  for (const std::string prefix : {"", "\x7f" "ELF program"}) {
    for (int v = 0; v <= 3; ++v) {
      ClearArchiveCaches();
      std::string error;
      ASSERT_FALSE(WriteFile("root.pfs", prefix, v, t.sources, error)) << error;
      for (const auto& [name, bytes] : t.files)
        EXPECT_EQ(Contents(name), bytes) << "pf" << v << " " << name << " after '" << prefix << "'";
      // Entries compares the bytes at each stored offset with the source files, which shows the
      // written offsets match where the data landed.
      EXPECT_EQ(Entries("root.pfs"), t.files);
    }
  }
}

TEST_F(PackTest, WriterMatchesTheHandMadeLayout) {
  TempDir::Write("x", "xyz");
  // Empty field tables and empty header paths, as the writer makes them.
  packbytes::Layout plain{0, ""};
  for (int v = 0; v <= 3; ++v) {
    std::string error;
    // Entry "e" is the window at offset 1 of length 1 in "xyz", so its data is "y".
    ASSERT_FALSE(WriteFile("w.pfs", "", v, {{"d\\x", CPackFile::CHeader("x", 0, 3)}, {"e", CPackFile::CHeader("x", 1, 1)}}, error));
    std::string written;
    CFile f;
    ASSERT_FALSE(f.Open("w.pfs"));
    ReadAll(f, written);
    EXPECT_EQ(written, packbytes::Pack(v, {{"d\\x", "xyz"}, {"e", "y"}}, 0, plain)) << "pf" << v;
  }
}

TEST_F(PackTest, WriterRefusesWhatCannotBeRead) {
  TempDir::Write("x", "xyz");
  CPackFile::CHeader x("x", 0, 3);
  struct {
    const char* what;
    int version;
    std::vector<PackSource> sources;
  } cases[] = {
      {"version 4", 4, {{"a", x}}},
      {"pf0 name of 260 bytes", 0, {{std::string(260, 'n'), x}}},
      {"empty name", 2, {{"", x}}},
      {"name with NUL", 1, {{std::string("a\0b", 3), x}}},
      {"missing source", 1, {{"a", CPackFile::CHeader("none", 0, 3)}}},
      {"source shorter than its window", 3, {{"a", CPackFile::CHeader("x", 1, 3)}}},
  };
  for (auto& c : cases) {
    std::string error;
    EXPECT_TRUE(WriteFile("w.pfs", "", c.version, c.sources, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  std::string error;
  // A 259-byte name still fits pf0's 260-byte name field; only 260 is refused.
  EXPECT_FALSE(WriteFile("w.pfs", "", 0, {{std::string(259, 'n'), x}}, error)) << error;
}

TEST_F(PackTest, Pf3ReadsOnlyWithItsKey) {
  TempDir::Write("x", "xyz");
  PackKey saved = PackIndexKey();
  PackKey other;
  ASSERT_FALSE(ParsePackKey("00112233445566778899AABBCCDDEEFF0a1b2c3d", other));
  std::string error;
  std::FILE* out = std::fopen("root.pfs", "wb");
  // The index is written under other, so the default key cannot read it and the lookup misses.
  ASSERT_FALSE(WritePack(out, 3, {{"a", CPackFile::CHeader("x", 0, 3)}}, other, error));
  std::fclose(out);
  EXPECT_EQ(Contents("a"), "<miss>");
  ClearArchiveCaches();
  // PackIndexKey returns a reference, so assigning switches the key for later reads; the saved key
  // is restored so other tests keep the default.
  PackIndexKey() = other;
  EXPECT_EQ(Contents("a"), "xyz");
  PackIndexKey() = saved;
}

TEST(PackKeyTest, ParsesFortyHexDigits) {
  struct {
    const char* hex;
    bool fails;
  } cases[] = {
      {"00112233445566778899aabbccddeeff0A1B2C3D", false},
      {"00112233445566778899aabbccddeeff0A1B2C3", true},
      {"00112233445566778899aabbccddeeff0A1B2C3D4", true},
      {"0011223344556677889 aabbccddeeff0A1B2C3D", true},
      {"g0112233445566778899aabbccddeeff0A1B2C3D", true},
  };
  for (auto& c : cases) {
    PackKey key{};
    key[0] = 0x5a;
    // ParsePackKey returns true on failure and then leaves the key untouched. On success every
    // byte is set: key[0] from "00" and key[19] from "3D". One digit short, one too many, a space
    // and a non-hex 'g' all fail, while both letter cases are accepted.
    EXPECT_EQ(ParsePackKey(c.hex, key), c.fails) << c.hex;
    EXPECT_EQ(key[0], c.fails ? 0x5a : 0x00) << c.hex;
    if (!c.fails) {
      EXPECT_EQ(key[19], 0x3d);
    }
  }
}

TEST(PackHeaderTest, SavesTaggedAndInSequence) {
  CPackFile::CHeader h("a.pfs", 0x01020304, 7);
  CSerializer tagged;
  // Written under tag 5 and read back with the same tag.
  tagged.WriteObject(5, h);
  CBinaryStream::CMemoryInfo bytes = tagged.Finish();
  CSerializer in;
  in.Open(bytes.Data(), bytes.Size());
  CPackFile::CHeader back;
  ASSERT_FALSE(in.ReadObject(5, back));
  EXPECT_EQ(back.archivePath, "a.pfs");
  EXPECT_EQ(back.offset, 0x01020304);
  EXPECT_EQ(back.size, 7);

  // In sequence: an empty field table, then the three values.
  using namespace packbytes;
  CSerializer seq(false);
  seq.WriteObject(0, h);
  CBinaryStream::CMemoryInfo raw = seq.Finish();
  std::string body = Le32(0) + Text("a.pfs") + Le32(0x01020304) + Le32(7);
  // The sequential form is prefixed by its body's byte length.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw.Data()), raw.Size()),
            Le32(uint32_t(body.size())) + body);
}
