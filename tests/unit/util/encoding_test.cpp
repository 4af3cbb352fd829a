/*
 * Checks the Base64, HMAC-SHA1 and URL escaping helpers against fixed expected strings, and each
 * failing case reports its input. The URL test ends with a round trip over all 256 byte values, so
 * every byte that UrlEncode passes through or escapes must come back unchanged from UrlDecode.
 */
#include "util/Encoding.h"

#include <gtest/gtest.h>

using namespace orvanta;

// Inputs of one, two and three bytes cover two '=' pads, one pad and none. The last case passes an
// explicit length so that its leading NUL byte is encoded too.
TEST(Encoding, Base64) {
  struct { std::string in, out; } cases[] = {
      {"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"},
      {"foobar", "Zm9vYmFy"}, {std::string("\x00\xff\xfe", 3), "AP/+"},
  };
  for (auto& c : cases) EXPECT_EQ(Base64Encode(c.in.data(), c.in.size()), c.out) << c.in;
}

// Expected values from `openssl dgst -sha1 -mac HMAC ... -binary | base64`;
// the vectors are those of RFC 2202 whose keys are 20 bytes or longer.
TEST(Encoding, HmacSha1Base64) {
  // The 25-byte key is the bytes 0x01 through 0x19 in order.
  std::string key25;
  for (char c = 1; c <= 25; ++c) key25 += c;
  struct { std::string key, msg, out; } cases[] = {
      {std::string(20, '\x0b'), "Hi There", "thcxhlUFcmTii8C2+zeMjvFGvgA="},
      {std::string(20, '\xaa'), std::string(50, '\xdd'), "El1zQrmsEc2Ro5r0iqF7T2PxddM="},
      {key25, std::string(50, '\xcd'), "TJAH9AJiUMa8hBT5v1DIbC1yNdo="},
      {std::string(20, '\x0c'), "Test With Truncation", "TBoDQktV4H/n8nvh1Yu5MkqaWgQ="},
      {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "qkrl4VJy0A6VcFY3zoo7Ve1AIRI="},
      {std::string(80, '\xaa'),
       "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
       "6OmdD0UjfXhta7qnllx4CLv/GpE="},
      {"01234567890123456789", "message", "F+Te1tpYAeUwgJIo9JGzJm5jkXo="},
      {"01234567890123456789", "", "5flnVolHlQDuDfDejzKpEHNzdig="},
      {"Jefe", "what do ya want for nothing?", ""},
      {std::string(19, 'k'), "message", ""},
  };
  // The last two cases pin that keys of 4 and 19 bytes, shorter than 20, give an empty string
  // rather than a digest.
  for (auto& c : cases) EXPECT_EQ(HmacSha1Base64(c.key, c.msg), c.out) << c.msg;
}

// A space becomes %20, not '+'. The unreserved set passes through unchanged, and every other byte,
// the high ones and NUL included, becomes '%' followed by two uppercase hex digits.
TEST(Encoding, UrlEncode) {
  EXPECT_EQ(UrlEncode("a b~"), "a%20b~");
  EXPECT_EQ(UrlEncode("AZaz09-._~"), "AZaz09-._~");
  EXPECT_EQ(UrlEncode(std::string("\x82\xa0/+&=\0", 7)), "%82%A0%2F%2B%26%3D%00");
}

// '+' decodes to a space, and hex digits of either case are read. A malformed escape still takes
// up its three characters, and these cases pin the byte each one yields. A '%' with fewer than two
// characters after it stays as it is.
TEST(Encoding, UrlDecode) {
  struct { std::string in, out; } cases[] = {
      {"a+b%41", "a bA"},
      {"%2b%2B", "++"},
      {"%4z", "\x04"},
      {"%zz", std::string(1, '\0')},
      {"%-1", "\xff"},
      {"% a", "\n"},
      {"%0x", std::string(1, '\0')},
      {"%e3%81%82", "\xe3\x81\x82"},
      {"a%", "a%"}, // too short: kept as it stands
      {"a%4", "a%4"},
  };
  for (auto& c : cases) EXPECT_EQ(UrlDecode(c.in), c.out) << c.in;

  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(UrlDecode(UrlEncode(all)), all);
}
