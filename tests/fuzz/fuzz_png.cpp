// Decodes arbitrary bytes as PNG; what decodes is encoded again and must
// decode to the same size and format.
#include "GRAPHICS/image/Png.h"

#include <cstdlib>

#include "fuzz_image.h"

using namespace orvanta;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::MemoryFile file(data, size);
  if (!file.IsOpen()) return 0;
  CPng png;
  fuzz::SmallSurface s;
  if (png.LoadImage(s, file)) return 0;
  CPngBuffer out;
  out.data.reset(new uint8_t[64]);
  out.capacity = 64;
  if (png.SavePng(s, out, 1, {{"Software", "fuzz"}})) std::abort();
  fuzz::MemoryFile again(out.data.get(), out.used);
  fuzz::SmallSurface back;
  if (png.LoadImage(back, again) || back.GetWidth() != s.GetWidth() ||
      back.GetHeight() != s.GetHeight() || back.GetFormat() != s.GetFormat())
    std::abort();
  return 0;
}
