// The cost of the Lua tag filter for tags it has no entry for: 200,000
// var tags through ExecuteBlock with no filter, and with a filter table
// holding functions for other tags only, in the same run. Target: at most
// 1.5 times the time without a filter.
#include "BenchGame.h"
#include "engine/Orvanta.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace orvanta;

namespace {

constexpr int kTags = 200000;

double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Processor seconds of this thread for kTags tags: on a shared machine the
// wall clock also counts the time other processes held the processor.
double Time(COrvanta& engine) {
  CScriptBlock b("var", {{"name", "x"}, {"data", "1"}}, 7);
  double start = ThreadSeconds();
  for (int i = 0; i < kTags; ++i) engine.ExecuteBlock(b, false);
  return ThreadSeconds() - start;
}

void BM_LuaFilterMiss(benchmark::State& state) {
  CBenchGame game("[stop]\n");
  COrvanta engine;
  if (engine.Initialize()) return state.SkipWithError("main.iet cannot be loaded");
  if (engine.Lua().RunChunk("F = {print = function() return true end, jump = function() end}"
                            " function set(e) e:setTagFilter(F) end"
                            " function unset(e) e:setTagFilter(nil) end"))
    return state.SkipWithError(engine.Lua().LastError().c_str());
  // Rounds alternate between the two, after one of each to warm up; the
  // best round of each counts, as the machine is shared.
  constexpr int kRounds = 5;
  double plain = 0, filtered = 0;
  for (auto _ : state) {
    double bestPlain = 1e9, bestFiltered = 1e9;
    for (int round = 0; round <= kRounds; ++round) {
      double p = Time(engine);
      if (engine.Lua().CallFunction("set", {}) || !engine.Lua().HasFilter())
        return state.SkipWithError("the filter is not set");
      double f = Time(engine);
      if (engine.Lua().CallFunction("unset", {}) || engine.Lua().HasFilter())
        return state.SkipWithError("the filter is not removed");
      if (round == 0) continue;
      bestPlain = std::min(bestPlain, p);
      bestFiltered = std::min(bestFiltered, f);
    }
    plain += bestPlain;
    filtered += bestFiltered;
  }
  double n = static_cast<double>(state.iterations());
  state.counters["plain_ms"] = plain / n * 1000;
  state.counters["filtered_ms"] = filtered / n * 1000;
  state.counters["ratio"] = filtered / plain;
  std::printf("%d tags: no filter %.2f ms, filter without an entry %.2f ms, ratio %.2f (target <= 1.5)\n",
              kTags, plain / n * 1000, filtered / n * 1000, filtered / plain);
}

} // namespace

BENCHMARK(BM_LuaFilterMiss)->Unit(benchmark::kMillisecond);
