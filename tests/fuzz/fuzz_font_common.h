// Shared by the font fuzz targets: the input served as a game file, and the
// checks every glyph a font gives must pass.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "file/FileFactory.h"
#include "text/FontRenderer.h"

namespace fuzz {

// Every name ending in suffix opens as the fuzzer's bytes.
class InputFiles : public orvanta::CFileFactory {
public:
  InputFiles(const uint8_t* data, size_t size, std::string suffix)
      : m_data(data), m_size(size), m_suffix(std::move(suffix)) {}
  std::unique_ptr<orvanta::CFile> Create() const override {
    return std::make_unique<File>(*this);
  }

private:
  class File : public orvanta::CFile {
  public:
    explicit File(const InputFiles& owner) : m_owner(owner) {}
    bool Open(const std::string& name) override {
      Close();
      if (!name.ends_with(m_owner.m_suffix) || m_owner.m_size == 0) return true;
      std::FILE* f = fmemopen(const_cast<uint8_t*>(m_owner.m_data), m_owner.m_size, "rb");
      if (!f) return true;
      m_stream.reset(f, std::fclose);
      m_name = name;
      return false;
    }

  private:
    const InputFiles& m_owner;
  };
  const uint8_t* m_data;
  size_t m_size;
  std::string m_suffix;
};

// The glyph keeps its promises, and every byte of its bitmap can be read.
inline void CheckGlyph(const orvanta::GlyphBitmap& g) {
  if (g.left < 0 || g.top < 0 || g.advance < g.left + g.width || g.cellHeight < g.top + g.rows)
    std::abort();
  if (!g.bitmap || g.width == 0 || g.rows == 0) return;
  if (g.pitch < g.width * g.bytesPerPixel) std::abort();
  unsigned sum = 0;
  for (int i = 0; i < g.rows; ++i)
    for (int j = 0; j < g.width * g.bytesPerPixel; ++j) sum += g.bitmap[size_t(i) * g.pitch + j];
  __asm__ volatile("" : : "r"(sum));  // keep the reads
}

// Draws codes with every style through renderer, then forgets the cells.
inline void RenderAll(orvanta::CFontRenderer& renderer, const std::string& face,
                      const uint16_t* codes, size_t count) {
  for (int style = 0; style < 2; ++style) {
    if (renderer.SetFont(face, 128, 24, false, false, style, style)) return;
    renderer.SetShadow(style);
    renderer.SetOutline(style);
    for (size_t i = 0; i < count; ++i) {
      auto cell = renderer.RenderGlyph(codes[i], 0xFFFFFF, 0x808080, 0x000000);
      if (!cell.Empty() && (cell.x < 0 || cell.y < 0 ||
                            cell.x + cell.width > cell.surface->GetWidth() ||
                            cell.y + cell.height > cell.surface->GetHeight()))
        std::abort();
    }
  }
  orvanta::CFontRenderer::ResetGlyphCacheForTesting();
}

} // namespace fuzz
