#include <gtest/gtest.h>

#include "GRAPHICS/SurfaceManager.h"
#include "GRAPHICS/image/Png.h"
#include "decoder_fixture.h"
#include "file/FileFactory.h"
#include "file/TempDir.h"

using namespace orvanta;

namespace {

// A PNG loader that counts its decodes.
class CountingPng : public CPng {
public:
  explicit CountingPng(int& count) : m_count(count) {}
  bool LoadImage(ISurface& surface, CFile& file) override {
    m_count++;
    return CPng::LoadImage(surface, file);
  }

private:
  int& m_count;
};

// Images a to e (9 x 6, four bytes: 216 bytes each) in a fresh folder.
struct Cache {
  static constexpr int64_t SIZE = 216;
  TempDir dir;
  CFileFactory files;
  CGraphicLoaders loaders{&files};
  CSurfaceFactory surfaces;
  int decodes = 0;
  CSurfaceManager manager;

  explicit Cache(int64_t limit) : manager(&surfaces, &loaders, limit) {
    loaders.AddLoader(std::make_unique<CountingPng>(decodes));
    std::string png = fixture::Read("png_rgba8.png");
    for (const char* name : {"a.png", "b.png", "c.png", "d.png", "e.png"}) TempDir::Write(name, png);
  }
  std::vector<std::string> Names(const CSurfaceManager::SurfaceMap& map) const {
    std::vector<std::string> names;
    for (auto& [name, surface] : map) names.push_back(name);
    return names;
  }
};

using Names = std::vector<std::string>;

} // namespace

// Without a budget the last release drops the surface and the next Get
// decodes again; two Gets share one surface with two references.
TEST(SurfaceCache, WithoutBudgetNothingIsKept) {
  Cache c(0);
  SurfacePtr a = c.manager.Get("a.png");
  ASSERT_TRUE(a);
  EXPECT_EQ(c.manager.GetTotal(), Cache::SIZE);
  EXPECT_EQ(c.manager.Get("a.png"), a);
  EXPECT_EQ(c.manager.GetRefCount(a.get()), 2);
  c.manager.Release(a.get());
  EXPECT_EQ(c.manager.GetRefCount(a.get()), 1);
  EXPECT_EQ(c.Names(c.manager.GetActive()), Names{"a.png"});
  c.manager.Release(a.get());
  EXPECT_EQ(c.manager.GetRefCount(a.get()), 0);
  EXPECT_TRUE(c.manager.GetActive().empty());
  EXPECT_TRUE(c.manager.GetCache().empty());
  EXPECT_EQ(c.manager.GetTotal(), 0);
  c.manager.Release(a.get());  // no longer known: nothing happens
  EXPECT_EQ(c.manager.GetTotal(), 0);

  SurfacePtr again = c.manager.Get("a.png");
  EXPECT_NE(again, a);
  EXPECT_EQ(c.decodes, 2);
}

// A hit takes the surface back without decoding and without changing the
// total; eviction goes by release order, and a surface taken from the cache
// and released again goes to the back.
TEST(SurfaceCache, HitsAndEvictionOrder) {
  Cache c(2 * Cache::SIZE + 50);
  SurfacePtr a = c.manager.Get("a.png"), b = c.manager.Get("b.png"), s3 = c.manager.Get("c.png");
  ASSERT_TRUE(a && b && s3);
  c.manager.Release(a.get());  // total above the limit: dropped
  EXPECT_EQ(c.manager.GetTotal(), 2 * Cache::SIZE);
  c.manager.Release(b.get());  // within the limit: cached
  c.manager.Release(s3.get());
  EXPECT_EQ(c.Names(c.manager.GetCache()), (Names{"b.png", "c.png"}));
  EXPECT_EQ(c.decodes, 3);

  SurfacePtr hit = c.manager.Get("b.png");
  EXPECT_EQ(hit, b);
  EXPECT_EQ(c.decodes, 3);
  EXPECT_EQ(c.manager.GetTotal(), 2 * Cache::SIZE);
  EXPECT_EQ(c.manager.GetRefCount(b.get()), 1);
  c.manager.Release(b.get());  // back of the order: c.png, b.png

  SurfacePtr d = c.manager.Get("d.png");  // total at the limit: nothing evicted
  EXPECT_EQ(c.manager.GetTotal(), 3 * Cache::SIZE);
  SurfacePtr e = c.manager.Get("e.png");  // evicts c.png, the oldest release
  EXPECT_EQ(c.Names(c.manager.GetCache()), Names{"b.png"});
  EXPECT_EQ(c.manager.GetTotal(), 3 * Cache::SIZE);
  EXPECT_EQ(c.decodes, 5);

  // Trim stops when the cache is empty even above the limit.
  c.manager.Trim();
  EXPECT_TRUE(c.manager.GetCache().empty());
  EXPECT_EQ(c.manager.GetTotal(), 2 * Cache::SIZE);
}

TEST(SurfaceCache, UncacheClearCacheAndMissingFiles) {
  Cache c(10 * Cache::SIZE);
  for (const char* name : {"a.png", "b.png", "c.png"}) c.manager.Release(c.manager.Get(name).get());
  EXPECT_EQ(c.manager.GetTotal(), 3 * Cache::SIZE);
  c.manager.Uncache("nothing.png");
  EXPECT_EQ(c.manager.GetTotal(), 3 * Cache::SIZE);
  c.manager.Uncache("b.png");
  EXPECT_EQ(c.Names(c.manager.GetCache()), (Names{"a.png", "c.png"}));
  EXPECT_EQ(c.manager.GetTotal(), 2 * Cache::SIZE);
  c.manager.ClearCache();
  EXPECT_TRUE(c.manager.GetCache().empty());
  EXPECT_EQ(c.manager.GetTotal(), 0);
  // After ClearCache the order is empty too: new releases evict correctly.
  c.manager.Release(c.manager.Get("a.png").get());
  EXPECT_EQ(c.Names(c.manager.GetCache()), Names{"a.png"});

  EXPECT_FALSE(c.manager.Get("missing.png"));
  EXPECT_TRUE(c.manager.GetActive().empty());
  EXPECT_EQ(c.manager.GetTotal(), Cache::SIZE);
}

// The two report lines, with and without a budget.
TEST(SurfaceCache, ReportLines) {
  {
    Cache c(0);
    SurfacePtr b = c.manager.Get("b.png"), a = c.manager.Get("a.png");
    c.manager.Release(b.get());
    EXPECT_EQ(c.manager.ReportActive(), "Active(0.000206MB): a.png, ");
    EXPECT_EQ(c.manager.ReportCache(), "Cache (0.000000MB): ");
  }
  {
    Cache c(1 << 20);
    SurfacePtr b = c.manager.Get("b.png"), a = c.manager.Get("a.png"), d = c.manager.Get("d.png");
    c.manager.Release(d.get());
    c.manager.Release(a.get());
    EXPECT_EQ(c.manager.ReportActive(), "Active(0.000206MB): b.png, ");
    EXPECT_EQ(c.manager.ReportCache(), "Cache (0.000412MB): a.png, d.png, ");
  }
}
