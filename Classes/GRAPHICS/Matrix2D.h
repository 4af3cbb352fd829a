// 2D affine transform: (x, y) -> (a x + b y + tx, c x + d y + ty).
#pragma once

namespace orvanta {

class CMatrix2D {
public:
  // Components smaller than this in magnitude are snapped to 0; it is also
  // the tolerance of the comparisons.
  static constexpr float kEpsilon = 1.1920929e-7f;

  float a = 1, b = 0, tx = 0;
  float c = 0, d = 1, ty = 0;

  void Identity() { *this = CMatrix2D(); }
  // Each multiplies on the right: M := M x T.
  void Translate(float x, float y);
  void Scale(float sx, float sy);
  // Positive angles turn clockwise on a y-down screen.
  void Rotate(float radians);
  // Unchanged when the matrix is singular.
  void Invert();
  void Transform(float x, float y, float& outX, float& outY) const {
    outX = a * x + b * y + tx;
    outY = c * x + d * y + ty;
  }

  bool operator==(const CMatrix2D& o) const { return EqualsLinear(o) && Near(tx, o.tx) && Near(ty, o.ty); }
  bool operator!=(const CMatrix2D& o) const { return !(*this == o); }
  // Equal apart from the translation.
  bool EqualsLinear(const CMatrix2D& o) const {
    return Near(a, o.a) && Near(b, o.b) && Near(c, o.c) && Near(d, o.d);
  }
  // The 2 x 2 part is exactly the identity.
  bool IsLinearIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1; }

private:
  static bool Near(float x, float y) { return (x > y ? x - y : y - x) < kEpsilon; }
  void Snap();
};

} // namespace orvanta
