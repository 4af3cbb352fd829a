#include "script/ParameterList.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace orvanta;

namespace {
std::string Keys(const CParameterList& p) {
  std::string s;
  for (const auto& [key, value] : p) s += key + "=" + value + " ";
  return s;
}
} // namespace

// The map interface the tag code relies on: byte-wise key order (bytes
// above 0x7F after ASCII), emplace that keeps the first value, operator[]
// that inserts, at that throws.
TEST(ParameterList, MapInterface) {
  CParameterList p{{"y", "1"}, {"\xe3\x81\x82", "2"}, {"0", "3"}, {"y", "dropped"}, {"\v", "4"}};
  EXPECT_EQ(Keys(p), "\v=4 0=3 y=1 \xe3\x81\x82=2 ");
  EXPECT_FALSE(p.emplace("y", "5").second);
  EXPECT_TRUE(p.emplace(std::string("a"), std::string("6")).second);
  p["b"] = "7";
  p["y"] += "8";
  EXPECT_EQ(Keys(p), "\v=4 0=3 a=6 b=7 y=18 \xe3\x81\x82=2 ");
  EXPECT_EQ(p.count("b"), 1u);
  EXPECT_EQ(p.count("c"), 0u);
  EXPECT_EQ(p.find("c"), p.end());
  EXPECT_EQ(p.at("a"), "6");
  EXPECT_THROW(p.at("c"), std::out_of_range);
  EXPECT_EQ(p.erase("0"), 1u);
  EXPECT_EQ(p.erase("0"), 0u);
  EXPECT_EQ(p.size(), 5u);
  CParameterList q{{"a", "6"}, {"b", "7"}, {"y", "18"}, {"\xe3\x81\x82", "2"}, {"\v", "4"}};
  EXPECT_EQ(p, q);
  q["a"] = "x";
  EXPECT_FALSE(p == q);
}
