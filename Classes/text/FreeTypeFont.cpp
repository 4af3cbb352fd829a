// FreeType rasterisation of game font files.
#include "text/FreeTypeFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdlib>

#include "text/FaceMetrics.h"
#include "util/Charset.h"

namespace orvanta {

namespace {

// Live fonts, searched for a copy of a file's bytes.
std::vector<CFreeTypeFont*>& Registry() {
  // Allocated on the heap and never deleted, so the vector outlives any static font whose
  // destructor still erases itself from it.
  static auto* fonts = new std::vector<CFreeTypeFont*>;
  return *fonts;
}

} // namespace

CFreeTypeFont::CFreeTypeFont(const CFileFactory* files)
    : m_file(files ? files->Create() : std::make_unique<CFile>()) {
  // When the library cannot start, m_library stays null; Open then reports success with no face,
  // and GetGlyph returns false for every code.
  if (FT_Init_FreeType(&m_library)) m_library = nullptr;
  Registry().push_back(this);
}

CFreeTypeFont::~CFreeTypeFont() {
  auto& fonts = Registry();
  // Every constructor pushed its font, so find always hits an entry here.
  fonts.erase(std::find(fonts.begin(), fonts.end(), this));
  // The face is released before the library that made it.
  if (m_ftFace) FT_Done_Face(m_ftFace);
  if (m_library) FT_Done_FreeType(m_library);
}

// Returns true on failure. The bytes come from another live font of the same face name, or from
// this font's own earlier load, so reopening at a new size does not read the file again.
bool CFreeTypeFont::Open(const std::string& face, int, uint8_t size, bool, bool) {
  std::shared_ptr<const std::string> data;
  for (CFreeTypeFont* other : Registry())
    if (other != this && other->m_data && other->m_face == face) data = other->m_data;
  if (!data && m_data && m_face == face) data = m_data;
  if (!data) {
    // A file that cannot be opened or fully read fails the whole Open.
    if (m_file->Open(face)) return true;
    auto bytes = std::make_shared<std::string>();
    bool failed = ReadAll(*m_file, *bytes);
    m_file->Close();
    if (failed) return true;
    data = std::move(bytes);
  }
  // The face reads the bytes in place: close it before they may go.
  if (m_ftFace) FT_Done_Face(m_ftFace);
  m_ftFace = nullptr;
  // Other fonts may still hold the old bytes through their shared pointers.
  m_data = std::move(data);
  m_face = face;
  m_size = size;
  m_baseline = 0;
  // Zeroed first, so a face that fails to load reports no decorations.
  m_strikeoutSize = m_strikeoutPosition = m_underlineSize = m_underlinePosition = 0;
  if (!m_library ||
      FT_New_Memory_Face(m_library, reinterpret_cast<const FT_Byte*>(m_data->data()),
                         FT_Long(m_data->size()), 0, &m_ftFace))
    m_ftFace = nullptr;
  if (!m_ftFace) return false;
  // Sizes are in 26.6 fixed point: size 24 asks for a cell height of 1536; width 0 means the same
  // as the height.
  FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_CELL, 0, FT_Long(size) * 64, 0, 0};
  if (FT_Request_Size(m_ftFace, &request) && m_ftFace->num_fixed_sizes > 0) {
    // A bitmap font: the strike nearest the size.
    int best = 0;
    // Ties keep the earlier strike: strikes 12, 16 and 24 at size 20 give 8, 4 and 4 apart, so 16
    // is chosen.
    for (int i = 1; i < m_ftFace->num_fixed_sizes; ++i)
      if (std::abs(m_ftFace->available_sizes[i].height - size) <
          std::abs(m_ftFace->available_sizes[best].height - size))
        best = i;
    FT_Select_Size(m_ftFace, best);
  }
  const FT_Size_Metrics& metrics = m_ftFace->size->metrics;
  // Design units are scaled to pixels: ascender 880, 1000 units per em, 24 ppem gives 21. The
  // 64-bit product keeps large faces from overflowing.
  if (m_ftFace->units_per_EM != 0)
    m_baseline = int(int64_t(m_ftFace->ascender) * metrics.y_ppem / m_ftFace->units_per_EM);
  else
    m_baseline = int(metrics.ascender >> 6);
  FaceDecorations d = ReadFaceDecorations(m_ftFace, m_baseline, m_size);
  m_strikeoutSize = d.strikeoutSize, m_strikeoutPosition = d.strikeoutPosition;
  m_underlineSize = d.underlineSize, m_underlinePosition = d.underlinePosition;
  return false;
}

bool CFreeTypeFont::GetGlyph(uint16_t code, GlyphBitmap& out) {
  if (!m_ftFace) return false;
  FT_ULong ch = code;
  // Double-byte codes and the half-width katakana are CP932 bytes.
  if (m_encoding == ShiftJis && (code > 0xFF || (code >= 0xA1 && code <= 0xDF))) {
    const unsigned lead = code >> 8, trail = code & 0xFF;
    // Trail bytes run 0x40 to 0xFC, skipping 0x7F; 0x8120 fails on its trail byte.
    const bool pair = IsLeadByte(uint8_t(lead), ShiftJis) && trail >= 0x40 && trail != 0x7F &&
                      trail <= 0xFC;
    if (code > 0xFF && !pair) return false;
    const char bytes[2] = {char(lead), char(trail)};
    std::u16string wide = code > 0xFF ? SjisToUtf16({bytes, 2}) : SjisToUtf16({bytes + 1, 1});
    // A code that converts to no unit or to two units has no glyph here.
    if (wide.size() != 1) return false;
    ch = wide[0];
  }
  // Loaded and rendered apart, so that a broken outline asking for a huge
  // bitmap is refused before FreeType allocates it.
  if (FT_Load_Char(m_ftFace, ch, FT_LOAD_NO_HINTING)) return false;
  FT_GlyphSlot slot = m_ftFace->glyph;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    // The control box is in 26.6 units, hence the factor of 64.
    if (box.xMax - box.xMin > kMaxCell * 64 || box.yMax - box.yMin > kMaxCell * 64) return false;
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) return false;
  const FT_Bitmap& bm = slot->bitmap;
  GlyphBitmap g;
  g.advance = int(slot->advance.x >> 6);
  g.cellHeight = m_size;
  g.left = slot->bitmap_left;
  // Row offset of the bitmap inside the cell: baseline 21 and bitmap_top 17 give 4.
  g.top = m_baseline - slot->bitmap_top;
  g.width = int(bm.width);
  g.rows = int(bm.rows);
  if (g.width > 0 && g.rows > 0 && bm.buffer) {
    // Rows are read top-down from the buffer, so bottom-up bitmaps are refused.
    if (bm.pitch < 0) return false;
    g.bytesPerPixel = 1;
    if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
      // Points into the glyph slot; it holds only until the next load on this face.
      g.bitmap = bm.buffer;
      g.pitch = bm.pitch;
    } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
      m_mono.resize(size_t(g.width) * g.rows);
      for (int i = 0; i < g.rows; ++i)
        for (int j = 0; j < g.width; ++j)
          m_mono[size_t(i) * g.width + j] =
              (bm.buffer[size_t(i) * bm.pitch + j / 8] & (0x80 >> (j % 8))) ? 255 : 0;
      // m_mono is reused, so the next mono glyph overwrites this one.
      g.bitmap = m_mono.data();
      g.pitch = g.width;
    } else {
      return false;
    }
  } else {
    g.width = g.rows = 0;
  }
  // Clamped so the bitmap fits the cell: the advance reaches the bitmap's right edge and the
  // height its lowest row, for example top 4 with 24 rows in a 24 cell gives 28.
  g.left = std::max(g.left, 0);
  g.top = std::max(g.top, 0);
  g.advance = std::max(g.advance, g.left + g.width);
  g.cellHeight = std::max(g.cellHeight, g.top + g.rows);
  // Checked after growing, so clamping cannot push a cell past kMaxCell.
  if (g.advance > kMaxCell || g.cellHeight > kMaxCell) return false;
  out = g;
  return true;
}

} // namespace orvanta
