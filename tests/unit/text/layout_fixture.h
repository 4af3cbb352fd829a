// A text layer over the real glyph renderer with a font of fixed cells, so
// that every width is known: a code below 0x100 is size / 2 wide, any other
// code size wide, every cell size tall; code 0x7F has no glyph. The layer
// reads UTF-8, its faces are the fixed font's, and ruby is 12 pixels.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GRAPHICS/Layer.h"
#include "GRAPHICS/TweenRegistry.h"
#include "text/LinkableTextLayer.h"

namespace orvanta::test {

class CellFont : public CFont {
public:
  bool Open(const std::string& face, int, uint8_t size, bool, bool) override {
    if (face != kFace) return true;
    m_size = size;
    return false;
  }
  bool GetGlyph(uint16_t code, GlyphBitmap& out) override {
    if (code == 0x7F) return false;
    int w = code < 0x100 ? m_size / 2 : m_size;
    m_ink.assign(std::size_t(w) * m_size, 0xFF);
    out = GlyphBitmap{};
    out.advance = w;
    out.cellHeight = m_size;
    out.width = w;
    out.rows = m_size;
    out.bitmap = m_ink.data();
    out.bytesPerPixel = 1;
    out.pitch = w;
    return true;
  }
  static constexpr const char* kFace = "layout-cells";

private:
  std::vector<uint8_t> m_ink;
};

struct LayoutRig {
  CSurfaceFactory surfaces;
  CLayerFactory layers{nullptr};
  std::shared_ptr<CFontRenderer> renderer = std::make_shared<CFontRenderer>(
      CFontRenderer::FontChain{std::make_shared<CellFont>(), nullptr, nullptr}, &surfaces);
  std::shared_ptr<CLinkableTextLayer> layer =
      std::make_shared<CLinkableTextLayer>(renderer, &layers, &surfaces);

  explicit LayoutRig(int width = 100, int height = 480) {
    CTweenRegistry::Instance().Clear();
    layer->SetEncoding(Utf8);
    CFontProperty& f = layer->FontProperty();
    f.face = f.rubyFace = CellFont::kFace;
    f.rubySize = 12;
    f.width = width;
    f.height = height;
  }
  ~LayoutRig() { CTweenRegistry::Instance().Clear(); }

  CFontProperty& Font() { return layer->FontProperty(); }
  const CTextLayer::COneLine& Line(int i) const { return *layer->GetLines().at(std::size_t(i)); }
  // The texts of line i's blocks, joined.
  std::string Text(int i) const {
    std::string s;
    for (const auto& b : Line(i).GetBlocks()) s += b->m_text;
    return s;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> v;
    for (std::size_t i = 0; i < layer->GetLines().size(); ++i) v.push_back(Text(int(i)));
    return v;
  }
  std::vector<int> Xs(int i) const {
    std::vector<int> v;
    for (const auto& b : Line(i).GetBlocks()) v.push_back(b->m_x);
    return v;
  }
  // One pass of the frame: layout, links.
  void Frame() { layer->Update(CMatrix2D(), 255); }
};

} // namespace orvanta::test
