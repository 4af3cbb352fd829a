/*
 * Paints widget pieces straight into a frame's 32-bit pixel rows. Rectangles are clipped against
 * both the caller's clip and the frame bounds before any row is touched. Text is first turned into
 * UTF-16, then drawn glyph by glyph through a system font, with each glyph's coverage blended over
 * the pixel already there. Width and Draw share Advance, so measured and drawn widths agree,
 * including the half-cell blank for characters without a glyph. Open must run before Width or
 * Draw, because it sets the cell height that both the font size and the blank width come from.
 */
#include "input/TextFieldPaint.h"

#include "GRAPHICS/Surface.h"
#include "util/Charset.h"

#include <algorithm>

namespace orvanta {

// Edges are half-open. For (0,0,10,10) and (5,5,10,10) the right edge is min(10,15)=10, giving
// (5,5,5,5). Rectangles that only touch, such as (0,0,10,10) and (10,0,5,5), give right == left
// and so the empty rect.
WidgetRect WidgetRect::Intersect(const WidgetRect& o) const {
  int left = std::max(x, o.x), top = std::max(y, o.y);
  int right = std::min(x + width, o.x + o.width), bottom = std::min(y + height, o.y + o.height);
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

namespace {

WidgetRect FrameRect(CSurface& frame) { return {0, 0, frame.GetWidth(), frame.GetHeight()}; }

// Blends each of the three low colour bytes with weight a out of 255, rounding to nearest through
// the +127. The top byte of the result stays zero for the caller to set. With d=0, s=255 and
// a=128: (0 + 32640 + 127)/255 = 128.
uint32_t Mix(uint32_t dst, uint32_t rgb, unsigned a) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    unsigned d = (dst >> shift) & 0xFF, s = (rgb >> shift) & 0xFF;
    out |= ((d * (255 - a) + s * a + 127) / 255) << shift;
  }
  return out;
}

} // namespace

void FillRect(CSurface& frame, WidgetRect r, uint32_t rgb, const WidgetRect& clip) {
  // An empty result has height 0, so the loop writes nothing. The frame bound keeps every row and
  // column inside what GetLine covers.
  r = r.Intersect(clip).Intersect(FrameRect(frame));
  for (int y = r.y; y < r.y + r.height; ++y) {
    auto* line = reinterpret_cast<uint32_t*>(frame.GetLine(y));
    // The top byte is forced to 0xFF whatever the caller's colour holds there.
    std::fill(line + r.x, line + r.x + r.width, rgb | 0xFF000000u);
  }
}

// Draws four one-pixel strips: top, bottom, left and right. The corner pixels are written twice
// with the same colour.
void OutlineRect(CSurface& frame, const WidgetRect& r, uint32_t rgb, const WidgetRect& clip) {
  FillRect(frame, {r.x, r.y, r.width, 1}, rgb, clip);
  FillRect(frame, {r.x, r.y + r.height - 1, r.width, 1}, rgb, clip);
  FillRect(frame, {r.x, r.y, 1, r.height}, rgb, clip);
  FillRect(frame, {r.x + r.width - 1, r.y, 1, r.height}, rgb, clip);
}

std::u16string WidgetText(std::string_view text, ScriptCharset cs) {
  switch (cs) {
  case ShiftJis: return SjisToUtf16(text);
  case EucJp: return EucToUtf16(text);
  case Utf8: break;
  }
  return Utf8ToUtf16(text);
}

void CWidgetFont::Open(const std::string& face, int height) {
  // The clamp keeps the height inside the uint8_t handed to the font below.
  m_height = std::clamp(height, 1, 255);
  m_font.SetEncoding(Utf8);
  m_font.Open(face, 1, static_cast<uint8_t>(m_height), false, false);
}

int CWidgetFont::Advance(std::u16string_view text, std::size_t& i, GlyphBitmap& glyph, bool& inked) {
  char16_t u = text[i++];
  // A surrogate pair is one character, drawn as a blank.
  if (u >= 0xD800 && u <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF) ++i;
  inked = m_font.GetGlyph(u, glyph);
  // Without a glyph the advance is half the cell, rounded up: height 15 gives 8.
  return inked ? glyph.advance : (m_height + 1) / 2;
}

int CWidgetFont::Width(std::u16string_view text) {
  int w = 0;
  GlyphBitmap g;
  bool inked = false;
  for (std::size_t i = 0; i < text.size();) w += Advance(text, i, g, inked);
  return w;
}

void CWidgetFont::Draw(CSurface& frame, int x, int y, std::u16string_view text, uint32_t rgb,
                       const WidgetRect& clip) {
  WidgetRect area = clip.Intersect(FrameRect(frame));
  GlyphBitmap g;
  bool inked = false;
  // Stops once the pen is past the right edge of the visible area. A glyph that starts left of it
  // still draws, clipped pixel by pixel.
  for (std::size_t i = 0; i < text.size() && x < area.x + area.width;) {
    int advance = Advance(text, i, g, inked);
    if (inked && g.bitmap) {
      for (int row = 0; row < g.rows; ++row) {
        int py = y + g.top + row;
        if (py < area.y || py >= area.y + area.height) continue;
        auto* line = reinterpret_cast<uint32_t*>(frame.GetLine(py));
        for (int col = 0; col < g.width; ++col) {
          int px = x + g.left + col;
          if (px < area.x || px >= area.x + area.width) continue;
          const uint8_t* p = g.bitmap + size_t(row) * g.pitch + size_t(col) * g.bytesPerPixel;
          // Coverage is the fourth byte for 4-byte glyph pixels and the only byte otherwise. Zero
          // coverage leaves the frame pixel as it was.
          unsigned a = g.bytesPerPixel == 4 ? p[3] : p[0];
          if (a) line[px] = Mix(line[px], rgb, a) | 0xFF000000u;
        }
      }
    }
    // The pen moves by the advance for blank characters too, matching what Width counted.
    x += advance;
  }
}

} // namespace orvanta
