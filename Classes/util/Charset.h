// Conversions between Shift_JIS (CP932), EUC-JP, ISO-2022-JP, UTF-8 and
// UTF-16. None fails: input the source encoding rejects is skipped one
// character at a time, an incomplete character at the end is dropped, and
// characters the target lacks are left out.
#pragma once

#include <string>
#include <string_view>

namespace orvanta {

std::u16string SjisToUtf16(std::string_view s);
std::string Utf16ToSjis(std::u16string_view w);
std::u16string EucToUtf16(std::string_view s);
std::string Utf16ToEuc(std::u16string_view w);
std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view w);

std::string SjisToEuc(std::string_view s);
std::string EucToSjis(std::string_view s);
std::string SjisToJis(std::string_view s);
std::string JisToSjis(std::string_view s);
std::string EucToJis(std::string_view s);
std::string JisToEuc(std::string_view s);

std::string SjisToUtf8(std::string_view s);
std::string EucToUtf8(std::string_view s);
std::string JisToUtf8(std::string_view s);
std::string Utf8ToSjis(std::string_view s);
std::string Utf8ToEuc(std::string_view s);
std::string Utf8ToJis(std::string_view s);

} // namespace orvanta
