/*
 * Tests of the var tag's system queries run through FakeHost. Each case builds a var block with a
 * name and a system key, executes it, and reads back what was written under that name. VarSystem
 * pins the local time zone to UTC so clock results are fixed. VarFiles adds a temporary game
 * folder, a main pack path, and a save folder set through CDynamicVariables. It clears archive
 * caches around each test so pack entries don't leak between tests. Queries cover the clock,
 * engine state, message and backlog records, layer and sound info, fonts, and file existence, CRC
 * and modification time.
 */
#include "vartag/FakeHost.h"

#include "app/DynamicVariables.h"
#include "file/PackFile.h"
#include "file/TempDir.h"
#include "platform/FontList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>
#include <utime.h>
#include <zlib.h>

using namespace orvanta;

namespace {

// Local time is UTC unless a test says otherwise.
class VarSystem : public ::testing::Test {
protected:
  void SetUp() override { SetZone("UTC0"); }
  // Restoring UTC after each test keeps a zone switched inside one test from reaching the next.
  void TearDown() override { SetZone("UTC0"); }
  static void SetZone(const char* tz) {
    setenv("TZ", tz, 1);
    // tzset makes the C time functions pick up the new TZ value.
    tzset();
  }
  FakeHost h;
};

// Files under a temporary game folder, the save folder being "save".
class VarFiles : public VarSystem {
protected:
  void SetUp() override {
    VarSystem::SetUp();
    // Pack entries registered by a previous test are dropped before this test adds its own under
    // root.pfs.
    ClearArchiveCaches();
    SetMainPackPath("root.pfs");
    CDynamicVariables::Instance().Set("SaveDataPath", std::string("save"));
  }
  void TearDown() override {
    ClearArchiveCaches();
    // CDynamicVariables is a process-wide instance, so the save path is reset to empty for later
    // tests.
    CDynamicVariables::Instance().Set("SaveDataPath", std::string());
    VarSystem::TearDown();
  }
  static void SetModified(const char* path, int64_t t) {
    // Sets both access and modification times to t.
    utimbuf times{static_cast<time_t>(t), static_cast<time_t>(t)};
    ASSERT_EQ(utime(path, &times), 0);
  }
  std::string Crc(const std::string& file, const char* zerox = "0", const char* caps = "0") {
    // The query writes into c, the caller's flag strings passed through as text.
    h.Run({{"name", "c"}, {"system", "file_crc"}, {"file", file}, {"zerox", zerox}, {"caps", caps}});
    return h.Str("c");
  }
  static std::string Hex(uLong v, const char* fmt) {
    char buf[16];
    // The expected CRC is formatted with the given printf pattern, to compare against the query's
    // text.
    std::snprintf(buf, sizeof buf, fmt, static_cast<unsigned>(v));
    return buf;
  }
  TempDir m_dir;
};

} // namespace

TEST_F(VarSystem, DateFromTheLocalClock) {
  // The date query splits local time into name.year, name.month, name.day, name.hour, name.minute
  // and name.second.
  h.Run({{"name", "d"}, {"system", "date"}});
  EXPECT_EQ(h.Int("d.year"), 2024);
  EXPECT_EQ(h.Int("d.month"), 1);
  EXPECT_EQ(h.Int("d.day"), 5);
  EXPECT_EQ(h.Int("d.hour"), 3);
  EXPECT_EQ(h.Int("d.minute"), 4);
  EXPECT_EQ(h.Int("d.second"), 5);

  // In the POSIX TZ syntax, "JST-9" means nine hours ahead of UTC.
  SetZone("JST-9");
  h.now = 1704423845 + 21 * 3600; // 2024-01-06 00:04:05 UTC, 09:04:05 in Japan
  h.Run({{"name", "d"}, {"system", "date"}});
  EXPECT_EQ(h.Int("d.day"), 6);
  EXPECT_EQ(h.Int("d.hour"), 9);

  h.Run({{"name", "t"}, {"system", "unixtime"}});
  // unixtime stores Now unchanged, with no zone adjustment.
  EXPECT_EQ(h.Int("t"), 1704423845 + 21 * 3600);
}

TEST_F(VarSystem, EngineQueriesWithNothingBuilt) {
  // A host that overrides nothing but the required members.
  class Minimal : public CVarTag::IHost {
  public:
    COrvantaVariables& Variables() override { return vars; }
    uint32_t Random() override { return 0; }
    ScriptCharset Charset() const override { return ShiftJis; }
    const std::string& CurrentFile() const override { return file; }
    void Log(int, const std::string&) override { ++logged; }
    COrvantaVariables vars;
    std::string file = "a.iet";
    int logged = 0;
  } m;
  auto run = [&](CScriptBlock::Parameters p) {
    p["name"] = "q";
    CVarTag::Execute(CScriptBlock("var", p, 1), m);
  };
  // A host that doesn't override these queries still gets "0" written. q is preset to "x" so the
  // overwrite is visible.
  for (const char* system : {"screen_width", "screen_height", "fullscreen", "get_message_layer_width",
                             "get_message_layer_height", "get_backlog_size"}) {
    m.vars.SetString("q", "x");
    run({{"system", system}});
    EXPECT_EQ(m.vars.GetString("q"), "0") << system;
  }
  // Erasing the empty name clears the whole store.
  m.vars.Erase("");
  run({{"system", "get_message_tags"}, {"id", "message0"}});
  run({{"system", "get_backlog_tags"}, {"page", "0"}});
  run({{"system", "get_layer_info"}, {"id", "bg"}});
  // Without host support, id-based message, backlog and layer queries write nothing at all.
  EXPECT_TRUE(m.vars.Variables().empty());
  run({{"system", "get_layer_info"}});
  // The all-layer listing still records a size of 0.
  EXPECT_EQ(m.vars.GetString("q.size"), "0");
  run({{"system", "get_sound_info"}, {"id", "se"}});
  EXPECT_EQ(m.vars.GetString("q.playing"), "0");
  m.vars.Erase("");
  run({{"system", "get_sound_info"}});
  EXPECT_EQ(m.vars.GetString("q.playing"), "0");
  EXPECT_EQ(m.vars.GetString("q.size"), "0");
  // None of these fallbacks log anything.
  EXPECT_EQ(m.logged, 0);
}

TEST_F(VarSystem, MessageAndBacklogRecords) {
  h.messageLayer = "msg";
  h.messageTags = {"print,text,a\\,b", "r"};
  // An unknown layer id makes MessageLayerTags return true, and no size is written.
  h.Run({{"name", "m"}, {"system", "get_message_tags"}, {"id", "other"}});
  EXPECT_FALSE(h.Exists("m.size"));
  h.Run({{"name", "m"}, {"system", "get_message_tags"}, {"id", "msg"}, {"allfont", "1"}});
  // The prepended font record counts toward size, and records are stored verbatim, the escaped
  // comma included.
  EXPECT_EQ(h.Int("m.size"), 3);
  EXPECT_EQ(h.Str("m.0"), "font,size,24");
  EXPECT_EQ(h.Str("m.1"), "print,text,a\\,b");
  EXPECT_EQ(h.Str("m.2"), "r");
  h.Run({{"name", "m"}, {"system", "get_message_tags"}, {"id", "msg"}, {"allfont", "0"}});
  EXPECT_EQ(h.Int("m.size"), 2);
  EXPECT_EQ(h.Str("m.0"), "print,text,a\\,b");

  h.backlog = {{"p0"}, {"p1a", "p1b"}};
  h.Run({{"name", "n"}, {"system", "get_backlog_size"}});
  EXPECT_EQ(h.Int("n"), 2);
  h.Run({{"name", "b"}, {"system", "get_backlog_tags"}, {"page", "1"}});
  EXPECT_EQ(h.Int("b.size"), 2);
  EXPECT_EQ(h.Str("b.1"), "p1b");
  // Pages out of range, a negative one included, store nothing.
  for (const char* page : {"2", "-1", "-2147483648"}) {
    h.Run({{"name", "c"}, {"system", "get_backlog_tags"}, {"page", page}});
    EXPECT_FALSE(h.Exists("c.size")) << page;
  }
}

TEST_F(VarSystem, LayerInfo) {
  CVarTag::CLayerInfo bg{"bg", 1, 2, 640, 480, 255, 100, 100, 0, 0, true};
  CVarTag::CLayerInfo chara{"bg.chara", -5, 7, 10, 20, 128, 150, 50, 90, 3, false};
  h.layers = {bg, chara};
  h.Run({{"name", "L"}, {"system", "get_layer_info"}, {"id", "bg.chara"}});
  const std::pair<const char*, int> expected[] = {
    {"left", -5}, {"top", 7}, {"width", 10}, {"height", 20}, {"alpha", 128},
    {"xscale", 150}, {"yscale", 50}, {"rotate", 90}, {"layermode", 3}, {"visible", 0}};
  // Boolean visible is stored as 0 or 1.
  for (const auto& [prop, value] : expected) EXPECT_EQ(h.Int(std::string("L.") + prop), value) << prop;
  h.Run({{"name", "M"}, {"system", "get_layer_info"}, {"id", "missing"}});
  // An unknown layer id writes no fields, so they read as empty text.
  EXPECT_TRUE(h.Str("M.left").empty());

  // Without an id every layer is listed as name.size and name.<index>.<field>.
  h.Run({{"name", "all"}, {"system", "get_layer_info"}});
  EXPECT_EQ(h.Int("all.size"), 2);
  EXPECT_EQ(h.Str("all.1.id"), "bg.chara");
  EXPECT_EQ(h.Int("all.1.rotate"), 90);
  EXPECT_EQ(h.Int("all.0.visible"), 1);
  // style map keys entries by layer id, so the dotted id bg.chara nests beside bg's fields
  // (map.bg.width).
  h.Run({{"name", "map"}, {"system", "get_layer_info"}, {"style", "map"}});
  EXPECT_EQ(h.Str("map.bg.chara.id"), "bg.chara");
  EXPECT_EQ(h.Int("map.bg.chara.alpha"), 128);
  EXPECT_EQ(h.Int("map.bg.width"), 640);
}

TEST_F(VarSystem, SoundInfo) {
  h.bgm = true;
  // Each sound is id, playing, gain. In the full listing, s.playing reports BgmPlaying rather than
  // any one sound.
  h.sounds = {{"click", true, 800}, {"door", false, 1000}};
  h.Run({{"name", "s"}, {"system", "get_sound_info"}});
  EXPECT_EQ(h.Int("s.playing"), 1);
  EXPECT_EQ(h.Int("s.size"), 2);
  EXPECT_EQ(h.Str("s.1.id"), "door");
  EXPECT_EQ(h.Int("s.1.playing"), 0);
  EXPECT_EQ(h.Int("s.0.gain"), 800);
  // A known id writes that sound's playing and gain; an unknown id writes only playing 0.
  h.Run({{"name", "one"}, {"system", "get_sound_info"}, {"id", "door"}});
  EXPECT_EQ(h.Int("one.playing"), 0);
  EXPECT_EQ(h.Int("one.gain"), 1000);
  h.Run({{"name", "two"}, {"system", "get_sound_info"}, {"id", "nope"}});
  EXPECT_EQ(h.Int("two.playing"), 0);
  EXPECT_FALSE(h.Exists("two.gain"));
}

TEST_F(VarSystem, FontsSplitByWritingDirection) {
  // Names starting with @ are the vertical-writing fonts. Without vertical, or with 0, they are
  // excluded; with 1 only they remain. monospace draws from the monospace list.
  h.fonts = {"IPAGothic", "@IPAGothic", "Noto Sans CJK JP"};
  h.monoFonts = {"IPAGothic", "@IPAGothic"};
  h.Run({{"name", "f"}, {"system", "get_font"}});
  EXPECT_EQ(h.Int("f.size"), 2);
  EXPECT_EQ(h.Str("f.1"), "Noto Sans CJK JP");
  h.Run({{"name", "v"}, {"system", "get_font"}, {"vertical", "1"}});
  EXPECT_EQ(h.Int("v.size"), 1);
  EXPECT_EQ(h.Str("v.0"), "@IPAGothic");
  h.Run({{"name", "m"}, {"system", "get_font"}, {"monospace", "1"}, {"vertical", "0"}});
  EXPECT_EQ(h.Int("m.size"), 1);
  EXPECT_EQ(h.Str("m.0"), "IPAGothic");
}

// Runs against the real platform font list, so only uniqueness and the subset rule are checked.
TEST(FontList, NamesAreUniqueAndMonospaceIsASubset) {
  std::vector<std::string> all = ListFontFamilies(false);
  std::vector<std::string> mono = ListFontFamilies(true);
  std::set<std::string> unique(all.begin(), all.end());
  EXPECT_EQ(unique.size(), all.size());
  for (const std::string& m : mono) EXPECT_TRUE(unique.count(m)) << m;
}

TEST_F(VarFiles, FileExistInGameDataAndSaveFolder) {
  TempDir::Write("data/a.txt", "x");
  TempDir::Write("save/Slot1.dat", "y");
  TempDir::Write("blob.bin", "0123456789");
  // The entry maps packed.txt to 3 bytes of blob.bin starting at offset 2, that is "234", as the
  // CRC test confirms.
  CPackFile::ArchiveIndex()["root.pfs"]["packed.txt"] = {"blob.bin", 2, 3};
  struct Case {
    const char* file;
    const char* save;
    int expected;
  } cases[] = {
    {"data\\a.txt", "0", 1}, {"DATA\\A.TXT", "0", 1}, {"packed.txt", "0", 1},
    {"data", "0", 0},        {"missing.txt", "0", 0}, {"Slot1.dat", "0", 0},
    {"Slot1.dat", "1", 1},   {"slot1.DAT", "1", 1},   {"data\\a.txt", "1", 0},
    {"packed.txt", "1", 0},
  };
  // Lookup ignores case and accepts backslash separators, and a directory is not a file. save=1
  // searches only the save folder; save=0 searches only game data and the pack.
  for (const Case& c : cases) {
    h.Run({{"name", "e"}, {"system", "file_exist"}, {"file", c.file}, {"save", c.save}});
    EXPECT_EQ(h.Int("e"), c.expected) << c.file << " save=" << c.save;
  }
}

TEST_F(VarFiles, FileCrcAgreesWithZlib) {
  std::string big(5 * (1 << 19) + 17, '\0'); // two and a half chunks
  // Mixing i>>11 into the pattern makes each chunk's bytes differ, so a chunk read twice or
  // skipped would change the CRC.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 131 + (i >> 11));
  TempDir::Write("big.bin", big);
  TempDir::Write("empty.bin", "");
  TempDir::Write("blob.bin", "0123456789");
  CPackFile::ArchiveIndex()["root.pfs"]["packed.txt"] = {"blob.bin", 2, 3};

  uLong want = crc32(0L, reinterpret_cast<const Bytef*>(big.data()), static_cast<uInt>(big.size()));
  EXPECT_EQ(Crc("big.bin"), Hex(want, "%x"));
  // zerox adds a lower-case 0x prefix and caps upper-cases only the hex digits.
  EXPECT_EQ(Crc("big.bin", "1", "1"), Hex(want, "0x%X"));
  uLong packed = crc32(0L, reinterpret_cast<const Bytef*>("234"), 3);
  // A packed entry's CRC covers just its own three bytes, not the whole blob.
  EXPECT_EQ(Crc("packed.txt", "1"), Hex(packed, "0x%x"));
  EXPECT_EQ(Crc("empty.bin"), "0");
  // The empty file's CRC is 0, printed "0", or "0x0" with zerox.
  EXPECT_EQ(Crc("empty.bin", "1"), "0x0");
  h.vars.SetString("c", "stale");
  // A missing file overwrites the earlier text with empty.
  EXPECT_EQ(Crc("missing.bin"), "");
}

TEST_F(VarFiles, FileUpdateTimeFormats) {
  TempDir::Write("save/s.dat", "x");
  SetModified("save/s.dat", 1704423845 + 8 * 86400 + 10 * 3600); // 2024-01-13 13:04:05
  struct Case {
    ScriptCharset cs;
    const char* format;
    std::string expected;
  } cases[] = {
    {ShiftJis, "", "2024/01/13 13:04:05"},
    {ShiftJis, "yyyy/MM/dd hh:mm:ss", "2024/01/13 13:04:05"},
    {ShiftJis, "yy-M-d h:m:s", "24-1-13 13:4:5"},
    {ShiftJis, "[yyyy] M/d", "[2024] 1/13"},
    {ShiftJis, "dd.MM.yy", "13.01.24"},
    // The trail byte of "\x83\x73" is an "s" but no token.
    {ShiftJis, "\x83\x73 s", "\x83\x73 5"},
    // A UTF-8 format keeps its tokens after multi-byte characters.
    {Utf8, "yyyy年MM月dd日 hh時mm分", "2024年01月13日 13時04分"},
  };
  for (const Case& c : cases) {
    h.charset = c.cs;
    // "S.DAT" finds save/s.dat regardless of case. An empty format means "yyyy/MM/dd hh:mm:ss".
    // Single letters are unpadded, and hh is 24-hour (13). Other characters are copied, and
    // Shift_JIS trail bytes are never taken as tokens.
    h.Run({{"name", "t"}, {"system", "file_update_time"}, {"file", "S.DAT"}, {"format", c.format}});
    EXPECT_EQ(h.Str("t"), c.expected) << c.format;
  }
  h.Run({{"name", "t"}, {"system", "file_update_time"}, {"file", "none.dat"}, {"noexist", "----"}});
  // noexist gives the text stored for a missing file; without it the result is empty.
  EXPECT_EQ(h.Str("t"), "----");
  h.Run({{"name", "t"}, {"system", "file_update_time"}, {"file", "none.dat"}});
  EXPECT_EQ(h.Str("t"), "");
}
