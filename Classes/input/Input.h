// Per-frame keyboard and mouse state by Windows virtual-key code.
//
// Key states: 0 up, 1 pressed this frame, 2 held, 3 held longer than the
// repeat delay, 4 released this frame. Codes 136 (wheel up) and 137 (wheel
// down) are set by PushWheel and consumed by the first query that sees
// them. All queries answer false while the window lacks the focus, and for
// the mouse buttons (1, 2) while the cursor is outside the client area.
#pragma once

#include <cstdint>

namespace orvanta {

class CInput {
public:
  static constexpr int kKeys = 256;
  static constexpr int kWheelUp = 136;
  static constexpr int kWheelDown = 137;
  static constexpr int kRepeatDelay = 500; // ms

  struct SPoint { int x = 0, y = 0; };

  // The process's input: Create makes it (once; later calls return the
  // same object), Destroy deletes it, GetInstance is null in between.
  static CInput& Create();
  static void Destroy();
  static CInput* GetInstance();

  CInput();
  virtual ~CInput();
  CInput(const CInput&) = delete;
  CInput& operator=(const CInput&) = delete;

  // Advances every key's state from the platform; t is the frame time in
  // ms (a wrapping tick count: only differences are used).
  void Update(uint32_t t);
  // One wheel notch: up is away from the user.
  void PushWheel(bool up);
  // A wheel message with its raw delta: only +120 and -120 count.
  void PushWheelDelta(int delta);

  bool IsDownEdge(int code);
  bool IsDown(int code);
  bool IsPush(int code);
  bool IsUpEdge(int code);
  // The stored state of a code, without focus or client-area rules.
  int GetState(int code) const;

  // The cursor is read once per frame, at the first of these queries.
  // Outside the window the platform has no position: the points keep their
  // last values and IsInClient is false.
  SPoint GetStagePoint();
  SPoint GetClientPoint();
  bool IsInClient();
  // Moves the pointer to a stage position.
  void SetCursor(int x, int y);

  // Set by the stage's window fitting: stage pixels per client pixel and
  // the client position of the stage origin.
  void SetScale(float scale) { m_scale = scale; m_pointValid = false; }
  void SetOffset(float x, float y) { m_offsetX = x; m_offsetY = y; m_pointValid = false; }
  float GetScale() const { return m_scale; }

private:
  void UpdatePoint();
  // The state behind a query, or -1 when the query must answer false.
  int QueryState(int code);
  // Answers a query over the given states; consumes a wheel notch seen.
  bool Ask(int code, bool (*match)(int));

  int m_state[kKeys] = {};
  uint32_t m_pressTime[kKeys] = {};
  bool m_pointValid = false;
  bool m_inClient = false;
  SPoint m_stagePoint, m_clientPoint;
  float m_scale = 1.0f;
  float m_offsetX = 0.0f, m_offsetY = 0.0f;
};

} // namespace orvanta
