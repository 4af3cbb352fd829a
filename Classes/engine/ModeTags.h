// The mode family: auto mode, command skip and control skip, the
// already-read record and hiding the message layers. Tags: automode,
// skip, alreadyread, hide.
#pragma once

#include "engine/EngineCore.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace orvanta {

class CEventTags;
class CTweenTags;

class CModeTags {
public:
  // The auto-mode icon of one message layer.
  class CIconInfo : public ISerializable {
  public:
    void Save(CSerializer& out) const override;
    void Load(CSerializer& in) override;

    uint8_t enabled = 0;
    std::string layer;
  };

  // Block indexes ever executed, by file: a bit per index. The record of
  // the file marked last is cached, as runs stay in one file for long.
  class CAlreadyRead {
  public:
    using Bits = std::vector<uint64_t>;

    CAlreadyRead() = default;
    // A copy keeps the records, not the cache into the original.
    CAlreadyRead(const CAlreadyRead& other) : m_files(other.m_files) {}
    CAlreadyRead& operator=(const CAlreadyRead& other);

    // Records block index (>= 0) of file; true when it was recorded before.
    bool Mark(const std::string& file, int32_t index);
    bool Has(const std::string& file, int32_t index) const;
    // The recorded indexes of file, ascending.
    std::vector<int32_t> Indexes(const std::string& file) const;
    // The files with a record, each bit i of word i / 64 standing for index i.
    const std::map<std::string, Bits>& Files() const { return m_files; }

  private:
    std::map<std::string, Bits> m_files;
    const std::string* m_lastFile = nullptr; // key of m_last
    Bits* m_last = nullptr;
  };

  // What a save slot keeps (the already-read table goes to the global file).
  struct CState {
    uint8_t automode = 0, automodeAllowed = 0;
    uint8_t commandSkip = 0, controlSkip = 0, skipAllowed = 1;
    uint8_t skipUnread = 0;              // command skip passes unread blocks
    uint8_t stopByClick = 1, stopByStop = 1;
    std::vector<std::string> syncse;     // effects that hold the auto-mode deadline
    std::map<std::string, CIconInfo> icons; // by message layer
    uint8_t alreadyReadTracking = 1;
    CAlreadyRead alreadyRead;
    uint8_t alreadyReadMirror = 0;       // last value of s.status.alreadyread
    uint8_t hideAllowed = 0;
    std::set<std::string> windowSet;     // layers faded out while hidden
  };

  CModeTags(IEngineCore& core, CEventTags& events, CTweenTags& tweens);
  CModeTags(const CModeTags&) = delete;
  CModeTags& operator=(const CModeTags&) = delete;

  // The tag settings back to their start values (engine restart); the
  // modes themselves and the already-read table stay.
  void Reset();

  bool IsSkipping() const { return m_state.skipAllowed && (m_state.commandSkip || m_state.controlSkip); }
  void SetAutomode(bool on, bool force);
  void SetCommandSkip(bool on, bool force);
  void SetControlSkip(bool on, bool force);
  void SetAutomodeAllowed(bool allowed);
  void SetSkipAllowed(bool allowed);
  bool IsAutomode() const { return m_state.automode; }
  bool IsCommandSkip() const { return m_state.commandSkip; }
  bool IsControlSkip() const { return m_state.controlSkip; }
  bool StopByClick() const { return m_state.stopByClick; }
  bool StopByStop() const { return m_state.stopByStop; }

  // Records the block at the caret before it runs (AlreadyRead.cpp). True
  // when a mode handler it ran moved the caret or queued blocks: the block
  // is then not to run.
  bool TrackAlreadyRead(const CScriptBlock& block);
  const CAlreadyRead& AlreadyRead() const { return m_state.alreadyRead; }
  CAlreadyRead& AlreadyRead() { return m_state.alreadyRead; }

  // exec command=hide: the next wait checks hide.
  void RequestHide() { m_hideRequest = 1; }
  // The hide step of the wait checks: on the hide role (when allowed) or a
  // request, enters the hidden state and fades the window set out. True
  // when it hid.
  bool HideStep();
  // Leaving the hidden state: the window set fades back in.
  void Show();

  CState& State() { return m_state; }
  const CState& State() const { return m_state; }

private:
  void TagAutomode(CScriptBlock& b, bool internal);
  void TagSkip(CScriptBlock& b, bool internal);
  void TagAlreadyRead(CScriptBlock& b, bool internal);
  void TagHide(CScriptBlock& b, bool internal);
  void SwitchMode(uint8_t& mode, bool on, bool force, bool allowed, const char* variable, int slotIn);
  // Shows or hides the current message layer's auto-mode icon.
  void ShowAutomodeIcon(bool on);

  IEngineCore& m_core;
  CEventTags& m_events;
  CTweenTags& m_tweens;
  CState m_state;
  uint8_t m_hideRequest = 0;
};

} // namespace orvanta
