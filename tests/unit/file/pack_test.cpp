/*
 * Tests how COrvantaPackFile finds a name: the disk first, then the main pack "root.pfs", then
 * archives named after the name's folder prefixes. Tests fill the archive index directly, so each
 * entry is a window (offset, size) into blob.bin and no archive file is needed. SetUp and TearDown
 * clear the index and the set of missed names and restore the main pack path, so no test sees
 * another's entries.
 */
#include "TempDir.h"
#include "file/PackFile.h"

#include <gtest/gtest.h>

using namespace orvanta;

namespace {

// Archive entries are windows into one real file, "blob.bin".
const std::string kBlob = "0123456789ABCDEFGHIJ";

class Pack : public ::testing::Test {
protected:
  void SetUp() override {
    // Clears the missed-name set too, so names that missed in an earlier test are looked up again.
    ClearArchiveCaches();
    SetMainPackPath("root.pfs");
    TempDir::Write("blob.bin", kBlob);
  }
  void TearDown() override {
    ClearArchiveCaches();
    SetMainPackPath("root.pfs");
  }
  static void Add(const std::string& archive, const std::string& entry, int32_t offset, int32_t size) {
    // Writing into the index makes the archive count as mounted without any file of that name on
    // disk.
    CPackFile::ArchiveIndex()[archive][entry] = {"blob.bin", offset, size};
  }
  // Everything the lookup of name reads; "<miss>" when it does not open.
  static std::string Contents(const std::string& name) {
    COrvantaPackFile f;
    // Open returns false on success and true on failure.
    if (f.Open(name)) return "<miss>";
    std::string s;
    ReadAll(f, s);
    return s;
  }

  // As a member it is built before SetUp runs, so blob.bin is written into the fresh temp folder,
  // which is now the current directory.
  TempDir m_dir;
};

} // namespace

TEST_F(Pack, DiskThenMainPackThenNested) {
  TempDir::Write("a.txt", "disk");
  TempDir::Write("bgm/loose.ogg", "loose");
  // "a.txt" is both on disk and in root.pfs, and the disk wins. "bgm\\op.ogg" is in root.pfs
  // ("67") and in bgm.pfs ("AB"), and the main pack wins.
  Add("root.pfs", "a.txt", 0, 3);
  Add("root.pfs", "b.txt", 3, 3);
  Add("root.pfs", "bgm\\op.ogg", 6, 2);
  Add("bgm.pfs", "op.ogg", 10, 2);
  Add("bgm.pfs", "loose.ogg", 12, 2);
  Add("bgm.pfs", "ed.ogg", 14, 2);
  EXPECT_EQ(Contents("a.txt"), "disk");
  EXPECT_EQ(Contents("b.txt"), "345");
  EXPECT_EQ(Contents("bgm\\op.ogg"), "67");
  EXPECT_EQ(Contents("bgm\\loose.ogg"), "loose");
  EXPECT_EQ(Contents("bgm\\ed.ogg"), "EF");
  EXPECT_EQ(Contents("bgm/ed.ogg"), "EF");
  // Entry names are case-sensitive.
  EXPECT_EQ(Contents("bgm\\ED.ogg"), "<miss>");
  EXPECT_EQ(Contents("BGM\\ed.ogg"), "<miss>");
}

TEST_F(Pack, NestedArchivesShorterPrefixFirst) {
  struct Entry { const char* archive; const char* entry; int32_t offset; };
  struct {
    const char* name;
    std::vector<Entry> entries;
    const char* expect;
  } cases[] = {
      {"image\\bg\\a.png", {{"image.pfs", "bg\\a.png", 0}}, "01"},
      {"image\\bg\\a.png", {{"image\\bg.pfs", "a.png", 2}}, "23"},
      {"image\\bg\\a.png", {{"image\\bg.pfs", "a.png", 2}, {"image.pfs", "bg\\a.png", 4}}, "45"},
      // A prefix mounted as it is comes before the one with ".pfs".
      {"image\\bg\\a.png", {{"image.pfs", "bg\\a.png", 4}, {"image", "bg\\a.png", 6}}, "67"},
      // A candidate without the rest of the name passes the walk on.
      {"image\\bg\\a.png", {{"image", "other.png", 6}, {"image\\bg", "a.png", 8}}, "89"},
      {"image\\bg\\a.png", {{"image.pfs", "a.png", 8}, {"bg.pfs", "a.png", 8}}, "<miss>"},
      // A name without a folder is never looked for in nested packs.
      {"a.png", {{"a.png", "", 0}, {"a.png.pfs", "", 0}}, "<miss>"},
  };
  for (auto& c : cases) {
    // Each case reuses the same name, so entries and cached misses from the previous case must go.
    ClearArchiveCaches();
    for (auto& e : c.entries) Add(e.archive, e.entry, e.offset, 2);
    EXPECT_EQ(Contents(c.name), c.expect) << c.name << " / " << c.entries.front().archive;
  }
}

TEST_F(Pack, OpenEntryNamesAndWindow) {
  Add("se.pfs", "hit.wav", 4, 6);
  COrvantaPackFile f;
  ASSERT_FALSE(f.Open("se/hit.wav"));
  // The name comes back with backslashes. Size and Tell are relative to the 6-byte window starting
  // at offset 4, not to blob.bin.
  EXPECT_EQ(f.GetName(), "se\\hit.wav");
  EXPECT_EQ(f.GetArchivePath(), "blob.bin");
  EXPECT_EQ(f.GetSize(), 6);
  EXPECT_EQ(f.Tell(), 0);
  std::unique_ptr<CFile> clone = f.Clone(true);
  EXPECT_NE(dynamic_cast<COrvantaPackFile*>(clone.get()), nullptr);
  EXPECT_EQ(f.Close(), 0);
  EXPECT_EQ(f.GetArchivePath(), "");
  EXPECT_EQ(f.GetSize(), -1);
  // The clone keeps the stream and the window.
  EXPECT_EQ(clone->GetSize(), 6);
  std::string s;
  ReadAll(*clone, s);
  EXPECT_EQ(s, "456789");

  TempDir::Write("loose.txt", "whole");
  ASSERT_FALSE(f.Open("loose.txt"));
  // A loose disk file is its own archive path, and its window is the whole file.
  EXPECT_EQ(f.GetArchivePath(), "loose.txt");
  EXPECT_EQ(f.GetSize(), 5);
}

TEST_F(Pack, ReadsStayInsideTheWindow) {
  Add("d.pfs", "e", 5, 6); // "56789A"
  // Offset 16 plus size 10 runs past the 20-byte blob, so reads stop at its real end after 4
  // bytes.
  Add("d.pfs", "cut", 16, 10); // only 4 bytes left in the file
  COrvantaPackFile f;
  ASSERT_FALSE(f.Open("d\\e"));
  char buf[32];
  ASSERT_EQ(f.Read(buf, 4), 4);
  EXPECT_EQ(std::string(buf, 4), "5678");
  ASSERT_EQ(f.Read(buf, 32), 2);
  EXPECT_EQ(std::string(buf, 2), "9A");
  EXPECT_EQ(f.Read(buf, 32), 0);
  EXPECT_EQ(f.Tell(), 6);

  ASSERT_FALSE(f.Open("d\\cut"));
  EXPECT_EQ(f.Read(buf, 32), 4);
  EXPECT_EQ(std::string(buf, 4), "GHIJ");
}

TEST_F(Pack, SeekInsideTheWindowOnly) {
  Add("d.pfs", "e", 5, 6);
  struct { int64_t offset; int origin; int result; int64_t tell; } cases[] = {
      {0, 0, 0, 0},   {6, 0, 0, 6},   {7, 0, -1, 2},  {-1, 0, -1, 2},
      {4, 1, 0, 6},   {-2, 1, 0, 0},  {5, 1, -1, 2},  {-3, 1, -1, 2},
      {0, 2, 0, 6},   {-6, 2, 0, 0},  {1, 2, -1, 2},  {-7, 2, -1, 2},
      {INT64_MAX, 1, -1, 2}, {INT64_MIN, 2, -1, 2}, {0, 3, -1, 2},
  };
  COrvantaPackFile f;
  ASSERT_FALSE(f.Open("d\\e"));
  for (auto& c : cases) {
    // Every case starts from position 2, so a failed seek shows as Tell staying at 2. Origin 3 is
    // invalid. From the current position, 2+5=7 exceeds the size of 6 and is rejected. INT64_MAX
    // is rejected instead of wrapping around.
    ASSERT_EQ(f.Seek(2, 0), 0);
    EXPECT_EQ(f.Seek(c.offset, c.origin), c.result) << c.offset << " from " << c.origin;
    EXPECT_EQ(f.Tell(), c.tell) << c.offset << " from " << c.origin;
  }
  char b;
  // End minus 1 is window offset 5, blob offset 10, which holds 'A'.
  ASSERT_EQ(f.Seek(-1, 2), 0);
  ASSERT_EQ(f.Read(&b, 1), 1);
  EXPECT_EQ(b, 'A');
}

TEST_F(Pack, MissedNamesAreNotSearchedAgain) {
  EXPECT_EQ(Contents("sub\\late.txt"), "<miss>");
  Add("sub.pfs", "late.txt", 0, 4);
  // The first miss was cached, so the later sub.pfs entry is never consulted.
  EXPECT_EQ(Contents("sub\\late.txt"), "<miss>");
  EXPECT_EQ(Contents("sub/late.txt"), "<miss>"); // same converted name
  // The disk and the main pack come before the set is consulted.
  Add("root.pfs", "sub\\late.txt", 10, 4);
  EXPECT_EQ(Contents("sub\\late.txt"), "ABCD");
  TempDir::Write("sub/late.txt", "disk");
  EXPECT_EQ(Contents("sub\\late.txt"), "disk");
  std::filesystem::remove_all("sub");

  // Clearing drops both the index and the missed set, so the sub.pfs entry is found ("0123").
  ClearArchiveCaches();
  EXPECT_TRUE(CPackFile::ArchiveIndex().empty());
  Add("sub.pfs", "late.txt", 0, 4);
  EXPECT_EQ(Contents("sub\\late.txt"), "0123");
}

TEST_F(Pack, MountingRecordsOnlyFilesThatOpen) {
  std::filesystem::create_directories("image/bg");
  TempDir::Write("image.pfs", "not read yet");
  TempDir::Write("image/bg.pfs", "not read yet");
  COrvantaPackFile f;
  EXPECT_TRUE(f.Open("image\\bg\\a.png"));
  const auto& table = CPackFile::ArchiveIndex();
  // The folder "image" does not mount and so does not hide image.pfs.
  EXPECT_FALSE(table.contains("image"));
  EXPECT_TRUE(table.contains("image.pfs"));
  EXPECT_TRUE(table.contains("image\\bg.pfs"));
  EXPECT_FALSE(table.contains("root.pfs"));

  // Mount returns false for the already-recorded image.pfs and true for the folder.
  EXPECT_FALSE(f.Mount("image.pfs"));
  EXPECT_TRUE(f.Mount("image"));
  std::vector<std::string> list = {"stale"};
  // The list is emptied first, so "stale" goes even though the archive has no entries.
  EXPECT_FALSE(f.ListArchive("image.pfs", list));
  EXPECT_TRUE(list.empty());
  Add("image.pfs", "b", 0, 1);
  Add("image.pfs", "a", 0, 1);
  EXPECT_FALSE(f.ListArchive("image.pfs", list));
  // Names come back sorted, not in insertion order.
  EXPECT_EQ(list, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(f.ListArchive("none.pfs", list));
}

TEST_F(Pack, MountingLeavesAnOpenFileAlone) {
  TempDir::Write("x.pfs", std::string("pf0\0\0\0\0", 7)); // an empty archive
  Add("d.pfs", "e", 5, 6);
  COrvantaPackFile f;
  ASSERT_FALSE(f.Open("d\\e"));
  // Mounting another archive keeps the open entry's name and window, so 6 bytes are still read.
  EXPECT_FALSE(f.Mount("x.pfs"));
  EXPECT_EQ(f.GetName(), "d\\e");
  char buf[8];
  EXPECT_EQ(f.Read(buf, 8), 6);
}
