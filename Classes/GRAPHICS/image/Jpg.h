// JPEG through libjpeg(-turbo): files, and the colour-plus-alpha pairs of
// animations.
#pragma once

#include <cstdint>
#include <vector>

#include "GRAPHICS/image/GraphicLoaders.h"

namespace orvanta {

class CJpg : public IGraphicLoader {
public:
  void GetExtensions(std::vector<std::string>& list) const override;
  // Reads the whole file and decodes it without alpha.
  bool LoadImage(ISurface& surface, CFile& file) override;

  // Decodes data into surface: 3 components give PF_X8R8G8B8, or
  // PF_A8R8G8B8 with the grey levels of alpha (one component, same size) as
  // the fourth byte; 1 component without alpha gives PF_A8. True on failure.
  bool DecodeWithAlpha(ISurface* surface, const uint8_t* data, size_t length,
                       const uint8_t* alpha, size_t alphaLength);

private:
  // Grey levels of the last alpha JPEG; reused while large enough.
  std::vector<uint8_t> m_alpha;
};

} // namespace orvanta
