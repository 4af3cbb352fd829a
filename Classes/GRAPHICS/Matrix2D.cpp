// 2D affine transform.
#include "GRAPHICS/Matrix2D.h"

#include <cmath>
#include <initializer_list>

namespace orvanta {

// Components within kEpsilon of 0 become exactly 0, so rounding residue such as the tiny cosine
// left by a quarter turn does not survive; IsLinearIdentity compares exactly and relies on this.
void CMatrix2D::Snap() {
  for (float* v : {&a, &b, &tx, &c, &d, &ty})
    if (std::fabs(*v) < kEpsilon) *v = 0;
}

void CMatrix2D::Translate(float x, float y) {
  // The offset is mapped through the current linear part, so it is taken in the matrix's own
  // frame: after Scale(2, 2), Translate(10, 0) adds 20 to tx.
  tx += a * x + b * y;
  ty += c * x + d * y;
  Snap();
}

void CMatrix2D::Scale(float sx, float sy) {
  // The first column (a, c) takes sx and the second (b, d) takes sy, which is M x diag(sx, sy).
  a *= sx;
  c *= sx;
  b *= sy;
  d *= sy;
  Snap();
}

// M x [cos -sin; sin cos]
void CMatrix2D::Rotate(float radians) {
  float cs = std::cos(radians), sn = std::sin(radians);
  float na = a * cs + b * sn, nb = -a * sn + b * cs;
  float nc = c * cs + d * sn, nd = -c * sn + d * cs;
  a = na;
  b = nb;
  c = nc;
  d = nd;
  Snap();
}

void CMatrix2D::Invert() {
  float det = a * d - b * c;
  if (det == 0) return;
  float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  // The inverse translation is the inverse linear part applied to -t.
  float itx = -(ia * tx + ib * ty), ity = -(ic * tx + id * ty);
  a = ia;
  b = ib;
  c = ic;
  d = id;
  tx = itx;
  ty = ity;
  Snap();
}

} // namespace orvanta
