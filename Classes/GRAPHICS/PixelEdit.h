// Pixel edits of an image in place, for lyedit: colour inversion, a
// saturating add, a multiply, and another layer stamped onto the image.
// Pixels are four bytes B, G, R, A; a colour 0xAARRGGBB is used byte by
// byte in the same memory order.
#pragma once

#include <cstdint>
#include <string_view>

#include "GRAPHICS/Renderer.h"

namespace orvanta {

class IDisplayObject;
class ILayer;

enum PIXEL_EDIT {
  EDIT_NEGATIVE, // B, G, R := 255 - byte; A kept
  EDIT_ADD,      // each of the four bytes := min(255, byte + colour byte)
  EDIT_MULTIPLY, // B, G, R := (byte x colour byte) >> 8; A kept
};

// Hexadecimal text with an optional "0x" prefix, read up to the first
// character that is not a hex digit; empty or bad text gives 0, more than
// 32 bits 0xffffffff.
uint32_t ParseHexColor(std::string_view text);

// Applies edit with colour to every pixel of image. True, with nothing
// touched, when the image has no addressable 4-byte pixels.
bool EditPixels(ISurface& image, PIXEL_EDIT edit, uint32_t colour);

// A new surface from factory with image's size, format and pixels (flags
// 0); empty when image has no addressable pixels or the copy cannot be made.
SurfacePtr CopySurface(ISurfaceFactory& factory, ISurface& image);

// Draws src's image (with its mask and colour key) into target through a
// software layer that takes left, top, alpha, anchor, scale, rotation,
// mirroring, clip, layer mode and visibility from props, with an identity
// world: src lands at its own left/top in target's pixels. A src showing
// target itself is drawn from a copy.
void StampLayer(ISurface& target, const IDisplayObject& props, const ILayer& src);

} // namespace orvanta
