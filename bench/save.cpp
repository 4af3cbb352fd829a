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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Times of one save or copy: wall clock and this process's processor time.
struct STimes {
  std::vector<double> wall, cpu;
  template <class F> void Add(F&& f) {
    double c = CpuSeconds(), w = WallSeconds();
    f();
    wall.push_back(WallSeconds() - w);
    cpu.push_back(CpuSeconds() - c);
  }
};

// Each iteration saves the slot, then copies the file just written (read
// outside the timing, so the copy writes the very same bytes from a warm
// buffer). One round of each runs first, untimed; the medians count, as
// the machine is shared. ORVANTA_BENCH_SLOT names a file that receives a
// copy of the slot, for comparing the bytes of two builds.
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
  std::string error, file;
  auto save = [&] { engine.SaveData().SaveSlot("bench.dat", true); };
  auto copy = [&] {
    if (WriteSaveFile(game.Path("copy.dat"), 'S', file.data() + kSaveFileHeader,
                      file.size() - kSaveFileHeader, error))
      state.SkipWithError(error.c_str());
  };
  save();
  file = ReadAll(game.Path("bench.dat"));
  if (const char* keep = std::getenv("ORVANTA_BENCH_SLOT"))
    std::ofstream(keep, std::ios::binary) << file;
  copy();
  STimes slot, copied;
  for (auto _ : state) {
    slot.Add(save);
    file = ReadAll(game.Path("bench.dat"));
    copied.Add(copy);
    if (!error.empty()) return;
  }
  const double slotMs = Median(slot.wall) * 1000, copyMs = Median(copied.wall) * 1000;
  const double slotCpu = Median(slot.cpu) * 1000, copyCpu = Median(copied.cpu) * 1000;
  state.counters["slot_bytes"] = static_cast<double>(file.size());
  state.counters["pages"] = static_cast<double>(backlog.PageCount());
  state.counters["slot_ms"] = slotMs;
  state.counters["copy_ms"] = copyMs;
  state.counters["ratio"] = slotMs / copyMs;
  // Without the time spent waiting for the disk to sync.
  state.counters["slot_cpu_ms"] = slotCpu;
  state.counters["copy_cpu_ms"] = copyCpu;
  state.counters["cpu_ratio"] = slotCpu / copyCpu;
  std::printf("slot of %zu bytes: save %.2f ms (cpu %.2f), copy %.2f ms (cpu %.2f), ratio %.2f"
              " (cpu %.2f; target <= 3)\n",
              file.size(), slotMs, slotCpu, copyMs, copyCpu, slotMs / copyMs, slotCpu / copyCpu);
}

} // namespace

BENCHMARK(BM_SaveSlot)->Unit(benchmark::kMillisecond)->Iterations(60);
