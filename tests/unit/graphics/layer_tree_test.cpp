/*
 * Tests the layer tree: how child names are ordered, how dotted ids are resolved in the back pages
 * and become visible on Flip, how property pages split and join again, and which flags and alpha
 * reach a child's draw pass. Probe records the arguments of each draw it receives. Order lists a
 * child map's names in the map's own order. Leaf makes an empty node to hang under an id. The last
 * test checks that nodes sharing one cached image give back exactly one reference each, including
 * a node that holds separate pages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "GRAPHICS/OrvantaLayer.h"
#include "GRAPHICS/SurfaceManager.h"
#include "GRAPHICS/image/Png.h"
#include "decoder_fixture.h"
#include "file/FileFactory.h"
#include "file/TempDir.h"

using namespace orvanta;

namespace {

// Records what its draw pass was given.
class Probe : public CDisplayObject {
public:
  // With copy set, the clone takes over this object's properties through CopyStateFrom; otherwise
  // it starts from defaults.
  std::shared_ptr<IDisplayObject> Clone(bool copy) const override {
    auto o = std::make_shared<Probe>();
    if (copy) o->CopyStateFrom(*this);
    return o;
  }
  // -1 means no draw has happened yet.
  int draws = 0, lastFlags = -1;
  float lastAlpha = -1;

protected:
  // Counts draws and keeps the last flags and alpha, so a test can compare them before and after
  // an update pass.
  void OnDraw(const CMatrix2D&, float alpha, int flags) override {
    draws++;
    lastFlags = flags;
    lastAlpha = alpha;
  }
};

std::vector<std::string> Order(const CLayerSet::ChildMap& map) {
  std::vector<std::string> names;
  for (auto& [name, child] : map) names.push_back(name);
  return names;
}

std::shared_ptr<COrvantaLayer> Leaf() { return std::make_shared<COrvantaLayer>(); }

} // namespace

TEST(LayerOrder, NumbersByValueFirstThenBytes) {
  CLayerSet::ChildMap map;
  // Names that read as integers sort by value before all other names, and the empty name counts as
  // 0. A 21-digit name still sorts after 10 by value. All other names sort bytewise, so "a10"
  // comes before "a9".
  for (const char* name : {"b", "10", "a9", "-1", "9", "a10", "1", "", "-20", "123456789012345678901"})
    map[name] = nullptr;
  EXPECT_EQ(Order(map), (std::vector<std::string>{"-20", "-1", "", "1", "9", "10", "123456789012345678901", "a10",
                                                  "a9", "b"}));
  // "01" and "1" have the same value, so the map sees them as one key.
  EXPECT_EQ(map.count("01"), 1u);
  EXPECT_EQ(map.count("-0"), 1u); // the same as ""
}

// The order must be a strict weak ordering for the map to be sound, also
// where numeric and other names meet.
TEST(LayerOrder, IsAStrictWeakOrdering) {
  const std::vector<std::string> names = {"", "-", "0", "00", "-0", "1", "01", "-1", "9", "10", "9a", "10a", "a",
                                          "-a", "99999999999999999999", "-99999999999999999999", "1-", "b"};
  // A map with an inconsistent comparator can lose or duplicate keys, so irreflexivity and
  // transitivity of both the order and its equivalence are checked over every triple. The triples
  // mix numeric, signed, zero-padded, oversized and plain names.
  CLayerNameLess less;
  auto equivalent = [&](const std::string& x, const std::string& y) { return !less(x, y) && !less(y, x); };
  for (auto& x : names) {
    EXPECT_FALSE(less(x, x)) << x;
    for (auto& y : names)
      for (auto& z : names) {
        if (less(x, y) && less(y, z)) {
          EXPECT_TRUE(less(x, z)) << x << " < " << y << " < " << z;
        }
        if (equivalent(x, y) && equivalent(y, z)) {
          EXPECT_TRUE(equivalent(x, z)) << x << " ~ " << y << " ~ " << z;
        }
      }
  }
}

// Dotted ids: intermediate sets appear on the way; an image node is no
// place for children; everything happens on the back pages until Flip.
TEST(LayerSet, IdsResolveInTheBackPages) {
  COrvantaLayer root;
  // Creates "a" and "a.b" as sets on the way. Only the back pages change, so the front children
  // stay empty until Flip.
  root.SetLayer("a.b.c", Leaf());
  ASSERT_TRUE(root.GetLayer("a.b.c"));
  EXPECT_EQ(root.GetLayer("a")->GetKind(), CLayerSet::KIND_SET);
  EXPECT_TRUE(root.GetChildren().empty());

  // A node built around a CLayer is an image node. Ids below it, such as "img.x", are not stored.
  auto image = std::make_shared<COrvantaLayer>(std::make_shared<CLayer>(nullptr), nullptr);
  root.SetLayer("img", image);
  root.SetLayer("img.x", Leaf());
  EXPECT_FALSE(root.GetLayer("img.x"));
  EXPECT_FALSE(root.GetLayer("missing.x"));
  // Setting a null child creates no intermediate set, so "none" does not appear.
  root.SetLayer("none.x", nullptr);
  EXPECT_FALSE(root.GetLayer("none"));

  root.Flip();
  EXPECT_EQ(Order(root.GetChildren()), (std::vector<std::string>{"a", "img"}));
  // Removing a child changes the back children only, and the front still lists "a" until the next
  // Flip.
  root.SetLayer("a", nullptr);
  EXPECT_EQ(Order(root.GetChildren()), (std::vector<std::string>{"a", "img"}));
  EXPECT_EQ(Order(root.GetBackChildren()), (std::vector<std::string>{"img"}));
  root.Flip();
  EXPECT_EQ(Order(root.GetChildren()), (std::vector<std::string>{"img"}));
}

TEST(LayerSet, PropertyPagesSeparateAndFlip) {
  auto probe = std::make_shared<Probe>();
  CLayerSet set(probe);
  // Asking for the back object makes the pages separate, so the front left stays 0 until Flip.
  set.GetBackDisplayObject()->SetLeft(40);
  EXPECT_EQ(set.GetLeft(), 0);
  set.SetTop(7); // both pages
  set.Flip();
  EXPECT_EQ(set.GetLeft(), 40);
  EXPECT_EQ(set.GetTop(), 7);
  // After Flip the back object is the front object again.
  EXPECT_EQ(set.PeekBackDisplayObject().get(), set.GetBackDisplayObject().get()); // one page again
}

TEST(LayerSet, CollectAllFindsEveryDescendant) {
  COrvantaLayer root;
  root.SetLayer("p.a", Leaf());
  root.SetLayer("p.b.c", Leaf());
  root.SetLayer("q", Leaf());
  COrvantaLayer::NodeMap all;
  // Collects the node named "p" and all of its descendants under their full dotted ids, and leaves
  // out the sibling "q".
  root.CollectAll("p", all);
  std::vector<std::string> ids;
  for (auto& [id, node] : all) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<std::string>{"p", "p.a", "p.b", "p.b.c"}));
}

// A child's draw pass sees a parent's rotation as a change of shape even
// after the update pass of the frame has taken the new matrix; a parent
// that only moves leaves the shape bit clear. Alphas multiply.
TEST(DisplayObject, ParentChangesReachTheChildsDraw) {
  COrvantaLayer root;
  auto probe = std::make_shared<Probe>();
  root.SetLayer("set.child", std::make_shared<CLayerSet>(probe));
  root.Flip();
  auto set = root.GetLayer("set");
  CMatrix2D m;
  // The update pass takes the new matrices. The draw that follows must still report DIRTY_SHAPE to
  // the child on its first draw and after the parent rotates.
  root.Update(m, 255);
  root.Draw(m, 255);
  EXPECT_EQ(probe->lastFlags & IDisplayObject::DIRTY_SHAPE, IDisplayObject::DIRTY_SHAPE); // first draw
  root.Draw(m, 255);
  // A second draw with nothing changed passes no flags.
  EXPECT_EQ(probe->lastFlags, 0);

  set->SetLeft(5);
  root.Update(m, 255);
  root.Draw(m, 255);
  EXPECT_EQ(probe->lastFlags & IDisplayObject::DIRTY_SHAPE, 0);

  set->SetRotate(90);
  root.Update(m, 255);
  root.Draw(m, 255);
  EXPECT_EQ(probe->lastFlags & IDisplayObject::DIRTY_SHAPE, IDisplayObject::DIRTY_SHAPE);

  set->SetAlpha(128);
  probe->SetAlpha(128);
  root.Draw(m, 255);
  // The parent's alpha and the child's alpha multiply on the 0..255 scale: 128 * 128 / 255.
  EXPECT_FLOAT_EQ(probe->lastAlpha, 128.0f * 128.0f / 255.0f);
  int draws = probe->draws;
  // A zero scale makes the subtree skip drawing, so the draw count does not change.
  set->SetXScale(0);
  root.Draw(m, 255);
  EXPECT_EQ(probe->draws, draws);
}

TEST(DisplayObject, PropertyParameters) {
  struct Case {
    CScriptBlock::Parameters params;
    int xscale, rotate;
    bool visible;
    CRect clip;
    int mode;
  };
  // As these cases show, xscale is a percentage stored as 16.16 fixed point (133 becomes 87162,
  // the fraction dropped), and text that is not a number gives 0. rotate is wrapped into range
  // (370 becomes 10, -30 stays). Only "0" hides the layer, while "false" leaves it visible. clip
  // needs exactly four numbers. An unknown layermode leaves mode 0.
  const Case cases[] = {
      {{{"xscale", "50"}, {"rotate", "370"}}, 32768, 10, true, {}, 0},
      {{{"xscale", "-50"}, {"rotate", "-30"}, {"visible", "false"}}, -32768, -30, true, {}, 0},
      {{{"xscale", "133"}, {"visible", "0"}, {"clip", "1,2,3,4"}, {"layermode", "screen"}}, 87162, 0, false,
       {1, 2, 3, 4}, 4},
      {{{"xscale", "x"}, {"clip", "1,2,3"}, {"layermode", "overlay"}}, 0, 0, true, {}, 0},
      {{{"clip", "1,2,3,4,5"}, {"layermode", "add"}}, 65536, 0, true, {}, 1},
  };
  for (const Case& c : cases) {
    CDisplayObject o;
    ApplyPropertyParameters(o, c.params);
    EXPECT_EQ(o.GetXScale(), c.xscale);
    EXPECT_EQ(o.GetRotate(), c.rotate);
    EXPECT_EQ(o.GetVisible(), c.visible);
    EXPECT_EQ(o.GetClip(), c.clip);
    EXPECT_EQ(o.GetLayerMode(), c.mode);
  }
}

// Two nodes show one cached image; one of them has separate pages whose
// layers share it. Each node gives its reference back once.
TEST(OrvantaLayer, ReleasesEachSurfaceOnce) {
  TempDir dir;
  TempDir::Write("a.png", fixture::Read("png_rgba8.png"));
  CFileFactory files;
  CGraphicLoaders loaders(&files);
  loaders.AddLoader(std::make_unique<CPng>());
  CSurfaceFactory surfaces;
  auto cache = std::make_shared<CSurfaceManager>(&surfaces, &loaders, 0);
  auto node = [&] {
    auto layer = std::make_shared<CLayer>(nullptr);
    layer->SetSurface(cache->Get("a.png"));
    return std::make_shared<COrvantaLayer>(layer, cache);
  };
  auto first = node(), second = node();
  ISurface* image = first->GetSurface().get();
  ASSERT_EQ(cache->GetRefCount(image), 2);
  // Splitting the pages gives this node two layers that share the one cached image.
  first->GetBackDisplayObject()->SetLeft(3);
  ASSERT_TRUE(first->HasSeparateProperties());
  first.reset();
  EXPECT_EQ(cache->GetRefCount(image), 1);
  second.reset();
  EXPECT_TRUE(cache->GetActive().empty());
}
