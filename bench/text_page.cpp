// A full 640 x 480 page of text at size 24 with an IPA Gothic font file:
// clearing, printing (blocks, characters, glyph layers, line breaking),
// laying out and drawing it with the software renderer in every iteration,
// against drawing as many 24 x 24 image layers on the same grid in the
// same run. Glyphs come from the glyph cache after the first page.
#include "GRAPHICS/Layer.h"
#include "GRAPHICS/soft/NullRenderer.h"
#include "text/FreeTypeFont.h"
#include "text/LinkableTextLayer.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace orvanta;

namespace {

constexpr int W = 640, H = 480;
const char* const kFace = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
// Prose with kana, kanji, punctuation and a few Latin words, in UTF-8.
const char* const kProse =
    "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした"
    "所でニャーニャー泣いていた事だけは記憶している。吾輩はここで始めて人間というものを見た。"
    "しかもあとで聞くとそれは書生という人間中で一番獰悪な種族であったそうだ。この書生というのは"
    "時々我々を捕えて煮て食うという話である。しかしその当時は何という考もなかったから別段恐し"
    "いとも思わなかった。ただ彼の掌に載せられてスーと持ち上げられた時何だかフワフワした感じが"
    "あったばかりである。「掌の上で少し落ちついて書生の顔を見たのがいわゆる人間というものの見"
    "始であろう」。この時妙なものだと思った感じが今でも残っている。Latin words wrap whole. ";

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

void BM_TextPage(benchmark::State& state) {
  auto renderer = std::make_shared<CNullRenderer>();
  CSurface target;
  target.Init(W, H, ISurface::PF_X8R8G8B8);
  renderer->SetRenderTarget(&target);
  CFileFactory files;
  CSurfaceFactory surfaces;
  CLayerFactory layers(renderer);
  auto fonts = std::make_shared<CFontRenderer>(
      CFontRenderer::FontChain{std::make_shared<CFreeTypeFont>(&files), nullptr, nullptr},
      &surfaces);
  CLinkableTextLayer text(fonts, &layers, &surfaces);
  text.SetEncoding(Utf8);
  CFontProperty& f = text.FontProperty();
  f.face = f.rubyFace = kFace;
  std::string page;
  while (page.size() < 8000) page += kProse;
  text.Print(page);  // fills the glyph cache
  const int chars = text.GetCharCounter();

  // The reference: as many 24 x 24 cells on the same grid.
  std::vector<LayerPtr> cells;
  for (int i = 0; i < chars; ++i) {
    auto image = std::make_shared<CSurface>();
    image->Init(24, 24, ISurface::PF_A8R8G8B8);
    image->Fill(i & 1 ? 0x80FFFFFFu : 0xFFFFFFFFu);
    LayerPtr cell = layers.Create();
    cell->SetSurface(image);
    cell->SetLeft(i % 26 * 24);
    cell->SetTop(i / 26 * 32 + 8);
    cells.push_back(cell);
  }

  double ours = 0, theirs = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    text.Clear();
    text.Print(page);
    text.Draw(CMatrix2D(), 255);
    auto t1 = std::chrono::steady_clock::now();
    for (const LayerPtr& cell : cells) cell->Draw(CMatrix2D(), 255);
    auto t2 = std::chrono::steady_clock::now();
    ours += Seconds(t1 - t0);
    theirs += Seconds(t2 - t1);
    benchmark::DoNotOptimize(target.GetLine(0)[0]);
  }
  double n = double(state.iterations());
  state.counters["chars"] = chars;
  state.counters["text_ms"] = ours / n * 1e3;
  state.counters["layers_ms"] = theirs / n * 1e3;
  state.counters["vs_layers"] = ours / theirs;
}

} // namespace

BENCHMARK(BM_TextPage)->Unit(benchmark::kMillisecond);
