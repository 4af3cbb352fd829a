#include <gtest/gtest.h>

#include <cmath>

#include "GRAPHICS/Matrix2D.h"

using namespace orvanta;

namespace {
void ExpectMaps(const CMatrix2D& m, float x, float y, float ex, float ey) {
  float ox, oy;
  m.Transform(x, y, ox, oy);
  EXPECT_NEAR(ox, ex, 1e-4) << "x of (" << x << ", " << y << ")";
  EXPECT_NEAR(oy, ey, 1e-4) << "y of (" << x << ", " << y << ")";
}
} // namespace

// Operations multiply on the right, so the last one applies to points first;
// positive angles turn clockwise on a y-down screen.
TEST(Matrix2D, OperationsComposeOnTheRight) {
  CMatrix2D m;
  m.Translate(10, 20);
  m.Rotate(3.1415927f / 2);
  m.Scale(2, 3);
  ExpectMaps(m, 1, 0, 10, 22);
  ExpectMaps(m, 0, 1, 7, 20);
  // Snapping leaves the rotated part exact.
  EXPECT_EQ(m.a, 0.0f);
  EXPECT_EQ(m.d, 0.0f);
}

TEST(Matrix2D, InvertRoundTripsAndLeavesSingularAlone) {
  CMatrix2D m;
  m.Translate(-7, 4);
  m.Rotate(0.3f);
  m.Scale(1.5f, -0.5f);
  CMatrix2D inv = m;
  inv.Invert();
  float x, y;
  m.Transform(3, -2, x, y);
  ExpectMaps(inv, x, y, 3, -2);

  CMatrix2D singular;
  singular.Scale(0, 1);
  CMatrix2D before = singular;
  singular.Invert();
  EXPECT_EQ(singular, before);
}

TEST(Matrix2D, EqualityHasATolerance) {
  CMatrix2D a, b;
  b.tx = 5e-8f;
  EXPECT_EQ(a, b);
  b.tx = 1e-3f;
  EXPECT_NE(a, b);
  EXPECT_TRUE(a.EqualsLinear(b));
  b.c = 1e-3f;
  EXPECT_FALSE(a.EqualsLinear(b));
  EXPECT_TRUE(a.IsLinearIdentity());
  EXPECT_FALSE(b.IsLinearIdentity());
}
