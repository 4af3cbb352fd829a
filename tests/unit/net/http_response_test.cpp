/*
 * Drives the incremental CHttpResponse parser with whole and split inputs. Feed consumes what it
 * can and reports kHead once the head is read, kMore when it needs more bytes, or kDone or kFail;
 * End closes the stream. Parse feeds a text in pieces and gathers result, Location, Status and
 * Body into an Outcome, so every cut can be compared with the unsplit run. The failure cases pin
 * the Location each rejection reports, and a sink takes the body in place of Body.
 */
#include "net/HttpResponse.h"

#include <gtest/gtest.h>

#include <string>

using namespace orvanta;

namespace {

// Defaulted == lets split and whole runs compare field by field; the operator<< below prints a
// mismatching one.
struct Outcome {
  CHttpResponse::Result result;
  int location, status;
  std::string body;
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << "result " << o.result << " location " << o.location << " status " << o.status << " body "
            << o.body;
}

// Feeds the text in pieces cut at the given offsets, then closes when
// close is set; heads are passed over.
Outcome Parse(const std::string& text, const std::vector<std::size_t>& cuts, bool close = true) {
  CHttpResponse r;
  CHttpResponse::Result result = CHttpResponse::kMore;
  std::size_t from = 0;
  std::vector<std::size_t> ends = cuts;
  ends.push_back(text.size());
  for (std::size_t end : ends) {
    std::size_t pos = from;
    // After kHead the loop feeds again even when the piece is used up, because that call stopped
    // at the end of the head; a zero-length feed lets a Content-Length 0 response reach kDone.
    while (pos < end || result == CHttpResponse::kHead) {
      std::size_t used = 0;
      result = r.Feed(text.data() + pos, end - pos, used);
      pos += used;
      if (result == CHttpResponse::kFail || result == CHttpResponse::kDone) break;
      // kMore means this piece is exhausted, so the loop moves on to the next cut.
      if (result == CHttpResponse::kMore) break;
    }
    from = end;
    if (result == CHttpResponse::kFail || result == CHttpResponse::kDone) break;
  }
  // Only a response still waiting for bytes is closed; End then decides between a complete
  // response and a failure.
  if (result == CHttpResponse::kMore && close) result = r.End();
  return {result, r.Location(), r.Status(), r.Body()};
}

const std::string kChunked =
    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
    "5;ext=1\r\nhello\r\n19\r\n, split anywhere, it work\r\n1\r\ns\r\n0\r\n\r\n";

} // namespace

TEST(HttpResponse, SplitAtEveryByteGivesTheSameResult) {
  const std::string texts[] = {
      kChunked,
      "HTTP/1.1 404 Not Found\r\nContent-Length: 7\r\nX: a\r\n\tb\r\n\r\nmissing",
      "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n",
  };
  for (const std::string& text : texts) {
    Outcome whole = Parse(text, {});
    ASSERT_EQ(whole.result, CHttpResponse::kDone) << text;
    for (std::size_t i = 1; i < text.size(); ++i)
      for (std::size_t j = i; j < text.size(); j += 7) EXPECT_EQ(Parse(text, {i, j}), whole) << i << " " << j;
    std::vector<std::size_t> bytes;
    for (std::size_t i = 1; i < text.size(); ++i) bytes.push_back(i);
    // One byte per piece, the finest possible split.
    EXPECT_EQ(Parse(text, bytes), whole);
  }
  // Chunk sizes are hex, so 5, 0x19 = 25 and 1 give 31 bytes; the ";ext=1" extension is skipped.
  EXPECT_EQ(Parse(kChunked, {}).body, "hello, split anywhere, it works");
}

TEST(HttpResponse, Heads) {
  CHttpResponse r;
  // Repeated names match without regard to case, are stored lowercase and are joined with no
  // separator. A line starting with whitespace continues the previous value with the whitespace
  // dropped, so "x-a:  2" adds "2" and "  /c" adds "/c".
  std::string text = "HTTP/1.1 302 Found\r\nX-A: 1\r\nx-a:  2\r\nLocation: /b\r\n  /c\r\nContent-Length: 2\r\n\r\nok";
  std::size_t used = 0;
  ASSERT_EQ(r.Feed(text.data(), text.size(), used), CHttpResponse::kHead);
  // Feed stops right after the blank line, leaving the two body bytes unused.
  EXPECT_EQ(used, text.size() - 2);
  EXPECT_EQ(r.Status(), 302);
  EXPECT_EQ(r.Headers().at("x-a"), "12");
  EXPECT_EQ(r.Headers().at("location"), "/b/c");
  std::size_t more = 0;
  EXPECT_EQ(r.Feed(text.data() + used, 2, more), CHttpResponse::kDone);
  EXPECT_EQ(r.Body(), "ok");
}

TEST(HttpResponse, Failures) {
  // big alone fills the head limit, so a header line holding it must overflow.
  const std::string big(CHttpResponse::kHeadLimit, 'a');
  struct Case {
    std::string text;
    int location;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\n\r\n", 328},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n", 319},
      {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort", 160},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab", 160},
      {"HTTP/1.1 200 OK\r\nContent-Le", 160},
      {"HTTP/1.1 200 OK\rX\r\n\r\n", 231},
      {"HTTP/1.1 200 OK\r\n: v\r\n\r\n", 251},
      {"HTTP/1.1 200 OK\r\nA: v\rB: w\r\n\r\n", 265},
      {"HTTP/1.1 200 OK\r\nX: " + big + "\r\n\r\n", 245},
      {"HTTP/1.1 200 OK\r\nContent-Length: 2147483648\r\n\r\n", 330},
      {"HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", 330},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n80000000\r\n", 330},
      {"HTTP/1.1 200 OK\r\nContent-Length: 16777217\r\n\r\n" + std::string(16777217, 'x'), 330},
  };
  // Each case names the Location the parser reports for that rejection. A Content-Length of
  // 2147483648 or -1, a chunk size of 80000000, and a length of 16777217 all share one Location.
  for (const Case& c : cases) {
    Outcome o = Parse(c.text, {});
    EXPECT_EQ(o.result, CHttpResponse::kFail) << c.text.substr(0, 80);
    EXPECT_EQ(o.location, c.location) << c.text.substr(0, 80);
  }
  // Without a close the same short body is still waiting.
  EXPECT_EQ(Parse("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort", {}, false).result, CHttpResponse::kMore);
}

TEST(HttpResponse, SinkReceivesTheBodyAndItsFailure) {
  // Write reports failure by returning true, so setting fail turns the feed into kFail; while a
  // sink is set the body goes to it and Body stays empty.
  struct Sink : CHttpResponse::ISink {
    std::string got;
    bool fail = false;
    bool Write(const char* d, std::size_t n) override {
      got.append(d, n);
      return fail;
    }
  } sink;
  CHttpResponse r;
  r.SetSink(&sink);
  std::size_t used;
  ASSERT_EQ(r.Feed(kChunked.data(), kChunked.size(), used), CHttpResponse::kHead);
  std::size_t rest;
  EXPECT_EQ(r.Feed(kChunked.data() + used, kChunked.size() - used, rest), CHttpResponse::kDone);
  EXPECT_EQ(sink.got, "hello, split anywhere, it works");
  EXPECT_TRUE(r.Body().empty());

  // Reset readies the same parser for a new response while keeping its sink.
  r.Reset();
  sink.fail = true;
  std::string text = "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc";
  ASSERT_EQ(r.Feed(text.data(), text.size(), used), CHttpResponse::kHead);
  // The sink's failing write is what ends the body feed with kFail.
  EXPECT_EQ(r.Feed(text.data() + used, 3, rest), CHttpResponse::kFail);
  EXPECT_EQ(r.Location(), 349);
}
