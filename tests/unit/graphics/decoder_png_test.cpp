/*
 * Tests CPng. Every decoding fixture must give the format in the table and the pixels of the
 * patterns in decoder_fixture. Damaged or foreign files must be refused. SavePng must round-trip
 * pixels and tEXt chunks, both into a buffer and in a run that only counts the length. Colour and
 * GreyAlpha build expected pixels in the stored order B, G, R, A.
 */
#include <gtest/gtest.h>

#include <functional>

#include "GRAPHICS/image/Png.h"
#include "decoder_fixture.h"
#include "file/TempDir.h"

using namespace orvanta;
using fixture::H;
using fixture::W;

namespace {

using Pixel = std::array<uint8_t, 4>;

// Rgb gives R, G, B, but storage is B, G, R, A, so the order is reversed here.
Pixel Colour(int x, int y, int a) {
  auto c = fixture::Rgb(x, y);
  return {uint8_t(c[2]), uint8_t(c[1]), uint8_t(c[0]), uint8_t(a)};
}

// Grey-with-alpha expands one grey level into all three colour bytes, taken from Rgb's first
// value.
Pixel GreyAlpha(int x, int y) {
  uint8_t g = uint8_t(fixture::Rgb(x, y)[0]);
  return {g, g, g, uint8_t(fixture::Alpha(x, y))};
}

// Each case sets exactly one of grey and colour, and the test picks between them by whether grey
// is set.
struct PngCase {
  const char* file;
  int format;
  std::function<int(int, int)> grey;      // PF_A8 images
  std::function<Pixel(int, int)> colour;  // the others
};

std::vector<PngCase> Cases() {
  // For depth 2, top is 3; at x = 1, y = 0 the level is (3 % 4) * 255 / 3 = 255.
  auto grey = [](int depth) { return [depth](int x, int y) { return fixture::GreyLevel(x, y, depth); }; };
  auto opaque = [](int x, int y) { return Colour(x, y, 255); };
  auto alpha = [](int x, int y) { return Colour(x, y, fixture::Alpha(x, y)); };
  return {
      {"png_grey1.png", ISurface::PF_A8, grey(1), {}},
      {"png_grey2.png", ISurface::PF_A8, grey(2), {}},
      {"png_grey4.png", ISurface::PF_A8, grey(4), {}},
      {"png_grey8.png", ISurface::PF_A8, grey(8), {}},
      {"png_grey4_interlaced.png", ISurface::PF_A8, grey(4), {}},
      {"png_grey16.png", ISurface::PF_A8, fixture::Grey16High, {}},
      {"png_ga8.png", ISurface::PF_A8R8G8B8, {}, GreyAlpha},
      {"png_ga16.png", ISurface::PF_A8R8G8B8, {}, GreyAlpha},
      {"png_rgb8.png", ISurface::PF_X8R8G8B8, {}, opaque},
      {"png_rgb16.png", ISurface::PF_X8R8G8B8, {}, opaque},
      {"png_rgba8.png", ISurface::PF_A8R8G8B8, {}, alpha},
      {"png_rgba16.png", ISurface::PF_A8R8G8B8, {}, alpha},
      {"png_rgba8_interlaced.png", ISurface::PF_A8R8G8B8, {}, alpha},
      {"png_palette.png", ISurface::PF_X8R8G8B8, {}, opaque},
      {"png_palette_trns.png", ISurface::PF_A8R8G8B8, {}, alpha},
      {"png_palette4_trns.png", ISurface::PF_A8R8G8B8, {}, fixture::Palette4},
  };
}

} // namespace

// Every colour type and depth: format by the table, 16-bit samples keep their
// high byte, low grey depths scale to 8 bits, RGB gets a 255 filler.
TEST(PngDecoder, EveryColourTypeAndDepth) {
  for (const PngCase& c : Cases()) {
    SCOPED_TRACE(c.file);
    CPng png;
    CSurface s;
    ASSERT_FALSE(fixture::Load(png, s, c.file));
    ASSERT_EQ(s.GetFormat(), c.format);
    ASSERT_EQ(s.GetWidth(), W);
    ASSERT_EQ(s.GetHeight(), H);
    for (int y = 0; y < H; y++)
      for (int x = 0; x < W; x++) {
        // A PF_A8 surface stores one byte per pixel, so byte x of the row is pixel x.
        if (c.grey)
          ASSERT_EQ(s.GetLine(y)[x], c.grey(x, y)) << x << "," << y;
        else
          ASSERT_EQ(fixture::Bytes(s, x, y), c.colour(x, y)) << x << "," << y;
      }
  }
}

TEST(PngDecoder, RefusesOtherFilesAndFailsCleanlyOnDamage) {
  std::string good = fixture::Read("png_rgba8.png");
  std::string badSignature = good;
  badSignature[1] = 'X';
  std::string notHeader = good;
  // Byte 12 follows the 8-byte PNG signature and the first chunk's 4-byte length, so it is the
  // first byte of that chunk's type.
  notHeader[12] = 'X';
  std::string truncated = good.substr(0, good.size() - 40);
  std::string badCrc = good;
  // Changing a byte inside the IDAT chunk's data keeps its length, so the stored CRC no longer
  // matches.
  badCrc[good.find("IDAT") + 10] ^= 0x55;
  TempDir dir;
  for (auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
           {"sig", badSignature}, {"ihdr", notHeader}, {"cut", truncated},
           {"crc", badCrc}, {"short", good.substr(0, 10)}}) {
    SCOPED_TRACE(name);
    TempDir::Write(name, bytes);
    CFile file;
    ASSERT_FALSE(file.Open(name));
    CPng png;
    CSurface s;
    EXPECT_TRUE(png.LoadImage(s, file));
  }
}

namespace {

// Walks the chunks after the 8-byte signature; each chunk has a 4-byte length, a 4-byte type, its
// data and a 4-byte CRC, hence the step of 12 + n.
std::map<std::string, std::string> TextChunks(const uint8_t* data, size_t size) {
  std::map<std::string, std::string> texts;
  // Stops when a whole chunk header and CRC can no longer fit.
  for (size_t i = 8; i + 12 <= size;) {
    // The chunk length is stored big-endian.
    size_t n = size_t(data[i]) << 24 | data[i + 1] << 16 | data[i + 2] << 8 | data[i + 3];
    std::string kind(reinterpret_cast<const char*>(data + i + 4), 4);
    if (kind == "tEXt") {
      std::string body(reinterpret_cast<const char*>(data + i + 8), n);
      size_t nul = body.find('\0');
      // A tEXt body is a keyword, a NUL, then the text.
      texts[body.substr(0, nul)] = body.substr(nul + 1);
    }
    i += 12 + n;
  }
  return texts;
}

} // namespace

// A surface saved with text chunks decodes to the same pixels (an X8
// surface's fourth byte comes back as 255), and the chunks hold the texts.
TEST(PngEncoder, RoundTripWithTextChunks) {
  const std::map<std::string, std::string> texts = {{"Title", "frame 12"}, {"Comment", "a=b"}};
  for (int format : {ISurface::PF_A8, ISurface::PF_X8R8G8B8, ISurface::PF_A8R8G8B8}) {
    SCOPED_TRACE(format);
    CSurface src;
    ASSERT_FALSE(src.Init(13, 7, format));
    for (int y = 0; y < 7; y++)
      for (int x = 0; x < src.GetPitch(); x++) src.GetLine(y)[x] = uint8_t(x * 31 + y * 17 + 1);
    CPng png;
    CPngBuffer out;
    // A one-byte buffer can't hold the file, so the encoder must grow it; afterwards capacity must
    // be at least used.
    out.data.reset(new uint8_t[1]);
    out.capacity = 1;
    ASSERT_FALSE(png.SavePng(src, out, 9, texts));
    EXPECT_GE(out.capacity, out.used);
    EXPECT_EQ(TextChunks(out.data.get(), out.used), texts);

    // With no data the encoder only counts, and the count must equal the real length.
    CPngBuffer counted;  // no buffer: only the length is counted
    ASSERT_FALSE(png.SavePng(src, counted, 9, texts));
    EXPECT_EQ(counted.used, out.used);
    EXPECT_EQ(counted.data, nullptr);

    TempDir dir;
    TempDir::Write("out.png", std::string(reinterpret_cast<char*>(out.data.get()), out.used));
    CFile file;
    ASSERT_FALSE(file.Open("out.png"));
    CSurface back;
    ASSERT_FALSE(png.LoadImage(back, file));
    ASSERT_EQ(back.GetFormat(), format);
    ASSERT_EQ(back.GetWidth(), 13);
    for (int y = 0; y < 7; y++)
      for (int x = 0; x < src.GetPitch(); x++) {
        // An X8R8G8B8 surface's fourth byte comes back as 255 whatever was written.
        int want = format == ISurface::PF_X8R8G8B8 && x % 4 == 3 ? 255 : src.GetLine(y)[x];
        ASSERT_EQ(back.GetLine(y)[x], want) << x << "," << y;
      }
  }
}

TEST(PngEncoder, RefusesSurfacesWithoutPixels) {
  CSurface empty;
  CPng png;
  CPngBuffer out;
  // An empty surface is refused, and used stays 0.
  EXPECT_TRUE(png.SavePng(empty, out, -1));
  EXPECT_EQ(out.used, 0u);
}
