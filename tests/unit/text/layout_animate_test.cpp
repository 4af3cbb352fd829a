// Clearing, appearing and vanishing: which characters move, with which
// delays, and what stays drawn.
#include <gtest/gtest.h>

#include "layout_fixture.h"

using namespace orvanta;
using namespace orvanta::test;

namespace {

// Characters fade in from alpha 0 over 100 ms, 100 ms apart.
CTextLayer::CTweenInfo FadeIn() {
  // Alpha is the tweened value. A diff of -255 starts each character 255 below its final alpha, at
  // 0, and brings it up over 100 ms; each next step starts 100 ms later.
  CTextLayer::CTweenInfo info;
  info.param = CTextLayer::CTweenInfo::P_ALPHA;
  info.diff = -255;
  info.time = 100;
  info.delay = 100;
  return info;
}

// Body alphas of every block of every line, in reading order; ruby characters are not included.
std::vector<int> Alphas(const LayoutRig& rig) {
  std::vector<int> v;
  for (const auto& line : rig.layer->GetLines())
    for (const auto& b : line->GetBlocks())
      for (const auto& c : b->m_body) v.push_back(c->GetAlpha());
  return v;
}

TEST(TextAnimate, AppearDelaysFollowReadingOrder) {
  LayoutRig rig;
  rig.layer->Print("あい\nう");
  rig.layer->Appear({FadeIn()}, false);
  EXPECT_EQ(Alphas(rig), (std::vector<int>{0, 0, 0}));
  EXPECT_FALSE(rig.layer->IsAppearFinished());
  UpdateAllTweens(1);    // starts the clocks
  UpdateAllTweens(151);  // first done, second halfway, third not started
  // At 150 ms after the start the first character is done and the second is 50 of its 100 ms in
  // (255 / 2 truncates to 127). The third character's 200 ms delay has not yet passed.
  EXPECT_EQ(Alphas(rig), (std::vector<int>{255, 127, 0}));
  // FinishAppear sets every character to its final alpha.
  rig.layer->FinishAppear();
  EXPECT_EQ(Alphas(rig), (std::vector<int>{255, 255, 255}));
  EXPECT_TRUE(rig.layer->IsAppearFinished());
}

TEST(TextAnimate, ContinueAnimatesOnlyNewCharacters) {
  for (bool cont : {true, false}) {
    SCOPED_TRACE(cont);
    LayoutRig rig;
    rig.layer->Print("あい");
    rig.layer->Appear({FadeIn()}, false);
    rig.layer->FinishAppear();
    rig.layer->Print("う");
    rig.layer->Appear({FadeIn()}, cont);
    // With continue, only the character printed after the first appear starts at 0; without it,
    // all three are reset and animated again.
    EXPECT_EQ(Alphas(rig), (cont ? std::vector<int>{255, 255, 0} : std::vector<int>{0, 0, 0}));
    // The appear start is 3, the character count when Appear runs, in both modes.
    EXPECT_EQ(rig.layer->GetAppearStart(), 3);
  }
}

TEST(TextAnimate, EntireAnimatesBlocksAndOtherParamsNothing) {
  LayoutRig rig;
  rig.layer->Print("ab c");
  CTextLayer::CTweenInfo move;
  move.param = CTextLayer::CTweenInfo::P_LEFT;
  move.entire = 1;
  move.diff = 10;
  move.time = 100;
  // With entire set, the tween moves whole blocks. Run outward, a diff of 10 ends each block 10
  // pixels right of its laid-out place.
  move.out = 1;
  CTextLayer::CTweenInfo none;
  // Param 6 names none of the tweened values and changes nothing.
  none.param = 6;
  rig.layer->Appear({move, none}, false);
  UpdateAllTweens(1);
  UpdateAllTweens(101);
  const auto& blocks = rig.Line(0).GetBlocks();
  EXPECT_EQ(blocks[0]->GetLeft(), 10);
  // "ab c" lays out as the blocks "ab" at 0, " " at 24 and "c" at 36, and each is shifted by 10.
  EXPECT_EQ(blocks[2]->GetLeft(), 36 + 10);
  EXPECT_EQ(blocks[0]->m_body[1]->GetLeft(), 12);  // characters stay
}

TEST(TextAnimate, RandomDelayShufflesTheOrder) {
  // A width of 1000 keeps all 66 characters on one line.
  LayoutRig rig(1000);
  rig.layer->Print("abcdefghijklmnopqrstuvwxyz");  // one block of 26
  rig.layer->Print(std::string(40, '1'));           // 40 blocks
  CTextLayer::CTweenInfo info = FadeIn();
  info.randomDelay = 1;
  rig.layer->Appear({info}, false);
  UpdateAllTweens(1);
  // Each step takes 100 ms and starts 100 ms after the previous one, so at 3250 ms steps 0 to 31
  // have ended and step 32 is 50 ms in.
  UpdateAllTweens(1 + 100 * 32 + 50);  // steps 0-31 done, 32 halfway
  std::vector<int> alphas = Alphas(rig);
  int done = 0, half = 0;
  for (int a : alphas) {
    done += a == 255;
    half += a == 127;
  }
  EXPECT_EQ(done, 32);
  EXPECT_EQ(half, 1);
  // Not in reading order.
  EXPECT_NE(alphas, [] {
    // This is the order a reading-order fade would give: 32 full, one half and the rest 0. Random
    // delays must differ from it.
    std::vector<int> v(66, 0);
    std::fill(v.begin(), v.begin() + 32, 255);
    v[32] = 127;
    return v;
  }());
}

TEST(TextAnimate, ClearWithVanishKeepsOldLinesUntilTheNextClear) {
  LayoutRig rig;
  rig.layer->Clear();  // nothing to clear
  // Clearing an empty layer still leaves one empty line.
  EXPECT_EQ(rig.layer->GetLines().size(), 1u);
  rig.layer->Print("あい\nう");
  auto glyph = std::make_shared<CDisplayObject>();
  rig.layer->SetGlyph(glyph);
  CTextLayer::CTweenInfo out = FadeIn();
  out.out = 1;
  rig.layer->Clear({out});
  // With a tween list, the two cleared lines move to the old lines to vanish, and a fresh line
  // takes their place.
  EXPECT_EQ(rig.layer->GetOldLines().size(), 2u);
  // The glyph moves to the new text; the vanishing text lets it go.
  EXPECT_EQ(rig.layer->GetOldLines()[1]->GetBlocks()[0]->m_glyph, glyph);
  rig.layer->SetGlyph(glyph);
  // Setting the glyph again takes it off the old block and puts it on the empty new line.
  EXPECT_FALSE(rig.layer->GetOldLines()[1]->GetBlocks()[0]->m_glyph);
  EXPECT_EQ(rig.Line(0).GetGlyph(), glyph);
  EXPECT_EQ(rig.layer->GetLines().size(), 1u);
  // Clear resets the character counter and the current line to the start.
  EXPECT_EQ(rig.layer->GetCharCounter(), 0);
  EXPECT_EQ(rig.layer->GetCurrentLineIndex(), 0);
  EXPECT_FALSE(rig.layer->IsVanishFinished());
  rig.layer->Print("え");
  // Printing new text leaves the vanishing lines alone; only the next Clear drops them and marks
  // the vanish as finished.
  EXPECT_EQ(rig.layer->GetOldLines().size(), 2u);
  rig.layer->Clear();
  EXPECT_TRUE(rig.layer->GetOldLines().empty());
  EXPECT_TRUE(rig.layer->IsVanishFinished());
  // Without a list the text is gone at once.
  rig.layer->Print("お");
  rig.layer->Clear();
  EXPECT_TRUE(rig.layer->GetOldLines().empty());
  // Without a tween list nothing is kept, and the single new line has no blocks.
  EXPECT_EQ(rig.layer->GetLines().at(0)->GetBlocks().size(), 0u);
}

TEST(TextAnimate, ClearKeepsTheIndentForTheNewPage) {
  LayoutRig rig;
  rig.layer->SetIndentPairs({{"「", "」"}}, false);
  rig.layer->Print("あ「い");
  rig.layer->Clear();
  ASSERT_EQ(rig.Line(0).GetBlocks().size(), 1u);
  // The open bracket started an indent. The new page begins with one block as wide as the text up
  // to and including the bracket, 24 + 24.
  EXPECT_EQ(rig.Line(0).GetBlocks()[0]->m_width, 48);
}

TEST(TextAnimate, TweensOfDestroyedCharactersTouchNothing) {
  LayoutRig rig;
  rig.layer->Print("あい");
  rig.layer->Appear({FadeIn()}, false);
  // The test has no assertions: it passes if updating the tweens of characters whose layer is gone
  // runs to completion.
  rig.layer.reset();
  UpdateAllTweens(1);
  UpdateAllTweens(1000);
}

TEST(TextAnimate, CloneCopiesTextDeeply) {
  LayoutRig rig;
  rig.layer->Print("あい\nう");
  auto clone = std::dynamic_pointer_cast<CLinkableTextLayer>(rig.layer->Clone(true));
  ASSERT_TRUE(clone);
  ASSERT_EQ(clone->GetLines().size(), 2u);
  EXPECT_EQ(clone->GetCharCounter(), 3);
  const auto& a = rig.Line(0).GetBlocks()[1];
  const auto& b = clone->GetLines()[0]->GetBlocks()[1];
  // The clone owns its own blocks and glyph layers but shares the rendered surfaces.
  EXPECT_NE(a, b);
  EXPECT_EQ(b->m_text, "い");
  EXPECT_NE(a->m_body[0]->GetGlyphLayer(), b->m_body[0]->GetGlyphLayer());
  EXPECT_EQ(a->m_body[0]->GetGlyphLayer()->GetSurface(),
            b->m_body[0]->GetGlyphLayer()->GetSurface());
  // The clone goes on independently.
  clone->Print("え");
  // Printing into the clone leaves the original's counter at 3.
  EXPECT_EQ(rig.layer->GetCharCounter(), 3);
}

} // namespace
