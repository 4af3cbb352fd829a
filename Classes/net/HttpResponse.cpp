/*
 * Parses an HTTP response incrementally. Feed gathers the head up to the blank line, and ParseHead
 * reads the status and headers and chooses a body mode. Feed then copies a Content-Length body or
 * walks the chunked states, passing body bytes through Emit to memory or to the sink. Any failure
 * records a nonzero location, and from then on Feed and End return kFail until Reset clears it.
 */
#include "net/HttpResponse.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

namespace orvanta {

namespace {
// The longest chunk-size line accepted, its CR LF included.
constexpr std::size_t kChunkLineLimit = 1024;

// Leading decimal digits after blanks and a sign; INT_MAX + 1 when the
// value is negative or above INT_MAX.
uint64_t Decimal(const std::string& s) {
  // One sign is allowed after the blanks; a minus is remembered, so "-5" maps to INT_MAX + 1 while
  // "-0" gives 0.
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = i < s.size() && s[i] == '-';
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  uint64_t v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + static_cast<uint64_t>(s[i] - '0');
    // Returning as soon as the value passes INT_MAX keeps a long run of digits from overflowing v.
    if (v > INT_MAX) return uint64_t(INT_MAX) + 1;
  }
  return negative && v ? uint64_t(INT_MAX) + 1 : v;
}

// Reads leading hex digits and stops at the first other byte, so "1a;ext\r\n" gives 26 and a line
// with no leading hex digit gives 0, the last chunk.
uint64_t Hexadecimal(const std::string& s) {
  uint64_t v = 0;
  for (char c : s) {
    int d = std::isxdigit(static_cast<unsigned char>(c))
                ? (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10))
                : -1;
    if (d < 0) break;
    v = v * 16 + static_cast<uint64_t>(d);
    if (v > INT_MAX) return uint64_t(INT_MAX) + 1;
  }
  return v;
}
} // namespace

// Clears the failure location and all parsed data for the next response; the sink pointer is kept.
void CHttpResponse::Reset() {
  m_state = kHeadState;
  m_location = 0;
  m_status = 0;
  m_head.clear();
  m_headers.clear();
  m_body.clear();
  m_bodyBytes = 0;
  m_left = 0;
  m_line.clear();
  m_crlfLeft = 0;
}

CHttpResponse::Result CHttpResponse::Fail(int location) {
  m_location = location;
  return kFail;
}

bool CHttpResponse::Emit(const char* data, std::size_t n, int location) {
  m_bodyBytes += n;
  // Each byte is counted before it is stored, so a body passing kMemoryLimit in memory, or
  // kFileLimit with a sink, fails at location 330.
  if (m_bodyBytes > (m_sink ? kFileLimit : kMemoryLimit)) {
    m_location = 330;
    return true;
  }
  if (m_sink) {
    // A failed sink write records the caller's location; true means failure.
    if (m_sink->Write(data, n)) {
      m_location = location;
      return true;
    }
  } else {
    m_body.append(data, n);
  }
  return false;
}

CHttpResponse::Result CHttpResponse::Feed(const char* data, std::size_t n, std::size_t& used) {
  used = 0;
  // A recorded failure persists: nothing is consumed until Reset.
  if (m_location) return kFail;
  // The loop also runs with no bytes left once the body is complete, so a response ending exactly
  // at the end of data still returns kDone.
  while (used < n || m_state == kComplete) {
    const char* p = data + used;
    std::size_t left = n - used;
    switch (m_state) {
    case kHeadState: {
      // Byte by byte up to the first CR LF CR LF, whatever the cut.
      std::size_t k = 0;
      bool ended = false;
      while (k < left && !ended) {
        m_head += p[k++];
        std::size_t s = m_head.size();
        // Only the last four bytes of the head gathered so far are compared, so a CR LF CR LF
        // split across calls is still found.
        ended = s >= 4 && m_head.compare(s - 4, 4, "\r\n\r\n") == 0;
        if (s > kHeadLimit) return Fail(245);
      }
      used += k;
      if (!ended) return kMore;
      // Any body bytes after the head stay unused, for the caller's next Feed.
      return ParseHead();
    }
    case kLength: {
      // Never more than the body still expects; any bytes after it are left in data.
      std::size_t k = static_cast<std::size_t>(std::min<uint64_t>(left, m_left));
      used += k;
      if (Emit(p, k, 349)) return kFail;
      m_left -= k;
      if (m_left == 0) m_state = kComplete;
      break;
    }
    case kChunkSize: {
      std::size_t k = 0;
      bool ended = false;
      while (k < left && !ended) {
        m_line += p[k++];
        ended = m_line.size() >= 2 && m_line.compare(m_line.size() - 2, 2, "\r\n") == 0;
        if (m_line.size() > kChunkLineLimit) return Fail(330);
      }
      used += k;
      if (!ended) return kMore;
      m_left = Hexadecimal(m_line);
      m_line.clear();
      if (m_left > INT_MAX) return Fail(330);
      // After each chunk's data, and after the zero-size chunk, two more bytes are skipped as its
      // CR LF.
      m_crlfLeft = 2;
      m_state = m_left == 0 ? kLastEnd : kChunkData;
      break;
    }
    case kChunkData: {
      std::size_t k = static_cast<std::size_t>(std::min<uint64_t>(left, m_left));
      used += k;
      if (Emit(p, k, 442)) return kFail;
      m_left -= k;
      if (m_left == 0) m_state = kChunkEnd;
      break;
    }
    case kChunkEnd:
    case kLastEnd: {
      std::size_t k = std::min<std::size_t>(left, static_cast<std::size_t>(m_crlfLeft));
      used += k;
      m_crlfLeft -= static_cast<int>(k);
      if (m_crlfLeft == 0) m_state = m_state == kLastEnd ? kComplete : kChunkSize;
      break;
    }
    case kComplete: return kDone;
    }
  }
  return kMore;
}

CHttpResponse::Result CHttpResponse::End() {
  if (m_location) return kFail;
  // kLastEnd is accepted too, so a peer closing just before the final CR LF of a chunked body
  // still completes.
  if (m_state == kComplete || m_state == kLastEnd) {
    m_state = kComplete;
    return kDone;
  }
  return Fail(160);
}

CHttpResponse::Result CHttpResponse::ParseHead() {
  const std::string& h = m_head;
  std::size_t space = h.find(' ');
  // The status is read from up to 12 bytes after the first space; a negative value or one above
  // INT_MAX becomes INT_MAX.
  if (space != std::string::npos) m_status = static_cast<int>(std::min<uint64_t>(Decimal(h.substr(space + 1, 12)), INT_MAX));
  std::size_t cr = h.find('\r');
  if (h[cr + 1] != '\n') return Fail(231);
  std::size_t pos = cr + 2;
  std::string* last = nullptr;
  for (;;) {
    std::size_t end = h.find('\r', pos);
    // A line starting with a blank continues the previous header, without its leading blanks.
    if ((h[pos] == ' ' || h[pos] == '\t') && last) {
      std::size_t from = h.find_first_not_of(" \t", pos);
      if (from < end) last->append(h, from, end - from);
    } else {
      std::size_t colon = h.find(':', pos);
      // A line with no colon before its CR ends the scan; the head's final empty line has none, so
      // this is the usual exit.
      if (colon == std::string::npos || colon > end) break;
      if (colon == pos) return Fail(251);
      std::string name = h.substr(pos, colon - pos);
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      std::size_t from = colon + 1;
      while (from < end && (h[from] == ' ' || h[from] == '\t')) ++from;
      // operator[] returns any existing entry, so repeated values are joined with no separator:
      // "a" then "b" gives "ab".
      last = &m_headers[name];
      last->append(h, from, end - from);
    }
    if (h[end + 1] != '\n') return Fail(265);
    pos = end + 2;
  }
  // Content-Length is chosen over Transfer-Encoding when both are present.
  auto length = m_headers.find("content-length");
  if (length != m_headers.end()) {
    m_left = Decimal(length->second);
    if (m_left > INT_MAX) return Fail(330);
    m_state = m_left == 0 ? kComplete : kLength;
    return kHead;
  }
  auto coding = m_headers.find("transfer-encoding");
  if (coding == m_headers.end()) return Fail(328);
  // Only the exact value "chunked" is accepted, compared with its case as received.
  if (coding->second != "chunked") return Fail(319);
  m_state = kChunkSize;
  return kHead;
}

} // namespace orvanta
