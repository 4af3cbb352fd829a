#include "PackBytes.h"
#include "PackFixture.h"
#include "platform/DiskPath.h"

using namespace orvanta;
using packbytes::Pack;

TEST_F(PackTest, LookupThroughRealArchives) {
  TempDir::Write("root.pfs", Pack(3, {{"a.txt", "packed"}, {"bgm\\op.ogg", "root op"}}));
  TempDir::Write("a.txt", "loose");
  TempDir::Write("bgm.pfs", Pack(0, {{"op.ogg", "bgm op"}, {"ed.ogg", "bgm ed"}}));
  TempDir::Write("image.pfs", Pack(1, {{"bg\\a.png", "image a"}}));
  TempDir::Write("image/bg.pfs", Pack(2, {{"a.png", "bg a"}, {"b.png", "bg b"}}));
  struct {
    const char* name;
    const char* expect;
  } cases[] = {
      {"a.txt", "loose"},           // the disk first
      {"bgm/op.ogg", "root op"},    // then the main pack
      {"bgm/ed.ogg", "bgm ed"},     // then a folder's pack
      {"image\\bg\\a.png", "image a"}, // shorter prefixes first
      {"image\\bg\\b.png", "bg b"},
      {"image\\bg\\B.png", "<miss>"},
  };
  for (auto& c : cases) EXPECT_EQ(Contents(c.name), c.expect) << c.name;

  // A miss is remembered until the caches are cleared.
  EXPECT_EQ(Contents("se\\hit.wav"), "<miss>");
  TempDir::Write("se.pfs", Pack(2, {{"hit.wav", "hit"}}));
  EXPECT_EQ(Contents("se\\hit.wav"), "<miss>");
  ClearArchiveCaches();
  EXPECT_EQ(Contents("se\\hit.wav"), "hit");
}

// A Shift_JIS game packed on this system carries UTF-8 entry names; its
// scripts name them in Shift_JIS. Entries in Shift_JIS are found as written.
TEST_F(PackTest, ShiftJisNamesFindUtf8Entries) {
  SetDiskNameCharset(ShiftJis);
  TempDir::Write("root.pfs", Pack(2, {{"背景\\ソ.png", "utf8 entry"}, {"\x95\x5c.txt", "sjis entry"}}));
  EXPECT_EQ(Contents("\x94\x77\x8c\x69\\\x83\x5c.png"), "utf8 entry"); // 背景\ソ.png
  EXPECT_EQ(Contents("\x95\x5c.txt"), "sjis entry");                  // 表.txt
  COrvantaPackFile f;
  ASSERT_FALSE(f.Open("\x94\x77\x8c\x69/\x83\x5c.png"));
  EXPECT_EQ(f.GetName(), "\x94\x77\x8c\x69\\\x83\x5c.png"); // the name asked for
  SetDiskNameCharset(Utf8);
  EXPECT_EQ(Contents("\x94\x77\x8c\x69\\\x83\x5c.png"), "<miss>");
  SetDiskNameCharset(ShiftJis);
}
