#include "app/GameApplication.h"

#include <gtest/gtest.h>

#include <vector>

using namespace orvanta;

// A clock that only moves when the pacer sleeps or a frame does work.
class Fps : public ::testing::Test {
protected:
  void Start(uint32_t at) {
    now = at;
    fps.Wait(); // the first frame only starts the schedule
  }
  // One frame: wait, then the update takes work ms. True when rendered.
  bool Frame(uint32_t work = 0) {
    fps.Wait();
    bool rendered = !fps.ShouldSkipRender();
    now += work;
    return rendered;
  }

  uint32_t now = 0;
  std::vector<uint32_t> sleeps;
  CFps fps{60, [this] { return now; }, [this](uint32_t ms) {
             sleeps.push_back(ms);
             now += ms;
           }};
};

TEST_F(Fps, SteadySixtyPerSecondAcrossClockWraps) {
  // 1 ms, a tick count (ms x 1024) about to wrap, and a ms count about to wrap.
  for (uint32_t start : {1u, 4194304u - 50u, 0xFFFFFFFFu - 100u}) {
    Start(start);
    Frame(5);
    start = now - 5;
    sleeps.clear();
    for (int i = 0; i < 600; ++i) EXPECT_TRUE(Frame(5)) << start << " frame " << i;
    uint32_t elapsed = now - 5 - start;
    // 600 periods of 17066/1024 ms: 9999.6 ms.
    EXPECT_GE(elapsed, 9999u) << start;
    EXPECT_LE(elapsed, 10000u) << start;
    for (uint32_t s : sleeps) {
      EXPECT_GE(s, 11u);
      EXPECT_LE(s, 12u);
    }
    EXPECT_EQ(fps.GetTime(), now - 5);
  }
}

TEST_F(Fps, LateFrameSkipsRenderingUntilTheScheduleCatchesUp) {
  Start(1000);
  for (int i = 0; i < 10; ++i) Frame();
  uint32_t onTime = fps.GetTime();
  Frame(50); // this frame's update takes 50 ms
  sleeps.clear();
  int skipped = 0;
  while (!Frame()) ++skipped;
  // 50 ms is three periods: the two frames whose time has passed run
  // without rendering, and nothing slept meanwhile.
  EXPECT_EQ(skipped, 2);
  EXPECT_TRUE(sleeps.empty() || sleeps.back() <= 1);
  // Still on the old schedule: the slow frame, the two skipped, the one
  // that caught up and 60 more make 64 periods.
  for (int i = 0; i < 60; ++i) EXPECT_TRUE(Frame());
  uint32_t expected = onTime + (64 * 17066) / 1024;
  EXPECT_NEAR(static_cast<double>(fps.GetTime()), static_cast<double>(expected), 1.0);
}

TEST_F(Fps, StallOfTwoSecondsRestartsWithoutABurst) {
  Start(1000);
  for (int i = 0; i < 10; ++i) Frame();
  Frame(2000);
  sleeps.clear();
  EXPECT_TRUE(Frame()); // restarts the schedule at once
  EXPECT_TRUE(sleeps.empty());
  for (int i = 0; i < 30; ++i) {
    uint32_t before = now;
    EXPECT_TRUE(Frame());
    EXPECT_GE(now - before, 16u) << "frame " << i; // each frame waits its period
    EXPECT_LE(now - before, 17u) << "frame " << i;
  }
}

TEST_F(Fps, NoWaitRunsBackToBackThenRestartsTheSchedule) {
  Start(1000);
  Frame();
  fps.SetNoWait(true);
  sleeps.clear();
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(Frame(3));
  EXPECT_TRUE(sleeps.empty());
  EXPECT_EQ(fps.GetTime(), now - 3);
  fps.SetNoWait(false);
  EXPECT_TRUE(Frame()); // starts a new schedule
  EXPECT_TRUE(sleeps.empty());
  EXPECT_TRUE(Frame());
  ASSERT_EQ(sleeps.size(), 1u);
  EXPECT_GE(sleeps[0], 16u);
  EXPECT_LE(sleeps[0], 17u);
}

TEST_F(Fps, VirtualClockAdvancesOnePeriodAndNeverSleeps) {
  fps.SetVirtualClock(true);
  now = 12345;
  std::vector<uint32_t> times;
  for (int i = 0; i <= 60; ++i) {
    EXPECT_TRUE(Frame(100));
    times.push_back(fps.GetTime());
  }
  EXPECT_TRUE(sleeps.empty());
  EXPECT_EQ(times[0], 1u); // never 0
  EXPECT_EQ(times[1], 17u);
  EXPECT_EQ(times[2], 34u);
  EXPECT_EQ(times[30], 501u); // 500 ms after the first frame
  EXPECT_EQ(times[60], 1001u);
}
