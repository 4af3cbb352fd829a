/*
 * Tests the order in which CGraphicLoaders::LoadFile tries loaders. Recording wraps a real loader,
 * logs "<tag>:<name>" for each attempt and forwards the call. Registry adds PNG, JPEG and PSD
 * loaders in that order, all sharing one log. The cases cover extensions in any letter case,
 * content that doesn't match its extension, a name with no extension, and a failed search.
 */
#include <gtest/gtest.h>

#include "GRAPHICS/image/Jpg.h"
#include "GRAPHICS/image/Png.h"
#include "GRAPHICS/image/Psd.h"
#include "decoder_fixture.h"
#include "file/FileFactory.h"
#include "file/TempDir.h"

using namespace orvanta;

namespace {

// Passes to a real loader and records "<tag>:<file name>" for each attempt.
class Recording : public IGraphicLoader {
public:
  Recording(std::unique_ptr<IGraphicLoader> inner, std::string tag, std::vector<std::string>& log)
      : m_inner(std::move(inner)), m_tag(std::move(tag)), m_log(log) {}
  void GetExtensions(std::vector<std::string>& list) const override { m_inner->GetExtensions(list); }
  bool LoadImage(ISurface& surface, CFile& file) override {
    // Logs before forwarding, so failed attempts are recorded too.
    m_log.push_back(m_tag + ":" + file.GetName());
    return m_inner->LoadImage(surface, file);
  }

private:
  std::unique_ptr<IGraphicLoader> m_inner;
  std::string m_tag;
  std::vector<std::string>& m_log;
};

struct Registry {
  CFileFactory files;
  CGraphicLoaders loaders{&files};
  std::vector<std::string> log;
  // Registration order sets the order in which loaders are tried after the extension match fails.
  Registry() {
    loaders.AddLoader(std::make_unique<Recording>(std::make_unique<CPng>(), "png", log));
    loaders.AddLoader(std::make_unique<Recording>(std::make_unique<CJpg>(), "jpg", log));
    loaders.AddLoader(std::make_unique<Recording>(std::make_unique<CPsdLoader>(), "psd", log));
  }
};

} // namespace

// Which loaders are tried, in which order, for the cases of the search.
TEST(LoadFile, SearchOrder) {
  TempDir dir;
  std::string png = fixture::Read("png_rgba8.png"), jpg = fixture::Read("jpeg_grey.jpg");
  TempDir::Write("upper.PNG", png);
  TempDir::Write("mixed.Png", png);
  // PNG content under a jpg name means the JPEG loader fails first and the PNG loader then decodes
  // it.
  TempDir::Write("liar.jpg", png);
  TempDir::Write("bare.png", png);
  // The file named exactly "both" is used rather than both.png: the PNG loader fails on its JPEG
  // content and the JPEG loader decodes it, which gives PF_A8.
  TempDir::Write("both", jpg);
  TempDir::Write("both.png", png);
  TempDir::Write("noext", png);
  struct {
    const char* name;
    int format;
    std::vector<std::string> tried;
  } cases[] = {
      {"upper.PNG", ISurface::PF_A8R8G8B8, {"png:upper.PNG"}},
      {"mixed.Png", ISurface::PF_A8R8G8B8, {"png:mixed.Png"}},
      {"liar.jpg", ISurface::PF_A8R8G8B8, {"jpg:liar.jpg", "png:liar.jpg"}},
      {"bare", ISurface::PF_A8R8G8B8, {"png:bare.png"}},
      {"both", ISurface::PF_A8, {"png:both", "jpg:both"}},
      {"noext", ISurface::PF_A8R8G8B8, {"png:noext"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh Registry for each case keeps only that case's attempts in the log.
    Registry r;
    CSurface s;
    ASSERT_FALSE(r.loaders.LoadFile(s, c.name));
    EXPECT_EQ(s.GetFormat(), c.format);
    EXPECT_EQ(r.log, c.tried);
  }
}

TEST(LoadFile, FailsWhenNothingDecodes) {
  TempDir dir;
  TempDir::Write("text.png", "not a picture");
  Registry r;
  CSurface s;
  // A file that can't be found reaches no loader.
  EXPECT_TRUE(r.loaders.LoadFile(s, "missing"));
  EXPECT_TRUE(r.log.empty());
  EXPECT_TRUE(r.loaders.LoadFile(s, "text.png"));
  // By extension, then every loader, then text.png.<each extension> (none exist).
  EXPECT_EQ(r.log, (std::vector<std::string>{"png:text.png", "png:text.png", "jpg:text.png",
                                             "psd:text.png"}));
  // AddLoader returns true when given a null loader.
  EXPECT_TRUE(r.loaders.AddLoader(nullptr));
}
