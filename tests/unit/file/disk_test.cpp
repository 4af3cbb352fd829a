#include "TempDir.h"
#include "file/CreateFile.h"
#include "file/File.h"
#include "file/FileFactory.h"
#include "file/PackFile.h"
#include "platform/DiskPath.h"

#include <gtest/gtest.h>

using namespace orvanta;

TEST(File, Operations) {
  TempDir dir;
  TempDir::Write("a.bin", "0123456789");
  CFile f;
  char buf[16];
  EXPECT_EQ(f.Read(buf, 4), 0);
  EXPECT_EQ(f.Seek(0, 0), -1);
  EXPECT_EQ(f.Tell(), -1);
  EXPECT_EQ(f.GetSize(), -1);
  EXPECT_EQ(f.Close(), -1);
  EXPECT_TRUE(f.Open("missing.bin"));
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(f.GetName(), "");

  ASSERT_FALSE(f.Open("a.bin"));
  EXPECT_EQ(f.GetName(), "a.bin");
  ASSERT_EQ(f.Read(buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "012");
  EXPECT_EQ(f.GetSize(), 10);
  EXPECT_EQ(f.Tell(), 3); // GetSize keeps the position
  EXPECT_EQ(f.Seek(-2, 2), 0);
  EXPECT_EQ(f.Read(buf, 16), 2);
  EXPECT_EQ(f.Seek(-5, 1), 0);
  EXPECT_EQ(f.Tell(), 5);
  EXPECT_EQ(f.Seek(0, 3), -1);
  std::string rest;
  EXPECT_FALSE(ReadAll(f, rest));
  EXPECT_EQ(rest, "56789");
  EXPECT_EQ(f.Close(), 0);
  EXPECT_EQ(f.GetName(), "");
  EXPECT_EQ(f.Close(), -1);
  EXPECT_TRUE(ReadAll(f, rest));
}

TEST(File, CloneSharesTheStream) {
  TempDir dir;
  TempDir::Write("a.bin", "abcdef");
  std::unique_ptr<CFile> clone;
  {
    CFile f;
    ASSERT_FALSE(f.Open("a.bin"));
    EXPECT_FALSE(f.Clone(false)->IsOpen());
    clone = f.Clone(true);
    EXPECT_EQ(f.Close(), 0); // only lets go: the clone still owns the stream
  } // and the original object is gone altogether
  ASSERT_TRUE(clone->IsOpen());
  EXPECT_EQ(clone->GetName(), "a.bin");
  std::string all;
  EXPECT_FALSE(ReadAll(*clone, all));
  EXPECT_EQ(all, "abcdef");
  EXPECT_EQ(clone->Close(), 0);
  EXPECT_EQ(clone->Close(), -1);
}

TEST(File, FactoriesMakeTheirClass) {
  auto plain = CFileFactory().Create();
  auto pack = COrvantaPackFileFactory().Create();
  EXPECT_EQ(dynamic_cast<CPackFile*>(plain.get()), nullptr);
  EXPECT_NE(dynamic_cast<COrvantaPackFile*>(pack.get()), nullptr);
}

TEST(File, DiskNamesIgnoreCaseAndUseBackslashes) {
  TempDir dir;
  TempDir::Write("Image/BG/Room.PNG", "room");
  TempDir::Write("Image/BG/room.png", "exact");
  TempDir::Write("Sound/Se.wav", "se");
  CFile f;
  std::string s;
  ASSERT_FALSE(f.Open("image\\bg\\ROOM.png"));
  EXPECT_EQ(f.GetName(), "image\\bg\\ROOM.png");
  ReadAll(f, s);
  EXPECT_EQ(s, "room");
  // The name as written wins over other spellings.
  ASSERT_FALSE(f.Open("Image\\BG\\room.png"));
  ReadAll(f, s);
  EXPECT_EQ(s, "exact");
  ASSERT_FALSE(f.Open("sound/SE.WAV"));
  ReadAll(f, s);
  EXPECT_EQ(s, "se");
  EXPECT_TRUE(f.Open("sound\\se.wav\\x"));
  EXPECT_TRUE(f.Open("sounds\\se.wav"));
}

TEST(File, FolderNeverOpensAsFile) {
  TempDir dir;
  TempDir::Write("image/a.png", "a");
  TempDir::Write("Data/x", "x");
  TempDir::Write("data.bin", "file");
  CFile f;
  EXPECT_TRUE(f.Open("image"));
  EXPECT_TRUE(f.Open("IMAGE"));
  EXPECT_TRUE(f.Open("."));
  // Only a folder matches "data" in any spelling.
  EXPECT_TRUE(f.Open("data"));
  EXPECT_FALSE(f.Open("DATA.BIN"));
}

TEST(CreateFile, MakesFoldersOnTheWay) {
  TempDir dir;
  std::FILE* out = nullptr;
  ASSERT_FALSE(CreateFileWithDirectories("save\\deep/er\\a.dat", &out));
  ASSERT_NE(out, nullptr);
  std::fputs("hello", out);
  std::fclose(out);
  CFile f;
  std::string s;
  ASSERT_FALSE(f.Open("save/deep/er/a.dat"));
  ReadAll(f, s);
  EXPECT_EQ(s, "hello");

  // Existing folders are fine, whatever their spelling, and the file is
  // truncated.
  EXPECT_FALSE(CreateFileWithDirectories("SAVE\\Deep\\er\\a.dat"));
  EXPECT_FALSE(f.Open("save/deep/er/a.dat"));
  EXPECT_EQ(f.GetSize(), 0);
  EXPECT_FALSE(std::filesystem::exists("SAVE"));

  // A file standing where a folder should be.
  TempDir::Write("plain", "x");
  out = nullptr;
  EXPECT_TRUE(CreateFileWithDirectories("plain\\b.dat", &out));
  EXPECT_EQ(out, nullptr);
}

// Shift_JIS games name files in Shift_JIS while names on this system are
// UTF-8. A trail byte 0x5C (ソ, 表) is no separator; a name missing as
// written is found under its UTF-8 form; new files get UTF-8 names; a file
// whose name is the raw Shift_JIS bytes is still found as written.
TEST(File, ShiftJisNamesOnAUtf8Disk) {
  TempDir dir;
  SetDiskNameCharset(ShiftJis);
  const std::string so = "\x83\x5c", hyou = "\x95\x5c", haikei = "\x94\x77\x8c\x69"; // ソ 表 背景
  TempDir::Write("ソ表/背景.png", "utf8");
  TempDir::Write(hyou, "raw");
  std::string text;

  COrvantaPackFile f;
  ASSERT_FALSE(f.Open(so + hyou + "\\" + haikei + ".png"));
  ASSERT_FALSE(ReadAll(f, text));
  EXPECT_EQ(text, "utf8");
  f.Close();

  ASSERT_FALSE(f.Open(hyou));
  ASSERT_FALSE(ReadAll(f, text));
  EXPECT_EQ(text, "raw");
  f.Close();

  ASSERT_FALSE(CreateFileWithDirectories(so + "\\" + hyou + ".dat"));
  EXPECT_TRUE(std::filesystem::is_regular_file("ソ/表.dat"));
  EXPECT_FALSE(f.Open(so + "/" + hyou + ".dat"));

  // UTF-8 games use their names as they are.
  SetDiskNameCharset(Utf8);
  EXPECT_FALSE(f.Open("ソ表/背景.png"));
  EXPECT_TRUE(f.Open(so + hyou + "\\" + haikei + ".png"));
  SetDiskNameCharset(ShiftJis);
}
