// The backlog's scroll mode: every page stacked under the margins, the
// backlog moved by the script, and only the pages in view built, each from
// the page template.
#include "text/BackLog.h"

#include "text/LinkableTextLayer.h"

#include <algorithm>

namespace orvanta {

// Leaves page mode and readies scroll mode. Dropping every built layer and setting both range ends
// to -1 makes the next OnUpdate run FirstPass, which lays the pages out again and places the
// backlog.
bool CBackLog::Bind() {
  if (m_pages.empty()) return true;
  for (CPage& page : m_pages) page.layer.reset();
  m_firstShown = m_lastShown = -1;
  m_scrollMin = 0;
  // This calls the base SetTop because the override below would refuse the move: m_scrollMin has
  // just been set to 0.
  CDisplayObject::SetTop(0);
  m_pageLayer.reset();
  m_current = -1;
  return false;
}

// The content fitting the view never moves; otherwise a move down stops
// at 0 and a move up at the scroll minimum.
void CBackLog::SetTop(int v) {
  // FirstPass sets m_scrollMin to the view height minus the content height. A value of 0 or more
  // means everything fits, so the top stays where FirstPass put it.
  if (m_scrollMin >= 0) return;
  // The direction of the move picks the bound. With m_scrollMin -500 and top -200, a request of 50
  // gives 0 and a request of -700 gives -500.
  v = v >= GetTop() ? std::min(v, 0) : std::max(v, int(m_scrollMin));
  CDisplayObject::SetTop(v);
}

// Maps the four stage corners through the inverse of the backlog's world matrix and takes their
// bounding box, so the area stays correct when the backlog is scaled or rotated.
CBackLog::CArea CBackLog::VisibleArea() const {
  CMatrix2D inverse = m_world;
  inverse.Invert();
  const float xs[] = {0, float(m_screenWidth)}, ys[] = {0, float(m_screenHeight)};
  CArea a{0, 0, 0, 0};
  bool first = true;
  for (float x : xs)
    for (float y : ys) {
      float px, py;
      inverse.Transform(x, y, px, py);
      // The first corner seeds the box, so the zero start never takes part in the min and max.
      if (first) a = {px, py, px, py};
      a = {std::min(a.left, px), std::min(a.top, py), std::max(a.right, px), std::max(a.bottom, py)};
      first = false;
    }
  return a;
}

// A page's view rectangle has inclusive ends, hence the +1, while the area's right and bottom are
// exclusive. A rectangle with left past right or top past bottom never intersects.
bool CBackLog::Intersects(std::size_t i, const CArea& a) const {
  const CPage& p = m_pages[i];
  return p.viewLeft <= p.viewRight && p.viewTop <= p.viewBottom && float(p.viewRight + 1) > a.left &&
         float(p.viewLeft) < a.right && float(p.viewBottom + 1) > a.top && float(p.viewTop) < a.bottom;
}

// If there is no template, or the clone is not a CLinkableTextLayer, the page is left with no
// layer and draws nothing.
void CBackLog::BuildPage(std::size_t i) {
  CPage& page = m_pages[i];
  if (!m_template) return;
  page.layer = std::dynamic_pointer_cast<CLinkableTextLayer>(m_template->Clone(true));
  if (!page.layer) return;
  // The page is rendered with scroll set, so its top is 0. Moving the layer to its offset then
  // stacks it in place.
  RenderPage(*page.layer, m_pageFonts[i], m_pageTags[i], true);
  page.layer->SetTop(page.offset);
}

// With margins 10, 5 and 10 and pages of heights 100 and 50, the offsets are 10 and 115, and y
// ends at 10+105+55+10 = 180. In a view 480 high, m_scrollMin is 300, so the content's bottom
// meets the view's bottom.
void CBackLog::FirstPass() {
  int y = m_marginTop;
  for (CPage& p : m_pages) {
    p.offset = y;
    p.viewLeft = p.left;
    p.viewRight = p.right;
    p.viewTop = p.top + y;
    p.viewBottom = p.bottom + y;
    y += p.Height() + m_marginMiddle;
  }
  y += m_marginBottom;
  // The callers reach this only with at least one page, so last is a valid index.
  const std::size_t last = m_pages.size() - 1;
  BuildPage(last);
  m_firstShown = m_lastShown = int32_t(last);
  const CArea a = VisibleArea();
  // Only the height of the area is used, so measuring it before the move does not matter.
  m_scrollMin = int32_t(a.bottom - a.top) - y;
  CDisplayObject::SetTop(m_scrollMin);
  // This refreshes m_world so that the VisibleArea call that follows in OnUpdate sees the new top.
  UpdateMatrix();
}

// Keeps the built pages as one run from m_firstShown to m_lastShown. It drops layers that have
// left the view from both ends, jumps when the run no longer touches the view, then grows the run
// while neighbours intersect.
void CBackLog::OnUpdate(const CMatrix2D&, float alpha, int) {
  if (m_pages.empty()) {
    m_firstShown = m_lastShown = -1;
    return;
  }
  // An unset range, or one past the end after pages were dropped, is laid out again from scratch.
  if (m_firstShown < 0 || std::size_t(m_lastShown) >= m_pages.size()) FirstPass();
  const CArea area = VisibleArea();
  std::size_t first = std::size_t(m_firstShown), last = std::size_t(m_lastShown);
  while (first < last && !Intersects(first, area)) m_pages[first++].layer.reset();
  while (last > first && !Intersects(last, area)) m_pages[last--].layer.reset();
  // The view moved past the whole run, for example after a large SetTop. The first page found in
  // view restarts the run. If no page is in view, the run stays on its one page.
  if (!Intersects(first, area)) {
    for (std::size_t i = 0; i < m_pages.size(); ++i)
      if (Intersects(i, area)) {
        m_pages[first].layer.reset();
        first = last = i;
        BuildPage(i);
        break;
      }
  }
  while (first > 0 && Intersects(first - 1, area)) BuildPage(--first);
  while (last + 1 < m_pages.size() && Intersects(last + 1, area)) BuildPage(++last);
  m_firstShown = int32_t(first);
  m_lastShown = int32_t(last);
  // Only pages in the run are updated, each with the backlog's world matrix, since the page layers
  // are not children in the display tree.
  for (std::size_t i = first; i <= last; ++i)
    if (m_pages[i].layer) m_pages[i].layer->Update(m_world, alpha);
}

void CBackLog::OnDraw(const CMatrix2D&, float alpha, int) {
  if (m_firstShown < 0) return;
  // The size check covers pages dropped since the last update.
  for (std::size_t i = std::size_t(m_firstShown); i <= std::size_t(m_lastShown) && i < m_pages.size(); ++i)
    if (m_pages[i].layer) m_pages[i].layer->Draw(m_world, alpha);
}

} // namespace orvanta
