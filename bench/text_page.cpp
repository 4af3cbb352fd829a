// A full 640 x 480 page of text at size 24 with an IPA Gothic font file,
// drawn with the software renderer, against drawing as many 24 x 24 image
// layers on the same grid in the same run (thread CPU time of each part):
// - BM_TextPageLayout: the printed page laid out again and drawn;
// - BM_TextPageCycle: the page cleared, printed (blocks, characters, glyph
//   layers, line breaking), laid out and drawn.
// Glyphs come from the glyph cache after the first page.
#include "GRAPHICS/Layer.h"
#include "GRAPHICS/soft/NullRenderer.h"
#include "text/FreeTypeFont.h"
#include "text/LinkableTextLayer.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>

using namespace orvanta;

namespace {

constexpr int W = 640, H = 480;
// The font file is named as a game names it, relative to its folder.
const char* const kFontFolder = "/usr/share/fonts/opentype/ipafont-gothic";
const char* const kFace = "ipag.ttf";
// Prose with kana, kanji, punctuation and a few Latin words, in UTF-8.
const char* const kProse =
    "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした"
    "所でニャーニャー泣いていた事だけは記憶している。吾輩はここで始めて人間というものを見た。"
    "しかもあとで聞くとそれは書生という人間中で一番獰悪な種族であったそうだ。この書生というのは"
    "時々我々を捕えて煮て食うという話である。しかしその当時は何という考もなかったから別段恐し"
    "いとも思わなかった。ただ彼の掌に載せられてスーと持ち上げられた時何だかフワフワした感じが"
    "あったばかりである。「掌の上で少し落ちついて書生の顔を見たのがいわゆる人間というものの見"
    "始であろう」。この時妙なものだと思った感じが今でも残っている。Latin words wrap whole. ";

// Thread CPU time: other work on a shared machine does not count.
double Now() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Page {
  std::shared_ptr<CNullRenderer> renderer = std::make_shared<CNullRenderer>();
  CSurface target;
  CFileFactory files;
  CSurfaceFactory surfaces;
  CLayerFactory layers{renderer};
  std::shared_ptr<CFontRenderer> fonts;
  std::unique_ptr<CLinkableTextLayer> text;
  std::string prose;
  std::vector<LayerPtr> cells;  // the reference

  Page() {
    std::filesystem::current_path(kFontFolder);
    target.Init(W, H, ISurface::PF_X8R8G8B8);
    renderer->SetRenderTarget(&target);
    fonts = std::make_shared<CFontRenderer>(
        CFontRenderer::FontChain{std::make_shared<CFreeTypeFont>(&files), nullptr, nullptr},
        &surfaces);
    text = std::make_unique<CLinkableTextLayer>(fonts, &layers, &surfaces);
    text->SetEncoding(Utf8);
    CFontProperty& f = text->FontProperty();
    f.face = f.rubyFace = kFace;
    while (prose.size() < 8000) prose += kProse;
    text->Print(prose);  // fills the glyph cache
    Draw();
    for (int i = 0; i < text->GetCharCounter(); ++i) {
      auto image = std::make_shared<CSurface>();
      image->Init(24, 24, ISurface::PF_A8R8G8B8);
      image->Fill(i & 1 ? 0x80FFFFFFu : 0xFFFFFFFFu);
      LayerPtr cell = layers.Create();
      cell->SetSurface(image);
      cell->SetLeft(i % 26 * 24);
      cell->SetTop(i / 26 * 32 + 8);
      cells.push_back(cell);
    }
    DrawCells();
  }
  void Draw() { text->Draw(CMatrix2D(), 255); }
  void DrawCells() {
    for (const LayerPtr& cell : cells) cell->Draw(CMatrix2D(), 255);
  }
  void Report(benchmark::State& state, double ours, double theirs) {
    double n = double(state.iterations());
    state.counters["chars"] = text->GetCharCounter();
    state.counters["text_ms"] = ours / n * 1e3;
    state.counters["layers_ms"] = theirs / n * 1e3;
    state.counters["vs_layers"] = ours / theirs;
  }
};

void BM_TextPageLayout(benchmark::State& state) {
  Page page;
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    double t0 = Now();
    page.text->FinishAppearAndRelayout();
    page.Draw();
    double t1 = Now();
    page.DrawCells();
    double t2 = Now();
    ours += t1 - t0;
    theirs += t2 - t1;
    benchmark::DoNotOptimize(page.target.GetLine(0)[0]);
  }
  page.Report(state, ours, theirs);
}

void BM_TextPageCycle(benchmark::State& state) {
  Page page;
  double clear = 0, print = 0, draw = 0, theirs = 0;
  for (auto _ : state) {
    double t0 = Now();
    page.text->Clear();
    double t1 = Now();
    page.text->Print(page.prose);
    double t2 = Now();
    page.Draw();
    double t3 = Now();
    page.DrawCells();
    double t4 = Now();
    clear += t1 - t0;
    print += t2 - t1;
    draw += t3 - t2;
    theirs += t4 - t3;
    benchmark::DoNotOptimize(page.target.GetLine(0)[0]);
  }
  double n = double(state.iterations());
  state.counters["clear_ms"] = clear / n * 1e3;
  state.counters["print_ms"] = print / n * 1e3;
  state.counters["draw_ms"] = draw / n * 1e3;
  page.Report(state, clear + print + draw, theirs);
}

} // namespace

BENCHMARK(BM_TextPageLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextPageCycle)->Unit(benchmark::kMillisecond);
