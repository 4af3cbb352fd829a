// A pre-rendered font: face "abc" at size 24 is the file abc_24.rft (or
// abc_24.rft.rft), whose entries are images of coverage values or, in
// colour fonts, of 32-bit pixels.
#pragma once

#include <string>

#include "GRAPHICS/Surface.h"
#include "GRAPHICS/image/GraphicLoaders.h"
#include "file/FileFactory.h"
#include "text/Font.h"

namespace orvanta {

class CRenderedFont : public CFont {
public:
  CRenderedFont(IGraphicLoader* loaders, const CFileFactory* files)
      : m_loaders(loaders), m_files(files) {}

  // Ignores charset and the style flags; true when the file is missing or
  // not a .rft file.
  bool Open(const std::string& face, int charset, uint8_t size, bool bold,
            bool italic) override;
  // Spaces missing from the file are blank cells; an entry that does not
  // decode to the file's kind of image (8-bit coverage, or 32-bit colour)
  // fails.
  bool GetGlyph(uint16_t code, GlyphBitmap& out) override;

  const std::string& GetPath() const { return m_path; }
  bool IsColor() const { return m_color; }

private:
  IGraphicLoader* m_loaders;
  const CFileFactory* m_files;
  std::string m_path;
  bool m_color = false;
  CSurface m_scratch;  // the last decoded entry
};

} // namespace orvanta
