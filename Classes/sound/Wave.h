// RIFF WAVE with PCM samples, streamed from the file as it is read.
#pragma once

#include "sound/Sound.h"

#include <cstdint>

namespace orvanta {

class CWave : public ISound {
public:
  bool Open(std::shared_ptr<CFile> file) override;
  int Read(void* buffer, int bytes) override;
  void Rewind() override;
  int GetSampleRate() const override { return static_cast<int>(m_sampleRate); }
  int GetBitsPerSample() const override { return m_bitsPerSample; }
  int GetChannels() const override { return m_channels; }
  int GetDataSize() const override { return static_cast<int>(m_dataSize); }

private:
  std::shared_ptr<CFile> m_file;
  bool m_open = false;
  uint32_t m_sampleRate = 0;
  uint16_t m_bitsPerSample = 0;
  uint16_t m_channels = 0;
  uint32_t m_dataSize = 0;  // bytes, whole sample frames the file holds
  int64_t m_dataStart = 0;  // file offset
  uint32_t m_readPos = 0;   // bytes into the data
};

} // namespace orvanta
