// Opens arbitrary bytes as an MJA movie and decodes every frame of its
// table into one surface. Frames are kept small: a mutated JPEG header
// asking for millions of pixels is fuzz_jpeg's business, and here it would
// only slow the search through the frame table.
#include "GRAPHICS/Mja.h"

#include "fuzz_image.h"

using namespace orvanta;

namespace {

class FrameSurface : public CSurface {
public:
  bool Init(int width, int height, int format, uint32_t flags) override {
    if (int64_t(width) * height > (int64_t(1) << 18)) return true;
    return CSurface::Init(width, height, format, flags);
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = std::make_unique<fuzz::MemoryFile>(data, size);
  if (!file->IsOpen()) return 0;
  FrameSurface target;
  CMja movie([] { return uint32_t(1); });
  if (movie.Open(&target, std::move(file), false)) return 0;
  for (size_t i = 0; i < movie.GetFrames().size(); i++) movie.DecodeFrame(i);
  return 0;
}
