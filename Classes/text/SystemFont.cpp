// Installed faces through FreeType, with the system's grey levels.
#include "text/SystemFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>

#include "text/FaceMetrics.h"
#include "util/Charset.h"

namespace orvanta {

namespace {

// Face names go to FindSystemFace as UTF-8; a name that is already UTF-8 passes through unchanged.
std::string ToUtf8(const std::string& s, ScriptCharset e) {
  switch (e) {
  case ShiftJis: return SjisToUtf8(s);
  case EucJp: return EucToUtf8(s);
  case Utf8: break;
  }
  return s;
}

// The Unicode character of a code; 0 when there is none.
FT_ULong ToUnicode(uint16_t code, ScriptCharset e) {
  // Under Utf8 a code is already a UTF-16 unit; under EucJp no code maps, so every glyph lookup
  // finds nothing.
  if (e == Utf8) return code;
  if (e != ShiftJis) return 0;
  if (code < 0x80) return code;
  const char bytes[2] = {char(code >> 8), char(code & 0xFF)};
  // Codes above 0xFF are a lead and trail byte pair; codes 0x80 to 0xFF are single bytes; only a
  // result of exactly one UTF-16 unit counts.
  std::u16string wide = code > 0xFF ? SjisToUtf16({bytes, 2}) : SjisToUtf16({bytes + 1, 1});
  return wide.size() == 1 ? wide[0] : 0;
}

// 26.6 to whole pixels, rounded.
int Pixels(FT_Pos v) { return int((v + 32) >> 6); }

} // namespace

CSystemFont::~CSystemFont() {
  Release();
}

void CSystemFont::Release() {
  // Frees only this font's size; m_face is then cleared.
  if (m_ftSize) FT_Done_Size(m_ftSize);
  m_ftSize = nullptr;
  m_face = {};
}

bool CSystemFont::Open(const std::string& face, int, uint8_t size, bool bold, bool italic) {
  Release();
  m_size = size;
  // Zeroed first, so a failed open leaves every metric at 0.
  m_ascent = m_halfSpace = m_fullSpace = 0;
  m_strikeoutSize = m_strikeoutPosition = m_underlineSize = m_underlinePosition = 0;
  m_face = FindSystemFace(ToUtf8(face, m_encoding), bold, italic);
  if (m_face.face && FT_New_Size(m_face.face, &m_ftSize)) m_ftSize = nullptr;
  if (!m_ftSize) {
    m_face = {};
    return false;  // the system font never fails; it just has no glyphs
  }
  // The face is shared, so this size must be active before the request changes its scale.
  FT_Activate_Size(m_ftSize);
  // Asks for a cell height of size pixels in 26.6 units; width 0 means the same as the height.
  FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_CELL, 0, FT_Long(size) * 64, 0, 0};
  FT_Request_Size(m_face.face, &request);
  const FT_Size_Metrics& metrics = m_ftSize->metrics;
  m_ascent = Pixels(metrics.ascender);
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(m_face.face, FT_SFNT_OS2));
  // The OS/2 average width is used when the table is present and valid; otherwise half the largest
  // advance stands in.
  if (os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0)
    m_halfSpace = Pixels(FT_MulFix(os2->xAvgCharWidth, metrics.x_scale));
  else
    m_halfSpace = Pixels(metrics.max_advance) / 2;
  m_fullSpace = 2 * m_halfSpace;
  FaceDecorations d = ReadFaceDecorations(m_face.face, m_ascent, size);
  m_strikeoutSize = d.strikeoutSize, m_strikeoutPosition = d.strikeoutPosition;
  m_underlineSize = d.underlineSize, m_underlinePosition = d.underlinePosition;
  // Presized for a glyph of twice the cell area; GetGlyph grows it further when needed.
  if (m_buffer.size() < size_t(2) * size * size) m_buffer.resize(size_t(2) * size * size);
  return false;
}

std::string CSystemFont::GetFamily() const {
  return m_face.face && m_face.face->family_name ? m_face.face->family_name : "";
}

bool CSystemFont::GetGlyph(uint16_t code, GlyphBitmap& out) {
  if (!m_ftSize) return false;
  FT_Face face = m_face.face;
  // Another font may have activated its own size on the shared face since Open.
  FT_Activate_Size(m_ftSize);
  FT_ULong ch = ToUnicode(code, m_encoding);
  FT_UInt index = ch ? FT_Get_Char_Index(face, ch) : 0;
  bool inked = false;
  // FT_LOAD_NO_BITMAP forces the outline, so embedded bitmaps are never used.
  if (index && !FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP)) {
    FT_GlyphSlot slot = face->glyph;
    if (m_face.emboldened) FT_GlyphSlot_Embolden(slot);
    if (m_face.slanted) FT_GlyphSlot_Oblique(slot);
    // Only an 8-bit grey bitmap with positive width, rows and pitch counts as inked.
    inked = !FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) && slot->bitmap.width > 0 &&
            slot->bitmap.rows > 0 && slot->bitmap.pitch > 0 &&
            slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
  }
  out = GlyphBitmap{};
  out.cellHeight = m_size;
  if (!inked) {
    // Spaces have no outline: blank cells of the average width or twice it.
    if (code == 0x20)
      out.advance = m_halfSpace;
    else if (code == 0x3000 || (code == 0x8140 && m_encoding == ShiftJis))
      out.advance = m_fullSpace;
    else
      return false;
    return true;
  }
  FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  out.advance = Pixels(slot->advance.x);
  out.left = std::max(slot->bitmap_left, 0);
  // Top is measured down from the ascent: ascent 20 and bitmap_top 18 give top 2; a glyph rising
  // above the ascent is clamped to 0.
  out.top = std::max(m_ascent - slot->bitmap_top, 0);
  out.width = int(bm.width);
  out.rows = int(bm.rows);
  out.bytesPerPixel = 1;
  // Rows are padded to a multiple of 4 bytes: width 13 gives pitch 16.
  out.pitch = (out.width + 3) & ~3;
  // The cell widens and deepens to hold the whole bitmap.
  out.advance = std::max(out.advance, out.left + out.width);
  out.cellHeight = std::max(out.cellHeight, out.top + out.rows);
  if (out.advance < 1 || out.cellHeight < 1) return false;
  if (out.advance > kMaxCell || out.cellHeight > kMaxCell) return false;
  size_t bytes = size_t(out.pitch) * out.rows;
  if (m_buffer.size() < bytes) m_buffer.resize(bytes);
  // 256 coverage levels to the system's 65, then back to 0..255.
  for (int i = 0; i < out.rows; ++i)
    for (int j = 0; j < out.width; ++j) {
      // Full coverage 255 becomes level 64, and 4 * 64 = 256 is capped at 255; coverage 128
      // becomes level 32, giving 128.
      unsigned v = (bm.buffer[size_t(i) * bm.pitch + j] * 64u + 127) / 255;
      m_buffer[size_t(i) * out.pitch + j] = uint8_t(std::min(4 * v, 255u));
    }
  out.bitmap = m_buffer.data();
  return true;
}

} // namespace orvanta
