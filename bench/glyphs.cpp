// Glyph cells at size 24: 2,000 distinct kanji (Shift_JIS level 1) drawn
// through CFontRenderer with the IPA Gothic file as a CFreeTypeFont, against
// plain FreeType loading and rendering the same characters in the same run;
// then cached hits against first renders.
#include "text/FontRenderer.h"
#include "text/FreeTypeFont.h"
#include "util/Charset.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <ctime>
#include <fstream>
#include <iterator>
#include <vector>

using namespace orvanta;

namespace {

const char* const kFace = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
constexpr int kCount = 2000, kSize = 24;

// CPU time of this thread: the machine is shared, and other programs'
// turns would blur wall-clock ratios.
double Now() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The renderer on the font file, and FreeType alone on the same bytes.
struct Glyphs {
  CFileFactory files;
  CSurfaceFactory surfaces;
  CFontRenderer renderer{{std::make_shared<CFreeTypeFont>(&files), nullptr, nullptr}, &surfaces};
  std::string bytes;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::vector<uint16_t> sjis;      // the kanji as the renderer gets them
  std::vector<FT_ULong> unicode;   // and as FreeType does

  Glyphs() {
    std::ifstream in(kFace, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    FT_Init_FreeType(&library);
    FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                       FT_Long(bytes.size()), 0, &face);
    FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_CELL, 0, kSize * 64, 0, 0};
    FT_Request_Size(face, &request);
    renderer.SetFont(kFace, 128, kSize, false, false, false, false);
    for (int lead = 0x88; lead <= 0x98 && int(sjis.size()) < kCount; ++lead)
      for (int trail = 0x40; trail <= 0xFC && int(sjis.size()) < kCount; ++trail) {
        const char pair[2] = {char(lead), char(trail)};
        std::u16string w = SjisToUtf16({pair, 2});
        if (w.size() != 1 || w[0] < 0x4E00 || w[0] > 0x9FFF) continue;
        if (!FT_Get_Char_Index(face, w[0])) continue;
        sjis.push_back(uint16_t(lead << 8 | trail));
        unicode.push_back(w[0]);
      }
  }
  ~Glyphs() {
    FT_Done_Face(face);
    FT_Done_FreeType(library);
  }
  int RenderAll(uint32_t color) {
    int cells = 0;
    for (uint16_t code : sjis) cells += !renderer.RenderGlyph(code, color, 0, 0).Empty();
    return cells;
  }
  unsigned FreeTypeAll() {
    unsigned ink = 0;
    for (FT_ULong c : unicode)
      if (!FT_Load_Char(face, c, FT_LOAD_NO_HINTING | FT_LOAD_RENDER))
        ink += face->glyph->bitmap.rows ? face->glyph->bitmap.buffer[0] : 0;
    return ink;
  }
};

// First renders: every iteration starts from an empty glyph cache.
void BM_FirstRendersVsFreeType(benchmark::State& state) {
  Glyphs g;
  if (int(g.sjis.size()) != kCount) return state.SkipWithError("too few kanji in the face");
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    CFontRenderer::ResetGlyphCacheForTesting();
    auto t0 = Now();
    int cells = g.RenderAll(0xFFFFFF);
    auto t1 = Now();
    benchmark::DoNotOptimize(g.FreeTypeAll());
    auto t2 = Now();
    if (cells != kCount) return state.SkipWithError("a glyph failed");
    ours += t1 - t0;
    theirs += t2 - t1;
  }
  double n = double(state.iterations());
  state.counters["renderglyph_ms"] = ours / n * 1e3;
  state.counters["freetype_ms"] = theirs / n * 1e3;
  state.counters["vs_freetype"] = ours / theirs;  // target <= 1.5
}

// Cached hits against the first renders of the same glyphs.
void BM_CachedHitsVsFirstRenders(benchmark::State& state) {
  Glyphs g;
  if (int(g.sjis.size()) != kCount) return state.SkipWithError("too few kanji in the face");
  double first = 0, hits = 0;
  for (auto _ : state) {
    CFontRenderer::ResetGlyphCacheForTesting();
    auto t0 = Now();
    int cells = g.RenderAll(0xFFFFFF);
    auto t1 = Now();
    cells += g.RenderAll(0xFFFFFF);
    auto t2 = Now();
    if (cells != 2 * kCount) return state.SkipWithError("a glyph failed");
    first += t1 - t0;
    hits += t2 - t1;
  }
  double n = double(state.iterations());
  state.counters["first_ms"] = first / n * 1e3;
  state.counters["cached_ms"] = hits / n * 1e3;
  state.counters["speedup"] = first / hits;  // target >= 20
}

} // namespace

BENCHMARK(BM_FirstRendersVsFreeType)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CachedHitsVsFirstRenders)->Unit(benchmark::kMillisecond);
