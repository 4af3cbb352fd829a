// Scripted input for tests (--input FILE): one event per line,
//   FRAME key down|up VK
//   FRAME mouse move X Y          (stage pixels)
//   FRAME mouse down|up left|right|middle
//   FRAME wheel up|down
//   FRAME text UTF-8-TEXT
// While text input is on, "key down 8" and "key down 13" also type the
// characters 8 and 13, as the keyboard does. "#" starts a comment. Frames count from 0; the events of frame N take
// effect just before frame N reads its input, in the order written.
#pragma once

#include "platform/Messages.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

struct ScriptedEvent {
  enum Kind { KEY, MOUSE_MOVE, BUTTON, WHEEL, TEXT };
  int frame = 0;
  Kind kind = KEY;
  bool down = false; // KEY, BUTTON; WHEEL: down is toward the user
  int code = 0;      // KEY: the virtual-key code; BUTTON: 1, 2 or 4
  int x = 0, y = 0;  // MOUSE_MOVE
  std::string text;  // TEXT
};

// True on failure, with "line N: reason" in error.
bool ParseScriptedInput(std::string_view text, std::vector<ScriptedEvent>& out, std::string& error);

// Plays parsed events into the platform's key table and the message queue,
// as the window system would deliver them.
class CScriptedInput {
public:
  explicit CScriptedInput(std::vector<ScriptedEvent> events);

  // Applies the events of one frame; messages go to window.
  void Play(int frame, WindowHandle window);
  // Moves the pointer to a stage point; by default the stage point is
  // taken as the client point.
  void SetMoveCursor(std::function<void(int x, int y)> move) { m_moveCursor = std::move(move); }

private:
  std::vector<ScriptedEvent> m_events; // by frame, in file order
  std::size_t m_next = 0;
  std::function<void(int, int)> m_moveCursor;
};

} // namespace orvanta
