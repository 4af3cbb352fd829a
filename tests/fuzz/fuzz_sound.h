// Shared by the sound decoder fuzz targets: open the input, read it to the
// end, rewind, read again; both reads must give the same bytes.
#pragma once

#include <cstdlib>
#include <vector>

#include "fuzz_image.h"
#include "sound/Sound.h"

namespace fuzz {

// Enough for every seed; a stream may decode to far more than its size.
constexpr size_t kMaxDecoded = 8 << 20;

inline std::vector<uint8_t> ReadSound(orvanta::ISound& sound) {
  std::vector<uint8_t> out;
  uint8_t buffer[4099];
  while (out.size() < kMaxDecoded) {
    int n = sound.Read(buffer, sizeof buffer);
    if (n < 0 || n > static_cast<int>(sizeof buffer)) std::abort();
    out.insert(out.end(), buffer, buffer + n);
    if (n < static_cast<int>(sizeof buffer)) break;
  }
  return out;
}

template <class Decoder>
int DecodeTwice(const uint8_t* data, size_t size) {
  auto file = std::make_shared<MemoryFile>(data, size);
  if (!file->IsOpen()) return 0;
  Decoder sound;
  if (sound.Open(file)) return 0;
  int bits = sound.GetBitsPerSample(), channels = sound.GetChannels();
  if ((bits != 8 && bits != 16) || (channels != 1 && channels != 2) || sound.GetDataSize() < 0)
    std::abort();
  std::vector<uint8_t> first = ReadSound(sound);
  sound.Rewind();
  if (ReadSound(sound) != first) std::abort();
  return 0;
}

} // namespace fuzz
