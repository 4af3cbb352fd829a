// The slider: set-up, the scaling between knob offsets and values, the
// pointer handling and the drawing.
#include "input/UISlider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "GRAPHICS/image/GraphicLoaders.h"
#include "input/Input.h"

namespace orvanta {

int SliderOffset(int64_t now, int64_t min, int64_t range, int track) {
  int64_t max = min + range;
  now = std::clamp(now, std::min(min, max), std::max(min, max));
  return int((now - min) * track / range);
}

int64_t SliderValue(int offset, int64_t min, int64_t range, int track) {
  return min + int64_t(offset) * range / track;
}

CUISlider::CUISlider(ILayerFactory& layers, ISurfaceFactory& surfaces, CGraphicLoaders& loader)
    : m_surfaces(surfaces), m_loader(loader), m_background(layers.Create()), m_knob(layers.Create()) {}

SurfacePtr CUISlider::Load(const std::string& file) {
  SurfacePtr s = m_surfaces.Create();
  if (m_loader.LoadFile(*s, file)) return nullptr;
  s->PrepareForLayer();
  return s;
}

bool CUISlider::Init(const CParams& p) {
  if (p.width) m_vertical = false;
  else if (p.height) m_vertical = true;
  else return true;
  if (!p.x || !p.y || !p.background || !p.controller || !p.varMin || !p.varMax || !p.varNow || !p.onSlide)
    return true;
  m_min = *p.varMin;
  m_range = int64_t(*p.varMax) - *p.varMin;
  m_onSlide = p.onSlide;
  SurfacePtr back = Load(*p.background);
  if (!back) return true;
  m_background->SetLeft(*p.x);
  m_background->SetTop(*p.y);
  m_background->SetSurface(back);
  SurfacePtr knob = Load(*p.controller);
  if (!knob) return true;
  m_knob->SetSurface(knob);
  m_track = m_vertical ? back->GetHeight() - knob->GetHeight() : back->GetWidth() - knob->GetWidth();
  // Either would divide by zero or run the knob backwards.
  if (m_range == 0 || m_track <= 0) return true;
  int offset = SliderOffset(*p.varNow, m_min, m_range, m_track);
  m_knob->SetLeft(*p.x + (m_vertical ? 0 : offset));
  m_knob->SetTop(*p.y + (m_vertical ? offset : 0));
  return false;
}

void CUISlider::OnUpdate(const CMatrix2D& m, float, int) {
  CInput* input = CInput::GetInstance();
  // Outside the window the button reads as up: the drag ends there too.
  if (!input || !input->IsDown(1)) {
    m_dragging = false;
    return;
  }
  CInput::SPoint client = input->GetClientPoint();
  CMatrix2D inverse = m;
  inverse.Invert();
  float x, y;
  inverse.Transform(float(client.x) + 0.5f, float(client.y) + 0.5f, x, y);
  // The knob's centre follows the pointer; the track is tested with the
  // shifted point as well.
  if (m_vertical) y -= float(m_knob->GetHeight() / 2);
  else x -= float(m_knob->GetWidth() / 2);
  const ILayer& back = *m_background;
  if (!m_dragging) {
    if (input->IsDownEdge(1) && back.GetLeft() <= x && x <= back.GetRight() && back.GetTop() <= y &&
        y <= back.GetBottom()) {
      m_dragging = true;
      m_last = std::numeric_limits<float>::quiet_NaN(); // the next frame places the knob
    }
    return;
  }
  float p = m_vertical ? y : x;
  if (p == m_last) return;
  m_last = p;
  int s = m_vertical ? back.GetTop() : back.GetLeft();
  int position = p < float(s) ? s : p < float(s + m_track) ? int(std::floor(p)) : s + m_track;
  if (m_vertical) m_knob->SetTop(position);
  else m_knob->SetLeft(position);
  m_onSlide(int(SliderValue(position - s, m_min, m_range, m_track)));
}

void CUISlider::OnDraw(const CMatrix2D& m, float alpha, int) {
  m_background->Draw(m, alpha);
  m_knob->Draw(m, alpha);
}

} // namespace orvanta
