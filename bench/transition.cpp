// Frames of the software stage at 1280 x 720 while transitions run: a
// plain frame (an opaque background, three half-screen sprites with alpha
// and a translucent overlay) against the same frame during a cross-fade
// (the back pages already captured) and during a rule wipe with vague 64
// (its mask recomputed every frame), all measured in one run. Target:
// each transition frame costs at most twice the plain one.
#include "GRAPHICS/OrvantaLayer.h"
#include "GRAPHICS/Stage.h"
#include "GRAPHICS/TweenRegistry.h"
#include "app/DynamicVariables.h"

#include <benchmark/benchmark.h>

#include <ctime>

using namespace orvanta;

namespace {

constexpr int W = 1280, H = 720;

class Window : public IRenderWindow {
public:
  int GetClientWidth() const override { return W; }
  int GetClientHeight() const override { return H; }
  void Present(const uint8_t*, int, int, int, int, int) override {}
};

template <class F> SurfacePtr Picture(CStage& stage, int w, int h, int format, F f) {
  SurfacePtr s = stage.SurfaceFactory()->Create();
  s->Init(w, h, format);
  for (int y = 0; y < h; y++) {
    uint32_t* row = reinterpret_cast<uint32_t*>(s->GetLine(y));
    for (int x = 0; x < w; x++) row[x] = f(x, y);
  }
  return s;
}

void Place(CStage& stage, const std::string& id, SurfacePtr image, int x, int y) {
  LayerPtr layer = stage.LayerFactory()->Create();
  layer->SetSurface(std::move(image));
  layer->SetLeft(x);
  layer->SetTop(y);
  stage.Root()->SetLayer(id, std::make_shared<COrvantaLayer>(layer, nullptr));
}

// The scene on both pages of a stage of its own.
std::unique_ptr<CStage> Scene(Window& window) {
  auto stage = std::make_unique<CStage>(&window);
  Place(*stage, "bg", Picture(*stage, W, H, ISurface::PF_X8R8G8B8, [](int x, int y) {
    return uint32_t(x * 7 ^ y * 13) & 0xffffff;
  }), 0, 0);
  SurfacePtr sprite = Picture(*stage, W / 2, H / 2, ISurface::PF_A8R8G8B8, [](int x, int y) {
    int dx = x - W / 4, dy = y - H / 4;
    int r = (dx * dx) / 64 + (dy * dy) / 36;
    uint32_t a = r > 1000 ? 0 : r > 800 ? uint32_t(255 - (r - 800) * 255 / 200) : 255;
    return a << 24 | ((uint32_t(x * 3 + y) << 8) & 0xffff00) | 0x40;
  });
  Place(*stage, "s1", sprite, 0, 0);
  Place(*stage, "s2", sprite, W / 2, H / 4);
  Place(*stage, "s3", sprite, W / 4, H / 2);
  Place(*stage, "zz", Picture(*stage, W, H, ISurface::PF_A8R8G8B8, [](int x, int y) {
    return 0x60000000u | (uint32_t(x ^ y) & 0xff);
  }), 0, 0);
  stage->Flip();
  // The first two frames clear: past them every frame is alike.
  stage->Render();
  stage->Render();
  return stage;
}

double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The thread's processor time: on a shared machine the ratios then do not
// depend on how often the bench is put aside.
template <class F> double Timed(F f) {
  double t0 = ThreadSeconds();
  f();
  return ThreadSeconds() - t0;
}

// Each iteration draws one frame of each stage. The tweens are moved to
// the middle of their time once and then dropped; the transitions go on.
void BM_TransitionFrames(benchmark::State& state) {
  CDynamicVariables& store = CDynamicVariables::Instance();
  store.Set("ini.Width", W);
  store.Set("ini.Height", H);
  Window window;
  auto plain = Scene(window), fade = Scene(window), rule = Scene(window);
  fade->Transition().StartCrossFade(1000, nullptr);
  auto levels = std::make_unique<CSurface>();
  levels->Init(W, H, ISurface::PF_A8);
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) levels->GetLine(y)[x] = uint8_t((x + y) * 255 / (W + H));
  rule->Transition().SetRule(std::move(levels));
  rule->Transition().StartRule(64, 1000, nullptr);
  UpdateAllTweens(1);
  UpdateAllTweens(501);
  // Dropped halfway: no tween runs, so no frame captures again.
  CTweenRegistry::Instance().Clear();
  fade->Render(); // the capture
  rule->Render();
  double plainSeconds = 0, fadeSeconds = 0, ruleSeconds = 0;
  for (auto _ : state) {
    plainSeconds += Timed([&] { plain->Render(); });
    fadeSeconds += Timed([&] { fade->Render(); });
    ruleSeconds += Timed([&] { rule->Render(); });
  }
  double n = double(state.iterations());
  state.counters["plain_ms"] = plainSeconds / n * 1e3;
  state.counters["fade_ms"] = fadeSeconds / n * 1e3;
  state.counters["rule_ms"] = ruleSeconds / n * 1e3;
  state.counters["fade_ratio"] = fadeSeconds / plainSeconds;
  state.counters["rule_ratio"] = ruleSeconds / plainSeconds;
}

} // namespace

BENCHMARK(BM_TransitionFrames)->Unit(benchmark::kMillisecond);
