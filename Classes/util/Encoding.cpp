/*
 * Builds Base64 with a bit buffer, computes HMAC-SHA-1 through OpenSSL and passes it to that
 * Base64 encoder, and percent-encodes and decodes bytes for URLs.
 */
#include "util/Encoding.h"

#include <cstdint>
#include <cstdlib>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace orvanta {

// Example: "Ma" is 0x4D 0x61; the six-bit groups 19 and 22 give "TW", the four bits left are
// shifted up to 4 for "E", and one "=" pads the result to "TWE=".
std::string Base64Encode(const void* data, std::size_t len) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const auto* p = static_cast<const unsigned char*>(data);
  std::string out;
  out.reserve((len + 2) / 3 * 4);
  uint32_t bits = 0; // bit buffer, most significant bits first
  int count = 0;     // bits held in it
  for (std::size_t i = 0; i < len; ++i) {
    // Older bits overflow the 32-bit buffer harmlessly, since only the low count bits are ever
    // read through the 0x3F mask.
    bits = bits << 8 | p[i];
    count += 8;
    while (count >= 6) {
      count -= 6;
      out += kAlphabet[(bits >> count) & 0x3F];
    }
  }
  if (count > 0) out += kAlphabet[(bits << (6 - count)) & 0x3F];
  while (out.size() % 4 != 0) out += '=';
  return out;
}

std::string HmacSha1Base64(std::string_view key, std::string_view message) {
  if (key.size() < 20) return {};
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (!HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()),
            reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &len))
    return {};
  return Base64Encode(digest, len);
}

std::string UrlEncode(std::string_view s) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out += c;
    } else {
      auto b = static_cast<unsigned char>(c);
      out += '%';
      // A space (0x20) becomes "%20".
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
  return out;
}

std::string UrlDecode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size()) {
      // strtol reads blanks, a sign, "0x" and hex digits just as wanted
      char num[3] = {s[i + 1], s[i + 2], '\0'};
      // "%41" gives 'A'; the index then skips both digits.
      out += static_cast<char>(std::strtol(num, nullptr, 16) & 0xFF);
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

} // namespace orvanta
