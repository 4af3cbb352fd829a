// An installed face, looked up by name (Windows names of the Japanese
// system faces included) and rasterised the way the system's grey glyph
// outlines come: 65 grey levels, scaled to 0..255. Never fails to open.
#pragma once

#include <vector>

#include "platform/SystemFace.h"
#include "text/Font.h"

typedef struct FT_SizeRec_* FT_Size;

namespace orvanta {

class CSystemFont : public CFont {
public:
  CSystemFont() = default;
  ~CSystemFont() override;
  CSystemFont(const CSystemFont&) = delete;
  CSystemFont& operator=(const CSystemFont&) = delete;

  // face is in the encoding's charset; size is the cell height.
  bool Open(const std::string& face, int charset, uint8_t size, bool bold,
            bool italic) override;
  // Codes are Shift_JIS under ShiftJis, UTF-16 units under Utf8.
  bool GetGlyph(uint16_t code, GlyphBitmap& out) override;

  int GetAscent() const { return m_ascent; }
  int GetHalfSpace() const { return m_halfSpace; }
  bool HasFace() const { return m_face.face != nullptr; }
  // The family of the face in use; "" without one.
  std::string GetFamily() const;

private:
  void Release();

  SystemFace m_face;
  FT_Size m_ftSize = nullptr;  // this font's size on the shared face
  int m_ascent = 0;
  int m_halfSpace = 0, m_fullSpace = 0;
  std::vector<uint8_t> m_buffer;  // the last glyph, grows only
};

} // namespace orvanta
