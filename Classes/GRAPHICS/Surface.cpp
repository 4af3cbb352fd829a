// System-memory surface.
#include "GRAPHICS/Surface.h"

#include <cstring>
#include <new>

namespace orvanta {

namespace {
// The largest width or height: no picture needs more, and a surface stays
// within 1 GiB (16384 x 16384 x 4 bytes).
constexpr int kMaxSide = 16384;
} // namespace

// The old pixels are released first, so a failed Init leaves the surface at 0 x 0 and returns
// true.
bool CSurface::Init(int width, int height, int format, uint32_t flags) {
  Release();
  if (format != PF_A8 && format != PF_X8R8G8B8 && format != PF_A8R8G8B8) return true;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return true;
  // The byte count is computed in size_t; the largest surface is 1 GiB.
  size_t bytes = size_t(BytesPerPixel(format)) * size_t(width) * size_t(height);
  // With nothrow, a failed allocation returns true instead of throwing.
  m_pixels.reset(new (std::nothrow) uint8_t[bytes]);
  if (!m_pixels) return true;
  m_width = width;
  m_height = height;
  m_format = format;
  m_flags = flags;
  return false;
}

void CSurface::Release() {
  m_pixels.reset();
  // Format and flags are kept; only the pixels and the size go.
  m_width = m_height = 0;
}

int64_t CSurface::GetSize() const {
  return int64_t(GetPitch()) * m_height;
}

uint8_t* CSurface::GetLine(int y) {
  if (!m_pixels || y < 0 || y >= m_height) return nullptr;
  return m_pixels.get() + size_t(y) * size_t(GetPitch());
}

uint32_t CSurface::GetPixel(int x, int y) {
  uint8_t* line = GetLine(y);
  // GetLine already rejects a null buffer and a row out of range; only x is left to check.
  if (!line || x < 0 || x >= m_width) return NO_PIXEL;
  if (m_format == PF_A8) return line[x];
  uint32_t v;
  std::memcpy(&v, line + size_t(x) * 4, 4);
  // An X8 pixel reads with alpha forced to 255.
  if (m_format == PF_X8R8G8B8) v |= 0xff000000u;
  return v;
}

void CSurface::Fill(uint32_t value) {
  if (!m_pixels) return;
  size_t bytes = size_t(GetSize());
  if (m_format == PF_A8) {
    std::memset(m_pixels.get(), int(value & 0xff), bytes);
    return;
  }
  uint8_t* p = m_pixels.get();
  // The four bytes of value are copied in host byte order into each pixel.
  for (size_t i = 0; i < bytes; i += 4) std::memcpy(p + i, &value, 4);
}

void CSurface::Clear() {
  if (m_pixels) std::memset(m_pixels.get(), 0, size_t(GetSize()));
}

} // namespace orvanta
