/*
 * Unit tests for the expression evaluator of COrvantaVariables, where an empty result marks a
 * failed expression. Most tests pass expression strings to Evaluate and compare the returned text.
 * The fixture registers the apostrophe as the quote character before each test, so quoted text
 * literals work. Exists checks whether evaluating created a name in the store as a side effect.
 * The last test drives EvaluateParameter, which evaluates once for each leading dollar sign.
 */
#include "script/OrvantaVariables.h"

#include <gtest/gtest.h>

using namespace orvanta;

namespace {

struct Expression : ::testing::Test {
  COrvantaVariables vars;
  // Without this quote character the apostrophe is an ordinary name character, as the plain store
  // in TextLiterals shows.
  void SetUp() override { vars.AddQuote('\''); }
  // Find yields nullptr for a name the store does not hold, so this observes which names an
  // evaluation created.
  bool Exists(const std::string& name) { return vars.Find(name) != nullptr; }
};

struct Case {
  const char* expr;
  const char* result;
};

void ExpectAll(COrvantaVariables& vars, std::initializer_list<Case> cases) {
  // Streaming the expression into the failure message identifies the failing row of a table.
  for (const Case& c : cases) EXPECT_EQ(vars.Evaluate(c.expr), c.result) << c.expr;
}

} // namespace

TEST_F(Expression, ReferenceTable) {
  // Division truncates toward zero (-7/2 is -3, -7%3 is -1) and division by zero fails. +
  // concatenates unless both sides read as numbers ('abc'+1 is abc1, '1'+'2' is 3). Equality
  // against text compares text forms, so '05'==5 is 0. An unclosed parenthesis or a trailing ')'
  // still returns the value read so far ("(1" gives 1).
  ExpectAll(vars, {
      {"1+2*3", "7"}, {"(1+2)*3", "9"}, {"10-4-3", "3"}, {"7/2", "3"}, {"-7/2", "-3"},
      {"-7%3", "-1"}, {"7%0", ""}, {"'abc'+1", "abc1"}, {"'1'+'2'", "3"}, {"'a'+'b'", "ab"},
      {"'x'=='x'", "1"}, {"'05'==5", "0"}, {"'5'<6", "1"}, {"0x1F+1", "32"}, {"-0x10", "-16"},
      {"1 - -2", "3"}, {"1 * -2", "-2"}, {"-a", ""}, {"1 2", ""}, {"1+", ""}, {"(1", "1"},
      {"1)+5", "1"}, {"'a", ""},
  });
  // "-a" failed, yet it still created a as integer 0, because names are looked up while
  // tokenising.
  EXPECT_EQ(vars.GetInt("a"), 0);
  EXPECT_TRUE(Exists("a"));
}

TEST_F(Expression, PrecedenceAndAssociativity) {
  // && binds tighter than ||: "2==2&&0||1" groups as (1&&0)||1, which is 1. Comparisons bind
  // looser than +, so "1+2<4" is 3<4. Tab, CR and LF are skipped like spaces.
  ExpectAll(vars, {
      {"2*7%4", "2"}, {"2*(7%4)", "6"}, {"100/10/5", "2"}, {"1+2<4", "1"}, {"3<2+2", "1"},
      {"1<2==1", "1"}, {"2==2&&0||1", "1"}, {"1||0&&0", "1"}, {"0&&1||0", "0"},
      {"1+2==3&&4>=4", "1"}, {"5!=5||3<=2", "0"}, {" \t1\r\n+\n2 ", "3"},
      {"((2))*((3+4))", "14"}, {"2*(3+(4-1))", "12"},
  });
}

TEST_F(Expression, IntegerWrapAround) {
  // Arithmetic wraps at 32 bits: 65537*65537 is 4295098369, and minus 2^32 that leaves 131073. A
  // decimal or hex literal above INT32_MAX clamps to 2147483647. That is why "-2147483648" negates
  // the clamped value and gives -2147483647.
  ExpectAll(vars, {
      {"2147483647+1", "-2147483648"}, {"0-2147483647-2", "2147483647"},
      {"65536*65536", "0"}, {"65537*65537", "131073"}, {"2147483647*2", "-2"},
      {"(0-2147483647-1)/-1", "-2147483648"}, {"(0-2147483647-1)%-1", "0"}, {"7/-1", "-7"},
      {"99999999999", "2147483647"}, {"0xFFFFFFFF", "2147483647"}, {"-2147483648", "-2147483647"},
      {"7%-3", "1"}, {"0x", "0"},
  });
}

TEST_F(Expression, TextAndNumberCoercion) {
  vars.SetString("s", "0x10");
  vars.SetString("e", "");
  // Text that IsNumeric accepts adds, and other text concatenates (' 1'+1 is " 11", '1.5'+1 is
  // "1.51"). -, * and ordering read the leading integer ('12abc'*2 is 24, 'a'-1 is -1). Equality
  // keeps text forms apart, so s==16 is 0 while s>=16 is 1.
  ExpectAll(vars, {
      {"'0x10'+1", "17"}, {"' 1'+1", " 11"}, {"'+1'+1", "+11"}, {"'1.5'+1", "1.51"},
      {"'-'+1", "1"}, {"'5'==5", "1"}, {"5=='5'", "1"}, {"'0x10'==16", "0"}, {"s>=16", "1"},
      {"s==16", "0"}, {"'abc'<1", "1"}, {"'12abc'*2", "24"}, {"e+1", "1"}, {"e+'x'", "x"},
      {"'a'-1", "-1"}, {"'x'!='y'", "1"}, {"'1'&&'abc'", "0"},
  });
}

TEST_F(Expression, TextLiterals) {
  // Inside quotes a backslash keeps the next character literally, so 'a\qb' gives aqb. Two
  // adjacent literals, or a literal glued to a name, fail.
  ExpectAll(vars, {
      {"'it\\'s'", "it's"}, {"'a\\\\b'", "a\\b"}, {"'a\\qb'", "aqb"}, {"''", ""},
      {"''+''", ""}, {"'a b'+'c'", "a bc"}, {"1 'x", "1"}, {"'x' 'y'", ""}, {"'a'+'b", ""},
      {"'x'y", ""}, {"a'b'", ""},
  });
  // Without a quote character the apostrophe is part of a name.
  COrvantaVariables plain;
  // With no quote characters, 'a' is a single name: it reads as 0 and gets created.
  EXPECT_EQ(plain.Evaluate("'a'"), "0");
  EXPECT_TRUE(plain.Find("'a'"));
}

TEST_F(Expression, MultiByteCharacters) {
  // Shift_JIS 0x83 0x5C and 0x83 0x7C: trail bytes equal to '\' and '|'.
  const std::string so = "\x83\x5C", po = "\x83\x7C";
  // Under Shift_JIS the 0x5C trail byte belongs to the double-byte character. It does not escape
  // the closing quote, so the literal comes back intact.
  EXPECT_EQ(vars.Evaluate("'" + so + "'"), so);
  vars.SetInt(po, 0);
  // Likewise the 0x7C trail byte stays inside the name and is not read as part of ||.
  EXPECT_EQ(vars.Evaluate(po + "||1"), "1");
  EXPECT_EQ(vars.Evaluate(po + "+1"), "1");
  // In UTF-8 0x83 is no lead byte: the backslash escapes the quote.
  vars.SetCharset(Utf8);
  // Under UTF-8 the 0x5C escapes the closing quote, so the literal is left open and the expression
  // fails.
  EXPECT_EQ(vars.Evaluate("'" + so + "'"), "");
  // A three-byte UTF-8 character inside a literal is copied through whole and concatenated.
  EXPECT_EQ(vars.Evaluate("'\xE3\x81\x82'+1"), "\xE3\x81\x82" "1");
}

TEST_F(Expression, NamesAndArrays) {
  vars.SetInt("i", 3);
  vars.SetString("a.4.x", "hit");
  vars.SetInt("arr.size", 3);
  vars.SetInt("arr.2", 7);
  vars.SetInt("j", 1);
  vars.SetInt("idx.1", 2);
  // A dot followed by a parenthesis computes that part of the name: with i=3, a.(i+1).x becomes
  // a.4.x. An unclosed computed part still resolves. =, !, & and | are not operators here, so a=b
  // is one name that reads 0.
  ExpectAll(vars, {
      {"a.(i+1).x", "hit"}, {"arr.(i-1)", "7"}, {"arr.(i-1", "7"}, {"arr.(idx.(j))*2", "14"},
      {"arr.size-1", "2"}, {"a=b", "0"}, {"a!b+1", "1"}, {"x&y|z", "0"},
  });
  EXPECT_TRUE(Exists("a=b"));
  EXPECT_TRUE(Exists("a!b"));
  EXPECT_TRUE(Exists("x&y|z"));
  // A failed computed part fails the expression and names nothing.
  EXPECT_EQ(vars.Evaluate("arr.(1 2)"), "");
  EXPECT_FALSE(Exists("arr."));
  EXPECT_FALSE(Exists("arr.1 2"));
}

TEST_F(Expression, NamingCreatesVariables) {
  EXPECT_EQ(vars.Evaluate("fresh"), "0");
  ASSERT_TRUE(Exists("fresh"));
  EXPECT_FALSE(vars.Find("fresh")->IsString());
  // Every name is looked up while tokenising, even when the expression fails
  // later: no short circuit.
  EXPECT_EQ(vars.Evaluate("1 || late"), "1");
  EXPECT_TRUE(Exists("late"));
  EXPECT_EQ(vars.Evaluate("(1 2) + after"), "");
  EXPECT_TRUE(Exists("after"));
  // Unlike the parenthesised failure above, adjacent values at the top level keep never from being
  // created.
  EXPECT_EQ(vars.Evaluate("1 2 never"), "");
  EXPECT_FALSE(Exists("never"));
  // Evaluation reads variables; it never changes them.
  vars.SetString("t.n", "5");
  EXPECT_EQ(vars.Evaluate("t.n+1"), "6");
  // Using t.n in arithmetic did not convert the stored text to an integer.
  EXPECT_TRUE(vars.Find("t.n")->IsString());
}

TEST_F(Expression, MalformedExpressionsAreEmpty) {
  // Failures include a leading binary operator, unary minus before a parenthesis or another minus,
  // digits glued to letters, a second leading zero before 0x, and zero divisors. Unary plus is
  // accepted, so "1++2" is 3.
  ExpectAll(vars, {
      {"", ""}, {"   ", ""}, {"()", ""}, {"*2", ""}, {"2*", ""}, {"1 + * 2", ""}, {"-(1)", ""},
      {"--1", ""}, {"(1)2", ""}, {"1(2)", ""}, {"1abc", ""}, {"00x1", ""}, {"1/0", ""},
      {"5%(1-1)", ""}, {"1+(2 3)", ""}, {")", ""}, {"1<<2", ""}, {"+5", "5"}, {"1++2", "3"},
  });
}

TEST_F(Expression, NestingLimit) {
  // nested(n) wraps the literal 1 in n pairs of parentheses.
  auto nested = [](int n) { return std::string(n, '(') + "1" + std::string(n, ')'); };
  EXPECT_EQ(vars.Evaluate(nested(256)), "1");
  // Depth 256 is the deepest nesting accepted; 257 fails.
  EXPECT_EQ(vars.Evaluate(nested(257)), "");
  // Huge or unbalanced inputs must fail with an empty result rather than recurse without bound.
  EXPECT_EQ(vars.Evaluate(std::string(200000, '(')), "");
  EXPECT_EQ(vars.Evaluate("1+" + nested(100000)), "");
  std::string names;
  // Each "a(" opens one more parenthesis after a name, so 300 repetitions nest past the 256 limit.
  for (int k = 0; k < 300; ++k) names += "a(";
  EXPECT_EQ(vars.Evaluate(names), "");
}

TEST_F(Expression, ParameterValues) {
  vars.SetInt("x", 5);
  vars.SetString("y", "x+1");
  vars.SetString("z", "y");
  // Text without a leading $ comes back unchanged. Each $ evaluates once more: $$$z goes z to "y",
  // then "x+1", then 6. A lone $ or a failing expression gives empty, and a $ inside the text
  // stays literal.
  struct { const char* in; const char* out; } cases[] = {
      {"x", "x"}, {"$x", "5"}, {"$y", "x+1"}, {"$$y", "6"}, {"$$$z", "6"}, {"$", ""},
      {"$1+", ""}, {"$'a'+x", "a5"}, {"a$x", "a$x"}, {"$$", ""},
  };
  for (auto& c : cases) EXPECT_EQ(EvaluateParameter(vars, c.in), c.out) << c.in;
}
