// Glyph cells: a chain of fonts turned into pictures with shadow, outline,
// underline and strikeout, packed into shared 512 x 512 pages and cached for
// the whole run by face, colours, style, size and code.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "GRAPHICS/Renderer.h"
#include "GRAPHICS/Surface.h"
#include "text/Font.h"

namespace orvanta {

class CFontRenderer {
public:
  // Style byte bits.
  enum { kBold = 1, kItalic = 2, kUnderline = 4, kStrikeout = 8, kShadow = 16, kOutline = 32 };

  // A rectangle of a glyph page; the empty handle has no surface.
  struct CClippedSurface {
    std::shared_ptr<ISurface> surface;
    int x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return !surface; }
  };

  // Shelf packing of cells into pages of one size class.
  class CAtlas {
  public:
    CAtlas(ISurfaceFactory* factory, int pageWidth, int pageHeight);
    // A cell larger than a page gets a page of its own size; the empty
    // handle when the factory cannot make a page.
    CClippedSurface Allocate(int w, int h);
    // Pages from now on come from factory.
    void SetFactory(ISurfaceFactory* factory) { m_factory = factory; }

  private:
    void NewPage(int w, int h);
    SurfacePtr MakePage(int w, int h) const;
    ISurfaceFactory* m_factory;
    int m_pageWidth, m_pageHeight;
    std::shared_ptr<ISurface> m_page;
    int m_shelfHeight = 0, m_x = 0, m_y = 0;
  };

  using FontChain = std::array<std::shared_ptr<CFont>, 3>;  // FreeType, rft, system

  CFontRenderer(FontChain chain, ISurfaceFactory* surfaces);
  virtual ~CFontRenderer() = default;
  virtual ScriptCharset GetEncoding() const { return m_encoding; }
  virtual void SetEncoding(ScriptCharset e);

  // true when no font of the chain opened the face.
  bool SetFont(const std::string& face, int charset, uint8_t size, bool bold, bool italic,
               bool underline, bool strikeout);
  const std::string& GetFace() const { return m_face; }
  uint8_t GetSize() const { return m_size; }
  bool GetBold() const { return m_style & kBold; }
  bool GetItalic() const { return m_style & kItalic; }
  bool GetUnderline() const { return m_style & kUnderline; }
  bool GetStrikeout() const { return m_style & kStrikeout; }
  void SetShadow(bool on);
  void SetOutline(bool on);

  // The code of the character that starts at p, by the encoding; end bounds
  // the read (a character cut short by end gives its lead byte alone).
  uint16_t CharCode(const char* p, const char* end) const;
  // Colours are 0xRRGGBB.
  CClippedSurface RenderGlyph(uint16_t code, uint32_t color, uint32_t shadowColor,
                              uint32_t outlineColor);

  // Empties the process-wide glyph cache, so that pages no longer hold
  // cells for the whole run; the atlases go on filling their current
  // pages. For fuzzing, where every input would otherwise add cells.
  static void ResetGlyphCacheForTesting();

private:
  FontChain m_chain;
  ISurfaceFactory* m_surfaces;
  std::shared_ptr<CFont> m_current;
  ScriptCharset m_encoding = ShiftJis;
  std::string m_face;
  uint8_t m_size = 0;
  uint8_t m_style = 0;
};

} // namespace orvanta
