// The backlog: the last 100 pages read, each kept as the message tags that
// built it and the font state it started with, and rebuilt by replaying
// those tags into a text layer. Shown a page at a time in a message layer
// (page mode) or as a display object of its own that stacks every page
// with margins and builds only the pages in view (scroll mode).
#pragma once

#include "GRAPHICS/DisplayObject.h"
#include "file/Serializer.h"
#include "script/ScriptBlock.h"
#include "text/FontProperty.h"
#include "text/TextLayer.h"

#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace orvanta {

class CLinkableTextLayer;

class CBackLog : public CDisplayObject, public ISerializable {
public:
  static constexpr std::size_t kMaxPages = 100;

  using TweenList = std::vector<CTextLayer::CTweenInfo>;
  using FontStack = std::deque<CFontProperty>;
  using TagList = std::list<CScriptBlock>;
  // Plays a recorded voice tag again (the link action of a replayed page).
  using VoicePlayer = std::function<void(const CScriptBlock& voice)>;

  class CPage : public ISerializable {
  public:
    void Save(CSerializer& out) const override;
    void Load(CSerializer& in) override;
    int Height() const { return bottom - top + 1; }

    int32_t left = 0, top = 0, right = 0, bottom = 0;  // page rectangle
    int32_t viewLeft = 0, viewTop = 0, viewRight = 0, viewBottom = 0; // in the scroll view
    std::string annotation;
    std::shared_ptr<CLinkableTextLayer> layer; // scroll mode: the built page
    int32_t offset = 0;                        // top in the scroll view
  };

  // screenWidth/Height: the stage size, the visible area of scroll mode.
  CBackLog(std::shared_ptr<CLinkableTextLayer> pageTemplate, VoicePlayer voice,
           int screenWidth, int screenHeight);
  ~CBackLog() override;
  CBackLog(const CBackLog&) = delete;
  CBackLog& operator=(const CBackLog&) = delete;

  // Takes the page the layer shows, built from tags with the font stack
  // at the page start. No print among the tags: nothing is kept.
  void WritePage(CLinkableTextLayer& layer, const FontStack& pageStart,
                 const std::vector<CScriptBlock>& tags, bool includeFont,
                 const std::string& annotation);
  // Rebuilds a page in layer (scroll: every top at 0).
  void RenderPage(CLinkableTextLayer& layer, const FontStack& fonts, const TagList& tags,
                  bool scroll);

  // Page mode. True when it cannot start (no layer, no page).
  bool EnterPageMode(std::shared_ptr<CLinkableTextLayer> layer);
  // True when the caller should leave the backlog.
  bool PageStep(bool up, bool down);
  // Leaves page mode or scroll mode.
  void ExitPage();
  // Scroll mode; true when there are no pages.
  bool Bind();
  void Clear();
  void SetTop(int v) override;

  std::size_t PageCount() const { return m_pages.size(); }
  const CPage& Page(std::size_t i) const { return m_pages[i]; }
  const FontStack& PageFonts(std::size_t i) const { return m_pageFonts[i]; }
  const TagList& PageTags(std::size_t i) const { return m_pageTags[i]; }
  int FirstShown() const { return m_firstShown; }
  int LastShown() const { return m_lastShown; }
  int ScrollMinimum() const { return m_scrollMin; }
  int CurrentPage() const { return m_current; }
  void SetMargins(int top, int middle, int bottom);
  void SetMarginTop(int v) { m_marginTop = v; }
  void SetMarginMiddle(int v) { m_marginMiddle = v; }
  void SetMarginBottom(int v) { m_marginBottom = v; }

  // The four page-mode animation lists (scetween's backlog_* types).
  TweenList downIn, downOut, upIn, upOut;

  void Save(CSerializer& out) const override;
  void Load(CSerializer& in) override;

protected:
  void OnUpdate(const CMatrix2D& m, float alpha, int flags) override;
  void OnDraw(const CMatrix2D& m, float alpha, int flags) override;

private:
  // BackLog.cpp
  void DropOldest();
  // The bounding box (ends exclusive) of the layer's glyph cells as laid
  // out; false when it shows no glyph.
  static bool GlyphBounds(CLinkableTextLayer& layer, int& x0, int& y0, int& x1, int& y1);
  // Renders the current page into the page-mode layer and lets it appear.
  void ShowCurrent(const TweenList& appear);
  // BackLogScroll.cpp
  struct CArea {
    float left, top, right, bottom;  // right and bottom exclusive
  };
  // The stage's screen in the backlog's own coordinates.
  CArea VisibleArea() const;
  bool Intersects(std::size_t page, const CArea& area) const;
  // Builds page i's layer from the template, at its offset.
  void BuildPage(std::size_t i);
  // Lays every page out under the margins and builds the newest one; the
  // backlog moves so that it sits at the bottom of the view.
  void FirstPass();

  std::shared_ptr<CLinkableTextLayer> m_template;
  VoicePlayer m_voice;
  int m_screenWidth, m_screenHeight;
  std::deque<CPage> m_pages;
  std::deque<FontStack> m_pageFonts;
  std::deque<TagList> m_pageTags;
  int32_t m_marginTop = 0, m_marginMiddle = 0, m_marginBottom = 0;
  int32_t m_firstShown = -1, m_lastShown = -1;
  int32_t m_scrollMin = 0;
  std::shared_ptr<CLinkableTextLayer> m_pageLayer; // page mode
  int32_t m_current = -1;                          // page mode: the page shown
};

} // namespace orvanta
