// Saving a slot of a large state (5,000 variables, 200 layers each with a
// lyc and a lyprop record, 100 backlog pages of 10 lines and a page of 10
// lines on the screen) against copying a
// file of the slot's size through the same temp-file-and-rename write, in
// the same run: the cost of gathering and serializing the state over the
// cost of the write itself. Target: at most 3 times the copy. Both wait
// for the disk to sync the file; the processor times are printed too.
#include "BenchGame.h"
#include "engine/Orvanta.h"
#include "file/SaveFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace orvanta;

namespace {

std::string Script() {
  std::string s;
  char line[128];
  for (int i = 0; i < 5000; ++i) {
    std::snprintf(line, sizeof line, "[var name=v%d data=\"value of %d\"]\n", i, i);
    s += line;
  }
  for (int i = 0; i < 200; ++i) {
    std::snprintf(line, sizeof line,
                  "[lyc id=p%d width=8 height=8 color=ff0000][lyprop id=p%d left=%d top=3]\n", i,
                  i, i);
    s += line;
  }
  const std::string page = [] {
    std::string p;
    for (int n = 0; n < 10; ++n) p += "あいうえおかきくけこさしすせそ[rt]\n";
    return p;
  }();
  s += "[writebacklog mode=1]\n";
  for (int n = 0; n < 100; ++n) s += page + "[rp]\n";
  return s + page + "[stop]\n";
}

double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_SaveSlot(benchmark::State& state) {
  CBenchGame game(Script(), true);
  COrvanta engine;
  if (engine.Initialize()) {
    state.SkipWithError("main.iet cannot be loaded");
    return;
  }
  const CBackLog& backlog = engine.Backlog().BackLog();
  for (uint32_t t = 1; t < 2000 && backlog.PageCount() < 100; t += 16) engine.Update(t);
  if (engine.Variables().Find("v4999") == nullptr || backlog.PageCount() < 100) {
    state.SkipWithError("the script did not set its variables and pages");
    return;
  }
  using Clock = std::chrono::steady_clock;
  std::chrono::duration<double> slot{}, copy{};
  double slotCpu = 0, copyCpu = 0; // seconds of this process's processor time
  std::string error;
  size_t bytes = 0;
  for (auto _ : state) {
    double c0 = CpuSeconds();
    auto t0 = Clock::now();
    engine.SaveData().SaveSlot("bench.dat", true);
    auto t1 = Clock::now();
    double c1 = CpuSeconds();
    // The copy reads the slot (outside the timing) and writes it again.
    std::string file = ReadAll(game.Path("bench.dat"));
    bytes = file.size();
    double c2 = CpuSeconds();
    auto t2 = Clock::now();
    if (WriteSaveFile(game.Path("copy.dat"), 'S', file.data() + kSaveFileHeader,
                      file.size() - kSaveFileHeader, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    auto t3 = Clock::now();
    copyCpu += CpuSeconds() - c2;
    slotCpu += c1 - c0;
    slot += t1 - t0;
    copy += t3 - t2;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["slot_bytes"] = static_cast<double>(bytes);
  state.counters["pages"] = static_cast<double>(backlog.PageCount());
  state.counters["slot_ms"] = slot.count() * 1000 / n;
  state.counters["copy_ms"] = copy.count() * 1000 / n;
  state.counters["ratio"] = slot.count() / copy.count();
  // Without the time spent waiting for the disk to sync.
  state.counters["slot_cpu_ms"] = slotCpu * 1000 / n;
  state.counters["copy_cpu_ms"] = copyCpu * 1000 / n;
  state.counters["cpu_ratio"] = slotCpu / copyCpu;
}

} // namespace

BENCHMARK(BM_SaveSlot)->Unit(benchmark::kMillisecond)->Iterations(50);
