// Decodes arbitrary bytes as a WAVE file; the whole data must come out, the
// same after a rewind.
#include "sound/Wave.h"

#include "fuzz_sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::DecodeTwice<orvanta::CWave>(data, size);
}
