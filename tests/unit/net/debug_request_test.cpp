// The HTTP request parser of the debug server: requests in any split,
// pipelined and folded; broken and oversized requests end the connection;
// the response head.
#include "net/HttpActor.h"

#include <gtest/gtest.h>

#include <random>
#include <cstdio>
#include <string>
#include <vector>

using namespace orvanta;
using namespace std::string_literals;

namespace {

// Writes down every request it is asked to answer.
class CRecorder : public CHttpActor {
public:
  CRecorder() : CHttpActor(-1, "127.0.0.1") {}
  std::vector<std::string> calls;

protected:
  void OnGet(const std::string& path) override { calls.push_back("GET " + path + Seen()); }
  void OnPost(const std::string& path, const std::string& body) override {
    calls.push_back("POST " + path + Seen() + " [" + body + "]");
  }

private:
  std::string Seen() const {
    std::string out;
    for (const auto& [name, value] : RequestHeaders()) out += " " + name + "=" + value;
    return out;
  }
};

// Feeds text in portions of the given sizes (the rest at once); true when
// the actor asked to close.
bool Feed(CHttpActor& actor, const std::string& text, const std::vector<std::size_t>& sizes) {
  std::size_t at = 0;
  for (std::size_t i = 0; at < text.size(); ++i) {
    std::size_t n = i < sizes.size() ? std::min(sizes[i], text.size() - at) : text.size() - at;
    std::string portion = text.substr(at, n); // zero-terminated as the socket reader passes it
    at += n;
    if (actor.OnData(portion.c_str(), portion.size())) return true;
  }
  return false;
}

struct SCase {
  const char* what;
  std::string request;
  std::vector<std::string> calls;
};

const std::vector<SCase> kGood = {
    {"get", "GET /var/x HTTP/1.1\r\nHost: a\r\n\r\n", {"GET /var/x host=a"}},
    {"method case", "get / HTTP/1.1\r\n\r\n", {"GET /"}},
    {"folded header", "GET / HTTP/1.1\r\nX-Long: one\r\n\t  two\r\n three\r\nB:2\r\n\r\n",
     {"GET / b=2 x-long=onetwothree"}},
    {"later name wins, blanks after colon skipped", "GET / HTTP/1.1\r\nA: 1\r\na:  \t2 \r\n\r\n",
     {"GET / a=2 "}},
    {"pipelined", "GET /1 HTTP/1.1\r\n\r\nPOST /2 HTTP/1.1\r\nContent-Length: 3\r\n\r\nabcGET /3 HTTP/1.1\r\n\r\n",
     {"GET /1", "POST /2 content-length=3 [abc]", "GET /3"}},
    {"empty post", "POST /lua/f HTTP/1.1\r\ncontent-length: 0\r\n\r\n", {"POST /lua/f content-length=0 []"}},
    {"body with zero and line breaks",
     "POST /p HTTP/1.1\r\nContent-Length: 6\r\n\r\n" + "a\0\r\nb\n"s,
     {"POST /p content-length=6 [" + "a\0\r\nb\n"s + "]"}},
    {"head exactly at the limit",
     "GET / HTTP/1.1\r\nX: " + std::string(CHttpActor::kMaxHead - 23, 'x') + "\r\n\r\n",
     {"GET / x=" + std::string(CHttpActor::kMaxHead - 23, 'x')}},
};

} // namespace

// The same calls whether the bytes come at once, one by one, or in
// random portions.
TEST(DebugRequest, AnySplitGivesTheSameRequests) {
  std::mt19937 random(17);
  for (const SCase& c : kGood) {
    std::vector<std::vector<std::size_t>> splits = {{}, std::vector<std::size_t>(c.request.size(), 1)};
    for (int i = 0; i < 20; ++i) {
      std::vector<std::size_t> sizes;
      for (std::size_t total = 0; total < c.request.size(); total += sizes.back())
        sizes.push_back(1 + random() % 9);
      splits.push_back(sizes);
    }
    for (const auto& sizes : splits) {
      CRecorder actor;
      EXPECT_FALSE(Feed(actor, c.request, sizes)) << c.what;
      EXPECT_EQ(actor.calls, c.calls) << c.what << ", " << sizes.size() << " portions";
    }
  }
}

// Requests that break the rules end the connection without a call; the
// request before them on the same connection was answered.
TEST(DebugRequest, BrokenRequestsClose) {
  const std::string ok = "GET /ok HTTP/1.1\r\n\r\n";
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"other method", "PUT / HTTP/1.1\r\n\r\n"},
      {"leading line break", "\r\nGET / HTTP/1.1\r\n\r\n"},
      {"CR without LF after the version", "GET / HTTP/1.1\rX\r\n\r\n"},
      {"CR without LF in a header", "GET / HTTP/1.1\r\nA: 1\rB\r\n\r\n"},
      {"zero byte in the head", "GET /a\0b HTTP/1.1\r\n\r\n"s},
      {"post without length", "POST /lua/f HTTP/1.1\r\n\r\nx"},
      {"length not a number", "POST / HTTP/1.1\r\nContent-Length: 1x\r\n\r\nx"},
      {"negative length", "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\nx"},
      {"body over 1 MiB", "POST / HTTP/1.1\r\nContent-Length: 1048577\r\n\r\n"},
      {"huge length", "POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n"},
      {"head over 16 KiB", "GET / HTTP/1.1\r\nX: " + std::string(CHttpActor::kMaxHead, 'x')},
      {"endless path", "GET /" + std::string(CHttpActor::kMaxHead, 'p')},
  };
  for (const auto& [what, request] : cases) {
    for (std::size_t portion : {std::size_t(1), std::size_t(4095)}) {
      CRecorder actor;
      std::vector<std::size_t> sizes(ok.size() + request.size(), portion);
      EXPECT_TRUE(Feed(actor, ok + request, sizes)) << what;
      EXPECT_EQ(actor.calls, std::vector<std::string>{"GET /ok"}) << what;
    }
  }
  // A body of exactly 1 MiB is taken.
  CRecorder actor;
  std::string body(CHttpActor::kMaxBody, 'b');
  EXPECT_FALSE(Feed(actor, "POST /p HTTP/1.1\r\nContent-Length: 1048576\r\n\r\n" + body, {4095}));
  ASSERT_EQ(actor.calls.size(), 1u);
  EXPECT_EQ(actor.calls[0].size(), std::string("POST /p content-length=1048576 []").size() + body.size());
}

// The Date value: "Www, DD Mmm YYYY H:MM:SS GMT" with the hour not padded.
bool IsDate(const std::string& date) {
  static const std::string kDays = "Sun Mon Tue Wed Thu Fri Sat ";
  static const std::string kMonths = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec ";
  char day[4] = "", month[4] = "", again[64];
  int mday = 0, year = 0, hour = 0, minute = 0, second = 0;
  if (std::sscanf(date.c_str(), "%3[A-Za-z], %d %3[A-Za-z] %d %d:%d:%d", day, &mday, month, &year, &hour,
                  &minute, &second) != 7)
    return false;
  std::snprintf(again, sizeof again, "%s, %02d %s %d %d:%02d:%02d GMT", day, mday, month, year, hour, minute,
                second);
  return date == again && kDays.find(std::string(day) + " ") % 4 == 0 &&
         kMonths.find(std::string(month) + " ") % 4 == 0 && hour < 24 && minute < 60 && second < 61;
}

// "HTTP/1.1", the status as given, the date in UTC with the hour not
// padded, the fixed lines, extra headers in name order, then the body.
TEST(DebugRequest, ResponseHead) {
  CRecorder actor;
  actor.SendResponse("200", "hello", false);
  actor.SendOk("");
  actor.SendResponse("404 Not Found", "", true, {{"X-B", "2"}, {"X-A", "1"}});
  ASSERT_EQ(actor.SendQueue().size(), 3u);
  const std::string rest = "Content-Type: text/html\r\nContent-Length: ";
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"HTTP/1.1 200\r\n", "\r\nConnection: close\r\n" + rest + "5\r\n\r\nhello"},
      {"HTTP/1.1 200 OK\r\n", "\r\nConnection: Keep-Alive\r\n" + rest + "0\r\n\r\n"},
      {"HTTP/1.1 404 Not Found\r\n", "\r\nConnection: Keep-Alive\r\n" + rest + "0\r\nX-A: 1\r\nX-B: 2\r\n\r\n"},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::string& got = actor.SendQueue()[i];
    const auto& [status, tail] = expected[i];
    std::size_t date = status.size() + 6, end = got.find("\r\n", date);
    ASSERT_NE(end, std::string::npos) << got;
    EXPECT_EQ(got.substr(0, date), status + "Date: ") << got;
    EXPECT_TRUE(IsDate(got.substr(date, end - date))) << got;
    EXPECT_EQ(got.substr(end), tail) << got;
  }
  EXPECT_TRUE(IsDate("Mon, 07 Dec 2026 9:05:03 GMT"));
  EXPECT_TRUE(IsDate("Sat, 26 Dec 2026 23:59:00 GMT"));
  EXPECT_FALSE(IsDate("Mon, 07 Dec 2026 09:05:03 GMT"));
  EXPECT_FALSE(IsDate("Mon, 7 Dec 2026 9:05:03 GMT"));
  EXPECT_FALSE(IsDate("Mon, 07 Dec 2026 9:5:03 GMT"));
}
