// The software blend loops: a rectangle of a 4-byte source drawn onto a
// 4-byte target by layer mode, source format and layer alpha.
#pragma once

#include <cstdint>

#include "GRAPHICS/Surface.h"

namespace orvanta {

// Draws the width x height rectangle at (sx, sy) of src onto dst at
// (dx, dy); the rectangle must lie inside both. format is the source's
// effective format (PF_A8R8G8B8 uses the source alpha), alpha the layer
// alpha 0-255, colorKey the 24-bit key of MODE_COLORKEY. Combinations
// without a loop (a PF_A8 side, an unknown mode) draw nothing.
void BlendLayer(int mode, int format, int alpha, uint32_t colorKey, ISurface& src, int sx, int sy, ISurface& dst,
                int dx, int dy, int width, int height);

} // namespace orvanta
