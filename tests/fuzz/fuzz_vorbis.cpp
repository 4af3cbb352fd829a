// Decodes arbitrary bytes as Ogg Vorbis, twice with a rewind between.
#include "sound/Vorbis.h"

#include "fuzz_sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::DecodeTwice<orvanta::CVorbis>(data, size);
}
