// Bilinear scaling between 4-byte surfaces.
#pragma once

#include "GRAPHICS/Surface.h"

namespace orvanta {

// Scales the source rectangle (sx, sy, sw, sh) of src onto the rectangle
// at (dx, dy) of size dw x dh in dst. Shrinking below one half goes through
// halved copies first. Reads and writes stay inside both surfaces.
void StretchSurface(float sx, float sy, float sw, float sh, float dx, float dy, int dw, int dh,
                    ISurface& src, ISurface& dst);

} // namespace orvanta
