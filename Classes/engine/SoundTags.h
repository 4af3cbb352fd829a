// The sound family: one music channel (with a second slot while a
// cross-fade runs) and named effect channels, on the music and effect
// managers. Tags: splay, sfadein, sxfade, sfade, sfadeout, sstop, seplay,
// sefadein, sefadeout, sestop, voice, /voice.
//
// Gains are per mille. Fades are integer tweens of the channel's gain
// (sine-in, or sine-out for cross-fades) of "time" ms. The master volumes
// follow "s.bgmvol" and "s.sevol", effect gains "s.segain.<id>" (SyncSound).
#pragma once

#include "engine/EngineCore.h"
#include "file/FileFactory.h"
#include "sound/DxSound.h"
#include "sound/SoundLoader.h"
#include "sound/SoundManager.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace orvanta {

class CEventTags;
class CModeTags;

class CSoundTags {
public:
  // What a save slot keeps, and the channels it does not.
  struct CState {
    uint32_t music = 0;           // handle in the music manager; 0 none
    uint32_t previousMusic = 0;   // the music a cross-fade fades out
    int musicFade = 0;            // tween handles; 0 none
    int musicCrossFade = 0;
    std::map<std::string, uint32_t> effects;  // id -> handle in the effect manager
    std::map<std::string, int> effectFades;   // id -> tween handle
    CScriptBlock storedMusic;                  // last looping music tag; no command for none
    std::map<std::string, CScriptBlock> storedEffects; // last looping effect tag by id
    uint8_t restoring = 0;        // handlers replay stored tags after a load
  };
  // Receives voice and /voice tags for the current message layer's record.
  using VoiceRecorder = std::function<void(const CScriptBlock&)>;

  // players null: players of the process's mixer.
  CSoundTags(IEngineCore& core, CModeTags& modes, CEventTags& events,
             ISoundPlayerFactory* players = nullptr);
  CSoundTags(const CSoundTags&) = delete;
  CSoundTags& operator=(const CSoundTags&) = delete;
  ~CSoundTags();

  // Stops every sound and fade and forgets the channels and stored tags
  // (engine restart).
  void Reset();
  // Frame update: the players' steps, music first.
  void UpdateManagers() {
    m_music.Update();
    m_effects.Update();
  }
  // Frame update: the master volumes and effect gains from the variables;
  // finished effects leave their channels.
  void SyncSound();

  // The handle of effect channel id, 0 (never playing) when there is none.
  uint32_t EffectHandle(const std::string& id) const;
  bool IsEffectPlaying(const std::string& id) const { return m_effects.IsPlaying(EffectHandle(id)); }
  bool IsMusicPlaying() const { return m_music.IsPlaying(m_state.music); }
  // The effect channels in id order, for get_sound_info.
  void EffectChannels(std::vector<CVarTag::CSoundInfo>& out) const;

  void SetVoiceRecorder(VoiceRecorder recorder) { m_voiceRecorder = std::move(recorder); }
  // Plays a recorded voice tag again (a backlog link), as seplay replaying
  // it: nothing is recorded.
  void ReplayVoice(const CScriptBlock& voice);
  void SetRestoring(bool on) { m_state.restoring = on; }

  CSoundManager& Music() { return m_music; }
  CSoundManager& Effects() { return m_effects; }
  CState& State() { return m_state; }
  const CState& State() const { return m_state; }

private:
  void TagPlay(CScriptBlock& b, bool internal);
  void TagCrossFade(CScriptBlock& b, bool internal);
  void TagFade(CScriptBlock& b, bool internal);
  void TagStop(CScriptBlock& b, bool internal);
  void TagEffectPlay(CScriptBlock& b, bool internal);
  void TagEffectStop(CScriptBlock& b, bool internal);
  void TagVoice(CScriptBlock& b, bool internal);
  void TagVoiceEnd(CScriptBlock& b, bool internal);
  // setonsoundfinish and delonsoundfinish, after the event family.
  void OnFinishTag(const CScriptBlock& tag, bool set);

  // Starts file in the music manager at gain, or at 1 when it fades in.
  uint32_t StartMusic(const CScriptBlock& b, bool loop, int time, int gain);
  void StopMusicTweens();
  void StopEffectFade(const std::string& id);
  void RemoveEffect(const std::string& id);
  // A fade of handle's gain in manager; done runs when it reaches its end.
  int Fade(CSoundManager& manager, uint32_t handle, int from, int to, int time, int ease,
           std::function<void()> done = nullptr);
  void LogFailure(const CScriptBlock& b, const std::string& file);

  IEngineCore& m_core;
  CModeTags& m_modes;
  CEventTags& m_events;
  COrvantaPackFileFactory m_files;
  CSoundLoaders m_loaders{&m_files};
  CDxSoundFactory m_ownPlayers;
  CSoundManager m_music, m_effects;
  CState m_state;
  VoiceRecorder m_voiceRecorder;
};

} // namespace orvanta
