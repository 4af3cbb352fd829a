// Glyph cells: font chain, glyph cache, atlas pages and the compositing of
// shadow, outline, glyph and decorations into a cell.
#include "text/FontRenderer.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

namespace orvanta {

namespace {

// Each size class gets atlas pages of this side length. Larger cells get a page of their own.
constexpr int kPageSide = 512;

// Everything that makes two cells differ.
struct GlyphKey {
  std::string face;
  uint32_t color, shadowColor, outlineColor;
  // The code is 16 bits, the size 8 and the style 8, so the three fit the word without overlap.
  uint32_t word;  // style << 24 | size << 16 | code
  bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
  size_t operator()(const GlyphKey& k) const {
    size_t h = std::hash<std::string>()(k.face);
    // Mixes each number into the face hash in turn, so equal values in different fields hash
    // differently.
    for (uint32_t v : {k.color, k.shadowColor, k.outlineColor, k.word})
      h = h * 1000003u ^ std::hash<uint32_t>()(v);
    return h;
  }
};

// Process-wide, never evicted.
std::unordered_map<GlyphKey, CFontRenderer::CClippedSurface, GlyphKeyHash>& GlyphCache() {
  // The map is allocated once and never deleted, so it stays usable during static destruction.
  static auto* cache =
      new std::unordered_map<GlyphKey, CFontRenderer::CClippedSurface, GlyphKeyHash>;
  return *cache;
}

// Size class (size / 8) -> atlas.
std::map<int, CFontRenderer::CAtlas>& Atlases() {
  // A size class covers 8 sizes: sizes 0 to 7 share class 0, and 24 falls in class 3.
  static auto* atlases = new std::map<int, CFontRenderer::CAtlas>;
  return *atlases;
}

bool IsSpace(uint16_t code, ScriptCharset e) {
  // These are the codes drawn as blank: 0x20 and 0x3000 in any charset, and 0x8140 only under
  // Shift_JIS.
  return code == 0x20 || code == 0x3000 || (code == 0x8140 && e == ShiftJis);
}

// Bytes B, G, R of a 0xRRGGBB colour.
struct Bgr {
  uint8_t c[3];
  explicit Bgr(uint32_t rgb)
      : c{uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16)} {}
};

// A cell of a locked page: W x H pixels of 4 bytes B, G, R, A.
struct Cell {
  ISurface* page;
  int x, y, w, h;
  uint8_t* At(int cx, int cy) const { return page->GetLine(y + cy) + 4 * (x + cx); }
  // Rows [from, from + count) clipped to the cell, each set to (c, alpha 255).
  void Bar(long long from, long long count, const Bgr& c) const {
    // The row range is clipped to the cell, so a decoration position or size from the font can
    // never write outside it.
    long long r0 = std::max(from, 0LL), r1 = std::min(from + count, (long long)h);
    for (long long r = r0; r < r1; ++r) {
      uint8_t* p = At(0, int(r));
      for (int i = 0; i < w; ++i, p += 4) p[0] = c.c[0], p[1] = c.c[1], p[2] = c.c[2], p[3] = 255;
    }
  }
};

// Decoration metrics of the current font.
struct Decorations {
  int ss, sp, us, up;
};

// Coverage of glyph pixel (i, j): its last byte.
inline uint8_t Coverage(const GlyphBitmap& g, int i, int j) {
  // With 1 byte per pixel this is the coverage itself. With 4 it is the alpha byte.
  return g.bitmap[size_t(i) * g.pitch + size_t(j) * g.bytesPerPixel + g.bytesPerPixel - 1];
}

void DrawShadow(const Cell& cell, const GlyphBitmap& g, uint8_t style, const Decorations& d,
                const Bgr& sc) {
  // The shadow sits one pixel down and right of the glyph. When there is an outline, that glyph is
  // already shifted by one and its ring spans three, so the offset is 3.
  int k = (style & CFontRenderer::kOutline) ? 3 : 1;
  for (int i = 0; i < g.rows; ++i) {
    uint8_t* p = cell.At(g.left + k, g.top + k + i);
    for (int j = 0; j < g.width; ++j, p += 4) {
      unsigned s = Coverage(g, i, j);
      // The shadow colour is scaled by coverage, making the cell premultiplied where only the
      // shadow lies.
      p[0] = uint8_t(sc.c[0] * s >> 8), p[1] = uint8_t(sc.c[1] * s >> 8);
      p[2] = uint8_t(sc.c[2] * s >> 8), p[3] = uint8_t(s);
    }
  }
  if (style & CFontRenderer::kUnderline) cell.Bar((long long)d.up + k, d.us, sc);
  if (style & CFontRenderer::kStrikeout) cell.Bar((long long)d.sp + k, d.ss, sc);
}

void DrawOutline(const Cell& cell, const GlyphBitmap& g, uint8_t style, const Decorations& d,
                 const Bgr& oc) {
  static std::vector<uint8_t> mask;  // reused W x H coverage of the ring
  const int w = cell.w, h = cell.h;
  // The mask is a function-level static reused across glyphs, so it is resized and zeroed for each
  // cell.
  mask.assign(size_t(w) * h, 0);
  for (int i = 0; i < g.rows; ++i)
    for (int j = 0; j < g.width; ++j) {
      uint8_t s = Coverage(g, i, j);
      if (s == 0) continue;
      // Each covered pixel spreads its coverage to its 8 neighbours, shifted by one. The ring
      // therefore lies one pixel around a glyph drawn at offset 1, and stays inside a cell widened
      // by 2.
      for (int dy = 0; dy < 3; ++dy)
        for (int dx = 0; dx < 3; ++dx) {
          if (dx == 1 && dy == 1) continue;
          uint8_t& m = mask[size_t(g.top + i + dy) * w + g.left + j + dx];
          if (m < s) m = s;
        }
    }
  // Rows r and r + 2 for r in [from, from + count), those inside the mask.
  auto bars = [&](long long from, long long count) {
    // The decoration is drawn at rows from+1 up to from+count. Marking rows r and r+2 fills one
    // row above it, one below it, and everything between.
    long long r1 = std::min(from + count, (long long)h);
    // Starting no lower than -2 keeps the loop short when a position is far above the cell, since
    // only r+2 can reach row 0.
    for (long long r = std::max(from, -2LL); r < r1; ++r)
      for (long long row : {r, r + 2})
        if (row >= 0 && row < h) std::memset(&mask[size_t(row) * w], 255, size_t(w));
  };
  if (style & CFontRenderer::kUnderline) bars(d.up, d.us);
  if (style & CFontRenderer::kStrikeout) bars(d.sp, d.ss);
  const bool shadow = style & CFontRenderer::kShadow;
  for (int y = 0; y < h; ++y) {
    uint8_t* p = cell.At(0, y);
    const uint8_t* mrow = &mask[size_t(y) * w];
    for (int x = 0; x < w; ++x, p += 4) {
      unsigned m = mrow[x];
      if (!shadow) {
        p[0] = uint8_t(oc.c[0] * m >> 8), p[1] = uint8_t(oc.c[1] * m >> 8);
        p[2] = uint8_t(oc.c[2] * m >> 8), p[3] = uint8_t(m);
        continue;
      }
      // With a shadow already in the cell, the outline is laid over it. Where m is 0 the shadow is
      // kept.
      for (int c = 0; c < 3; ++c) p[c] = uint8_t((oc.c[c] * m >> 8) + (p[c] * (255 - m) >> 8));
      p[3] = uint8_t(m + ((255 - m) * p[3] >> 8));
    }
  }
}

void DrawGlyph(const Cell& cell, const GlyphBitmap& g, uint8_t style, const Bgr& tc) {
  // With an outline the glyph moves one pixel in, to sit inside its ring.
  const int k = (style & CFontRenderer::kOutline) ? 1 : 0;
  const bool plain = !(style & (CFontRenderer::kShadow | CFontRenderer::kOutline));
  for (int i = 0; i < g.rows; ++i) {
    const uint8_t* src = g.bitmap + size_t(i) * g.pitch;
    uint8_t* p = cell.At(g.left + k, g.top + k + i);
    // With no shadow or outline, a colour glyph's B, G, R, A rows are copied as they are.
    if (plain && g.bytesPerPixel == 4) {
      std::memcpy(p, src, size_t(g.width) * 4);
      continue;
    }
    for (int j = 0; j < g.width; ++j, p += 4, src += g.bytesPerPixel) {
      unsigned s = src[g.bytesPerPixel - 1];
      const uint8_t* color = g.bytesPerPixel == 4 ? src : tc.c;
      if (plain) {
        p[0] = color[0], p[1] = color[1], p[2] = color[2], p[3] = uint8_t(s);
        continue;
      }
      // Source over destination. With coverage 128 over an empty pixel, a is 128, mix is about
      // half the colour, and dividing by 128/255 restores the full colour. The stored colour is
      // therefore not premultiplied.
      unsigned a = s + ((255 - s) * p[3] >> 8);
      p[3] = uint8_t(a);
      // At full alpha the source colour is used directly. At alpha 0 the colour bytes are left as
      // they were.
      if (a == 255) {
        p[0] = color[0], p[1] = color[1], p[2] = color[2];
      } else if (a > 0) {
        for (int c = 0; c < 3; ++c) {
          unsigned mix = (color[c] * s >> 8) + (p[c] * (255 - s) >> 8);
          p[c] = uint8_t(int(double(mix) / (double(a) / 255.0)));
        }
      }
    }
  }
}

// A glyph the passes can draw without leaving its cell, or false.
bool Sane(GlyphBitmap& g) {
  if (g.left < 0 || g.top < 0 || g.width < 0 || g.rows < 0 || g.advance < 0 || g.cellHeight < 0)
    return false;
  // A glyph with no pixels counts as blank. It keeps its advance and cell height, so it still
  // takes space.
  if (g.width == 0 || g.rows == 0 || !g.bitmap) {
    g.width = g.rows = 0;
    return true;
  }
  if (g.bytesPerPixel != 1 && g.bytesPerPixel != 4) return false;
  if (g.pitch < g.width * g.bytesPerPixel) return false;
  // Growing the advance and the cell height keeps every pass inside the cell, even when a font
  // reports metrics smaller than the bitmap.
  g.advance = std::max(g.advance, g.left + g.width);
  g.cellHeight = std::max(g.cellHeight, g.top + g.rows);
  return true;
}

} // namespace

// --- CAtlas ---------------------------------------------------------------

CFontRenderer::CAtlas::CAtlas(ISurfaceFactory* factory, int pageWidth, int pageHeight)
    : m_factory(factory), m_pageWidth(pageWidth), m_pageHeight(pageHeight) {
  // A non-positive page size makes no page. Allocate then returns empty cells unless a cell is
  // larger than the page.
  if (pageWidth > 0 && pageHeight > 0) NewPage(pageWidth, pageHeight);
}

void CFontRenderer::CAtlas::NewPage(int w, int h) {
  m_page = MakePage(w, h);
}

SurfacePtr CFontRenderer::CAtlas::MakePage(int w, int h) const {
  SurfacePtr page = m_factory ? m_factory->Create() : nullptr;
  // Init returns true on failure. A null page then makes Allocate return an empty cell.
  if (!page || page->Init(w, h, ISurface::PF_A8R8G8B8, 0)) return nullptr;
  // New pages are cleared, so an unused part of a cell stays transparent.
  page->Lock();
  page->Clear();
  page->Unlock();
  return page;
}

CFontRenderer::CClippedSurface CFontRenderer::CAtlas::Allocate(int w, int h) {
  if (w < 0 || h < 0) return {};
  // A cell larger than a page gets a page of its own; the shelves go on.
  if (w > m_pageWidth || h > m_pageHeight) return {MakePage(w, h), 0, 0, w, h};
  // Shelf packing keeps a one-pixel gap. On a 512-wide page with m_x at 500, a 20-wide cell starts
  // a new shelf at m_y + shelf height + 1.
  if (m_x + w > m_pageWidth) {
    m_x = 0;
    m_y += m_shelfHeight + 1;
    m_shelfHeight = 0;
  }
  // A page is also made here when there is none, for example after an earlier MakePage failure.
  if (m_y + h > m_pageHeight || !m_page) {
    NewPage(m_pageWidth, m_pageHeight);
    m_x = m_y = 0;
  }
  if (!m_page) return {};
  m_shelfHeight = std::max(m_shelfHeight, h);
  CClippedSurface cell{m_page, m_x, m_y, w, h};
  m_x += w + 1;
  return cell;
}

// --- CFontRenderer --------------------------------------------------------

CFontRenderer::CFontRenderer(FontChain chain, ISurfaceFactory* surfaces)
    : m_chain(std::move(chain)), m_surfaces(surfaces) {}

void CFontRenderer::SetEncoding(ScriptCharset e) {
  m_encoding = e;
  for (auto& font : m_chain)
    if (font) font->SetEncoding(e);
}

bool CFontRenderer::SetFont(const std::string& face, int charset, uint8_t size, bool bold,
                            bool italic, bool underline, bool strikeout) {
  m_face = face;
  m_size = size;
  // Shadow and outline are set through their own setters, so only those two bits survive a font
  // change.
  m_style = uint8_t((m_style & (kShadow | kOutline)) | (bold ? kBold : 0) |
                    (italic ? kItalic : 0) | (underline ? kUnderline : 0) |
                    (strikeout ? kStrikeout : 0));
  // Open returns true on failure. The first font in the chain that opens becomes current. If none
  // opens, the result is true and m_current stays as it was.
  for (auto& font : m_chain) {
    if (font && !font->Open(face, charset, size, bold, italic)) {
      m_current = font;
      return false;
    }
  }
  return true;
}

void CFontRenderer::SetShadow(bool on) {
  m_style = uint8_t(on ? m_style | kShadow : m_style & ~kShadow);
}

void CFontRenderer::SetOutline(bool on) {
  m_style = uint8_t(on ? m_style | kOutline : m_style & ~kOutline);
}

uint16_t CFontRenderer::CharCode(const char* p, const char* end) const {
  if (p >= end) return 0;
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  const size_t left = size_t(end - p);
  switch (m_encoding) {
  case ShiftJis:
  case EucJp:
    // A lead byte with no following byte is returned as a single byte.
    if (IsLeadByte(b[0], m_encoding) && left >= 2) return uint16_t(b[0] << 8 | b[1]);
    return b[0];
  case Utf8: {
    if (b[0] < 0x80) return b[0];
    // The lead's count from IsLeadByte is used as the number of continuation bytes: 1 to 3.
    size_t n = size_t(IsLeadByte(b[0], Utf8));
    if (n == 0 || n > 3) return 0;  // a stray continuation byte or an over-long lead
    if (left < n + 1) return b[0];
    // The mask keeps the payload bits of the lead. For "é" (C3 A9), n is 1, c starts at 0x03, and
    // it becomes 0x03 << 6 | 0x29 = 0xE9.
    uint32_t c = b[0] & (0x3F >> n);
    for (size_t i = 1; i <= n; ++i) {
      if ((b[i] & 0xC0) != 0x80) return 0;
      c = c << 6 | (b[i] & 0x3F);
    }
    // A code above U+FFFF cannot fit in 16 bits, so only its high surrogate is returned.
    if (c >= 0x10000) return uint16_t(0xD800 + ((c - 0x10000) >> 10));  // high surrogate
    return uint16_t(c);
  }
  }
  return 0;
}

void CFontRenderer::ResetGlyphCacheForTesting() {
  GlyphCache().clear();
}

CFontRenderer::CClippedSurface CFontRenderer::RenderGlyph(uint16_t code, uint32_t color,
                                                           uint32_t shadowColor,
                                                           uint32_t outlineColor) {
  // There is no current font before a SetFont succeeds, and code 0 stands for an unreadable
  // character, so both give an empty cell.
  if (!m_current || code == 0) return {};
  GlyphKey key{m_face, color, shadowColor, outlineColor,
               uint32_t(m_style) << 24 | uint32_t(m_size) << 16 | code};
  auto& cache = GlyphCache();
  if (auto hit = cache.find(key); hit != cache.end()) return hit->second;

  CAtlas& atlas = Atlases().try_emplace(m_size / 8, m_surfaces, kPageSide, kPageSide).first->second;
  // The atlases are process-wide, so the factory is refreshed from this renderer on each miss.
  atlas.SetFactory(m_surfaces);
  GlyphBitmap g;
  if (!m_current->GetGlyph(code, g) || !Sane(g)) return {};
  const Decorations d{m_current->GetStrikeoutSize(), m_current->GetStrikeoutPosition(),
                      m_current->GetUnderlineSize(), m_current->GetUnderlinePosition()};
  const bool shadow = m_style & kShadow, outline = m_style & kOutline;
  // The outline adds one pixel on each side and the shadow one more on the right and bottom.
  const int w = g.advance + (outline ? 2 : 0) + (shadow ? 1 : 0);
  const int h = g.cellHeight + (outline ? 2 : 0) + (shadow ? 1 : 0);
  CClippedSurface handle = atlas.Allocate(w, h);
  if (handle.Empty()) return {};

  // A plain space keeps its cleared cell. It is drawn only when underline or strikeout must cross
  // it.
  if (!IsSpace(code, m_encoding) || (m_style & (kUnderline | kStrikeout))) {
    ISurface& page = *handle.surface;
    page.Lock();
    const Cell cell{&page, handle.x, handle.y, w, h};
    const Bgr text(color);
    // The order matters: the shadow goes first, the outline blends over it, and the glyph is
    // composited on top.
    if (shadow) DrawShadow(cell, g, m_style, d, Bgr(shadowColor));
    if (outline) DrawOutline(cell, g, m_style, d, Bgr(outlineColor));
    DrawGlyph(cell, g, m_style, text);
    const int k = outline ? 1 : 0;
    // The decorations are drawn last, in the text colour, with the same one-pixel outline offset
    // as the glyph.
    if (m_style & kUnderline) cell.Bar((long long)d.up + k, d.us, text);
    if (m_style & kStrikeout) cell.Bar((long long)d.sp + k, d.ss, text);
    page.CommitPixels();
    page.Unlock();
  }
  // Every result that got a cell is cached, blank spaces included. A failure before allocation is
  // not cached and is tried again next time.
  cache.emplace(std::move(key), handle);
  return handle;
}

} // namespace orvanta
