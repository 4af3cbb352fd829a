// PSD decoder. Only the merged composite is read; layers are skipped.
#include "GRAPHICS/image/Psd.h"

#include <algorithm>
#include <cstring>

#include "file/File.h"

namespace orvanta {

void CPsdLoader::GetExtensions(std::vector<std::string>& list) const {
  list = {"psd", "PSD"};
}

namespace {

// Big-endian reads from the file; each sets failed on a short read.
struct Reader {
  CFile& file;
  bool failed = false;

  uint32_t Read(int bytes) {
    uint8_t b[4] = {};
    if (file.Read(b, bytes) != bytes) failed = true;
    uint32_t v = 0;
    for (int i = 0; i < bytes; i++) v = (v << 8) | b[i];
    return v;
  }
  void Skip(int64_t bytes) {
    if (file.Seek(bytes, 1)) failed = true;
  }
};

// Byte offset of channel n within a 4-byte B, G, R, A pixel.
int ChannelOffset(int n) { return n < 3 ? 2 - n : 3; }

// Copies raw planes: channel-major, rows top-down, as far as the data goes.
void ReadRaw(ISurface& surface, int channels, const uint8_t* data, size_t size) {
  size_t width = size_t(surface.GetWidth()), height = size_t(surface.GetHeight());
  size_t pos = 0;
  for (int n = 0; n < channels; n++) {
    int offset = ChannelOffset(n);
    for (size_t y = 0; y < height; y++) {
      if (size - pos < width) return;
      uint8_t* row = surface.GetLine(int(y)) + offset;
      for (size_t x = 0; x < width; x++) row[x * 4] = data[pos + x];
      pos += width;
    }
  }
}

// Unpacks PackBits rows; each row is bounded by its byte count, the data
// and the row's width. A header byte of 128 is a no-op.
void ReadPackBits(ISurface& surface, int channels, const uint8_t* data, size_t size) {
  size_t width = size_t(surface.GetWidth()), height = size_t(surface.GetHeight());
  size_t rows = size_t(channels) * height;
  if (size / 2 < rows) return;
  size_t pos = rows * 2;
  for (size_t r = 0; r < rows; r++) {
    size_t count = size_t(data[r * 2]) << 8 | data[r * 2 + 1];
    size_t end = std::min(size, pos + count);
    uint8_t* row = surface.GetLine(int(r % height)) + ChannelOffset(int(r / height));
    size_t x = 0;
    while (pos < end && x < width) {
      int h = data[pos++];
      if (h < 128) {
        size_t n = std::min({size_t(h) + 1, end - pos, width - x});
        for (size_t i = 0; i < n; i++) row[(x + i) * 4] = data[pos + i];
        pos += size_t(h) + 1;
        x += n;
      } else if (h > 128) {
        if (pos >= end) break;
        uint8_t v = data[pos++];
        size_t n = std::min(size_t(257 - h), width - x);
        for (size_t i = 0; i < n; i++) row[(x + i) * 4] = v;
        x += n;
      }
    }
    pos = end;
  }
}

// Removes the white matte from partly transparent pixels; without any
// alpha the image becomes opaque.
void Unmatte(ISurface& surface) {
  int width = surface.GetWidth(), height = surface.GetHeight();
  bool anyAlpha = false;
  for (int y = 0; y < height && !anyAlpha; y++) {
    const uint8_t* p = surface.GetLine(y);
    for (int x = 0; x < width; x++)
      if (p[x * 4 + 3]) {
        anyAlpha = true;
        break;
      }
  }
  for (int y = 0; y < height; y++) {
    uint8_t* p = surface.GetLine(y);
    for (int x = 0; x < width; x++, p += 4) {
      if (!anyAlpha) {
        p[3] = 255;
        continue;
      }
      int a = p[3];
      if (a == 0 || a == 255) continue;
      for (int i = 0; i < 3; i++) {
        int c = (p[i] - 255) * 256 / a + 255;
        p[i] = uint8_t(std::clamp(c, 0, 255));
      }
    }
  }
}

} // namespace

bool CPsdLoader::LoadImage(ISurface& surface, CFile& file) {
  Reader in{file};
  if (in.Read(4) != 0x38425053) return true;  // "8BPS"
  in.Skip(8);
  int channels = int(in.Read(2));
  uint32_t height = in.Read(4), width = in.Read(4);
  int depth = int(in.Read(2)), mode = int(in.Read(2));
  if (in.failed || (channels != 3 && channels != 4) || depth != 8 || mode != 3) return true;
  for (int i = 0; i < 3; i++) {  // colour mode data, resources, layers
    uint32_t len = in.Read(4);
    in.Skip(len);
  }
  int compression = int(in.Read(2));
  if (in.failed || (compression != 0 && compression != 1)) return true;
  if (width > 0x7fffffff || height > 0x7fffffff) return true;
  int format = channels == 3 ? ISurface::PF_X8R8G8B8 : ISurface::PF_A8R8G8B8;
  if (surface.Init(int(width), int(height), format, 0)) return true;

  std::string rest;
  if (ReadAll(file, rest)) return true;
  const auto* data = reinterpret_cast<const uint8_t*>(rest.data());
  surface.Lock();
  // What the data does not cover stays transparent black.
  surface.Clear();
  if (compression == 0)
    ReadRaw(surface, channels, data, rest.size());
  else
    ReadPackBits(surface, channels, data, rest.size());
  Unmatte(surface);
  surface.CommitPixels();
  surface.Unlock();
  return false;
}

} // namespace orvanta
