#include <gtest/gtest.h>

#include "GRAPHICS/Stage.h"
#include "app/DynamicVariables.h"

using namespace orvanta;

namespace {

class Window : public IRenderWindow {
public:
  Window(int w, int h) : m_w(w), m_h(h) {}
  int GetClientWidth() const override { return m_w; }
  int GetClientHeight() const override { return m_h; }
  void Present(const uint8_t*, int, int, int, int, int) override { presents++; }
  int presents = 0;

private:
  int m_w, m_h;
};

struct StageTest : ::testing::Test {
  void TearDown() override { CDynamicVariables::DestroyInstance(); }
  // A logical screen of 80 x 60 (or the window's size for 0) with SideCut.
  std::unique_ptr<CStage> Make(Window& window, bool sideCut, int width = 80, int height = 60) {
    CDynamicVariables& store = CDynamicVariables::Instance();
    store.Set("ini.Width", width);
    store.Set("ini.Height", height);
    store.Set("ini.SideCut", sideCut);
    return std::make_unique<CStage>(&window);
  }
  // A red layer over the whole logical screen, on the front page.
  void FillRed(CStage& stage) {
    auto image = stage.SurfaceFactory()->Create();
    image->Init(stage.GetWidth(), stage.GetHeight(), ISurface::PF_X8R8G8B8);
    image->Fill(0xff0000);
    LayerPtr layer = stage.LayerFactory()->Create();
    layer->SetSurface(image);
    stage.Root()->SetLayer("bg", std::make_shared<COrvantaLayer>(layer, nullptr));
    stage.Flip();
  }
  uint32_t At(CStage& stage, int x, int y) {
    CSurface frame;
    stage.Renderer().Capture(frame);
    return frame.GetPixel(x, y) & 0xffffff;
  }
};

} // namespace

TEST_F(StageTest, FitsTheLogicalScreenIntoTheWindow) {
  struct Case {
    int w, h;
    bool sideCut;
    float scale, offsetX, offsetY;
    bool bars;
  } cases[] = {
      {80, 60, false, 1, 0, 0, false},    // same size
      {160, 60, false, 1, 40, 0, true},   // pillarbox
      {80, 120, false, 1, 0, 30, true},   // letterbox
      {160, 60, true, 2, 0, -30, false},  // SideCut: the wider factor, edges cut
      {160, 120, false, 2, 0, 0, false},  // same aspect
  };
  for (const Case& c : cases) {
    Window window(c.w, c.h);
    auto stage = Make(window, c.sideCut);
    EXPECT_FLOAT_EQ(stage->GetScale(), c.scale) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(stage->GetOffsetX(), c.offsetX) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(stage->GetOffsetY(), c.offsetY) << c.w << "x" << c.h;
    EXPECT_EQ(stage->SideBar(0)->GetVisible(), c.bars) << c.w << "x" << c.h;
    float x, y;
    stage->StageMatrix().Transform(80, 60, x, y);
    EXPECT_FLOAT_EQ(x, c.offsetX + c.scale * 80);
    EXPECT_FLOAT_EQ(y, c.offsetY + c.scale * 60);
  }
}

// Pillarbox bars of floor(offset + 0.5) pixels on both sides; the game's
// picture between them.
TEST_F(StageTest, RendersTheFrontPagesBetweenTheBars) {
  Window window(160, 60);
  auto stage = Make(window, false);
  EXPECT_EQ(stage->SideBar(1)->GetLeft(), 120);
  FillRed(*stage);
  stage->Render();
  EXPECT_EQ(window.presents, 1);
  EXPECT_EQ(At(*stage, 39, 10), 0u);
  EXPECT_EQ(At(*stage, 40, 10), 0xff0000u);
  EXPECT_EQ(At(*stage, 119, 59), 0xff0000u);
  EXPECT_EQ(At(*stage, 120, 10), 0u);
}

// A zero logical size takes the window's; the back page waits for Flip;
// ResetLayers empties the back page only.
TEST_F(StageTest, BackPageShowsAfterFlipAndResetClearsIt) {
  Window window(32, 16);
  auto stage = Make(window, false, 0, 0);
  EXPECT_EQ(stage->GetWidth(), 32);
  EXPECT_EQ(stage->GetHeight(), 16);
  FillRed(*stage);
  stage->Render();
  EXPECT_EQ(At(*stage, 31, 15), 0xff0000u);
  stage->ResetLayers();
  stage->Render();
  EXPECT_EQ(At(*stage, 31, 15), 0xff0000u);
  stage->Flip();
  stage->Render();
  EXPECT_EQ(At(*stage, 31, 15), 0u);
}

// Without a window the stage still builds and draws nothing.
TEST_F(StageTest, WorksWithoutAWindow) {
  CStage stage(nullptr);
  stage.Render();
  stage.TakeScreenshot();
  EXPECT_EQ(stage.GetWidth(), 0);
}
