/*
 * Checks the installed-font backend against real system faces. Windows Japanese face names, given
 * in UTF-8 or in Shift_JIS, must resolve to IPA families, and unknown names must fall back to one
 * of them. Metrics and blank glyphs come out in cell units, rendered glyphs use 65 grey levels,
 * and synthetic bold and italic change ink and width. Open returns false on success throughout.
 * Two helpers flatten a glyph bitmap row by row and sum its greys, and the last tests enumerate
 * families and run the system font as the final link of a renderer chain.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "platform/FontList.h"
#include "text/FontFamilies.h"
#include "text/FontRenderer.h"
#include "text/FreeTypeFont.h"
#include "text/RenderedFont.h"
#include "text/SystemFont.h"
#include "util/Charset.h"

using namespace orvanta;

namespace {

// Copies width bytes of each row and skips the padding between width and pitch; it reads one byte
// per pixel, so it fits only the 1-byte grey bitmaps these tests render.
std::vector<uint8_t> Pixels(const GlyphBitmap& g) {
  std::vector<uint8_t> v;
  for (int i = 0; i < g.rows; ++i)
    v.insert(v.end(), g.bitmap + i * g.pitch, g.bitmap + i * g.pitch + g.width);
  return v;
}

// Sum of all grey values, a rough measure of how much ink a glyph lays down.
int Ink(const GlyphBitmap& g) {
  auto v = Pixels(g);
  return std::accumulate(v.begin(), v.end(), 0);
}

bool IsIpa(const std::string& family) {
  return family == "IPAGothic" || family == "IPAPGothic" || family == "IPAMincho" ||
         family == "IPAPMincho";
}

} // namespace

// Windows names, in UTF-8 and in Shift_JIS, open the IPA faces.
TEST(SystemFont, WindowsNamesOpenTheIpaFaces) {
  const std::pair<const char*, const char*> cases[] = {
      {"ＭＳ ゴシック", "IPAGothic"},  {"MS Gothic", "IPAGothic"},
      {"ＭＳ 明朝", "IPAMincho"},      {"MS Mincho", "IPAMincho"},
      {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"MS PGothic", "IPAPGothic"},
      {"MS UI Gothic", "IPAPGothic"},  {"メイリオ", "IPAPGothic"},
      {"Meiryo", "IPAPGothic"},        {"ＭＳ Ｐ明朝", "IPAPMincho"},
      {"MS PMincho", "IPAPMincho"},    {"IPAMincho", "IPAMincho"},  // by fontconfig
  };
  // Each name is opened twice: once with the encoding set to UTF-8, and once as Shift_JIS bytes
  // with no SetEncoding call, so the default encoding must read Shift_JIS.
  for (auto [name, family] : cases) {
    CSystemFont utf8;
    utf8.SetEncoding(Utf8);
    EXPECT_FALSE(utf8.Open(name, 128, 24, false, false));
    EXPECT_EQ(utf8.GetFamily(), family) << name;
    CSystemFont sjis;
    EXPECT_FALSE(sjis.Open(Utf8ToSjis(name), 128, 24, false, false));
    EXPECT_EQ(sjis.GetFamily(), family) << name << " in Shift_JIS";
  }
  // A face that is not installed or lacks Japanese still gives a Japanese face.
  for (const char* name : {"No Such Face", "DejaVu Sans", ""}) {
    // Even the empty name must open without error and land on one of the four IPA families.
    CSystemFont font;
    EXPECT_FALSE(font.Open(name, 128, 24, false, false));
    EXPECT_TRUE(IsIpa(font.GetFamily())) << name << ": " << font.GetFamily();
  }
}

TEST(SystemFont, MetricsAndBlanks) {
  CSystemFont font;
  ASSERT_FALSE(font.Open("MS Gothic", 128, 24, false, false));
  EXPECT_EQ(font.GetSize(), 24);
  // The ascent lies in (16, 24], so the baseline falls inside the 24-pixel cell.
  EXPECT_GT(font.GetAscent(), 16);
  EXPECT_LE(font.GetAscent(), 24);
  EXPECT_EQ(font.GetHalfSpace(), 12);  // IPAGothic's average width is half an em
  EXPECT_GT(font.GetUnderlineSize(), 0);
  // The underline starts at or below the baseline and ends inside the cell, while the strikeout
  // sits above the baseline.
  EXPECT_GE(font.GetUnderlinePosition(), font.GetAscent());
  EXPECT_LE(font.GetUnderlinePosition() + font.GetUnderlineSize(), 24);
  EXPECT_GT(font.GetStrikeoutSize(), 0);
  EXPECT_LT(font.GetStrikeoutPosition(), font.GetAscent());
  struct Blank {
    ScriptCharset encoding;
    uint16_t code;
    int advance;  // 0: fails
  } blanks[] = {{ShiftJis, 0x20, 12}, {ShiftJis, 0x8140, 24}, {Utf8, 0x3000, 24},
                {Utf8, 0x20, 12},
                {Utf8, 0x8140, 0},  // U+8140, which the face lacks: no blank
                {ShiftJis, 0x8100, 0}};
  // Blank codes give an advance but no bitmap: a null pointer and zero bytes per pixel. A
  // half-width space advances 12 and full-width blanks advance 24. A code the face lacks, or a
  // Shift_JIS code that maps to nothing, makes GetGlyph return false.
  for (const Blank& b : blanks) {
    font.SetEncoding(b.encoding);
    GlyphBitmap g;
    bool ok = font.GetGlyph(b.code, g);
    EXPECT_EQ(ok, b.advance != 0) << std::hex << b.code;
    if (!ok) continue;
    EXPECT_EQ(g.advance, b.advance);
    EXPECT_EQ(g.cellHeight, 24);
    EXPECT_EQ(g.bitmap, nullptr);
    EXPECT_EQ(g.bytesPerPixel, 0);
  }
}

// Grey levels come in the system's 65 steps: 4 v, capped at 255.
TEST(SystemFont, GlyphsInSixtyFiveGreyLevels) {
  CSystemFont font;
  ASSERT_FALSE(font.Open("MS Mincho", 128, 24, false, false));
  GlyphBitmap g;
  ASSERT_TRUE(font.GetGlyph(0x8ABF, g));  // 漢 in Shift_JIS
  EXPECT_EQ(g.bytesPerPixel, 1);
  // Rows are padded to a multiple of 4 bytes, so pitch can exceed width and Pixels must skip the
  // padding.
  EXPECT_EQ(g.pitch % 4, 0);
  EXPECT_GE(g.pitch, g.width);
  EXPECT_GE(g.advance, g.left + g.width);
  EXPECT_GE(g.cellHeight, g.top + g.rows);
  EXPECT_EQ(g.advance, 24);
  bool partial = false;
  for (uint8_t v : Pixels(g)) {
    // Level 64 times 4 would be 256, so the top level is held at 255; every other value is a
    // multiple of 4.
    EXPECT_TRUE(v % 4 == 0 || v == 255) << int(v);
    partial |= v > 0 && v < 255;
  }
  // At least one grey between 0 and 255 shows that edges are antialiased rather than thresholded.
  EXPECT_TRUE(partial);
  auto sjis = Pixels(g);
  font.SetEncoding(Utf8);
  ASSERT_TRUE(font.GetGlyph(0x6F22, g));
  // The encoding only changes how the code is looked up: U+6F22 in UTF-8 yields the same pixels as
  // 0x8ABF in Shift_JIS.
  EXPECT_EQ(Pixels(g), sjis);
  font.SetEncoding(ShiftJis);
  GlyphBitmap kana, wide;
  ASSERT_TRUE(font.GetGlyph(0xB1, kana));  // half-width ｱ
  // A single Shift_JIS byte gives a half-width glyph, 12 at size 24, the same advance as its UTF-8
  // counterpart U+FF71.
  EXPECT_EQ(kana.advance, 12);
  font.SetEncoding(Utf8);
  ASSERT_TRUE(font.GetGlyph(0xFF71, wide));
  EXPECT_EQ(kana.advance, wide.advance);
}

TEST(SystemFont, SyntheticBoldAndItalic) {
  CSystemFont regular, bold, italic;
  ASSERT_FALSE(regular.Open("MS Gothic", 128, 32, false, false));
  ASSERT_FALSE(bold.Open("MS Gothic", 128, 32, true, false));
  ASSERT_FALSE(italic.Open("MS Gothic", 128, 32, false, true));
  GlyphBitmap r, b, i;
  ASSERT_TRUE(regular.GetGlyph('I', r));
  int regularInk = Ink(r), regularLeft = r.left, regularWidth = r.width;
  ASSERT_TRUE(bold.GetGlyph('I', b));
  // Bold must add more than a quarter to the ink: with 400 units of regular ink, more than 500.
  EXPECT_GT(Ink(b), regularInk * 5 / 4);
  ASSERT_TRUE(italic.GetGlyph('I', i));
  EXPECT_GT(i.width, regularWidth);  // the upright stroke leans
  // Two sizes on one shared face do not disturb each other.
  ASSERT_TRUE(regular.GetGlyph('I', r));
  // Opening the bold and italic instances must leave the regular one unchanged, so its second
  // render matches the first in ink, offset and width.
  EXPECT_EQ(std::make_tuple(Ink(r), r.left, r.width),
            std::make_tuple(regularInk, regularLeft, regularWidth));
}

TEST(FontFamilies, EnumeratesEachFamilyOnce) {
  std::vector<std::string> names{"IPAGothic"};
  // The list starts with IPAGothic; enumeration appends to it without adding a second copy.
  EnumerateFontFamilies(names, true, true, false, true);
  EXPECT_EQ(std::count(names.begin(), names.end(), "IPAGothic"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "IPAPMincho"), 1);
  std::vector<std::string> fixed;
  EnumerateFontFamilies(fixed, false, true, true, true);
  // This flag combination must give exactly the platform's fixed-pitch list, in the same order.
  EXPECT_EQ(fixed, ListFontFamilies(true));
  EXPECT_EQ(std::count(fixed.begin(), fixed.end(), "IPAPGothic"), 0);  // proportional
  std::vector<std::string> any;
  EnumerateFontFamilies(any, false, false, false, false);
  // With all flags off, the result holds at least the platform's full list.
  EXPECT_GE(any.size(), ListFontFamilies(false).size());
}

// The whole chain: a face that is neither a file nor a .rft file falls to
// the installed faces.
TEST(SystemFont, LastInTheRendererChain) {
  CFileFactory files;
  CGraphicLoaders loaders(&files);
  CSurfaceFactory surfaces;
  auto system = std::make_shared<CSystemFont>();
  // The renderer tries the fonts in list order. The Shift_JIS name opens with neither the FreeType
  // font nor the rendered font, so the system font takes it.
  CFontRenderer renderer({std::make_shared<CFreeTypeFont>(&files),
                          std::make_shared<CRenderedFont>(&loaders, &files), system},
                         &surfaces);
  ASSERT_FALSE(renderer.SetFont(Utf8ToSjis("ＭＳ 明朝"), 128, 20, false, false, false, false));
  EXPECT_EQ(system->GetFamily(), "IPAMincho");
  auto cell = renderer.RenderGlyph(0x8ABF, 0xFFFFFF, 0, 0);
  ASSERT_FALSE(cell.Empty());
  // A size-20 font renders a full-width code into a 20 by 20 cell.
  EXPECT_EQ(std::make_pair(cell.width, cell.height), std::make_pair(20, 20));
}
