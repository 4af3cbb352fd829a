// The event family: layer events reaching the script and the handlers that
// answer them. Tags: setonclick, setonrollover, setonrollout, setondragin,
// setondrag, setondragout and their delon* forms; setonpush, delonpush;
// setonsoundfinish, delonsoundfinish; the slot tags setonautomodein,
// setonautomodeout, setoncommandskipin, setoncommandskipout,
// setoncontrolskipin, setoncontrolskipout, setonhidein, setonhideout,
// setonbacklogin, setonbacklogout, setondirchg and their delon* forms;
// lyevent.
//
// A handler is a stored copy of the tag that installed it; its file, label,
// call and handler parameters say what runs when it fires (RunHandler).
#pragma once

#include "engine/EngineCore.h"

#include <functional>
#include <map>
#include <string>

namespace orvanta {

class CLayerSet;

class CEventTags {
public:
  // The engine-wide handler slots, run when a mode or a state changes.
  enum SLOT {
    SLOT_AUTOMODE_IN, SLOT_AUTOMODE_OUT, SLOT_COMMANDSKIP_IN, SLOT_COMMANDSKIP_OUT,
    SLOT_CONTROLSKIP_IN, SLOT_CONTROLSKIP_OUT, SLOT_HIDE_IN, SLOT_HIDE_OUT,
    SLOT_BACKLOG_IN, SLOT_BACKLOG_OUT, SLOT_DIRCHG, SLOT_COUNT
  };

  // What a save slot keeps (layer handlers live in the layer records).
  struct CState {
    CScriptBlock slots[SLOT_COUNT];
    std::map<int, CScriptBlock> push;              // by virtual-key code
    std::map<std::string, CScriptBlock> soundFinish; // by channel id; "" the global one
  };

  explicit CEventTags(IEngineCore& core);
  CEventTags(const CEventTags&) = delete;
  CEventTags& operator=(const CEventTags&) = delete;

  // Forgets every handler (engine restart).
  void Reset();
  // A new frame: clicks and rollovers may be consumed again.
  void NewFrame() { m_clickConsumed = m_rolloverConsumed = 0; }
  // A layer event of kind (ILayer::EVENT_TYPE) fired. Without penetration
  // only the first click and the first rollover of a frame pass; then the
  // handler gate.
  void OnEvent(int kind, bool penetration, const CScriptBlock& tag);
  // Runs the handler of a slot (nothing when the slot is empty).
  void RunSlot(int slot) { m_core.RunHandler(m_state.slots[slot]); }

  CState& State() { return m_state; }
  const CState& State() const { return m_state; }
  CScriptBlock& Slot(int slot) { return m_state.slots[slot]; }
  std::map<int, CScriptBlock>& PushHandlers() { return m_state.push; }
  const std::map<std::string, CScriptBlock>& SoundFinishHandlers() const { return m_state.soundFinish; }
  // Receives each setonsoundfinish (set) and delonsoundfinish tag, with
  // the file default applied, to install it with the sound managers.
  using SoundFinishHook = std::function<void(const CScriptBlock& tag, bool set)>;
  void SetSoundFinishHook(SoundFinishHook hook) { m_soundFinishHook = std::move(hook); }

private:
  void TagSetOnLayer(CScriptBlock& b, bool internal);
  void TagDelOnLayer(CScriptBlock& b, bool internal);
  void TagSetOnPush(CScriptBlock& b, bool internal);
  void TagDelOnPush(CScriptBlock& b, bool internal);
  void TagSetOnSoundFinish(CScriptBlock& b, bool internal);
  void TagDelOnSoundFinish(CScriptBlock& b, bool internal);
  void TagSetOnSlot(CScriptBlock& b, bool internal);
  void TagDelOnSlot(CScriptBlock& b, bool internal);
  void TagLyevent(CScriptBlock& b, bool internal);
  // Installs on node the handler of kind that fires tag.
  void SetLayerHandler(CLayerSet& node, int kind, bool penetration, const CScriptBlock& tag);

  IEngineCore& m_core;
  CState m_state;
  SoundFinishHook m_soundFinishHook;
  uint8_t m_clickConsumed = 0, m_rolloverConsumed = 0; // cleared every frame
};

} // namespace orvanta
