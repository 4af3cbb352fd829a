#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <tuple>

#include "FakePlatform.h"
#include "GRAPHICS/Capture.h"
#include "GRAPHICS/image/GraphicLoaders.h"
#include "GRAPHICS/image/Png.h"
#include "GRAPHICS/soft/NullRenderer.h"
#include "file/FileFactory.h"
#include "file/TempDir.h"
#include "input/Input.h"
#include "input/UISlider.h"

using namespace orvanta;

// Knob offsets and values in both directions, with products beyond 32
// bits and divisions that truncate toward zero.
TEST(SliderMaths, OffsetOfValue) {
  struct Case { int64_t now, min, range; int track, offset; };
  const Case cases[] = {
      {75, 50, 50, 100, 50},          // half-way
      {50, 50, 50, 100, 0},
      {100, 50, 50, 100, 100},
      {200, 50, 50, 100, 100},        // above the range: as the maximum
      {-5, 50, 50, 100, 0},           // below: as the minimum
      {1, 0, 3, 10, 3},               // 10 / 3 truncated
      {25, 100, -100, 200, 150},      // negative range: runs from 100 down to 0
      {150, 100, -100, 200, 0},       // clamped to 100
      {-50, 100, -100, 200, 200},     // clamped to 0
      {2000000000, 0, 2000000000, 300, 300},            // 6e11 in the product
      {1000000000, 0, 2000000000, 7, 3},                // 7e9 / 2e9
      {0, INT_MIN, int64_t(INT_MAX) - INT_MIN, 500, 250}, // the whole int range
      {INT_MAX, INT_MIN, int64_t(INT_MAX) - INT_MIN, 500, 500},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SliderOffset(c.now, c.min, c.range, c.track), c.offset)
        << c.now << " in " << c.min << "+" << c.range << " over " << c.track;
}

TEST(SliderMaths, ValueOfOffset) {
  struct Case { int offset; int64_t min, range; int track; int64_t value; };
  const Case cases[] = {
      {0, 50, 50, 100, 50},
      {100, 50, 50, 100, 100},
      {33, 0, 100, 200, 16},          // 16.5 truncated
      {1, 100, -100, 30, 97},         // -3.33 truncated toward zero, not down
      {30, 100, -100, 30, 0},
      {3, 0, 2000000000, 7, 857142857},
      {250, INT_MIN, int64_t(INT_MAX) - INT_MIN, 500, -1},
      {500, INT_MIN, int64_t(INT_MAX) - INT_MIN, 500, INT_MAX},
      {0, INT_MIN, int64_t(INT_MAX) - INT_MIN, 500, INT_MIN},
      {299, -2000000000, 4000000000, 300, 1986666666}, // 1196e9 / 300 = 3986666666.67
  };
  for (const Case& c : cases)
    EXPECT_EQ(SliderValue(c.offset, c.min, c.range, c.track), c.value)
        << c.offset << " in " << c.min << "+" << c.range << " over " << c.track;
}

namespace {

// A slider over a 110 x 10 track with a 10 x 10 knob (a track of 100)
// at (10, 20), value 0 of 0..100, with the fake mouse; the values the
// callback reports are kept.
struct SliderScene {
  TempDir dir;
  CFakePlatform platform;
  CInput& input = CInput::Create();
  CFileFactory files;
  CGraphicLoaders loaders{&files};
  CLayerFactory layers{std::make_shared<CNullRenderer>()};
  CSurfaceFactory surfaces;
  std::vector<int> values;
  uint32_t t = 0;

  SliderScene() {
    loaders.AddLoader(std::make_unique<CPng>());
    const std::tuple<const char*, int, int> images[] = {
        {"track.png", 110, 10}, {"knob.png", 10, 10}, {"tall.png", 10, 110}};
    for (auto [name, w, h] : images) {
      CSurface s;
      s.Init(w, h, ISurface::PF_X8R8G8B8);
      s.Fill(0xff808080);
      WritePngFile(s, name);
    }
  }
  ~SliderScene() { CInput::Destroy(); }

  CUISlider::CParams Params() {
    CUISlider::CParams p;
    p.x = 10, p.y = 20, p.width = 1, p.background = "track.png", p.controller = "knob.png";
    p.varMin = 0, p.varMax = 100, p.varNow = 0;
    p.onSlide = [this](int v) { values.push_back(v); };
    return p;
  }
  std::shared_ptr<CUISlider> Make(const CUISlider::CParams& p) {
    auto s = std::make_shared<CUISlider>(layers, surfaces, loaders);
    return s->Init(p) ? nullptr : s;
  }
  // One frame: the pointer at (x, y) (outside the window when inside is
  // false), the left button held or not, then the slider's update pass.
  void Frame(CUISlider& s, int x, int y, bool held, bool inside = true) {
    platform.cursorX = x, platform.cursorY = y, platform.inside = inside;
    platform.down = held ? std::set<int>{1} : std::set<int>{};
    input.Update(t += 16);
    s.Update(CMatrix2D(), 255);
  }
};

} // namespace

TEST(Slider, InitRefusesWhatCannotScale) {
  SliderScene scene;
  ASSERT_TRUE(scene.Make(scene.Params()));
  struct Case { const char* what; void (*change)(CUISlider::CParams&); };
  const Case cases[] = {
      {"no axis", [](CUISlider::CParams& p) { p.width.reset(); }},
      {"no value", [](CUISlider::CParams& p) { p.varNow.reset(); }},
      {"no callback", [](CUISlider::CParams& p) { p.onSlide = nullptr; }},
      {"missing image", [](CUISlider::CParams& p) { p.controller = "none.png"; }},
      {"empty range", [](CUISlider::CParams& p) { p.varMax = 0; }},
      {"knob as long as the track", [](CUISlider::CParams& p) { p.background = "knob.png"; }},
      {"knob longer than the track", [](CUISlider::CParams& p) {
         p.controller = "tall.png";
         p.height = 1;
         p.width.reset();
       }},
  };
  for (const Case& c : cases) {
    CUISlider::CParams p = scene.Params();
    c.change(p);
    EXPECT_FALSE(scene.Make(p)) << c.what;
  }
  EXPECT_TRUE(scene.values.empty());
}

// The button reads as up while the pointer is outside the window: the drag
// ends there, and coming back with the button still held moves nothing.
TEST(Slider, DragEndsOutsideTheWindow) {
  SliderScene scene;
  auto s = scene.Make(scene.Params());
  ASSERT_TRUE(s);
  scene.Frame(*s, 15, 25, true);  // press on the knob
  scene.Frame(*s, 65, 25, true);  // knob to 60
  EXPECT_EQ(s->Knob()->GetLeft(), 60);
  scene.Frame(*s, 300, 25, true, false);
  scene.Frame(*s, 95, 25, true);
  scene.Frame(*s, 40, 25, true);
  EXPECT_EQ(s->Knob()->GetLeft(), 60);
  EXPECT_EQ(scene.values, std::vector<int>{50});
}
