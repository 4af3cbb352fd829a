// The backlog family: the settings that say when pages are written and how
// the backlog is shown, and the backlog itself. Tags: writebacklog,
// backlog, backloglayer. rp hands it each finished page; the frame update
// enters and leaves page mode through it.
#pragma once

#include "engine/EngineCore.h"
#include "text/BackLog.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace orvanta {

class CMessageTags;
class CSoundTags;

class CBacklogTags {
public:
  // What a save slot keeps besides the backlog (the default backlog flag
  // is the message family's).
  struct CState {
    std::string layerName = "backlog";   // message layer of page mode
    uint8_t includeFont = 0;
    uint8_t allowed = 1;                 // the backlog role may open it
    std::set<std::string> hideSet;       // layers faded out while shown
    // message layer -> {on, layer id faded in while shown}
    std::map<std::string, std::pair<uint8_t, std::string>> companions;
  };

  CBacklogTags(IEngineCore& core, CMessageTags& messages, CSoundTags& sound);
  CBacklogTags(const CBacklogTags&) = delete;
  CBacklogTags& operator=(const CBacklogTags&) = delete;
  ~CBacklogTags();

  // Start values and a new, empty backlog (engine restart).
  void Reset();
  // A new, empty backlog (loading a slot), made from the current message layer.
  void Renew();

  // rp: the current layer's page, when flag (or rp's own backlog key) says so.
  void WritePage(const std::string& messageLayer);

  // The frame update's backlog step (enter) and state-6 step (leave).
  // True when page mode started.
  bool Enter();
  // True when the backlog was left.
  bool Step(bool close, bool up, bool down);

  CBackLog& BackLog() { return *m_backlog; }
  const CBackLog& BackLog() const { return *m_backlog; }
  CState& State() { return m_state; }
  const CState& State() const { return m_state; }

private:
  void TagWriteBacklog(CScriptBlock& b, bool internal);
  void TagBacklog(CScriptBlock& b, bool internal);
  void TagBacklogLayer(CScriptBlock& b, bool internal);

  IEngineCore& m_core;
  CMessageTags& m_messages;
  CSoundTags& m_sound;
  CState m_state;
  std::shared_ptr<CBackLog> m_backlog;
};

} // namespace orvanta
