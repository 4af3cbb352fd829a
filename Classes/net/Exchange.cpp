/*
 * Synchronises one file with a server in steps. An info request fetches the server's time for the
 * file. That time is compared with the local modification time to download, upload or stop. Each
 * step gets a fresh CHttpSocket, which Update pumps and reads until the reply is complete;
 * Received then picks the next step. Every outcome goes through Finish, which sets the message for
 * the caller (empty on success) and drops the socket. Update must be polled until it returns true.
 */
#include "net/Exchange.h"

#include "file/BinaryStream.h"
#include "net/MimeMultiPart.h"
#include "util/Encoding.h"
#include "util/StringUtil.h"

#include <cstdio>
#include <sys/stat.h>
#include <vector>

namespace orvanta {

namespace {
const char* const kConnectFailed = "サーバへの接続に失敗しました";
const char* const kCommunication = "サーバとの通信中に問題が発生しました";
const char* const kCannotOpen = "指定されたファイルが開けません";
const char* const kBadInfo = "情報取得中にサーバが不正な応答を返しました";
const char* const kBadUpload = "アップロード中にサーバが不正な応答を返しました";

int64_t LeadingDecimal(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = i < s.size() && s[i] == '-';
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  int64_t v = 0;
  // Stops taking digits once the value reaches 2^56, so v * 10 + 9 stays below 2^63; any later
  // digits are ignored.
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && v < (int64_t(1) << 56); ++i) v = v * 10 + (s[i] - '0');
  return negative ? -v : v;
}
} // namespace

SExchangeReply ParseExchangeReply(const std::string& body, ScriptCharset cs) {
  SExchangeReply r;
  // 'OK,12345' gives kOk with time 12345, and 'NG,text' gives kNg with that text. Anything else,
  // including 'NG,' with nothing after it, keeps the default kind.
  std::vector<std::string> parts = Split(body, ",", {}, cs);
  if (parts.size() < 2) return r;
  if (parts[0] == "OK") {
    r.kind = SExchangeReply::kOk;
    r.time = LeadingDecimal(parts[1]);
  } else if (parts[0] == "NG" && !parts[1].empty()) {
    r.kind = SExchangeReply::kNg;
    r.message = parts[1];
  }
  return r;
}

bool LeavesFolder(const std::string& name) {
  if (name.empty()) return false;
  // Absolute paths and drive prefixes such as 'C:x' count as leaving the folder.
  if (name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':')) return true;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = name.find_first_of("/\\", start);
    // Each segment between slashes or backslashes is compared whole: 'a/../b' leaves, 'a..b' does
    // not.
    if (name.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

CExchange::CExchange(SParams params) : m_p(std::move(params)) {
  // Only the part after the last backslash becomes the name sent to the server; forward slashes
  // stay in it.
  std::size_t slash = m_p.file.rfind('\\');
  m_name = slash == std::string::npos ? m_p.file : m_p.file.substr(slash + 1);
  if (LeavesFolder(m_p.file) || m_p.file.empty()) {
    Finish(kCannotOpen);
    return;
  }
  // Backslashes in file become slashes under the folder: folder 'save' with file 'a\b.dat' gives
  // 'save/a/b.dat'.
  m_path = m_p.folder.empty() ? std::string(".") : m_p.folder;
  if (m_path.back() != '/') m_path += '/';
  for (char c : m_p.file) m_path += c == '\\' ? '/' : c;
  // The constructor starts the first request itself, and the caller then polls Update.
  Request(kInfo);
}

std::string CExchange::Query(const char* mode) const {
  // Every value except the server address is URL-encoded.
  return m_p.server + "?mode=" + mode + "&appname=" + UrlEncode(m_p.appname) + "&id=" + UrlEncode(m_p.id) +
         "&pass=" + UrlEncode(m_p.pass) + "&filename=" + UrlEncode(m_name);
}

void CExchange::Finish(std::string message) {
  m_message = std::move(message);
  m_step = kDone;
  m_socket.reset();
}

void CExchange::Fail(bool connecting) {
  int location = m_socket->GetErrorLocation();
  // The socket is moved aside rather than destroyed, so it outlives the Finish below, which clears
  // m_socket.
  m_failed = std::move(m_socket);
  // kConnectFailed is chosen in two cases: a failure while starting a request, or a location
  // CHttpSocket classes as a connect failure. Any other failure gives kCommunication.
  Finish(connecting || CHttpSocket::ConnectFailure(location) ? kConnectFailed : kCommunication);
}

void CExchange::Request(Step step) {
  m_step = step;
  bool failed;
  if (step == kUp) {
    std::FILE* f = std::fopen(m_path.c_str(), "rb");
    // A local file that cannot be opened ends the exchange before any connection is made.
    if (!f) return Finish(kCannotOpen);
    std::string bytes;
    char buffer[16384];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
    std::vector<CMimeMultiPart> parts;
    auto field = [&parts](const char* name, const std::string& value) {
      parts.emplace_back(CMimeMultiPart::FormData(name), value);
    };
    field("mode", "up");
    field("appname", m_p.appname);
    field("id", m_p.id);
    field("pass", m_p.pass);
    field("filename", m_name);
    // m_localTime is the modification time Received read during the info step.
    field("filetime", std::to_string(m_localTime));
    CBinaryStream data;
    data.Write(bytes.data(), bytes.size());
    parts.emplace_back(CMimeMultiPart::FormData("file") + "; filename=\"" + m_p.file +
                           "\"\r\nContent-Type: application/octet-stream",
                       data.Release());
    CBinaryStream body;
    std::string boundary = WriteMultipartBody(body, parts);
    CBinaryStream::CMemoryInfo flat = body.Release();
    CUrl url(m_p.server, m_p.charset);
    m_socket = std::make_unique<CHttpSocket>(url);
    m_socket->SetTimeout(m_p.timeout);
    m_socket->SetHeaders({{"Content-Type", "multipart/form-data; boundary=" + boundary}});
    // The upload posts to the server URL's own path and query; the mode and the other values
    // travel as form fields instead.
    failed = m_socket->Post(url.GetPathAndQuery(),
                            std::string(reinterpret_cast<const char*>(flat.Data()), flat.Size()));
  } else {
    CUrl url(Query(step == kInfo ? "info" : "down"), m_p.charset);
    m_socket = std::make_unique<CHttpSocket>(url);
    m_socket->SetTimeout(m_p.timeout);
    // A download has the response body written straight to the local path.
    if (step == kDown) m_socket->SetOutputFile(m_path);
    failed = m_socket->Get(url.GetPathAndQuery());
  }
  if (failed) Fail(true);
}

void CExchange::Received(const std::string& body) {
  switch (m_step) {
  case kInfo: {
    SExchangeReply r = ParseExchangeReply(body, m_p.charset);
    if (r.kind == SExchangeReply::kNg) return Finish(r.message);
    if (r.kind != SExchangeReply::kOk) return Finish(kBadInfo);
    struct stat st;
    // A missing file, or a path that is not a regular file, counts as time 0, so any positive
    // server time leads to a download.
    m_localTime = stat(m_path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? int64_t(st.st_mtime) : 0;
    // If the server copy is newer the file is downloaded, and if the local copy is newer it is
    // uploaded. Equal times finish with no message.
    if (m_localTime < r.time) return Request(kDown);
    if (r.time < m_localTime) return Request(kUp);
    return Finish({});
  }
  case kUp: {
    SExchangeReply r = ParseExchangeReply(body, m_p.charset);
    if (r.kind == SExchangeReply::kNg) return Finish(r.message);
    std::vector<std::string> parts = Split(body, ",", {}, m_p.charset);
    // Any reply whose first field is 'OK' counts, with or without a time; any other reply gives
    // kBadUpload.
    return Finish(parts[0] == "OK" ? std::string() : std::string(kBadUpload));
  }
  // The download step finishes with no message once its response is complete.
  default: return Finish({});
  }
}

bool CExchange::Update() {
  if (m_step == kDone) return true;
  // While the request is still going out only Pump runs; reading starts once nothing is left to
  // send.
  if (m_socket->Sending()) {
    if (m_socket->Pump()) Fail(false);
    return m_step == kDone;
  }
  std::string body;
  bool complete = false;
  if (m_socket->ReceiveResponse(body, complete)) {
    Fail(false);
    return true;
  }
  // An incomplete response keeps the current step, and the next Update reads on.
  if (complete) Received(body);
  return m_step == kDone;
}

} // namespace orvanta
