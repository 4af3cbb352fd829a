// Byte-string helpers that never split a multi-byte character. The lead
// byte test follows the given charset, Shift_JIS unless a caller says
// otherwise; a lead byte cut off by the end of the text is an ordinary byte.
#pragma once

#include "app/ScriptCharset.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// Splits text at every occurrence of delim (which must not be empty; an
// empty delim never matches). A byte found in escapes is dropped and the
// byte after it kept unexamined, unless that byte is a line feed, which is
// then examined as usual. Always returns at least one element.
std::vector<std::string> Split(std::string_view text, std::string_view delim,
                               std::string_view escapes = {}, ScriptCharset cs = ShiftJis);

// Replaces every occurrence of from (which must not be empty; then the text
// comes back unchanged) that starts on a character boundary.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to,
                       ScriptCharset cs = ShiftJis);

// ASCII case folding of the single-byte characters only.
std::string ToLower(std::string_view text, ScriptCharset cs = ShiftJis);
std::string ToUpper(std::string_view text, ScriptCharset cs = ShiftJis);

// The take characters that follow the first skip characters.
std::string SubstrChars(std::string_view text, std::size_t skip, std::size_t take,
                        ScriptCharset cs);

// "%x", "%X", "0x%x" or "0x%X".
std::string FormatHex(uint32_t v, bool zerox, bool caps);

// The value of a hexadecimal digit (either case); -1 for any other byte.
int HexDigit(char c);

} // namespace orvanta
