// Reads arbitrary bytes as a .rft font: directory, rft3 header and PNG
// entries, under both encodings, and draws the glyphs with every style.
#include "GRAPHICS/image/Png.h"
#include "fuzz_font_common.h"
#include "text/RenderedFont.h"
#include "text/RenderedFontFile.h"

using namespace orvanta;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // CHARSET is read once per path: inputs share 64 paths, so that a later
  // file may be read with the ranges of an earlier one, and the table stays
  // small (a growing table would look like a leak on every input).
  unsigned hash = 0;
  for (size_t i = 0; i < size; ++i) hash = hash * 31 + data[i];
  const std::string face = "f" + std::to_string(hash % 64);
  fuzz::InputFiles files(data, size, ".rft");
  CGraphicLoaders loaders(&files);
  loaders.AddLoader(std::make_unique<CPng>());
  static const uint16_t codes[] = {0, 0x20, 0x21, 0x41, 0x7E, 0xA1, 0x8140, 0x8141,
                                   0x82A0, 0x80, 0x3000, 0x3042, 0xD7FF, 0xE000, 0xFFFF};
  CRenderedFontFile entry(&files);
  if (!entry.Open(face + "_24.rft", 0x41)) {
    char buf[64];
    entry.Seek(-1, 2);
    entry.Read(buf, sizeof buf);
    if (entry.Seek(entry.GetSize() + 1, 0) != -1 || entry.Tell() < 0) std::abort();
  }
  for (ScriptCharset e : {ShiftJis, Utf8}) {
    auto font = std::make_shared<CRenderedFont>(&loaders, &files);
    font->SetEncoding(e);
    if (font->Open(face, 128, 24, false, false)) continue;
    for (uint16_t code : codes) {
      GlyphBitmap g;
      if (font->GetGlyph(code, g)) fuzz::CheckGlyph(g);
    }
    CSurfaceFactory surfaces;
    CFontRenderer renderer({nullptr, font, nullptr}, &surfaces);
    renderer.SetEncoding(e);
    fuzz::RenderAll(renderer, face, codes, sizeof codes / sizeof *codes);
  }
  return 0;
}
