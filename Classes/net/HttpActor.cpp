/*
 * Parses HTTP requests a byte at a time and writes responses. OnData walks a state machine from
 * method through path, version and header lines. At the blank line, EndHead folds the stored lines
 * into the header map, lets OnHead refuse the request and reads Content-Length for a POST. The
 * body state then gathers exactly that many bytes, calls OnGet or OnPost and returns to kStart, so
 * one block may carry several requests.
 */
#include "net/HttpActor.h"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace orvanta {

namespace {

// Indexed by tm_wday and tm_mon; the % 7 and % 12 in SendResponse keep each index inside its
// table.
const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A decimal number of digits only, blanks around it allowed; false when
// it is not one or exceeds limit.
bool ParseLength(const std::string& text, std::size_t limit, std::size_t& value) {
  // Blanks are trimmed at both ends first, so " 12 " gives 12, while "1 2" fails on the inner
  // blank and an all-blank text fails at the empty check.
  std::size_t i = 0, end = text.size();
  while (i < end && IsBlank(text[i])) ++i;
  while (end > i && IsBlank(text[end - 1])) --end;
  if (i == end) return false;
  value = 0;
  for (; i < end; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    value = value * 10 + static_cast<std::size_t>(text[i] - '0');
    // Checked after every digit, so with limit 1048576 the text "1048577" fails at its last digit
    // and value never grows far past the limit.
    if (value > limit) return false;
  }
  return true;
}

} // namespace

void CHttpActor::SendResponse(const std::string& status, const std::string& body, bool keepAlive,
                              const Headers& headers) {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  gmtime_r(&now, &t);
  std::string extra;
  // Caller headers follow the fixed ones, so a caller's Content-Type adds a second line rather
  // than replacing text/html.
  for (const auto& [name, value] : headers) extra += name + ": " + value + "\r\n";
  char head[256];
  std::snprintf(head, sizeof head,
                "Date: %s, %02d %s %d %d:%02d:%02d GMT\r\nConnection: %s\r\n"
                "Content-Type: text/html\r\nContent-Length: %zu\r\n",
                kDays[t.tm_wday % 7], t.tm_mday, kMonths[t.tm_mon % 12], t.tm_year + 1900, t.tm_hour,
                t.tm_min, t.tm_sec, keepAlive ? "Keep-Alive" : "close", body.size());
  Queue("HTTP/1.1 " + status + "\r\n" + head + extra + "\r\n" + body);
}

bool CHttpActor::EndHead() {
  // Each line is split at its first colon and lines without one are skipped; a repeated name keeps
  // only its last value because the map entry is overwritten.
  for (const std::string& line : m_lines) {
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t value = colon + 1;
    while (value < line.size() && IsBlank(line[value])) ++value;
    m_headers[name] = line.substr(value);
  }
  if (!OnHead()) return true; // answered and closing: nothing more is read
  // A GET needs no length: the body state dispatches it at once.
  if (!m_isPost) return true;
  auto length = m_headers.find("content-length");
  // A POST without Content-Length, or with one that is not plain digits or exceeds kMaxBody, makes
  // EndHead false and ends the connection.
  return length != m_headers.end() && ParseLength(length->second, kMaxBody, m_contentLength);
}

bool CHttpActor::OnData(const char* data, std::size_t length) {
  std::size_t i = 0;
  for (;;) {
    if (Closing()) return false;
    // Every field of the previous request is cleared here, so a request that follows in the same
    // block starts fresh.
    if (m_state == kStart) {
      m_method.clear();
      m_isPost = false;
      m_path.clear();
      m_version.clear();
      m_carriageReturn = false;
      m_line.clear();
      m_lines.clear();
      m_headers.clear();
      m_contentLength = 0;
      m_body.clear();
      m_headSize = 0;
      m_state = kMethod;
    }
    if (m_state == kBody) {
      if (m_isPost) {
        // Only the missing bytes are taken and the rest stays for the next request; with length
        // 10, 4 stored and 20 bytes left, 6 are taken.
        std::size_t take = std::min(length - i, m_contentLength - m_body.size());
        m_body.append(data + i, take);
        i += take;
        if (m_body.size() < m_contentLength) return false;
        OnPost(m_path, m_body);
      } else {
        OnGet(m_path);
      }
      // No byte is consumed here, so the next pass resets the fields and parses any following
      // request in this block.
      m_state = kStart;
      continue;
    }
    if (i == length) return false;
    char c = data[i++];
    // Body bytes never reach this line, so m_headSize counts only the bytes from the method to the
    // blank line.
    if (c == '\0' || ++m_headSize > kMaxHead) return true;
    switch (m_state) {
    case kMethod:
      if (c != ' ') {
        m_method += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      } else {
        // The method is upper-cased as it is read, so "post" counts as POST.
        m_isPost = m_method == "POST";
        if (!m_isPost && m_method != "GET") return true;
        m_state = kPath;
      }
      break;
    case kPath:
      if (c == ' ') m_state = kVersion;
      else m_path += c;
      break;
    case kVersion:
    case kHeaderLines:
      // A CR must be followed by LF, or the connection ends.
      if (m_carriageReturn) {
        if (c != '\n') return true;
        m_carriageReturn = false;
        if (m_state == kVersion) {
          m_state = kHeaderLines;
        } else if (m_line.empty()) {
          if (!EndHead()) return true;
          m_state = kBody;
        } else {
          // A line starting with a blank continues the one before.
          if (IsBlank(m_line[0]) && !m_lines.empty()) {
            // Leading blanks of a continuation are dropped before joining, so "X: a" followed by "
            // b" becomes "X: ab".
            std::size_t start = m_line.find_first_not_of(" \t");
            m_lines.back() += m_line.substr(start == std::string::npos ? m_line.size() : start);
          } else {
            m_lines.push_back(std::move(m_line));
          }
          m_line.clear();
        }
      } else if (c == '\r') {
        m_carriageReturn = true;
      } else {
        (m_state == kVersion ? m_version : m_line) += c;
      }
      break;
    default:
      break;
    }
  }
}

} // namespace orvanta
