// PNG decoder and encoder. libpng reports errors by longjmp, so the frames
// that call it hold only plain data across setjmp.
#include "GRAPHICS/image/Png.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "file/File.h"

namespace orvanta {

void CPng::GetExtensions(std::vector<std::string>& list) const {
  list = {"png", "PNG"};
}

[[noreturn]] static void OnPngError(png_structp png, png_const_charp) {
  // Jumps to the setjmp in Decode or Encode; libpng's message is dropped.
  png_longjmp(png, 1);
}

static void OnPngWarning(png_structp, png_const_charp) {}

// Read takes an int count, so large requests are split into chunks of at most 2^30 bytes; a short
// or failed read aborts through png_error.
static void ReadFromFile(png_structp png, png_bytep data, size_t length) {
  auto* file = static_cast<CFile*>(png_get_io_ptr(png));
  size_t done = 0;
  while (done < length) {
    int want = int(std::min<size_t>(length - done, 1 << 30));
    int got = file->Read(data + done, want);
    if (got <= 0) png_error(png, "read past end");
    done += size_t(got);
  }
}

// Sets up the transforms that give B, G, R(, A) or grey bytes; returns the
// surface format, or -1 for an image we do not read.
static int ChooseOutput(png_structp png, png_infop info) {
  int type = png_get_color_type(png, info);
  int depth = png_get_bit_depth(png, info);
  int format;
  // Each case picks the surface format and the transforms that turn the image into it; for
  // example, a palette image with a tRNS chunk expands to RGB plus alpha.
  switch (type) {
  case PNG_COLOR_TYPE_GRAY:
    // Grey images of 1, 2 or 4 bits are widened to one byte per pixel; 16-bit ones are narrowed
    // further down.
    if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    format = ISurface::PF_A8;
    break;
  case PNG_COLOR_TYPE_RGB:
    if (depth != 8 && depth != 16) return -1;
    format = ISurface::PF_X8R8G8B8;
    break;
  case PNG_COLOR_TYPE_PALETTE:
    png_set_palette_to_rgb(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
      png_set_tRNS_to_alpha(png);
      format = ISurface::PF_A8R8G8B8;
    } else {
      format = ISurface::PF_X8R8G8B8;
    }
    break;
  case PNG_COLOR_TYPE_GRAY_ALPHA:
    png_set_gray_to_rgb(png);
    format = ISurface::PF_A8R8G8B8;
    break;
  case PNG_COLOR_TYPE_RGB_ALPHA:
    if (depth != 8 && depth != 16) return -1;
    format = ISurface::PF_A8R8G8B8;
    break;
  default:
    return -1;
  }
  // Opaque RGB gets a 0xff fourth byte so every colour format ends up at 4 bytes per pixel.
  // Channels are swapped to B, G, R order to match the surface.
  if (format == ISurface::PF_X8R8G8B8) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  if (format != ISurface::PF_A8) png_set_bgr(png);
  if (depth == 16) png_set_strip_16(png);
  // Lets png_read_image run every interlace pass; png_read_update_info then makes rowbytes reflect
  // all the transforms above.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return format;
}

// The part of LoadImage that runs under libpng's longjmp.
static bool Decode(png_structp png, png_infop info, ISurface& surface,
                   std::vector<png_bytep>& rows) {
  // volatile so it keeps its value across png_longjmp; a locked surface is unlocked on the failure
  // path.
  volatile bool locked = false;
  if (setjmp(png_jmpbuf(png))) {
    if (locked) surface.Unlock();
    return true;
  }
  png_read_info(png, info);
  int format = ChooseOutput(png, info);
  if (format < 0) return true;
  int width = int(png_get_image_width(png, info));
  int height = int(png_get_image_height(png, info));
  if (surface.Init(width, height, format, 0)) return true;
  // The transforms must give exactly one surface row per image row.
  if (png_get_rowbytes(png, info) != size_t(surface.GetPitch())) return true;
  surface.Lock();
  locked = true;
  // rows lives in the caller's frame, so its destructor still runs after a longjmp. Its pointers
  // aim straight into the surface lines, so libpng writes the pixels in place.
  rows.resize(size_t(height));
  for (int y = 0; y < height; y++) rows[size_t(y)] = surface.GetLine(y);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  surface.CommitPixels();
  surface.Unlock();
  locked = false;
  return false;
}

bool CPng::LoadImage(ISurface& surface, CFile& file) {
  uint8_t head[16];
  // The 8-byte signature is followed by the first chunk's 4-byte length and then its type, which
  // must be IHDR at offset 12.
  if (file.Read(head, 16) != 16) return true;
  static const uint8_t sig[4] = {0x89, 'P', 'N', 'G'};
  if (std::memcmp(head, sig, 4) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return true;
  // Rewound so that libpng reads and checks the signature itself.
  if (file.Seek(0, 0)) return true;

  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (!png) return true;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return true;
  }
  png_set_read_fn(png, &file, ReadFromFile);
  std::vector<png_bytep> rows;
  bool failed = Decode(png, info, surface, rows);
  // Frees both structs on success and on failure alike.
  png_destroy_read_struct(&png, &info, nullptr);
  return failed;
}

static void WriteToBuffer(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<CPngBuffer*>(png_get_io_ptr(png));
  // With no data, only the byte count grows, which measures the encoded size without storing it.
  if (out->data) {
    size_t need = out->used + length;
    if (need > out->capacity) {
      // Capacity starts at least at 1 and doubles until the bytes fit: a 64-byte buffer holding 60
      // that needs 10 more becomes 128.
      size_t cap = out->capacity ? out->capacity : 1;
      while (cap < need) cap *= 2;
      uint8_t* grown = new (std::nothrow) uint8_t[cap];
      // png_error longjmps out of here, leaving the old data and capacity in place.
      if (!grown) png_error(png, "out of memory");
      std::memcpy(grown, out->data.get(), out->used);
      out->data.reset(grown);
      out->capacity = cap;
    }
    std::memcpy(out->data.get() + out->used, data, length);
  }
  out->used += length;
}

// There is nothing to flush when writing to memory.
static void FlushBuffer(png_structp) {}

// The part of SavePng that runs under libpng's longjmp.
static bool Encode(png_structp png, png_infop info, ISurface& surface, int level,
                   std::vector<png_text>& texts, std::vector<png_bytep>& rows) {
  volatile bool locked = false;
  if (setjmp(png_jmpbuf(png))) {
    if (locked) surface.Unlock();
    return true;
  }
  int format = surface.GetFormat();
  // PF_A8 writes one grey byte per pixel, PF_X8R8G8B8 writes RGB, and anything else writes RGBA;
  // SavePng admits only these three formats.
  int type = format == ISurface::PF_A8         ? PNG_COLOR_TYPE_GRAY
             : format == ISurface::PF_X8R8G8B8 ? PNG_COLOR_TYPE_RGB
                                               : PNG_COLOR_TYPE_RGB_ALPHA;
  // No row filtering is applied; level sets the zlib effort.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, level);
  png_set_IHDR(png, info, png_uint_32(surface.GetWidth()), png_uint_32(surface.GetHeight()), 8,
               type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  if (!texts.empty()) png_set_text(png, info, texts.data(), int(texts.size()));
  png_write_info(png, info);
  // On write, the filler setting drops the fourth byte of each 4-byte input pixel, and png_set_bgr
  // takes the bytes in the B, G, R order the surface stores.
  if (format == ISurface::PF_X8R8G8B8) png_set_filler(png, 0, PNG_FILLER_AFTER);
  if (format != ISurface::PF_A8) png_set_bgr(png);
  surface.Lock();
  locked = true;
  rows.resize(size_t(surface.GetHeight()));
  // Rows point straight into the locked surface, so no pixel copy is made.
  for (int y = 0; y < surface.GetHeight(); y++) rows[size_t(y)] = surface.GetLine(y);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  surface.Unlock();
  locked = false;
  return false;
}

bool CPng::SavePng(ISurface& surface, CPngBuffer& out, int level,
                   const std::map<std::string, std::string>& texts) {
  int format = surface.GetFormat();
  // Empty surfaces and formats other than the three 8-bit ones are refused before libpng is set
  // up.
  if (surface.GetWidth() < 1 || surface.GetHeight() < 1) return true;
  if (format != ISurface::PF_A8 && format != ISurface::PF_X8R8G8B8 &&
      format != ISurface::PF_A8R8G8B8)
    return true;
  // Levels outside -1..9 fall back to -1, which is zlib's default.
  if (level < -1 || level > 9) level = -1;

  std::vector<png_text> chunks;
  for (auto& [key, value] : texts) {
    png_text t{};
    t.compression = PNG_TEXT_COMPRESSION_NONE;
    // The chunks borrow the map's strings, which outlive the encode; const_cast is needed only
    // because the png_text fields are not const.
    t.key = const_cast<char*>(key.c_str());
    t.text = const_cast<char*>(value.c_str());
    t.text_length = value.size();
    chunks.push_back(t);
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (!png) return true;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return true;
  }
  // Output is appended to out through WriteToBuffer, after any bytes it already counts.
  png_set_write_fn(png, &out, WriteToBuffer, FlushBuffer);
  std::vector<png_bytep> rows;
  bool failed = Encode(png, info, surface, level, chunks, rows);
  png_destroy_write_struct(&png, &info);
  return failed;
}

bool CPng::SavePng(ISurface& surface, CPngBuffer& out, int level) {
  // Writes no text chunks.
  return SavePng(surface, out, level, {});
}

} // namespace orvanta
