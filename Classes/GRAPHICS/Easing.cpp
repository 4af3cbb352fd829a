/*
 * Computes tween values: Ease picks a formula by curve type from time t, start b, change c and
 * duration d, and EaseTypeByName maps names onto the same types. Within Ease, u is progress over
 * the whole duration and v over half of it, which the in-out curves use to split at v == 1. Bounce
 * and Elastic are shared by the bounce and elastic families, the in variants reusing the out shape
 * reversed in time. The name table runs in enum order, so a name's index is its type.
 */
#include "GRAPHICS/Easing.h"

#include <cmath>

namespace orvanta {

namespace {

// Single-precision constants widened to double, so curves match
// float-based data exactly.
constexpr double kHalfPi = 1.5707963705062866;
constexpr double kPi = 3.1415927410125732;
constexpr double kTwoPi = 6.2831854820251465;
constexpr double kBack = 1.7015800476074219;      // 10 % overshoot
constexpr double kBackInOut = 1.524999976158142;  // scales kBack for in-out
constexpr double kElasticPeriod = 0.30000001192092896;
constexpr double kElasticPeriodInOut = 0.45000001788139343;

// Bounce-out from b by c.
double Bounce(double t, double b, double c, double d) {
  // The bounds are tested in rising order, so the last branch takes everything from the third
  // bound up.
  double u = t / d, w;
  if (u < 0.3636363744735718) return b + c * 7.5625 * u * u;
  if (u < 0.7272727489471436) {
    w = u - 0.5454545617103577;
    return b + c * (7.5625 * w * w + 0.75);
  }
  if (u < 0.9090909361839294) {
    w = u - 0.8181818127632141;
    return b + c * (7.5625 * w * w + 0.9375);
  }
  w = u - 0.9545454382896423;
  return b + c * (7.5625 * w * w + 0.984375);
}

// The decaying sine of the elastic curves; e is the exponent's sign.
double Elastic(double w, double e, double d, double p) {
  // p is the period in time units, scaled by d. At w = 0 the power is 1 and the sine is
  // sin(-pi/2), so Elastic returns -1: in-elastic reaches b + c at its end and out-elastic starts
  // at b.
  return std::pow(2.0, e * 10 * w) * std::sin((d * w - p / 4) * kTwoPi / p);
}

// Indexed by EaseType; the lookup starts at 1 and never tests index 0.
constexpr const char* kNames[EASE_COUNT] = {
    "",
    "easein_quad", "easeout_quad", "easeinout_quad",
    "easein_cubic", "easeout_cubic", "easeinout_cubic",
    "easein_quart", "easeout_quart", "easeinout_quart",
    "easein_quint", "easeout_quint", "easeinout_quint",
    "easein_expo", "easeout_expo", "easeinout_expo",
    "easein_circ", "easeout_circ", "easeinout_circ",
    "easein_sine", "easeout_sine", "easeinout_sine",
    "easein_back", "easeout_back", "easeinout_back",
    "easein_elastic", "easeout_elastic", "easeinout_elastic",
    "easein_bounce", "easeout_bounce", "easeinout_bounce",
};

} // namespace

double Ease(int32_t type, double t, double b, double c, double d) {
  // Example: t 300 of d 1000 gives u 0.3 and v 0.6; d of 0 would make both infinite or NaN.
  const double u = t / d, v = t / (d / 2);
  double w;
  switch (type) {
  case EASE_IN_QUAD: return b + c * u * u;
  case EASE_OUT_QUAD: return b - c * u * (u - 2);
  case EASE_INOUT_QUAD:
    if (v < 1) return b + c / 2 * v * v;
    w = v - 1;
    // The halves meet: at v = 1, w = 0 gives b + c/2 as the first half does, and at v = 2, w = 1
    // gives b + c.
    return b - c / 2 * (w * (w - 2) - 1);
  case EASE_IN_CUBIC: return b + c * u * u * u;
  case EASE_OUT_CUBIC:
    w = u - 1;
    return b + c * (w * w * w + 1);
  case EASE_INOUT_CUBIC:
    if (v < 1) return b + c / 2 * v * v * v;
    w = v - 2;
    return b + c / 2 * (w * w * w + 2);
  case EASE_IN_QUART: return b + c * u * u * u * u;
  case EASE_OUT_QUART:
    w = u - 1;
    return b - c * (w * w * w * w - 1);
  case EASE_INOUT_QUART:
    if (v < 1) return b + c / 2 * v * v * v * v;
    w = v - 2;
    return b - c / 2 * (w * w * w * w - 2);
  case EASE_IN_QUINT: return b + c * u * u * u * u * u;
  case EASE_OUT_QUINT:
    w = u - 1;
    return b + c * (w * w * w * w * w + 1);
  case EASE_INOUT_QUINT:
    if (v < 1) return b + c / 2 * v * v * v * v * v;
    w = v - 2;
    return b + c / 2 * (w * w * w * w * w + 2);
  case EASE_IN_EXPO:
    // Without the guard pow(2, -10) would leave b about 0.001 c away from b at t = 0; the out
    // curve is pinned at t == d likewise.
    return t == 0 ? b : b + c * std::pow(2.0, 10 * (u - 1));
  case EASE_OUT_EXPO:
    return t == d ? b + c : b + c * (1 - std::pow(2.0, -10 * u));
  case EASE_INOUT_EXPO:
    if (t == 0) return b;
    if (t == d) return b + c;
    if (v < 1) return b + c / 2 * std::pow(2.0, 10 * (v - 1));
    return b + c / 2 * (2 - std::pow(2.0, -10 * (v - 1)));
  // t must stay within [0, d] here: beyond it the square root's argument goes negative.
  case EASE_IN_CIRC: return b - c * (std::sqrt(1 - u * u) - 1);
  case EASE_OUT_CIRC:
    w = u - 1;
    return b + c * std::sqrt(1 - w * w);
  case EASE_INOUT_CIRC:
    if (v < 1) return b - c / 2 * (std::sqrt(1 - v * v) - 1);
    w = v - 2;
    return b + c / 2 * (std::sqrt(1 - w * w) + 1);
  case EASE_IN_SINE: return b + c - c * std::cos(u * kHalfPi);
  case EASE_OUT_SINE: return b + c * std::sin(u * kHalfPi);
  // Uses t and d directly instead of u or v.
  case EASE_INOUT_SINE: return b - c / 2 * (std::cos(t * kPi / d) - 1);
  // At u = 1 the bracket is 1, giving b + c; for small u it is negative, so the curve first dips
  // below b.
  case EASE_IN_BACK: return b + c * u * u * ((kBack + 1) * u - kBack);
  case EASE_OUT_BACK:
    w = u - 1;
    return b + c * (w * w * ((kBack + 1) * w + kBack) + 1);
  case EASE_INOUT_BACK: {
    // About 2.595, the in-out overshoot.
    const double s = kBack * kBackInOut;
    if (v < 1) return b + c / 2 * (v * v * ((s + 1) * v - s));
    w = v - 2;
    return b + c / 2 * (w * w * ((s + 1) * w + s) + 2);
  }
  case EASE_IN_ELASTIC:
    if (t == 0) return b;
    if (u == 1) return b + c;
    return b - c * Elastic(u - 1, 1, d, kElasticPeriod * d);
  case EASE_OUT_ELASTIC:
    if (t == 0) return b;
    if (u == 1) return b + c;
    return b + c + c * Elastic(u, -1, d, kElasticPeriod * d);
  case EASE_INOUT_ELASTIC:
    if (t == 0) return b;
    // The end is tested on v here and on u in the single-sided elastic cases, both as exact
    // equality.
    if (v == 2) return b + c;
    w = v - 1;
    if (v < 1) return b - 0.5 * c * Elastic(w, 1, d, kElasticPeriodInOut * d);
    return b + c + 0.5 * c * Elastic(w, -1, d, kElasticPeriodInOut * d);
  case EASE_IN_BOUNCE: return b + c - Bounce(d - t, 0, c, d);
  case EASE_OUT_BOUNCE: return Bounce(t, b, c, d);
  case EASE_INOUT_BOUNCE:
    // Each half covers c/2 at double speed: the first mirrors the bounce in time, the second
    // offsets it by c/2.
    if (t < d / 2) return b + 0.5 * (c - Bounce(d - 2 * t, 0, c, d));
    return b + 0.5 * Bounce(2 * t - d, 0, c, d) + c / 2;
  // Also EASE_LINEAR: b 0, c 40 at t 250 of d 1000 gives 10.
  default: return b + t * (c / d);
  }
}

int32_t EaseTypeByName(std::string_view name) {
  // Exact, case-sensitive comparison; an unknown name falls through to EASE_LINEAR.
  for (int32_t i = 1; i < EASE_COUNT; ++i)
    if (name == kNames[i]) return i;
  return EASE_LINEAR;
}

} // namespace orvanta
