/*
 * Tests the charset-aware string helpers, which must step over a double-byte Shift_JIS or EUC-JP
 * character whole, so that a trail byte equal to an ASCII delimiter, backslash or letter is never
 * matched on its own. Each case names its ScriptCharset. The same UTF-8 bytes pair up differently
 * when read as Shift_JIS, and several cases pin that on purpose.
 */
#include "util/StringUtil.h"

#include <gtest/gtest.h>

using namespace orvanta;

using Texts = std::vector<std::string>;

// ソ (0x83 0x5C) and 表 (0x95 0x5C) end in a backslash byte; あ in UTF-8 is
// E3 81 82, which Shift_JIS would read as a pair and a lead byte.
#define SO "\x83\x5c"
#define HYO "\x95\x5c"
#define A_UTF8 "\xe3\x81\x82"

// A delimiter preceded by an escape character is kept as text and the escape is dropped, and an
// escaped escape leaves one backslash. An empty delimiter returns the whole text as a single
// piece.
TEST(StringUtil, Split) {
  struct { std::string text, delim, escapes; ScriptCharset cs; Texts out; } cases[] = {
      {"a,b,,c", ",", "", ShiftJis, {"a", "b", "", "c"}},
      {"", ",", "", ShiftJis, {""}},
      {",", ",", "", ShiftJis, {"", ""}},
      {"a::b:c::", "::", "", ShiftJis, {"a", "b:c", ""}},
      {"a\\,b", ",", "\\", ShiftJis, {"a,b"}},
      {"a\\\\,b", ",", "\\", ShiftJis, {"a\\", "b"}},
      {"x\\\ny", "\n", "\\", ShiftJis, {"x", "y"}},
      {"x\\\ny", ",", "\\", ShiftJis, {"x\ny"}},
      {"a$,b\\,c", ",", "\\$", ShiftJis, {"a,b,c"}},
      {"a,b\\", ",", "\\", ShiftJis, {"a", "b\\"}}, // trailing escape is kept
      {"a," "\x83", ",", "", ShiftJis, {"a", "\x83"}}, // trailing lead byte
      {SO "," HYO "\\" SO, ",", "", ShiftJis, {SO, HYO "\\" SO}},
      {SO "\\" HYO, "\\", "", ShiftJis, {SO, HYO}},
      {SO "x,y", ",", "\\", ShiftJis, {SO "x", "y"}},
      {A_UTF8 ",b", ",", "", ShiftJis, {A_UTF8 ",b"}}, // E3 81 | 82 2C
      {A_UTF8 ",b", ",", "", Utf8, {A_UTF8, "b"}},
      {"abc", "", "", ShiftJis, {"abc"}},
  };
  for (auto& c : cases)
    EXPECT_EQ(Split(c.text, c.delim, c.escapes, c.cs), c.out) << c.text << " | " << c.delim;
}

// Matches are taken left to right without overlap, and the inserted text is not searched again, so
// "aaa" with a→aa gives six a's. An empty pattern changes nothing. A lone trailing lead byte can
// still be matched as a character.
TEST(StringUtil, ReplaceAll) {
  struct { std::string text, from, to; ScriptCharset cs; std::string out; } cases[] = {
      {SO "\\", "\\", "/", ShiftJis, SO "/"},
      {SO SO "\\" HYO "\\", "\\", "/", ShiftJis, SO SO "/" HYO "/"},
      {"yyyy/mm/dd", "yyyy", "2024", ShiftJis, "2024/mm/dd"},
      {"aaa", "a", "aa", ShiftJis, "aaaaaa"},
      {"abab", "ab", "", ShiftJis, ""},
      {"ab\x83", "\x83", "X", ShiftJis, "abX"},
      {A_UTF8, "\x82", "X", ShiftJis, "\xe3\x81X"},
      {A_UTF8 "\x82", "\x82", "X", Utf8, A_UTF8 "X"},
      {"x" A_UTF8 "x", "x", A_UTF8, Utf8, A_UTF8 A_UTF8 A_UTF8},
      {"abc", "", "X", ShiftJis, "abc"},
  };
  for (auto& c : cases)
    EXPECT_EQ(ReplaceAll(c.text, c.from, c.to, c.cs), c.out) << c.text << " | " << c.from;
}

// Only ASCII A–Z and a–z change, and the neighbouring '@', '[', '`' and '{' mark the edges of
// those ranges. A letter byte that is the trail byte of a double-byte character stays as it is.
TEST(StringUtil, CaseFolding) {
  struct { std::string text; ScriptCharset cs; std::string lower, upper; } cases[] = {
      {"abcXYZ09@[`{", ShiftJis, "abcxyz09@[`{", "ABCXYZ09@[`{"},
      {"\x82\x61\x82\x41", ShiftJis, "\x82\x61\x82\x41", "\x82\x61\x82\x41"},
      {A_UTF8 "a", ShiftJis, A_UTF8 "a", A_UTF8 "a"}, // 82 61 reads as a pair
      {A_UTF8 "a", Utf8, A_UTF8 "a", A_UTF8 "A"},
      {"aB\x83", ShiftJis, "ab\x83", "AB\x83"},
      {"\xa4\x61" "b", EucJp, "\xa4\x61" "b", "\xa4\x61" "B"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(ToLower(c.text, c.cs), c.lower) << c.text;
    EXPECT_EQ(ToUpper(c.text, c.cs), c.upper) << c.text;
  }
}

// Skip and take count characters, not bytes. A skip past the end gives empty text, a take beyond
// the end stops at the end, and a lone trailing lead byte counts as one character.
TEST(StringUtil, SubstrChars) {
  struct { std::string text; std::size_t skip, take; ScriptCharset cs; std::string out; } cases[] = {
      {SO HYO SO, 1, 1, ShiftJis, HYO},
      {"a" SO "b", 0, 2, ShiftJis, "a" SO},
      {"a" SO "b", 2, 100, ShiftJis, "b"},
      {"a" SO "b", 5, 1, ShiftJis, ""},
      {"a\x83", 1, 5, ShiftJis, "\x83"},
      {"a" A_UTF8 "b", 1, 1, Utf8, A_UTF8},
      {"a\xe3\x81", 1, 1, Utf8, "\xe3"}, // a cut-off character counts bytewise
  };
  for (auto& c : cases) EXPECT_EQ(SubstrChars(c.text, c.skip, c.take, c.cs), c.out) << c.text;
}

// The results show the flags are prefix, then uppercase. The "0x" prefix stays lowercase even with
// uppercase digits, and zero prints as a single "0".
TEST(StringUtil, FormatHex) {
  EXPECT_EQ(FormatHex(0, false, false), "0");
  EXPECT_EQ(FormatHex(0xABC, false, false), "abc");
  EXPECT_EQ(FormatHex(0xABC, false, true), "ABC");
  EXPECT_EQ(FormatHex(0x0F, true, false), "0xf");
  EXPECT_EQ(FormatHex(0xDEADBEEF, true, true), "0xDEADBEEF");
}
