// A font file of the game (TrueType, OpenType) rasterised with FreeType.
// The face name is the file's name, read through the file factory; fonts
// that open the same name share one copy of its bytes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "file/FileFactory.h"
#include "text/Font.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace orvanta {

class CFreeTypeFont : public CFont {
public:
  explicit CFreeTypeFont(const CFileFactory* files);
  ~CFreeTypeFont() override;
  CFreeTypeFont(const CFreeTypeFont&) = delete;
  CFreeTypeFont& operator=(const CFreeTypeFont&) = delete;

  // Fails only when the file cannot be opened; a file that is no valid face
  // still counts as opened and then produces no glyphs.
  bool Open(const std::string& face, int charset, uint8_t size, bool bold,
            bool italic) override;
  bool GetGlyph(uint16_t code, GlyphBitmap& out) override;

  const std::string& GetFace() const { return m_face; }
  bool HasFace() const { return m_ftFace != nullptr; }
  int GetBaseline() const { return m_baseline; }

private:
  std::unique_ptr<CFile> m_file;
  std::string m_face;
  std::shared_ptr<const std::string> m_data;  // the font file's bytes
  FT_Library m_library = nullptr;
  FT_Face m_ftFace = nullptr;
  int m_baseline = 0;
  std::vector<uint8_t> m_mono;  // a 1-bit glyph widened to coverage
};

} // namespace orvanta
