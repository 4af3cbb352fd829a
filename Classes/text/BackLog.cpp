// The backlog's pages: writing a finished page, replaying one into a text
// layer, page mode, and save data.
#include "text/BackLog.h"

#include "text/LinkableTextLayer.h"
#include "text/TweenInfoSerializer.h"

#include <algorithm>
#include <climits>

namespace orvanta {

namespace {

// Null when the block has no such parameter, unlike Value, which yields an empty string.
const std::string* Find(const CScriptBlock& b, const char* key) {
  auto it = b.parameters.find(key);
  return it == b.parameters.end() ? nullptr : &it->second;
}

std::string Value(const CScriptBlock& b, const char* key) {
  const std::string* v = Find(b, key);
  return v ? *v : std::string();
}

bool IsFontTag(const std::string& c) { return c == "font" || c == "/font" || c == "fontinit"; }

// The /font tags of a page that close a font state opened before it.
std::size_t UnmatchedFontEnds(const std::vector<CScriptBlock>& tags) {
  // E.g. font, /font, /font, /font: open goes 1 then 0, and the last two count as unmatched,
  // giving 2.
  std::size_t open = 0, unmatched = 0;
  for (const CScriptBlock& b : tags) {
    if (b.command == "font") ++open;
    else if (b.command != "/font") continue;
    else if (open) --open;
    else ++unmatched;
  }
  return unmatched;
}

// A /font or /voice: back to the state below, when there is one.
void PopFont(CLinkableTextLayer& layer, CBackLog::FontStack& stack) {
  // The bottom entry is never popped, so an extra /font keeps the font it has.
  if (stack.size() < 2) return;
  stack.pop_back();
  layer.SetFontProperty(stack.back());
}

} // namespace

CBackLog::CBackLog(std::shared_ptr<CLinkableTextLayer> pageTemplate, VoicePlayer voice,
                   int screenWidth, int screenHeight)
    : m_template(std::move(pageTemplate)), m_voice(std::move(voice)),
      m_screenWidth(screenWidth), m_screenHeight(screenHeight) {}

CBackLog::~CBackLog() = default;

void CBackLog::SetMargins(int top, int middle, int bottom) {
  m_marginTop = top;
  m_marginMiddle = middle;
  m_marginBottom = bottom;
}

// Page numbers held by the scroll view and page mode follow the pages
// that stay.
void CBackLog::DropOldest() {
  // The three deques are popped together so one index keeps naming the same page in each.
  m_pages.pop_front();
  m_pageFonts.pop_front();
  m_pageTags.pop_front();
  // E.g. shown 3..5 becomes 2..4; shown 0..0 becomes -1..-1, nothing shown.
  if (m_lastShown >= 0) {
    m_firstShown = std::max(0, m_firstShown - 1);
    if (--m_lastShown < 0) m_firstShown = -1;
  }
  // Not in page mode (-1) and the first page stay as they are.
  if (m_current > 0) --m_current;
}

// The bounding box of the glyph cells as laid out, in the layer's own
// coordinates; false without any glyph.
bool CBackLog::GlyphBounds(CLinkableTextLayer& layer, int& x0, int& y0, int& x1, int& y1) {
  // Positions are read only after a layout; ruby glyphs count as well as body glyphs.
  if (!layer.IsLayoutValid()) layer.Layout();
  x0 = y0 = INT_MAX;
  x1 = y1 = INT_MIN;
  for (const CTextLayer::LinePtr& line : layer.GetLines())
    for (const CTextLayer::BlockPtr& block : line->GetBlocks())
      for (const auto* row : {&block->m_body, &block->m_ruby})
        for (const CTextLayer::CharPtr& c : *row) {
          const LayerPtr& glyph = c->GetGlyphLayer();
          if (!glyph) continue;
          // Offsets of line, block, char and glyph add up to the glyph's place in the layer.
          const int x = line->GetLeft() + block->m_x + c->m_x + glyph->GetLeft();
          const int y = line->GetTop() + block->m_y + c->m_y + glyph->GetTop();
          x0 = std::min(x0, x);
          y0 = std::min(y0, y);
          x1 = std::max(x1, x + glyph->GetWidth());
          y1 = std::max(y1, y + glyph->GetHeight());
        }
  return x0 != INT_MAX;
}

void CBackLog::WritePage(CLinkableTextLayer& layer, const FontStack& pageStart,
                         const std::vector<CScriptBlock>& tags, bool includeFont,
                         const std::string& annotation) {
  // A page with no print tag is not recorded at all.
  if (std::none_of(tags.begin(), tags.end(), [](const CScriptBlock& b) { return b.command == "print"; }))
    return;
  while (m_pages.size() >= kMaxPages) DropOldest();

  CPage page;
  int x0, y0, x1, y1;
  if (GlyphBounds(layer, x0, y0, x1, y1)) {
    // Inclusive corners from 0: e.g. glyphs spanning x 10 to 110 give right 99, a width of 100.
    page.right = x1 - x0 - 1;
    page.bottom = y1 - y0 - 1;
  } else {
    page.right = page.bottom = -1;  // height 0
  }
  page.annotation = annotation;

  FontStack fonts;
  TagList list;
  if (includeFont) {
    list.assign(tags.begin(), tags.end());
    if (!pageStart.empty()) {
      // The page needs the state current at its start plus one below for each /font it pops beyond
      // its own; e.g. a stack of 4 and one unmatched /font keeps the top 2, never more than the
      // stack holds.
      const std::size_t n = std::min(UnmatchedFontEnds(tags) + 1, pageStart.size());
      fonts.assign(pageStart.end() - std::ptrdiff_t(n), pageStart.end());
    }
  } else {
    // Without fonts every font tag is dropped and the stack stays empty, so replay keeps the
    // layer's own font.
    for (const CScriptBlock& b : tags)
      if (!IsFontTag(b.command)) list.push_back(b);
  }
  if (!annotation.empty())
    for (CScriptBlock& b : list)
      if (b.command == "print") b.parameters["annotation"] = annotation;

  m_pages.push_back(std::move(page));
  m_pageFonts.push_back(std::move(fonts));
  m_pageTags.push_back(std::move(list));
}

// A voice tag opens a link that plays it again; the click disables the
// layer's links, so the action enables them once more.
void CBackLog::RenderPage(CLinkableTextLayer& layer, const FontStack& fonts, const TagList& tags,
                          bool scroll) {
  // A copy, so the page's stored stack is not changed by the pushes and pops below.
  FontStack stack = fonts;
  if (scroll) {
    // In the scroll view every top offset is zeroed, including the layer's current one.
    for (CFontProperty& f : stack) f.top = 0;
    layer.FontProperty().top = 0;
  }
  // An empty stack leaves the layer's font as it is.
  if (!stack.empty()) layer.SetFontProperty(stack.back());
  bool inRuby = false;
  std::string body, ruby;
  for (const CScriptBlock& b : tags) {
    const std::string& c = b.command;
    if (c == "print") {
      // Inside ruby, text is gathered and printed at /ruby as one body with its ruby text.
      if (inRuby) body += Value(b, "data");
      else layer.Print(Value(b, "data"));
    } else if (c == "rt") {
      layer.NewLine();
    } else if (c == "font") {
      CFontProperty f(layer.GetFontProperty());
      f.ReadKeys(b.parameters);
      if (scroll) f.top = 0;
      const std::string* exclude = Find(b, "exclude_backlog");
      // The tag is applied only when exclude_backlog is absent, empty or "0"; it is pushed either
      // way so the matching /font pops the right state.
      if (!exclude || exclude->empty() || *exclude == "0") layer.SetFontProperty(f);
      stack.push_back(f);
    } else if (c == "/font") {
      PopFont(layer, stack);
    } else if (c == "ruby") {
      if (!inRuby) {
        inRuby = true;
        body.clear();
        ruby = Value(b, "text");
      }
    } else if (c == "/ruby") {
      if (inRuby) {
        layer.AddText(body, ruby);
        inRuby = false;
      }
    } else if (c == "voice") {
      CFontProperty f(layer.GetFontProperty());
      f.ReadKeys(b.parameters);
      layer.SetFontProperty(f);
      stack.push_back(f);
      CLinkableTextLayer* target = &layer;
      // The tag is copied into the action so the link replays it after this list is gone.
      layer.BeginLink([voice = m_voice, tag = b, target] {
        if (voice) voice(tag);
        target->EnableLinks();
      });
    } else if (c == "/voice") {
      layer.EndLink();
      // Ends the link before the font returns to the state below the voice.
      PopFont(layer, stack);
    }
  }
  layer.FinishAppearAndRelayout();
}

void CBackLog::ShowCurrent(const TweenList& appear) {
  const std::size_t i = std::size_t(m_current);
  RenderPage(*m_pageLayer, m_pageFonts[i], m_pageTags[i], false);
  m_pageLayer->Appear(appear, true);
}

bool CBackLog::EnterPageMode(std::shared_ptr<CLinkableTextLayer> layer) {
  if (!layer || m_pages.empty()) return true;
  m_pageLayer = std::move(layer);
  // Page mode starts at the newest page.
  m_current = int32_t(m_pages.size()) - 1;
  ShowCurrent(downIn);
  return false;
}

bool CBackLog::PageStep(bool up, bool down) {
  if (!m_pageLayer || m_current < 0 || std::size_t(m_current) >= m_pages.size()) return true;
  // Up wins when both are set; up on the first page does nothing yet returns false.
  if (up && m_current > 0) {
    m_pageLayer->Clear(downOut);
    --m_current;
    ShowCurrent(downIn);
  } else if (down && !up) {
    // Down on the last page returns true and changes nothing.
    if (std::size_t(m_current) + 1 == m_pages.size()) return true;
    m_pageLayer->Clear(upOut);
    ++m_current;
    ShowCurrent(upIn);
  }
  return false;
}

void CBackLog::ExitPage() {
  if (m_pageLayer) {
    m_pageLayer->Clear(upOut);
    m_pageLayer.reset();
    m_current = -1;
  } else {
    // Outside page mode the scroll view's shown pages drop their layers, within the list's bounds.
    for (int i = std::max(m_firstShown, 0); i <= m_lastShown && std::size_t(i) < m_pages.size(); ++i)
      m_pages[std::size_t(i)].layer.reset();
    m_scrollMin = 0;
  }
  m_firstShown = m_lastShown = -1;
}

// Page mode's layer and m_current are not touched.
void CBackLog::Clear() {
  m_pages.clear();
  m_pageFonts.clear();
  m_pageTags.clear();
  m_firstShown = m_lastShown = -1;
}

void CBackLog::CPage::Save(CSerializer& out) const {
  out.WriteInt(0, left);
  out.WriteInt(1, top);
  out.WriteInt(2, right);
  out.WriteInt(3, bottom);
  out.WriteText(4, annotation);
}

void CBackLog::CPage::Load(CSerializer& in) {
  in.ReadInt(0, left);
  in.ReadInt(1, top);
  in.ReadInt(2, right);
  in.ReadInt(3, bottom);
  in.ReadText(4, annotation);
}

void CBackLog::Save(CSerializer& out) const {
  // Ids 7, 1 and 2 hold the page lists and 3 to 6 the four tween lists, read back under the same
  // ids by Load.
  out.WriteContainer(7, m_pages);
  out.WriteContainer(1, m_pageFonts);
  out.WriteContainer(2, m_pageTags);
  out.WriteContainer(3, TweenListToAny(downIn));
  out.WriteContainer(4, TweenListToAny(downOut));
  out.WriteContainer(5, TweenListToAny(upIn));
  out.WriteContainer(6, TweenListToAny(upOut));
}

// The three page lists keep one entry per page and at most the newest
// kMaxPages, whatever the stream held.
void CBackLog::Load(CSerializer& in) {
  // Leaves page mode and empties the lists before reading.
  ExitPage();
  Clear();
  in.ReadContainer(7, m_pages);
  in.ReadContainer(1, m_pageFonts);
  in.ReadContainer(2, m_pageTags);
  while (m_pages.size() > kMaxPages) m_pages.pop_front();
  while (m_pageFonts.size() > kMaxPages) m_pageFonts.pop_front();
  while (m_pageTags.size() > kMaxPages) m_pageTags.pop_front();
  // E.g. 5 pages and 3 font stacks: two empty stacks are appended; longer lists are cut to 5.
  m_pageFonts.resize(m_pages.size());
  m_pageTags.resize(m_pages.size());
  // Page layers are not part of the save data.
  for (CPage& page : m_pages) page.layer.reset();
  TweenList* lists[] = {&downIn, &downOut, &upIn, &upOut};
  // Ids 3 to 6 map to lists[0] to lists[3].
  for (uint32_t id = 3; id <= 6; ++id) {
    std::vector<std::any> values;
    in.ReadContainer(id, values);
    *lists[id - 3] = TweenListFromAny(values);
  }
}

} // namespace orvanta
