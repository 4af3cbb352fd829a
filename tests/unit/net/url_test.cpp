/*
 * Checks that CUrl splits a URL into scheme, host, port and path with query. It also checks
 * dot-segment removal, which must honour a multibyte charset, and that Resolve turns a Location
 * value into a full URL against a base.
 */
#include "net/Url.h"

#include <gtest/gtest.h>

using namespace orvanta;

TEST(Url, Splits) {
  struct Case {
    const char *text, *scheme, *host, *port, *pathAndQuery;
  } cases[] = {
      {"http://example.com/a/./b/../c/?x=1&y", "http://", "example.com", "", "/a/c/?x=1&y"},
      {"https://h:8443/p", "https://", "h", "8443", "/p"},
      {"h:8080/p?q/../r", "", "h", "8080", "/p?q/../r"},
      {"http://h//a//b", "http://", "h", "", "//a//b"},
      {"http://h/a/..", "http://", "h", "", ""}, // the request adds "/"
      {"http://h/../../x", "http://", "h", "", "x"},
      {"http://h", "", "", "", ""}, // no path: nothing is set
      {"http://h/", "http://", "h", "", "/"},
  };
  // "." and ".." are removed only in the path, never in the query, while "//" is kept. A URL with
  // nothing after its host sets no field at all, and a URL without a scheme still yields host and
  // port.
  for (const Case& c : cases) {
    CUrl url(c.text);
    EXPECT_EQ(url.GetScheme(), c.scheme) << c.text;
    EXPECT_EQ(url.GetHost(), c.host) << c.text;
    EXPECT_EQ(url.GetPortText(), c.port) << c.text;
    EXPECT_EQ(url.GetPathAndQuery(), c.pathAndQuery) << c.text;
  }
  EXPECT_EQ(CUrl("http://h:8080/").GetPort(), 8080);
  EXPECT_EQ(CUrl("http://h/").GetPort(), 0);
  // A port out of range reads as -1, while an absent port reads as 0.
  EXPECT_EQ(CUrl("http://h:99999/").GetPort(), -1);
  EXPECT_EQ(CUrl("HTTPS://h/").GetSchemeName(), "https");
  EXPECT_EQ(CUrl("http://h/p?a=b").GetQuery(true), "a=b");
}

TEST(Url, ShiftJisTrailByteIsNoSeparator) {
  // In Shift_JIS 0x83 takes the "/" after it: "\x83/x" is one segment,
  // which ".." removes; in UTF-8 0x83 stands alone.
  std::string path = "http://h/\x83/x/../y";
  EXPECT_EQ(CUrl(path, ShiftJis).GetPath(), "/y");
  EXPECT_EQ(CUrl(path, Utf8).GetPath(), "/\x83/y");
  // Here 0x81 takes the slash after it, so the segment runs on as "\x81/.." and is not a lone
  // "..", which leaves the path unchanged.
  EXPECT_EQ(CUrl("http://h/\x81/../z", ShiftJis).GetPath(), "/\x81/../z");
}

TEST(Url, ResolvesLocations) {
  CUrl base("https://h:8443/dir/page?q");
  struct Case {
    const char *location, *resolved;
  } cases[] = {
      {"http://other/x", "http://other/x"},
      {"//other:1/x", "https://other:1/x"},
      {"/abs?z", "https://h:8443/abs?z"},
      {"rel", "https://h:8443/dir/rel"},
  };
  // A full URL stands as written, and "//" borrows the base scheme. "/" keeps scheme, host and
  // port, and a bare name replaces the last segment of the base path, with the base query dropped.
  for (const Case& c : cases) EXPECT_EQ(CUrl::Resolve(base, c.location), c.resolved) << c.location;
  // A base without a scheme resolves as http.
  EXPECT_EQ(CUrl::Resolve(CUrl("h:81/a"), "/b"), "http://h:81/b");
}
