#include <gtest/gtest.h>

#include "GRAPHICS/OrvantaLayer.h"
#include "GRAPHICS/Transition.h"
#include "GRAPHICS/TweenRegistry.h"
#include "GRAPHICS/soft/NullRenderer.h"

using namespace orvanta;

namespace {

// Levels at and around the soft edge. k = 256 / (2 vague) and the product
// are single precision: vague 41 gives 127 where exact arithmetic gives
// 128, vague 25 gives 128 where a double product of the same k gives 127.
TEST(RuleMask, MapsEachLevelByThresholdAndVague) {
  struct Case {
    int threshold, vague, level, opacity;
  } cases[] = {
      {100, 64, 36, 255},  // at the lower bound: new
      {100, 64, 37, 254},  {100, 64, 100, 128}, {100, 64, 163, 2},
      {100, 64, 164, 0},   // at the upper bound: old
      {-64, 64, 0, 0},     // the start: everything old
      {319, 64, 255, 255}, // the end: everything new
      {100, 0, 100, 255},  {100, 0, 101, 0},   // a hard edge
      {50, 3, 48, 213},    {50, 3, 52, 42},
      {100, 41, 100, 127}, {100, 25, 100, 128},
      {0, 200, 199, 0},    // floor below 1 is stored as 0
      {0, 200, 0, 128},
      {100, -10, 110, 255}, {100, -10, 111, 0}, // a negative vague is a hard edge too
  };
  for (const Case& c : cases) {
    uint8_t table[256];
    RuleMaskTable(c.threshold, c.vague, table);
    EXPECT_EQ(table[c.level], c.opacity) << c.threshold << " " << c.vague << " " << c.level;
  }
}

struct TransitionTest : ::testing::Test {
  static constexpr int W = 80, H = 60;
  std::shared_ptr<CNullRenderer> renderer = std::make_shared<CNullRenderer>();
  CLayerFactory layers{renderer};
  CSurfaceFactory surfaces;
  CTransition transition{layers, surfaces, W, H};
  COrvantaLayer root;
  CSurface target;

  TransitionTest() {
    CTweenRegistry::Instance().Clear();
    target.Init(W, H, ISurface::PF_X8R8G8B8);
    renderer->SetRenderTarget(&target);
  }
  ~TransitionTest() override { CTweenRegistry::Instance().Clear(); }

  // A W x H layer of one colour on the back page at id 0.
  void Back(uint32_t rgb) {
    auto image = std::make_shared<CSurface>();
    image->Init(W, H, ISurface::PF_X8R8G8B8);
    image->Fill(rgb);
    auto layer = std::make_shared<CLayer>(renderer);
    layer->SetSurface(image);
    root.SetLayer("0", std::make_shared<COrvantaLayer>(layer, nullptr));
  }
  // The transition layer drawn whole over a black target.
  uint32_t Shown() {
    target.Clear();
    transition.GetLayer()->SetAlpha(255);
    transition.Draw(*renderer, root, CMatrix2D());
    return target.GetPixel(5, 5) & 0xffffff;
  }
  static std::unique_ptr<CSurface> Rule(int w, int h, int (*level)(int, int)) {
    auto rule = std::make_unique<CSurface>();
    rule->Init(w, h, ISurface::PF_A8);
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) rule->GetLine(y)[x] = uint8_t(level(x, y));
    return rule;
  }
};

// The back pages are captured on the first frame, again only while other
// tweens run, and again after the transition ends.
TEST_F(TransitionTest, CapturesWhenPendingOrWhileTweensRun) {
  Back(0xff0000);
  transition.StartCrossFade(1000, nullptr);
  EXPECT_EQ(transition.GetState(), CTransition::CROSS_FADE);
  EXPECT_EQ(transition.GetLayer()->GetAlpha(), 0);
  EXPECT_EQ(Shown(), 0xff0000u);
  Back(0x00ff00);
  EXPECT_EQ(Shown(), 0xff0000u);
  int other = RegisterTween(std::make_unique<TTween<int>>(nullptr, 0, 1, 1000));
  EXPECT_EQ(Shown(), 0x00ff00u);
  StopTween(other);
  UpdateAllTweens(1);
  Back(0x0000ff);
  EXPECT_EQ(Shown(), 0x00ff00u);
  transition.End();
  EXPECT_EQ(transition.GetState(), CTransition::NONE);
  transition.StartCrossFade(1000, nullptr);
  EXPECT_EQ(Shown(), 0x0000ffu);
}

// The cross-fade's tween drives the layer's alpha; its end reports the
// handle it was started with.
TEST_F(TransitionTest, TweensReportTheirHandleAtTheEnd) {
  std::vector<int> ended;
  int fade = transition.StartCrossFade(100, [&](int h) { ended.push_back(h); });
  UpdateAllTweens(1000);
  UpdateAllTweens(1050);
  EXPECT_EQ(transition.GetLayer()->GetAlpha(), 127);
  int rule = transition.StartRule(64, 100, [&](int h) { ended.push_back(h); });
  EXPECT_EQ(transition.GetThreshold(), -64);
  UpdateAllTweens(1100);
  EXPECT_EQ(ended, std::vector<int>{fade});
  FinishTween(rule);
  EXPECT_EQ(transition.GetThreshold(), 319);
  EXPECT_EQ(ended, (std::vector<int>{fade, rule}));
}

// A smaller rule repeats from the top-left corner, the last copy cut at
// the right edge and rows wrapping; one of the screen's size is used as is.
TEST_F(TransitionTest, FitsTheRuleToTheScreen) {
  auto level = [](int x, int y) { return x * 8 + y * 29; };
  transition.SetRule(Rule(30, 8, level));
  CSurface& rule = transition.GetRule();
  ASSERT_EQ(rule.GetWidth(), W);
  for (auto [x, y] : {std::pair{0, 0}, {29, 7}, {30, 0}, {61, 9}, {79, 59}})
    EXPECT_EQ(rule.GetPixel(x, y), uint32_t(level(x % 30, y % 8) & 255)) << x << "," << y;
  auto whole = Rule(W, H, [](int x, int y) { return x + y; });
  CSurface* given = whole.get();
  transition.SetRule(std::move(whole));
  EXPECT_EQ(&transition.GetRule(), given);
}

// A rule wipe shows the new picture where the mask opens (an open mask
// weighs 255 of 256): a hard edge at the threshold. Once it ends, a
// cross-fade shows the whole capture again.
TEST_F(TransitionTest, RuleWipeDrawsThroughTheMask) {
  Back(0xffffff);
  transition.SetRule(Rule(W, H, [](int x, int) { return x < 40 ? 0 : 200; }));
  transition.StartRule(0, 1000, nullptr);
  target.Clear();
  transition.Draw(*renderer, root, CMatrix2D());
  EXPECT_EQ(target.GetPixel(10, 10) & 0xffffff, 0xfefefeu);
  EXPECT_EQ(target.GetPixel(50, 10) & 0xffffff, 0u);
  transition.End();
  transition.StartCrossFade(1000, nullptr);
  target.Clear();
  transition.GetLayer()->SetAlpha(255);
  transition.Draw(*renderer, root, CMatrix2D());
  EXPECT_EQ(target.GetPixel(50, 10) & 0xffffff, 0xffffffu);
}

} // namespace
