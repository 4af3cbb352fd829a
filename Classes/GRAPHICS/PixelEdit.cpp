// Pixel edits: the byte loops, the image copy and the stamp through a
// window-less renderer.
#include "GRAPHICS/PixelEdit.h"

#include <algorithm>
#include <cstring>

#include "GRAPHICS/Layer.h"
#include "GRAPHICS/soft/NullRenderer.h"
#include "util/StringUtil.h"

namespace orvanta {

namespace {

// Calls f(bytes) for each 4-byte pixel of image, row by row; true, without
// calling it, when the image has no addressable 4-byte pixels.
template <class F> bool ForEachPixel(ISurface& image, F f) {
  image.Lock();
  if (image.GetBytesPerPixel() != 4 || !image.GetLine(0)) {
    image.Unlock();
    return true;
  }
  for (int y = 0; y < image.GetHeight(); y++) {
    uint8_t* p = image.GetLine(y);
    // Each row comes from GetLine, so any pitch padding past width * 4 bytes is skipped.
    for (int x = 0; x < image.GetWidth(); x++, p += 4) f(p);
  }
  image.CommitPixels();
  image.Unlock();
  return false;
}

} // namespace

uint32_t ParseHexColor(std::string_view text) {
  // "0xff0000" and "ff0000" read alike.
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
  uint64_t v = 0;
  for (char c : text) {
    int d = HexDigit(c);
    if (d < 0) break;
    // Saturates at each step: once at 0xffffffff, every further digit keeps it there.
    v = std::min<uint64_t>(v * 16 + uint64_t(d), 0xffffffffu);
  }
  return uint32_t(v);
}

bool EditPixels(ISurface& image, PIXEL_EDIT edit, uint32_t colour) {
  // c[0] is the low byte, blue for 0xAARRGGBB, matching the B, G, R, A memory order.
  const uint8_t c[4] = {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16), uint8_t(colour >> 24)};
  switch (edit) {
  case EDIT_NEGATIVE:
    return ForEachPixel(image, [](uint8_t* p) {
      for (int k = 0; k < 3; k++) p[k] = uint8_t(255 - p[k]);
    });
  case EDIT_ADD:
    return ForEachPixel(image, [&c](uint8_t* p) {
      // Alpha is added too; for example 200 + 100 clamps to 255.
      for (int k = 0; k < 4; k++) p[k] = uint8_t(std::min(255, p[k] + c[k]));
    });
  case EDIT_MULTIPLY:
    return ForEachPixel(image, [&c](uint8_t* p) {
      // Divides by 256, not 255: byte 200 with colour byte 128 gives 100, and 255 with 255 gives
      // 254.
      for (int k = 0; k < 3; k++) p[k] = uint8_t((p[k] * c[k]) >> 8);
    });
  }
  // An edit value outside the enum touches nothing and reports true.
  return true;
}

SurfacePtr CopySurface(ISurfaceFactory& factory, ISurface& image) {
  image.Lock();
  if (!image.GetLine(0)) {
    image.Unlock();
    return nullptr;
  }
  SurfacePtr copy = factory.Create();
  if (copy->Init(image.GetWidth(), image.GetHeight(), image.GetFormat(), 0)) {
    image.Unlock();
    return nullptr;
  }
  copy->Lock();
  // The smaller pitch is copied so that neither row is overrun.
  size_t bytes = size_t(std::min(image.GetPitch(), copy->GetPitch()));
  for (int y = 0; y < image.GetHeight(); y++) std::memcpy(copy->GetLine(y), image.GetLine(y), bytes);
  copy->CommitPixels();
  copy->Unlock();
  image.Unlock();
  return copy;
}

void StampLayer(ISurface& target, const IDisplayObject& props, const ILayer& src) {
  SurfacePtr image = src.GetSurface();
  // A src showing target would be read while being drawn into, so a system-memory copy is drawn
  // instead.
  if (image.get() == &target) {
    CSurfaceFactory system;
    image = CopySurface(system, target);
  }
  auto renderer = std::make_shared<CNullRenderer>();
  // The layer draws through this renderer, so its output lands in target.
  renderer->SetRenderTarget(&target);
  CLayer layer(renderer);
  layer.SetLeft(props.GetLeft());
  layer.SetTop(props.GetTop());
  layer.SetAlpha(props.GetAlpha());
  layer.SetAnchorX(props.GetAnchorX());
  layer.SetAnchorY(props.GetAnchorY());
  layer.SetXScale(props.GetXScale());
  layer.SetYScale(props.GetYScale());
  layer.SetRotate(props.GetRotate());
  layer.SetReverseX(props.GetReverseX());
  layer.SetReverseY(props.GetReverseY());
  layer.SetClip(props.GetClip());
  layer.SetLayerMode(props.GetLayerMode());
  layer.SetVisible(props.GetVisible());
  layer.SetColorKey(src.GetColorKey());
  layer.SetSurface(image);
  layer.SetMask(src.GetMask());
  target.Lock();
  // Identity world and alpha 255, so only the values copied from props place and fade the image.
  layer.Draw(CMatrix2D(), 255);
  target.CommitPixels();
  target.Unlock();
}

} // namespace orvanta
