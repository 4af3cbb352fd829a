/*
 * Tests the renderer front end and two software back ends. CGraphicRenderer takes back ends
 * through AddRenderer and makes the first one whose Init succeeds active. Until then its calls do
 * nothing and report empty values. FakeWindow stands in for the output window and records what was
 * presented, BrokenRenderer is a back end that always fails to initialise, and NoLayers is a layer
 * factory that creates nothing. In these APIs a true return from Init, AddRenderer, Capture or
 * PresentRect means failure.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "GRAPHICS/GraphicRenderer.h"
#include "GRAPHICS/soft/GdiRenderer.h"
#include "GRAPHICS/soft/NullRenderer.h"

using namespace orvanta;

namespace {

// A window of a fixed client size that keeps what it was shown.
class FakeWindow : public IRenderWindow {
public:
  FakeWindow(int w, int h) : m_w(w), m_h(h) {}
  int GetClientWidth() const override { return m_w; }
  int GetClientHeight() const override { return m_h; }
  // Records the number of presents, the rectangle shown and the first byte of that rectangle in
  // the pixels given. This checks both the clipping and the row and column offsets.
  void Present(const uint8_t* pixels, int pitch, int x, int y, int width, int height) override {
    presents++;
    rect = {x, y, width, height};
    first = pixels[size_t(y) * size_t(pitch) + size_t(x) * 4];
  }
  int presents = 0;
  std::array<int, 4> rect{};
  uint8_t first = 0;

private:
  int m_w, m_h;
};

// A back end whose Init fails.
class BrokenRenderer : public CNullRenderer {
public:
  // true reports failure, so Init skips this back end.
  bool Init(IRenderWindow*) override { return true; }
};

struct NoLayers : ILayerFactory {
  std::shared_ptr<ILayer> Create() override { return nullptr; }
};

} // namespace

TEST(GraphicRenderer, WithoutActiveRendererNothingHappens) {
  CGraphicRenderer r;
  // With no back end registered, Init reports failure and every later call does nothing.
  EXPECT_TRUE(r.Init(nullptr));
  EXPECT_EQ(r.GetActiveIndex(), -1);
  r.RenderStart();
  r.RenderEnd();
  r.Clear();
  EXPECT_EQ(r.GetWidth(), 0);
  EXPECT_EQ(r.GetRenderTarget(), nullptr);
  EXPECT_EQ(r.SetRenderTarget(nullptr), &r);
  CSurface s;
  EXPECT_TRUE(r.Capture(s));
  EXPECT_EQ(r.GetActiveRenderer(), nullptr);
  EXPECT_EQ(r.GetLayerFactory(), nullptr);
  EXPECT_EQ(r.GetSurfaceFactory(), nullptr);
}

// Registration refuses empty parts and keeps one entry per renderer; Init
// takes the first back end that initialises.
TEST(GraphicRenderer, FirstWorkingBackEndBecomesActive) {
  auto layers = std::make_shared<NoLayers>();
  auto surfaces = std::make_shared<CSurfaceFactory>();
  auto broken = std::make_shared<BrokenRenderer>();
  auto soft = std::make_shared<CGdiRenderer>();
  CGraphicRenderer r;
  // Registrations missing a renderer, a layer factory or a surface factory are refused.
  EXPECT_TRUE(r.AddRenderer(soft, nullptr, surfaces));
  EXPECT_TRUE(r.AddRenderer(soft, layers, nullptr));
  EXPECT_TRUE(r.AddRenderer(nullptr, layers, surfaces));
  EXPECT_FALSE(r.AddRenderer(broken, layers, surfaces));
  // Registering the same renderer again updates its existing entry instead of taking a new slot.
  EXPECT_FALSE(r.AddRenderer(broken, layers, std::make_shared<CSurfaceFactory>()));
  auto softSurfaces = std::make_shared<CSurfaceFactory>();
  EXPECT_FALSE(r.AddRenderer(soft, layers, softSurfaces));

  FakeWindow window(8, 4);
  // The broken back end at index 0 fails, so the software back end at index 1 becomes active. Its
  // factories and frame then serve every query.
  EXPECT_FALSE(r.Init(&window));
  EXPECT_EQ(r.GetActiveIndex(), 1);  // the duplicate took no slot
  EXPECT_EQ(r.GetActiveRenderer(), soft);
  EXPECT_EQ(r.GetSurfaceFactory(), softSurfaces.get());
  EXPECT_EQ(r.GetLayerFactory(), layers.get());
  EXPECT_EQ(r.GetWidth(), 8);
  EXPECT_EQ(r.GetHeight(), 4);
  EXPECT_EQ(r.GetRenderTarget(), &soft->GetFrame());
}

// The frame has the client size, is shown whole at RenderEnd, and can be
// captured; render targets come and go.
TEST(SoftwareRenderer, FramePresentAndCapture) {
  FakeWindow window(5, 3);
  CGdiRenderer r;
  ASSERT_FALSE(r.Init(&window));
  CSurface& frame = r.GetFrame();
  ASSERT_EQ(frame.GetWidth(), 5);
  frame.Fill(0x7f010203);
  r.RenderStart();
  r.RenderEnd();
  EXPECT_EQ(window.presents, 1);
  EXPECT_EQ(window.rect, (std::array<int, 4>{0, 0, 5, 3}));
  EXPECT_EQ(window.first, 0x03);

  // The rectangle is clipped to the frame: (3, -2, 10, 3) shows as (3, 0, 2, 1). One fully outside
  // or of zero width presents nothing and reports failure.
  EXPECT_FALSE(r.PresentRect(3, -2, 10, 3));
  EXPECT_EQ(window.rect, (std::array<int, 4>{3, 0, 2, 1}));
  EXPECT_TRUE(r.PresentRect(5, 0, 2, 2));
  EXPECT_TRUE(r.PresentRect(0, 0, 0, 3));
  EXPECT_EQ(window.presents, 2);

  CSurface shot;
  // Capture replaces the shot's size and format with those of the frame.
  ASSERT_FALSE(shot.Init(1, 1, ISurface::PF_A8));
  ASSERT_FALSE(r.Capture(shot));
  EXPECT_EQ(shot.GetFormat(), ISurface::PF_X8R8G8B8);
  EXPECT_EQ(shot.GetWidth(), 5);
  EXPECT_EQ(shot.GetHeight(), 3);
  EXPECT_EQ(std::memcmp(shot.GetLine(0), frame.GetLine(0), size_t(frame.GetSize())), 0);

  CSurface target;
  EXPECT_EQ(r.SetRenderTarget(&target), &r);
  EXPECT_EQ(r.GetRenderTarget(), &target);
  // A null target falls back to the frame.
  r.SetRenderTarget(nullptr);
  EXPECT_EQ(r.GetRenderTarget(), &frame);

  r.Clear();
  // Clear zeroes every byte, and an X8 pixel still reads with alpha 255.
  EXPECT_EQ(frame.GetPixel(4, 2), 0xff000000u);  // X8: zero bytes, read as opaque
  EXPECT_EQ(frame.GetLine(2)[19], 0);

  // Without a window the frame is empty; Init still succeeds.
  CGdiRenderer bare;
  EXPECT_FALSE(bare.Init(nullptr));
  EXPECT_EQ(bare.GetWidth(), 0);
  bare.RenderEnd();
  // With an empty frame there is nothing to capture, so Capture reports failure.
  EXPECT_TRUE(bare.Capture(shot));
}

TEST(NullRenderer, ClearsOnlyAGivenTarget) {
  CNullRenderer r;
  EXPECT_FALSE(r.Init(nullptr));
  EXPECT_EQ(r.GetWidth(), 0);
  r.Clear();  // no target: nothing
  CSurface s;
  ASSERT_FALSE(s.Init(2, 2, ISurface::PF_A8R8G8B8));
  s.Fill(0xffffffff);
  EXPECT_EQ(r.SetRenderTarget(&s), &r);
  EXPECT_EQ(r.GetRenderTarget(), &s);
  r.Clear();
  EXPECT_EQ(s.GetPixel(1, 1), 0u);
  r.SetRenderTarget(nullptr);
  EXPECT_EQ(r.GetRenderTarget(), nullptr);
}
