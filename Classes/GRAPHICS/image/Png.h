// PNG through libpng: reading into surfaces, and writing surfaces into
// memory with text chunks.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "GRAPHICS/image/GraphicLoaders.h"

namespace orvanta {

// Bytes written by SavePng. Without data only used is counted; otherwise
// the capacity doubles as often as needed.
struct CPngBuffer {
  std::unique_ptr<uint8_t[]> data;
  size_t capacity = 0;
  size_t used = 0;
};

class CPng : public IGraphicLoader {
public:
  void GetExtensions(std::vector<std::string>& list) const override;
  bool LoadImage(ISurface& surface, CFile& file) override;

  // Encodes surface (8 bits; grey, RGB or RGBA by its format) at zlib level
  // (-1 default) with one uncompressed text chunk per entry of texts.
  // True on failure.
  bool SavePng(ISurface& surface, CPngBuffer& out, int level,
               const std::map<std::string, std::string>& texts);
  bool SavePng(ISurface& surface, CPngBuffer& out, int level);
};

} // namespace orvanta
