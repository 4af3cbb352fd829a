// The sound fixtures of tests/data/sound (make_sounds.py) and the sample
// patterns they were written with.
#pragma once

#include "file/File.h"
#include "sound/Sound.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

inline std::string SoundFixture(const std::string& name) {
  return std::string(ORVANTA_TEST_DATA) + "/sound/" + name;
}

inline std::string ReadFixture(const std::string& name) {
  std::ifstream in(SoundFixture(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline int16_t Pattern16(int k, int c) { return static_cast<int16_t>((k * 97 + c * 5003) % 65536 - 32768); }
inline uint8_t Pattern8(int k) { return static_cast<uint8_t>((k * 7) % 256); }

// PCM bytes of frames [from, from + count) of the 16-bit stereo pattern.
inline std::vector<uint8_t> PatternBytes(int from, int count) {
  std::vector<uint8_t> out;
  for (int k = from; k < from + count; ++k)
    for (int c = 0; c < 2; ++c) {
      auto v = static_cast<uint16_t>(Pattern16(k, c));
      out.push_back(static_cast<uint8_t>(v));
      out.push_back(static_cast<uint8_t>(v >> 8));
    }
  return out;
}

inline std::shared_ptr<orvanta::CFile> OpenFixture(const std::string& name) {
  auto f = std::make_shared<orvanta::CFile>();
  return f->Open(SoundFixture(name)) ? nullptr : f;
}

// Reads a sound to its end in pieces of step bytes.
inline std::vector<uint8_t> ReadToEnd(orvanta::ISound& s, int step = 4096) {
  std::vector<uint8_t> out;
  for (;;) {
    std::size_t at = out.size();
    out.resize(at + step);
    int n = s.Read(out.data() + at, step);
    out.resize(at + (n > 0 ? n : 0));
    if (n < step) return out;
  }
}
