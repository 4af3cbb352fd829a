#include <gtest/gtest.h>

#include <algorithm>

#include "GRAPHICS/image/Psd.h"
#include "decoder_fixture.h"
#include "file/TempDir.h"

using namespace orvanta;
using fixture::H;
using fixture::W;

namespace {

int Unmatte(int c, int a) {
  if (a == 0 || a == 255) return c;
  return std::clamp((c - 255) * 256 / a + 255, 0, 255);
}

// A PSD header with empty sections, followed by body.
std::string Psd(int channels, int width, int height, int compression, const std::string& body,
                int depth = 8, int mode = 3) {
  auto be = [](uint32_t v, int n) {
    std::string s;
    for (int i = n - 1; i >= 0; i--) s += char((v >> (i * 8)) & 255);
    return s;
  };
  return "8BPS" + be(1, 2) + std::string(6, '\0') + be(uint32_t(channels), 2) +
         be(uint32_t(height), 4) + be(uint32_t(width), 4) + be(uint32_t(depth), 2) +
         be(uint32_t(mode), 2) + be(0, 4) + be(0, 4) + be(0, 4) + be(uint32_t(compression), 2) +
         body;
}

bool LoadBytes(CSurface& s, const std::string& bytes) {
  TempDir dir;
  TempDir::Write("x.psd", bytes);
  CFile file;
  if (file.Open("x.psd")) return true;
  CPsdLoader psd;
  return psd.LoadImage(s, file);
}

} // namespace

// ImageMagick's raw and PackBits files: exact colours, opaque without
// alpha, and with alpha the white matte taken out.
TEST(PsdDecoder, ImageMagickFiles) {
  struct {
    const char* file;
    bool alpha;
  } cases[] = {{"psd_rgb_raw.psd", false}, {"psd_rgb_packbits.psd", false},
               {"psd_rgba_raw.psd", true}, {"psd_rgba_packbits.psd", true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.file);
    CPsdLoader psd;
    CSurface s;
    ASSERT_FALSE(fixture::Load(psd, s, c.file));
    ASSERT_EQ(s.GetFormat(), c.alpha ? ISurface::PF_A8R8G8B8 : ISurface::PF_X8R8G8B8);
    ASSERT_EQ(s.GetWidth(), W);
    ASSERT_EQ(s.GetHeight(), H);
    for (int y = 0; y < H; y++)
      for (int x = 0; x < W; x++) {
        auto rgb = fixture::Rgb(x, y);
        int a = c.alpha ? fixture::Alpha(x, y) : 255;
        std::array<uint8_t, 4> want = {uint8_t(Unmatte(rgb[2], a)), uint8_t(Unmatte(rgb[1], a)),
                                       uint8_t(Unmatte(rgb[0], a)), uint8_t(a)};
        ASSERT_EQ(fixture::Bytes(s, x, y), want) << x << "," << y;
      }
  }
}

TEST(PsdDecoder, RefusesCmykAnd16Bit) {
  for (const char* file : {"psd_cmyk.psd", "psd_16bit.psd"}) {
    CPsdLoader psd;
    CSurface s;
    EXPECT_TRUE(fixture::Load(psd, s, file)) << file;
  }
  CSurface s;
  EXPECT_TRUE(LoadBytes(s, Psd(3, 1, 1, 2, std::string(3, '\0'))));  // unknown compression
  EXPECT_TRUE(LoadBytes(s, Psd(2, 1, 1, 0, std::string(2, '\0'))));  // two channels
  EXPECT_TRUE(LoadBytes(s, Psd(3, 0, 1, 0, "")));                    // no width
  EXPECT_TRUE(LoadBytes(s, Psd(3, 1, 1, 0, "").substr(0, 20)));      // cut header
}

// Unmatting by the formula (truncating toward zero, clamped), alpha 128
// with red 255 and 128, and a four-channel image whose alpha is all zero
// turning opaque.
TEST(PsdDecoder, Unmatting) {
  // Two pixels, raw planes R, G, B, A.
  CSurface s;
  ASSERT_FALSE(LoadBytes(s, Psd(4, 2, 1, 0, std::string("\xff\x80" "\xf0\xc8" "\x00\xff" "\x80\xc8", 8))));
  EXPECT_EQ(fixture::Bytes(s, 0, 0), (std::array<uint8_t, 4>{0, 225, 255, 128}));
  EXPECT_EQ(fixture::Bytes(s, 1, 0), (std::array<uint8_t, 4>{255, 185, 93, 200}));
  ASSERT_FALSE(LoadBytes(s, Psd(4, 2, 1, 0, std::string("\x10\x20\x30\x40\x50\x60\0\0", 8))));
  EXPECT_EQ(fixture::Bytes(s, 0, 0), (std::array<uint8_t, 4>{0x50, 0x30, 0x10, 255}));
  EXPECT_EQ(fixture::Bytes(s, 1, 0), (std::array<uint8_t, 4>{0x60, 0x40, 0x20, 255}));
}

// PackBits rows stop at their byte count, at the row's end and at the data's
// end; a header byte of 128 does nothing; what is missing reads as zero.
TEST(PsdDecoder, PackBitsStaysInsideRowsAndData) {
  auto counts = [](std::initializer_list<int> n) {
    std::string s;
    for (int v : n) s += char(v >> 8), s += char(v & 255);
    return s;
  };
  // 3 channels x 1 row of 4 pixels.
  std::string body = counts({5, 2, 4}) +
                     std::string("\x80\x02\x01\x02\x03", 5) +  // no-op, then 3 literals
                     std::string("\xf0\x07", 2) +              // a run of 17, cut to 4
                     std::string("\x09\xaa\xbb\xcc", 4);       // 10 literals, only 3 there
  CSurface s;
  ASSERT_FALSE(LoadBytes(s, Psd(3, 4, 1, 1, body)));
  EXPECT_EQ(fixture::Bytes(s, 0, 0), (std::array<uint8_t, 4>{0xaa, 7, 1, 255}));
  EXPECT_EQ(fixture::Bytes(s, 2, 0), (std::array<uint8_t, 4>{0xcc, 7, 3, 255}));
  EXPECT_EQ(fixture::Bytes(s, 3, 0), (std::array<uint8_t, 4>{0, 7, 0, 255}));

  // Raw planes shorter than the image: the rest stays zero.
  ASSERT_FALSE(LoadBytes(s, Psd(3, 2, 2, 0, "\x01\x02\x03\x04\x05")));
  EXPECT_EQ(fixture::Bytes(s, 1, 1), (std::array<uint8_t, 4>{0, 0, 4, 255}));
  // A table of counts longer than the data.
  ASSERT_FALSE(LoadBytes(s, Psd(3, 2, 200, 1, counts({1, 2}))));
}
