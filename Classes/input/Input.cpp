/*
 * Keeps one process-wide input object and turns the platform's key-down polling into per-frame
 * states. Update runs once per frame and moves each code through pressed, held, repeating and
 * released, timing the hold from the press. Update skips the wheel codes: PushWheel sets them and
 * Ask clears them once a query matches. Every query passes through QueryState for the focus,
 * client-area and swapped-button rules. The cursor is read lazily once per frame and mapped to
 * stage pixels with the scale and offset, and SetCursor inverts that mapping.
 */
#include "input/Input.h"

#include "platform/PlatformInput.h"

#include <cmath>
#include <memory>

namespace orvanta {

namespace {

std::unique_ptr<CInput> g_instance;

bool IsValidCode(int code) { return code >= 0 && code < CInput::kKeys; }
bool IsWheel(int code) { return code == CInput::kWheelUp || code == CInput::kWheelDown; }

// floor(v) as an int; a scale of 0 or infinity (a window with no client
// area) gives infinities or NaN, which read as 0 instead of overflowing.
int FloorToInt(double v) {
  v = std::floor(v);
  return v >= -2147483648.0 && v <= 2147483647.0 ? int(v) : 0;
}

// IsDownEdge accepts only 1, IsDown 1 to 3, and IsPush 1 or 3. A key held past kRepeatDelay
// therefore counts as a push every frame.
bool MatchDownEdge(int s) { return s == 1; }
bool MatchDown(int s) { return s >= 1 && s <= 3; }
bool MatchPush(int s) { return s == 1 || s == 3; }

} // namespace

CInput& CInput::Create() {
  if (!g_instance) g_instance = std::make_unique<CInput>();
  return *g_instance;
}

void CInput::Destroy() { g_instance.reset(); }

CInput* CInput::GetInstance() { return g_instance.get(); }

CInput::CInput() = default;
CInput::~CInput() = default;

void CInput::Update(uint32_t t) {
  const IPlatformInput& platform = GetPlatformInput();
  for (int code = 0; code < kKeys; ++code) {
    if (IsWheel(code)) continue;
    int& s = m_state[code];
    if (platform.IsDown(code)) {
      // From up or just released, a down key starts a new press and records its time.
      if (s == 0 || s == 4) {
        s = 1;
        m_pressTime[code] = t;
      } else {
        // Unsigned subtraction survives tick wraparound: pressed at 0xFFFFFF00 and now 0x100 gives
        // 0x200, or 512 ms, which is over 500, so the state is 3.
        s = t - m_pressTime[code] > uint32_t(kRepeatDelay) ? 3 : 2;
      }
    } else {
      // A release shows as 4 for exactly one frame and then becomes 0.
      s = (s >= 1 && s <= 3) ? 4 : 0;
    }
  }
  // The next point query of the new frame reads the cursor again.
  m_pointValid = false;
}

void CInput::PushWheel(bool up) { m_state[up ? kWheelUp : kWheelDown] = 1; }

void CInput::PushWheelDelta(int delta) {
  // Other deltas, such as 240 or 60, are dropped rather than split into notches.
  if (delta == 120 || delta == -120) PushWheel(delta > 0);
}

int CInput::GetState(int code) const { return IsValidCode(code) ? m_state[code] : 0; }

int CInput::QueryState(int code) {
  if (!IsValidCode(code)) return -1;
  IPlatformInput& platform = GetPlatformInput();
  if (!platform.HasFocus()) return -1;
  if (code == 1 || code == 2) {
    if (!IsInClient()) return -1;
    // With swapped buttons, codes 1 and 2 trade places (3 - 1 = 2).
    if (platform.ButtonsSwapped()) code = 3 - code;
  }
  return m_state[code];
}

bool CInput::Ask(int code, bool (*match)(int)) {
  int s = QueryState(code);
  if (s < 0 || !match(s)) return false;
  if (IsWheel(code)) m_state[code] = 0; // each notch is seen once
  return true;
}

bool CInput::IsDownEdge(int code) { return Ask(code, MatchDownEdge); }
bool CInput::IsDown(int code) { return Ask(code, MatchDown); }
bool CInput::IsPush(int code) { return Ask(code, MatchPush); }

bool CInput::IsUpEdge(int code) {
  // The wheel codes never reach state 4 because Update skips them, so they never answer here.
  return !IsWheel(code) && QueryState(code) == 4;
}

// The first position query of a frame reads the cursor; later ones reuse it.
// Outside the window the platform gives no position: the last one stays.
void CInput::UpdatePoint() {
  if (m_pointValid) return;
  m_pointValid = true;
  int x, y;
  m_inClient = GetPlatformInput().GetCursor(x, y);
  if (!m_inClient) return;
  m_clientPoint = {x, y};
  // Subtract the stage origin, scale, and round to nearest. For example, x 150, offset 50 and
  // scale 0.5 give floor(50 + 0.5) = 50.
  m_stagePoint.x = FloorToInt((x - double(m_offsetX)) * m_scale + 0.5);
  m_stagePoint.y = FloorToInt((y - double(m_offsetY)) * m_scale + 0.5);
}

CInput::SPoint CInput::GetStagePoint() { UpdatePoint(); return m_stagePoint; }
CInput::SPoint CInput::GetClientPoint() { UpdatePoint(); return m_clientPoint; }
bool CInput::IsInClient() { UpdatePoint(); return m_inClient; }

void CInput::SetCursor(int x, int y) {
  // The inverse mapping divides by the scale and floors instead of rounding.
  int cx = FloorToInt(x / double(m_scale) + m_offsetX);
  int cy = FloorToInt(y / double(m_scale) + m_offsetY);
  GetPlatformInput().WarpCursor(cx, cy);
  // The next point query reads the cursor at its new place.
  m_pointValid = false;
}

} // namespace orvanta
