// Pointer events of image layers: click, rollover, rollout and dragging,
// detected in the update pass. Sets update their children front-most
// first, so the front layer reacts first in a frame.
#include "GRAPHICS/Layer.h"

#include "input/Input.h"

namespace orvanta {

namespace {
constexpr int kLeftButton = 1; // virtual-key code; Input swaps it as asked
} // namespace

void CLayer::Fire(int kind) {
  if (!IsLive(kind)) return;
  // A copy: the handler may replace itself.
  Handler h = m_handlers[kind];
  h();
}

void CLayer::SetRolloutHandler(Handler h) {
  bool bare = true;
  for (const Handler& each : m_handlers) bare = bare && !each;
  if (h && bare && m_visible && !m_draggable) m_hover = IsMouseOver();
  SetHandler(EVENT_ROLLOUT, std::move(h));
}

void CLayer::SetVisible(bool v) {
  if (v && !m_visible && m_handlers[EVENT_ROLLOUT]) m_hover = IsMouseOver();
  CDisplayObject::SetVisible(v);
}

void CLayer::OnUpdate(const CMatrix2D&, float, int) {
  if (!m_draggable && !IsLive(EVENT_CLICK) && !IsLive(EVENT_ROLLOVER) && !IsLive(EVENT_ROLLOUT)) return;
  const bool over = IsMouseOver();
  const bool pressed = m_input && m_input->IsDownEdge(kLeftButton);

  if (over && pressed && !m_draggable) Fire(EVENT_CLICK);
  if (over && !m_hover) Fire(EVENT_ROLLOVER);
  if (!over && m_hover) Fire(EVENT_ROLLOUT);

  if (m_draggable) {
    if (m_dragMouse.x != -1 || m_dragMouse.y != -1) {
      // The new position sets the matrix flag, so the draw pass of this
      // frame already shows the layer there.
      CInput::SPoint p = m_input ? m_input->GetStagePoint() : CInput::SPoint{m_dragMouse.x, m_dragMouse.y};
      SetLeft(m_dragOrigin.x + p.x - m_dragMouse.x);
      SetTop(m_dragOrigin.y + p.y - m_dragMouse.y);
      if (!m_input || !m_input->IsDown(kLeftButton)) {
        Fire(EVENT_DRAGOUT);
        m_dragMouse = {-1, -1};
      } else {
        Fire(EVENT_DRAG);
      }
    } else if (over && pressed) {
      StartDrag();
    }
  }
  m_hover = over;
}

} // namespace orvanta
