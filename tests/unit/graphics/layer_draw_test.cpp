#include <gtest/gtest.h>

#include <cstring>

#include "GRAPHICS/Layer.h"
#include "GRAPHICS/soft/NullRenderer.h"
#include "input/FakePlatform.h"
#include "input/Input.h"

using namespace orvanta;

namespace {

// A layer drawing into its own target of w x h, cleared to black.
struct Scene {
  std::shared_ptr<CNullRenderer> renderer = std::make_shared<CNullRenderer>();
  CSurface target;
  std::shared_ptr<CLayer> layer = std::make_shared<CLayer>(renderer);
  CMatrix2D identity;

  Scene(int w, int h) {
    target.Init(w, h, ISurface::PF_X8R8G8B8);
    target.Clear();
    renderer->SetRenderTarget(&target);
  }
  void Draw() { layer->Draw(identity, 255); }
  uint32_t At(int x, int y) { return target.GetPixel(x, y) & 0xffffff; }
};

// w x h image whose pixel (x, y) is colour(x, y).
template <class F> SurfacePtr Image(int w, int h, int format, F colour) {
  auto s = std::make_shared<CSurface>();
  s->Init(w, h, format);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      uint32_t v = colour(x, y);
      std::memcpy(s->GetLine(y) + x * 4, &v, 4);
    }
  return s;
}

// Red left half, green right half, fourth byte 0.
SurfacePtr TwoColours(int w, int h) {
  return Image(w, h, ISurface::PF_X8R8G8B8, [w](int x, int) { return x < w / 2 ? 0xff0000u : 0x00ff00u; });
}

} // namespace

// At an integer position without rotation, scale, clip or mask the image
// itself is blitted, every byte of it.
TEST(LayerDraw, UntransformedLayerUsesItsImage) {
  Scene s(8, 4);
  SurfacePtr image = Image(2, 2, ISurface::PF_X8R8G8B8, [](int x, int y) { return 0x12000000u | (x + 2 * y + 1); });
  s.layer->SetSurface(image);
  s.layer->SetLeft(3);
  s.layer->SetTop(1);
  s.Draw();
  EXPECT_EQ(s.layer->GetTransformedSurface(), image);
  EXPECT_EQ(s.target.GetLine(2)[4 * 4], 4);
  EXPECT_EQ(s.target.GetLine(2)[4 * 4 + 3], 0x12); // the plain copy keeps the fourth byte
  EXPECT_EQ(s.At(2, 1), 0u);
}

// A resampled layer half outside the target is built for its visible part
// only and rebuilt whole when it comes back.
TEST(LayerDraw, PartlyOutsideBuildsTheVisiblePartAndRebuilds) {
  Scene s(20, 10);
  s.layer->SetSurface(TwoColours(10, 4));
  s.layer->SetAnchorX(5);
  s.layer->SetAnchorY(2);
  s.layer->SetRotate(180);
  s.layer->SetLeft(-5);
  s.Draw();
  ASSERT_TRUE(s.layer->GetTransformedSurface());
  EXPECT_EQ(s.layer->GetTransformedSurface()->GetWidth(), 5);
  EXPECT_EQ(s.At(0, 0), 0xff0000u); // the red half, turned to the right, is what shows
  EXPECT_EQ(s.At(5, 0), 0u);
  s.target.Clear();
  s.layer->SetLeft(6);
  s.Draw();
  EXPECT_EQ(s.layer->GetTransformedSurface()->GetWidth(), 10);
  EXPECT_EQ(s.At(6, 0), 0x00ff00u);
  EXPECT_EQ(s.At(15, 3), 0xff0000u);
  EXPECT_EQ(s.At(16, 3), 0u);
}

// An X8 image's fourth byte reads as 255 where a mask multiplies alpha.
TEST(LayerDraw, MaskOverX8ImageUsesFullAlpha) {
  Scene s(4, 1);
  s.layer->SetSurface(Image(4, 1, ISurface::PF_X8R8G8B8, [](int, int) { return 0x00ffffffu; }));
  auto mask = std::make_shared<CSurface>();
  mask->Init(4, 1, ISurface::PF_A8);
  mask->Fill(128);
  s.layer->SetMask(mask);
  ASSERT_EQ(s.layer->GetMask(), mask);
  s.Draw();
  EXPECT_EQ(s.At(0, 0), 0x7f7f7fu); // 0 + ((255 * 128) >> 8)
  EXPECT_EQ(s.At(3, 0), 0x7f7f7fu);

  auto wrongSize = std::make_shared<CSurface>();
  wrongSize->Init(3, 1, ISurface::PF_A8);
  s.layer->SetMask(wrongSize);
  EXPECT_EQ(s.layer->GetMask(), mask);
}

TEST(LayerDraw, MirroredImageKeepsItsPlace) {
  Scene s(12, 2);
  s.layer->SetSurface(TwoColours(10, 2));
  s.layer->SetAnchorX(5);
  s.layer->SetLeft(1);
  s.layer->SetReverseX(true);
  s.Draw();
  EXPECT_EQ(s.At(0, 0), 0u);
  EXPECT_EQ(s.At(1, 0), 0x00ff00u);
  EXPECT_EQ(s.At(10, 1), 0xff0000u);
  EXPECT_EQ(s.At(11, 1), 0u);
}

// A 60 x 20 layer at 150 % around its centre covers 90 x 30 pixels (30 x 90
// turned a quarter): its colour reaches every pixel up to the edges, the
// first row and column included, opaque or translucent, mirrored or turned;
// nothing is drawn beyond.
TEST(LayerDraw, UpscaledLayerFillsItsBounds) {
  struct {
    const char* what;
    int format;
    uint32_t colour;
    int rotate;
    bool reverseX, reverseY;
    CRect covered;
  } cases[] = {
      {"opaque", ISurface::PF_X8R8G8B8, 0x00ff0000u, 0, false, false, {35, 55, 90, 30}},
      {"translucent", ISurface::PF_A8R8G8B8, 0x80ff0000u, 0, false, false, {35, 55, 90, 30}},
      {"mirrored both ways", ISurface::PF_A8R8G8B8, 0x80ff0000u, 0, true, true, {35, 55, 90, 30}},
      {"turned a quarter", ISurface::PF_X8R8G8B8, 0x00ff0000u, 90, false, false, {65, 25, 30, 90}},
      {"turned three quarters, mirrored", ISurface::PF_A8R8G8B8, 0x80ff0000u, 270, true, false, {65, 25, 30, 90}},
  };
  for (auto& c : cases) {
    Scene s(160, 140);
    s.layer->SetSurface(Image(60, 20, c.format, [&](int, int) { return c.colour; }));
    s.layer->SetAnchorX(30);
    s.layer->SetAnchorY(10);
    s.layer->SetLeft(50);
    s.layer->SetTop(60);
    s.layer->SetXScale(0x18000);
    s.layer->SetYScale(0x18000);
    s.layer->SetRotate(c.rotate);
    s.layer->SetReverseX(c.reverseX);
    s.layer->SetReverseY(c.reverseY);
    s.Draw();
    const CRect& r = c.covered;
    uint32_t inside = s.At(r.left + r.width / 2, r.top + r.height / 2);
    EXPECT_GE(inside >> 16, 0x7eu) << c.what;
    int wrong = 0;
    for (int y = r.top - 1; y <= r.Bottom() + 1; y++)
      for (int x = r.left - 1; x <= r.Right() + 1; x++) {
        bool in = x >= r.left && x <= r.Right() && y >= r.top && y <= r.Bottom();
        uint32_t p = s.At(x, y);
        bool ok = in ? (p & 0xffff) == 0 && (p >> 16) + 2 >= (inside >> 16) && (p >> 16) <= (inside >> 16) + 2
                     : p == 0;
        if (!ok && wrong++ < 4) ADD_FAILURE() << c.what << ": pixel (" << x << ", " << y << ") is " << std::hex << p;
      }
  }
}

TEST(LayerHit, AlphaThresholdAndOutside) {
  Scene s(20, 20);
  s.layer->SetSurface(
      Image(10, 10, ISurface::PF_A8R8G8B8, [](int x, int) { return x < 5 ? 0x00ffffffu : 0xffffffffu; }));
  s.layer->SetLeft(2);
  s.Draw(); // computes the world matrix
  s.layer->SetClickableThreshold(1);
  struct { int x, y; bool hit; } cases[] = {{8, 5, true}, {11, 9, true}, {3, 5, false}, {12, 5, false},
                                            {1, 5, false}, {8, 10, false}, {8, -1, false}};
  for (auto c : cases) EXPECT_EQ(s.layer->HitTest(c.x, c.y), c.hit) << c.x << ", " << c.y;

  // A clip reaching past the image: the part beyond it is outside.
  s.layer->SetClip({5, 0, 10, 10});
  EXPECT_TRUE(s.layer->HitTest(3, 5));
  EXPECT_FALSE(s.layer->HitTest(8, 5));

  // An X8 colour layer is hit everywhere inside, whatever its fourth byte.
  Scene x8(10, 10);
  x8.layer->SetSurface(Image(4, 4, ISurface::PF_X8R8G8B8, [](int, int) { return 0x00ff0000u; }));
  x8.Draw();
  x8.layer->SetClickableThreshold(200);
  EXPECT_TRUE(x8.layer->HitTest(0, 0));
  EXPECT_FALSE(x8.layer->HitTest(4, 0));
}

// In a window twice the game's size with a bar of 10 pixels on the left,
// the stage matrix maps game point p to 10 + 2p. The pointer over the
// layer's game pixel (3, 3) is at window pixel (16..17, 16..17).
TEST(LayerHit, PointerInAScaledWindow) {
  CFakePlatform platform;
  CInput& input = CInput::Create();
  input.SetScale(0.5f); // game pixels per window pixel
  input.SetOffset(10, 0);
  Scene s(60, 40);
  s.layer->SetInput(&input);
  s.layer->SetSurface(Image(4, 4, ISurface::PF_X8R8G8B8, [](int, int) { return 0x00ff0000u; }));
  CMatrix2D stage;
  stage.Translate(10, 0);
  stage.Scale(2, 2);
  s.layer->Draw(stage, 255);
  struct { int x, y; bool over; } cases[] = {{17, 7, true}, {10, 0, true}, {9, 0, false}, {18, 7, false}, {17, 8, false}};
  for (auto c : cases) {
    platform.cursorX = c.x;
    platform.cursorY = c.y;
    input.Update(1000 + c.x * 10 + c.y);
    EXPECT_EQ(s.layer->IsMouseOver(), c.over) << c.x << ", " << c.y;
  }
  CInput::Destroy();
}

// Unturned and unscaled, a clip inside the image is blitted straight from
// the image (glyph cells are clips of shared pages); a clip reaching past
// the image still gets a copy, transparent beyond the image.
TEST(LayerDraw, ClipInsideTheImageIsBlittedFromIt) {
  Scene s(8, 4);
  SurfacePtr image = Image(6, 3, ISurface::PF_X8R8G8B8, [](int x, int y) { return uint32_t(x + 10 * y); });
  s.layer->SetSurface(image);
  s.layer->SetClip({2, 1, 3, 2});
  s.layer->SetLeft(-1);
  s.layer->SetTop(1);
  s.Draw();
  EXPECT_EQ(s.layer->GetTransformedSurface(), image);
  EXPECT_EQ(s.At(0, 1), 13u);
  EXPECT_EQ(s.At(1, 2), 24u);
  EXPECT_EQ(s.At(2, 1), 0u);
  EXPECT_EQ(s.At(0, 0), 0u);
  EXPECT_EQ(s.At(0, 3), 0u);

  s.target.Clear();
  s.layer->SetClip({4, 0, 4, 3});
  s.layer->SetLeft(0);
  s.layer->SetTop(0);
  s.Draw();
  EXPECT_NE(s.layer->GetTransformedSurface(), image);
  EXPECT_EQ(s.At(0, 0), 4u);
  EXPECT_EQ(s.At(1, 2), 25u);
  EXPECT_EQ(s.At(2, 0), 0u);
}
