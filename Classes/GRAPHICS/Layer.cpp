// Image layer state, handlers, hit test and drag start.
#include "GRAPHICS/Layer.h"

#include <cmath>

#include "input/Input.h"

namespace orvanta {

// Each created layer shares the factory's renderer.
std::shared_ptr<ILayer> CLayerFactory::Create() { return std::make_shared<CLayer>(m_renderer); }

// Input comes from the CInput instance; SetInput can replace it, and a null input disables hover
// and hit tests.
CLayer::CLayer(RendererPtr renderer) : m_renderer(std::move(renderer)), m_input(CInput::GetInstance()) {}

CRect CLayer::SourceRect() const {
  // A clip with a size wins even without an image; no image and no clip gives an empty rectangle.
  if (!m_clip.IsEmpty()) return m_clip;
  if (!m_image) return {};
  return {0, 0, m_image->GetWidth(), m_image->GetHeight()};
}

// Without an image the size is 0 even when a clip is set.
int CLayer::GetWidth() const { return m_image ? SourceRect().width : 0; }
int CLayer::GetHeight() const { return m_image ? SourceRect().height : 0; }

std::shared_ptr<IDisplayObject> CLayer::Clone(bool copyState) const {
  auto o = std::make_shared<CLayer>(m_renderer);
  if (!copyState) return o;
  *o = *this;
  // The copy resamples for itself.
  o->m_transformed.reset();
  o->m_boundsRequest = 1;
  o->m_rebuildRequest = 1;
  return o;
}

ILayer::Handler CLayer::GetHandler(int kind) const {
  // A kind outside 0 to EVENT_COUNT - 1 reads as an empty handler or false, and the setters ignore
  // it.
  return kind >= 0 && kind < EVENT_COUNT ? m_handlers[kind] : Handler();
}

bool CLayer::GetHandlerEnabled(int kind) const { return kind >= 0 && kind < EVENT_COUNT && m_handlerEnabled[kind]; }

void CLayer::SetHandler(int kind, Handler h) {
  if (kind >= 0 && kind < EVENT_COUNT) m_handlers[kind] = std::move(h);
}

void CLayer::SetHandlerEnabled(int kind, bool on) {
  if (kind >= 0 && kind < EVENT_COUNT) m_handlerEnabled[kind] = on;
}

void CLayer::SetSurface(SurfacePtr image) {
  // Marked even for the same image; the mask is dropped because it was sized to the old image.
  m_flags |= DIRTY_SHAPE | DIRTY_COLORKEY;
  m_image = std::move(image);
  m_mask.reset();
  m_transformed.reset();
}

void CLayer::SetMask(SurfacePtr mask) {
  if (!mask) {
    m_mask.reset();
    m_flags |= DIRTY_SHAPE;
    return;
  }
  if (!m_image || m_image->GetBytesPerPixel() != 4 || mask->GetFormat() != ISurface::PF_A8 ||
      mask->GetWidth() != m_image->GetWidth() || mask->GetHeight() != m_image->GetHeight())
    return;
  m_flags |= DIRTY_SHAPE;
  m_mask = std::move(mask);
}

void CLayer::SetColorKey(int rgb) {
  if (m_colorKey == rgb) return;
  m_flags |= DIRTY_COLORKEY;
  m_colorKey = rgb;
}

void CLayer::StartDrag() {
  if (!m_draggable) return;
  // The DRAGIN handler runs before the pointer and position are recorded; without input the
  // recorded pointer is a default-constructed point.
  if (m_handlers[EVENT_DRAGIN] && m_handlerEnabled[EVENT_DRAGIN]) m_handlers[EVENT_DRAGIN]();
  CInput::SPoint p;
  if (m_input) p = m_input->GetStagePoint();
  m_dragMouse = {p.x, p.y};
  m_dragOrigin = {GetLeft(), GetTop()};
}

void CLayer::UpdateMatrix() {
  CDisplayObject::UpdateMatrix();
  m_inverse = m_world;
  // The inverse follows every world update so hit tests map window pixels back into the image; new
  // bounds are requested too.
  m_inverse.Invert();
  m_inverseValid = 1;
  m_boundsRequest = 1;
}

// The world matrix maps the layer into the window (the stage's fit is part
// of it), so the pointer is tested in window pixels.
bool CLayer::IsMouseOver() {
  if (!m_input) return false;
  CInput::SPoint p = m_input->GetClientPoint();
  return HitTest(p.x, p.y);
}

bool CLayer::HitTest(int x, int y) {
  if (!m_image || !m_inverseValid) return false;
  float fu, fv;
  // Pixel centres are mapped: under an identity parent with left 10, x = 10 maps to 0.5 and floors
  // to column 0.
  m_inverse.Transform(float(x) + 0.5f, float(y) + 0.5f, fu, fv);
  double u = std::floor(fu), v = std::floor(fv);
  // Written negated so a NaN coordinate also counts as outside.
  if (!(u >= 0 && v >= 0 && u < GetWidth() && v < GetHeight())) return false;
  // A clip may reach past the image: such points are outside too.
  CRect src = SourceRect();
  int px = int(u) + src.left, py = int(v) + src.top;
  if (px < 0 || py < 0 || px >= m_image->GetWidth() || py >= m_image->GetHeight()) return false;
  m_image->Lock();
  uint32_t pixel = m_image->GetPixel(px, py); // an X8 pixel reads with alpha 255
  m_image->Unlock();
  // An A8 image keeps alpha in the low byte, other formats in the top byte; a threshold of 0
  // accepts every pixel inside.
  int alpha = m_image->GetFormat() == ISurface::PF_A8 ? int(pixel & 0xff) : int(pixel >> 24);
  return alpha >= m_threshold;
}

} // namespace orvanta
