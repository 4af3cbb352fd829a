// Decodes arbitrary bytes as JPEG: the whole input alone, or, when the first
// byte is odd, the rest split in two as a colour and an alpha JPEG.
#include "GRAPHICS/image/Jpg.h"

#include "fuzz_image.h"

using namespace orvanta;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  CJpg jpg;
  fuzz::SmallSurface s;
  if (data[0] & 1) {
    size_t half = (size - 1) / 2;
    jpg.DecodeWithAlpha(&s, data + 1, half, data + 1 + half, size - 1 - half);
  } else {
    fuzz::MemoryFile file(data + 1, size - 1);
    if (file.IsOpen()) jpg.LoadImage(s, file);
  }
  return 0;
}
