// Ogg Vorbis through libvorbisfile: the whole file is copied into memory
// when opened and decoded to 16-bit little-endian PCM as it is read.
#pragma once

#include "sound/Sound.h"

#include <cstdint>
#include <string>

namespace orvanta {

class CVorbis : public ISound {
public:
  CVorbis();
  ~CVorbis() override;
  CVorbis(const CVorbis&) = delete;
  CVorbis& operator=(const CVorbis&) = delete;

  bool Open(std::shared_ptr<CFile> file) override;
  int Read(void* buffer, int bytes) override;
  void Rewind() override;
  int GetSampleRate() const override { return m_sampleRate; }
  int GetBitsPerSample() const override { return 16; }
  int GetChannels() const override { return m_channels; }
  int GetDataSize() const override { return m_dataSize; }

  // The in-memory copy libvorbisfile reads through its callbacks.
  struct Memory {
    std::string data;
    std::size_t pos = 0;
  };

private:
  struct Stream;

  std::shared_ptr<CFile> m_file;
  std::unique_ptr<Stream> m_stream; // the copy and the decoder; null when closed
  int m_sampleRate = 0;
  int m_channels = 0;
  int m_dataSize = 0; // bytes
};

} // namespace orvanta
