#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "GRAPHICS/Surface.h"

using namespace orvanta;

// Bad formats and sizes fail and leave no pixels; a failed Init also drops
// the pixels an earlier Init made.
TEST(Surface, InitRefusesBadFormatsAndSizes) {
  struct {
    int width, height, format;
  } cases[] = {
      {4, 4, 3},       {4, 4, -1},           {0, 4, 2},          {4, 0, 2},
      {-4, 4, 2},      {4, -1, 0},           {INT_MAX, 1, 2},    {INT_MAX / 4 + 1, 1, 1},
      {INT_MAX, INT_MAX, 0},
      // past 16384 a side: refused before any memory is taken
      {16385, 1, 0},   {1, 16385, 2},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " f" + std::to_string(c.format));
    CSurface s;
    ASSERT_FALSE(s.Init(2, 2, ISurface::PF_A8R8G8B8));
    EXPECT_TRUE(s.Init(c.width, c.height, c.format));
    EXPECT_EQ(s.GetLine(0), nullptr);
    EXPECT_EQ(s.GetPixel(0, 0), ISurface::NO_PIXEL);
    EXPECT_EQ(s.GetSize(), 0);
    s.Fill(0x12345678);  // no pixels: nothing to do
    s.Clear();
  }
}

TEST(Surface, LayoutFillAndPixels) {
  CSurface s;
  ASSERT_FALSE(s.Init(3, 2, ISurface::PF_A8R8G8B8, ISurface::SURFACE_RENDER_TARGET));
  EXPECT_EQ(s.GetPitch(), 12);
  EXPECT_EQ(s.GetSize(), 24);
  EXPECT_EQ(s.GetFlags(), 1u);
  s.Fill(0x80112233);
  const uint8_t want[4] = {0x33, 0x22, 0x11, 0x80};
  EXPECT_EQ(std::memcmp(s.GetLine(1) + 8, want, 4), 0);
  EXPECT_EQ(s.GetLine(1), s.GetLine(0) + 12);
  EXPECT_EQ(s.GetPixel(2, 1), 0x80112233u);
  EXPECT_EQ(s.GetPixel(3, 0), ISurface::NO_PIXEL);
  EXPECT_EQ(s.GetPixel(0, 2), ISurface::NO_PIXEL);
  EXPECT_EQ(s.GetPixel(-1, 0), ISurface::NO_PIXEL);
  EXPECT_EQ(s.GetLine(2), nullptr);

  // An X8 pixel's fourth byte reads as opaque.
  ASSERT_FALSE(s.Init(2, 1, ISurface::PF_X8R8G8B8));
  s.Fill(0x00aabbcc);
  EXPECT_EQ(s.GetLine(0)[3], 0);
  EXPECT_EQ(s.GetPixel(1, 0), 0xffaabbccu);

  ASSERT_FALSE(s.Init(5, 3, ISurface::PF_A8));
  EXPECT_EQ(s.GetPitch(), 5);
  s.Fill(0x123456ab);
  EXPECT_EQ(s.GetPixel(4, 2), 0xabu);
  s.Clear();
  EXPECT_EQ(s.GetPixel(4, 2), 0u);
}

// The largest surface: 16384 a side, 1 GiB at four bytes a pixel.
TEST(Surface, LargestSurface) {
  CSurface s;
  if (s.Init(16384, 16384, ISurface::PF_A8R8G8B8)) GTEST_SKIP() << "no memory for 1 GiB";
  EXPECT_EQ(s.GetSize(), int64_t(1) << 30);
  EXPECT_NE(s.GetLine(16383), nullptr);
}
