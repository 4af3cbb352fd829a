// Player roles: numbered actions (proceed, hide, backlog, ...) bound to
// sets of keys, queried through CInput.
#pragma once

#include "file/Serializer.h"
#include "input/Input.h"

#include <map>
#include <set>

namespace orvanta {

// The roles the interpreter asks for.
enum ERole {
  kRoleProceed = 0,       // end a click wait, confirm a dialog
  kRoleRClick = 1,        // open the right-click routine, cancel a dialog
  kRoleRClickLeave = 2,   // leave the right-click routine
  kRoleHide = 3,          // hide the message layers
  kRoleShow = 4,          // show hidden message layers again
  kRoleBacklog = 5,       // open the backlog
  kRoleBacklogClose = 6,
  kRoleBacklogBack = 7,   // scroll back
  kRoleBacklogForward = 8,
  kRoleAutoStart = 9,
  kRoleAutoStopByClick = 10, // stop auto mode, stopbyclick on
  kRoleAutoStop = 11,        // stop auto mode, stopbyclick off
  kRoleSkipStart = 12,
  kRoleSkipStop = 13,
  kRoleSkipHold = 14,     // skip while held (ask IsRoleDown)
  kRoleCount = 15
};

class CKeyConfig {
public:
  explicit CKeyConfig(CInput& input) : m_input(input) {}
  virtual ~CKeyConfig() = default;

  // Code 136 and 137 set the role's wheel flags; any other joins its keys.
  void Bind(int role, int code);
  // Unbinds every key and both wheel directions from the role.
  void ClearRole(int role);

  // Wheel up, wheel down, then the keys in ascending order, stopping at
  // the first hit (so a notch is consumed only when it answers).
  bool IsRoleDown(int role);
  bool IsRoleDownEdge(int role);
  // IsRoleDownEdge, but false on Alt+Enter when the role holds Enter
  // (Alt+Enter belongs to the full-screen toggle).
  bool IsRoleTriggered(int role);

  // While a text field has the keyboard, role queries see only the mouse
  // buttons (1, 2, 4, 5, 6) and the wheel, so typed keys trigger nothing.
  void SetKeyboardCaptured(bool captured) { m_keyboardCaptured = captured; }
  bool IsKeyboardCaptured() const { return m_keyboardCaptured; }

  // The codes bound to a role, its wheel flags as 136 and 137.
  std::set<int> GetBinding(int role) const;

  CInput& GetInput() { return m_input; }

protected:
  CInput& m_input;
  std::map<int, std::set<int>> m_keys;
  std::map<int, bool> m_wheelUp;
  std::map<int, bool> m_wheelDown;

private:
  bool IsRole(int role, bool (CInput::*query)(int));
  bool m_keyboardCaptured = false;
};

// The engine's key configuration: the fifteen roles bound to their default
// keys at construction; saves the key sets (not the wheel flags) as field 1.
class COrvantaKeyConfig : public CKeyConfig, public ISerializable {
public:
  explicit COrvantaKeyConfig(CInput& input);
  void BindDefaults();
  void Save(CSerializer& out) const override;
  void Load(CSerializer& in) override;
};

} // namespace orvanta
