// Glyphs decoded from .rft entries.
#include "text/RenderedFont.h"

#include "app/Ini.h"
#include "text/RenderedFontFile.h"

namespace orvanta {

// Returns true on failure; open styles and charsets are ignored.
bool CRenderedFont::Open(const std::string& face, int, uint8_t size, bool, bool) {
  m_color = false;
  m_path = face + "_" + std::to_string(size) + ".rft";
  m_size = size;
  CRenderedFontFile file(m_files);
  // Entry 0, when present, is INI text whose FONT section gives the decorations and the colour
  // flag; missing keys read as 0.
  if (!file.Open(m_path, 0)) {
    std::string text;
    ReadAll(file, text);
    CIni ini;
    ini.Parse(text);
    m_strikeoutSize = ini.GetInt("FONT", "STRIKEOUT_SIZE", 0);
    m_strikeoutPosition = ini.GetInt("FONT", "STRIKEOUT_POSITION", 0);
    m_underlineSize = ini.GetInt("FONT", "UNDERSCORE_SIZE", 0);
    m_underlinePosition = ini.GetInt("FONT", "UNDERSCORE_POSITION", 0);
    m_color = ini.GetInt("FONT", "COLOR_32", 0) != 0;
    return false;
  }
  // Without entry 0, the file must open at this entry; decorations are then zero and the colour
  // flag comes from the file.
  if (file.Open(m_path, 0x41)) return true;
  m_strikeoutSize = m_strikeoutPosition = m_underlineSize = m_underlinePosition = 0;
  m_color = file.IsColor();
  return false;
}

bool CRenderedFont::GetGlyph(uint16_t code, GlyphBitmap& out) {
  CRenderedFontFile file(m_files);
  // A missing entry is blank only for spaces: at size 25 the half space advances (25+1)/2 = 13,
  // the full-width space 25.
  if (file.Open(m_path, code)) {
    int advance;
    if (code == 0x20)
      advance = (m_size + 1) / 2;
    else if (code == 0x3000 || (code == 0x8140 && m_encoding == ShiftJis))
      advance = m_size;
    else
      return false;
    out = GlyphBitmap{};
    out.advance = advance;
    out.cellHeight = m_size;
    return true;
  }
  // LoadImage returns true on failure; without loaders no entry decodes.
  if (!m_loaders || m_loaders->LoadImage(m_scratch, file)) return false;
  const int format = m_color ? ISurface::PF_A8R8G8B8 : ISurface::PF_A8;
  const int w = m_scratch.GetWidth(), h = m_scratch.GetHeight();
  if (m_scratch.GetFormat() != format || w > kMaxCell || h > kMaxCell) return false;
  out = GlyphBitmap{};
  // Points into m_scratch, which the next GetGlyph overwrites.
  out.bitmap = m_scratch.GetLine(0);
  out.advance = out.width = w;
  out.cellHeight = out.rows = h;
  out.bytesPerPixel = m_scratch.GetBytesPerPixel();
  out.pitch = m_scratch.GetPitch();
  return out.bitmap != nullptr;
}

} // namespace orvanta
