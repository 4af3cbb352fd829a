// Links: hit layers over their characters, the click action, the hover
// highlight, and highlights stopped with their characters.
#include <gtest/gtest.h>

#include "layout_fixture.h"

using namespace orvanta;
using namespace orvanta::test;
using Char = CLinkableTextLayer::CLinkableOneChar;

namespace {

// Builds a line of "x", then a link over 字 with ruby じ followed by a, then "y". spaceMiddle 2 and
// spaceBottom 3 enlarge the body hit areas, and clicks counts how often the link action runs.
struct LinkRig : LayoutRig {
  int clicks = 0;
  LinkRig() {
    Font().spaceMiddle = 2;
    Font().spaceBottom = 3;
    layer->Print("x");
    layer->BeginLink([this] { ++clicks; });
    layer->AddText("字", "じ");
    layer->Print("a");
    layer->EndLink();
    layer->Print("y");
  }
  const std::vector<std::shared_ptr<Char>>& Chars() { return layer->GetLinks().at(0)->m_chars; }
  // Calls the hit layer's handler for the event kind directly, standing in for an input event.
  void Fire(const std::shared_ptr<Char>& c, int kind) { c->GetHitLayer()->GetHandler(kind)(); }
};

TEST(TextLinks, CharactersOfAnOpenLinkGetHitLayers) {
  LinkRig rig;
  ASSERT_EQ(rig.layer->GetLinks().size(), 1u);
  ASSERT_EQ(rig.Chars().size(), 3u);  // body, ruby, then the next block
  struct Case {
    int width, height, top;
  };
  // Body hit areas reach 2 above and 3 below the 24-pixel cell, giving 24 + 2 + 3 = 29 rows at top
  // -2. The 12-pixel ruby gets just its own cell.
  const Case cases[] = {{24, 24 + 2 + 3, -2}, {12, 12, 0}, {12, 24 + 2 + 3, -2}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const LayerPtr& hit = rig.Chars()[i]->GetHitLayer();
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->GetSurface()->GetWidth(), cases[i].width);
    EXPECT_EQ(hit->GetSurface()->GetHeight(), cases[i].height);
    EXPECT_EQ(hit->GetTop(), cases[i].top);
    // Alpha 0 in add mode keeps the hit layer invisible until the highlight raises it.
    EXPECT_EQ(hit->GetAlpha(), 0);
    EXPECT_EQ(hit->GetLayerMode(), IDisplayObject::MODE_ADD);
  }
  // Characters outside the link have none.
  auto plain = std::dynamic_pointer_cast<Char>(rig.Line(0).GetBlocks().back()->m_body[0]);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->GetHitLayer());
}

TEST(TextLinks, ClickRunsTheActionOnceAndDisablesLinks) {
  LinkRig rig;
  rig.Fire(rig.Chars()[1], ILayer::EVENT_CLICK);
  // The action runs on the next frame, not inside the handler.
  rig.Frame();
  EXPECT_EQ(rig.clicks, 1);
  for (const auto& c : rig.Chars()) {
    // Once clicked, every character of the link loses its click handler and its clicked flag
    // returns to 0, so later frames run nothing.
    EXPECT_FALSE(c->GetHitLayer()->GetHandler(ILayer::EVENT_CLICK));
    EXPECT_EQ(c->m_clicked, 0);
  }
  rig.Frame();
  EXPECT_EQ(rig.clicks, 1);
  // EnableLinks restores the click handlers.
  rig.layer->EnableLinks();
  rig.Fire(rig.Chars()[0], ILayer::EVENT_CLICK);
  rig.Frame();
  EXPECT_EQ(rig.clicks, 2);
}

// The highlight runs 0 -> 128 -> 0 ... in 500 ms legs; a roll-out on the
// way up or on the way back lets it end at 0.
TEST(TextLinks, HoverHighlightsAndRollOutReturnsToZero) {
  for (bool back : {false, true}) {
    SCOPED_TRACE(back);
    LinkRig rig;
    // Rolling over the link's last character hovers the whole link and starts a highlight on the
    // first character too.
    rig.Fire(rig.Chars()[2], ILayer::EVENT_ROLLOVER);
    rig.Frame();
    EXPECT_TRUE(rig.layer->GetLinks()[0]->IsHovered());
    const LayerPtr& hit = rig.Chars()[0]->GetHitLayer();
    int tween = rig.Chars()[0]->GetHighlightTween();
    ASSERT_NE(tween, 0);
    UpdateAllTweens(1);
    UpdateAllTweens(251);
    // 250 ms into the first 500 ms leg, the highlight is at half of 128.
    EXPECT_EQ(hit->GetAlpha(), 64);
    if (back) {
      UpdateAllTweens(501);
      UpdateAllTweens(751);
      // At 750 ms the highlight is halfway back down.
      EXPECT_EQ(hit->GetAlpha(), 64);
    }
    rig.Fire(rig.Chars()[2], ILayer::EVENT_ROLLOUT);
    rig.Frame();
    EXPECT_FALSE(rig.layer->GetLinks()[0]->IsHovered());
    if (!back) {
      UpdateAllTweens(501);
      // Rolled out on the way up, the tween finishes its leg to 128 before it returns.
      EXPECT_EQ(hit->GetAlpha(), 128);
      EXPECT_TRUE(IsTweenAlive(tween));
    }
    UpdateAllTweens(1001);
    // By 1000 ms either path has reached 0, and the tween ends there.
    EXPECT_EQ(hit->GetAlpha(), 0);
    EXPECT_FALSE(IsTweenAlive(tween));
  }
}

TEST(TextLinks, HighlightRunsWhileHovered) {
  LinkRig rig;
  rig.Fire(rig.Chars()[0], ILayer::EVENT_ROLLOVER);
  rig.Frame();
  int tween = rig.Chars()[0]->GetHighlightTween();
  // Ten 500 ms legs end at 5000 ms back at 0, yet the tween goes on while the link is hovered.
  for (uint32_t t = 1; t <= 5001; t += 500) UpdateAllTweens(t);
  EXPECT_TRUE(IsTweenAlive(tween));
  EXPECT_EQ(rig.Chars()[0]->GetHitLayer()->GetAlpha(), 0);
}

TEST(TextLinks, DestroyingLinkCharactersStopsTheirHighlights) {
  for (int how : {0, 1}) {
    SCOPED_TRACE(how);
    LinkRig rig;
    rig.Fire(rig.Chars()[0], ILayer::EVENT_ROLLOVER);
    rig.Frame();
    int tween = rig.Chars()[0]->GetHighlightTween();
    ASSERT_TRUE(IsTweenAlive(tween));
    // Clearing the text and destroying the layer both end the tween.
    if (how == 0) rig.layer->Clear();
    else rig.layer.reset();
    UpdateAllTweens(1);
    EXPECT_FALSE(IsTweenAlive(tween));
  }
}

TEST(TextLinks, LayoutClosesTheLinkAndBeginLinkOpensANewOne) {
  LayoutRig rig;
  rig.layer->BeginLink({});
  rig.layer->Print("a");
  // BeginLink while a link is open starts a new one, so "b" belongs to the second link only.
  rig.layer->BeginLink({});
  rig.layer->Print("b");
  EXPECT_EQ(rig.layer->GetLinks().size(), 2u);
  EXPECT_EQ(rig.layer->GetLinks()[1]->m_chars.size(), 1u);
  rig.Frame();
  EXPECT_FALSE(rig.layer->IsLinkOpen());
  // After the layout pass has closed the link, further text joins no link.
  rig.layer->Print("c");
  EXPECT_EQ(rig.layer->GetLinks()[1]->m_chars.size(), 1u);
}

TEST(TextLinks, CloneHasNoLinksAndNoHitLayers) {
  LinkRig rig;
  auto clone = std::dynamic_pointer_cast<CLinkableTextLayer>(rig.layer->Clone(true));
  ASSERT_TRUE(clone);
  EXPECT_TRUE(clone->GetLinks().empty());
  EXPECT_FALSE(clone->IsLinkOpen());
  for (const auto& b : clone->GetLines()[0]->GetBlocks())
    for (const auto& c : b->m_body) {
      auto lc = std::dynamic_pointer_cast<Char>(c);
      ASSERT_TRUE(lc);
      EXPECT_FALSE(lc->GetHitLayer());
    }
  // The clone drops links and hit layers, while the original keeps its link.
  EXPECT_EQ(rig.layer->GetLinks().size(), 1u);
}

} // namespace
