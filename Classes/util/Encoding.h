// Base64, HMAC-SHA-1 in Base64 and percent-encoding.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvanta {

// RFC 4648 standard alphabet, "=" padding, no line breaks.
std::string Base64Encode(const void* data, std::size_t len);
inline std::string Base64Encode(std::string_view s) { return Base64Encode(s.data(), s.size()); }

// Base64 of HMAC-SHA-1(key, message); "" when the key is under 20 bytes.
std::string HmacSha1Base64(std::string_view key, std::string_view message);

// Every byte but A-Z a-z 0-9 - . _ ~ becomes %XX.
std::string UrlEncode(std::string_view s);
// "+" is a space; "%" and the two bytes after it are read as a base-16
// number whose low 8 bits make one byte. A "%" with fewer than two bytes
// after it is kept as it stands.
std::string UrlDecode(std::string_view s);

} // namespace orvanta
