// Timeline animations: the frame drawn at each time, end markers, long
// gaps and clones.
#include <gtest/gtest.h>

#include "GRAPHICS/AnimationLayer.h"

using namespace orvanta;

namespace {

// A frame that counts how often it is drawn.
class Probe : public CDisplayObject {
public:
  int draws = 0;

protected:
  void OnDraw(const CMatrix2D&, float, int) override { draws++; }
};

struct Timeline {
  uint32_t now = 5000;
  std::shared_ptr<Probe> f[3] = {std::make_shared<Probe>(), std::make_shared<Probe>(), std::make_shared<Probe>()};
  std::shared_ptr<CAnimationLayer> anim = std::make_shared<CAnimationLayer>([this] { return now; });

  // Frames at 0, 100 and 200 ms.
  Timeline() {
    anim->Reset(f[0]);
    anim->AddFrame(f[1], 100);
    anim->AddFrame(f[2], 200);
  }
  // The index of the one frame drawn at elapsed ms, or -1 for none.
  int DrawnAt(uint32_t elapsed) {
    now = anim->GetStartTime() + elapsed;
    for (auto& p : f) p->draws = 0;
    anim->Draw(CMatrix2D(), 255);
    int drawn = -1, count = 0;
    for (int i = 0; i < 3; i++)
      if (f[i]->draws) drawn = i, count += f[i]->draws;
    EXPECT_LE(count, 1);
    return drawn;
  }
};

} // namespace

TEST(AnimationLayer, FrameShowsFromItsTimeToTheNext) {
  struct Case {
    const char* what;
    int endAt; // -1: no end marker
    std::vector<std::pair<uint32_t, int>> drawn;
  } cases[] = {
      {"end at 300", 300, {{0, 0}, {99, 0}, {100, 1}, {199, 1}, {200, 2}, {299, 2}}},
      {"no end", -1, {{0, 0}, {100, 1}, {199, 1}, {200, -1}, {5000, -1}}},
      {"end between frames", 150, {{100, 1}, {149, 1}}},
      {"end at 0", 0, {{0, -1}, {100, -1}}},
  };
  for (const Case& c : cases) {
    Timeline t;
    if (c.endAt >= 0) t.anim->AddFrame(nullptr, uint32_t(c.endAt));
    for (auto [elapsed, frame] : c.drawn) EXPECT_EQ(t.DrawnAt(elapsed), frame) << c.what << " at " << elapsed;
  }
}

// Past an end marker the timeline starts again; any gap is folded into the
// start time at once, by whole periods.
TEST(AnimationLayer, EndMarkerLoopsAndFoldsLongGaps) {
  Timeline t;
  t.anim->AddFrame(nullptr, 300);
  uint32_t start = t.anim->GetStartTime();
  EXPECT_EQ(t.DrawnAt(300), 0);
  EXPECT_EQ(t.anim->GetStartTime(), start + 300);
  start = t.anim->GetStartTime();
  EXPECT_EQ(t.DrawnAt(3000000150u), 1);
  EXPECT_EQ(t.anim->GetStartTime(), start + 3000000000u);
  EXPECT_EQ(t.DrawnAt(250), 2);
}

TEST(AnimationLayer, AddReplacesTheFrameOfTheSameTime) {
  Timeline t;
  auto other = std::make_shared<Probe>();
  t.anim->AddFrame(other, 100);
  t.anim->AddFrame(nullptr, 300);
  EXPECT_EQ(t.anim->GetFrames().size(), 4u);
  EXPECT_EQ(t.DrawnAt(150), -1);
  EXPECT_EQ(other->draws, 1);
}

// A clone shares the frame objects and the start time; frames added later
// to one of them stay its own.
TEST(AnimationLayer, CloneSharesFrames) {
  Timeline t;
  t.anim->SetLeft(7);
  auto copy = std::dynamic_pointer_cast<CAnimationLayer>(t.anim->Clone(true));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetLeft(), 7);
  EXPECT_EQ(copy->GetStartTime(), t.anim->GetStartTime());
  EXPECT_EQ(copy->GetFrames().at(100), t.anim->GetFrames().at(100));
  copy->AddFrame(nullptr, 300);
  EXPECT_EQ(t.anim->GetFrames().size(), 3u);
  auto blank = std::dynamic_pointer_cast<CAnimationLayer>(t.anim->Clone(false));
  EXPECT_EQ(blank->GetLeft(), 0);
  EXPECT_TRUE(blank->GetFrames().empty());
}
