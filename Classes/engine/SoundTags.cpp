// The sound family: construction, the music tags and the fades.
#include "engine/SoundTags.h"

#include "GRAPHICS/TweenRegistry.h"
#include "app/Ini.h"
#include "engine/EventTags.h"

namespace orvanta {

// Both managers use the injected players or m_ownPlayers. m_ownPlayers is declared before m_music
// and m_effects, so it already exists when they are constructed.
CSoundTags::CSoundTags(IEngineCore& core, CModeTags& modes, CEventTags& events,
                       ISoundPlayerFactory* players)
    : m_core(core), m_modes(modes), m_events(events),
      m_music(players ? *players : m_ownPlayers, m_loaders),
      m_effects(players ? *players : m_ownPlayers, m_loaders) {
  m_loaders.AddLoader(std::make_shared<CVorbisLoader>());
  m_loaders.AddLoader(std::make_shared<CWaveLoader>());
  core.RegisterTag("splay", this, &CSoundTags::TagPlay);
  core.RegisterTag("sfadein", this, &CSoundTags::TagPlay);
  core.RegisterTag("sxfade", this, &CSoundTags::TagCrossFade);
  core.RegisterTag("sfade", this, &CSoundTags::TagFade);
  core.RegisterTag("sfadeout", this, &CSoundTags::TagStop);
  core.RegisterTag("sstop", this, &CSoundTags::TagStop);
  core.RegisterTag("seplay", this, &CSoundTags::TagEffectPlay);
  core.RegisterTag("sefadein", this, &CSoundTags::TagEffectPlay);
  core.RegisterTag("sefadeout", this, &CSoundTags::TagEffectStop);
  core.RegisterTag("sestop", this, &CSoundTags::TagEffectStop);
  core.RegisterTag("voice", this, &CSoundTags::TagVoice);
  core.RegisterTag("/voice", this, &CSoundTags::TagVoiceEnd);
  // The hook captures this; the destructor clears it before the family goes away.
  events.SetSoundFinishHook([this](const CScriptBlock& tag, bool set) { OnFinishTag(tag, set); });
}

// Fades call back into the managers: none may outlive them.
CSoundTags::~CSoundTags() {
  // The hook is cleared first, then Reset stops every fade. No tween's completion can then reach a
  // manager or this object after destruction.
  m_events.SetSoundFinishHook(nullptr);
  Reset();
}

void CSoundTags::Reset() {
  StopMusicTweens();
  for (const auto& [id, fade] : m_state.effectFades) StopTween(fade);
  m_music.RemoveAll();
  m_effects.RemoveAll();
  // The state is replaced only after all its handles are released, which also clears restoring.
  m_state = CState();
}

int CSoundTags::Fade(CSoundManager& manager, uint32_t handle, int from, int to, int time, int ease,
                     std::function<void()> done) {
  // Each step sets the handle's gain in manager, captured by reference, so the manager must
  // outlive the tween.
  auto tween = std::make_unique<TTween<int>>(
      [&manager, handle](int gain) { manager.SetGain(handle, gain); }, from, to, time, 0, ease);
  if (done) tween->SetCompletion(std::move(done));
  return RegisterTween(std::move(tween));
}

void CSoundTags::StopMusicTweens() {
  StopTween(m_state.musicFade);
  StopTween(m_state.musicCrossFade);
  m_state.musicFade = m_state.musicCrossFade = 0;
}

void CSoundTags::LogFailure(const CScriptBlock& b, const std::string& file) {
  m_core.Log(1, m_core.Text("%s(%d): [%s file=\"%s\"] 指定されたファイルは見つからないか、非対応形式です。"),
             m_core.CurrentFile().c_str(), b.line, b.command.c_str(), file.c_str());
}

namespace {

constexpr int kSineIn = EASE_IN_SINE, kSineOut = EASE_OUT_SINE;

// Music loops unless loop is exactly "0".
bool MusicLoops(const CScriptBlock& b) { return ParamView(b, "loop") != "0"; }
int Time(const CScriptBlock& b) { return Atoi(ParamView(b, "time")); }
int Gain(const CScriptBlock& b) { return Has(b, "gain") ? Atoi(ParamView(b, "gain")) : 1000; }

} // namespace

// A fade-in starts at gain 1 and the caller tweens it up. For example, time=500 and gain=800 start
// at 1 and then fade 1→800 over 500 ms; time 0 starts at 800 directly.
uint32_t CSoundTags::StartMusic(const CScriptBlock& b, bool loop, int time, int gain) {
  return m_music.Play(Param(b, "file"), false, loop, time < 1 ? gain : 1);
}

// The current music and any music still fading out of a cross-fade are both removed before the new
// one starts.
void CSoundTags::TagPlay(CScriptBlock& b, bool) {
  m_music.Remove(m_state.music);
  m_music.Remove(m_state.previousMusic);
  StopMusicTweens();
  const bool loop = MusicLoops(b);
  const int time = Time(b), gain = Gain(b);
  m_state.music = StartMusic(b, loop, time, gain);
  m_state.previousMusic = 0;
  // On failure m_state.music is 0 and the return skips the stored tag, so storedMusic keeps the
  // previous looping tag.
  if (!m_state.music) return LogFailure(b, Param(b, "file"));
  if (time > 0) m_state.musicFade = Fade(m_music, m_state.music, 1, gain, time, kSineIn);
  // During a replay after a load, the stored tag is left as it was.
  if (m_state.restoring) return;
  // A non-looping play clears the stored tag, so a load does not restart it.
  if (loop) m_state.storedMusic = b;
  else m_state.storedMusic = CScriptBlock();
}

void CSoundTags::TagCrossFade(CScriptBlock& b, bool) {
  m_music.Remove(m_state.previousMusic);
  StopMusicTweens();
  const bool loop = MusicLoops(b);
  const int time = Time(b), gain = Gain(b);
  // The old handle fades from its present gain down to 1 and is removed by the completion. With
  // time below 1 it is removed at once.
  const uint32_t previous = m_state.previousMusic = m_state.music;
  m_state.music = StartMusic(b, loop, time, gain);
  if (time < 1) {
    m_music.Remove(previous);
  } else {
    m_state.musicCrossFade = Fade(m_music, previous, m_music.GetGain(previous), 1, time, kSineOut,
                                  [this, previous] { m_music.Remove(previous); });
  }
  // Unlike TagPlay, the new music fades in with sine-out. The old music is handled before the
  // failure check, so it goes even when the new file fails.
  if (m_state.music && time > 0)
    m_state.musicFade = Fade(m_music, m_state.music, 1, gain, time, kSineOut);
  // Only a looping sxfade replaces the stored tag; a non-looping one leaves the previous stored
  // tag in place.
  if (!m_state.restoring && loop) m_state.storedMusic = b;
  if (!m_state.music) LogFailure(b, Param(b, "file"));
}

// Without "gain" the music fades to 0 and keeps playing.
void CSoundTags::TagFade(CScriptBlock& b, bool) {
  StopTween(m_state.musicFade);
  m_state.musicFade = 0;
  // With time below 1 the gain is set at once; otherwise it is tweened from the channel's current
  // gain. The stored tag takes the new gain, so sfade gain=300 makes a load replay the music with
  // "gain"="300".
  const int time = Time(b), gain = Atoi(ParamView(b, "gain"));
  if (time < 1) m_music.SetGain(m_state.music, gain);
  else m_state.musicFade = Fade(m_music, m_state.music, m_music.GetGain(m_state.music), gain, time, kSineIn);
  if (!m_state.restoring && !m_state.storedMusic.command.empty())
    m_state.storedMusic.parameters["gain"] = std::to_string(gain);
}

// With a time the music fades out and is removed at the end; the channel
// keeps its handle until then.
void CSoundTags::TagStop(CScriptBlock& b, bool) {
  StopTween(m_state.musicFade);
  m_state.musicFade = 0;
  const int time = Time(b);
  // The handle is copied so the completion removes that channel, even if m_state.music changes
  // during the fade. The completion does not reset m_state.music.
  const uint32_t music = m_state.music;
  if (time < 1) {
    m_music.Remove(music);
    m_state.music = 0;
  } else {
    m_state.musicFade = Fade(m_music, music, m_music.GetGain(music), 1, time, kSineIn,
                             [this, music] { m_music.Remove(music); });
  }
  // The stored tag is cleared even while a timed fade-out runs, so a save made during the fade
  // does not bring the music back.
  if (!m_state.restoring) m_state.storedMusic = CScriptBlock();
}

void CSoundTags::ReplayVoice(const CScriptBlock& voice) {
  // TagEffectPlay takes a mutable block, so the voice is copied and passed with internal set to
  // true.
  CScriptBlock b = voice;
  TagEffectPlay(b, true);
}

} // namespace orvanta
