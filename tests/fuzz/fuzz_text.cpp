// Prints arbitrary bytes into a text layer, Shift_JIS when the first byte
// is even, UTF-8 when odd; the other bits of that byte set hanging, an
// indent pair and a link. Pages that overflow are cleared and the rest is
// printed again, so held blocks and refused blocks are exercised too. The
// font gives fixed cells, so only the layer's own code is under test.
#include "GRAPHICS/TweenRegistry.h"
#include "text/LinkableTextLayer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace orvanta;

namespace {

class CellFont : public CFont {
public:
  bool Open(const std::string&, int, uint8_t size, bool, bool) override {
    m_size = size;
    return false;
  }
  bool GetGlyph(uint16_t code, GlyphBitmap& out) override {
    if (code % 7 == 0) return false;  // some characters without a glyph
    int w = code < 0x100 ? m_size / 2 : m_size;
    m_ink.assign(std::size_t(w) * m_size, uint8_t(code));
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

private:
  std::vector<uint8_t> m_ink;
};

int Count(const CTextLayer& layer) {
  int n = 0;
  for (const auto& line : layer.GetLines())
    for (const auto& b : line->GetBlocks()) n += int(b->m_body.size() + b->m_ruby.size());
  return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static CSurfaceFactory surfaces;
  static CLayerFactory layers(nullptr);
  static auto fonts = std::make_shared<CFontRenderer>(
      CFontRenderer::FontChain{std::make_shared<CellFont>(), nullptr, nullptr}, &surfaces);
  const uint8_t mode = data[0];
  CLinkableTextLayer layer(fonts, &layers, &surfaces);
  layer.SetEncoding(mode & 1 ? Utf8 : ShiftJis);
  CFontProperty& f = layer.FontProperty();
  f.face = f.rubyFace = "cells";
  f.width = 200;
  f.height = 100;
  f.hung = (mode >> 1) & 1;
  if (mode & 4) layer.SetIndentPairs({{"(", ")"}, {"[", "]"}}, mode & 8);
  if (mode & 16) layer.BeginLink([] {});
  // A copy of exactly the input's bytes, so that reading past it is caught.
  std::vector<char> bytes(data + 1, data + size);
  std::string rest(bytes.begin(), bytes.end());
  int r = layer.Print(std::string_view(bytes.data(), bytes.size()), rest);
  for (int page = 0; r == CTextLayer::FULL && page < 64; ++page) {
    if (layer.GetCharCounter() != Count(layer)) __builtin_trap();
    CTextLayer::CTweenInfo out;
    out.param = CTextLayer::CTweenInfo::P_ALPHA;
    out.out = 1;
    out.diff = -255;
    layer.Clear({out});
    std::vector<char> again(rest.begin(), rest.end());
    r = layer.Print(std::string_view(again.data(), again.size()), rest);
  }
  if (r >= 0 && r != Count(layer)) __builtin_trap();
  layer.Layout();
  layer.SetGlyph(nullptr);
  layer.Appear({CTextLayer::CTweenInfo{}}, true);
  if (layer.GetMaxLineWidth() < 0 || layer.GetTextBottom() < 0) __builtin_trap();
  UpdateAllTweens(1);
  UpdateAllTweens(100000);  // the vanish tweens end; nothing is left between runs
  if (CTweenRegistry::Instance().Size() != 0) __builtin_trap();
  return 0;
}
