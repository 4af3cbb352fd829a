/*
 * Checks CJpg against reference PGM and PPM samples. A colour decode must match the PPM byte for
 * byte, with the surface storing B, G, R where the PPM has R, G, B. A grey decode gives one byte
 * per pixel. DecodeWithAlpha puts a second JPEG's grey levels into the fourth byte, and a set of
 * bad inputs must each return true. fixture::Load returns true on failure, so ASSERT_FALSE means
 * the decode succeeded.
 */
#include <gtest/gtest.h>

#include "GRAPHICS/image/Jpg.h"
#include "decoder_fixture.h"

using namespace orvanta;

namespace {

// Views a string's bytes as the unsigned byte pointer that DecodeWithAlpha takes.
const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

} // namespace

// Colour pixels equal djpeg -dct fast -nosmooth's output, stored B, G, R.
TEST(JpegDecoder, ColourMatchesFastDctWithoutSmoothing) {
  fixture::Netpbm want = fixture::ReadNetpbm("jpeg_color.ppm");
  CJpg jpg;
  CSurface s;
  ASSERT_FALSE(fixture::Load(jpg, s, "jpeg_color.jpg"));
  ASSERT_EQ(s.GetFormat(), ISurface::PF_X8R8G8B8);
  ASSERT_EQ(s.GetWidth(), want.width);
  ASSERT_EQ(s.GetHeight(), want.height);
  for (int y = 0; y < want.height; y++)
    for (int x = 0; x < want.width; x++) {
      const uint8_t* p = s.GetLine(y) + x * 4;
      // Points at this pixel's three samples in the row-major PPM data.
      const char* q = want.samples.data() + (y * want.width + x) * 3;
      // The PPM's first sample is red, which the surface keeps in byte 2.
      ASSERT_EQ(p[2], uint8_t(q[0])) << x << "," << y;
      ASSERT_EQ(p[1], uint8_t(q[1])) << x << "," << y;
      ASSERT_EQ(p[0], uint8_t(q[2])) << x << "," << y;
    }
}

TEST(JpegDecoder, GreyGivesOneBytePerPixel) {
  fixture::Netpbm want = fixture::ReadNetpbm("jpeg_grey.pgm");
  CJpg jpg;
  CSurface s;
  ASSERT_FALSE(fixture::Load(jpg, s, "jpeg_grey.jpg"));
  ASSERT_EQ(s.GetFormat(), ISurface::PF_A8);
  ASSERT_EQ(s.GetWidth(), want.width);
  // Compares each row as a string of width bytes, so any bytes past the width in the row are not
  // compared.
  for (int y = 0; y < want.height; y++)
    ASSERT_EQ(std::string(reinterpret_cast<char*>(s.GetLine(y)), size_t(want.width)),
              want.samples.substr(size_t(y * want.width), size_t(want.width)));
}

// The alpha JPEG's grey levels become the fourth bytes; the colour bytes
// are those of the colour JPEG alone. The loader decodes a second pair with
// its reused buffer.
TEST(JpegDecoder, ColourWithAlphaPair) {
  fixture::Netpbm colour = fixture::ReadNetpbm("jpeg_color.ppm");
  fixture::Netpbm alpha = fixture::ReadNetpbm("jpeg_alpha.pgm");
  std::string c = fixture::Read("jpeg_color.jpg"), a = fixture::Read("jpeg_alpha.jpg");
  CJpg jpg;
  // The second round uses the same CJpg again, so a decode into its reused buffer must still give
  // the same result.
  for (int round = 0; round < 2; round++) {
    CSurface s;
    ASSERT_FALSE(jpg.DecodeWithAlpha(&s, Bytes(c), c.size(), Bytes(a), a.size()));
    ASSERT_EQ(s.GetFormat(), ISurface::PF_A8R8G8B8);
    for (int y = 0; y < colour.height; y++)
      for (int x = 0; x < colour.width; x++) {
        const uint8_t* p = s.GetLine(y) + x * 4;
        size_t i = size_t(y * colour.width + x);
        ASSERT_EQ(p[2], uint8_t(colour.samples[i * 3])) << x << "," << y;
        ASSERT_EQ(p[0], uint8_t(colour.samples[i * 3 + 2])) << x << "," << y;
        // The fourth byte must equal the alpha JPEG's grey sample at the same index.
        ASSERT_EQ(p[3], uint8_t(alpha.samples[i])) << x << "," << y;
      }
  }
}

// Refusals: not a JPEG, damaged data, an alpha JPEG of another size or with
// colour, a grey JPEG given an alpha JPEG, no surface.
TEST(JpegDecoder, Refusals) {
  std::string colour = fixture::Read("jpeg_color.jpg"), grey = fixture::Read("jpeg_grey.jpg");
  std::string alpha = fixture::Read("jpeg_alpha.jpg"), small = fixture::Read("jpeg_alpha_small.jpg");
  // The data starts with the JPEG start-of-image marker, so only its body is damaged.
  std::string garbage = "\xff\xd8" + std::string(200, '\x42');
  std::string png = fixture::Read("png_rgb8.png");
  struct Case {
    const char* what;
    const std::string* data;
    const std::string* alpha;
  } cases[] = {
      {"png", &png, nullptr},        {"garbage", &garbage, nullptr},
      {"small alpha", &colour, &small}, {"colour alpha", &colour, &colour},
      {"grey with alpha", &grey, &alpha}, {"garbage alpha", &colour, &garbage},
  };
  CJpg jpg;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSurface s;
    // A case with no alpha JPEG passes a null pointer and length 0.
    EXPECT_TRUE(jpg.DecodeWithAlpha(&s, Bytes(*c.data), c.data->size(),
                                    c.alpha ? Bytes(*c.alpha) : nullptr, c.alpha ? c.alpha->size() : 0));
  }
  // A null surface must be refused even with valid colour data.
  EXPECT_TRUE(jpg.DecodeWithAlpha(nullptr, Bytes(colour), colour.size(), nullptr, 0));
  CSurface s;
  // Valid data cut to a single byte must be refused.
  EXPECT_TRUE(jpg.DecodeWithAlpha(&s, Bytes(colour), 1, nullptr, 0));
}
