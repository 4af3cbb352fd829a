// One frame of the tween registry with 10,000 running tweens.
#include "GRAPHICS/TweenRegistry.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace orvanta;

namespace {

void AdvanceFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<int> targets(count);
  CTweenRegistry tweens;
  for (int k = 0; k < count; ++k) {
    // Endless, so every frame moves all of them; the curves vary.
    auto tween = std::make_unique<TTween<int>>([&targets, k](int v) { targets[k] = v; }, 0, 1000 + k,
                                               500 + k % 300, 0, k % EASE_COUNT);
    tween->SetBackAndForth(-1);
    tweens.Register(std::move(tween));
  }
  uint32_t now = 1;
  for (auto _ : state) {
    tweens.Update(now);
    now += 16;
    benchmark::DoNotOptimize(targets.data());
  }
  if (tweens.Size() != static_cast<std::size_t>(count)) state.SkipWithError("a tween ended");
  state.SetItemsProcessed(state.iterations() * count);
  state.SetLabel("time is per frame");
}

} // namespace

BENCHMARK(AdvanceFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);
