// The sound manager on fake players: handles, gains and master volume,
// collection of finished sounds, and which finish handler runs.
#include "sound/SoundManager.h"

#include "file/FileFactory.h"
#include "sound/SoundLoader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace orvanta;

namespace {

class CFakeSound : public ISound {
public:
  bool Open(std::shared_ptr<CFile>) override { return false; }
  int Read(void*, int) override { return 0; }
  void Rewind() override {}
  int GetSampleRate() const override { return 44100; }
  int GetBitsPerSample() const override { return 16; }
  int GetChannels() const override { return 2; }
  int GetDataSize() const override { return 0; }
};

// Takes every file.
class CFakeLoader : public ISoundLoader {
public:
  void GetExtensions(std::vector<std::string>& out) const override { out.push_back("snd"); }
  bool LoadFile(std::shared_ptr<ISound>& sound, std::shared_ptr<CFile>) override {
    sound = std::make_shared<CFakeSound>();
    return false;
  }
};

// Plays until the test ends it; Update then reports the end as a player does.
class CFakePlayer : public ISoundPlayer {
public:
  bool Open(std::shared_ptr<ISound>, bool isStatic) override {
    opened = true;
    staticBuffer = isStatic;
    return failOpen;
  }
  void Close() override {}
  void Update() override {
    ++updates;
    if (!ending || state == 0) return;
    state = 0;
    if (handler) handler();
  }
  bool Play(bool loop) override {
    if (failPlay) return true;
    state = loop ? 2 : 1;
    return false;
  }
  void Stop() override { state = 0; }
  int IsPlaying() const override { return state; }
  int GetVolume() const override { return volume; }
  FinishHandler GetFinishHandler() const override { return handler; }
  void SetVolume(int v) override { volume = v; }
  void SetFinishHandler(FinishHandler h) override { handler = std::move(h); }
  void ClearFinishHandler() override { handler = nullptr; }

  bool failOpen = false, failPlay = false, opened = false, staticBuffer = false;
  bool ending = false; // the next Update ends the sound
  int state = 0, volume = -1, updates = 0;
  FinishHandler handler;
};

class CFakeFactory : public ISoundPlayerFactory {
public:
  std::shared_ptr<ISoundPlayer> Create() override {
    auto p = std::make_shared<CFakePlayer>();
    p->failOpen = failOpen;
    p->failPlay = failPlay;
    made.push_back(p);
    return p;
  }
  bool failOpen = false, failPlay = false;
  std::vector<std::shared_ptr<CFakePlayer>> made;
};

class ManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_dir = std::filesystem::temp_directory_path() / ("orvanta-manager-" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_dir);
    std::ofstream(m_dir / "a.snd") << "x";
    loaders.AddLoader(std::make_shared<CFakeLoader>());
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }
  std::string File(const char* name) const { return (m_dir / name).string(); }
  uint32_t Play(int gain = 1000, bool loop = false) { return manager.Play(File("a.snd"), !loop, loop, gain); }
  CFakePlayer& Player(uint32_t made) { return *factory.made.at(made); }

  CFileFactory files;
  CSoundLoaders loaders{&files};
  CFakeFactory factory;
  CSoundManager manager{factory, loaders};

private:
  std::filesystem::path m_dir;
};

} // namespace

// Handles count from 1; failures give 0 and use up no handle.
TEST_F(ManagerTest, PlayGivesHandlesAndVolumes) {
  manager.SetMasterVolume(500);
  EXPECT_EQ(Play(800), 1u);
  EXPECT_EQ(Player(0).volume, 400);
  EXPECT_TRUE(Player(0).staticBuffer);
  EXPECT_EQ(Player(0).state, 1);
  EXPECT_EQ(manager.Play(File("missing.snd"), false, false, 1000), 0u);
  factory.failOpen = true;
  EXPECT_EQ(Play(), 0u);
  factory.failOpen = false;
  factory.failPlay = true;
  EXPECT_EQ(Play(), 0u);
  factory.failPlay = false;
  EXPECT_EQ(Play(1000, true), 2u);
  EXPECT_EQ(Player(3).state, 2);
  EXPECT_FALSE(Player(3).staticBuffer);
  EXPECT_EQ(factory.made.size(), 4u); // the missing file made no player
}

// The player gets master x gain / 1000, the entry keeps the gain; unknown
// handles are ignored.
TEST_F(ManagerTest, GainsAndMasterVolume) {
  uint32_t a = Play(1000), b = Play(300);
  manager.SetGain(a, 600);
  EXPECT_EQ(manager.GetGain(a), 600);
  EXPECT_EQ(Player(0).volume, 600);
  manager.SetMasterVolume(250);
  EXPECT_EQ(manager.GetMasterVolume(), 250);
  EXPECT_EQ(Player(0).volume, 150);
  EXPECT_EQ(Player(1).volume, 75);
  EXPECT_EQ(manager.GetGain(b), 300);
  manager.SetGain(99, 10);
  EXPECT_EQ(manager.GetGain(99), -1);
  EXPECT_FALSE(manager.IsPlaying(99));
  EXPECT_FALSE(manager.IsPlaying(0));
  // Products far beyond the range stay within int.
  manager.SetMasterVolume(2000000000);
  manager.SetGain(a, 2000000000);
  EXPECT_EQ(Player(0).volume, 2147483647);
}

// A finished sound stays in the table, not playing, until the next Play.
TEST_F(ManagerTest, PlayCollectsFinishedSounds) {
  uint32_t a = Play(700), b = Play(1000, true);
  Player(0).ending = true;
  manager.Update();
  EXPECT_FALSE(manager.IsPlaying(a));
  EXPECT_EQ(manager.GetGain(a), 700);
  Play();
  EXPECT_EQ(manager.GetGain(a), -1);
  EXPECT_TRUE(manager.IsPlaying(b));
  manager.Remove(b);
  EXPECT_EQ(manager.GetGain(b), -1);
  EXPECT_EQ(Player(1).state, 0);
  manager.Remove(b); // gone already: ignored
}

// A sound's own handler wins; the default one runs for a sound without one
// that ends by itself; removing a sound runs neither.
TEST_F(ManagerTest, FinishHandlers) {
  std::string said;
  manager.SetDefaultFinishHandler([&] { said += "default "; });
  uint32_t a = Play(), b = Play(), c = Play(), d = Play(1000, true);
  manager.SetFinishHandler(a, [&] { said += "a "; });
  manager.SetFinishHandler(c, [&] { said += "c "; });
  manager.ClearFinishHandler(c);
  manager.SetFinishHandler(d, [&] { said += "d "; });
  manager.SetFinishHandler(77, [&] { said += "unknown "; });
  manager.Update();
  EXPECT_EQ(said, "");
  for (int i : {0, 1, 2}) Player(i).ending = true;
  manager.Remove(b);
  manager.Update();
  EXPECT_EQ(said, "a default ");
  manager.Update(); // ended sounds do not end again
  EXPECT_EQ(said, "a default ");
  EXPECT_TRUE(manager.IsPlaying(d));
  (void)c;
}

// A handler may remove sounds that the same Update has yet to reach: they
// end silently.
TEST_F(ManagerTest, HandlerRemovesLaterSound) {
  std::string said;
  uint32_t a = Play(), b = Play();
  manager.SetFinishHandler(a, [&] {
    said += "a ";
    manager.Remove(b);
  });
  manager.SetFinishHandler(b, [&] { said += "b "; });
  manager.SetDefaultFinishHandler([&] { said += "default "; });
  Player(0).ending = Player(1).ending = true;
  manager.Update();
  EXPECT_EQ(said, "a ");
  EXPECT_EQ(manager.GetGain(b), -1);
}
