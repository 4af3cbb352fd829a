#include <gtest/gtest.h>

#include <array>
#include <tuple>

#include "font_fake.h"
#include "text/FontRenderer.h"

using namespace orvanta;

namespace {

CSurfaceFactory g_surfaces;

constexpr uint32_t kText = 0x112233, kShadow = 0x804020, kOutline = 0x00FF00;

// A renderer over one fake font (the other chain slots empty).
struct Rig {
  std::shared_ptr<FakeFont> font = std::make_shared<FakeFont>();
  CFontRenderer renderer{{font, nullptr, nullptr}, &g_surfaces};

  uint32_t Pixel(const CFontRenderer::CClippedSurface& h, int x, int y) {
    return h.surface->GetPixel(h.x + x, h.y + y);
  }
};

// 2 x 2 coverage at (1, 1) of a 4 x 4 cell: rows (0x80, 0xFF), (0x00, 0x80).
FakeFont::Glyph TwoByTwo() {
  return {4, 4, 1, 1, 2, 2, 1, {0x80, 0xFF, 0x00, 0x80}};
}

struct PassCase {
  const char* name;
  bool shadow, outline;
  int w, h;
  std::vector<std::array<uint32_t, 3>> pixels;  // x, y, 0xAARRGGBB
};

} // namespace

// Known coverage through each compositing pass; the expected values follow
// the integer products and the floating-point unpremultiply by hand.
TEST(FontRenderer, CompositingPasses) {
  const PassCase cases[] = {
      {"plain", false, false, 4, 4,
       {{1, 1, 0x80112233}, {2, 1, 0xFF112233}, {1, 2, 0x00112233}, {2, 2, 0x80112233},
        {0, 0, 0}, {3, 3, 0}}},
      {"shadow", true, false, 5, 5,
       {{2, 2, 0xBF342A2A},  // glyph 0x80 over shadow 0x80
        {3, 2, 0xFF7F3F1F},  // shadow of the 0xFF pixel
        {3, 3, 0x80402010},  // shadow of a 0x80 pixel, no glyph over it
        {1, 1, 0x800F2131},  // glyph 0x80 on nothing: unpremultiplied
        {2, 1, 0xFF112233},
        {1, 2, 0}}},         // coverage 0 on nothing leaves the pixel
      {"outline", false, true, 6, 6,
       {{1, 1, 0x80007F00},  // ring from one 0x80 pixel
        {4, 1, 0xFF00FE00},  // ring from the 0xFF pixel
        {2, 2, 0xFE088F19},  // glyph 0x80 over a full ring pixel
        {3, 2, 0xFF112233},
        {2, 3, 0xFE00FD00},  // coverage 0 still blends alpha over the ring
        {1, 4, 0}, {5, 5, 0}}},
  };
  int serial = 0;
  for (const PassCase& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.font->glyphs[0x41] = TwoByTwo();
    ASSERT_FALSE(rig.renderer.SetFont("passes-" + std::to_string(serial++), 128, 16, false, false,
                                      false, false));
    rig.renderer.SetShadow(c.shadow);
    rig.renderer.SetOutline(c.outline);
    auto h = rig.renderer.RenderGlyph(0x41, kText, kShadow, kOutline);
    ASSERT_FALSE(h.Empty());
    EXPECT_EQ(h.width, c.w);
    EXPECT_EQ(h.height, c.h);
    for (auto& p : c.pixels)
      EXPECT_EQ(rig.Pixel(h, int(p[0]), int(p[1])), p[2]) << "at " << p[0] << "," << p[1];
  }
}

TEST(FontRenderer, ColourGlyphCopiedOrBlendedWithItsOwnColour) {
  Rig rig;
  // One pixel B, G, R, A = 10, 20, 30, 255 and one of alpha 0.
  rig.font->glyphs[0x41] = {3, 2, 1, 0, 2, 1, 4, {10, 20, 30, 255, 7, 8, 9, 0}};
  ASSERT_FALSE(rig.renderer.SetFont("colour-glyph", 128, 16, false, false, false, false));
  auto plain = rig.renderer.RenderGlyph(0x41, kText, kShadow, kOutline);
  EXPECT_EQ(rig.Pixel(plain, 1, 0), 0xFF1E140Au);
  EXPECT_EQ(rig.Pixel(plain, 2, 0), 0x00090807u);  // copied byte for byte
  rig.renderer.SetShadow(true);
  auto shadowed = rig.renderer.RenderGlyph(0x41, kText, kShadow, kOutline);
  EXPECT_EQ(rig.Pixel(shadowed, 1, 0), 0xFF1E140Au);  // own colour, not the text colour
  EXPECT_EQ(rig.Pixel(shadowed, 2, 1), 0xFF7F3F1Fu);  // shadow of the opaque pixel
}

// Advance 10, height 24 with outline and shadow: a 13 x 27 cell, the glyph
// 1 right and down, the ring around it, the shadow 3 right and down.
TEST(FontRenderer, OutlineAndShadowCell) {
  Rig rig;
  rig.font->glyphs[0x41] = {10, 24, 0, 0, 1, 1, 1, {255}};
  ASSERT_FALSE(rig.renderer.SetFont("cell-13x27", 128, 24, false, false, false, false));
  rig.renderer.SetShadow(true);
  rig.renderer.SetOutline(true);
  auto h = rig.renderer.RenderGlyph(0x41, kText, kShadow, kOutline);
  ASSERT_FALSE(h.Empty());
  EXPECT_EQ(h.width, 13);
  EXPECT_EQ(h.height, 27);
  EXPECT_EQ(rig.Pixel(h, 1, 1), 0xFF112233u);
  for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}})
    EXPECT_EQ(rig.Pixel(h, x, y), 0xFF00FE00u) << x << "," << y;
  // The shadow (0x1F, 0x3F, 0x7F, 255) dimmed once by the outline blend with m = 0.
  EXPECT_EQ(rig.Pixel(h, 3, 3), 0xFE7E3E1Eu);
  EXPECT_EQ(rig.Pixel(h, 4, 4), 0u);
  EXPECT_EQ(rig.Pixel(h, 12, 26), 0u);
}

TEST(FontRenderer, EmptyHandles) {
  Rig rig;
  rig.font->glyphs[0x41] = {4, 4, 0, 0, 1, 1, 1, {255}};
  EXPECT_TRUE(rig.renderer.RenderGlyph(0x41, kText, kShadow, kOutline).Empty());  // no font yet
  ASSERT_FALSE(rig.renderer.SetFont("empty-handles", 128, 16, false, false, false, false));
  EXPECT_TRUE(rig.renderer.RenderGlyph(0, kText, kShadow, kOutline).Empty());
  EXPECT_FALSE(rig.renderer.RenderGlyph(0x41, kText, kShadow, kOutline).Empty());
  // A code the font lacks fails each time: failures are not cached.
  int before = rig.font->calls;
  EXPECT_TRUE(rig.renderer.RenderGlyph(0x42, kText, kShadow, kOutline).Empty());
  EXPECT_TRUE(rig.renderer.RenderGlyph(0x42, kText, kShadow, kOutline).Empty());
  EXPECT_EQ(rig.font->calls, before + 2);
}

TEST(FontRenderer, CacheKeyedByFaceColoursStyleSizeAndCode) {
  Rig rig;
  rig.font->glyphs[0x41] = {4, 4, 0, 0, 1, 1, 1, {255}};
  ASSERT_FALSE(rig.renderer.SetFont("cache-key", 128, 16, false, false, false, false));
  auto first = rig.renderer.RenderGlyph(0x41, kText, kShadow, kOutline);
  int calls = rig.font->calls;
  auto again = rig.renderer.RenderGlyph(0x41, kText, kShadow, kOutline);
  EXPECT_EQ(rig.font->calls, calls);
  EXPECT_EQ(again.surface, first.surface);
  EXPECT_EQ(std::tie(again.x, again.y), std::tie(first.x, first.y));
  // Shadow and outline colours count even with those styles off.
  auto other = rig.renderer.RenderGlyph(0x41, kText, kShadow + 1, kOutline);
  EXPECT_EQ(rig.font->calls, calls + 1);
  EXPECT_NE(std::tie(other.surface, other.x, other.y),
            std::tie(first.surface, first.x, first.y));
  ASSERT_FALSE(rig.renderer.SetFont("cache-key", 128, 16, true, false, false, false));
  rig.renderer.RenderGlyph(0x41, kText, kShadow, kOutline);
  EXPECT_EQ(rig.font->calls, calls + 2);
  // Another renderer asking for the same key gets the cached cell.
  Rig second;
  second.font->glyphs[0x41] = {4, 4, 0, 0, 1, 1, 1, {255}};
  ASSERT_FALSE(second.renderer.SetFont("cache-key", 128, 16, false, false, false, false));
  auto shared = second.renderer.RenderGlyph(0x41, kText, kShadow, kOutline);
  EXPECT_EQ(second.font->calls, 0);
  EXPECT_EQ(std::tie(shared.surface, shared.x, shared.y),
            std::tie(first.surface, first.x, first.y));
}

// Spaces reserve their cell; only underline or strikeout rows are drawn.
TEST(FontRenderer, SpaceCells) {
  struct Case {
    const char* face;
    ScriptCharset encoding;
    uint16_t code;
    bool underline;
    bool blank;
  } cases[] = {
      {"space-20", ShiftJis, 0x20, false, true},
      {"space-3000", Utf8, 0x3000, false, true},
      {"space-8140-sjis", ShiftJis, 0x8140, false, true},
      {"space-8140-utf8", Utf8, 0x8140, false, false},  // a kanji in UTF-16
      {"space-20-underline", ShiftJis, 0x20, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    Rig rig;
    FakeFont::Glyph g{12, 24, 0, 0, 0, 0, 1, {}};
    if (c.code == 0x8140) g = {12, 24, 3, 3, 1, 1, 1, {255}};  // ink the blank must hide
    rig.font->glyphs[c.code] = g;
    rig.font->SetDecorations(1, 12, 2, 20);
    rig.renderer.SetEncoding(c.encoding);
    EXPECT_EQ(rig.font->GetEncoding(), c.encoding);
    ASSERT_FALSE(rig.renderer.SetFont(c.face, 128, 24, false, false, c.underline, false));
    auto h = rig.renderer.RenderGlyph(c.code, kText, kShadow, kOutline);
    ASSERT_FALSE(h.Empty());
    EXPECT_EQ(h.width, 12);
    EXPECT_EQ(h.height, 24);
    int inked = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 12; ++x) {
        uint32_t p = rig.Pixel(h, x, y);
        if (p == 0) continue;
        ++inked;
        if (c.underline) {
          EXPECT_TRUE((y == 20 || y == 21) && p == 0xFF112233u) << x << "," << y;
        }
      }
    EXPECT_EQ(inked, c.blank ? 0 : c.underline ? 24 : 1);
    int calls = rig.font->calls;
    rig.renderer.RenderGlyph(c.code, kText, kShadow, kOutline);
    EXPECT_EQ(rig.font->calls, calls);  // blank cells are cached too
  }
}

// Decoration rows are clipped to the cell, in every pass that draws them.
TEST(FontRenderer, DecorationsStayInsideTheCell) {
  Rig rig;
  rig.font->glyphs[0x41] = {8, 16, 0, 0, 1, 1, 1, {255}};
  rig.font->SetDecorations(1000000, -500000, 1 << 30, 15);
  ASSERT_FALSE(rig.renderer.SetFont("decor-clip", 232, 16, false, false, true, true));
  rig.renderer.SetShadow(true);
  rig.renderer.SetOutline(true);
  auto h = rig.renderer.RenderGlyph(0x41, kText, kShadow, kOutline);
  ASSERT_FALSE(h.Empty());
  ASSERT_EQ(h.height, 19);
  // The strikeout covers every row; nothing below the cell was touched.
  for (int y = 0; y < 19; ++y) EXPECT_EQ(rig.Pixel(h, 0, y) >> 24, 0xFFu) << y;
  for (int x = 0; x < 11; ++x) EXPECT_EQ(h.surface->GetPixel(h.x + x, h.y + 19), 0u) << x;
}

TEST(FontRenderer, CellLargerThanAPageGetsItsOwnPage) {
  Rig rig;
  rig.font->glyphs[0x41] = {600, 20, 590, 0, 10, 1, 1, std::vector<uint8_t>(10, 255)};
  ASSERT_FALSE(rig.renderer.SetFont("wide-cell", 128, 20, false, false, false, false));
  auto h = rig.renderer.RenderGlyph(0x41, kText, kShadow, kOutline);
  ASSERT_FALSE(h.Empty());
  EXPECT_EQ(h.surface->GetWidth(), 600);
  EXPECT_EQ(h.surface->GetHeight(), 20);
  EXPECT_EQ(rig.Pixel(h, 599, 0), 0xFF112233u);
}

TEST(FontRenderer, SetFontWalksTheChain) {
  auto a = std::make_shared<FakeFont>(), b = std::make_shared<FakeFont>(),
       c = std::make_shared<FakeFont>();
  a->fail = true;
  b->glyphs[0x41] = {4, 4, 0, 0, 1, 1, 1, {255}};
  CFontRenderer r({a, b, c}, &g_surfaces);
  r.SetShadow(true);
  EXPECT_FALSE(r.SetFont("chain", 128, 20, true, false, true, false));
  EXPECT_EQ(a->opens, 1);
  EXPECT_EQ(b->opens, 1);
  EXPECT_EQ(c->opens, 0);
  EXPECT_EQ(r.GetFace(), "chain");
  EXPECT_EQ(r.GetSize(), 20);
  EXPECT_TRUE(r.GetBold() && r.GetUnderline());
  EXPECT_FALSE(r.GetItalic() || r.GetStrikeout());
  EXPECT_FALSE(r.RenderGlyph(0x41, kText, kShadow, kOutline).Empty());
  EXPECT_EQ(b->calls, 1);
  // None opens: true, and the current font stays.
  b->fail = c->fail = true;
  EXPECT_TRUE(r.SetFont("chain-none", 128, 20, false, true, false, true));
  EXPECT_TRUE(r.GetItalic() && r.GetStrikeout());
  EXPECT_FALSE(r.RenderGlyph(0x41, kText, kShadow, kOutline).Empty());
  EXPECT_EQ(b->calls, 2);
}

TEST(FontRenderer, CharCode) {
  struct Case {
    ScriptCharset encoding;
    const char* text;
    size_t len;
    uint16_t code;
  } cases[] = {
      {ShiftJis, "A", 1, 0x41},
      {ShiftJis, "\x82\xA0", 2, 0x82A0},
      {ShiftJis, "\xB1", 1, 0xB1},
      {ShiftJis, "\x82", 1, 0x82},  // cut short: the lead byte alone
      {EucJp, "\xA4\xA2", 2, 0xA4A2},
      {EucJp, "\x8E\xB1", 2, 0x8EB1},
      {Utf8, "A", 1, 0x41},
      {Utf8, "\xC3\xA9", 2, 0xE9},
      {Utf8, "\xE3\x81\x82", 3, 0x3042},
      {Utf8, "\xF0\x9F\x98\x80", 4, 0xD83D},  // the high surrogate
      {Utf8, "\xE3\x81", 2, 0xE3},
      {Utf8, "\xE3\x41\x42", 3, 0},
      {Utf8, "\x81", 1, 0},
      {Utf8, "", 0, 0},
  };
  for (const Case& c : cases) {
    CFontRenderer r({nullptr, nullptr, nullptr}, &g_surfaces);
    r.SetEncoding(c.encoding);
    EXPECT_EQ(r.CharCode(c.text, c.text + c.len), c.code) << c.encoding << " " << c.text;
  }
}

TEST(FontAtlas, ShelfPacking) {
  CFontRenderer::CAtlas atlas(&g_surfaces, 512, 512);
  std::vector<CFontRenderer::CClippedSurface> cells;
  for (int i = 0; i < 26; ++i) cells.push_back(atlas.Allocate(100, 100));
  for (int i = 0; i < 25; ++i) {
    EXPECT_EQ(cells[i].x, 101 * (i % 5)) << i;
    EXPECT_EQ(cells[i].y, 101 * (i / 5)) << i;
    EXPECT_EQ(cells[i].surface, cells[0].surface);
  }
  // Row 404 + 100 fits; row 505 + 100 passes 512: a new page at (0, 0).
  EXPECT_NE(cells[25].surface, cells[0].surface);
  EXPECT_EQ(std::tie(cells[25].x, cells[25].y), std::tie(cells[0].x, cells[0].y));
  auto& page = *cells[0].surface;
  EXPECT_EQ(page.GetFormat(), ISurface::PF_A8R8G8B8);
  EXPECT_EQ(std::make_pair(page.GetWidth(), page.GetHeight()), std::make_pair(512, 512));
  EXPECT_EQ(page.GetPixel(511, 511), 0u);
}

TEST(FontAtlas, PageEdges) {
  CFontRenderer::CAtlas atlas(&g_surfaces, 512, 512);
  auto full = atlas.Allocate(512, 10);  // exactly the page width
  EXPECT_EQ(std::tie(full.x, full.y, full.width), std::make_tuple(0, 0, 512));
  auto next = atlas.Allocate(1, 500);  // new shelf at 11; 11 + 500 = 511 fits
  EXPECT_EQ(std::tie(next.x, next.y), std::make_tuple(0, 11));
  EXPECT_EQ(next.surface, full.surface);
  auto big = atlas.Allocate(513, 4);  // wider than a page: a page of its own
  EXPECT_EQ(big.surface->GetWidth(), 513);
  EXPECT_EQ(big.surface->GetHeight(), 4);
  EXPECT_EQ(std::tie(big.x, big.y), std::make_tuple(0, 0));
  auto after = atlas.Allocate(2, 1);  // the shelves go on where they were
  EXPECT_EQ(std::tie(after.x, after.y), std::make_tuple(2, 11));
  EXPECT_EQ(after.surface, full.surface);
  // The next shelf would start at 11 + 500 + 1 = 512: a new page.
  auto turn = atlas.Allocate(510, 1);
  EXPECT_NE(turn.surface, full.surface);
  EXPECT_EQ(std::tie(turn.x, turn.y), std::make_tuple(0, 0));
  auto tall = atlas.Allocate(600, 600);
  EXPECT_EQ(std::make_pair(tall.surface->GetWidth(), tall.surface->GetHeight()),
            std::make_pair(600, 600));
}
