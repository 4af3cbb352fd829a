// Opens arbitrary bytes as an MJA movie and decodes every frame of its
// table into one surface.
#include "GRAPHICS/Mja.h"

#include "fuzz_image.h"

using namespace orvanta;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = std::make_unique<fuzz::MemoryFile>(data, size);
  if (!file->IsOpen()) return 0;
  fuzz::SmallSurface target;
  CMja movie([] { return uint32_t(1); });
  if (movie.Open(&target, std::move(file), false)) return 0;
  for (size_t i = 0; i < movie.GetFrames().size(); i++) movie.DecodeFrame(i);
  return 0;
}
