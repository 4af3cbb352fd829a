/*
 * Checks BlendLayer against a per-byte reference. Expected recomputes one colour byte for modes 0,
 * 1, 2 and 4, from an opaque source or from a source with its own alpha. Pair builds a one-row
 * source and an X8R8G8B8 target from pixel vectors. The first test compares every pixel of every
 * mode, format and layer-alpha combination with Expected, the second covers the colour-key mode,
 * and the third covers combinations that must leave the target unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GRAPHICS/DisplayObject.h"
#include "GRAPHICS/LayerBlend.h"

using namespace orvanta;

namespace {

// Caps only the top end, because every formula that uses it adds a non-negative amount to d, so it
// can't go below zero.
int Clamp(int x) { return x >= 256 ? 255 : x; }

// One colour byte by the blend table; sa < 0 for an opaque source.
int Expected(int mode, int s, int d, int sa, int a) {
  // A layer alpha of 255 takes the shorter formulas with no layer-alpha multiply. For example, in
  // mode 0 with an opaque source, s = 200, d = 100 and a = 128 give 100 + ((128 * 100) >> 8) =
  // 150.
  bool full = a == 255;
  if (sa < 0) {
    switch (mode) {
    case 0: return full ? s : d + ((a * (s - d)) >> 8);
    case 1: return full ? Clamp(d + s) : Clamp(d + ((a * s) >> 8));
    // XOR with 255 equals 255 minus the value for 0..255. For example, d = 200, s = 0 and a = 128
    // give (128 * 255) >> 8 = 127, then 127 ^ 255 = 128, then (200 * 128) >> 8 = 100.
    case 2: return full ? (d * s) >> 8 : (d * (((a * (255 - s)) >> 8) ^ 255)) >> 8;
    case 4: {
      int t = (a * s) >> 8;
      return full ? Clamp(d + s - s * d / 256) : Clamp(d + t - ((t * d) >> 8));
    }
    }
  }
  // A source alpha of zero leaves the target byte as it was in every mode.
  if (sa == 0) return d;
  switch (mode) {
  // The pixel's alpha scales the result after the layer alpha does. For example, a full layer with
  // s = 255, d = 0 and sa = 128 gives (255 * 128) >> 8 = 127.
  case 0: return full ? d + (((s - d) * sa) >> 8) : d + ((((a * (s - d)) >> 8) * sa) >> 8);
  case 1: return full ? Clamp(d + s * sa / 256) : Clamp(d + ((((a * s) >> 8) * sa) >> 8));
  case 2:
    return full ? (d * ((((255 - s) * sa) >> 8) ^ 255)) >> 8
                : (d * (((((a * (255 - s)) >> 8) * sa) >> 8) ^ 255)) >> 8;
  case 4: {
    int t = full ? s * sa / 256 : (((a * s) >> 8) * sa) >> 8;
    return full ? Clamp(d + t - t * d / 256) : Clamp(d + t - ((t * d) >> 8));
  }
  }
  // Only modes 0, 1, 2 and 4 reach this function, so -1 never matches a real byte.
  return -1;
}

struct Pair {
  CSurface src, dst;
  // One row of n pixels; pixel i of the source is s[i], of the target d[i].
  Pair(int format, const std::vector<uint32_t>& s, const std::vector<uint32_t>& d) {
    // The target is always X8R8G8B8, and only the source format varies between runs.
    src.Init(int(s.size()), 1, format);
    dst.Init(int(d.size()), 1, ISurface::PF_X8R8G8B8);
    std::memcpy(src.GetLine(0), s.data(), s.size() * 4);
    std::memcpy(dst.GetLine(0), d.data(), d.size() * 4);
  }
  // Masks off the fourth byte so that only the three colour bytes are compared.
  uint32_t At(int i) { return dst.GetPixel(i, 0) & 0xffffff; }
  // Reads the fourth stored byte straight from the row instead of through GetPixel.
  uint8_t Fourth(int i) { return dst.GetLine(0)[i * 4 + 3]; }
};

// Byte k of a packed pixel, where k = 0 is the lowest byte.
uint32_t Byte(uint32_t p, int k) { return (p >> (8 * k)) & 255; }

} // namespace

// Every mode, both source formats, full and partial layer alpha, over a
// spread of colour and alpha values; rows are long enough for the wide
// loops and their tails. The target's fourth byte stays.
TEST(Blend, EveryLoopFollowsItsFormula) {
  // The values include both ends and the neighbours of 128, where the shifts round differently.
  const int values[] = {0, 1, 37, 127, 128, 200, 254, 255};
  // Alphas 0 and 255 take separate branches in Expected, so both appear here.
  const int alphas[] = {0, 1, 127, 128, 254, 255};
  std::vector<uint32_t> s, d;
  for (int sv : values)
    for (int dv : values)
      for (int sa : alphas) {
        // The top byte holds sa, and each colour byte pairs s and d differently, which gives 8 * 8
        // * 6 = 384 pixels.
        s.push_back(uint32_t(sa) << 24 | uint32_t(sv) << 16 | uint32_t(dv) << 8 | uint32_t(sv ^ 0x5a));
        d.push_back(0x3c000000u | uint32_t(dv) << 16 | uint32_t(sv) << 8 | uint32_t(dv ^ 0xa5));
      }
  for (int mode : {0, 1, 2, 4})
    for (int format : {ISurface::PF_A8R8G8B8, ISurface::PF_X8R8G8B8})
      for (int a : {255, 128, 3}) {
        Pair p(format, s, d);
        BlendLayer(mode, format, a, 0, p.src, 0, 0, p.dst, 0, 0, int(s.size()), 1);
        for (size_t i = 0; i < s.size(); i++) {
          // An X8R8G8B8 source is treated as opaque, so sa = -1 ignores the alpha stored in its
          // top byte.
          int sa = format == ISurface::PF_A8R8G8B8 ? int(s[i] >> 24) : -1;
          for (int k = 0; k < 3; k++)
            ASSERT_EQ(int(Byte(p.At(int(i)), k)), Expected(mode, int(Byte(s[i], k)), int(Byte(d[i], k)), sa, a))
                << "mode " << mode << " format " << format << " alpha " << a << " pixel " << i << " byte " << k;
          // Only mode 0 from an X8R8G8B8 source at full alpha writes the source's top byte; every
          // other combination keeps the target's 0x3c.
          bool copy = mode == 0 && format == ISurface::PF_X8R8G8B8 && a == 255;
          ASSERT_EQ(p.Fourth(int(i)), copy ? uint8_t(s[i] >> 24) : 0x3c) << "mode " << mode << " pixel " << i;
        }
      }
}

// The source pixel equal to the key keeps the target colour, while the others replace it.
TEST(Blend, ColourKeySkipsKeyedPixels) {
  std::vector<uint32_t> s = {0xff00ff00, 0x00123456, 0x80ffffff}, d = {0x11223344, 0x11223344, 0x11000000};
  Pair full(ISurface::PF_X8R8G8B8, s, d);
  BlendLayer(IDisplayObject::MODE_COLORKEY, ISurface::PF_X8R8G8B8, 255, 0xff00ff00, full.src, 0, 0, full.dst, 0, 0,
             3, 1);
  EXPECT_EQ(full.At(0), 0x223344u);
  EXPECT_EQ(full.At(1), 0x123456u);
  EXPECT_EQ(full.At(2), 0xffffffu);
  // At layer alpha 128 the key holds only colour bytes, and pixel 0, whose colour bytes equal it,
  // still stays untouched.
  Pair half(ISurface::PF_A8R8G8B8, s, d);
  BlendLayer(IDisplayObject::MODE_COLORKEY, ISurface::PF_A8R8G8B8, 128, 0x00ff00, half.src, 0, 0, half.dst, 0, 0, 3,
             1);
  EXPECT_EQ(half.At(0), 0x223344u);
  EXPECT_EQ(half.At(2), 0x7f7f7fu); // 0 + (128 * 255 >> 8) each
}

// One-byte surfaces and unknown modes draw nothing and stay in bounds.
TEST(Blend, CombinationsWithoutALoopDrawNothing) {
  // Covers an A8 source in modes 0 to 4, mode 7, and an A8 target; each of these calls must leave
  // its target unchanged.
  CSurface a8, dst;
  a8.Init(4, 1, ISurface::PF_A8);
  a8.Fill(0xff);
  dst.Init(4, 1, ISurface::PF_X8R8G8B8);
  dst.Fill(0x01020304);
  for (int mode : {0, 1, 2, 3, 4}) BlendLayer(mode, ISurface::PF_A8, 255, 0, a8, 0, 0, dst, 0, 0, 4, 1);
  BlendLayer(7, ISurface::PF_X8R8G8B8, 255, 0, dst, 0, 0, dst, 0, 0, 4, 1);
  CSurface target8;
  target8.Init(4, 1, ISurface::PF_A8);
  target8.Fill(9);
  BlendLayer(0, ISurface::PF_X8R8G8B8, 255, 0, dst, 0, 0, target8, 0, 0, 4, 1);
  EXPECT_EQ(dst.GetPixel(3, 0), 0xff020304u);
  EXPECT_EQ(target8.GetPixel(3, 0), 9u);
}
