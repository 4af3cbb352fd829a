/*
 * Runs the httpget, httppost and unison tags one at a time for the engine. Start and StartExchange
 * copy the tag's block and the current script name, then build either a CHttpSocket or a
 * CExchange; Busy refuses a second request while either is held. Update advances the held one once
 * a frame. A socket ends through Finish, which writes the code and text into the tag's variables
 * and runs its handler. Failed turns socket errors into codes -1 to -3 with location details.
 */
#include "engine/OrvantaHttp.h"

#include "file/BinaryStream.h"
#include "net/MimeMultiPart.h"
#include "script/OrvantaVariables.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace orvanta {

namespace {
// Result texts for failures, indexed by -code - 1, so code -1 is the first and -3 the last.
const char* const kMessages[] = {
    "ドメインが見つからないか、不正なURLです",
    "サーバとの通信に失敗しました",
    "サーバからの受信に失敗しました",
};

// A missing timeout gives kDefaultTimeout; negative or non-numeric values become 0.
int TimeoutOf(const CScriptBlock& b) {
  if (!Has(b, "timeout")) return COrvantaHttp::kDefaultTimeout;
  return std::max(0, std::atoi(Param(b, "timeout").c_str()));
}

// An empty folder means "."; backslashes in name become slashes, so "dl" and "a\b.txt" give
// "dl/a/b.txt".
std::string Joined(const std::string& folder, const std::string& name) {
  std::string path = folder.empty() ? std::string(".") : folder;
  if (path.back() != '/') path += '/';
  for (char c : name) path += c == '\\' ? '/' : c;
  return path;
}

// A whole plain file, or false.
bool ReadWhole(const std::string& path, std::string& out) {
  // Appends to out in 16 KB chunks, so out should start empty.
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buffer[16384];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) out.append(buffer, n);
  std::fclose(f);
  return true;
}
} // namespace

void COrvantaHttp::Report(const std::string& command, const CHttpSocket& socket) {
  const std::string& file = m_file;
  int line = m_block.line;
  // Only error locations 100 (refused scheme) and 120 (TLS failure) are logged; any other location
  // only reaches the result text built by Failed.
  if (socket.GetErrorLocation() == 100)
    m_core.Log(1, m_core.Text("%s(%d): [%s] 対応していないURLスキームです(%s)"), file.c_str(), line,
               command.c_str(), socket.RefusedScheme().c_str());
  else if (socket.GetErrorLocation() == 120)
    m_core.Log(1, m_core.Text("%s(%d): [%s] TLS接続に失敗しました(%s: %s)"), file.c_str(), line,
               command.c_str(), socket.Host().c_str(), socket.TlsReason().c_str());
}

void COrvantaHttp::Failed(int code, const CHttpSocket& socket) {
  Report(m_block.command, socket);
  // A failure at a connect location is reported as -1 even during sending (-2), but a receive
  // failure (-3) keeps its code.
  if (code != -3 && CHttpSocket::ConnectFailure(socket.GetErrorLocation())) code = -1;
  char text[64];
  std::snprintf(text, sizeof text, "(%d,%d)", socket.GetErrorLocation(), socket.GetSystemError());
  std::string message = m_core.Text(kMessages[-code - 1]);
  // m_socket is emptied before Finish, so Busy is false while the handler runs; the socket is
  // freed when this method returns.
  std::unique_ptr<CHttpSocket> hold = std::move(m_socket);
  Finish(code, message + text);
}

bool COrvantaHttp::BuildPost(std::string& body, std::map<std::string, std::string>& headers) {
  std::string form;
  std::vector<CMimeMultiPart> parts;
  bool files = false;
  // Pairs are read from key0 upward and stop at the first missing keyN; a key with neither valueN
  // nor fileN, or with an unreadable file, is logged and skipped.
  for (int n = 0;; ++n) {
    std::string key = "key" + std::to_string(n), value = "value" + std::to_string(n),
                file = "file" + std::to_string(n);
    if (!Has(m_block, key.c_str())) break;
    const std::string name = Param(m_block, key.c_str());
    if (Has(m_block, value.c_str())) {
      if (!form.empty()) form += '&';
      form += name + "=" + Param(m_block, value.c_str());
      // Every value also becomes a part, so it is still sent if a file later switches the body to
      // multipart.
      parts.emplace_back(CMimeMultiPart::FormData(name), Param(m_block, value.c_str()));
    } else if (Has(m_block, file.c_str())) {
      std::string path = Param(m_block, file.c_str()), bytes;
      std::string disk = path;
      for (char& c : disk)
        if (c == '\\') c = '/';
      if (!ReadWhole(disk, bytes)) {
        m_core.Log(0, m_core.Text("httppostタグ %sパラメータで指定されたファイルが見つかりません。"), file.c_str());
        continue;
      }
      // The sent filename is the text after the last backslash of the given path.
      std::size_t slash = path.rfind('\\');
      CBinaryStream data;
      data.Write(bytes.data(), bytes.size());
      parts.emplace_back(CMimeMultiPart::FormData(name) + "; filename=\"" +
                             (slash == std::string::npos ? path : path.substr(slash + 1)) + "\"",
                         data.Release());
      files = true;
    } else {
      m_core.Log(0, m_core.Text("httppostタグ %sパラメータに対応する %sパラメータまたは %sパラメータがありません。"),
                 key.c_str(), value.c_str(), file.c_str());
    }
  }
  // Without any file part, the body is the plain key=value&... form.
  if (!files) {
    headers["Content-Type"] = "application/x-www-form-urlencoded";
    body = std::move(form);
    return false;
  }
  CBinaryStream stream;
  headers["Content-Type"] = "multipart/form-data; boundary=" + WriteMultipartBody(stream, parts);
  CBinaryStream::CMemoryInfo flat = stream.Release();
  body.assign(reinterpret_cast<const char*>(flat.Data()), flat.Size());
  return false;
}

void COrvantaHttp::Start(const CScriptBlock& block, const std::string& folder) {
  if (Busy()) return;
  m_block = block;
  m_file = m_core.CurrentFile();
  CUrl url(Param(block, "url"), m_core.Charset());
  m_socket = std::make_unique<CHttpSocket>(url);
  m_socket->SetTimeout(TimeoutOf(block));
  std::map<std::string, std::string> headers;
  for (int n = 0;; ++n) {
    std::string key = "header_key" + std::to_string(n), value = "header_value" + std::to_string(n);
    // Headers stop at the first index missing either the key or the value.
    if (!Has(block, key.c_str()) || !Has(block, value.c_str())) break;
    headers[Param(block, key.c_str())] = Param(block, value.c_str());
  }
  if (Has(block, "filename")) {
    std::string name = Param(block, "filename");
    // A bad filename ends the tag at once with code -1 and location 510, without sending anything.
    if (name.empty() || LeavesFolder(name)) {
      std::string message = m_core.Text(kMessages[0]);
      m_socket.reset();
      Finish(-1, message + "(510,0)");
      return;
    }
    m_socket->SetOutputFile(Joined(folder, name));
  }
  bool failed;
  if (block.command == "httppost") {
    std::string body;
    BuildPost(body, headers);
    m_socket->SetHeaders(std::move(headers));
    failed = m_socket->Post(url.GetPathAndQuery(), std::move(body));
  } else {
    m_socket->SetHeaders(std::move(headers));
    failed = m_socket->Get(url.GetPathAndQuery());
  }
  // Get and Post return true on failure to start.
  if (failed) Failed(-1, *m_socket);
}

void COrvantaHttp::StartExchange(const CScriptBlock& block, const std::string& folder) {
  if (Busy()) return;
  m_block = block;
  m_file = m_core.CurrentFile();
  CExchange::SParams p;
  p.file = Param(block, "file");
  p.server = Param(block, "server");
  p.appname = Param(block, "appname");
  p.id = Param(block, "id");
  p.pass = Param(block, "pass");
  p.folder = folder;
  p.timeout = TimeoutOf(block);
  p.charset = m_core.Charset();
  // Nothing is sent here; Update drives the exchange from its first step.
  m_exchange = std::make_unique<CExchange>(std::move(p));
}

bool COrvantaHttp::Update() {
  if (m_exchange) {
    // A finished exchange sets s.result and logs its message, but runs no handler and sets no
    // variables.
    if (!m_exchange->Update()) return false;
    std::unique_ptr<CExchange> done = std::move(m_exchange);
    if (done->Failed()) Report("unison", *done->Failed());
    if (!done->Message().empty()) {
      std::string message = m_core.Text(done->Message());
      m_core.Log(1, "%s(%d): [unison] %s", m_file.c_str(), m_block.line, message.c_str());
      m_core.Variables().SetString("s.result", message);
    }
    return true;
  }
  if (!m_socket) return true;
  // A nonzero s.http.cancel drops the request without running its handler.
  if (m_core.Variables().GetInt("s.http.cancel") != 0) {
    m_socket.reset();
    return true;
  }
  if (m_socket->Sending()) {
    if (m_socket->Pump()) Failed(-2, *m_socket);
    // After a failure or Finish the method still returns false; the wait ends on the next call,
    // when m_socket is empty, unless the handler started another request.
    return false;
  }
  std::string body;
  bool complete = false;
  if (m_socket->ReceiveResponse(body, complete)) {
    Failed(-3, *m_socket);
    return false;
  }
  if (complete) {
    int status = m_socket->GetStatusCode();
    m_socket.reset();
    Finish(status, body);
  }
  return false;
}

void COrvantaHttp::Finish(int code, const std::string& text) {
  std::string codeName = Param(m_block, "varname_code"), dataName = Param(m_block, "varname_data");
  if (!codeName.empty()) m_core.Variables().SetInt(codeName, code);
  if (!dataName.empty()) m_core.Variables().SetString(dataName, text);
  // The handler may start a new request that overwrites m_block, so it runs on a copy.
  CScriptBlock handler = m_block;
  m_core.RunHandler(handler);
}

} // namespace orvanta
