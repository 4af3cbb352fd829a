/*
 * Runs the var tag through FakeHost: each test passes name/value parameter pairs to Run, then
 * reads results back through Str, Int, Exists and the expression evaluator. Table tests append
 * name (and often system) to each case, so a case lists only what varies. FakeHost's charset,
 * file, randoms and log fields set the script encoding, the file named in messages and the queued
 * raw random values, and capture logged messages. Several tests also check that the log stays
 * empty, so a wrong path that only logs still fails.
 */
#include "vartag/FakeHost.h"

#include "util/Charset.h"

#include <gtest/gtest.h>

using namespace orvanta;
using namespace std::string_literals;

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// "\x82\xa0\x82\xa2\x82\xa4": three Shift_JIS hiragana.
const std::string kSjisThree = "\x82\xa0\x82\xa2\x82\xa4";

} // namespace

// A data value is stored as text that expressions still read as a number: 5 plus 1 evaluates to 6.
// When data and system are both given, data is stored and system is ignored.
TEST(VarTag, DataStoresTextAndWinsOverSystem) {
  FakeHost h;
  h.Run({{"name", "x"}, {"data", "5"}});
  EXPECT_EQ(h.vars.Evaluate("x+1"), "6");
  h.Run({{"name", "x"}, {"data", "abc"}, {"system", "length"}, {"source", "zz"}});
  EXPECT_EQ(h.Str("x"), "abc");
  // Unknown, differently cased or absent system: nothing happens.
  for (const char* system : {"Length", "nosuch", ""}) {
    // Each of these leaves y unset, so system names match case-sensitively and an empty one
    // selects nothing.
    h.Run({{"name", "y"}, {"system", system}, {"source", "zz"}});
    EXPECT_FALSE(h.Exists("y")) << system;
  }
  // A name with neither data nor system creates nothing either, and none of these runs logs.
  h.Run({{"name", "y"}});
  EXPECT_FALSE(h.Exists("y"));
  EXPECT_TRUE(h.log.empty());
}

TEST(VarTag, StringFunctions) {
  // Each case gives only the system and its inputs; the loop adds name=r and reads the result from
  // r.
  struct Case {
    Params params;
    std::string expected;
  } cases[] = {
    {{{"system", "length"}, {"source", kSjisThree}}, "6"},
    {{{"system", "length"}}, "0"},
    {{{"system", "find"}, {"string", "c"}, {"source", "abc"}}, "2"},
    {{{"system", "find"}, {"string", "z"}, {"source", "abc"}}, "-1"},
    {{{"system", "find"}, {"string", ""}, {"source", "abc"}}, "0"},
    {{{"system", "substr"}, {"position", "1"}, {"length", "2"}, {"source", "abcd"}}, "bc"},
    {{{"system", "substr"}, {"position", "2"}, {"length", "2"}, {"source", "abcd"}}, "cd"},
    {{{"system", "substr"}, {"position", "4"}, {"length", "0"}, {"source", "abcd"}}, ""},
    {{{"system", "substr"}, {"position", " 1x"}, {"length", "+2"}, {"source", "abcd"}}, "bc"},
    // Negative values count as 0.
    {{{"system", "substr"}, {"position", "-3"}, {"length", "2"}, {"source", "abcd"}}, "ab"},
    {{{"system", "substr"}, {"position", "1"}, {"length", "-2"}, {"source", "abcd"}}, ""},
    {{{"system", "url_encode"}, {"source", "a b~\x82\xa0"}}, "a%20b~%82%A0"},
    {{{"system", "url_decode"}, {"source", "a+b%41%"}}, "a bA%"},
    {{{"system", "base64_encode"}, {"source", "ab"}}, "YWI="},
    {{{"system", "base64_encode"}, {"source", ""}}, ""},
    {{{"system", "hmac_sha1_base64"}, {"key", std::string(20, '\x0b')}, {"message", "Hi There"}},
     "thcxhlUFcmTii8C2+zeMjvFGvgA="},
    {{{"system", "hmac_sha1_base64"}, {"key", std::string(70, 'k')}, {"message", "msg"}},
     "dHHGpy4cclHwKBwYE9pC9uz4Bvs="},
    {{{"system", "hmac_sha1_base64"}, {"key", std::string(19, 'k')}, {"message", "msg"}}, ""},
    {{{"system", "to_utf8"}, {"source", "a\x82\xa0"}}, "a\xe3\x81\x82"},
    {{{"system", "to_sjis"}, {"source", "a\xe3\x81\x82"}}, "a\x82\xa0"},
    {{{"system", "convert_encoding"}, {"from", "sjis"}, {"to", "euc"}, {"source", "\x82\xa0"}},
     "\xa4\xa2"},
    {{{"system", "convert_encoding"}, {"from", "utf8"}, {"to", "jis"}, {"source", "\xe3\x81\x82"}},
     "\x1b$B$\"\x1b(B"},
    {{{"system", "convert_encoding"}, {"from", "euc"}, {"to", "utf8"}, {"source", "\xa4\xa2"}},
     "\xe3\x81\x82"},
    {{{"system", "os"}}, "windows"},
  };
  // A fresh host per case keeps one result out of the next. From the expectations, length counts
  // bytes (three two-byte characters give 6, no source gives 0), find gives a zero-based byte
  // index, -1 on a miss and 0 for an empty string, and substr reads numbers leniently (' 1x' as 1,
  // '+2' as 2).
  for (const Case& c : cases) {
    FakeHost h;
    Params p = c.params;
    // Appending to a copy puts name=r last without touching the table.
    p.emplace_back("name", "r");
    h.Run(p);
    // The first value is always the system name, which identifies the failing case.
    EXPECT_EQ(h.Str("r"), c.expected) << p.front().second << " " << p.back().second;
    // url_encode keeps '~' and writes other bytes as upper-case %XX; url_decode turns '+' into a
    // space and keeps a trailing lone '%'; hmac_sha1_base64 with the 19-byte key yields an empty
    // string without logging.
    EXPECT_TRUE(h.log.empty());
  }
}

// Decimal and hex (x or X) references decode to UTF-8, including code points above 0xFFFF. Values
// past 0x10FFFF, surrogates and numbers too long to hold each become the same three-byte sequence.
// The byte after the digits is dropped whether or not it is ';', an ampersand without '#' is
// copied, a reference cut off after '#' yields one NUL byte, and other bytes pass through
// unchanged.
TEST(VarTag, CharacterReferences) {
  struct Case {
    std::string source, expected;
  } cases[] = {
    {"A&#66;C", "ABC"},
    {"&#x3042;&#X3044;", "\xe3\x81\x82\xe3\x81\x84"},
    {"&#x1F600;!", "\xf0\x9f\x98\x80!"},       // beyond the 16-bit range
    {"&#128512;", "\xf0\x9f\x98\x80"},
    {"&#x110000;&#xD800;x", "\xef\xbf\xbd\xef\xbf\xbdx"}, // no such code point
    {"&#99999999999999999999;", "\xef\xbf\xbd"},
    {"&#65 B", "AB"},                          // the byte after the digits goes
    {"a&b&;&", "a&b&;&"},
    {"&#", "\0"s},                             // ends inside the reference
    {"&#x41", "A"},
    {"\x82\xa0&#38;", "\x82\xa0&"},
  };
  for (const Case& c : cases) {
    FakeHost h;
    h.Run({{"name", "r"}, {"system", "character_reference_to_utf8"}, {"source", c.source}});
    EXPECT_EQ(h.Str("r"), c.expected) << c.source;
  }
}

// An array is a family of variables: name.size holds the count and name.0, name.1 and so on the
// elements. array creates only size 0, explode fills elements from source, and implode joins the
// array named by source with ',' unless delimiter is given.
TEST(VarTag, Arrays) {
  FakeHost h;
  h.Run({{"name", "a"}, {"system", "array"}});
  EXPECT_TRUE(h.Exists("a.size"));
  EXPECT_EQ(h.Int("a.size"), 0);
  h.Run({{"name", "a"}, {"system", "explode"}, {"source", "p,q"}});
  EXPECT_EQ(h.Int("a.size"), 2);
  EXPECT_EQ(h.Str("a.0"), "p");
  EXPECT_EQ(h.Str("a.1"), "q");
  h.Run({{"name", "s"}, {"system", "implode"}, {"source", "a"}, {"delimiter", "-"}});
  EXPECT_EQ(h.Str("s"), "p-q");
  h.Run({{"name", "s"}, {"system", "implode"}, {"source", "a"}});
  EXPECT_EQ(h.Str("s"), "p,q");
  // A shorter array leaves the old elements past its end alone.
  h.Run({{"name", "a"}, {"system", "explode"}, {"source", "z"}});
  EXPECT_EQ(h.Int("a.size"), 1);
  EXPECT_EQ(h.Str("a.1"), "q");
  h.Run({{"name", "s"}, {"system", "implode"}, {"source", "a"}});
  // implode reads only a.size elements, so the stale a.1 is not joined.
  EXPECT_EQ(h.Str("s"), "z");
  // Without source neither does anything.
  h.Run({{"name", "s"}, {"system", "implode"}});
  h.Run({{"name", "a"}, {"system", "explode"}});
  EXPECT_EQ(h.Str("s"), "z");
  EXPECT_EQ(h.Int("a.size"), 1);
  // A name with no array behind it implodes to an empty string, still overwriting s.
  h.Run({{"name", "s"}, {"system", "implode"}, {"source", "none"}});
  EXPECT_EQ(h.Str("s"), "");
}

// Defaults shown here: the delimiter is ',' and the escape is a backslash that makes the next
// delimiter literal. An empty source gives one empty element, and adjacent delimiters an empty one
// between them.
TEST(VarTag, ExplodeSplitting) {
  struct Case {
    ScriptCharset cs;
    Params params;
    std::vector<std::string> expected;
  } cases[] = {
    {ShiftJis, {{"source", "a,b,,c"}}, {"a", "b", "", "c"}},
    {ShiftJis, {{"source", ""}}, {""}},
    {ShiftJis, {{"source", "a\\,b,c"}}, {"a,b", "c"}},
    {ShiftJis, {{"source", "a::b:c"}, {"delimiter", "::"}}, {"a", "b:c"}},
    {ShiftJis, {{"source", "a/,b,c"}, {"escape", "/"}}, {"a,b", "c"}},
    {ShiftJis, {{"source", "a\\,b"}, {"escape", ""}}, {"a\\", "b"}},
    {ShiftJis, {{"source", "a,\\b"}, {"delimiter", ""}}, {"a,b"}}, // never matches
    // A Shift_JIS trail byte equal to the delimiter is not a delimiter.
    {ShiftJis, {{"source", "\x83\x5c|x"}, {"delimiter", "\\"}, {"escape", "|"}},
     {"\x83\x5cx"}},
    {ShiftJis, {{"source", "\x83\x5c\\x"}, {"delimiter", "\\"}, {"escape", ""}},
     {"\x83\x5c", "x"}},
    // In a UTF-8 game the bytes of a Japanese character never swallow the delimiter.
    {Utf8, {{"source", "\xe3\x81\x82,\xe3\x81\x84"}}, {"\xe3\x81\x82", "\xe3\x81\x84"}},
  };
  // An empty escape turns escaping off; an empty delimiter never splits, yet the backslash before
  // b is still dropped. Bytes are walked as whole characters of the host's charset, so a Shift_JIS
  // second byte is never taken as delimiter or escape.
  for (const Case& c : cases) {
    FakeHost h;
    // The charset decides how bytes group into characters, so it is set before Run.
    h.charset = c.cs;
    Params p = c.params;
    p.emplace_back("name", "e");
    p.emplace_back("system", "explode");
    h.Run(p);
    std::vector<std::string> got;
    // Reading back e.size elements lets the result be compared as one vector.
    for (int i = 0; i < h.Int("e.size"); ++i) got.push_back(h.Str("e." + std::to_string(i)));
    EXPECT_EQ(got, c.expected) << c.params.front().second;
  }
}

// Each Run takes the next raw value queued in randoms, so results are exact. With neither bound
// the result is raw mod 65536 (70000 gives 4464); otherwise it is min plus raw mod (max - min +
// 1): for 1 to 6, raw 65535 gives 3 + 1 = 4 and raw 6 gives 1; for -3 to 3, 13 % 7 - 3 = 3.
TEST(VarTag, RandomRange) {
  struct Case {
    Params bounds;
    uint32_t raw;
    int expected;
  } cases[] = {
    {{}, 70000, 70000 % 65536},
    {{}, 0xFFFFFFFFu, 65535},
    {{{"min", "1"}, {"max", "6"}}, 65535, 65535 % 6 + 1},
    {{{"min", "1"}, {"max", "6"}}, 6, 1},
    {{{"min", "-3"}, {"max", "3"}}, 13, 13 % 7 - 3},
    {{{"min", "5"}, {"max", "4"}}, 1234, 5},           // empty range: min
    {{{"min", "10"}}, 100, 100 % -9 + 10},             // missing max reads as 0
    {{{"max", "3"}}, 101, 101 % 4},
    {{{"min", "-2147483648"}, {"max", "2147483647"}}, 123, 123 - 2147483647 - 1},
  };
  // Min 5, max 4 makes the span 0 and yields min. A missing bound reads as 0: min 10 alone gives a
  // span of -9 and 100 % -9 + 10 = 11; max 3 alone gives 101 % 4 = 1. The full int range yields
  // min plus raw, 123 - 2147483648 = -2147483525.
  for (const Case& c : cases) {
    FakeHost h;
    h.randoms.push_back(c.raw);
    Params p = c.bounds;
    p.emplace_back("name", "r");
    p.emplace_back("system", "random");
    h.Run(p);
    EXPECT_EQ(h.Int("r"), c.expected) << c.raw;
  }
  // A second host takes 200 spread raw values, and every result must stay within 1 to 6.
  FakeHost h;
  for (uint32_t raw = 0; raw < 200; ++raw) h.randoms.push_back(raw * 2654435761u);
  for (int i = 0; i < 200; ++i) {
    h.Run({{"name", "r"}, {"system", "random"}, {"min", "1"}, {"max", "6"}});
    ASSERT_GE(h.Int("r"), 1);
    ASSERT_LE(h.Int("r"), 6);
  }
}

// var_exist writes 1 or 0. With local=1 it looks only in the local scope, so it gives 0 before a
// scope is pushed and 0 for the global x; with local=0 or no flag it finds locals and globals
// alike.
TEST(VarTag, VarExistAndDelete) {
  FakeHost h;
  h.Run({{"name", "x"}, {"data", "1"}});
  h.Run({{"name", "r"}, {"system", "var_exist"}, {"target", "x"}});
  EXPECT_EQ(h.Int("r"), 1);
  h.Run({{"name", "r"}, {"system", "var_exist"}, {"target", "x"}, {"local", "1"}});
  EXPECT_EQ(h.Int("r"), 0); // no local scope
  h.vars.PushLocalScope();
  h.vars.GetLocalScope()->SetString("p", "v");
  h.Run({{"name", "r"}, {"system", "var_exist"}, {"target", "p"}, {"local", "1"}});
  EXPECT_EQ(h.Int("r"), 1);
  h.Run({{"name", "r"}, {"system", "var_exist"}, {"target", "x"}, {"local", "1"}});
  EXPECT_EQ(h.Int("r"), 0);
  h.Run({{"name", "r"}, {"system", "var_exist"}, {"target", "p"}, {"local", "0"}});
  EXPECT_EQ(h.Int("r"), 1); // the flag is off: scopes and global store
  h.Run({{"name", "r"}, {"system", "var_exist"}, {"target", "nothing"}});
  EXPECT_EQ(h.Int("r"), 0);

  // Writes go to the global store even when a local of that name exists.
  h.Run({{"name", "p"}, {"data", "global"}});
  EXPECT_EQ(h.vars.GetLocalScope()->GetString("p"), "v");
  // Once the scope is popped, p resolves to the global value the tag wrote.
  h.vars.PopLocalScope();
  EXPECT_EQ(h.Str("p"), "global");

  h.Run({{"name", "a"}, {"system", "explode"}, {"source", "1,2"}});
  // delete removes an array's size and elements together and leaves unrelated variables such as x.
  h.Run({{"name", "a"}, {"system", "delete"}});
  EXPECT_FALSE(h.Exists("a.size"));
  EXPECT_FALSE(h.Exists("a.0"));
  EXPECT_TRUE(h.Exists("x"));
}

// Position 3 plus length 2 exceeds the 4-byte source, so substr logs one message with first field
// 1 and leaves r at its old value. The message carries the file and the line passed as Run's
// second argument, and is in the script's charset: as written for UTF-8, through Utf8ToSjis for
// Shift_JIS.
TEST(VarTag, SubstrOverflowLogsAndKeepsVariable) {
  for (ScriptCharset cs : {Utf8, ShiftJis}) {
    FakeHost h;
    h.charset = cs;
    h.file = "scene.iet";
    h.Run({{"name", "r"}, {"data", "old"}});
    h.Run({{"name", "r"}, {"system", "substr"}, {"position", "3"}, {"length", "2"}, {"source", "abcd"}},
          42);
    EXPECT_EQ(h.Str("r"), "old");
    ASSERT_EQ(h.log.size(), 1u);
    std::string msg = "positionパラメータとlengthパラメータの合計が、sourceパラメータの長さを超えています。";
    EXPECT_EQ(h.log[0].first, 1);
    EXPECT_EQ(h.log[0].second, "scene.iet(42): " + (cs == Utf8 ? msg : Utf8ToSjis(msg)));
  }
}

TEST(VarTag, ConvertEncodingErrors) {
  const std::string none = "[var system=\"convert_encoding\"] 変換元文字コード(from)または変換先文字コード(to)の指定がありません。";
  const std::string badTo = "[var system=\"convert_encoding\"] 変換先文字コード(to)に未知の文字コードが指定されています。";
  const std::string badFrom = "[var system=\"convert_encoding\"] 変換元文字コード(from)に未知の文字コードが指定されています。";
  struct Case {
    Params params;
    std::string message;
  } cases[] = {
    {{{"to", "utf8"}}, none},
    {{{"from", "sjis"}}, none},
    {{}, none},
    {{{"from", "sjis"}, {"to", "sjis"}}, badTo},
    {{{"from", "sjis"}, {"to", "UTF8"}}, badTo},
    {{{"from", "utf8"}, {"to", ""}}, badTo},
    {{{"from", "shift_jis"}, {"to", "utf8"}}, badFrom},
    {{{"from", "x"}, {"to", "x"}}, badFrom},
  };
  for (const Case& c : cases) {
    FakeHost h;
    h.charset = Utf8;
    Params p = c.params;
    p.emplace_back("name", "r");
    p.emplace_back("system", "convert_encoding");
    p.emplace_back("source", "abc");
    h.Run(p, 3);
    EXPECT_FALSE(h.Exists("r"));
    ASSERT_EQ(h.log.size(), 1u);
    EXPECT_EQ(h.log[0], std::make_pair(1, "main.iet(3): " + c.message));
  }
}
