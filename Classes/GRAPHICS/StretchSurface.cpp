// Bilinear scaling in 16.16 fixed point.
#include "GRAPHICS/StretchSurface.h"

#include <algorithm>
#include <cmath>

namespace orvanta {

// One channel mixed along x: a + ((b - a) * f >> 8), shifting toward minus
// infinity.
static inline int Mix(int a, int b, int f) { return a + (((b - a) * f) >> 8); }

static void Scale(float sx, float sy, float sw, float sh, float dx, float dy, int dw, int dh,
                  ISurface& src, ISurface& dst) {
  // stepX and stepY are the source distance per destination pixel, with 65535 standing for one
  // pixel. For example, sw = 100 and dw = 50 give 131070, about two source pixels per step.
  int64_t stepX = int64_t(sw * 65535 / dw), stepY = int64_t(sh * 65535 / dh);
  // The starting source position adds dx destination steps to sx, in the same fixed point.
  int64_t x0 = int64_t(stepX * dx + sx * 65535);
  int64_t y = int64_t(stepY * dy + sy * 65535);
  int srcW = src.GetWidth(), srcH = src.GetHeight();
  int dstW = dst.GetWidth(), dstH = dst.GetHeight();
  int left = int(dx), top = int(dy);
  src.Lock();
  dst.Lock();
  for (int j = 0; j < dh; j++, y += stepY) {
    int row = top + j;
    // Destination rows outside dst are skipped, but y still advances, so the rows that are drawn
    // keep their source positions.
    if (row < 0 || row >= dstH) continue;
    // Source positions outside the surface read its nearest edge.
    int row0 = int(std::clamp<int64_t>(y >> 16, 0, srcH - 1));
    // On the last source row, row1 equals row0, so the bottom edge blends with itself.
    int row1 = std::min(row0 + 1, srcH - 1);
    // fy is bits 8 to 15 of the position, the fraction in 1/256. For example, y = 0x18000 gives
    // row 1 and fy = 128, halfway to row 2.
    int fy = int((y >> 8) & 255);
    const uint8_t* r0 = src.GetLine(row0);
    const uint8_t* r1 = src.GetLine(row1);
    uint8_t* out = dst.GetLine(row);
    int64_t x = x0;
    for (int i = 0; i < dw; i++, x += stepX) {
      int col = left + i;
      if (col < 0 || col >= dstW) continue;
      int col0 = int(std::clamp<int64_t>(x >> 16, 0, srcW - 1));
      int col1 = std::min(col0 + 1, srcW - 1);
      int fx = int((x >> 8) & 255);
      const uint8_t *p00 = r0 + col0 * 4, *p10 = r0 + col1 * 4;
      const uint8_t *p01 = r1 + col0 * 4, *p11 = r1 + col1 * 4;
      uint8_t* d = out + col * 4;
      // Each of the four bytes is mixed along x in both rows, then the two results are mixed along
      // y.
      for (int c = 0; c < 4; c++) {
        int topv = Mix(p00[c], p10[c], fx);
        int bottom = Mix(p01[c], p11[c], fx);
        d[c] = uint8_t(Mix(topv, bottom, fy));
      }
    }
  }
  // CommitPixels comes after the writes and before Unlock.
  dst.CommitPixels();
  dst.Unlock();
  src.Unlock();
}

void StretchSurface(float sx, float sy, float sw, float sh, float dx, float dy, int dw, int dh,
                    ISurface& src, ISurface& dst) {
  // Non-positive sizes, non-4-byte formats or empty surfaces write nothing.
  if (sw <= 0 || sh <= 0 || dw < 1 || dh < 1) return;
  if (src.GetBytesPerPixel() != 4 || dst.GetBytesPerPixel() != 4) return;
  if (src.GetWidth() < 1 || src.GetHeight() < 1 || dst.GetWidth() < 1 || dst.GetHeight() < 1)
    return;
  // Bilinear reads only 2x2 neighbours, so a larger step would skip source pixels. For example, sw
  // = 400 and dw = 100 first scale into a 200-wide copy (ratio 0.5), then from 200 to 100
  // directly.
  if (dw / sw < 0.5f || dh / sh < 0.5f) {
    CSurface half;
    int hw = int(std::ceil(sw / 2)), hh = int(std::ceil(sh / 2));
    // Init returns true on failure; if the half-size copy cannot be made, nothing is drawn.
    if (half.Init(hw, hh, src.GetFormat(), 0)) return;
    StretchSurface(sx, sy, sw, sh, 0, 0, hw, hh, src, half);
    StretchSurface(0, 0, float(hw), float(hh), dx, dy, dw, dh, half, dst);
    return;
  }
  Scale(sx, sy, sw, sh, dx, dy, dw, dh, src, dst);
}

} // namespace orvanta
