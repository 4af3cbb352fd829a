// The frame update: per-frame services, the mode keys and the block loop
// with its wait checks; state changes and the handler gate.
//
// Role queries run in a fixed order: a wheel notch goes to the first query
// that sees it, while a key press stays visible to every query of a frame.
#include "engine/Orvanta.h"

#include "GRAPHICS/Stage.h"
#include "GRAPHICS/TweenRegistry.h"
#include "text/LinkableTextLayer.h"

namespace orvanta {

namespace {
constexpr int kF5 = 116;
} // namespace

void COrvanta::Update(uint32_t t) {
  m_frameTime = t;
  m_inputTags.NewFrame();
  std::vector<std::function<void()>> calls;
  calls.swap(m_deferred);
  for (auto& call : calls) call();
  if (m_caret.state == STATUS_EXITING) return;
  // Layer events fire here, through OnEvent.
  m_stage->Update();
  // Finish handlers fire here, through OnEvent.
  m_sound.UpdateManagers();
  // The log over the process channel, then the debug server.
  m_debugServices.Frame();
  m_events.NewFrame();
  m_sound.SyncSound();
  m_lua.CallHook(m_lua.handlers.onEnterFrame, "onEnterFrame");

  CModeTags& modes = m_modes;
  const int autoStop = modes.StopByClick() ? kRoleAutoStopByClick : kRoleAutoStop;
  if (modes.IsAutomode() && m_keyConfig.IsRoleTriggered(autoStop)) {
    modes.SetAutomode(false, false);
    return;
  }
  if (modes.IsCommandSkip() && m_keyConfig.IsRoleTriggered(kRoleSkipStop)) {
    modes.SetCommandSkip(false, false);
    return;
  }
  bool held = m_keyConfig.IsRoleDown(kRoleSkipHold);
  if (modes.IsControlSkip() && !held)
    modes.SetControlSkip(false, false);
  else if (!modes.IsControlSkip() && held)
    modes.SetControlSkip(true, false);

  for (;;) {
    bool again;
    switch (m_caret.state) {
    case STATUS_RUNNING: again = RunPass(); break;
    case STATUS_CLICK_WAIT:
    case STATUS_STOPPED:
    case STATUS_WAITING: again = CheckWait(); break;
    case STATUS_TRANSITION:
    case STATUS_HIDDEN:
    case STATUS_BACKLOG:
    case STATUS_VIDEO:
    case STATUS_HTTP: again = OtherWaitPass(); break;
    default: again = false; break; // dialog, loading, exiting, unknown
    }
    if (!again) return;
  }
}

// Pending blocks first; at the end of a file (or at an index outside it)
// return to the caller, or end the game at the outermost level.
bool COrvanta::RunPass() {
  if (!m_caret.pending.empty()) {
    CScriptBlock block = std::move(m_caret.pending.front());
    m_caret.pending.pop_front();
    ExecuteBlock(block, false);
    return m_caret.state == STATUS_RUNNING;
  }
  const SLoadedScript* loaded = m_caret.file.empty() ? nullptr : Loaded(m_caret.file);
  if (!loaded || m_caret.index < 0 ||
      static_cast<std::size_t>(m_caret.index) >= loaded->script->size()) {
    if (!Return()) return true;
    SetState(STATUS_EXITING);
    return false;
  }
  const std::size_t index = static_cast<std::size_t>(m_caret.index);
  CScriptBlock& block = Scratch();
  loaded->script->Materialise(index, block);
  // A mode handler run by the tracking may have moved the caret; it loads
  // scripts at most, and loaded scripts stay where they are.
  if (m_modes.TrackAlreadyRead(block)) return m_caret.state == STATUS_RUNNING;
  ++m_caret.index;
  RunBlock(block, false, loaded, index);
  return m_caret.state == STATUS_RUNNING;
}

// States 1 (click wait), 3 (stopped) and 4 (waiting).
bool COrvanta::CheckWait() {
  const int32_t state = m_caret.state;
  if (state != STATUS_WAITING) {
    for (const auto& [key, tag] : m_events.PushHandlers()) {
      if (!m_input.IsDownEdge(key)) continue;
      CScriptBlock copy = tag;
      if (!RunHandler(copy)) return false;
    }
  }
  // The screen direction never changes on this platform, so the direction
  // step (s.status.screendirection and the dirchg slot) never acts.

  if (m_inputTags.RightClickStep()) return true;

  CLinkableTextLayer& message = m_messages.Current();
  if (!m_inputTags.IsRightClickActive() && m_modes.HideStep()) {
    message.DisableLinks();
    message.FinishAppearAndRelayout();
    message.Appear(m_messages.HideList(), false);
    HideClickGlyph();
    return false;
  }

  // Asked even when unused, so that it takes its wheel notch. A request
  // is used up even when there is no page to show.
  bool backlogRole = m_keyConfig.IsRoleTriggered(kRoleBacklog);
  if (!m_inputTags.IsRightClickActive() &&
      ((m_backlog.State().allowed && backlogRole) || m_backlogRequest)) {
    m_backlogRequest = 0;
    if (!m_backlog.Enter()) return false;
    SetState(STATUS_BACKLOG);
    m_stage->Root()->SuspendDragging(true);
    for (const std::string& id : m_backlog.State().hideSet) m_tweens.FadeOutLayer(id);
    message.DisableLinks();
    message.FinishAppearAndRelayout();
    message.Appear(m_messages.HideList(), false);
    HideClickGlyph();
    if (const std::string* companion = BacklogCompanion()) m_tweens.FadeInLayer(*companion);
    return false;
  }

  if (m_keyConfig.IsRoleTriggered(kRoleAutoStart)) {
    m_modes.SetAutomode(true, false);
    return false;
  }
  if (m_keyConfig.IsRoleTriggered(kRoleSkipStart)) {
    m_modes.SetCommandSkip(true, false);
    return false;
  }

  if (m_debugMode != 0 && m_input.IsDownEdge(kF5)) DebugReload();

  if (state == STATUS_CLICK_WAIT) {
    if (m_keyConfig.IsRoleTriggered(kRoleProceed) || IsSkipping()) {
      if (message.IsAppearFinished()) {
        SetState(STATUS_RUNNING);
        return true;
      }
      message.FinishAppear();
      m_variables->SetInt("s.clickskip", 1);
    }
    if (message.IsAppearFinished()) {
      ShowClickGlyph();
      if (m_caret.waitDeadline == 0 && m_modes.IsAutomode())
        m_caret.waitDeadline = m_frameTime + static_cast<uint32_t>(m_variables->GetInt("s.automodewait"));
    }
  }

  // In auto mode an effect of the syncse list holds the deadline while it
  // plays.
  if (m_caret.waitDeadline != 0 && m_caret.waitDeadline < m_frameTime && !HeldBySyncse()) {
    SetState(STATUS_RUNNING);
    return true;
  }

  // The first wait flag set decides.
  bool ended;
  if (m_caret.appearWait) ended = message.IsAppearFinished();
  else if (m_caret.vanishWait) ended = message.IsVanishFinished();
  else if (m_caret.soundWait) ended = !m_sound.Effects().IsPlaying(m_caret.waitedSound);
  else ended = m_caret.layerWait && !m_waits.IsLayerAnimating(m_caret.waitedLayer);
  if (ended) {
    SetState(STATUS_RUNNING);
    return true;
  }
  return false;
}

const std::string* COrvanta::BacklogCompanion() const {
  const auto& companions = m_backlog.State().companions;
  auto it = companions.find(m_messages.CurrentName());
  if (it == companions.end() || !it->second.first || it->second.second.empty()) return nullptr;
  return &it->second.second;
}

bool COrvanta::HeldBySyncse() const {
  if (!m_modes.IsAutomode()) return false;
  for (const std::string& id : m_modes.State().syncse)
    if (m_sound.IsEffectPlaying(id)) return true;
  return false;
}

// States 2, 5, 6, 7 and 8: one check each, then the frame is done.
bool COrvanta::OtherWaitPass() {
  switch (m_caret.state) {
  case STATUS_TRANSITION:
    if (m_keyConfig.IsRoleTriggered(kRoleProceed) || IsSkipping()) {
      // The tween's completion flips and ends the wait; should it have
      // ended already, the flip and the end happen here.
      FinishTween(m_transitionTween);
      m_stage->Flip();
      if (m_caret.state == STATUS_TRANSITION) EndWait();
      m_variables->SetInt("s.clickskip", 1);
    }
    break;
  case STATUS_HIDDEN:
    if (m_keyConfig.IsRoleTriggered(kRoleShow)) {
      EndWait();
      m_modes.Show();
      CLinkableTextLayer& message = m_messages.Current();
      message.EnableLinks();
      message.FinishAppearAndRelayout();
      message.Appear(m_messages.ShowList(), false);
    }
    break;
  case STATUS_BACKLOG: {
    // Roles 7 and 8 are asked only when role 6 did not close.
    const bool close = m_keyConfig.IsRoleTriggered(kRoleBacklogClose);
    if (m_backlog.Step(close, !close && m_keyConfig.IsRoleTriggered(kRoleBacklogBack),
                       !close && m_keyConfig.IsRoleTriggered(kRoleBacklogForward))) {
      EndWait();
      m_stage->Root()->SuspendDragging(false);
      for (const std::string& id : m_backlog.State().hideSet) m_tweens.FadeInLayer(id);
      CLinkableTextLayer& message = m_messages.Current();
      message.EnableLinks();
      message.FinishAppearAndRelayout();
      message.Appear(m_messages.ShowList(), false);
      if (const std::string* companion = BacklogCompanion()) m_tweens.FadeOutLayer(*companion);
      m_backlog.BackLog().ExitPage();
    }
    break;
  }
  case STATUS_VIDEO:
    // The video player (not yet built) has no open video.
    EndWait();
    if ((m_videoSkipMode == 1 && (m_keyConfig.IsRoleTriggered(kRoleProceed) || IsSkipping())) ||
        (m_videoSkipMode == 2 && m_keyConfig.IsRoleTriggered(kRoleRClick))) {
      EndWait();
      m_variables->SetInt("s.clickskip", 1);
    }
    break;
  case STATUS_HTTP:
    if (m_http.Update()) EndWait();
    break;
  default: break;
  }
  return false;
}

void COrvanta::SetState(int32_t s) {
  if (m_caret.state == STATUS_LOADING) return;
  m_caret.Set(s);
  switch (s) {
  case STATUS_RUNNING:
    m_caret.waitDeadline = 0;
    m_caret.appearWait = m_caret.vanishWait = m_caret.soundWait = m_caret.layerWait = 0;
    HideClickGlyph();
    break;
  case STATUS_CLICK_WAIT:
  case STATUS_STOPPED:
    if (!IsSkipping()) m_save.OnClickWait();
    break;
  case STATUS_EXITING: m_save.OnExiting(); break;
  case STATUS_HIDDEN: m_events.RunSlot(CEventTags::SLOT_HIDE_IN); break;
  case STATUS_BACKLOG: m_events.RunSlot(CEventTags::SLOT_BACKLOG_IN); break;
  default: break;
  }
  // Lua: onClickWait on entering state 1, onClickWaitOut on leaving it for 0.
  if (s == STATUS_CLICK_WAIT)
    m_lua.CallHook(m_lua.handlers.onClickWait, "onClickWaitIn");
  else if (s == STATUS_RUNNING && m_caret.previous == STATUS_CLICK_WAIT)
    m_lua.CallHook(m_lua.handlers.onClickWaitOut, "onClickWaitOut");
}

void COrvanta::EndWait() {
  int32_t old = m_caret.state;
  m_caret.state = m_caret.previous;
  std::deque<CScriptBlock> queue;
  queue.swap(m_handlerQueue);
  for (const CScriptBlock& tag : queue) RunHandler(tag);
  if (old == STATUS_HIDDEN) m_events.RunSlot(CEventTags::SLOT_HIDE_OUT);
  else if (old == STATUS_BACKLOG) m_events.RunSlot(CEventTags::SLOT_BACKLOG_OUT);
}

void COrvanta::OfferHandler(const CScriptBlock& tag) {
  switch (m_caret.state) {
  case STATUS_RUNNING:
  case STATUS_CLICK_WAIT:
  case STATUS_STOPPED:
  case STATUS_WAITING: RunHandler(tag); break;
  default: m_handlerQueue.push_back(tag); break;
  }
}

// file/label jump (or call when "call" is not "0"); a handler tag alone
// runs from an empty position above the current one, so that it returns
// there when it ends.
bool COrvanta::RunHandler(const CScriptBlock& tag) {
  if (tag.command.empty()) return true;
  bool hasHandler = Has(tag, "handler");
  if (Has(tag, "file") || Has(tag, "label")) {
    std::string file = Param(tag, "file"), label = Param(tag, "label");
    bool call = Has(tag, "call") && Param(tag, "call") != "0";
    if (call ? Call(file, label) : Jump(file, label)) {
      Log(1, Text("%s(%d): [%s file=\"%s\" label=\"%s\"] 指定された場所は見つかりません。"),
          m_caret.file.c_str(), tag.line, tag.command.c_str(), file.c_str(), label.c_str());
      return true;
    }
  } else if (hasHandler) {
    m_callStack.push_back(m_caret);
    m_caret = CCaret();
    m_inputTags.OnCall();
    m_variables->PushLocalScope();
  }
  if (hasHandler) m_caret.pending.emplace_back(Param(tag, "handler"), tag.parameters, tag.line);
  return false;
}

} // namespace orvanta
