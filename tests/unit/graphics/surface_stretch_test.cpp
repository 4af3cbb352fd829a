#include <gtest/gtest.h>

#include <cstring>

#include "GRAPHICS/StretchSurface.h"

using namespace orvanta;

namespace {

// One byte of the formula: top, bottom, then vertical, shifting toward minus
// infinity.
int Lerp(int a, int b, int f) { return a + (((b - a) * f) >> 8); }

} // namespace

// Enlarging 2 x 1 to 3 x 1: steps of 2 * 65535 / 3, the last column repeats
// the edge; every byte follows the fixed-point formula.
TEST(StretchSurface, BilinearFormula) {
  CSurface src, dst;
  ASSERT_FALSE(src.Init(2, 1, ISurface::PF_A8R8G8B8));
  ASSERT_FALSE(dst.Init(3, 1, ISurface::PF_A8R8G8B8));
  const uint8_t pixels[8] = {10, 200, 0, 255, 250, 0, 100, 1};
  std::memcpy(src.GetLine(0), pixels, 8);
  StretchSurface(0, 0, 2, 1, 0, 0, 3, 1, src, dst);
  int step = int(2.0f * 65535 / 3);
  for (int i = 0; i < 3; i++) {
    int x = step * i, col0 = x >> 16, col1 = std::min(col0 + 1, 1), fx = (x >> 8) & 255;
    for (int c = 0; c < 4; c++)
      EXPECT_EQ(dst.GetLine(0)[i * 4 + c], Lerp(pixels[col0 * 4 + c], pixels[col1 * 4 + c], fx))
          << i << "," << c;
  }
}

// 800 x 600 to 160 x 120 halves twice first; a flat picture stays flat and
// every destination pixel is written.
TEST(StretchSurface, ShrinkingHalvesFirst) {
  CSurface src, dst;
  ASSERT_FALSE(src.Init(800, 600, ISurface::PF_X8R8G8B8));
  ASSERT_FALSE(dst.Init(160, 120, ISurface::PF_X8R8G8B8));
  src.Fill(0xff406080);
  dst.Clear();
  StretchSurface(0, 0, 800, 600, 0, 0, 160, 120, src, dst);
  for (int y = 0; y < 120; y++)
    for (int x = 0; x < 160; x++) ASSERT_EQ(dst.GetPixel(x, y), 0xff406080u) << x << "," << y;
}

// Rectangles reaching outside either surface read the nearest edge and
// write only inside; bad sizes do nothing.
TEST(StretchSurface, StaysInsideBothSurfaces) {
  CSurface src, dst;
  ASSERT_FALSE(src.Init(4, 4, ISurface::PF_A8R8G8B8));
  ASSERT_FALSE(dst.Init(4, 4, ISurface::PF_A8R8G8B8));
  src.Fill(0x11223344);
  dst.Fill(0);
  StretchSurface(-3, -3, 10, 10, 2, 2, 6, 6, src, dst);
  EXPECT_EQ(dst.GetPixel(1, 1), 0u);
  EXPECT_EQ(dst.GetPixel(3, 3), 0x11223344u);
  StretchSurface(0, 0, 0, 4, 0, 0, 4, 4, src, dst);
  EXPECT_EQ(dst.GetPixel(0, 0), 0u);
  CSurface grey;
  ASSERT_FALSE(grey.Init(4, 4, ISurface::PF_A8));
  grey.Fill(7);
  StretchSurface(0, 0, 4, 4, 0, 0, 4, 4, grey, dst);
  EXPECT_EQ(dst.GetPixel(0, 0), 0u);
}
