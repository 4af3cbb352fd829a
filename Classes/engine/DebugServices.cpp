/*
 * Serves debugging tools: IDebugTarget requests read engine variables, build a call-stack trace
 * and run Lua, while Frame, once per frame, sends the memory log over the process channel in debug
 * mode 2 and then polls the HTTP server. A server started during that poll is held in the m_next
 * members and swapped in after the poll returns. Finish flushes the log, waits a bounded time and
 * sends "EXIT"; an exit handler registered once per process calls it for the instance g_open
 * points to.
 */
#include "engine/DebugServices.h"

#include "engine/Orvanta.h"
#include "platform/Clock.h"

#include <cstdlib>

namespace orvanta {

namespace {

// Both ends inclusive: port 80 or 50000 yields no server, and the running one is still replaced by
// none.
constexpr long long kFirstPort = 1024, kLastPort = 49151;

// The services whose channel an exit handler must still close.
CDebugServices* g_open = nullptr;

void FinishAtExit() {
  // g_open is set only for a valid channel and cleared by Finish, so after destruction the handler
  // does nothing.
  if (g_open) g_open->Finish();
}

} // namespace

CDebugServices::CDebugServices(COrvanta& engine) : m_engine(engine) {}

CDebugServices::~CDebugServices() { Finish(); }

bool CDebugServices::Variable(const std::string& name, std::string& value) {
  COrvantaVariables& variables = m_engine.Variables();
  if (!variables.Find(name)) return false;
  value = variables.GetString(name);
  return true;
}

void CDebugServices::AllVariables(std::map<std::string, std::string>& out) {
  m_engine.Variables().CopyAllAsText(out);
}

// A position past the end of its file shows line 0.
std::string CDebugServices::Trace() {
  std::string out;
  auto line = [&](const IEngineCore::CCaret& at) {
    const IEngineCore::BlockList* blocks = m_engine.Blocks(at.file);
    int number = 0;
    if (blocks && at.index >= 0 && static_cast<std::size_t>(at.index) < blocks->size())
      number = blocks->Line(static_cast<std::size_t>(at.index));
    out += at.file + "(" + std::to_string(number) + "): \n";
  };
  line(m_engine.Caret());
  for (const IEngineCore::CCaret& at : m_engine.CallStack()) line(at);
  return out;
}

std::string CDebugServices::RunLua(const std::string& chunk, const std::string& fn) {
  CLua& lua = m_engine.Lua();
  // With an empty chunk only fn is called; an empty result means both steps succeeded.
  if ((!chunk.empty() && lua.RunChunk(chunk, "=debug")) || lua.CallFunction(fn, {}))
    return lua.LastError();
  return {};
}

void CDebugServices::StartServer(long long port) {
  std::unique_ptr<CDebugActorFactory> factory;
  std::unique_ptr<CServerSocket> server;
  if (port >= kFirstPort && port <= kLastPort) {
    factory = std::make_unique<CDebugActorFactory>(*this, static_cast<uint16_t>(port));
    server = std::make_unique<CServerSocket>(*factory, static_cast<uint16_t>(port));
  }
  // The running server cannot be destroyed from inside its own Poll, so the replacement waits.
  if (m_polling) {
    m_nextFactory = std::move(factory);
    m_nextServer = std::move(server);
    m_replaced = true;
    return;
  }
  m_server = std::move(server);
  m_factory = std::move(factory);
}

void CDebugServices::OnDebugMode(int32_t mode) {
  // An existing channel, even an invalid one, blocks a second attempt to open it.
  if (mode != 2 || m_channel) return;
  m_channel = std::make_unique<CProcessCommunication>(kChannelName, 0);
  if (!m_channel->IsValid()) return;
  static bool registered = false;
  // Registration is retried on a later open if atexit failed.
  if (!registered) registered = std::atexit(FinishAtExit) == 0;
  g_open = this;
}

void CDebugServices::SendLog() {
  if (m_engine.MemoryLog().empty()) return;
  std::string message = m_engine.MemoryLog();
  // The zero byte ends the message; the memory log is cleared only after Send.
  message += '\0';
  m_channel->Send(message);
  m_engine.ClearMemoryLog();
}

void CDebugServices::Frame() {
  if (m_channel && m_engine.DebugMode() == 2) {
    SendLog();
    m_channel->Poll();
  }
  if (m_server) {
    m_polling = true;
    m_server->Poll();
    m_polling = false;
    if (m_replaced) {
      m_server = std::move(m_nextServer);
      m_factory = std::move(m_nextFactory);
      m_replaced = false;
    }
  }
}

void CDebugServices::Finish() {
  // Cleared first so the exit handler cannot run Finish again on this object.
  if (g_open == this) g_open = nullptr;
  if (!m_channel) return;
  if (m_channel->IsValid()) {
    if (m_engine.DebugMode() == 2) SendLog();
    uint32_t start = GetTimeMs();
    // Unsigned subtraction keeps the bound correct across clock wraparound; the loop sleeps only
    // while a reply is awaited.
    while ((m_channel->AwaitingReply() || m_channel->HasQueued()) && GetTimeMs() - start < kFinishWaitMs) {
      m_channel->Poll();
      if (m_channel->AwaitingReply()) SleepMs(1);
    }
    // Five bytes, so the terminating zero is sent with "EXIT".
    m_channel->SendLast(std::string_view("EXIT", 5));
  }
  // Done even for an invalid channel, so a later Finish, as from the destructor, returns early.
  m_channel.reset();
}

} // namespace orvanta
