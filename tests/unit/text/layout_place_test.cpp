// Line breaking: hanging, pull-back, held openers, explicit breaks, Latin
// words, overflow and indents, on 24-pixel cells (12 for ASCII) and a
// 100-pixel line.
#include <gtest/gtest.h>

#include "layout_fixture.h"

using namespace orvanta;
using namespace orvanta::test;
using Lines = std::vector<std::string>;

namespace {

struct BreakCase {
  const char* name;
  const char* text;
  bool hung;
  Lines lines;
  int maxWidth;
};

TEST(TextLayout, LineBreaking) {
  const BreakCase cases[] = {
      // 96 pixels of text, then a comma: it hangs to 120, or the last
      // character comes down with it.
      {"hangs", "あいうえ、お", true, {"あいうえ、", "お"}, 120},
      {"pulls back", "あいうえ、お", false, {"あいう", "え、お"}, 72},
      // A second comma cannot hang past a line that already sticks out: it
      // pulls the hung comma back, which pulls a character down.
      {"hangs once", "あいうえ、、", true, {"あいう", "え、、"}, 72},
      {"line-end opener held", "あいう「え", true, {"あいう", "「え"}, 72},
      {"two openers held", "あい「「え", true, {"あい", "「「え"}, 72},
      {"lone opener stays", "「あいうえ", true, {"「あいう", "え"}, 96},
      // After an explicit break nothing is prohibited at the line start.
      {"closer after break", "あ\n」い", false, {"あ", "」い"}, 48},
      {"closer after break, hung", "あ\n」", true, {"あ", "」"}, 24},
      {"word wraps whole", "ab cdefgh", true, {"ab ", "cdefgh"}, 72},
      {"digits are single blocks", "1234567890", true, {"12345678", "90"}, 96},
      {"line feeds", "a\n\nb", true, {"a", "", "b"}, 12},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutRig rig;
    rig.Font().hung = c.hung;
    EXPECT_GE(rig.layer->Print(c.text), 0);
    EXPECT_EQ(rig.Texts(), c.lines);
    EXPECT_EQ(rig.layer->GetMaxLineWidth(), c.maxWidth);
  }
}

TEST(TextLayout, CloserAfterBreakHasNoKinsokuFlag) {
  LayoutRig rig;
  rig.layer->Print("あ\n」");
  EXPECT_EQ(rig.Line(1).GetBlocks().at(0)->m_kinsoku, 0);
  rig.layer->Print("」");
  EXPECT_EQ(rig.Line(1).GetBlocks().at(1)->m_kinsoku, CTextLayer::K_NOSTART);
}

TEST(TextLayout, TooWideWordIsRefusedWithTheRest) {
  LayoutRig rig;
  std::string rest;
  EXPECT_EQ(rig.layer->Print("xy abcdefghijk zz", rest), CTextLayer::REFUSED);
  EXPECT_EQ(rest, "abcdefghijk zz");
  EXPECT_EQ(rig.layer->GetCharCounter(), 3);
  EXPECT_EQ(rig.Texts(), Lines{"xy "});
  // A ruby group wider than the line too.
  EXPECT_EQ(rig.layer->AddText("字", "あいうえおかきくけ"), CTextLayer::REFUSED);
  EXPECT_EQ(rig.layer->GetCharCounter(), 3);
}

// Two lines of 36 pixels (12 ruby + 24 body) fit in 72.
TEST(TextLayout, OverflowGivesTheRestAndRestoresTheCounter) {
  LayoutRig rig(100, 72);
  std::string rest;
  EXPECT_EQ(rig.layer->Print("あいうえおかきくけこ", rest), CTextLayer::FULL);
  EXPECT_EQ(rest, "けこ");
  EXPECT_EQ(rig.layer->GetCharCounter(), 8);
  EXPECT_EQ(rig.Texts(), (Lines{"あいうえ", "おかきく", ""}));
  EXPECT_EQ(rig.layer->GetTextBottom(), 72);

  // The rest opens the next page with dense display indices.
  rig.layer->Clear();
  EXPECT_EQ(rig.layer->Print(rest), 2);
  EXPECT_EQ(rig.Line(0).GetBlocks().at(1)->GetFirstIndex(), 1);
}

TEST(TextLayout, RestMayBePrintedFromItself) {
  LayoutRig rig(100, 36);
  std::string rest;
  EXPECT_EQ(rig.layer->Print("あいうえおかきくけこ", rest), CTextLayer::FULL);
  EXPECT_EQ(rest, "おかきくけこ");
  rig.layer->Clear();
  EXPECT_EQ(rig.layer->Print(rest, rest), CTextLayer::FULL);
  EXPECT_EQ(rest, "けこ");
}

TEST(TextLayout, HeldBlocksOpenTheNextPage) {
  LayoutRig rig(100, 72);
  std::string rest;
  EXPECT_EQ(rig.layer->Print("あいうえおか「「くけ", rest), CTextLayer::FULL);
  EXPECT_EQ(rest, "「「くけ");
  EXPECT_EQ(rig.Text(1), "おか");
  EXPECT_EQ(rig.layer->GetCharCounter(), 6);
  // AddText reports the held text apart from its own.
  LayoutRig rig2(100, 72);
  rig2.layer->Print("あいうえおかき「");
  EXPECT_EQ(rig2.layer->AddText("く", {}), CTextLayer::FULL);
  EXPECT_EQ(rig2.layer->GetGivenBack(), "「");
  EXPECT_EQ(rig2.layer->GetCharCounter(), 7);
}

// The held opener fits on the new line but the block it leads does not:
// the opener goes to the next page with it.
TEST(TextLayout, HeldBlocksLeaveWithABlockThatOverflows) {
  LayoutRig rig(100, 110);
  rig.layer->Print("あいうえおかき「");
  rig.Font().size = 32;
  std::string rest;
  EXPECT_EQ(rig.layer->Print("く", rest), CTextLayer::FULL);
  EXPECT_EQ(rest, "「く");
  EXPECT_EQ(rig.Texts(), (Lines{"あいうえ", "おかき", ""}));
  EXPECT_EQ(rig.layer->GetCharCounter(), 7);
}

TEST(TextLayout, HeldOpenerLeavesNoIndentBehind) {
  LayoutRig rig(100, 72);
  rig.layer->SetIndentPairs({{"「", "」"}}, false);
  std::string rest;
  EXPECT_EQ(rig.layer->Print("あいうえおかき「く", rest), CTextLayer::FULL);
  EXPECT_EQ(rest, "「く");
  EXPECT_EQ(rig.layer->GetIndentDepth(), 0u);
}

TEST(TextLayout, BlockTallerThanAnEmptyPageIsRefused) {
  LayoutRig rig(100, 30);
  std::string rest;
  EXPECT_EQ(rig.layer->Print("あい", rest), CTextLayer::REFUSED);
  EXPECT_EQ(rest, "あい");
  EXPECT_EQ(rig.layer->GetCharCounter(), 0);
  // Not when something is on the page: that page is full.
  LayoutRig rig2(100, 40);
  rig2.layer->Print("あ");
  rig2.Font().size = 32;
  EXPECT_EQ(rig2.layer->Print("い"), CTextLayer::FULL);
}

TEST(TextLayout, IndentsFollowTheOpenerUntilItsCloser) {
  LayoutRig rig;
  rig.layer->SetIndentPairs({{"「", "」"}}, false);
  rig.layer->Print("あ「いうえおか」きくけ\nこ");
  EXPECT_EQ(rig.Texts(), (Lines{"あ「いう", "えお", "か」", "きくけ", "こ"}));
  for (int i : {1, 2}) {
    const auto& first = rig.Line(i).GetBlocks().at(0);
    EXPECT_TRUE(first->IsEmpty());
    EXPECT_EQ(first->m_width, 48);
  }
  EXPECT_FALSE(rig.Line(3).GetBlocks().at(0)->IsEmpty());
  EXPECT_EQ(rig.layer->GetIndentDepth(), 0u);
}

TEST(TextLayout, IndentIsDroppedWhenTheBlockDoesNotFitAfterIt) {
  LayoutRig rig;
  rig.layer->SetIndentPairs({{"「", "」"}}, false);
  rig.layer->Print("あ「いうabcde");
  EXPECT_EQ(rig.Texts(), (Lines{"あ「いう", "abcde"}));
  EXPECT_EQ(rig.layer->GetIndentDepth(), 0u);
  // An explicit break keeps the indent.
  LayoutRig rig2;
  rig2.layer->SetIndentPairs({{"「", "」"}}, false);
  rig2.layer->Print("あ「い\nう");
  EXPECT_EQ(rig2.Line(1).GetBlocks().at(0)->m_width, 48);
  EXPECT_EQ(rig2.Text(1), "う");
}

TEST(TextLayout, CommaAfterAnIndentBlockHangs) {
  LayoutRig rig;
  rig.layer->SetIndentPairs({{"「", "」"}}, false);
  rig.layer->Print("あ「いう、");
  EXPECT_EQ(rig.Text(0), "あ「いう、");
  EXPECT_EQ(rig.Line(0).GetWidth(), 120);
}

TEST(TextLayout, PrintCutsUnitsWithoutReadingPastTheEnd) {
  struct Case {
    const char* name;
    std::string text;
    ScriptCharset cs;
    Lines lines;
    int counter;
  };
  const Case cases[] = {
      {"lone Shift_JIS lead", "\x82\xA0\x82", ShiftJis, {"\x82\xA0"}, 1},
      {"UTF-8 lead without trail", "a\xE3\x81", Utf8, {"a"}, 1},
      {"only a lead", "\xE3", Utf8, {""}, 0},
      {"zero byte ends", std::string("ab\0cd", 5), Utf8, {"ab"}, 2},
      {"words and digits", "ab12", Utf8, {"ab12"}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutRig rig;
    rig.layer->SetEncoding(c.cs);
    // Copied so that the text ends exactly where its bytes end.
    auto bytes = std::make_unique<char[]>(c.text.size());
    std::copy(c.text.begin(), c.text.end(), bytes.get());
    EXPECT_EQ(rig.layer->Print(std::string_view(bytes.get(), c.text.size())), c.counter);
    EXPECT_EQ(rig.Texts(), c.lines);
  }
  LayoutRig rig;
  rig.layer->Print("ab12");
  EXPECT_EQ(rig.Line(0).GetBlocks().size(), 3u);  // "ab", "1", "2"
}

TEST(TextLayout, CharacterWithoutGlyphHasAnIndexButNoWidth) {
  LayoutRig rig;
  rig.layer->Print("a\x7F" "b");
  const auto& blocks = rig.Line(0).GetBlocks();
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[1]->m_width, 0);
  EXPECT_FALSE(blocks[1]->m_body.at(0)->GetGlyphLayer());
  EXPECT_EQ(blocks[2]->GetFirstIndex(), 2);
}

} // namespace
