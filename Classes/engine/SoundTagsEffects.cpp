// The sound family: effect channels, voices, completion handlers and the
// per-frame volume sync.
#include "engine/SoundTags.h"

#include "GRAPHICS/Tween.h"
#include "GRAPHICS/TweenRegistry.h"
#include "app/Ini.h"
#include "engine/EventTags.h"
#include "engine/ModeTags.h"

namespace orvanta {

namespace {

constexpr int kSineIn = EASE_IN_SINE;

const std::string kEffectGain = "s.segain.";

} // namespace

uint32_t CSoundTags::EffectHandle(const std::string& id) const {
  auto it = m_state.effects.find(id);
  return it == m_state.effects.end() ? 0 : it->second;
}

void CSoundTags::EffectChannels(std::vector<CVarTag::CSoundInfo>& out) const {
  for (const auto& [id, handle] : m_state.effects)
    out.push_back({id, m_effects.IsPlaying(handle), m_effects.GetGain(handle)});
}

void CSoundTags::StopEffectFade(const std::string& id) {
  auto it = m_state.effectFades.find(id);
  if (it == m_state.effectFades.end()) return;
  StopTween(it->second);
  m_state.effectFades.erase(it);
}

void CSoundTags::RemoveEffect(const std::string& id) {
  auto it = m_state.effects.find(id);
  if (it == m_state.effects.end()) return;
  m_effects.Remove(it->second);
  m_state.effects.erase(it);
}

// A playing channel of the same id goes first. With "skippable" nothing
// starts while the interpreter skips or runs in auto mode. The gain is
// "s.segain.<id>" when that variable exists.
void CSoundTags::TagEffectPlay(CScriptBlock& b, bool) {
  const std::string id = Param(b, "id");
  RemoveEffect(id);
  StopEffectFade(id);
  if (Has(b, "skippable") && Atoi(ParamView(b, "skippable")) != 0 &&
      (m_modes.IsSkipping() || m_modes.IsAutomode()))
    return;
  const bool loop = Has(b, "loop") && ParamView(b, "loop") != "0";
  const int time = Atoi(ParamView(b, "time"));
  const std::string gainName = kEffectGain + id;
  COrvantaVariables& vars = m_core.Variables();
  const int gain = vars.Find(gainName) ? vars.GetInt(gainName) : 1000;
  const std::string file = Param(b, "file");
  const uint32_t handle = m_effects.Play(file, !loop, loop, time < 1 ? gain : 1);
  if (!handle) return LogFailure(b, file);
  m_state.effects[id] = handle;
  if (time >= 1) m_state.effectFades[id] = Fade(m_effects, handle, 1, gain, time, kSineIn);
  if (!m_state.restoring && loop) m_state.storedEffects[id] = b;
}

// With a time the channel fades out and goes at the end of the fade.
void CSoundTags::TagEffectStop(CScriptBlock& b, bool) {
  const std::string id = Param(b, "id");
  const int time = Atoi(ParamView(b, "time"));
  if (time < 1) {
    StopEffectFade(id);
    RemoveEffect(id);
  } else {
    const uint32_t handle = EffectHandle(id);
    if (!handle) return;
    StopEffectFade(id);
    m_state.effectFades[id] = Fade(m_effects, handle, m_effects.GetGain(handle), 1, time, kSineIn, [this, id] {
      m_state.effectFades.erase(id);
      RemoveEffect(id);
    });
  }
  if (!m_state.restoring) m_state.storedEffects.erase(id);
}

// A voice is an effect that the message layer also records for the
// backlog; a replay after a load neither plays nor records it.
void CSoundTags::TagVoice(CScriptBlock& b, bool internal) {
  if (m_state.restoring) return;
  TagEffectPlay(b, internal);
  if (m_voiceRecorder) m_voiceRecorder(b);
}

void CSoundTags::TagVoiceEnd(CScriptBlock& b, bool) {
  if (!m_state.restoring && m_voiceRecorder) m_voiceRecorder(b);
}

// The global handler belongs to the effect manager and runs for a sound
// without one of its own; a channel's handler to the sound it plays now.
// Unknown ids do nothing.
void CSoundTags::OnFinishTag(const CScriptBlock& tag, bool set) {
  std::function<void()> handler;
  if (set) handler = [this, tag] { m_events.OnEvent(0, true, tag); };
  if (!Has(tag, "id")) return m_effects.SetDefaultFinishHandler(std::move(handler));
  const uint32_t handle = EffectHandle(Param(tag, "id"));
  if (!handle) return;
  if (set) m_effects.SetFinishHandler(handle, std::move(handler));
  else m_effects.ClearFinishHandler(handle);
}

void CSoundTags::SyncSound() {
  COrvantaVariables& vars = m_core.Variables();
  const int bgm = vars.GetInt("s.bgmvol"), se = vars.GetInt("s.sevol");
  if (m_music.GetMasterVolume() != bgm) m_music.SetMasterVolume(bgm);
  if (m_effects.GetMasterVolume() != se) m_effects.SetMasterVolume(se);
  std::string name = kEffectGain;
  for (auto it = m_state.effects.begin(); it != m_state.effects.end();) {
    const auto& [id, handle] = *it;
    auto fade = m_state.effectFades.find(id);
    if (fade != m_state.effectFades.end() && IsTweenAlive(fade->second)) {
      ++it;
      continue;
    }
    if (!m_effects.IsPlaying(handle)) {
      // Its entry in the manager goes at the next Play.
      if (fade != m_state.effectFades.end()) m_state.effectFades.erase(fade);
      it = m_state.effects.erase(it);
      continue;
    }
    name.resize(kEffectGain.size());
    name += id;
    if (vars.Find(name)) {
      const int gain = vars.GetInt(name);
      if (gain != m_effects.GetGain(handle)) m_effects.SetGain(handle, gain);
    }
    ++it;
  }
}

} // namespace orvanta
