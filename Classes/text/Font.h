// The font interface: a face opened at one pixel size that turns character
// codes into coverage (or colour) bitmaps. Three kinds stand behind it: a
// font file rasterised with FreeType, a pre-rendered .rft font and an
// installed face.
#pragma once

#include <cstdint>
#include <string>

#include "app/ScriptCharset.h"

namespace orvanta {

// One rasterised character. bitmap belongs to the font and stays valid until
// its next GetGlyph or Open; blank glyphs have no bitmap and bytesPerPixel 0.
// Every glyph a font returns satisfies advance >= left + width and
// cellHeight >= top + rows.
struct GlyphBitmap {
  const uint8_t* bitmap = nullptr;
  int advance = 0;        // cell width before decorations
  int cellHeight = 0;
  int left = 0, top = 0;  // bitmap offset inside the cell, never negative
  int width = 0, rows = 0;
  int bytesPerPixel = 0;  // 0 blank, 1 coverage, 4 bytes B, G, R, A
  int pitch = 0;
};

class CFont {
public:
  // The largest glyph side a font gives; larger images or outlines come
  // from broken files and fail.
  static constexpr int kMaxCell = 2048;

  virtual ~CFont() = default;
  // true on failure. charset is a Windows character-set number (128 is
  // Shift_JIS); file-based fonts ignore it and the two style flags.
  virtual bool Open(const std::string& face, int charset, uint8_t size, bool bold,
                    bool italic) = 0;
  // false when the font cannot produce the code.
  virtual bool GetGlyph(uint16_t code, GlyphBitmap& out) = 0;
  virtual uint8_t GetSize() const { return m_size; }
  virtual int GetStrikeoutSize() const { return m_strikeoutSize; }
  virtual int GetStrikeoutPosition() const { return m_strikeoutPosition; }
  virtual int GetUnderlineSize() const { return m_underlineSize; }
  virtual int GetUnderlinePosition() const { return m_underlinePosition; }
  // The charset of the codes GetGlyph receives.
  void SetEncoding(ScriptCharset e) { m_encoding = e; }
  ScriptCharset GetEncoding() const { return m_encoding; }

protected:
  uint8_t m_size = 0;
  int m_strikeoutSize = 0, m_strikeoutPosition = 0;  // rows from the cell top
  int m_underlineSize = 0, m_underlinePosition = 0;
  ScriptCharset m_encoding = ShiftJis;
};

} // namespace orvanta
