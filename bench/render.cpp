// Software rendering of a 1280 x 720 frame: an opaque background, three
// half-screen sprites with alpha and a full-screen translucent overlay,
// untransformed, against pixman compositing the same images (SRC, then
// OVER) in the same run; then the same frame with one rotated and scaled
// sprite that is resampled every frame.
#include "GRAPHICS/OrvantaLayer.h"
#include "GRAPHICS/soft/NullRenderer.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <chrono>
#include <cstring>

using namespace orvanta;

namespace {

constexpr int W = 1280, H = 720;

// A surface whose pixel (x, y) is f(x, y).
template <class F> std::shared_ptr<CSurface> Picture(int w, int h, int format, F f) {
  auto s = std::make_shared<CSurface>();
  s->Init(w, h, format);
  for (int y = 0; y < h; y++) {
    uint32_t* row = reinterpret_cast<uint32_t*>(s->GetLine(y));
    for (int x = 0; x < w; x++) row[x] = f(x, y);
  }
  return s;
}

struct Frame {
  std::shared_ptr<CNullRenderer> renderer = std::make_shared<CNullRenderer>();
  CSurface target;
  std::shared_ptr<CSurface> background, sprite, overlay;
  COrvantaLayer root;
  struct Placed { CSurface* image; int x, y; };
  std::vector<Placed> placed;

  Frame() {
    target.Init(W, H, ISurface::PF_X8R8G8B8);
    renderer->SetRenderTarget(&target);
    background = Picture(W, H, ISurface::PF_X8R8G8B8, [](int x, int y) { return uint32_t(x * 7 ^ y * 13) & 0xffffff; });
    // Transparent corners, a soft rim and an opaque middle, like a
    // character picture.
    sprite = Picture(W / 2, H / 2, ISurface::PF_A8R8G8B8, [](int x, int y) {
      int dx = x - W / 4, dy = y - H / 4;
      int r = (dx * dx) / 64 + (dy * dy) / 36;
      uint32_t a = r > 1000 ? 0 : r > 800 ? uint32_t(255 - (r - 800) * 255 / 200) : 255;
      return a << 24 | ((uint32_t(x * 3 + y) << 8) & 0xffff00) | 0x40;
    });
    overlay = Picture(W, H, ISurface::PF_A8R8G8B8, [](int x, int y) { return 0x60000000u | (uint32_t(x ^ y) & 0xff); });
    Add("bg", background, 0, 0);
    Add("s1", sprite, 0, 0);
    Add("s2", sprite, W / 2, H / 4);
    Add("s3", sprite, W / 4, H / 2);
    Add("zz", overlay, 0, 0);
    root.Flip();
  }
  void Add(const std::string& id, const std::shared_ptr<CSurface>& image, int x, int y) {
    auto layer = std::make_shared<CLayer>(renderer);
    layer->SetSurface(image);
    layer->SetLeft(x);
    layer->SetTop(y);
    root.SetLayer(id, std::make_shared<COrvantaLayer>(layer, nullptr));
    placed.push_back({image.get(), x, y});
  }
  void Draw() { root.Draw(CMatrix2D(), 255); }
};

pixman_image_t* Wrap(CSurface& s, pixman_format_code_t format) {
  return pixman_image_create_bits(format, s.GetWidth(), s.GetHeight(), reinterpret_cast<uint32_t*>(s.GetLine(0)),
                                  s.GetPitch());
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Both renderers draw the untransformed frame in every iteration.
void BM_UntransformedFrame(benchmark::State& state) {
  Frame frame;
  CSurface reference;
  reference.Init(W, H, ISurface::PF_X8R8G8B8);
  pixman_image_t* dst = Wrap(reference, PIXMAN_x8r8g8b8);
  std::vector<pixman_image_t*> sources;
  for (auto& p : frame.placed)
    sources.push_back(Wrap(*p.image, p.image->GetFormat() == ISurface::PF_X8R8G8B8 ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8));
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    frame.Draw();
    auto t1 = std::chrono::steady_clock::now();
    for (size_t i = 0; i < sources.size(); i++) {
      auto& p = frame.placed[i];
      pixman_image_composite32(i == 0 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, sources[i], nullptr, dst, 0, 0, 0, 0, p.x,
                               p.y, p.image->GetWidth(), p.image->GetHeight());
    }
    auto t2 = std::chrono::steady_clock::now();
    ours += Seconds(t1 - t0);
    theirs += Seconds(t2 - t1);
    benchmark::DoNotOptimize(frame.target.GetLine(0)[0]);
    benchmark::DoNotOptimize(reference.GetLine(0)[0]);
  }
  for (auto* s : sources) pixman_image_unref(s);
  pixman_image_unref(dst);
  double n = double(state.iterations());
  state.counters["orvanta_ms"] = ours / n * 1e3;
  state.counters["pixman_ms"] = theirs / n * 1e3;
  state.counters["vs_pixman"] = ours / theirs;
}

// The same frame with a 256 x 256 sprite at 150 % turned by 30 or 31
// degrees in turn, so that it is resampled in every frame.
void BM_FrameWithRotatedSprite(benchmark::State& state) {
  Frame frame;
  auto layer = std::make_shared<CLayer>(frame.renderer);
  layer->SetSurface(Picture(256, 256, ISurface::PF_A8R8G8B8,
                            [](int x, int y) { return uint32_t(x < 8 || y < 8 ? 0 : 0xc0) << 24 | uint32_t(x * y); }));
  layer->SetAnchorX(128);
  layer->SetAnchorY(128);
  layer->SetLeft(500);
  layer->SetTop(200);
  layer->SetXScale(98304);
  layer->SetYScale(98304);
  frame.root.SetLayer("turned", std::make_shared<COrvantaLayer>(layer, nullptr));
  frame.root.Flip();
  int turn = 0;
  for (auto _ : state) {
    layer->SetRotate(30 + (turn++ & 1));
    frame.Draw();
    benchmark::DoNotOptimize(frame.target.GetLine(0)[0]);
  }
}

} // namespace

BENCHMARK(BM_UntransformedFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWithRotatedSprite)->Unit(benchmark::kMillisecond);
