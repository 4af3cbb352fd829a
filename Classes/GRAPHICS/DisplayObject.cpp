// Display-object properties, the local transform and the two passes.
#include "GRAPHICS/DisplayObject.h"

namespace orvanta {

namespace {
constexpr float kPi = 3.1415927f;
} // namespace

std::shared_ptr<IDisplayObject> CDisplayObject::Clone(bool copyState) const {
  auto o = std::make_shared<CDisplayObject>();
  // Assignment copies everything, including the flags and both matrices.
  if (copyState) o->CopyStateFrom(*this);
  return o;
}

int CDisplayObject::GetDirtyFlags() const {
  // A zero or negative scale, zero alpha or hidden object reports 0 even when flags are stored.
  return m_xScale > 0 && m_yScale > 0 && m_alpha > 0 && m_visible ? m_flags : 0;
}

// Bits are set only on a real change, so setting the current value leaves the object clean.
#define SET_FIELD(field, value, bits) \
  if (field != (value)) {             \
    field = (value);                  \
    m_flags |= (bits);                \
  }

void CDisplayObject::SetLeft(int v) { SET_FIELD(m_left, v, DIRTY_MATRIX) }
void CDisplayObject::SetTop(int v) { SET_FIELD(m_top, v, DIRTY_MATRIX) }
void CDisplayObject::SetAnchorX(int v) { SET_FIELD(m_anchorX, v, DIRTY_MATRIX) }
void CDisplayObject::SetAnchorY(int v) { SET_FIELD(m_anchorY, v, DIRTY_MATRIX) }
void CDisplayObject::SetXScale(int v) { SET_FIELD(m_xScale, v, DIRTY_MATRIX | DIRTY_SHAPE) }
void CDisplayObject::SetYScale(int v) { SET_FIELD(m_yScale, v, DIRTY_MATRIX | DIRTY_SHAPE) }
// The stored value is compared after reduction: -370 stores -10, and setting 370 while 10 is
// stored marks nothing.
void CDisplayObject::SetRotate(int degrees) { SET_FIELD(m_rotate, degrees % 360, DIRTY_MATRIX | DIRTY_SHAPE) }
void CDisplayObject::SetReverseX(bool v) { SET_FIELD(m_reverseX, uint8_t(v), DIRTY_MATRIX | DIRTY_SHAPE) }
void CDisplayObject::SetReverseY(bool v) { SET_FIELD(m_reverseY, uint8_t(v), DIRTY_MATRIX | DIRTY_SHAPE) }
void CDisplayObject::SetClip(const CRect& v) { SET_FIELD(m_clip, v, DIRTY_SHAPE) }

#undef SET_FIELD

// Only a switch into colour-key mode marks anything; leaving it, like SetAlpha and SetVisible,
// sets no flag.
void CDisplayObject::SetLayerMode(int v) {
  if (m_layerMode == v) return;
  m_layerMode = v;
  if (v == MODE_COLORKEY) m_flags |= DIRTY_COLORKEY;
}

void CDisplayObject::ApplyTransform(CMatrix2D& m) const {
  m.Translate(float(m_left), float(m_top));
  m.Translate(float(m_anchorX), float(m_anchorY));
  m.Rotate(float(m_rotate) * kPi / 180);
  // 16.16 fixed point: 65536 is 1.0, 32768 is 0.5.
  m.Scale(float(m_xScale) / 65536, float(m_yScale) / 65536);
  if (m_reverseX) m.Scale(-1, 1);
  if (m_reverseY) m.Scale(1, -1);
  m.Translate(float(-m_anchorX), float(-m_anchorY));
}

// The world matrix is the parent matrix times the local transform; DIRTY_SHAPE stays set until a
// draw pass clears it.
void CDisplayObject::UpdateMatrix() {
  m_world = m_parent;
  ApplyTransform(m_world);
  m_flags &= ~DIRTY_MATRIX;
}

void CDisplayObject::Traverse(const CMatrix2D& m, float alpha, PASS pass) {
  // Zero or negative scales skip the whole pass, matrix bookkeeping included.
  if (m_xScale < 1 || m_yScale < 1) return;
  // A new parent matrix marks the stored flags, not a copy: the draw pass
  // must still see a change that the update pass of the frame noticed.
  if (m != m_parent) {
    // A parent that differs only in translation marks the matrix; a changed linear part also marks
    // the shape.
    m_flags |= m.EqualsLinear(m_parent) ? DIRTY_MATRIX : DIRTY_MATRIX | DIRTY_SHAPE;
    m_parent = m;
  }
  // The flags are read before UpdateMatrix clears DIRTY_MATRIX, so the handlers still see it.
  int f = m_flags;
  if (f & DIRTY_MATRIX) UpdateMatrix();
  if (!m_visible) return;
  // Example: m_alpha 128 under a parent alpha of 0.5 gives about 0.25.
  float effective = float(m_alpha) * alpha / 255;
  if (pass == PASS_UPDATE) {
    OnUpdate(m_world, effective, f);
  } else if (effective >= CMatrix2D::kEpsilon) {
    OnDraw(m_world, effective, f);
    // An object too faint to draw keeps DIRTY_SHAPE for a later frame.
    m_flags &= ~DIRTY_SHAPE;
  }
}

void CDisplayObject::ResetProperties() {
  CMatrix2D world = m_world, parent = m_parent;
  CDisplayObject fresh;
  // Only the CDisplayObject part is replaced; fields of derived classes and DIRTY_COLORKEY are
  // left as they were.
  CDisplayObject::operator=(fresh);
  m_world = world;
  m_parent = parent;
  m_flags = DIRTY_MATRIX | DIRTY_SHAPE;
}

} // namespace orvanta
