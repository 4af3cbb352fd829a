#include <gtest/gtest.h>

#include <climits>

#include "input/UISlider.h"

using namespace orvanta;

// Knob offsets and values in both directions, with products beyond 32
// bits and divisions that truncate toward zero.
TEST(SliderMaths, OffsetOfValue) {
  struct Case { int64_t now, min, range; int track, offset; };
  const Case cases[] = {
      {75, 50, 50, 100, 50},          // half-way
      {50, 50, 50, 100, 0},
      {100, 50, 50, 100, 100},
      {200, 50, 50, 100, 100},        // above the range: as the maximum
      {-5, 50, 50, 100, 0},           // below: as the minimum
      {1, 0, 3, 10, 3},               // 10 / 3 truncated
      {25, 100, -100, 200, 150},      // negative range: runs from 100 down to 0
      {150, 100, -100, 200, 0},       // clamped to 100
      {-50, 100, -100, 200, 200},     // clamped to 0
      {2000000000, 0, 2000000000, 300, 300},            // 6e11 in the product
      {1000000000, 0, 2000000000, 7, 3},                // 7e9 / 2e9
      {0, INT_MIN, int64_t(INT_MAX) - INT_MIN, 500, 250}, // the whole int range
      {INT_MAX, INT_MIN, int64_t(INT_MAX) - INT_MIN, 500, 500},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SliderOffset(c.now, c.min, c.range, c.track), c.offset)
        << c.now << " in " << c.min << "+" << c.range << " over " << c.track;
}

TEST(SliderMaths, ValueOfOffset) {
  struct Case { int offset; int64_t min, range; int track; int64_t value; };
  const Case cases[] = {
      {0, 50, 50, 100, 50},
      {100, 50, 50, 100, 100},
      {33, 0, 100, 200, 16},          // 16.5 truncated
      {1, 100, -100, 30, 97},         // -3.33 truncated toward zero, not down
      {30, 100, -100, 30, 0},
      {3, 0, 2000000000, 7, 857142857},
      {250, INT_MIN, int64_t(INT_MAX) - INT_MIN, 500, -1},
      {500, INT_MIN, int64_t(INT_MAX) - INT_MIN, 500, INT_MAX},
      {0, INT_MIN, int64_t(INT_MAX) - INT_MIN, 500, INT_MIN},
      {299, -2000000000, 4000000000, 300, 1986666666}, // 1196e9 / 300 = 3986666666.67
  };
  for (const Case& c : cases)
    EXPECT_EQ(SliderValue(c.offset, c.min, c.range, c.track), c.value)
        << c.offset << " in " << c.min << "+" << c.range << " over " << c.track;
}
