// A decoded sound: a stream of PCM bytes laid out as in a WAVE file
// (little-endian, signed 16-bit or unsigned 8-bit samples, channels
// interleaved).
#pragma once

#include <memory>

namespace orvanta {

class CFile;

class ISound {
public:
  virtual ~ISound() = default;
  // Takes the opened file and prepares decoding from its start. True on
  // failure.
  virtual bool Open(std::shared_ptr<CFile> file) = 0;
  // Copies up to bytes PCM bytes; fewer only at the end of the stream.
  // A file whose base name ends in "_a" continues with its "_b" file.
  // Nothing (0, or -1 for a decoder that reports it) when not open.
  virtual int Read(void* buffer, int bytes) = 0;
  // Restarts at the first sample of the current file.
  virtual void Rewind() = 0;
  virtual int GetSampleRate() const = 0;
  virtual int GetBitsPerSample() const = 0; // 8 or 16
  virtual int GetChannels() const = 0;      // 1 or 2
  // Total PCM bytes of the current file.
  virtual int GetDataSize() const = 0;
};

// The second part of a two-part sound: for a file whose name without
// extension ends in "_a", the file of the same folder ending in "_b" with
// the same extension, opened with a new object of file's class. Null when
// there is none.
std::shared_ptr<CFile> OpenSecondPart(const CFile& file);

} // namespace orvanta
