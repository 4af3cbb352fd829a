/*
 * Tests for CVariant, a value held either as an integer or as text. They cover text-to-integer
 * conversion with its 32-bit wrap and clamp rules, and the truth test for conditions. They also
 * cover integer formatting, IsNumeric, and how writes replace the cached form.
 */
#include "script/Variant.h"

#include <gtest/gtest.h>

using namespace orvanta;

TEST(Variant, NewValueIsIntegerZero) {
  CVariant v;
  EXPECT_FALSE(v.IsString());
  EXPECT_EQ(v.GetInt(), 0);
  EXPECT_EQ(v.GetString(), "0");
}

TEST(Variant, TextToInteger) {
  // Leading whitespace and one sign are allowed, and hex only when the text starts with 0x. A
  // value within 32 bits wraps: 3000000000 gives -1294967296. A larger magnitude clamps to
  // 4294967295 before the sign: "-4294967296" becomes -4294967295, which as int32 is 1.
  struct { const char* in; int32_t out; } cases[] = {
      {"", 0}, {"12", 12}, {"  -7x", -7}, {"+3", 3}, {"\t\n42", 42}, {"abc", 0},
      {"-5", -5}, {"0x1F", 31}, {"0X1f", 31}, {"0x", 0}, {"0xg", 0},
      {"0x-5", 0},  // no sign after the prefix
      {" 0x10", 0}, {"-0x10", 0}, // base 16 only when the text starts with 0x
      {"2147483648", INT32_MIN}, {"4294967295", -1}, {"-2147483649", 2147483647},
      // beyond 32 bits: 4294967295, then the sign negates it
      {"4294967296", -1}, {"-4294967296", 1}, {"-4294967295", 1}, {"-99999999999", 1},
      {"  -18446744073709551616x", 1}, {"-0x100000000", 0}, {"+4294967296", -1},
      {"0xFFFFFFFF", -1}, {"0x100000000", -1}, {"99999999999999999999999", -1},
      // around nine digits
      {"999999999", 999999999}, {"123456789x", 123456789}, {"3000000000", -1294967296},
      {"9999999999", -1}, {"7abc", 7}, {"0123", 123},
  };
  for (auto& c : cases) {
    CVariant v(std::string{c.in});
    EXPECT_EQ(v.GetInt(), c.out) << c.in;
    EXPECT_EQ(v.GetString(), c.in) << "text form is kept";
  }
}

TEST(Variant, ConditionTruth) {
  // Results match reading the leading decimal number after whitespace and a sign and testing it
  // for non-zero. "0x1F" stops at the x and reads 0, and "1 0" stops at the space and reads 1.
  // Magnitudes past 32 bits are still true.
  struct { const char* in; bool truth; } cases[] = {
      {"", false}, {"0", false}, {"1", true}, {"-1", true}, {"+0", false}, {"000", false},
      {"0007", true}, {"  \t 2", true}, {"abc", false}, {"1abc", true}, {"0abc", false},
      {"4294967296", true}, {"8589934592", true}, {"-4294967296", true},
      {"18446744073709551616", true}, {"0x1F", false}, {"--1", false}, {"- 1", false},
      {"1 0", true}, {" 0 1", false}, {"\xE3\x81\x82" "1", false},
  };
  for (auto& c : cases) EXPECT_EQ(IsTrueCondition(c.in), c.truth) << c.in;
}

TEST(Variant, IntegerToText) {
  struct { int32_t in; const char* out; } cases[] = {
      {0, "0"}, {42, "42"}, {-5, "-5"}, {INT32_MIN, "-2147483648"}, {INT32_MAX, "2147483647"},
  };
  // INT32_MIN has no positive counterpart, yet it must format in full.
  for (auto& c : cases) EXPECT_EQ(CVariant(c.in).GetString(), c.out);
}

TEST(Variant, IsNumeric) {
  // The whole text must be an optional '-' followed by decimal digits, or "0x" followed by hex
  // digits. A lone "-" and a bare "0x" count. A '+', a space, a decimal point or a sign before 0x
  // do not.
  struct { const char* in; bool numeric; } cases[] = {
      {"", false}, {"5", true}, {"-5", true}, {"-", true}, {"0x", true}, {"0X1F", true},
      {"0x1g", false}, {"+1", false}, {" 1", false}, {"1.5", false}, {"--1", false},
      {"-0x1", false}, {"12a", false},
  };
  for (auto& c : cases) EXPECT_EQ(CVariant(std::string{c.in}).IsNumeric(), c.numeric) << c.in;
  EXPECT_TRUE(CVariant(-3).IsNumeric());
}

TEST(Variant, WritesReplaceTheCachedForm) {
  // GetInt caches the parsed integer; the later SetString must replace that cache.
  CVariant v(std::string("12"));
  EXPECT_EQ(v.GetInt(), 12);
  v.SetString("34");
  EXPECT_EQ(v.GetInt(), 34);
  v.SetInt(7);
  EXPECT_FALSE(v.IsString());
  EXPECT_EQ(v.GetString(), "7");
  v.SetInt(8);
  EXPECT_EQ(v.GetString(), "8");
  v.SetString("x");
  EXPECT_TRUE(v.IsString());
  EXPECT_EQ(v.GetInt(), 0);
}
