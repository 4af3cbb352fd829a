// Painting the engine's own widgets (text field, dialog) over a finished
// frame of 4-byte pixels B, G, R, X: filled rectangles, outlines and one
// line of text in an installed face. Everything is clipped to a rectangle.
#pragma once

#include "app/ScriptCharset.h"
#include "text/SystemFont.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace orvanta {

class CSurface;

struct WidgetRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const WidgetRect&) const = default;
  bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
  // The part inside both; empty (0 x 0) when they do not meet.
  WidgetRect Intersect(const WidgetRect& o) const;
};

// Colours as 0xRRGGBB.
void FillRect(CSurface& frame, WidgetRect r, uint32_t rgb, const WidgetRect& clip);
// A one-pixel outline along the inside of r.
void OutlineRect(CSurface& frame, const WidgetRect& r, uint32_t rgb, const WidgetRect& clip);

// Script-charset text as UTF-16, for drawing.
std::u16string WidgetText(std::string_view text, ScriptCharset cs);

// An installed face at one cell height, drawing UTF-16 text.
class CWidgetFont {
public:
  // face is a UTF-8 face name; height is clamped to 1..255.
  void Open(const std::string& face, int height);
  int Height() const { return m_height; }
  // Width of text in pixels; a character without a glyph is half a cell.
  int Width(std::u16string_view text);
  // Draws text with its cell's top left at (x, y).
  void Draw(CSurface& frame, int x, int y, std::u16string_view text, uint32_t rgb, const WidgetRect& clip);

private:
  // The glyph of the character at text[i]; i moves past it.
  int Advance(std::u16string_view text, std::size_t& i, GlyphBitmap& glyph, bool& inked);

  CSystemFont m_font;
  int m_height = 0;
};

} // namespace orvanta
