/*
 * Checks the request side of the HTTP client: the exact text CHttpSocket::RequestText builds for
 * GET and POST, and the multipart form body WriteMultipartBody writes. It also checks how
 * ParseExchangeReply reads comma-separated replies, and which names LeavesFolder treats as
 * escaping a folder. Each expectation is a literal byte string, so any change to header order,
 * spacing or line endings fails here.
 */
#include "net/Exchange.h"
#include "net/HttpSocket.h"
#include "net/MimeMultiPart.h"

#include <gtest/gtest.h>

using namespace orvanta;

TEST(HttpRequest, TextsByteForByte) {
  // The extra headers follow the fixed ones in std::map order, which is byte order, so "A" comes
  // before "a" and "a" before "b".
  std::map<std::string, std::string> headers{{"b", "2"}, {"A", "1"}, {"a", "3"}};
  EXPECT_EQ(CHttpSocket::RequestText("GET", "h", "p?q", headers, nullptr),
            "GET /p?q HTTP/1.1\r\nHost: h\r\nUser-Agent: CHttpSocket/1.0 (Windows) Orvanta Framework\r\n"
            "Connection: Keep-Alive\r\nCache-Control: no-cache\r\nA: 1\r\na: 3\r\nb: 2\r\n\r\n");
  std::string body = "k=v&x";
  // With a body pointer, Content-Length is the body's byte count (5 for "k=v&x") and the body
  // follows the blank line unchanged.
  EXPECT_EQ(CHttpSocket::RequestText("POST", "h", "/", {}, &body),
            "POST / HTTP/1.1\r\nHost: h\r\nUser-Agent: CHttpSocket/1.0 (Windows) Orvanta Framework\r\n"
            "Connection: Keep-Alive\r\nCache-Control: no-cache\r\nContent-Length: 5\r\n\r\nk=v&x");
}

TEST(HttpRequest, MultipartBody) {
  std::vector<CMimeMultiPart> parts;
  parts.emplace_back(CMimeMultiPart::FormData("a"), "1");
  CBinaryStream data;
  // The bytes include a NUL and a CRLF, so the length 3 is passed explicitly; the part must carry
  // them through untouched.
  data.Write("\0\r\n", 3);
  parts.emplace_back(CMimeMultiPart::FormData("f") + "; filename=\"x.bin\"", data.Release());
  CBinaryStream out;
  // The number passed in comes back as the boundary text; each part opens with "--" plus it, and
  // the body ends with the boundary followed by "--".
  EXPECT_EQ(WriteMultipartBody(out, parts, 1700000000), "1700000000");
  CBinaryStream::CMemoryInfo flat = out.Flatten();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(flat.Data()), flat.Size()),
            "--1700000000\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n"
            "--1700000000\r\nContent-Disposition: form-data; name=\"f\"; filename=\"x.bin\"\r\n\r\n" +
                std::string("\0\r\n", 3) + "\r\n--1700000000--\r\n");
}

TEST(HttpRequest, ExchangeReplies) {
  struct Case {
    const char* body;
    SExchangeReply::Kind kind;
    int64_t time;
    const char* message;
  } cases[] = {
      {"OK,1700000000", SExchangeReply::kOk, 1700000000, ""},
      {"OK,12abc,x", SExchangeReply::kOk, 12, ""},
      {"OK,", SExchangeReply::kOk, 0, ""},
      {"NG,no such user,more", SExchangeReply::kNg, 0, "no such user"},
      {"NG,", SExchangeReply::kInvalid, 0, ""},
      {"NG", SExchangeReply::kInvalid, 0, ""},
      {"OK", SExchangeReply::kInvalid, 0, ""},
      {"", SExchangeReply::kInvalid, 0, ""},
      {"ok,1", SExchangeReply::kInvalid, 0, ""},
  };
  // Only an exact upper-case "OK" or "NG" before the first comma counts. For "OK" the leading
  // digits give the time ("12abc" gives 12, an empty field gives 0). For "NG" the message runs up
  // to the next comma and must not be empty.
  for (const Case& c : cases) {
    SExchangeReply r = ParseExchangeReply(c.body, Utf8);
    EXPECT_EQ(r.kind, c.kind) << c.body;
    EXPECT_EQ(r.time, c.time) << c.body;
    EXPECT_EQ(r.message, c.message) << c.body;
  }
}

TEST(HttpRequest, NamesLeavingTheFolder) {
  // Absolute paths, drive letters and any ".." segment under either separator leave the folder;
  // ".." inside a longer segment, as in "a..b" or "b..", does not.
  for (const char* name : {"/etc/passwd", "\\x", "C:\\x", "..", "../x", "a/../b", "a\\..\\b", "a/.."})
    EXPECT_TRUE(LeavesFolder(name)) << name;
  for (const char* name : {"save.dat", "dir\\save.dat", "a..b", "..a/b", "a/b.."})
    EXPECT_FALSE(LeavesFolder(name)) << name;
}
