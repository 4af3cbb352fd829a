// Parsing speed of a large generated script (about 5 MB, 100,000 lines of
// tags, text, labels, comments, control structures and Japanese text).
// The line count of the same text is the reference for the ratio.
#include "script/OrvantaParser.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace orvanta;

namespace {

std::string MakeScript(bool shiftJis) {
  // "こんにちは、表示のソース。" with trail bytes 0x5C and 0x5B in Shift_JIS.
  const std::string japanese = shiftJis
      ? "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\x81\x41\x95\x5c\x8e\xa6\x82\xcc\x83\x5c\x81\x5b\x83\x58\x81\x42"
      : "こんにちは、表示のソース。";
  std::string s;
  s.reserve(5 << 20);
  for (int i = 0; i < 100000; ++i) {
    std::string n = std::to_string(i);
    switch (i % 10) {
    case 0: s += "*label" + n + "\n"; break;
    case 1: s += "[image layer=bg" + n + " file=\"bg\\\\scene" + n + ".png\" x=" + n + " y=0 alpha=255]\n"; break;
    case 2: s += "\xe3\x80\x8c" + japanese + japanese + "[r]\n"; break;
    case 3: s += "[name]Alice: the quick brown fox jumps over the lazy dog " + n + ".[l][r]\n"; break;
    case 4: s += "; a comment about the scene, line " + n + "\n"; break;
    case 5: s += "[if estimate=\"$f.flag" + n + "==1\"]\n"; break;
    case 6: s += "  " + japanese + "@[playse file=\"se\\\\door.ogg\" volume=800] // after\n"; break;
    case 7: s += "[else]\n"; break;
    case 8: s += japanese + " text /* inline */ continues here\n"; break;
    case 9: s += "[/if]\n"; break;
    }
  }
  return s;
}

void BM_ParseScript(benchmark::State& state) {
  const bool shiftJis = state.range(0) != 0;
  const std::string script = MakeScript(shiftJis);
  for (auto _ : state) {
    auto parser = std::make_unique<COrvantaParser>(nullptr);
    parser->Init(script, shiftJis ? ShiftJis : Utf8);
    parser->Parse();
    benchmark::DoNotOptimize(parser->GetScript().size());
    // The blocks outlive the parse in the engine: freeing them is not timed.
    state.PauseTiming();
    parser.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * script.size()));
  state.SetLabel(shiftJis ? "Shift_JIS" : "UTF-8");
}

void BM_CountLines(benchmark::State& state) {
  const std::string script = MakeScript(false);
  for (auto _ : state) benchmark::DoNotOptimize(std::count(script.begin(), script.end(), '\n'));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * script.size()));
}

} // namespace

BENCHMARK(BM_ParseScript)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountLines)->Unit(benchmark::kMillisecond);
