// Writes 44100 Hz 16-bit stereo PCM as a canonical RIFF WAVE file (a
// 44-byte header whose sizes are filled in when it is closed).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace orvanta {

class CWaveWriter {
public:
  ~CWaveWriter() { Close(); }
  // True on failure.
  bool Open(const std::string& path, int rate, int channels);
  void Write(const int16_t* samples, int frames);
  // Writes the sizes and closes; nothing when not open.
  void Close();

private:
  std::FILE* m_file = nullptr;
  int m_channels = 0;
  uint64_t m_bytes = 0;
};

} // namespace orvanta
