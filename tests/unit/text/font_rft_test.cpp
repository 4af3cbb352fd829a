/*
 * Tests of CRenderedFontFile and CRenderedFont, which read glyph images out of .rft files that
 * make_rft.py produces in a temporary folder. CRenderedFontFile opens the entry of one code as a
 * bounded file window, found through the file's directory. CRenderedFont maps a face name and size
 * to a file name, reads that file's header metrics and charset, and turns each entry's PNG image
 * into a GlyphBitmap through the graphic loaders. The last test passes such a font through
 * CFontRenderer to check that the header's decorations are drawn.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <tuple>

#include "GRAPHICS/image/Png.h"
#include "file/TempDir.h"
#include "text/FontRenderer.h"
#include "text/RenderedFont.h"
#include "text/RenderedFontFile.h"

using namespace orvanta;

namespace {

// The fixture set of make_rft.py in a fresh current folder.
struct RftFiles {
  TempDir dir;
  CFileFactory files;
  // Declared after files, so files is built first and its address is already valid when loaders
  // takes it.
  CGraphicLoaders loaders{&files};
  RftFiles() {
    std::string cmd = std::string("python3 ") + ORVANTA_TEST_DATA + "/fonts/make_rft.py .";
    // A failed script is recorded here, and the tests then fail on their opens.
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    loaders.AddLoader(std::make_unique<CPng>());
  }
};

// The patterns of make_rft.py.
uint8_t Ramp(int x, int y) { return uint8_t((x * 16 + y * 8) & 255); }
std::array<uint8_t, 4> ColourBgra(int x, int y) {
  // Bytes are B, G, R, A: blue is fixed at 200 and alpha alternates between 255 and 128 in a
  // checkerboard, e.g. (1, 0) has alpha 255 and (0, 0) has 128.
  return {200, uint8_t(y * 10 & 255), uint8_t(x * 20 & 255), uint8_t((x + y) % 2 ? 255 : 128)};
}

std::string Le32(uint32_t v) {
  // Little-endian: Le32(12) gives the bytes 0x0C, 0, 0, 0.
  return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

} // namespace

TEST(RenderedFontFile, EntryWindow) {
  RftFiles rft;
  CRenderedFontFile f(&rft.files);
  // Opening with a code selects that code's entry; the window then spans only that entry, whose
  // bytes begin with a PNG signature.
  ASSERT_FALSE(f.Open("rft0face_16.rft", 0x41));
  const int64_t size = f.GetSize();
  ASSERT_GT(size, 8);
  EXPECT_EQ(f.Tell(), 0);
  char sig[8];
  ASSERT_EQ(f.Read(sig, 8), 8);
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  // Moves inside the entry; targets outside fail and move nothing.
  EXPECT_EQ(f.Seek(-4, 2), 0);
  EXPECT_EQ(f.Tell(), size - 4);
  EXPECT_EQ(f.Seek(1, 2), -1);
  EXPECT_EQ(f.Seek(5, 1), -1);
  EXPECT_EQ(f.Seek(size + 1, 0), -1);
  EXPECT_EQ(f.Seek(-1, 0), -1);
  EXPECT_EQ(f.Tell(), size - 4);
  std::vector<char> buf(100);
  EXPECT_EQ(f.Read(buf.data(), 100), 4);  // clamped to the entry
  EXPECT_EQ(f.Read(buf.data(), 100), 0);
  EXPECT_EQ(f.Seek(-size, 1), 0);
  EXPECT_EQ(f.Tell(), 0);
  // Clone(true) gives an open copy that reads the whole entry; Clone(false) gives one that is not
  // open.
  auto copy = f.Clone(true);
  std::string all;
  EXPECT_FALSE(ReadAll(*copy, all));
  EXPECT_EQ(int64_t(all.size()), size);
  EXPECT_FALSE(f.Clone(false)->IsOpen());
  EXPECT_TRUE(f.Open("rft0face_16.rft"));  // a name alone names no entry
}

TEST(RenderedFontFile, DirectoryLookup) {
  RftFiles rft;
  TempDir::Write("badmagic_16.rft", "rftX" + std::string(64, '\0'));
  TempDir::Write("short.rft", "rft1");
  // Entries that point past the end of the file, or whose length 0xFFFFFFF0 added to offset 12
  // exceeds 32 bits, must make Open fail.
  TempDir::Write("past_end.rft", "rft1" + Le32(1000) + Le32(10));  // the entry of 0x21
  TempDir::Write("huge.rft", "rft1" + Le32(12) + Le32(0xFFFFFFF0u));
  struct Case {
    const char* path;
    uint16_t code;
    bool fails;
    int variant;
    bool color;
    int64_t size;  // -1: any
  } cases[] = {
      {"rft0face_16.rft", 0x41, false, 0, false, -1},
      {"rft0face_16.rft", 0x42, false, 0, false, 0},  // empty entry
      {"rft0face_16.rft", 0x8140, true, 0, false, 0},  // not in rft0's directory
      {"rft0face_16.rft", 0x20, true, 0, false, 0},
      {"rft0face_16.rft", 0xA0, true, 0, false, 0},
      {"rft1face_16.rft", 0x8140, false, 1, false, -1},
      {"rft2face_16.rft", 0x41, false, 1, true, -1},
      {"rft3face_16.rft", 0, false, 3, false, -1},
      {"rft3face_16.rft", 0x8ABF, false, 3, false, 0},
      {"rft3utf_16.rft", 0x3042, false, 3, false, -1},
      {"rft3utf_16.rft", 0xFFFF, false, 3, false, 0},
      {"dbl_16.rft", 0x41, false, 1, false, -1},  // then with ".rft" added
      {"missing_16.rft", 0x41, true, 0, false, 0},
      {"badmagic_16.rft", 0x41, true, 0, false, 0},
      {"short.rft", 0x21, true, 0, false, 0},
      {"past_end.rft", 0x21, true, 0, false, 0},
      {"huge.rft", 0x21, true, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.code));
    CRenderedFontFile f(&rft.files);
    // Open returns true on failure, so fails is compared directly; a size of -1 skips the size
    // check.
    ASSERT_EQ(f.Open(c.path, c.code), c.fails);
    if (c.fails) continue;
    EXPECT_EQ(f.GetVariant(), c.variant);
    EXPECT_EQ(f.IsColor(), c.color);
    if (c.size >= 0) {
      EXPECT_EQ(f.GetSize(), c.size);
    }
  }
}

TEST(RenderedFont, LookupAndHeader) {
  RftFiles rft;
  struct Case {
    const char* face;
    bool fails;
    std::string path;
    int ss, sp, us, up;
    bool color;
  } cases[] = {
      {"rft3face", false, "rft3face_16.rft", 1, 8, 2, 14, false},
      {"rft0face", false, "rft0face_16.rft", 0, 0, 0, 0, false},  // metrics cleared
      {"rft2face", false, "rft2face_16.rft", 0, 0, 0, 0, true},
      {"rft3utf", false, "rft3utf_16.rft", 0, 0, 0, 0, true},
      {"rft3empty", false, "rft3empty_16.rft", 0, 0, 0, 0, false},
      {"dbl", false, "dbl_16.rft", 0, 0, 0, 0, false},
      {"nothing", true, "", 0, 0, 0, 0, false},
  };
  // One font object is reopened for every case, so the zeros expected after rft3face show that
  // each Open clears the previous header's metrics.
  CRenderedFont font(&rft.loaders, &rft.files);  // one font, reopened
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    // Face rft3face at size 16 opens rft3face_16.rft, a name built from the face and the size.
    ASSERT_EQ(font.Open(c.face, 128, 16, true, true), c.fails);
    if (c.fails) continue;
    EXPECT_EQ(font.GetPath(), c.path);
    EXPECT_EQ(font.GetSize(), 16);
    EXPECT_EQ(std::tie(c.ss, c.sp, c.us, c.up),
              std::make_tuple(font.GetStrikeoutSize(), font.GetStrikeoutPosition(),
                              font.GetUnderlineSize(), font.GetUnderlinePosition()));
    EXPECT_EQ(font.IsColor(), c.color);
  }
}

TEST(RenderedFont, Glyphs) {
  RftFiles rft;
  CRenderedFont grey(&rft.loaders, &rft.files);
  ASSERT_FALSE(grey.Open("rft0face", 128, 16, false, false));
  GlyphBitmap g;
  ASSERT_TRUE(grey.GetGlyph(0x41, g));
  EXPECT_EQ(std::make_tuple(g.advance, g.cellHeight, g.width, g.rows, g.bytesPerPixel, g.pitch),
            std::make_tuple(8, 16, 8, 16, 1, 8));
  EXPECT_EQ(std::tie(g.left, g.top), std::make_tuple(0, 0));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(g.bitmap[y * g.pitch + x], Ramp(x, y)) << x << "," << y;
  EXPECT_FALSE(grey.GetGlyph(0x42, g));  // empty entry
  EXPECT_FALSE(grey.GetGlyph(0x43, g));

  CRenderedFont colour(&rft.loaders, &rft.files);
  ASSERT_FALSE(colour.Open("rft2face", 128, 16, false, false));
  ASSERT_TRUE(colour.GetGlyph(0x41, g));
  EXPECT_EQ(std::make_tuple(g.width, g.rows, g.bytesPerPixel, g.pitch),
            std::make_tuple(8, 16, 4, 32));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(ColourBgra(x, y), (std::array<uint8_t, 4>{g.bitmap[y * 32 + x * 4],
                                                            g.bitmap[y * 32 + x * 4 + 1],
                                                            g.bitmap[y * 32 + x * 4 + 2],
                                                            g.bitmap[y * 32 + x * 4 + 3]}));
  EXPECT_FALSE(colour.GetGlyph(0x43, g));  // a grey image in a colour font
  ASSERT_FALSE(grey.Open("rft3utf", 128, 16, false, false));
  // Whether glyphs are read as grey or colour follows the latest Open: after reopening as
  // rft2face, the first object now returns the colour 0x41.
  ASSERT_FALSE(grey.Open("rft2face", 128, 16, false, false));
  EXPECT_TRUE(grey.GetGlyph(0x41, g));
  // A colour image in a font opened as grey.
  CRenderedFont mismatch(&rft.loaders, &rft.files);
  ASSERT_FALSE(mismatch.Open("rft3face", 128, 16, false, false));
  // The image is read when GetGlyph runs, not at Open, so overwriting the file makes the font
  // opened as grey meet a colour image and fail.
  std::filesystem::copy_file("rft2face_16.rft", "rft3face_16.rft",
                             std::filesystem::copy_options::overwrite_existing);
  EXPECT_FALSE(mismatch.GetGlyph(0x41, g));
}

// Spaces missing from a file are blank cells of half or full width.
TEST(RenderedFont, Blanks) {
  RftFiles rft;
  struct Case {
    const char* face;
    ScriptCharset encoding;
    uint16_t code;
    bool ok;
    int advance;
    bool blank;
  } cases[] = {
      {"rft0face", ShiftJis, 0x20, true, 8, true},
      {"rft0face", ShiftJis, 0x8140, true, 16, true},
      {"rft0face", ShiftJis, 0x3000, true, 16, true},
      {"rft0face", Utf8, 0x8140, false, 0, false},
      {"rft0face", ShiftJis, 0x8141, false, 0, false},
      {"rft1face", ShiftJis, 0x8140, true, 16, false},  // the file's own image
      {"rft3utf", Utf8, 0x3000, false, 0, false},             // an empty entry, not a missing one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.code));
    CRenderedFont font(&rft.loaders, &rft.files);
    font.SetEncoding(c.encoding);
    ASSERT_FALSE(font.Open(c.face, 128, 16, false, false));
    GlyphBitmap g;
    // Under Shift_JIS the missing 0x20 becomes a blank of half width, 8, and 0x8140 or 0x3000 a
    // blank of full width, 16; 0x8140 under UTF-8 and 0x8141 are not spaces and fail.
    ASSERT_EQ(font.GetGlyph(c.code, g), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(g.advance, c.advance);
    EXPECT_EQ(g.cellHeight, 16);
    EXPECT_EQ(g.bitmap == nullptr, c.blank);
    if (c.blank) {
      EXPECT_EQ(g.bytesPerPixel, 0);
    }
  }
}

// CHARSET is read the first time a path opens and kept for the run.
TEST(RenderedFont, CharsetReadOncePerPath) {
  RftFiles rft;
  namespace fs = std::filesystem;
  fs::copy_file("rft3face_16.rft", "swap_16.rft");
  CRenderedFont font(&rft.loaders, &rft.files);
  font.SetEncoding(Utf8);
  ASSERT_FALSE(font.Open("swap", 128, 16, false, false));
  // Overwriting swap_16.rft with the UTF-8 file between the two opens tests what the second Open
  // reads again.
  fs::copy_file("rft3utf_16.rft", "swap_16.rft", fs::copy_options::overwrite_existing);
  ASSERT_FALSE(font.Open("swap", 128, 16, false, false));
  EXPECT_TRUE(font.IsColor());  // the rest of the header is read again
  GlyphBitmap g;
  EXPECT_FALSE(font.GetGlyph(0x3042, g));  // outside the Shift_JIS ranges kept for the path
  fs::copy_file("rft3utf_16.rft", "fresh_16.rft");
  // A path not opened before reads its own charset, so the same file under a new name finds
  // 0x3042.
  ASSERT_FALSE(font.Open("fresh", 128, 16, false, false));
  EXPECT_TRUE(font.GetGlyph(0x3042, g));
}

// The header's underline drawn across a space the file does not hold.
TEST(RenderedFont, HeaderUnderlineAcrossASpace) {
  RftFiles rft;
  CSurfaceFactory surfaces;
  auto font = std::make_shared<CRenderedFont>(&rft.loaders, &rft.files);
  // The rendered font sits in the second chain slot; the other two slots are empty.
  CFontRenderer renderer({nullptr, font, nullptr}, &surfaces);
  ASSERT_FALSE(renderer.SetFont("rft3face", 128, 16, false, false, true, false));
  // Space 0x20 is missing from rft3face, so it renders as a blank 8 x 16 cell; the header's
  // underline, size 2 at position 14, fills rows 14 and 15 with the text colour made opaque,
  // 0xFF0000FF.
  auto h = renderer.RenderGlyph(0x20, 0x0000FF, 0, 0);
  ASSERT_FALSE(h.Empty());
  EXPECT_EQ(std::tie(h.width, h.height), std::make_tuple(8, 16));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(h.surface->GetPixel(h.x + x, h.y + y), y == 14 || y == 15 ? 0xFF0000FFu : 0u);
}
