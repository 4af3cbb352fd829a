// Interpreter speed: a generated script that executes 1,000,000 blocks
// (var, if/else, loop, call/return) from start to exit, headless. The
// reference is the same expression work done directly on a variable
// store, without blocks, dispatch or control transfer.
#include "BenchGame.h"
#include "engine/Orvanta.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace orvanta;

namespace {

// Odd passes run 8 blocks (loop, var, if, call, var, return, two jumps),
// even ones 5 (loop, var, if, var, jump); plus the first var, the last
// loop test and exit.
constexpr int kPasses = 153846;
constexpr int64_t kBlocks = kPasses / 2 * 8 + kPasses / 2 * 5 + 3;

const char kScript[] =
    "[var name=i data=0]\n"
    "[loop estimate=\"$i < 153846\"]\n"
    "  [var name=i data=\"$i + 1\"]\n"
    "  [if estimate=\"$i % 2\"]\n"
    "    [call label=odd]\n"
    "  [else]\n"
    "    [var name=e data=\"$e + 1\"]\n"
    "  [/if]\n"
    "[/loop]\n"
    "[exit]\n"
    "*odd\n"
    "[var name=o data=\"$o + 1\"]\n"
    "[return]\n";

void Reference() {
  COrvantaVariables vars;
  vars.AddQuote('\'');
  vars.SetCharset(Utf8);
  vars.SetString("i", "0");
  while (Atoi(EvaluateParameter(vars, "$i < 153846"))) {
    vars.SetString("i", EvaluateParameter(vars, "$i + 1"));
    if (Atoi(EvaluateParameter(vars, "$i % 2")))
      vars.SetString("o", EvaluateParameter(vars, "$o + 1"));
    else
      vars.SetString("e", EvaluateParameter(vars, "$e + 1"));
  }
  benchmark::DoNotOptimize(vars.GetInt("o"));
}

void BM_Interpreter(benchmark::State& state) {
  CBenchGame game(kScript);
  auto start = std::chrono::steady_clock::now();
  Reference();
  std::chrono::duration<double> reference = std::chrono::steady_clock::now() - start;

  std::chrono::duration<double> total{};
  for (auto _ : state) {
    COrvanta engine;
    if (engine.Initialize()) {
      state.SkipWithError("main.iet cannot be loaded");
      return;
    }
    auto t0 = std::chrono::steady_clock::now();
    engine.Update(1);
    total += std::chrono::steady_clock::now() - t0;
    if (engine.State() != COrvanta::STATUS_EXITING || engine.Variables().GetInt("o") != kPasses / 2) {
      state.SkipWithError("the script did not run to its end");
      return;
    }
  }
  double perRun = total.count() / static_cast<double>(state.iterations());
  state.counters["blocks_per_second"] = static_cast<double>(kBlocks) / perRun;
  state.counters["vs_reference"] = perRun / reference.count();
  state.SetItemsProcessed(state.iterations() * kBlocks);
}

} // namespace

BENCHMARK(BM_Interpreter)->Unit(benchmark::kMillisecond);
