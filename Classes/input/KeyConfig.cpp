/*
 * Maps role numbers to key codes and answers role queries through a referenced CInput. Bind keeps
 * wheel directions as per-role flags and every other code in a per-role set. IsRole checks the
 * flags before the set and stops at the first query that answers, and keyboard capture narrows the
 * set to mouse codes. COrvantaKeyConfig fills the fifteen roles with defaults at construction and
 * serializes only the key sets.
 */
#include "input/KeyConfig.h"

#include <initializer_list>

namespace orvanta {

namespace {

constexpr int kEnter = 13, kAlt = 18;

bool IsMouseCode(int code) {
  // While the keyboard is captured, codes outside 1, 2 and 4 to 6 are skipped.
  return code == 1 || code == 2 || (code >= 4 && code <= 6);
}

// A role with no entry reads as false, and the lookup adds no entry to the map.
bool Flag(const std::map<int, bool>& flags, int role) {
  auto it = flags.find(role);
  return it != flags.end() && it->second;
}

} // namespace

void CKeyConfig::Bind(int role, int code) {
  if (code == CInput::kWheelUp) m_wheelUp[role] = true;
  else if (code == CInput::kWheelDown) m_wheelDown[role] = true;
  else m_keys[role].insert(code);
}

void CKeyConfig::ClearRole(int role) {
  // operator[] creates the entries, so a cleared role exists with an empty set and false flags.
  m_keys[role].clear();
  m_wheelUp[role] = false;
  m_wheelDown[role] = false;
}

// Wheel up, then wheel down, then the keys, stopping at the first hit: a
// wheel notch is consumed only by the query that answers with it.
bool CKeyConfig::IsRole(int role, bool (CInput::*query)(int)) {
  if (Flag(m_wheelUp, role) && (m_input.*query)(CInput::kWheelUp)) return true;
  if (Flag(m_wheelDown, role) && (m_input.*query)(CInput::kWheelDown)) return true;
  auto it = m_keys.find(role);
  if (it == m_keys.end()) return false;
  // The set is walked in ascending code order.
  for (int code : it->second) {
    // Capture filters only the key set; the wheel checks above still answer.
    if (m_keyboardCaptured && !IsMouseCode(code)) continue;
    if ((m_input.*query)(code)) return true;
  }
  return false;
}

bool CKeyConfig::IsRoleDown(int role) { return IsRole(role, &CInput::IsDown); }
bool CKeyConfig::IsRoleDownEdge(int role) { return IsRole(role, &CInput::IsDownEdge); }

bool CKeyConfig::IsRoleTriggered(int role) {
  auto it = m_keys.find(role);
  // Enter must be bound, the keyboard free, Alt held and Enter just pressed; Enter's edge is asked
  // only once Alt is found down.
  if (it != m_keys.end() && it->second.count(kEnter) && !m_keyboardCaptured &&
      m_input.IsDown(kAlt) && m_input.IsDownEdge(kEnter))
    return false;
  return IsRoleDownEdge(role);
}

std::set<int> CKeyConfig::GetBinding(int role) const {
  std::set<int> codes;
  // The role's key set is copied, so changing the result leaves the binding alone.
  if (auto it = m_keys.find(role); it != m_keys.end()) codes = it->second;
  if (Flag(m_wheelUp, role)) codes.insert(CInput::kWheelUp);
  if (Flag(m_wheelDown, role)) codes.insert(CInput::kWheelDown);
  return codes;
}

COrvantaKeyConfig::COrvantaKeyConfig(CInput& input) : CKeyConfig(input) {
  BindDefaults();
}

// The default keys of the fifteen roles, bound in role order.
void COrvantaKeyConfig::BindDefaults() {
  enum {
    LB = 1, RB = 2, BS = 8, RET = 13, SHIFT = 16, CTRL = 17, ESC = 27,
    SPACE = 32, UP = 38, DOWN = 40, A = 65,
    WUP = CInput::kWheelUp, WDOWN = CInput::kWheelDown
  };
  const std::initializer_list<int> all = {
      LB, WDOWN, RET, RB, ESC, BS, SPACE, WUP, UP, DOWN, A, SHIFT, CTRL};
  const std::initializer_list<int> defaults[kRoleCount] = {
      {LB, WDOWN, RET},
      {RB, ESC},
      {RB, ESC, BS},
      {SPACE, BS},
      all,
      {WUP, UP},
      {RB, ESC, BS},
      {WUP, UP},
      {WDOWN, DOWN},
      {A},
      all,
      {RB, ESC, BS, SPACE, WUP, UP, A, SHIFT, CTRL},
      {SHIFT},
      all,
      {CTRL},
  };
  // Bind adds to what is already bound, so a second BindDefaults call merges the defaults into the
  // current sets instead of replacing them.
  for (int role = 0; role < kRoleCount; ++role)
    for (int code : defaults[role]) Bind(role, code);
}

// After Load the wheel flags stay as they were before it.
void COrvantaKeyConfig::Save(CSerializer& out) const { out.WriteContainer(1, m_keys); }

void COrvantaKeyConfig::Load(CSerializer& in) { in.ReadContainer(1, m_keys); }

} // namespace orvanta
