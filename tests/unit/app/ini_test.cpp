#include "app/Ini.h"

#include <gtest/gtest.h>

using namespace orvanta;

TEST(Ini, Atoi) {
  struct { const char* in; int out; } cases[] = {
      {"", 0}, {"12", 12}, {"  -7x", -7}, {"+3", 3}, {"0x1F", 0}, {"true", 0},
      {"\t\n 42", 42}, {"- 1", 0}, {"4294967297", 1}, {"-2147483648", INT32_MIN},
  };
  for (auto& c : cases) EXPECT_EQ(Atoi(c.in), c.out) << c.in;
}
