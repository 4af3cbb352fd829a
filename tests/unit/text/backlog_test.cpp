// The backlog: which pages are kept and how (font trimming, the page
// limit, annotations, the page rectangle), replaying a page, page mode,
// save data, and the scroll view's offsets, range and clamp.
#include <gtest/gtest.h>

#include "layout_fixture.h"
#include "text/BackLog.h"
#include "text/TweenInfoSerializer.h"

using namespace orvanta;
using namespace orvanta::test;

namespace {

using Tags = std::vector<CScriptBlock>;

// A print tag whose data parameter carries the text.
CScriptBlock Print(const std::string& text) { return CScriptBlock("print", "data", text); }

// A font state told apart by its size.
CFontProperty Sized(int size) {
  // Both the body and ruby faces use the cell font, so only the size tells states apart; the size
  // is narrowed to a byte.
  CFontProperty f;
  f.face = f.rubyFace = CellFont::kFace;
  f.size = uint8_t(size);
  return f;
}

// The command names of a page's tags, in order.
std::vector<std::string> Commands(const CBackLog::TagList& tags) {
  std::vector<std::string> v;
  for (const CScriptBlock& b : tags) v.push_back(b.command);
  return v;
}

std::vector<int> Sizes(const CBackLog::FontStack& fonts) {
  std::vector<int> v;
  for (const CFontProperty& f : fonts) v.push_back(f.size);
  return v;
}

// The texts of the layer's blocks, line by line, joined.
std::string Shown(const CTextLayer& layer) {
  // Blocks are joined with no separator between lines, so two one-letter lines read as two
  // letters.
  std::string s;
  for (const auto& line : layer.GetLines())
    for (const auto& block : line->GetBlocks()) s += block->m_text;
  return s;
}

// A source layer that prints pages and a backlog whose template is a
// layer of the same cell font; the screen is 320 x screenHeight.
struct BacklogRig {
  // Both rigs use the same setup, so the backlog's template lays text out just as the source does.
  LayoutRig source{300}, page{300};
  std::vector<std::string> voices;
  CBackLog backlog;

  // The backlog clones the page layer as its linkable template and records each replayed voice's
  // file; the screen is 320 pixels wide.
  explicit BacklogRig(int screenHeight = 240)
      : backlog(std::dynamic_pointer_cast<CLinkableTextLayer>(page.layer->Clone(true)),
                [this](const CScriptBlock& v) { voices.push_back(Param(v)); }, 320, screenHeight) {}

  // A voice tag without a file parameter records an empty string.
  static std::string Param(const CScriptBlock& b) {
    auto it = b.parameters.find("file");
    return it == b.parameters.end() ? "" : it->second;
  }
  // Prints text on the source layer and writes it as a page.
  void Write(const std::string& text, const std::string& annotation = "") {
    // Clearing first keeps each page's rectangle to its own text; no font stack is passed and font
    // tags are not kept.
    source.layer->Clear();
    source.layer->Print(text);
    backlog.WritePage(*source.layer, {}, {Print(text)}, false, annotation);
  }
};

TEST(Backlog, WritePageKeepsFontStateAsTold) {
  // The stack is listed bottom to top, so 40 is the current font.
  const CBackLog::FontStack start = {Sized(10), Sized(20), Sized(30), Sized(40)};
  const CScriptBlock font("font", "size", "50"), end("/font"), init("fontinit"), rt("rt");
  struct Case {
    const char* name;
    bool includeFont;
    CBackLog::FontStack start;
    Tags tags;
    std::vector<std::string> kept;
    std::vector<int> fonts;
  };
  // With font tags kept, n unmatched /font tags keep the top n + 1 entries: two keep 20, 30, 40,
  // while a /font closing an earlier font inside the page does not count; a shorter stack is kept
  // whole.
  const Case cases[] = {
      {"font tags dropped", false, start, {init, font, Print("a"), end, rt},
       {"print", "rt"}, {}},
      {"two unmatched /font keep three", true, start, {end, Print("a"), end, Print("b")},
       {"/font", "print", "/font", "print"}, {20, 30, 40}},
      {"a matched /font does not count", true, start, {font, end, end, Print("a")},
       {"font", "/font", "/font", "print"}, {30, 40}},
      {"no /font keeps the top", true, start, {font, Print("a")}, {"font", "print"}, {40}},
      {"a short stack is kept whole", true, {Sized(10)}, {end, end, Print("a")},
       {"/font", "/font", "print"}, {10}},
      {"an empty stack stays empty", true, {}, {end, Print("a")}, {"/font", "print"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BacklogRig rig;
    rig.source.layer->Print("a");
    rig.backlog.WritePage(*rig.source.layer, c.start, c.tags, c.includeFont, "");
    // Each case has a print tag, so exactly one page is written.
    ASSERT_EQ(rig.backlog.PageCount(), 1u);
    EXPECT_EQ(Commands(rig.backlog.PageTags(0)), c.kept);
    EXPECT_EQ(Sizes(rig.backlog.PageFonts(0)), c.fonts);
  }
}

// Fonts and an annotation alone do not make a page worth keeping.
TEST(Backlog, PageWithoutPrintIsNotKept) {
  BacklogRig rig;
  rig.source.layer->Print("a");
  rig.backlog.WritePage(*rig.source.layer, {Sized(10)},
                        {CScriptBlock("font", "size", "30"), CScriptBlock("rt")}, true, "x");
  EXPECT_EQ(rig.backlog.PageCount(), 0u);
}

// kMaxPages is 100: the 101st write pushes out page "1".
TEST(Backlog, KeepsTheNewestHundredPages) {
  BacklogRig rig;
  for (int i = 1; i <= 101; ++i) rig.Write("p", std::to_string(i));
  // The oldest page goes first, so page 0 now holds annotation "2" and page 99 holds "101".
  ASSERT_EQ(rig.backlog.PageCount(), CBackLog::kMaxPages);
  EXPECT_EQ(rig.backlog.Page(0).annotation, "2");
  EXPECT_EQ(rig.backlog.Page(99).annotation, "101");
  // The three lists stay in step: page i's tags are its own.
  EXPECT_EQ(rig.backlog.PageTags(0).front().parameters.find("annotation")->second, "2");
}

// The annotation becomes an "annotation" parameter on each print tag and no other tag; an empty
// annotation adds none.
TEST(Backlog, AnnotationGoesOnEveryPrint) {
  BacklogRig rig;
  rig.source.layer->Print("ab");
  rig.backlog.WritePage(*rig.source.layer, {}, {Print("a"), CScriptBlock("rt"), Print("b")}, false, "note");
  rig.backlog.WritePage(*rig.source.layer, {}, {Print("c")}, false, "");
  const CBackLog::TagList& tags = rig.backlog.PageTags(0);
  for (const CScriptBlock& b : tags) {
    SCOPED_TRACE(b.command);
    EXPECT_EQ(b.parameters.count("annotation"), b.command == "print" ? 1u : 0u);
  }
  EXPECT_EQ(tags.front().parameters.find("annotation")->second, "note");
  EXPECT_EQ(rig.backlog.Page(0).annotation, "note");
  EXPECT_EQ(rig.backlog.PageTags(1).front().parameters.count("annotation"), 0u);
}

// Cells are 12 x 24 for ASCII; the body sits under 12 pixels of ruby space.
TEST(Backlog, PageRectangleIsTheGlyphBoundsAtTheOrigin) {
  struct Case {
    const char* text;
    int right, bottom;
  };
  const Case cases[] = {{"ab", 23, 23}, {"abc\nd", 35, 59}, {"\x7F", -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    BacklogRig rig;
    // The font's left and top are moved away to show the rectangle is still shifted to the origin.
    rig.source.Font().left = 30;
    rig.source.Font().top = 40;
    rig.source.layer->Print(c.text);
    // WritePage must lay out a layer that is not yet laid out.
    ASSERT_FALSE(rig.source.layer->IsLayoutValid());  // laid out by WritePage
    rig.backlog.WritePage(*rig.source.layer, {}, {Print(c.text)}, false, "");
    const CBackLog::CPage& p = rig.backlog.Page(0);
    EXPECT_EQ(p.left, 0);
    EXPECT_EQ(p.top, 0);
    EXPECT_EQ(p.right, c.right);
    EXPECT_EQ(p.bottom, c.bottom);
  }
  BacklogRig empty;
  empty.Write("\x7F");
  // Height is bottom - top + 1, so an empty rectangle gives 0.
  EXPECT_EQ(empty.backlog.Page(0).Height(), 0);
}

TEST(Backlog, RenderPageReplaysTextFontsAndRuby) {
  BacklogRig rig;
  CTextLayer& layer = *rig.page.layer;
  CBackLog::TagList tags = {CScriptBlock("font", "size", "48"), Print("a"), CScriptBlock("/font"),
                            Print("b"), CScriptBlock("rt"), CScriptBlock("ruby", "text", "r"),
                            Print("x"), Print("y"), CScriptBlock("/ruby")};
  CScriptBlock excluded("font", "size", "40");
  excluded.parameters["exclude_backlog"] = "1";
  tags.push_back(excluded);
  tags.push_back(Print("c"));
  // Replay starts from a 24-pixel font: "a" at 48, /font returns to 24 for "b", and rt starts the
  // second line.
  rig.backlog.RenderPage(*rig.page.layer, {Sized(24)}, tags, false);
  ASSERT_EQ(layer.GetLines().size(), 2u);
  const auto& first = layer.GetLines()[0]->GetBlocks();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0]->m_body[0]->GetGlyphLayer()->GetHeight(), 48);
  EXPECT_EQ(first[1]->m_body[0]->GetGlyphLayer()->GetHeight(), 24);  // /font went back
  const auto& second = layer.GetLines()[1]->GetBlocks();
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0]->m_text, "xy");  // the ruby group is one block
  EXPECT_EQ(second[0]->m_rubyText, "r");
  // A font tag marked exclude_backlog is skipped, so "c" keeps the 24-pixel font.
  EXPECT_EQ(second[1]->m_body[0]->GetGlyphLayer()->GetHeight(), 24);  // excluded font
  // Replayed text appears at once.
  EXPECT_TRUE(layer.IsAppearFinished());
}

// A voice tag's size parameter styles the linked text, and its file goes to the callback on each
// click.
TEST(Backlog, VoiceLinkReplaysEveryClick) {
  BacklogRig rig;
  CScriptBlock voice("voice", "file", "v.wav");
  voice.parameters["size"] = "30";  // a voice tag can style its text
  rig.backlog.RenderPage(*rig.page.layer, {Sized(24)},
                         {voice, Print("v"), CScriptBlock("/voice"), Print("w")}, false);
  CLinkableTextLayer& layer = *rig.page.layer;
  ASSERT_EQ(layer.GetLinks().size(), 1u);
  ASSERT_EQ(layer.GetLinks()[0]->m_chars.size(), 1u);  // w is outside the link
  EXPECT_EQ(layer.GetLinks()[0]->m_chars[0]->GetGlyphLayer()->GetHeight(), 30);
  EXPECT_EQ(layer.GetFontProperty().size, 24);  // /voice went back
  for (int click = 1; click <= 2; ++click) {
    auto c = layer.GetLinks()[0]->m_chars[0];
    ILayer::Handler h = c->GetHitLayer()->GetHandler(ILayer::EVENT_CLICK);
    ASSERT_TRUE(h);
    h();
    // A frame after the click turns the links back on, so the second click also plays.
    rig.page.Frame();
    EXPECT_EQ(rig.voices, std::vector<std::string>(std::size_t(click), "v.wav"));
    EXPECT_TRUE(layer.GetLinksEnabled());
  }
}

TEST(Backlog, PageModeStepsThroughThePages) {
  BacklogRig rig;
  // Entering reports failure with no pages, and again with a null layer.
  EXPECT_TRUE(rig.backlog.EnterPageMode(rig.page.layer));  // no page yet
  for (const char* t : {"a", "b", "c"}) rig.Write(t);
  EXPECT_TRUE(rig.backlog.EnterPageMode(nullptr));
  // Outside page mode any step asks to leave.
  EXPECT_TRUE(rig.backlog.PageStep(true, false));  // not in page mode: leave

  ASSERT_FALSE(rig.backlog.EnterPageMode(rig.page.layer));
  // Page mode opens on the newest page.
  EXPECT_EQ(Shown(*rig.page.layer), "c");
  struct Step {
    bool up, down, leave;
    const char* shown;
  };
  // Up moves to older pages and stops at page 0; no key changes nothing; down moves to newer
  // pages, and down on the newest asks to leave while still showing it.
  const Step steps[] = {{true, false, false, "b"}, {true, false, false, "a"},
                        {true, false, false, "a"},  // up at page 0 does nothing
                        {false, false, false, "a"}, {false, true, false, "b"},
                        {false, true, false, "c"},  {false, true, true, "c"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.shown);
    EXPECT_EQ(rig.backlog.PageStep(s.up, s.down), s.leave);
    EXPECT_EQ(Shown(*rig.page.layer), s.shown);
  }
  // Leaving clears the layer and sets the current page to -1, after which any step asks to leave
  // again.
  rig.backlog.ExitPage();
  EXPECT_EQ(Shown(*rig.page.layer), "");
  EXPECT_EQ(rig.backlog.CurrentPage(), -1);
  EXPECT_TRUE(rig.backlog.PageStep(false, true));
}

TEST(Backlog, SaveLoadRoundTrip) {
  CTweenInfoSerializer ext;
  // The extension is needed to save and load the tween lists; it stays registered until after
  // Load.
  CSerializer::RegisterExtension(&ext);
  BacklogRig rig;
  rig.Write("ab", "one");
  rig.source.layer->Clear();
  rig.source.layer->Print("c");
  // One unmatched /font keeps both fonts of the stack.
  rig.backlog.WritePage(*rig.source.layer, {Sized(10), Sized(20)},
                        {CScriptBlock("/font"), Print("c")}, true, "");
  CTextLayer::CTweenInfo info;
  info.param = 2;
  info.diff = -255;
  info.time = 300;
  rig.backlog.upOut.push_back(info);
  rig.backlog.downIn.push_back(info);
  rig.backlog.downIn.back().delay = 7;

  CSerializer out;
  rig.backlog.Save(out);
  CBinaryStream::CMemoryInfo bytes = out.Finish();
  BacklogRig copy;
  // The old page must be replaced by the loaded ones, not added to.
  copy.Write("old");
  CSerializer in;
  in.Open(bytes.Data(), bytes.Size());
  copy.backlog.Load(in);
  CSerializer::UnregisterExtension(&ext);
  EXPECT_FALSE(in.Faulted());

  ASSERT_EQ(copy.backlog.PageCount(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const CBackLog::CPage &a = rig.backlog.Page(i), &b = copy.backlog.Page(i);
    EXPECT_EQ(std::vector<int>({b.left, b.top, b.right, b.bottom}),
              std::vector<int>({a.left, a.top, a.right, a.bottom}));
    EXPECT_EQ(b.annotation, a.annotation);
    EXPECT_EQ(Sizes(copy.backlog.PageFonts(i)), Sizes(rig.backlog.PageFonts(i)));
    EXPECT_EQ(Commands(copy.backlog.PageTags(i)), Commands(rig.backlog.PageTags(i)));
  }
  // The annotation survives on the first print tag.
  EXPECT_EQ(copy.backlog.PageTags(0).front().parameters.find("annotation")->second, "one");
  ASSERT_EQ(copy.backlog.downIn.size(), 1u);
  EXPECT_EQ(copy.backlog.downIn[0].delay, 7);
  EXPECT_EQ(copy.backlog.downIn[0].diff, -255);
  ASSERT_EQ(copy.backlog.upOut.size(), 1u);
  EXPECT_EQ(copy.backlog.upOut[0].time, 300);
  // Lists that were empty stay empty.
  EXPECT_TRUE(copy.backlog.downOut.empty());
  EXPECT_TRUE(copy.backlog.upIn.empty());
}

// A stream whose lists disagree (a crafted slot) still gives one font
// stack and tag list per page, and at most the newest hundred pages.
TEST(Backlog, LoadKeepsTheListsInStep) {
  // 101 pages in slot 7 but just one font stack in slot 1 and no tags.
  std::deque<CBackLog::CPage> pages(101);
  for (std::size_t i = 0; i < pages.size(); ++i) pages[i].annotation = std::to_string(i);
  CSerializer out;
  out.WriteContainer(7, pages);
  out.WriteContainer(1, std::deque<CBackLog::FontStack>(1, CBackLog::FontStack{Sized(10)}));
  CBinaryStream::CMemoryInfo bytes = out.Finish();
  BacklogRig rig;
  CSerializer in;
  in.Open(bytes.Data(), bytes.Size());
  rig.backlog.Load(in);
  // Load keeps the newest 100 pages and gives each page an empty font stack and tag list where the
  // stream had none.
  ASSERT_EQ(rig.backlog.PageCount(), CBackLog::kMaxPages);
  EXPECT_EQ(rig.backlog.Page(0).annotation, "1");
  EXPECT_TRUE(rig.backlog.PageFonts(99).empty());
  EXPECT_TRUE(rig.backlog.PageTags(99).empty());
  // The newest page has no tags, so it renders nothing.
  ASSERT_FALSE(rig.backlog.EnterPageMode(rig.page.layer));  // the newest page renders
  EXPECT_EQ(Shown(*rig.page.layer), "");
}

// Five one-line pages of 24 pixels under margins 10, 5 and 7: offsets 10,
// 39, 68, 97, 126 and a content height of 162.
struct ScrollRig : BacklogRig {
  // Pages are one 24-pixel line each, so offsets step by 24 + 5 = 29.
  explicit ScrollRig(int screenHeight) : BacklogRig(screenHeight) {
    for (const char* t : {"a", "b", "c", "d", "e"}) Write(t);
    backlog.SetMargins(10, 5, 7);
  }
  // One update with an identity matrix.
  void Frame() { backlog.Update(CMatrix2D(), 255); }
  // Shown pages as an inclusive index range, (-1, -1) when none.
  std::pair<int, int> Range() const { return {backlog.FirstShown(), backlog.LastShown()}; }
  // Shown pages have layers at their offsets; the others none.
  void ExpectBuilt() const {
    for (std::size_t i = 0; i < backlog.PageCount(); ++i) {
      SCOPED_TRACE(i);
      const CBackLog::CPage& p = backlog.Page(i);
      const bool shown = int(i) >= backlog.FirstShown() && int(i) <= backlog.LastShown();
      ASSERT_EQ(bool(p.layer), shown);
      if (shown) {
        // Each built layer sits at its page's offset and holds its own letter.
        EXPECT_EQ(p.layer->GetTop(), p.offset);
        EXPECT_EQ(Shown(*p.layer), std::string(1, char('a' + i)));
      }
    }
  }
};

TEST(BacklogScroll, OffsetsMinimumAndShownRange) {
  ScrollRig rig(60);
  // A backlog with no pages cannot bind.
  EXPECT_TRUE(CBackLog(nullptr, nullptr, 320, 60).Bind());  // no pages
  ASSERT_FALSE(rig.backlog.Bind());
  EXPECT_EQ(rig.Range(), std::make_pair(-1, -1));
  rig.Frame();
  std::vector<int> offsets;
  for (std::size_t i = 0; i < 5; ++i) offsets.push_back(rig.backlog.Page(i).offset);
  EXPECT_EQ(offsets, std::vector<int>({10, 39, 68, 97, 126}));
  EXPECT_EQ(rig.backlog.Page(1).viewTop, 39);
  // viewBottom is inclusive: 39 + 24 - 1.
  EXPECT_EQ(rig.backlog.Page(1).viewBottom, 62);
  // The minimum top is screen height minus content height, -102, and the view starts there so the
  // newest page is at the bottom.
  EXPECT_EQ(rig.backlog.ScrollMinimum(), 60 - 162);
  EXPECT_EQ(rig.backlog.GetTop(), 60 - 162);
  // Page 2 ends at 91, above the view.
  EXPECT_EQ(rig.Range(), std::make_pair(3, 4));  // the view shows 102-161
  rig.ExpectBuilt();

  struct Move {
    int top, expectTop;
    std::pair<int, int> range;
  };
  // Tops are clamped to [ScrollMinimum, 0]; a page is shown if any of its rows is in view, so at
  // -101 (view 101-160) page 3 (97-120) still counts.
  const Move moves[] = {
      {-40, -40, {1, 3}},     // 40-99: page 1 ends at 62, page 3 starts at 97
      {50, 0, {0, 1}},        // moving down stops at 0
      {-500, -102, {3, 4}},   // and up at the minimum; nothing shown was in view
      {-101, -101, {3, 4}},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.top);
    rig.backlog.SetTop(m.top);
    EXPECT_EQ(rig.backlog.GetTop(), m.expectTop);
    rig.Frame();
    EXPECT_EQ(rig.Range(), m.range);
    rig.ExpectBuilt();
  }

  // Leaving drops every page layer, the shown range and the scroll range.
  rig.backlog.ExitPage();
  EXPECT_EQ(rig.Range(), std::make_pair(-1, -1));
  EXPECT_EQ(rig.backlog.ScrollMinimum(), 0);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_FALSE(rig.backlog.Page(i).layer);
}

TEST(BacklogScroll, ContentThatFitsNeverMoves) {
  ScrollRig rig(240);
  ASSERT_FALSE(rig.backlog.Bind());
  rig.Frame();
  // Content shorter than the screen gives a positive minimum, and the top is pinned to it.
  EXPECT_EQ(rig.backlog.ScrollMinimum(), 240 - 162);
  EXPECT_EQ(rig.backlog.GetTop(), 78);  // the newest page at the bottom
  EXPECT_EQ(rig.Range(), std::make_pair(0, 4));
  rig.ExpectBuilt();
  // Any requested top is ignored while everything fits.
  for (int v : {0, -50, 100}) {
    rig.backlog.SetTop(v);
    EXPECT_EQ(rig.backlog.GetTop(), 78);
  }
}

// The visible area goes through the backlog's whole world matrix.
TEST(BacklogScroll, VisibleAreaFollowsTheWorldMatrix) {
  ScrollRig rig(60);
  ASSERT_FALSE(rig.backlog.Bind());
  CMatrix2D parent;
  // Halving the vertical scale doubles the backlog height the 60-pixel screen covers, so the
  // minimum becomes 120 - 162 = -42.
  parent.Scale(1, 0.5f);  // the view covers 120 backlog pixels
  rig.backlog.Update(parent, 255);
  EXPECT_EQ(rig.backlog.ScrollMinimum(), 120 - 162);
  EXPECT_EQ(rig.Range(), std::make_pair(1, 4));  // 42-161: page 1 ends at 62
}

} // namespace
