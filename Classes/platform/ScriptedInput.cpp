/*
 * Turns a test input script into ScriptedEvent records and replays them as platform input.
 * ParseScriptedInput splits the text into lines, cuts comments except on text lines, and hands
 * each line to ParseLine, which appends at most one event or reports why it cannot. CScriptedInput
 * sorts the events by frame, and Play walks them with an index that only moves forward. For each
 * event it updates the shared key and cursor table from PlatformInputState before posting the
 * matching window messages.
 */
#include "platform/ScriptedInput.h"

#include "platform/InputState.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace orvanta {

namespace {

// True on failure: empty input, no number, out of range, or anything after the digits, so "12x" is
// rejected rather than read as 12.
bool ParseNumber(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return s.empty() || ec != std::errc() || p != s.data() + s.size();
}

// Returns true so a parser can record the reason and fail in one return statement.
bool Fail(std::string& error, std::string reason) {
  error = std::move(reason);
  return true;
}

// One line without its comment; true on failure with the reason.
bool ParseLine(const std::string& line, std::vector<ScriptedEvent>& out, std::string& error) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string word; in >> word;) w.push_back(word);
  // A blank line, or one that held only a comment, yields no event and no error.
  if (w.empty()) return false;
  ScriptedEvent e;
  if (ParseNumber(w[0], e.frame) || e.frame < 0) return Fail(error, "bad frame number '" + w[0] + "'");
  if (w.size() < 2) return Fail(error, "event missing");
  const std::string& kind = w[1];
  // Words allowed on the line; wheel keeps the default of three: frame, kind and direction.
  std::size_t words = 3;
  if (kind == "text") {
    // The rest of the line after one blank, as written.
    std::size_t at = line.find("text") + 4;
    e.kind = ScriptedEvent::TEXT;
    e.text = line.substr(at + 1 < line.size() ? at + 1 : line.size());
    if (e.text.empty()) return Fail(error, "text missing");
    out.push_back(e);
    return false;
  }
  std::string a = w.size() > 2 ? w[2] : "", b = w.size() > 3 ? w[3] : "";
  if (kind == "key") {
    e.kind = ScriptedEvent::KEY;
    if (a != "down" && a != "up") return Fail(error, "key needs down or up");
    e.down = a == "down";
    if (ParseNumber(b, e.code) || e.code < 1 || e.code > 255) return Fail(error, "key needs a code from 1 to 255");
    words = 4;
  } else if (kind == "mouse" && a == "move") {
    e.kind = ScriptedEvent::MOUSE_MOVE;
    if (w.size() < 5 || ParseNumber(b, e.x) || ParseNumber(w[4], e.y)) return Fail(error, "mouse move needs X Y");
    words = 5;
  } else if (kind == "mouse") {
    e.kind = ScriptedEvent::BUTTON;
    if (a != "down" && a != "up") return Fail(error, "mouse needs move, down or up");
    e.down = a == "down";
    // These codes are the ones ButtonMessage maps and the key table stores for the three buttons.
    e.code = b == "left" ? 1 : b == "right" ? 2 : b == "middle" ? 4 : 0;
    if (!e.code) return Fail(error, "mouse button must be left, right or middle");
    words = 4;
  } else if (kind == "wheel") {
    e.kind = ScriptedEvent::WHEEL;
    if (a != "down" && a != "up") return Fail(error, "wheel needs up or down");
    e.down = a == "down";
  } else {
    return Fail(error, "unknown event '" + kind + "'");
  }
  // Extra words fail the line instead of being ignored.
  if (w.size() > words) return Fail(error, "unexpected '" + w[words] + "'");
  out.push_back(e);
  return false;
}

uint32_t ButtonMessage(int code, bool down) {
  switch (code) {
  case 1: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
  case 2: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
  // Parsing gives only 1, 2 or 4, so the default case is the middle button.
  default: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
  }
}

intptr_t CursorLParam() {
  int x = 0, y = 0;
  // Uses the position the shared input state holds, not the event's own X Y.
  PlatformInputState().GetCursor(x, y);
  return MakeLParam(x, y);
}

} // namespace

bool ParseScriptedInput(std::string_view text, std::vector<ScriptedEvent>& out, std::string& error) {
  // Cleared first and again on failure, so the caller never sees a partial list.
  out.clear();
  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    start = end + 1;
    ++number;
    bool isText = false;
    {
      std::istringstream in(line);
      std::string frame, kind;
      // Decided before the comment cut, so a "#" inside typed text survives.
      isText = (in >> frame >> kind) && kind == "text";
    }
    // A comment may not follow text: "#" is a character like any other there.
    if (!isText) {
      if (std::size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    }
    // For CRLF files the carriage return is dropped after the comment cut.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (ParseLine(line, out, error)) {
      error = "line " + std::to_string(number) + ": " + error;
      out.clear();
      return true;
    }
  }
  return false;
}

CScriptedInput::CScriptedInput(std::vector<ScriptedEvent> events) : m_events(std::move(events)) {
  // Stable, so events of the same frame keep their file order.
  std::stable_sort(m_events.begin(), m_events.end(),
                   [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
}

void CScriptedInput::Play(int frame, WindowHandle window) {
  CPlatformInputState& input = PlatformInputState();
  // Every event up to this frame plays, so a skipped frame's events arrive late but together; an
  // earlier frame number plays nothing.
  for (; m_next < m_events.size() && m_events[m_next].frame <= frame; ++m_next) {
    const ScriptedEvent& e = m_events[m_next];
    switch (e.kind) {
    case ScriptedEvent::KEY: {
      input.SetKey(e.code, e.down);
      // The key table is updated first, so pressing Alt itself already gives a system key message.
      bool alt = input.IsDown(18);
      uint32_t id = e.down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
      // The lparam carries a repeat count of 1, plus bit 29 while Alt is held.
      PostMessage(window, id, static_cast<uintptr_t>(e.code), 1 | (alt ? 1 << 29 : 0));
      if (id == WM_KEYDOWN) PostKeyChar(window, e.code);
      break;
    }
    case ScriptedEvent::MOUSE_MOVE:
      if (m_moveCursor) m_moveCursor(e.x, e.y);
      else input.SetCursor(e.x, e.y);
      PostMessage(window, WM_MOUSEMOVE, 0, CursorLParam());
      break;
    case ScriptedEvent::BUTTON:
      input.SetKey(e.code, e.down);
      PostMessage(window, ButtonMessage(e.code, e.down), 0, CursorLParam());
      break;
    case ScriptedEvent::WHEEL:
      // One notch is 120; down, toward the user, is negative.
      PostMessage(window, WM_MOUSEWHEEL, MakeWheelWParam(e.down ? -120 : 120), CursorLParam());
      break;
    case ScriptedEvent::TEXT:
      PostText(window, e.text);
      break;
    }
  }
}

} // namespace orvanta
