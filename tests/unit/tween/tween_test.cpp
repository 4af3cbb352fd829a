// TTween timelines: start, delay, truncation, repeat, back-and-forth,
// Finish and Stop.
#include "GRAPHICS/Tween.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace orvanta;

namespace {

// Records every value the setter receives and counts completions. last() returns -9999 when
// nothing was set, so a missing value fails any equality check.
struct Probe {
  std::vector<int> values;
  int completions = 0;
  int last() const { return values.empty() ? -9999 : values.back(); }
};

// The setter and the completion capture the probe by reference, so the probe must outlive the
// tween.
std::unique_ptr<TTween<int>> Make(Probe& p, int from, int to, int duration, int delay = 0, int ease = EASE_LINEAR) {
  auto tween = std::make_unique<TTween<int>>([&p](int v) { p.values.push_back(v); }, from, to, duration, delay, ease);
  tween->SetCompletion([&p] { ++p.completions; });
  return tween;
}

} // namespace

TEST(Tween, FirstUpdateFixesTheStartAndDelayHoldsFrom) {
  Probe p;
  auto t = Make(p, 0, 300, 500, 100);
  // The first Update fixes the start at now + delay, here 1000 + 100 = 1100. Before the start, the
  // setter gets from.
  EXPECT_FALSE(t->Update(1000));   // starts at 1100, ends at 1600
  EXPECT_EQ(p.last(), 0);
  EXPECT_FALSE(t->Update(1100));
  EXPECT_EQ(p.last(), 0);
  EXPECT_FALSE(t->Update(1350));
  // 1350 is 250 ms into 500 ms, which gives 300 * 0.5 = 150.
  EXPECT_EQ(p.last(), 150);
  EXPECT_FALSE(t->Update(1599));
  // 300 * 499 / 500 = 299.4, which truncates to 299.
  EXPECT_EQ(p.last(), 299);
  EXPECT_TRUE(t->Update(1600));
  EXPECT_EQ(p.last(), 300);
  EXPECT_EQ(p.completions, 1);
  EXPECT_TRUE(t->Update(2000));    // finished: nothing more
  // The five values come from the updates at 1000, 1100, 1350, 1599 and 1600. The update at 2000
  // sets nothing.
  EXPECT_EQ(p.values.size(), 5u);
  EXPECT_EQ(p.completions, 1);
}

TEST(Tween, ValuesTruncateTowardZero) {
  Probe up, down;
  auto a = Make(up, 0, 1, 1000);
  auto b = Make(down, 0, -1, 1000);
  a->Update(1);
  b->Update(1);
  // At 1000, 999 ms of 1000 have passed. That gives 0.999 and -0.999, and both truncate to 0, not
  // to -1.
  for (uint32_t now : {2u, 500u, 1000u}) {
    EXPECT_FALSE(a->Update(now));
    EXPECT_FALSE(b->Update(now));
    EXPECT_EQ(up.last(), 0);
    EXPECT_EQ(down.last(), 0);
  }
  EXPECT_TRUE(a->Update(1001));
  EXPECT_TRUE(b->Update(1001));
  EXPECT_EQ(up.last(), 1);
  EXPECT_EQ(down.last(), -1);
}

TEST(Tween, EqualEndsAndZeroDuration) {
  Probe same, zero;
  auto a = Make(same, 7, 7, 500);
  EXPECT_TRUE(a->Update(10));       // from == to: done at once
  EXPECT_EQ(same.completions, 1);
  auto b = Make(zero, 0, 50, 0);
  // The start is fixed at 10, so 10 gives from. At 11 the zero-length run is over.
  EXPECT_FALSE(b->Update(10));      // now <= start gives from
  EXPECT_EQ(zero.last(), 0);
  EXPECT_TRUE(b->Update(11));
  EXPECT_EQ(zero.last(), 50);
}

// Out-back overshoots and crosses the end value on its way back; it is
// done only when a value equals the end exactly.
TEST(Tween, OvershootingCurveRunsToItsEnd) {
  Probe p;
  auto t = Make(p, 0, 100, 1000, 0, EASE_OUT_BACK);
  t->Update(1);
  // 600 ms into the out-back curve, the value is above 100.
  EXPECT_FALSE(t->Update(601));
  EXPECT_GT(p.last(), 100);
  EXPECT_FALSE(t->Update(1000));
  EXPECT_TRUE(t->Update(1001));
  EXPECT_EQ(p.last(), 100);
}

TEST(Tween, RepeatRestartsFromTheStart) {
  Probe p;
  auto t = Make(p, 0, 100, 100, 50);
  t->SetRepeat(2);
  // The start is fixed at 50. Repeats follow with no delay, so the three cycles run 50..150,
  // 150..250 and 250..350.
  t->Update(0);                      // runs 50..150, then 150..250, 250..350
  EXPECT_FALSE(t->Update(150));      // first cycle over
  EXPECT_EQ(p.last(), 100);
  EXPECT_FALSE(t->Update(200));      // no delay before a repeat
  // 200 is 50 ms into the second cycle, so the value is 50 again.
  EXPECT_EQ(p.last(), 50);
  EXPECT_FALSE(t->Update(250));
  EXPECT_FALSE(t->Update(300));
  EXPECT_EQ(p.last(), 50);
  EXPECT_TRUE(t->Update(350));
  EXPECT_EQ(p.completions, 1);
}

TEST(Tween, BackAndForthEndsWhereTheCountSays) {
  struct Case { int count; int end; };
  // Each turn reverses the direction. An odd count ends at from (10) and an even count ends at to
  // (90), after count + 1 legs of 100 ms each.
  for (Case c : {Case{1, 10}, Case{2, 90}, Case{3, 10}}) {
    SCOPED_TRACE(c.count);
    Probe p;
    auto t = Make(p, 10, 90, 100);
    t->SetBackAndForth(c.count);
    t->Update(1);
    uint32_t now = 1;
    int turns = 0;                  // times an end was reached before the last
    // Steps of 25 from 1 land on every leg boundary, so each reached end shows up as a value.
    while (!t->Update(now += 25))
      if (p.last() == 10 || p.last() == 90) ++turns;
    EXPECT_EQ(turns, c.count);
    EXPECT_EQ(p.last(), c.end);
    // For example, count 2 is done at 1 + 100 * 3 = 301.
    EXPECT_EQ(now, 1u + 100u * (c.count + 1));
    EXPECT_EQ(p.completions, 1);
  }
}

TEST(Tween, EndlessCyclesNeverComplete) {
  for (bool yoyo : {false, true}) {
    Probe p;
    auto t = Make(p, 0, 100, 100);
    yoyo ? t->SetBackAndForth(-1) : t->SetRepeat(-1);
    t->Update(1);
    // Polls every 17 ms for about 100 seconds, and no update reports done.
    for (uint32_t now = 1; now < 100000; now += 17) ASSERT_FALSE(t->Update(now));
    EXPECT_EQ(p.completions, 0);
    EXPECT_EQ(yoyo ? t->BackAndForth() : t->Repeat(), -1);
    // Finish still runs the completion of an endless tween.
    t->Finish();
    EXPECT_EQ(p.completions, 1);
  }
}

TEST(Tween, FinishSetsTheFinalValueOnce) {
  Probe p;
  auto t = Make(p, 0, 300, 500);
  t->Update(1);
  t->Update(100);
  t->Finish();
  EXPECT_EQ(p.last(), 300);
  EXPECT_EQ(p.completions, 1);
  t->Finish();
  EXPECT_TRUE(t->Update(200));
  // The three values come from the updates at 1 and 100 and from the first Finish. The second
  // Finish and the later Update add nothing.
  EXPECT_EQ(p.values.size(), 3u);
  EXPECT_EQ(p.completions, 1);
}

// With an odd number of turns left the tween would end at its start.
TEST(Tween, FinishDuringBackAndForth) {
  Probe first, second;
  auto a = Make(first, 0, 100, 100);
  a->SetBackAndForth(1);
  a->Update(1);
  // The tween is still on its first leg with one turn left, so Finish ends on the leg back to 0.
  a->Update(50);
  a->Finish();
  EXPECT_EQ(first.last(), 0);

  auto b = Make(second, 0, 100, 100);
  b->SetBackAndForth(1);
  b->Update(1);
  b->Update(101);                   // turned: now going 100 -> 0
  b->Update(150);
  // No turns are left, so Finish takes the end of the current leg, 0.
  b->Finish();
  EXPECT_EQ(second.last(), 0);
}

TEST(Tween, StopLeavesThePropertyAndSkipsTheCompletion) {
  Probe p;
  auto t = Make(p, 0, 300, 500);
  t->Update(1);
  t->Update(251);
  t->Stop();
  // After Stop, Update reports done but sets no value. Finish then neither sets a value nor
  // completes.
  EXPECT_TRUE(t->Update(400));
  t->Finish();
  EXPECT_EQ(p.values.size(), 2u);
  EXPECT_EQ(p.completions, 0);
}

TEST(Tween, CompletionThatFinishesItsOwnTweenRunsOnce) {
  int values = 0, completions = 0;
  TTween<int>* self = nullptr;
  auto t = std::make_unique<TTween<int>>([&](int) { ++values; }, 0, 10, 100);
  // A completion that finishes its own tween does not run the completion again or set another
  // value. The only values come from the updates at 1 and 101.
  t->SetCompletion([&] { ++completions; self->Finish(); });
  self = t.get();
  t->Update(1);
  EXPECT_TRUE(t->Update(101));
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(values, 2);
}

TEST(Tween, OverflowingValuesAreClamped) {
  Probe p;
  // Out-back overshoots past the end, which would exceed the int range, so the value is clamped to
  // 2147483647.
  auto t = Make(p, 0, 2147483647, 1000, 0, EASE_OUT_BACK);
  t->Update(1);
  t->Update(700);                   // the curve is past the end here
  EXPECT_EQ(p.last(), 2147483647);
}
