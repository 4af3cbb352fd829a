// The MJA player: the frame table read with every length checked against
// the bytes left, frames decoded by the clock, stopping and looping.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GRAPHICS/Mja.h"
#include "decoder_fixture.h"

using namespace orvanta;
using namespace std::string_literals;

namespace {

// A read-only file over bytes that outlive it.
class MemoryFile : public CFile {
public:
  explicit MemoryFile(const std::string& bytes) {
    std::FILE* f = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    if (f) m_stream.reset(f, std::fclose);
  }
};

std::string U32(uint32_t v) {
  return {char(v & 255), char(v >> 8 & 255), char(v >> 16 & 255), char(v >> 24)};
}

std::string Header(uint8_t flags, uint32_t fps) { return "MJA" + std::string(1, char(flags)) + U32(fps); }

std::string Part(const std::string& jpeg) { return U32(uint32_t(jpeg.size())) + jpeg; }

const std::string kColour = fixture::Read("jpeg_color.jpg");  // 37 x 21, three components
const std::string kGrey = fixture::Read("jpeg_grey.jpg");     // 37 x 21, one component
const std::string kSmall = fixture::Read("jpeg_alpha_small.jpg"); // 20 x 10, one component

// Which fixture the target holds, told by width and format.
enum { COLOUR, GREY, SMALL, OTHER };
int Shown(const ISurface& s) {
  if (s.GetWidth() == 37) return s.GetFormat() == ISurface::PF_X8R8G8B8 ? COLOUR : GREY;
  return s.GetWidth() == 20 ? SMALL : OTHER;
}

struct Player {
  uint32_t now = 1000;
  std::string bytes;
  CSurface target;
  CMja mja{[this] { return now; }};

  bool Open(std::string b, bool loop = false) {
    bytes = std::move(b);
    return mja.Open(&target, std::make_unique<MemoryFile>(bytes), loop);
  }
};

} // namespace

TEST(Mja, OpenReadsTheTableAndShowsFrameZero) {
  Player p;
  std::string colourOnly = Header(0, 10) + Part(kColour) + Part(kGrey) + Part(kSmall);
  ASSERT_FALSE(p.Open(colourOnly));
  const auto& frames = p.mja.GetFrames();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].offset, 12);
  EXPECT_EQ(frames[1].offset, int64_t(16 + kColour.size()));
  EXPECT_EQ(frames[2].colorLength, kSmall.size());
  EXPECT_EQ(frames[2].alphaLength, 0u);
  EXPECT_EQ(Shown(p.target), COLOUR);
  EXPECT_TRUE(p.mja.IsPlaying());

  // With flag bit 0 every frame has an alpha JPEG, and frames are ARGB.
  Player a;
  ASSERT_FALSE(a.Open(Header(1, 10) + Part(kColour) + Part(kGrey) + Part(kColour) + Part(kGrey)));
  ASSERT_EQ(a.mja.GetFrames().size(), 2u);
  EXPECT_EQ(a.mja.GetFrames()[1].alphaLength, kGrey.size());
  EXPECT_EQ(a.target.GetFormat(), ISurface::PF_A8R8G8B8);
  EXPECT_EQ(a.target.GetPixel(5, 5) >> 24, uint32_t(uint8_t(fixture::ReadNetpbm("jpeg_grey.pgm").samples[5 * 37 + 5])));
}

// No length is trusted beyond the bytes left: a frame that runs past the
// end ends the table, and without one whole frame (or without a frame
// rate) the file does not open and the target is not touched.
TEST(Mja, LengthsAreCheckedAgainstTheBytesLeft) {
  const std::string whole = Part(kColour);
  struct Case {
    const char* what;
    std::string bytes;
    size_t frames; // 0: Open fails
  } cases[] = {
      {"empty file", "", 0},
      {"short header", "MJA\0\x0a\0"s, 0},
      {"wrong magic", "MJB" + Header(0, 10).substr(3) + whole, 0},
      {"no frame rate", Header(0, 0) + whole, 0},
      {"no frames", Header(0, 10), 0},
      {"part of a length", Header(0, 10) + "\x10\0"s, 0},
      {"length past the end", Header(0, 10) + U32(uint32_t(kColour.size() + 1)) + kColour, 0},
      {"huge length", Header(0, 10) + U32(0xffffffffu) + kColour, 0},
      {"alpha length missing", Header(1, 10) + whole, 0},
      {"alpha past the end", Header(1, 10) + whole + U32(0xfffffff0u) + kGrey, 0},
      {"truncated tail", Header(0, 10) + whole + Part(kGrey) + whole.substr(0, 100), 2},
      {"huge length after a frame", Header(0, 10) + whole + U32(0x7fffffffu) + kGrey, 1},
      {"partial length after a frame", Header(0, 10) + whole + "\1\2"s, 1},
      {"zero-length frame", Header(0, 10) + U32(0) + whole, 2},
  };
  for (const Case& c : cases) {
    Player p;
    bool failed = p.Open(c.bytes);
    EXPECT_EQ(failed, c.frames == 0) << c.what;
    if (failed) {
      EXPECT_EQ(p.target.GetWidth(), 0) << c.what;
      EXPECT_FALSE(p.mja.IsPlaying()) << c.what;
    } else {
      EXPECT_EQ(p.mja.GetFrames().size(), c.frames) << c.what;
    }
  }
}

// At 10 frames per second: the first update starts the clock, then the
// frame due is decoded; without loop the player stops on the last frame.
TEST(Mja, UpdateFollowsTheClockAndStops) {
  Player p;
  ASSERT_FALSE(p.Open(Header(0, 10) + Part(kColour) + Part(kGrey) + Part(kSmall)));
  EXPECT_FALSE(p.mja.Update());
  p.now += 99;
  EXPECT_FALSE(p.mja.Update());
  EXPECT_EQ(Shown(p.target), COLOUR);
  p.now += 1;
  EXPECT_TRUE(p.mja.Update());
  EXPECT_EQ(Shown(p.target), GREY);
  EXPECT_FALSE(p.mja.Update()) << "the same frame is not decoded again";
  p.now += 5000; // late: frames are skipped
  EXPECT_TRUE(p.mja.Update());
  EXPECT_EQ(Shown(p.target), SMALL);
  EXPECT_FALSE(p.mja.IsPlaying());
  p.now += 100;
  EXPECT_FALSE(p.mja.Update());
  EXPECT_EQ(Shown(p.target), SMALL);
}

// A looping movie shows its last frame once and starts again from frame 0
// at the next update.
TEST(Mja, LoopStartsAgainAfterTheLastFrame) {
  Player p;
  ASSERT_FALSE(p.Open(Header(0, 10) + Part(kColour) + Part(kGrey) + Part(kSmall), true));
  p.mja.Update();
  p.now += 200;
  EXPECT_TRUE(p.mja.Update());
  EXPECT_EQ(Shown(p.target), SMALL);
  EXPECT_TRUE(p.mja.IsPlaying());
  p.now += 1;
  EXPECT_TRUE(p.mja.Update());
  EXPECT_EQ(Shown(p.target), COLOUR);
  p.now += 100;
  p.mja.Update();
  EXPECT_EQ(Shown(p.target), GREY);
}
