// Opens arbitrary bytes as a font file with FreeType at a few sizes, reads
// glyphs under both encodings and draws them with every style.
#include "fuzz_font_common.h"
#include "text/FreeTypeFont.h"

using namespace orvanta;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputFiles files(data, size, ".ttf");
  static const uint16_t codes[] = {0x20, 0x41, 0x67, 0xB1, 0x8140, 0x82A0, 0x8ABF, 0x3042, 0xFFFF};
  for (uint8_t px : {uint8_t(1), uint8_t(24), uint8_t(255)}) {
    CFreeTypeFont font(&files);
    if (font.Open("font.ttf", 128, px, false, false)) return 0;
    for (ScriptCharset e : {ShiftJis, Utf8}) {
      font.SetEncoding(e);
      for (uint16_t code : codes) {
        GlyphBitmap g;
        if (font.GetGlyph(code, g)) fuzz::CheckGlyph(g);
      }
    }
  }
  auto font = std::make_shared<CFreeTypeFont>(&files);
  CSurfaceFactory surfaces;
  CFontRenderer renderer({font, nullptr, nullptr}, &surfaces);
  fuzz::RenderAll(renderer, "font.ttf", codes, sizeof codes / sizeof *codes);
  return 0;
}
