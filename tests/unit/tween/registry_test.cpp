// The tween registry and tween queues, with completions that register,
// stop and finish tweens while the registry updates.
#include "GRAPHICS/TweenQueue.h"
#include "GRAPHICS/TweenRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace orvanta;

namespace {

std::unique_ptr<TTween<int>> Move(int& target, int from, int to, int duration, int delay = 0) {
  return std::make_unique<TTween<int>>([&target](int v) { target = v; }, from, to, duration, delay);
}

// Counts its own destruction.
struct Counted : ITween {
  explicit Counted(int& d) : destroyed(d) {}
  ~Counted() override { ++destroyed; }
  bool Update(uint32_t) override { return finished; }
  void Stop() override { finished = true; }
  void Finish() override { finished = true; }
  int& destroyed;
  bool finished = false;
};

class Registry : public ::testing::Test {
protected:
  CTweenRegistry tweens;
};

} // namespace

TEST_F(Registry, HandlesArePositiveAndNeverReused) {
  int x = 0, destroyed = 0;
  int a = tweens.Register(Move(x, 0, 10, 0));
  int b = tweens.Register(std::make_unique<Counted>(destroyed));
  EXPECT_GT(a, 0);
  EXPECT_GT(b, a);
  tweens.Update(1);
  tweens.Update(2);                 // a done
  EXPECT_FALSE(tweens.IsAlive(a));
  EXPECT_TRUE(tweens.IsAlive(b));
  tweens.Stop(b);
  tweens.Update(3);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(tweens.Size(), 0u);
  EXPECT_GT(tweens.Register(Move(x, 0, 1, 1)), b);
  tweens.Stop(12345);               // unknown handles are ignored
  tweens.Finish(-1);
}

TEST_F(Registry, TweensRegisteredDuringTheUpdateStartNextTime) {
  int x = 0, y = -1, second = 0;
  auto first = Move(x, 0, 10, 0);
  first->SetCompletion([&] {
    second = tweens.Register(Move(y, 5, 50, 100));
    EXPECT_TRUE(tweens.IsAlive(second));
  });
  tweens.Register(std::move(first));
  tweens.Update(1);
  tweens.Update(2);                 // first completes, registers second
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, -1);                 // not updated in the pass that made it
  EXPECT_TRUE(tweens.IsAlive(second));
  tweens.Update(3);
  EXPECT_EQ(y, 5);                  // its own clock starts now
  tweens.Update(53);
  EXPECT_EQ(y, 27);
}

// Completions stop a later tween, an earlier (already dropped) one and
// finish their own handle; all during one pass.
TEST_F(Registry, CompletionsActingOnTweensDuringThePass) {
  int a = 0, b = 0, c = 0, cCompletions = 0;
  auto ta = Move(a, 0, 1, 0);
  auto tb = Move(b, 0, 1, 0);
  auto tc = Move(c, 0, 100, 100);
  TTween<int>* rawA = ta.get();
  TTween<int>* rawB = tb.get();
  tc->SetCompletion([&] { ++cCompletions; });
  int ha = tweens.Register(std::move(ta));
  int hb = tweens.Register(std::move(tb));
  int hc = tweens.Register(std::move(tc));
  rawA->SetCompletion([&] { tweens.Finish(ha); tweens.Stop(hc); });
  rawB->SetCompletion([&] { tweens.Stop(ha); tweens.Finish(hb); tweens.Finish(hc); });
  tweens.Update(1);
  tweens.Update(2);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 0);                  // stopped before its turn came
  EXPECT_EQ(cCompletions, 0);
  EXPECT_EQ(tweens.Size(), 0u);
  EXPECT_FALSE(tweens.IsAlive(hb));
}

TEST_F(Registry, FinishAndStopOfAPendingTween) {
  int x = 0, y = 0, done = 0, pending = 0;
  auto outer = Move(x, 0, 1, 0);
  outer->SetCompletion([&] {
    auto inner = Move(y, 0, 40, 1000);
    inner->SetCompletion([&] { ++done; });
    pending = tweens.Register(std::move(inner));
    tweens.Finish(pending);
  });
  tweens.Register(std::move(outer));
  tweens.Update(1);
  tweens.Update(2);
  EXPECT_EQ(y, 40);
  EXPECT_EQ(done, 1);
  tweens.Update(3);
  EXPECT_FALSE(tweens.IsAlive(pending));
}

TEST_F(Registry, ClearDropsEverythingWithoutCompletions) {
  int x = 0, done = 0, destroyed = 0;
  auto t = Move(x, 0, 10, 100);
  t->SetCompletion([&] { ++done; });
  tweens.Register(std::move(t));
  tweens.Register(std::make_unique<Counted>(destroyed));
  tweens.Clear();
  EXPECT_EQ(tweens.Size(), 0u);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(done, 0);
}

TEST(TweenQueue, PlaysOneAfterTheOther) {
  int x = 0;
  std::string order;
  CTweenQueue q;
  auto first = Move(x, 0, 100, 100);
  first->SetCompletion([&] { order += "1"; });
  auto second = Move(x, 100, 200, 100, 50);
  second->SetCompletion([&] { order += "2"; });
  q.Push(std::move(first));
  q.Push(std::move(second));
  EXPECT_FALSE(q.Update(1000));     // first: 1000..1100
  EXPECT_EQ(x, 0);
  EXPECT_FALSE(q.Update(1050));
  EXPECT_EQ(x, 50);
  EXPECT_FALSE(q.Update(1100));     // first done; second starts now with its delay
  EXPECT_EQ(order, "1");
  EXPECT_EQ(x, 100);
  EXPECT_FALSE(q.Update(1150));     // still in the delay
  EXPECT_EQ(x, 100);
  EXPECT_FALSE(q.Update(1200));
  EXPECT_EQ(x, 150);
  EXPECT_TRUE(q.Update(1250));
  EXPECT_EQ(x, 200);
  EXPECT_EQ(order, "12");
  EXPECT_TRUE(CTweenQueue().Update(0));
}

TEST(TweenQueue, FinishAndStopWorkInOrder) {
  for (bool finish : {true, false}) {
    int x = 0;
    std::string order;
    CTweenQueue q;
    for (int k = 1; k <= 3; ++k) {
      auto t = Move(x, k * 10, k * 10 + 5, 100);
      t->SetCompletion([&order, k] { order += std::to_string(k); });
      q.Push(std::move(t));
    }
    q.Update(1);
    q.Update(51);
    EXPECT_EQ(x, 12);
    finish ? q.Finish() : q.Stop();
    EXPECT_TRUE(q.Empty());
    EXPECT_EQ(order, finish ? "123" : "");
    EXPECT_EQ(x, finish ? 35 : 12);
    EXPECT_TRUE(q.Update(100));
  }
}

// A completion inside the queue ends the queue it belongs to (as deleting
// the layer the queue is attached to does): the running tween must
// survive until its own Update returns, the rest are stopped.
TEST(TweenQueue, CompletionEndsItsOwnQueue) {
  CTweenRegistry tweens;
  int x = 0, later = 0, handle = 0;
  auto queue = std::make_unique<CTweenQueue>();
  auto first = Move(x, 0, 10, 0);
  first->SetCompletion([&] { tweens.Stop(handle); });
  auto second = Move(x, 10, 20, 100);
  second->SetCompletion([&] { ++later; });
  queue->Push(std::move(first));
  queue->Push(std::move(second));
  handle = tweens.Register(std::move(queue));
  tweens.Update(1);
  tweens.Update(2);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(later, 0);
  EXPECT_FALSE(tweens.IsAlive(handle));

  // The same with Finish: the remaining tweens jump to their ends.
  queue = std::make_unique<CTweenQueue>();
  first = Move(x, 0, 10, 0);
  first->SetCompletion([&] { tweens.Finish(handle); });
  second = Move(x, 10, 20, 100);
  second->SetCompletion([&] { ++later; tweens.Finish(handle); });
  queue->Push(std::move(first));
  queue->Push(std::move(second));
  handle = tweens.Register(std::move(queue));
  tweens.Update(10);
  tweens.Update(11);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(later, 1);
  EXPECT_FALSE(tweens.IsAlive(handle));
}
