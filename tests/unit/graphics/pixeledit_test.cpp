#include <gtest/gtest.h>

#include <cstring>

#include "GRAPHICS/Layer.h"
#include "GRAPHICS/PixelEdit.h"

using namespace orvanta;

namespace {

// A w x h surface of format with every pixel value (0xAARRGGBB; its low
// byte for PF_A8).
std::shared_ptr<CSurface> Flat(int w, int h, int format, uint32_t value) {
  auto s = std::make_shared<CSurface>();
  s->Init(w, h, format);
  s->Fill(value);
  return s;
}

// The four bytes of pixel (x, y) as 0xAARRGGBB, whatever the format says.
uint32_t Raw(ISurface& s, int x, int y) {
  uint32_t v;
  std::memcpy(&v, s.GetLine(y) + x * 4, 4);
  return v;
}

} // namespace

TEST(PixelEdit, HexColours) {
  struct Case { const char* text; uint32_t value; };
  const Case cases[] = {
      {"", 0},
      {"ff0000", 0x00ff0000},          // six digits: alpha 0
      {"0x80ff0000", 0x80ff0000},
      {"0XaBcDeF", 0x00abcdef},
      {"12zz", 0x12},                  // up to the first non-digit
      {"zz", 0},
      {"0x", 0},
      {"123456789", 0xffffffff},       // more than 32 bits
      {"-1", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseHexColor(c.text), c.value) << c.text;
}

// One pixel through each edit: every byte by its own formula.
TEST(PixelEdit, FormulasPerByte) {
  struct Case { PIXEL_EDIT edit; uint32_t pixel, colour, expected; };
  const Case cases[] = {
      {EDIT_NEGATIVE, 0x80102030, 0, 0x80efdfcf},              // alpha kept
      {EDIT_NEGATIVE, 0x80102030, 0xffffffff, 0x80efdfcf},     // colour ignored
      {EDIT_ADD, 0x10c86432, 0x00ff0000, 0x10ff6432},          // red saturates, alpha kept
      {EDIT_ADD, 0xf0010203, 0x20fffefd, 0xffffffff},          // alpha included, each byte saturates
      {EDIT_ADD, 0x40405060, 0x01020304, 0x41425364},
      {EDIT_MULTIPLY, 0x80ffffff, 0xffffffff, 0x80fefefe},     // 255 x 255 >> 8 = 254
      {EDIT_MULTIPLY, 0x7f649664, 0x00808040, 0x7f324b19},     // alpha of colour unused
      {EDIT_MULTIPLY, 0x20ffffff, 0x00000000, 0x20000000},
  };
  for (const Case& c : cases) {
    auto s = Flat(3, 2, ISurface::PF_A8R8G8B8, c.pixel);
    EXPECT_FALSE(EditPixels(*s, c.edit, c.colour));
    for (int y = 0; y < 2; y++)
      for (int x = 0; x < 3; x++)
        EXPECT_EQ(Raw(*s, x, y), c.expected) << "edit " << c.edit << " pixel " << std::hex << c.pixel;
  }
}

TEST(PixelEdit, NegativeTwiceRestores) {
  auto s = std::make_shared<CSurface>();
  s->Init(16, 16, ISurface::PF_A8R8G8B8);
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 64; x++) s->GetLine(y)[x] = uint8_t(y * 64 + x);
  CSurface before;
  before.Init(16, 16, ISurface::PF_A8R8G8B8);
  std::memcpy(before.GetLine(0), s->GetLine(0), size_t(s->GetSize()));
  EditPixels(*s, EDIT_NEGATIVE, 0);
  EXPECT_NE(std::memcmp(before.GetLine(0), s->GetLine(0), size_t(s->GetSize())), 0);
  EditPixels(*s, EDIT_NEGATIVE, 0);
  EXPECT_EQ(std::memcmp(before.GetLine(0), s->GetLine(0), size_t(s->GetSize())), 0);
}

// One byte per pixel or no pixels at all: nothing is touched.
TEST(PixelEdit, RefusesImagesWithoutFourBytePixels) {
  auto grey = Flat(4, 4, ISurface::PF_A8, 0x77);
  for (PIXEL_EDIT e : {EDIT_NEGATIVE, EDIT_ADD, EDIT_MULTIPLY}) EXPECT_TRUE(EditPixels(*grey, e, 0xffffffff));
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 4; x++) EXPECT_EQ(grey->GetLine(y)[x], 0x77);
  CSurface empty;
  EXPECT_TRUE(EditPixels(empty, EDIT_ADD, 1));
  CSurfaceFactory factory;
  EXPECT_EQ(CopySurface(factory, empty), nullptr);
}

TEST(PixelEdit, CopyKeepsSizeFormatAndBytes) {
  CSurfaceFactory factory;
  for (int format : {ISurface::PF_A8, ISurface::PF_X8R8G8B8, ISurface::PF_A8R8G8B8}) {
    auto s = std::make_shared<CSurface>();
    s->Init(5, 3, format);
    for (int y = 0; y < 3; y++)
      for (int x = 0; x < s->GetPitch(); x++) s->GetLine(y)[x] = uint8_t(x * 7 + y);
    SurfacePtr copy = CopySurface(factory, *s);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), s.get());
    EXPECT_EQ(copy->GetWidth(), 5);
    EXPECT_EQ(copy->GetHeight(), 3);
    EXPECT_EQ(copy->GetFormat(), format);
    EXPECT_EQ(std::memcmp(copy->GetLine(0), s->GetLine(0), size_t(s->GetSize())), 0);
  }
}

// The stamp lands at the source's left/top in the target's own pixels,
// with its alpha and layer mode; nothing outside its rectangle changes.
TEST(PixelEdit, StampAtSourcePositionWithAlphaAndMode) {
  struct Case { int mode, alpha; uint32_t src, dst, expected; };
  const Case cases[] = {
      {IDisplayObject::MODE_NORMAL, 255, 0x00ff0000, 0xff0000ff, 0xffff0000},
      // d + ((a x (s - d)) >> 8) per colour byte
      {IDisplayObject::MODE_NORMAL, 128, 0x00c86432, 0xff6496c8, 0xff967d7d},
      // add, opaque: min(255, d + s)
      {IDisplayObject::MODE_ADD, 255, 0x00c86432, 0xff6496c8, 0xfffffafa},
  };
  for (const Case& c : cases) {
    auto target = Flat(40, 40, ISurface::PF_A8R8G8B8, c.dst);
    CLayer src(nullptr);
    src.SetSurface(Flat(4, 3, ISurface::PF_X8R8G8B8, c.src));
    src.SetLeft(10);
    src.SetTop(20);
    src.SetAlpha(c.alpha);
    src.SetLayerMode(c.mode);
    StampLayer(*target, src, src);
    for (int y = 0; y < 40; y++)
      for (int x = 0; x < 40; x++) {
        bool inside = x >= 10 && x < 14 && y >= 20 && y < 23;
        uint32_t want = inside ? c.expected : c.dst;
        ASSERT_EQ(Raw(*target, x, y) & 0xffffff, want & 0xffffff)
            << "mode " << c.mode << " alpha " << c.alpha << " at " << x << "," << y;
      }
  }
}

// The source's own alpha channel weighs each pixel.
TEST(PixelEdit, StampUsesSourceAlpha) {
  auto target = Flat(8, 8, ISurface::PF_X8R8G8B8, 0x00000000);
  CLayer src(nullptr);
  src.SetSurface(Flat(2, 2, ISurface::PF_A8R8G8B8, 0x80ffffff));
  StampLayer(*target, src, src);
  EXPECT_EQ(Raw(*target, 0, 0) & 0xffffff, 0x7f7f7fu); // 0 + ((255 - 0) x 0x80 >> 8)
  EXPECT_EQ(Raw(*target, 2, 2) & 0xffffff, 0u);
}

// A layer stamped onto its own image reads an unchanged copy.
TEST(PixelEdit, StampOntoItsOwnImage) {
  auto image = std::make_shared<CSurface>();
  image->Init(6, 1, ISurface::PF_X8R8G8B8);
  for (int x = 0; x < 6; x++) {
    uint32_t v = uint32_t(x + 1) * 0x010101;
    std::memcpy(image->GetLine(0) + x * 4, &v, 4);
  }
  CLayer layer(nullptr);
  layer.SetSurface(image);
  layer.SetLeft(2);
  StampLayer(*image, layer, layer);
  const uint32_t expected[] = {1, 2, 1, 2, 3, 4};
  for (int x = 0; x < 6; x++) EXPECT_EQ(Raw(*image, x, 0) & 0xff, expected[x]) << x;
}
