#include "util/Charset.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orvanta;

namespace {

std::string Hex(std::string_view hex) {
  std::string s;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    s += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return s;
}

std::string ToHex(std::string_view s) {
  static const char kDigits[] = "0123456789abcdef";
  std::string h;
  for (unsigned char c : s) h += {kDigits[c >> 4], kDigits[c & 15]};
  return h;
}

std::string Le(std::u16string_view w) {
  std::string s;
  for (char16_t c : w) s += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  return s;
}

// Corpus: A, half-width katakana ｱｲ, wave dash ～ (0x8160), ソ and 表 (second
// byte 0x5C), a real backslash and tilde, 漢, the NEC special ① and the IBM
// extension 髙. Expected bytes are the output of the iconv command-line tool.
const char kSjis[] = "41b1b28160835c955c5c7e8abf8740fbfc";
const char kEuc[] = "418eb18eb2a1c1a5bdc9bd5c7eb4c1ada18ff4fb";
const char kUtf8[] = "41efbdb1efbdb2efbd9ee382bde8a1a85c7ee6bca2e291a0e9ab99";
const char kUtf16Le[] = "410071ff72ff5effbd3068885c007e00226f6024d99a";
// The part ISO-2022-JP can hold: A～ソ表\~漢, the wave dash as JIS 0x2141.
const char kSjisJ[] = "418160835c955c5c7e8abf";
const char kEucJ[] = "41a1c1a5bdc9bd5c7eb4c1";
const char kJis[] = "411b24422141253d493d1b28425c7e1b244234411b2842";

} // namespace

TEST(Charset, AgreesWithIconvOnCorpus) {
  using Fn = std::function<std::string(std::string_view)>;
  struct { const char* name; Fn fn; const char* in; const char* out; } cases[] = {
      {"SjisToUtf8", SjisToUtf8, kSjis, kUtf8},
      {"SjisToEuc", SjisToEuc, kSjis, kEuc},
      {"EucToSjis", EucToSjis, kEuc, kSjis},
      {"EucToUtf8", EucToUtf8, kEuc, kUtf8},
      {"Utf8ToSjis", Utf8ToSjis, kUtf8, kSjis},
      {"Utf8ToEuc", Utf8ToEuc, kUtf8, kEuc},
      {"SjisToJis", SjisToJis, kSjisJ, kJis},
      {"EucToJis", EucToJis, kEucJ, kJis},
      {"JisToSjis", JisToSjis, kJis, kSjisJ},
      {"JisToEuc", JisToEuc, kJis, kEucJ},
      {"JisToUtf8", JisToUtf8, kJis, "41efbd9ee382bde8a1a85c7ee6bca2"},
      {"Utf8ToJis", Utf8ToJis, "41efbd9ee382bde8a1a85c7ee6bca2", kJis},
      {"Utf8ToSjis wave dashes", Utf8ToSjis, "e3809cefbd9e", "81608160"},
      {"Utf8ToEuc wave dashes", Utf8ToEuc, "e3809cefbd9e", "a1c1a1c1"},
  };
  for (auto& c : cases) EXPECT_EQ(ToHex(c.fn(Hex(c.in))), c.out) << c.name;

  EXPECT_EQ(ToHex(Le(SjisToUtf16(Hex(kSjis)))), kUtf16Le);
  EXPECT_EQ(ToHex(Le(EucToUtf16(Hex(kEuc)))), kUtf16Le);
  EXPECT_EQ(ToHex(Le(Utf8ToUtf16(Hex(kUtf8)))), kUtf16Le);
  EXPECT_EQ(ToHex(Utf16ToSjis(u"Aｱｲ～ソ表\\~漢①髙")), kSjis);
  EXPECT_EQ(ToHex(Utf16ToEuc(u"Aｱｲ～ソ表\\~漢①髙")), kEuc);
  EXPECT_EQ(ToHex(Utf16ToUtf8(u"Aｱｲ～ソ表\\~漢①髙")), kUtf8);
}

// iconv's ISO-2022-JP takes only the standard forms of six JIS X 0208
// characters; the CP932 and EUC-JP-MS readings of them must still arrive.
TEST(Charset, JisKeepsCompatibilityForms) {
  // ～ ∥ － ￠ ￡ ￢ in CP932, then the same characters in JIS X 0208.
  const std::string sjis = Hex("81608161817c8191819281ca");
  const std::string jis = Hex("1b244221412142215d2171217222" "4c1b2842");
  EXPECT_EQ(ToHex(SjisToJis(sjis)), ToHex(jis));
  EXPECT_EQ(ToHex(EucToJis(SjisToEuc(sjis))), ToHex(jis));
  EXPECT_EQ(ToHex(Utf8ToJis(SjisToUtf8(sjis))), ToHex(jis));
  EXPECT_EQ(ToHex(Utf8ToJis("\xe3\x80\x9c")), "1b244221411b2842"); // U+301C
  EXPECT_EQ(ToHex(JisToSjis(jis)), ToHex(sjis));
}

TEST(Charset, SkipsWhatCannotBeConverted) {
  struct { const char* name; std::function<std::string(std::string_view)> fn; std::string in, out; }
  cases[] = {
      // a lead byte whose next byte cannot be a trail byte goes alone
      {"sjis lead before space", SjisToUtf8, "a\x81 b", "a b"},
      {"sjis lead before DEL", SjisToUtf8, "a\x81\x7f" "b", "a\x7f" "b"},
      {"sjis lone bytes", SjisToUtf8, "a\x80\xa0\xfd" "b", "ab"},
      // an unassigned pair goes whole: its trail byte is no character
      {"sjis unassigned pair", SjisToUtf8, "a\x85\x40" "b", "ab"},
      {"sjis cut at end", SjisToUtf8, "a\x81", "a"},
      {"sjis pair ending in 5C", SjisToUtf8, "\x83\x5c\x81", "\xe3\x82\xbd"},
      {"euc lone lead", EucToUtf8, "a\xa1" "b", "ab"},
      {"euc cut at end", EucToSjis, "a\xb4", "a"},
      {"utf8 cut before ascii", Utf8ToSjis, "a\xe3\x81" "b", "ab"},
      {"utf8 stray bytes", Utf8ToSjis, "a\x80\xff" "b", "ab"},
      {"utf8 overlong", Utf8ToSjis, "a\xc0\xaf" "b", "ab"},
      {"utf8 encoded surrogate", Utf8ToEuc, "a\xed\xa0\x80" "b", "ab"},
      {"utf8 cut at end", Utf8ToSjis, "a\xe3\x81", "a"},
      {"lacking in cp932", Utf8ToSjis, "a\xc3\xa9\xf0\x9f\x98\x80" "b", "ab"},
      {"lacking in jis", SjisToJis, "a\xb1\x87\x40" "b", "ab"},
      {"8-bit byte in jis", JisToSjis, "a\xb1" "b", "ab"},
  };
  for (auto& c : cases) EXPECT_EQ(ToHex(c.fn(c.in)), ToHex(c.out)) << c.name;

  EXPECT_EQ(Utf16ToUtf8(u"a\xD800" "b\xDC00" "c\xD800"), "abc"); // lone surrogates
  EXPECT_EQ(Utf16ToUtf8(u"\xD83D\xDE00"), "\xf0\x9f\x98\x80");
  EXPECT_EQ(Utf8ToUtf16("\xf0\x9f\x98\x80"), u"\xD83D\xDE00");
  EXPECT_EQ(Utf16ToSjis(u"a\xD83D\xDE00" "b"), "ab");
}

TEST(Charset, CachedConvertersStartFresh) {
  // A JIS text left in two-byte mode must not leak into the next call.
  EXPECT_EQ(JisToSjis("\x1b$B%="), "\x83\x5c");
  EXPECT_EQ(JisToSjis("%="), "%=");
  EXPECT_EQ(SjisToJis("\x83\x5c"), "\x1b$B%=\x1b(B");
  EXPECT_EQ(SjisToJis("A"), "A");
}

TEST(Charset, GrowsOutputForLongText) {
  std::string sjis(10000, '\xb1'); // ｱ: one byte in, three out
  std::string utf8 = SjisToUtf8(sjis);
  ASSERT_EQ(utf8.size(), 30000u);
  EXPECT_EQ(utf8.substr(29997), "\xef\xbd\xb1");
  EXPECT_EQ(Utf8ToSjis(utf8), sjis);
  EXPECT_EQ(SjisToUtf8(""), "");
  EXPECT_EQ(Utf16ToEuc(u""), "");
}
