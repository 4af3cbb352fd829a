// What the sound tags keep for a load to replay: the stored music and
// effect tags, the restoring flag, and the voice recording hook.
#include "engine/EngineFixture.h"

#include <cstdint>
#include <string>

using namespace orvanta;
using namespace orvanta::test;

namespace {

// A RIFF WAVE file of frames silent 16-bit stereo sample frames at 44100 Hz.
std::string Wave(uint32_t frames) {
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  uint32_t data = frames * 4;
  return "RIFF" + u32(36 + data) + "WAVEfmt " + u32(16) + u16(1) + u16(2) + u32(44100) +
         u32(44100 * 4) + u16(4) + u16(16) + "data" + u32(data) + std::string(data, '\0');
}

class SoundTagsTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    Write("a.wav", Wave(4410));
    ASSERT_TRUE(Start("[stop]\n"));
    Run(1);
  }
  void Tag(const std::string& command, CScriptBlock::Parameters p) {
    CScriptBlock b(command, std::move(p), 1);
    engine->ExecuteBlock(b, false);
  }
  CSoundTags::CState& State() { return engine->Sound().State(); }
  std::string StoredGain() {
    auto it = State().storedMusic.parameters.find("gain");
    return it == State().storedMusic.parameters.end() ? "-" : it->second;
  }
};

} // namespace

// Looping music is stored; sfade rewrites its gain only when a stored tag
// exists; a non-looping cross-fade leaves it; sfadeout forgets it.
TEST_F(SoundTagsTest, StoredMusicTag) {
  Tag("splay", {{"file", "a.wav"}, {"gain", "700"}});
  EXPECT_EQ(State().storedMusic.command, "splay");
  EXPECT_EQ(StoredGain(), "700");
  Tag("sfade", {{"gain", "300"}});
  EXPECT_EQ(StoredGain(), "300");
  Tag("sfade", {});
  EXPECT_EQ(StoredGain(), "0");
  Tag("sxfade", {{"file", "a.wav"}, {"loop", "0"}});
  EXPECT_EQ(State().storedMusic.command, "splay");
  Tag("sxfade", {{"file", "a.wav"}, {"gain", "900"}});
  EXPECT_EQ(State().storedMusic.command, "sxfade");
  Tag("splay", {{"file", "a.wav"}, {"loop", "0"}});
  EXPECT_EQ(State().storedMusic.command, "");
  Tag("sfade", {{"gain", "200"}});
  EXPECT_EQ(State().storedMusic.command, "");
  EXPECT_EQ(StoredGain(), "-");
  Tag("splay", {{"file", "a.wav"}});
  Tag("sfadeout", {{"time", "500"}});
  EXPECT_EQ(State().storedMusic.command, "");
  EXPECT_TRUE(engine->Sound().IsMusicPlaying()); // until the fade ends
}

// Looping effects are stored by id; sestop forgets them, except a timed
// stop of an id without a channel, which does nothing.
TEST_F(SoundTagsTest, StoredEffectTags) {
  Tag("seplay", {{"id", "x"}, {"file", "a.wav"}, {"loop", "1"}});
  Tag("seplay", {{"id", "y"}, {"file", "a.wav"}});
  Tag("seplay", {{"id", "z"}, {"file", "a.wav"}, {"loop", "0"}});
  ASSERT_EQ(State().storedEffects.size(), 1u);
  EXPECT_EQ(State().storedEffects.count("x"), 1u);
  EXPECT_EQ(State().effects.size(), 3u);
  Tag("sestop", {{"id", "x"}, {"time", "500"}});
  EXPECT_EQ(State().storedEffects.size(), 0u);
  EXPECT_EQ(State().effectFades.count("x"), 1u);
  Tag("seplay", {{"id", "w"}, {"file", "a.wav"}, {"loop", "1"}});
  Tag("sestop", {{"id", "w"}});
  Tag("seplay", {{"id", "w"}, {"file", "missing.wav"}, {"loop", "1"}});
  EXPECT_EQ(State().storedEffects.count("w"), 0u);
  EXPECT_EQ(State().effects.count("w"), 0u);
  State().storedEffects["gone"] = CScriptBlock("seplay", {{"id", "gone"}}, 1);
  Tag("sestop", {{"id", "gone"}, {"time", "500"}});
  EXPECT_EQ(State().storedEffects.count("gone"), 1u);
  Tag("sestop", {{"id", "gone"}});
  EXPECT_EQ(State().storedEffects.count("gone"), 0u);
}

// Replaying stored tags plays them without storing or forgetting anything;
// voices are neither played nor recorded then.
TEST_F(SoundTagsTest, RestoringAndVoices) {
  std::string recorded;
  engine->Sound().SetVoiceRecorder([&](const CScriptBlock& b) { recorded += b.command + " "; });
  Tag("voice", {{"id", "v"}, {"file", "a.wav"}});
  Tag("/voice", {});
  EXPECT_EQ(recorded, "voice /voice ");
  EXPECT_TRUE(engine->Sound().IsEffectPlaying("v"));
  Tag("splay", {{"file", "a.wav"}});
  engine->Sound().SetRestoring(true);
  Tag("splay", {{"file", "a.wav"}, {"loop", "0"}, {"gain", "5"}});
  Tag("sfade", {{"gain", "100"}});
  Tag("seplay", {{"id", "r"}, {"file", "a.wav"}, {"loop", "1"}});
  Tag("voice", {{"id", "q"}, {"file", "a.wav"}});
  Tag("/voice", {});
  engine->Sound().SetRestoring(false);
  EXPECT_EQ(State().storedMusic.command, "splay");
  EXPECT_EQ(StoredGain(), "-");
  EXPECT_EQ(State().storedEffects.count("r"), 0u);
  EXPECT_TRUE(engine->Sound().IsEffectPlaying("r"));
  EXPECT_FALSE(engine->Sound().IsEffectPlaying("q"));
  EXPECT_EQ(recorded, "voice /voice ");
}
