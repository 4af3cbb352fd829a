// var tag: variables, arrays, strings and encodings.
#include "script/VarTagCall.h"

#include "util/Charset.h"
#include "util/Encoding.h"
#include "util/StringUtil.h"

#include <algorithm>
#include <cstdint>

namespace orvanta {

void VarExist(const CVarCall& c) {
  const std::string& target = c.Param("target");
  bool found;
  // With local, only the current local scope is searched. When there is no local scope, the result
  // is 0.
  if (c.Flag("local")) {
    COrvantaVariables* scope = c.vars.GetLocalScope();
    found = scope != nullptr && scope->Find(target) != nullptr;
  } else {
    found = c.vars.Find(target) != nullptr;
  }
  c.SetInt("", found ? 1 : 0);
}

// The store's Erase decides what goes. Under CVariables' rules, an empty name clears every
// variable.
void VarDelete(const CVarCall& c) { c.vars.Erase(c.name); }

// Only name.size is reset. Elements already stored stay in place.
void VarArray(const CVarCall& c) { c.SetInt(".size", 0); }

// r in 0..65535; with bounds, r mod (max - min + 1) + min, the remainder
// taking the dividend's sign. A missing bound reads as 0; an empty range
// (max - min + 1 == 0) gives min.
void VarRandom(const CVarCall& c) {
  // Keeps the low 16 bits of the generator's output.
  int64_t r = c.host.Random() % 65536;
  if (!c.Has("min") && !c.Has("max")) {
    c.SetInt("", static_cast<int32_t>(r));
    return;
  }
  // 64-bit arithmetic lets min = INT32_MIN and max = INT32_MAX give span 2^32 without overflow.
  int64_t lo = c.Int("min");
  int64_t span = static_cast<int64_t>(c.Int("max")) - lo + 1;
  // With min 1 and max 6, span is 6 and r = 65535 gives 65535 % 6 + 1 = 4. With min 5 and max 1,
  // span is -3 and r = 10 gives 10 % -3 + 5 = 6.
  int64_t v = span == 0 ? lo : r % span + lo;
  c.SetInt("", static_cast<int32_t>(static_cast<uint32_t>(v)));
}

void VarLength(const CVarCall& c) {
  // Counts bytes, so a multibyte character counts once per byte.
  c.SetInt("", static_cast<int32_t>(c.Param("source").size()));
}

void VarFind(const CVarCall& c) {
  std::size_t at = c.Param("source").find(c.Param("string"));
  // A byte offset. An empty search string is found at 0.
  c.SetInt("", at == std::string::npos ? -1 : static_cast<int32_t>(at));
}

// A negative position or length counts as 0.
void VarSubstr(const CVarCall& c) {
  const std::string& source = c.Param("source");
  // For example, source "abcdef" with position 2 and length 3 gives "cde". Position 4 with length
  // 3 exceeds 6 bytes, so an error is logged and nothing is stored.
  int64_t pos = std::max<int32_t>(c.Int("position"), 0);
  int64_t len = std::max<int32_t>(c.Int("length"), 0);
  if (static_cast<int64_t>(source.size()) < pos + len) {
    c.Error("positionパラメータとlengthパラメータの合計が、sourceパラメータの長さを超えています。");
    return;
  }
  c.SetString("", source.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(len)));
}

void VarImplode(const CVarCall& c) {
  // Without source, nothing is stored.
  if (!c.Has("source")) return;
  const std::string& source = c.Param("source");
  const std::string& delim = c.Has("delimiter") ? c.Param("delimiter") : ",";
  // For example, a.size = 2, a.0 = "x" and a.1 = "y" give "x,y". A missing element adds "", and a
  // size of 0 or less gives "". An explicitly empty delimiter joins without separators.
  int32_t n = c.vars.GetInt(source + ".size");
  std::string out;
  for (int32_t i = 0; i < n; ++i) {
    if (i > 0) out += delim;
    out += c.vars.GetString(source + "." + std::to_string(i));
  }
  c.SetString("", out);
}

// An empty delimiter never matches: the result is one element.
void VarExplode(const CVarCall& c) {
  if (!c.Has("source")) return;
  const std::string& delim = c.Has("delimiter") ? c.Param("delimiter") : ",";
  const std::string& escape = c.Has("escape") ? c.Param("escape") : "\\";
  // Split also receives the escape text and the script charset. The delimiter defaults to "," and
  // the escape to a backslash only when the parameter is absent.
  std::vector<std::string> parts = Split(c.Param("source"), delim, escape, c.host.Charset());
  c.SetInt(".size", static_cast<int32_t>(parts.size()));
  for (std::size_t i = 0; i < parts.size(); ++i) c.SetString(std::string(".").append(std::to_string(i)), parts[i]);
}

namespace {

enum Encoding { kSjis, kEuc, kJis, kUtf8, kUnknown };

// Only these exact lowercase names are recognized.
Encoding EncodingOf(const std::string& s) {
  if (s == "sjis") return kSjis;
  if (s == "euc") return kEuc;
  if (s == "jis") return kJis;
  if (s == "utf8") return kUtf8;
  return kUnknown;
}

using Converter = std::string (*)(std::string_view);

// kConverters[from][to]; null on the diagonal.
const Converter kConverters[4][4] = {
  {nullptr, SjisToEuc, SjisToJis, SjisToUtf8},
  {EucToSjis, nullptr, EucToJis, EucToUtf8},
  {JisToSjis, JisToEuc, nullptr, JisToUtf8},
  {Utf8ToSjis, Utf8ToEuc, Utf8ToJis, nullptr},
};

void AppendCodePoint(std::string& out, uint32_t cp) {
  // Values above U+10FFFF and lone surrogates become U+FFFD. Code points above U+FFFF are split
  // into a surrogate pair: 0x1F600 gives 0xD83D and 0xDE00.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  std::u16string w;
  if (cp >= 0x10000) {
    cp -= 0x10000;
    w += static_cast<char16_t>(0xD800 + (cp >> 10));
    w += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  } else {
    w += static_cast<char16_t>(cp);
  }
  out += Utf16ToUtf8(w);
}

int DigitValue(char ch, int base) {
  int d = ch >= '0' && ch <= '9' ? ch - '0'
        : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
        : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : 99;
  // The 99 returned for a non-digit exceeds every base. Letters beyond the base also fail, so 'a'
  // in base 10 gives -1.
  return d < base ? d : -1;
}

} // namespace

void VarConvertEncoding(const CVarCall& c) {
  // Both parameters are required. On any error the message is logged and nothing is stored.
  if (!c.Has("from") || !c.Has("to")) {
    c.Error("[var system=\"convert_encoding\"] 変換元文字コード(from)または変換先文字コード(to)の指定がありません。");
    return;
  }
  Encoding from = EncodingOf(c.Param("from"));
  Encoding to = EncodingOf(c.Param("to"));
  if (from == kUnknown) {
    c.Error("[var system=\"convert_encoding\"] 変換元文字コード(from)に未知の文字コードが指定されています。");
    return;
  }
  if (to == kUnknown || to == from) {
    c.Error("[var system=\"convert_encoding\"] 変換先文字コード(to)に未知の文字コードが指定されています。");
    return;
  }
  // Both encodings are known and differ at this point, so the null diagonal is never called.
  c.SetString("", kConverters[from][to](c.Param("source")));
}

void VarToUtf8(const CVarCall& c) { c.SetString("", SjisToUtf8(c.Param("source"))); }

void VarToSjis(const CVarCall& c) { c.SetString("", Utf8ToSjis(c.Param("source"))); }

// "&#N" and "&#xH" become the UTF-8 form of code point N or H; the byte
// after the digits (the ';') is dropped. Code points that do not exist
// become U+FFFD.
void VarCharacterReference(const CVarCall& c) {
  const std::string& s = c.Param("source");
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    // An '&' not followed by '#' is copied through as an ordinary byte.
    if (s[i] != '&' || i + 1 >= s.size() || s[i + 1] != '#') {
      out += s[i++];
      continue;
    }
    i += 2;
    int base = 10;
    if (i < s.size() && (s[i] == 'x' || s[i] == 'X')) {
      base = 16;
      ++i;
    }
    uint32_t cp = 0;
    // For example, "&#65;" and "&#x41;" both give "A". With no digits, cp stays 0 and code point 0
    // is appended.
    for (int d; i < s.size() && (d = DigitValue(s[i], base)) >= 0; ++i)
      if (cp <= 0x10FFFF) cp = cp * base + d; // stays out of range once past it
    AppendCodePoint(out, cp);
    // Whatever byte follows the digits is skipped, so "&#65x" gives "A" without the "x".
    if (i < s.size()) ++i;
  }
  c.SetString("", out);
}

void VarUrlEncode(const CVarCall& c) { c.SetString("", UrlEncode(c.Param("source"))); }

void VarUrlDecode(const CVarCall& c) { c.SetString("", UrlDecode(c.Param("source"))); }

void VarBase64Encode(const CVarCall& c) { c.SetString("", Base64Encode(c.Param("source"))); }

void VarHmacSha1Base64(const CVarCall& c) {
  c.SetString("", HmacSha1Base64(c.Param("key"), c.Param("message")));
}

} // namespace orvanta
