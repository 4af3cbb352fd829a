/*
 * Builds a pack file that holds a TrueType font and a generated .rft file, deletes the loose
 * copies, and reads both fonts back through COrvantaPackFileFactory, so any success must come from
 * the pack.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "GRAPHICS/image/Png.h"
#include "file/PackWriter.h"
#include "file/TempDir.h"
#include "text/FreeTypeFont.h"
#include "text/RenderedFont.h"

using namespace orvanta;

// Font files and .rft files are game files: found in the main pack too.
TEST(FontFiles, ReadFromThePack) {
  TempDir dir;
  namespace fs = std::filesystem;
  fs::copy_file("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", "src.ttf");
  std::string cmd = std::string("python3 ") + ORVANTA_TEST_DATA + "/fonts/make_rft.py rft";
  // make_rft.py writes its fixture set into the rft folder; a non-zero exit stops the test.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::vector<PackSource> sources;
  for (auto [name, disk] : {std::pair{"myfont.ttf", "src.ttf"}, {"packed_16.rft", "rft/rft1face_16.rft"}})
    sources.push_back({name, CPackFile::CHeader(disk, 0, int32_t(fs::file_size(disk)))});
  std::FILE* out = std::fopen("root.pfs", "wb");
  std::string error;
  // WritePack returns false on success and puts its message in error otherwise.
  ASSERT_FALSE(WritePack(out, 2, sources, PackIndexKey(), error)) << error;
  std::fclose(out);
  fs::remove("src.ttf");
  fs::remove_all("rft");
  // Dropping cached archives makes the factory read the new pack; the same call at the end keeps
  // this pack's cached state out of later tests.
  ClearArchiveCaches();

  COrvantaPackFileFactory files;
  CFreeTypeFont font(&files);
  ASSERT_FALSE(font.Open("myfont.ttf", 128, 24, false, false));
  ASSERT_TRUE(font.HasFace());
  GlyphBitmap g;
  EXPECT_TRUE(font.GetGlyph(0x8ABF, g));

  CGraphicLoaders loaders(&files);
  loaders.AddLoader(std::make_unique<CPng>());
  CRenderedFont rendered(&loaders, &files);
  ASSERT_FALSE(rendered.Open("packed", 128, 16, false, false));
  ASSERT_TRUE(rendered.GetGlyph(0x41, g));
  // Pixel (1, 1) of the ramp is 1 * 16 + 1 * 8 = 24.
  EXPECT_EQ(std::make_tuple(g.width, g.rows, int(g.bitmap[g.pitch + 1])),
            std::make_tuple(8, 16, 16 + 8));  // the fixture's ramp at (1, 1)
  ASSERT_TRUE(rendered.GetGlyph(0x8140, g));
  EXPECT_EQ(g.width, 16);
  ClearArchiveCaches();
}
