// JPEG decoder. libjpeg reports errors through error_exit, which here
// longjmps back into DecodeJpeg; that frame holds only plain data.
#include "GRAPHICS/image/Jpg.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "file/File.h"

namespace orvanta {

void CJpg::GetExtensions(std::vector<std::string>& list) const {
  // Both letter cases are listed because LoadFile compares extensions exactly.
  list = {"jpg", "jpeg", "JPG", "JPEG"};
}

bool CJpg::LoadImage(ISurface& surface, CFile& file) {
  std::string bytes;
  // libjpeg decodes from memory here, so the whole file is read first; a failed read fails the
  // load.
  if (ReadAll(file, bytes)) return true;
  return DecodeWithAlpha(&surface, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                         nullptr, 0);
}

namespace {

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

[[noreturn]] void OnJpegError(j_common_ptr cinfo) {
  // The jpeg_error_mgr is the struct's first member, so the err pointer libjpeg passes back is
  // also the JpegError that holds the jump buffer.
  std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// Warnings and trace messages are discarded.
void OnJpegMessage(j_common_ptr) {}

bool IsJpeg(const uint8_t* data, size_t length) {
  // The first two bytes must be the JPEG start-of-image marker; null or one-byte input is rejected
  // before libjpeg sees it.
  return data && length > 1 && data[0] == 0xff && data[1] == 0xd8;
}

// The decoder settings shared by colour and alpha images.
void Configure(jpeg_decompress_struct& info, J_COLOR_SPACE space) {
  // Uses the faster, less precise IDCT and plain chroma upsampling, with no colour quantizing.
  info.dct_method = JDCT_IFAST;
  info.do_fancy_upsampling = FALSE;
  info.quantize_colors = FALSE;
  info.out_color_space = space;
}

} // namespace

// Both decompressors are created by the caller; error is their error manager.
static bool DecodeJpeg(jpeg_decompress_struct& color, jpeg_decompress_struct& grey,
                       JpegError& error, ISurface& surface, const uint8_t* data, size_t length,
                       const uint8_t* alpha, size_t alphaLength, std::vector<uint8_t>& alphaBuffer) {
  // volatile so its value survives the longjmp; a surface that is locked when libjpeg fails is
  // unlocked before failure is returned.
  volatile bool locked = false;
  // This setjmp replaces the jump target that DecodeWithAlpha set, for every libjpeg call made
  // below.
  if (setjmp(error.jump)) {
    if (locked) surface.Unlock();
    return true;
  }
  jpeg_mem_src(&color, data, static_cast<unsigned long>(length));
  jpeg_read_header(&color, TRUE);
  int components = color.num_components;
  int format;
  // Three components decode straight to 4-byte BGRA pixels, and alpha decides whether the fourth
  // byte is kept. A grey image may not take an alpha plane, and any other component count fails.
  if (components == 3) {
    Configure(color, JCS_EXT_BGRA);
    format = alpha ? ISurface::PF_A8R8G8B8 : ISurface::PF_X8R8G8B8;
  } else if (components == 1 && !alpha) {
    Configure(color, JCS_GRAYSCALE);
    format = ISurface::PF_A8;
  } else {
    return true;
  }
  // The alpha image must be one grey plane of the colour image's size.
  if (alpha) {
    jpeg_mem_src(&grey, alpha, static_cast<unsigned long>(alphaLength));
    jpeg_read_header(&grey, TRUE);
    if (grey.num_components != 1 || grey.image_width != color.image_width ||
        grey.image_height != color.image_height)
      return true;
    Configure(grey, JCS_GRAYSCALE);
  }
  if (surface.Init(int(color.image_width), int(color.image_height), format, 0)) return true;

  size_t width = color.image_width, height = color.image_height;
  if (alpha) {
    // The buffer only grows, so a later, smaller pair reuses it; for example, a 320x240 alpha
    // plane needs 76800 bytes.
    if (alphaBuffer.size() < width * height) alphaBuffer.resize(width * height);
    jpeg_start_decompress(&grey);
    while (grey.output_scanline < grey.output_height) {
      JSAMPROW row = alphaBuffer.data() + size_t(grey.output_scanline) * width;
      jpeg_read_scanlines(&grey, &row, 1);
    }
    jpeg_finish_decompress(&grey);
  }

  jpeg_start_decompress(&color);
  // Decoded rows go straight into surface lines, so the surface pitch must equal the output row
  // size. A 640-wide BGRA image needs a pitch of 2560, and any padding makes the decode fail.
  if (size_t(color.output_width) * size_t(color.output_components) != size_t(surface.GetPitch()))
    return true;
  surface.Lock();
  locked = true;
  while (color.output_scanline < color.output_height) {
    int y = int(color.output_scanline);
    JSAMPROW row = surface.GetLine(y);
    jpeg_read_scanlines(&color, &row, 1);
    if (alpha) {
      const uint8_t* a = alphaBuffer.data() + size_t(y) * width;
      // Byte 3 of each BGRA pixel is replaced by the matching grey level from the alpha row.
      for (size_t x = 0; x < width; x++) row[x * 4 + 3] = a[x];
    }
  }
  jpeg_finish_decompress(&color);
  surface.CommitPixels();
  surface.Unlock();
  locked = false;
  return false;
}

bool CJpg::DecodeWithAlpha(ISurface* surface, const uint8_t* data, size_t length,
                           const uint8_t* alpha, size_t alphaLength) {
  if (!surface || !IsJpeg(data, length)) return true;
  if (alpha && !IsJpeg(alpha, alphaLength)) return true;
  JpegError error;
  jpeg_decompress_struct color, grey;
  // Both decompressors share one error manager, so an error in either one reaches the same jump
  // buffer.
  color.err = grey.err = jpeg_std_error(&error.mgr);
  error.mgr.error_exit = OnJpegError;
  error.mgr.output_message = OnJpegMessage;
  // Catches errors raised while the decompressors are created, before DecodeJpeg sets its own
  // target.
  if (setjmp(error.jump)) return true;
  jpeg_create_decompress(&color);
  jpeg_create_decompress(&grey);
  bool failed = DecodeJpeg(color, grey, error, *surface, data, length, alpha, alphaLength, m_alpha);
  // Both decompressors are destroyed whether or not decoding failed, since DecodeJpeg returns
  // normally in either case.
  jpeg_destroy_decompress(&grey);
  jpeg_destroy_decompress(&color);
  return failed;
}

} // namespace orvanta
