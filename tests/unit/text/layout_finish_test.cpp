// Alignment, line heights, the layout pass, block construction with ruby,
// display order and the click-wait glyph.
#include <gtest/gtest.h>

#include "layout_fixture.h"

using namespace orvanta;
using namespace orvanta::test;

namespace {

TEST(TextLayout, FinishAligns) {
  struct Case {
    const char* name;
    int align, width;
    const char* text;
    std::vector<int> xs;
  };
  // With 24-pixel blocks, centring puts 48 pixels in 101 at 53 / 2 = 26, and right puts them at
  // 100 - 48 = 52. Equalize pins the first block at 0 and the last at 100 - 24 = 76. In the
  // rounding case, 29 spare pixels fill two gaps: 24 + 14.5 = 38.5 gives 38, and 48 + 29 gives 77.
  // A single block stays at 0.
  const Case cases[] = {
      {"left", CFontProperty::ALIGN_LEFT, 100, "あい", {0, 24}},
      {"center", CFontProperty::ALIGN_CENTER, 101, "あい", {26, 50}},
      {"right", CFontProperty::ALIGN_RIGHT, 100, "あい", {52, 76}},
      {"equalize", CFontProperty::ALIGN_EQUALIZE, 100, "あい", {0, 76}},
      // Gaps of 14.5: each x is rounded down on its own.
      {"equalize rounding", CFontProperty::ALIGN_EQUALIZE, 101, "あいう", {0, 38, 77}},
      {"equalize one block", CFontProperty::ALIGN_EQUALIZE, 100, "あ", {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutRig rig(c.width);
    rig.Font().align = c.align;
    rig.layer->Print(c.text);
    rig.layer->Layout();
    EXPECT_EQ(rig.Xs(0), c.xs);
  }
}

TEST(TextLayout, LineHeightsAndBlocksOnTheBottom) {
  LayoutRig rig;
  rig.layer->Print("あ\n\n");
  rig.Font().size = 32;
  rig.layer->Print("い");
  rig.Font().size = 24;
  rig.layer->Print("う");
  rig.layer->Layout();
  EXPECT_EQ(rig.Line(0).GetHeight(), 36);
  EXPECT_EQ(rig.Line(1).GetHeight(), 36);  // empty: a block of the current sizes
  EXPECT_EQ(rig.Line(2).GetHeight(), 44);
  // Blocks sit on the line's bottom, so the 24-pixel "う" in a 32-pixel row is 8 pixels lower.
  EXPECT_EQ(rig.Line(2).GetBlocks()[1]->m_y, 8);
  EXPECT_EQ(rig.Line(2).GetTop(), 72);
  EXPECT_EQ(rig.layer->GetTextBottom(), 116);

  // Shadow adds 2 and outline 4 to the height of an empty line.
  LayoutRig deco;
  deco.Font().style = CFontProperty::STYLE_SHADOW | CFontProperty::STYLE_OUTLINE;
  deco.layer->Print("\n");
  // 36 + 2 + 4 = 42.
  EXPECT_EQ(deco.Line(0).GetHeight(), 42);
}

TEST(TextLayout, AnchorCenterPutsTheCommonPivot) {
  struct Case {
    int align, x;
  };
  // Lines of 72 and 24 pixels in a 100-pixel box, 72 pixels high.
  for (Case c : {Case{CFontProperty::ALIGN_LEFT, 36}, Case{CFontProperty::ALIGN_RIGHT, 64},
                 Case{CFontProperty::ALIGN_CENTER, 50}}) {
    SCOPED_TRACE(c.align);
    LayoutRig rig;
    rig.Font().align = c.align;
    rig.Font().left = 5;
    rig.Font().top = 7;
    rig.layer->Print("あいう\nあ");
    // Frame runs the layout pass, which sets the anchor. Y is half the 72-pixel text height, and x
    // is the middle of the 72-pixel line as the alignment places it: 36 for left, 100 - 36 for
    // right and 50 when centred.
    rig.Frame();
    EXPECT_TRUE(rig.layer->IsLayoutValid());
    EXPECT_EQ(rig.Font().entireAnchorX, c.x);
    EXPECT_EQ(rig.Font().entireAnchorY, 36);
    // Every block turns about the same point of the layer.
    for (int i : {0, 1}) {
      const auto& line = rig.Line(i);
      EXPECT_EQ(line.GetLeft(), 5);
      EXPECT_EQ(line.GetTop(), 7 + 36 * i);
      for (const auto& b : line.GetBlocks()) {
        // Each block's anchor is set relative to its own position, so line, block and anchor
        // offsets add up to the shared pivot, shifted by the layer's left 5 and top 7.
        EXPECT_EQ(line.GetLeft() + b->GetLeft() + b->GetAnchorX(), 5 + c.x);
        EXPECT_EQ(line.GetTop() + b->GetTop() + b->GetAnchorY(), 7 + 36);
      }
    }
  }
}

TEST(TextLayout, RubyRowsSpreadOverTheWiderRow) {
  LayoutRig rig(200);
  // Ruby narrower: 36 over 48, gaps of 3.
  rig.layer->AddText("漢字", "かんじ");
  // Ruby wider: 60 over 24, gaps of 18.
  rig.layer->AddText("字", "かんじかん");
  const auto& blocks = rig.Line(0).GetBlocks();
  auto xs = [](const std::vector<CTextLayer::CharPtr>& chars) {
    std::vector<int> v;
    for (const auto& c : chars) v.push_back(c->m_x);
    return v;
  };
  // Ruby of 36 over a 48 body: the 12 spare pixels make four gaps of 3, one at each end and one
  // between each pair of characters, giving 3, 18 and 33.
  EXPECT_EQ(blocks[0]->m_width, 48);
  EXPECT_EQ(xs(blocks[0]->m_body), (std::vector<int>{0, 24}));
  EXPECT_EQ(xs(blocks[0]->m_ruby), (std::vector<int>{3, 18, 33}));
  EXPECT_EQ(blocks[1]->m_width, 60);
  // Ruby of 60 over a 24 body: the block takes the ruby's width, and the body is centred with 18
  // on each side.
  EXPECT_EQ(xs(blocks[1]->m_body), (std::vector<int>{18}));
  EXPECT_EQ(xs(blocks[1]->m_ruby), (std::vector<int>{0, 12, 24, 36, 48}));
  // Body characters sit below the 12-pixel ruby row.
  EXPECT_EQ(blocks[0]->m_body[0]->m_y, 12);
  EXPECT_EQ(blocks[0]->m_ruby[0]->m_y, 0);
  // Body characters first, then ruby: the last index is the last ruby's.
  EXPECT_EQ(blocks[0]->GetFirstIndex(), 0);
  EXPECT_EQ(blocks[0]->GetLastIndex(), 4);
}

TEST(TextLayout, OrderQueuesSpreadRubyOverItsBody) {
  LayoutRig rig;
  rig.layer->AddText("漢字", "かんじ");  // indices 0-4
  rig.layer->Print("あ\nい");           // 5, 6
  std::deque<double> chars, ruby, blocks;
  rig.layer->BuildOrderQueues(0, chars, ruby, blocks);
  // Steps count body characters only: the 漢字 block starts at 0, あ at 2 and い at 3.
  EXPECT_EQ(blocks, (std::deque<double>{0, 2, 3}));
  EXPECT_EQ(chars, (std::deque<double>{0, 1, 2, 3}));
  ASSERT_EQ(ruby.size(), 3u);
  // The three ruby characters spread over the two body steps of their block, ruby i at i * 2 / 3.
  EXPECT_DOUBLE_EQ(ruby[1], 2.0 / 3);
  EXPECT_DOUBLE_EQ(ruby[2], 4.0 / 3);
  // From index 5 on: the two later characters, numbered from 0.
  rig.layer->BuildOrderQueues(5, chars, ruby, blocks);
  // Indices count ruby too, so 5 is あ; the queues number its characters from 0 and hold no ruby.
  EXPECT_EQ(chars, (std::deque<double>{0, 1}));
  EXPECT_TRUE(ruby.empty());
}

TEST(TextLayout, ClickGlyphPlacement) {
  struct Case {
    const char* name;
    const char* text;
    bool hung;
    enum { LINE, AFTER, NEXT } where;
  };
  // In a 100-pixel line of 24-pixel blocks, "あいう" leaves 28 pixels, room for the 24-pixel glyph.
  // "あいうえ" leaves 4, so the glyph drops to the next line unless hung lets it run past the edge.
  const Case cases[] = {
      {"empty line", "あ\n", false, Case::LINE},
      {"after the text", "あいう", false, Case::AFTER},
      {"no room: next line", "あいうえ", false, Case::NEXT},
      {"hung: after the text", "あいうえ", true, Case::AFTER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutRig rig;
    rig.Font().hung = c.hung;
    rig.layer->Print(c.text);
    auto glyph = rig.layers.Create();
    auto image = rig.surfaces.Create();
    image->Init(24, 24);
    glyph->SetSurface(image);
    rig.layer->SetGlyph(glyph);
    const auto& line = rig.Line(rig.layer->GetCurrentLineIndex());
    const auto& blocks = line.GetBlocks();
    switch (c.where) {
    case Case::LINE:
      // On an empty current line, the line itself holds the glyph.
      EXPECT_EQ(line.GetGlyph(), glyph);
      break;
    case Case::AFTER:
      EXPECT_EQ(blocks.back()->m_glyph, glyph);
      EXPECT_EQ(glyph->GetLeft(), 24);
      EXPECT_EQ(glyph->GetTop(), 0);
      break;
    case Case::NEXT:
      // With no room, the glyph stays on the current line's first block but is placed at the left
      // edge, one 36-pixel line lower.
      EXPECT_EQ(blocks.front()->m_glyph, glyph);
      EXPECT_EQ(glyph->GetLeft(), 0);
      EXPECT_EQ(glyph->GetTop(), 36);
      break;
    }
    // A new glyph, or none, detaches the old one everywhere.
    rig.layer->SetGlyph(nullptr);
    EXPECT_FALSE(line.GetGlyph());
    for (const auto& b : blocks) EXPECT_FALSE(b->m_glyph);
  }
}

TEST(TextLayout, KinsokuSetsFollowTheEncoding) {
  LayoutRig rig;
  EXPECT_TRUE(rig.layer->GetNoStart().count("、"));
  EXPECT_TRUE(rig.layer->GetNoEnd().count("「"));
  rig.layer->SetEncoding(ShiftJis);
  EXPECT_TRUE(rig.layer->GetNoStart().count("\x81\x41"));  // 、
  // The Shift_JIS sets hold Shift_JIS byte strings and no longer the UTF-8 ones.
  EXPECT_FALSE(rig.layer->GetNoStart().count("、"));
  rig.layer->SetEncoding(EucJp);
  EXPECT_EQ(rig.layer->GetNoStart().size(), 10u);
  EXPECT_EQ(rig.layer->GetNoEnd().size(), 3u);
  // A new no-start set replaces the old one, while an empty no-end set leaves the current one,
  // still 3 entries, in place.
  rig.layer->SetKinsoku({"x"}, {});
  EXPECT_EQ(rig.layer->GetNoStart(), CTextLayer::KinsokuSet{"x"});
  EXPECT_EQ(rig.layer->GetNoEnd().size(), 3u);
}

} // namespace
