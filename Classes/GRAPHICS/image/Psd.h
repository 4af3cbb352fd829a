// The merged image of a Photoshop file: 8-bit RGB, raw or PackBits.
#pragma once

#include "GRAPHICS/image/GraphicLoaders.h"

namespace orvanta {

class CPsdLoader : public IGraphicLoader {
public:
  void GetExtensions(std::vector<std::string>& list) const override;
  bool LoadImage(ISurface& surface, CFile& file) override;
};

} // namespace orvanta
