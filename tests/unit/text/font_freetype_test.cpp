/*
 * Tests of CFreeTypeFont against the IPA Gothic file installed on the system and against small
 * font files written into a temporary folder. Each test opens a font through a CFileFactory, where
 * Open returns false on success, then checks the metrics and glyph bitmaps the font reports.
 * ExpectInvariants checks that a glyph's box lies inside its cell, and Pixels drops row padding so
 * that bitmaps of different pitch can be compared.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "file/TempDir.h"
#include "text/FreeTypeFont.h"

using namespace orvanta;

namespace {

const char* const kGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// A copy of the IPA Gothic file as a game file, in a fresh current folder.
struct GameFont {
  TempDir dir;
  CFileFactory files;
  GameFont() { std::filesystem::copy_file(kGothic, "myfont.ttf"); }
};

// The glyph's box must fit in its cell: for example left 1 and width 10 need an advance of at
// least 11.
void ExpectInvariants(const GlyphBitmap& g) {
  EXPECT_GE(g.left, 0);
  EXPECT_GE(g.top, 0);
  EXPECT_GE(g.advance, g.left + g.width);
  EXPECT_GE(g.cellHeight, g.top + g.rows);
}

std::vector<uint8_t> Pixels(const GlyphBitmap& g) {
  std::vector<uint8_t> v;
  // Copies only width bytes of each row and skips the rest of the pitch, so it assumes one byte
  // per pixel.
  for (int i = 0; i < g.rows; ++i) v.insert(v.end(), g.bitmap + i * g.pitch, g.bitmap + i * g.pitch + g.width);
  return v;
}

} // namespace

TEST(FreeTypeFont, OpensAGameFileAndRasterises) {
  GameFont game;
  CFreeTypeFont font(&game.files);
  ASSERT_FALSE(font.Open("myfont.ttf", 128, 24, false, false));
  EXPECT_EQ(font.GetSize(), 24);
  // At size 24 the baseline lies strictly inside the cell, below its middle.
  EXPECT_GT(font.GetBaseline(), 12);
  EXPECT_LT(font.GetBaseline(), 24);
  GlyphBitmap a;
  ASSERT_TRUE(font.GetGlyph('A', a));
  ExpectInvariants(a);
  EXPECT_EQ(a.bytesPerPixel, 1);
  EXPECT_EQ(a.cellHeight, 24);
  EXPECT_EQ(a.advance, 12);  // half width
  EXPECT_GT(a.width * a.rows, 0);
  // Underline and strikeout come from the face, inside the cell.
  EXPECT_GT(font.GetUnderlineSize(), 0);
  EXPECT_GT(font.GetUnderlinePosition(), font.GetBaseline());
  EXPECT_LE(font.GetUnderlinePosition() + font.GetUnderlineSize(), 24);
  EXPECT_GT(font.GetStrikeoutSize(), 0);
  EXPECT_GT(font.GetStrikeoutPosition(), 0);
  EXPECT_LT(font.GetStrikeoutPosition(), font.GetBaseline());
}

// Shift_JIS codes, double-byte and half-width katakana, give the glyphs of
// their Unicode characters.
TEST(FreeTypeFont, ShiftJisCodesConvert) {
  GameFont game;
  CFreeTypeFont font(&game.files);
  ASSERT_FALSE(font.Open("myfont.ttf", 128, 24, false, false));
  const std::pair<uint16_t, uint16_t> pairs[] = {{0x8ABF, 0x6F22}, {0xB1, 0xFF71}, {0x82A0, 0x3042}};
  for (auto [sjis, unicode] : pairs) {
    // Each code is drawn once as Unicode and once as Shift_JIS on the same font, switching the
    // encoding inside the loop, and the two results must match in advance and pixels.
    font.SetEncoding(Utf8);
    GlyphBitmap u;
    ASSERT_TRUE(font.GetGlyph(unicode, u)) << std::hex << unicode;
    auto expected = Pixels(u);
    int advance = u.advance;
    font.SetEncoding(ShiftJis);
    GlyphBitmap s;
    ASSERT_TRUE(font.GetGlyph(sjis, s)) << std::hex << sjis;
    ExpectInvariants(s);
    EXPECT_EQ(s.advance, advance);
    EXPECT_EQ(Pixels(s), expected) << std::hex << sjis;
  }
  GlyphBitmap bad;
  EXPECT_FALSE(font.GetGlyph(0x8100, bad));  // no CP932 character
}

TEST(FreeTypeFont, FontsShareTheBytesOfOneName) {
  GameFont game;
  CFreeTypeFont first(&game.files);
  ASSERT_FALSE(first.Open("myfont.ttf", 128, 16, false, false));
  // The file is gone from disk before the second font opens, so that open can only succeed from
  // bytes the first font kept under the same name.
  std::filesystem::remove("myfont.ttf");
  CFreeTypeFont second(&game.files);
  EXPECT_FALSE(second.Open("myfont.ttf", 128, 32, false, false));  // from first's copy
  GlyphBitmap g;
  EXPECT_TRUE(second.GetGlyph('A', g));
  EXPECT_EQ(g.cellHeight, 32);
  CFreeTypeFont third(&game.files);
  EXPECT_TRUE(third.Open("other.ttf", 128, 16, false, false));  // missing: the chain moves on
}

TEST(FreeTypeFont, InvalidFileOpensEmpty) {
  TempDir dir;
  CFileFactory files;
  TempDir::Write("bad.ttf", std::string(1000, 'x'));
  TempDir::Write("empty.ttf", "");
  for (const char* name : {"bad.ttf", "empty.ttf"}) {
    CFreeTypeFont font(&files);
    // Unreadable bytes still count as opened (false), so a chain would stop here, yet no face
    // exists and every glyph lookup fails.
    EXPECT_FALSE(font.Open(name, 128, 24, false, false)) << name;
    EXPECT_FALSE(font.HasFace());
    GlyphBitmap g;
    EXPECT_FALSE(font.GetGlyph('A', g));
  }
}

// A bitmap font has no units per em: the baseline comes from the strike's
// metrics, and its 1-bit glyphs come out as full coverage.
TEST(FreeTypeFont, BitmapFontTakesTheStrikeMetrics) {
  TempDir dir;
  CFileFactory files;
  std::string bdf =
      "STARTFONT 2.1\nFONT -orvanta-test-medium-r-normal--16-160-75-75-c-80-iso10646-1\n"
      "SIZE 16 75 75\nFONTBOUNDINGBOX 8 16 0 -4\nSTARTPROPERTIES 2\nFONT_ASCENT 12\n"
      "FONT_DESCENT 4\nENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 500 0\n"
      "DWIDTH 8 0\nBBX 8 16 0 -4\nBITMAP\n";
  for (int row = 0; row < 16; ++row) bdf += row % 2 ? "F0\n" : "81\n";
  bdf += "ENDCHAR\nENDFONT\n";
  TempDir::Write("pixel.bdf", bdf);
  CFreeTypeFont font(&files);
  ASSERT_FALSE(font.Open("pixel.bdf", 128, 16, false, false));
  ASSERT_TRUE(font.HasFace());
  // The baseline equals FONT_ASCENT, 12; the glyph's top is 12 minus (16 rows + offset -4) = 0,
  // which the top of 0 below confirms.
  EXPECT_EQ(font.GetBaseline(), 12);
  GlyphBitmap g;
  ASSERT_TRUE(font.GetGlyph('A', g));
  ExpectInvariants(g);
  EXPECT_EQ(std::make_tuple(g.advance, g.cellHeight, g.top, g.width, g.rows),
            std::make_tuple(8, 16, 0, 8, 16));
  std::vector<uint8_t> expected;
  for (int row = 0; row < 16; ++row)
    for (int bit = 7; bit >= 0; --bit) expected.push_back(((row % 2 ? 0xF0 : 0x81) >> bit) & 1 ? 255 : 0);
  EXPECT_EQ(Pixels(g), expected);
}
