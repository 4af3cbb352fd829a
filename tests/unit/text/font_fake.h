// A font with one programmable glyph per code, for renderer tests.
#pragma once

#include <map>
#include <vector>

#include "text/Font.h"

namespace orvanta {

class FakeFont : public orvanta::CFont {
public:
  struct Glyph {
    int advance = 0, cellHeight = 0, left = 0, top = 0, width = 0, rows = 0, bpp = 1;
    std::vector<uint8_t> pixels;  // rows x width x bpp, no padding
  };

  bool Open(const std::string& face, int, uint8_t size, bool, bool) override {
    ++opens;
    // Failure is true, as with every Open in these tests; size and face then keep their earlier
    // values, and opens still counts the attempt.
    if (fail) return true;
    m_size = size;
    openedFace = face;
    return false;
  }
  bool GetGlyph(uint16_t code, GlyphBitmap& out) override {
    ++calls;
    auto it = glyphs.find(code);
    // A missing code returns false but still counts in calls, which tests use to show that
    // failures are not cached.
    if (it == glyphs.end()) return false;
    const Glyph& g = it->second;
    out = GlyphBitmap{};
    out.advance = g.advance, out.cellHeight = g.cellHeight, out.left = g.left, out.top = g.top;
    out.width = g.width, out.rows = g.rows;
    if (!g.pixels.empty()) {
      // The bitmap points into the stored vector, so it stays valid only while that entry of
      // glyphs is unchanged; pitch is width times bpp because rows have no padding, e.g. width 2
      // at bpp 4 gives 8.
      out.bitmap = g.pixels.data();
      out.bytesPerPixel = g.bpp;
      out.pitch = g.width * g.bpp;
    }
    return true;
  }
  void SetDecorations(int ss, int sp, int us, int up) {
    m_strikeoutSize = ss, m_strikeoutPosition = sp, m_underlineSize = us, m_underlinePosition = up;
  }

  std::map<uint16_t, Glyph> glyphs;
  bool fail = false;
  int opens = 0, calls = 0;
  std::string openedFace;
};

} // namespace orvanta
