// Decodes arbitrary bytes as PSD.
#include "GRAPHICS/image/Psd.h"

#include "fuzz_image.h"

using namespace orvanta;

// Whether LoadImage succeeds is ignored: only crashes and sanitizer reports count, and inputs that
// fail to open are skipped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::MemoryFile file(data, size);
  if (!file.IsOpen()) return 0;
  CPsdLoader psd;
  fuzz::SmallSurface s;
  psd.LoadImage(s, file);
  return 0;
}
