#include "util/Charset.h"

#include "app/ScriptCharset.h"

#include <cerrno>
#include <iconv.h>

namespace orvanta {

namespace {

enum class Enc { Cp932, EucJpMs, Iso2022Jp, Utf8, Utf16Le, Count };

const char* const kIconvName[] = {"CP932", "EUC-JP-MS", "ISO-2022-JP", "UTF-8", "UTF-16LE"};
constexpr int kEncs = static_cast<int>(Enc::Count);
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// One iconv descriptor per direction, opened on first use, closed at exit.
struct Converter {
  iconv_t cd = kNoConverter;
  ~Converter() {
    if (cd != kNoConverter) iconv_close(cd);
  }
};

iconv_t Open(Enc from, Enc to) {
  static Converter cache[kEncs][kEncs];
  Converter& c = cache[static_cast<int>(from)][static_cast<int>(to)];
  if (c.cd == kNoConverter)
    c.cd = iconv_open(kIconvName[static_cast<int>(to)], kIconvName[static_cast<int>(from)]);
  return c.cd;
}

// Bytes to drop where the converter rejects the input: a lead byte with the
// trail bytes that fit it (a byte that cannot be a trail byte is kept for
// the next try), one code unit of UTF-16, one byte of ISO-2022-JP.
std::size_t SkipLength(Enc from, const unsigned char* p, const unsigned char* end) {
  std::size_t want = 0;
  unsigned char lo = 0, hi = 0; // trail byte range
  switch (from) {
  case Enc::Cp932:
    want = IsLeadByte(*p, ShiftJis);
    lo = 0x40, hi = 0xFC;
    break;
  case Enc::EucJpMs:
    want = *p == 0x8F ? 2 : IsLeadByte(*p, EucJp); // 0x8F: JIS X 0212
    lo = 0xA1, hi = 0xFE;
    break;
  case Enc::Utf8:
    want = IsLeadByte(*p, Utf8);
    lo = 0x80, hi = 0xBF;
    break;
  case Enc::Utf16Le: return end - p >= 2 ? 2 : 1;
  default: return 1;
  }
  std::size_t n = 1;
  while (n <= want && p + n < end && p[n] >= lo && p[n] <= hi && p[n] != 0x7F) ++n;
  return n;
}

std::string Convert(Enc from, Enc to, std::string_view in) {
  std::string out;
  iconv_t cd = Open(from, to);
  if (cd == kNoConverter) return out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr); // initial shift state
  out.resize(in.size() * 2 + 16);
  char* src = const_cast<char*>(in.data());
  std::size_t left = in.size();
  std::size_t used = 0;
  bool flushing = false; // all input taken; emitting the closing shift sequence
  for (;;) {
    char* dst = out.data() + used;
    std::size_t room = out.size() - used;
    std::size_t r = flushing ? iconv(cd, nullptr, nullptr, &dst, &room)
                             : iconv(cd, &src, &left, &dst, &room);
    used = out.size() - room;
    if (r != static_cast<std::size_t>(-1)) {
      if (flushing) break;
      flushing = true;
    } else if (errno == E2BIG) {
      out.resize(out.size() * 2);
    } else if (errno == EILSEQ && !flushing) {
      auto* p = reinterpret_cast<const unsigned char*>(src);
      std::size_t n = SkipLength(from, p, p + left);
      src += n;
      left -= n;
    } else { // EINVAL: the input ends inside a character
      if (flushing) break;
      left = 0;
      flushing = true;
    }
  }
  out.resize(used);
  return out;
}

std::string ToBytes(std::u16string_view w) {
  std::string s(w.size() * 2, '\0');
  for (std::size_t i = 0; i < w.size(); ++i) {
    s[2 * i] = static_cast<char>(w[i] & 0xFF);
    s[2 * i + 1] = static_cast<char>(w[i] >> 8);
  }
  return s;
}

std::u16string FromBytes(std::string_view s) {
  std::u16string w(s.size() / 2, u'\0');
  for (std::size_t i = 0; i < w.size(); ++i)
    w[i] = static_cast<char16_t>(static_cast<unsigned char>(s[2 * i]) |
                                 static_cast<unsigned char>(s[2 * i + 1]) << 8);
  return w;
}

std::u16string ToUtf16(Enc from, std::string_view s) {
  return FromBytes(Convert(from, Enc::Utf16Le, s));
}

std::string FromUtf16(Enc to, std::u16string_view w) {
  return Convert(Enc::Utf16Le, to, ToBytes(w));
}

// CP932 and EUC-JP-MS read six JIS X 0208 characters as compatibility
// forms (the wave dash as U+FF5E, ...) that the ISO-2022-JP converter does
// not take; folding them back keeps those characters in JIS output.
std::string Utf16ToJis(std::u16string w) {
  static const char16_t kFold[][2] = {
      {0xFF5E, 0x301C}, {0x2225, 0x2016}, {0xFF0D, 0x2212},
      {0xFFE0, 0x00A2}, {0xFFE1, 0x00A3}, {0xFFE2, 0x00AC},
  };
  for (char16_t& c : w)
    for (const auto& f : kFold)
      if (c == f[0]) c = f[1];
  return FromUtf16(Enc::Iso2022Jp, w);
}

} // namespace

std::u16string SjisToUtf16(std::string_view s) { return ToUtf16(Enc::Cp932, s); }
std::string Utf16ToSjis(std::u16string_view w) { return FromUtf16(Enc::Cp932, w); }
std::u16string EucToUtf16(std::string_view s) { return ToUtf16(Enc::EucJpMs, s); }
std::string Utf16ToEuc(std::u16string_view w) { return FromUtf16(Enc::EucJpMs, w); }
std::u16string Utf8ToUtf16(std::string_view s) { return ToUtf16(Enc::Utf8, s); }
std::string Utf16ToUtf8(std::u16string_view w) { return FromUtf16(Enc::Utf8, w); }

std::string SjisToEuc(std::string_view s) { return Convert(Enc::Cp932, Enc::EucJpMs, s); }
std::string EucToSjis(std::string_view s) { return Convert(Enc::EucJpMs, Enc::Cp932, s); }
std::string SjisToJis(std::string_view s) { return Utf16ToJis(SjisToUtf16(s)); }
std::string JisToSjis(std::string_view s) { return Convert(Enc::Iso2022Jp, Enc::Cp932, s); }
std::string EucToJis(std::string_view s) { return Utf16ToJis(EucToUtf16(s)); }
std::string JisToEuc(std::string_view s) { return Convert(Enc::Iso2022Jp, Enc::EucJpMs, s); }

std::string SjisToUtf8(std::string_view s) { return Utf16ToUtf8(SjisToUtf16(s)); }
std::string EucToUtf8(std::string_view s) { return Utf16ToUtf8(EucToUtf16(s)); }
std::string JisToUtf8(std::string_view s) { return Utf16ToUtf8(EucToUtf16(JisToEuc(s))); }
std::string Utf8ToSjis(std::string_view s) { return Utf16ToSjis(Utf8ToUtf16(s)); }
std::string Utf8ToEuc(std::string_view s) { return Utf16ToEuc(Utf8ToUtf16(s)); }
std::string Utf8ToJis(std::string_view s) { return EucToJis(Utf16ToEuc(Utf8ToUtf16(s))); }

} // namespace orvanta
