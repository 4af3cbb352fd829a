// The easing curves of tweens (Robert Penner's equations).
#pragma once

#include <cstdint>
#include <string_view>

namespace orvanta {

enum EaseType : int32_t {
  EASE_LINEAR = 0,
  EASE_IN_QUAD, EASE_OUT_QUAD, EASE_INOUT_QUAD,
  EASE_IN_CUBIC, EASE_OUT_CUBIC, EASE_INOUT_CUBIC,
  EASE_IN_QUART, EASE_OUT_QUART, EASE_INOUT_QUART,
  EASE_IN_QUINT, EASE_OUT_QUINT, EASE_INOUT_QUINT,
  EASE_IN_EXPO, EASE_OUT_EXPO, EASE_INOUT_EXPO,
  EASE_IN_CIRC, EASE_OUT_CIRC, EASE_INOUT_CIRC,
  EASE_IN_SINE, EASE_OUT_SINE, EASE_INOUT_SINE,
  EASE_IN_BACK, EASE_OUT_BACK, EASE_INOUT_BACK,
  EASE_IN_ELASTIC, EASE_OUT_ELASTIC, EASE_INOUT_ELASTIC,
  EASE_IN_BOUNCE, EASE_OUT_BOUNCE, EASE_INOUT_BOUNCE,
  EASE_COUNT
};

// The value of curve type at time t of d (d > 0), starting at b and
// changing by c. Unknown types are linear.
double Ease(int32_t type, double t, double b, double c, double d);

// "easein_quad" and the like; any other name is EASE_LINEAR.
int32_t EaseTypeByName(std::string_view name);

} // namespace orvanta
