// MJA movies: JPEG frames at a fixed rate in one file, each optionally
// paired with a grey JPEG of the same size that becomes its alpha channel.
//
//   0  "MJA"   magic
//   3  u8      flags: bit 0, every frame carries an alpha JPEG
//   4  u32     frames per second
//   8  frames to the end of the file: u32 colour length, colour JPEG
//      [, u32 alpha length, alpha JPEG]
//
// Numbers are little-endian. The player decodes the frame due at the frame
// clock into one target surface.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "GRAPHICS/AnimationLayer.h"
#include "GRAPHICS/Surface.h"
#include "GRAPHICS/image/Jpg.h"
#include "file/File.h"

namespace orvanta {

class CMja {
public:
  struct Frame {
    int64_t offset;  // of the colour JPEG
    uint32_t colorLength, alphaLength;
  };

  explicit CMja(FrameClock clock) : m_clock(std::move(clock)) {}

  // Reads the frame table of file and decodes frame 0 into target (which
  // must outlive the player). Every length is checked against the bytes
  // left first: a frame running past the end ends the table. True on
  // failure: no magic, no frame rate, or not one whole frame.
  bool Open(ISurface* target, std::unique_ptr<CFile> file, bool loop);
  // Starts the clock at the first call; later calls decode the frame due
  // now, then loop or stop after the last. True when a new frame was
  // decoded into the target.
  bool Update();
  bool IsPlaying() const { return m_msPerFrame != 0; }
  const std::vector<Frame>& GetFrames() const { return m_frames; }
  // Decodes frame index into the target; true on failure.
  bool DecodeFrame(size_t index);

private:
  bool ReadExactly(void* buffer, uint32_t length);

  CJpg m_jpg;
  FrameClock m_clock;
  ISurface* m_target = nullptr;
  std::unique_ptr<CFile> m_file;
  uint8_t m_flags = 0;
  std::vector<Frame> m_frames;
  uint8_t m_loop = 0;
  uint32_t m_start = 0;       // 0 = not started
  float m_msPerFrame = 0;     // 0 = stopped
  size_t m_shown = 0;         // the frame in the target
  std::vector<uint8_t> m_color, m_alpha;
};

} // namespace orvanta
