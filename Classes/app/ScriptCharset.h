// Script charset and the lead-byte test shared by every byte-wise scanner.
#pragma once

#include <cstddef>

namespace orvanta {

enum ScriptCharset { ShiftJis = 0, EucJp = 1, Utf8 = 2 };

// Number of bytes that follow byte c when it starts a multi-byte character
// in the given charset; 0 when c stands alone.
inline int IsLeadByte(unsigned char c, ScriptCharset cs) {
  switch (cs) {
  case ShiftJis:
    return ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ? 1 : 0;
  case EucJp:
    return ((c >= 0xA1 && c <= 0xF4) || c == 0x8E) ? 1 : 0;
  case Utf8: {
    if (c < 0x80) return 0;
    int n = 0;
    for (unsigned char m = 0x80; m && (c & m); m >>= 1) ++n;
    return n > 0 ? n - 1 : 0;
  }
  }
  return 0;
}

// Length of the character at p (1 or more), never reaching past end:
// a lead byte whose trail bytes are cut off by the end counts as one byte.
inline std::size_t CharLength(const char* p, const char* end, ScriptCharset cs) {
  std::size_t n = 1 + static_cast<std::size_t>(IsLeadByte(static_cast<unsigned char>(*p), cs));
  std::size_t left = static_cast<std::size_t>(end - p);
  return n <= left ? n : 1;
}

} // namespace orvanta
