// The easing curves against Robert Penner's published ActionScript
// equations, written here in their original form.
#include "GRAPHICS/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

using namespace orvanta;

namespace {

constexpr double PI = 3.14159265358979323846;

// Inside the first test, t /= d scales t into 0..1 for all later tests. Each range then shifts t
// and adds a growing offset. At t = d the last branch has t = 0.125 / 2.75, which gives c *
// (0.015625 + 0.984375) + b = b + c.
double OutBounce(double t, double b, double c, double d) {
  if ((t /= d) < (1 / 2.75)) return c * (7.5625 * t * t) + b;
  if (t < (2 / 2.75)) { t -= 1.5 / 2.75; return c * (7.5625 * t * t + .75) + b; }
  if (t < (2.5 / 2.75)) { t -= 2.25 / 2.75; return c * (7.5625 * t * t + .9375) + b; }
  t -= 2.625 / 2.75;
  return c * (7.5625 * t * t + .984375) + b;
}
// Mirrors OutBounce in both time and value. At t = 0 it evaluates OutBounce(d) = c, so the result
// is exactly b.
double InBounce(double t, double b, double c, double d) { return c - OutBounce(d - t, 0, c, d) + b; }

// The reference curve for each type, indexed like Ease's type argument. Case 0 is linear, then
// come in, out and in-out triples. Names confirms several indices, for example 1 for easein_quad
// and 30 for easeinout_bounce. Cases 28, 29 and default are the bounce triple.
double Penner(int type, double t, double b, double c, double d) {
  // s is the back overshoot amount, and the elastic cases reuse it as a phase shift. p is set only
  // in the elastic cases. a is the amplitude, equal to c.
  double s = 1.70158, p, a = c;
  switch (type) {
  case 0: return c * t / d + b;
  case 1: t /= d; return c * t * t + b;
  case 2: t /= d; return -c * t * (t - 2) + b;
  case 3:
    // In-out curves divide t by d / 2, so t runs from 0 to 2 and 1 is the midpoint. For example, d
    // = 500 and t = 250 give t = 1, which takes the second half: t becomes 0, and -c / 2 * (0 - 1)
    // + b = b + c / 2.
    if ((t /= d / 2) < 1) return c / 2 * t * t + b;
    --t; return -c / 2 * (t * (t - 2) - 1) + b;
  case 4: t /= d; return c * t * t * t + b;
  case 5: t = t / d - 1; return c * (t * t * t + 1) + b;
  case 6:
    if ((t /= d / 2) < 1) return c / 2 * t * t * t + b;
    t -= 2; return c / 2 * (t * t * t + 2) + b;
  case 7: t /= d; return c * t * t * t * t + b;
  case 8: t = t / d - 1; return -c * (t * t * t * t - 1) + b;
  case 9:
    if ((t /= d / 2) < 1) return c / 2 * t * t * t * t + b;
    t -= 2; return -c / 2 * (t * t * t * t - 2) + b;
  case 10: t /= d; return c * t * t * t * t * t + b;
  case 11: t = t / d - 1; return c * (t * t * t * t * t + 1) + b;
  case 12:
    if ((t /= d / 2) < 1) return c / 2 * t * t * t * t * t + b;
    t -= 2; return c / 2 * (t * t * t * t * t + 2) + b;
  // The formula gives c * 2^-10 + b at t = 0, not b, so t = 0 is returned as b explicitly. Case 14
  // does the same for the end value at t = d.
  case 13: return t == 0 ? b : c * std::pow(2, 10 * (t / d - 1)) + b;
  case 14: return t == d ? b + c : c * (-std::pow(2, -10 * t / d) + 1) + b;
  case 15:
    if (t == 0) return b;
    if (t == d) return b + c;
    if ((t /= d / 2) < 1) return c / 2 * std::pow(2, 10 * (t - 1)) + b;
    --t; return c / 2 * (-std::pow(2, -10 * t) + 2) + b;
  case 16: t /= d; return -c * (std::sqrt(1 - t * t) - 1) + b;
  case 17: t = t / d - 1; return c * std::sqrt(1 - t * t) + b;
  case 18:
    if ((t /= d / 2) < 1) return -c / 2 * (std::sqrt(1 - t * t) - 1) + b;
    t -= 2; return c / 2 * (std::sqrt(1 - t * t) + 1) + b;
  case 19: return -c * std::cos(t / d * (PI / 2)) + c + b;
  case 20: return c * std::sin(t / d * (PI / 2)) + b;
  case 21: return -c / 2 * (std::cos(PI * t / d) - 1) + b;
  case 22: t /= d; return c * t * t * ((s + 1) * t - s) + b;
  case 23: t = t / d - 1; return c * (t * t * ((s + 1) * t + s) + 1) + b;
  case 24:
    // The in-out back curve enlarges s before both halves use it.
    s *= 1.525;
    if ((t /= d / 2) < 1) return c / 2 * (t * t * ((s + 1) * t - s)) + b;
    t -= 2; return c / 2 * (t * t * ((s + 1) * t + s) + 2) + b;
  case 25:
    if (t == 0) return b;
    // After dividing, t == 1 means t == d, which returns the exact end. Otherwise t is shifted to
    // run from -1 to 0.
    if ((t /= d) == 1) return b + c;
    p = d * .3; s = p / 4; t -= 1;
    return -(a * std::pow(2, 10 * t) * std::sin((t * d - s) * (2 * PI) / p)) + b;
  case 26:
    if (t == 0) return b;
    if ((t /= d) == 1) return b + c;
    p = d * .3; s = p / 4;
    return a * std::pow(2, -10 * t) * std::sin((t * d - s) * (2 * PI) / p) + c + b;
  case 27:
    if (t == 0) return b;
    // After dividing by d / 2, a value of 2 means t == d. The later t -= 1 splits the curve at 0
    // between its in half and its out half.
    if ((t /= d / 2) == 2) return b + c;
    p = d * (.3 * 1.5); s = p / 4; t -= 1;
    if (t < 0) return -.5 * (a * std::pow(2, 10 * t) * std::sin((t * d - s) * (2 * PI) / p)) + b;
    return a * std::pow(2, -10 * t) * std::sin((t * d - s) * (2 * PI) / p) * .5 + c + b;
  case 28: return InBounce(t, b, c, d);
  case 29: return OutBounce(t, b, c, d);
  default:
    // The first half runs InBounce at double speed, scaled to half the change. For example, t = d
    // / 2 takes the second branch: OutBounce(0, 0, c, d) is 0, so the result is c / 2 + b.
    if (t < d / 2) return InBounce(t * 2, 0, c, d) * .5 + b;
    return OutBounce(t * 2 - d, 0, c, d) * .5 + c * .5 + b;
  }
}

// Tweens hand integers to their setters: compare after truncation.
void ExpectNear(int type, double t, double b, double c, double d) {
  // Both sides truncate toward zero as the int setters do. A tolerance of 1 absorbs floating-point
  // results that land on either side of an integer.
  int got = static_cast<int>(Ease(type, t, b, c, d));
  int want = static_cast<int>(Penner(type, t, b, c, d));
  EXPECT_LE(std::abs(got - want), 1) << "type " << type << " t " << t << " b " << b << " c " << c << " d " << d;
}

} // namespace

TEST(Easing, EveryCurveAtStartMiddleAndEnd) {
  // Rising and falling ranges, an odd duration so d/2 is not an integer.
  const double ranges[][3] = {{0, 300, 500}, {100, -250, 777}, {-40, 1000, 1000}};
  // Runs up to EASE_COUNT, so the last type is checked against Penner's default branch.
  for (int type = 0; type < EASE_COUNT; ++type)
    for (const auto& r : ranges)
      for (double t : {0.0, r[2] / 2, r[2]}) ExpectNear(type, t, r[0], r[1], r[2]);
}

TEST(Easing, EveryCurveAlongTheWay) {
  for (int type = 0; type < EASE_COUNT; ++type)
    for (int k = 1; k < 40; ++k) ExpectNear(type, k * 25.0, 50, 400, 1000);
}

TEST(Easing, StartAndEndValues) {
  for (int type = 0; type < EASE_COUNT; ++type) {
    SCOPED_TRACE(type);
    EXPECT_NEAR(Ease(type, 0, 10, 200, 500), 10, 1);
    EXPECT_NEAR(Ease(type, 500, 10, 200, 500), 210, 1);
  }
}

// Back curves pull past the start or end by about 10 % of the change;
// elastic curves swing past them several times.
TEST(Easing, BackAndElasticOvershoot) {
  // belowStart and aboveEnd say whether some t should leave the range [b, b + c] by more than 5.
  struct Case { int type; bool belowStart; bool aboveEnd; };
  const Case cases[] = {
      {EASE_IN_BACK, true, false},     {EASE_OUT_BACK, false, true},
      {EASE_INOUT_BACK, true, true},   {EASE_IN_ELASTIC, true, false},
      {EASE_OUT_ELASTIC, false, true}, {EASE_INOUT_ELASTIC, true, true},
  };
  const double b = 100, c = 1000, d = 1000;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type);
    double low = b, high = b + c;
    // Runs from t = 1 to 999. The exact ends are checked in StartAndEndValues.
    for (int t = 1; t < d; ++t) {
      double v = Ease(k.type, t, b, c, d);
      low = std::min(low, v);
      high = std::max(high, v);
      ExpectNear(k.type, t, b, c, d);
    }
    // The margin of 5 keeps rounding noise from counting as overshoot. In curves may only dip
    // below the start, out curves may only rise above the end, and in-out curves do both.
    EXPECT_EQ(low < b - 5, k.belowStart) << low;
    EXPECT_EQ(high > b + c + 5, k.aboveEnd) << high;
  }
  // Back in: the lowest point is about -10 % of the change.
  double low = 0;
  // With a change of 1000 and b = 0, the back-in minimum is about -100.2.
  for (int t = 0; t <= 1000; ++t) low = std::min(low, Ease(EASE_IN_BACK, t, 0, 1000, 1000));
  EXPECT_NEAR(low, -100.2, 0.5);
}

TEST(Easing, Names) {
  EXPECT_EQ(EaseTypeByName("easein_quad"), 1);
  EXPECT_EQ(EaseTypeByName("easeinout_cubic"), 6);
  EXPECT_EQ(EaseTypeByName("easeout_back"), 23);
  EXPECT_EQ(EaseTypeByName("easeinout_elastic"), 27);
  EXPECT_EQ(EaseTypeByName("easeinout_bounce"), 30);
  // Matching is exact: case, a trailing space and a missing suffix all fail. Each failing name,
  // including the empty one, gives EASE_LINEAR.
  for (const char* other : {"", "linear", "EASEIN_QUAD", "easein_quad ", "easein"})
    EXPECT_EQ(EaseTypeByName(other), EASE_LINEAR) << other;
}
