#include "sound/DxSound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using namespace orvanta;

namespace {

// 8-bit mono at 1000 Hz: a half is 1000 bytes. Byte i of the sound is
// 1 + i % 100, never the silence 0x80.
constexpr uint32_t kHalf = 1000;

uint8_t SoundByte(uint32_t i) { return static_cast<uint8_t>(1 + i % 100); }

class FakeSound : public ISound {
public:
  explicit FakeSound(int size) : m_size(size) {}
  bool Open(std::shared_ptr<CFile>) override { return false; }
  int Read(void* buffer, int bytes) override {
    if (m_fail) return -1;
    int n = std::min(bytes, m_size - m_pos);
    for (int i = 0; i < n; ++i) static_cast<uint8_t*>(buffer)[i] = SoundByte(m_pos + i);
    m_pos += n;
    return n;
  }
  void Rewind() override {
    m_pos = 0;
    if (m_emptyAfterRewind) m_size = 0;
  }
  int GetSampleRate() const override { return 1000; }
  int GetBitsPerSample() const override { return 8; }
  int GetChannels() const override { return 1; }
  int GetDataSize() const override { return m_size; }

  bool m_fail = false;
  bool m_emptyAfterRewind = false;

private:
  int m_size, m_pos = 0;
};

class FakeBuffer : public ISoundBuffer {
public:
  FakeBuffer(const SoundFormat& f, uint32_t size) : format(f), data(size, 0xee) {}
  const SoundFormat& Format() const override { return format; }
  uint32_t Size() const override { return static_cast<uint32_t>(data.size()); }
  void* Lock(uint32_t offset, uint32_t size) override {
    if (locked || offset + size > data.size()) return nullptr;
    locked = true;
    return data.data() + offset;
  }
  bool Unlock() override { return !std::exchange(locked, false); }
  bool Play(bool loop) override {
    playing = true;
    looping = loop;
    return false;
  }
  bool Stop() override {
    playing = false;
    return false;
  }
  bool SetPosition(uint32_t bytes) override {
    cursor = bytes;
    return false;
  }
  bool GetPosition(uint32_t& bytes) override {
    bytes = cursor;
    return failPosition;
  }
  bool IsPlaying() override { return playing; }
  bool SetVolume(int v) override {
    volume = v;
    return false;
  }

  SoundFormat format;
  std::vector<uint8_t> data;
  bool locked = false, playing = false, looping = false, failPosition = false;
  uint32_t cursor = 0;
  int volume = 0;
};

class FakeDevice : public ISoundDevice {
public:
  std::unique_ptr<ISoundBuffer> CreateBuffer(const SoundFormat& f, uint32_t size) override {
    auto b = std::make_unique<FakeBuffer>(f, size);
    last = b.get();
    return b;
  }
  FakeBuffer* last = nullptr;
};

struct Player {
  FakeDevice device;
  CDxSound player{device};
  std::shared_ptr<FakeSound> sound;
  int finished = 0;

  Player(int size, bool isStatic, bool loop) : sound(std::make_shared<FakeSound>(size)) {
    EXPECT_FALSE(player.Open(sound, isStatic));
    player.SetFinishHandler([this] { ++finished; });
    EXPECT_FALSE(player.Play(loop));
  }
  FakeBuffer& Buffer() { return *device.last; }
  // One frame with the play cursor at pos.
  void Frame(uint32_t pos) {
    Buffer().cursor = pos;
    player.Update();
  }
  std::vector<uint8_t> Half(bool second) {
    auto at = Buffer().data.begin() + (second ? kHalf : 0);
    return {at, at + kHalf};
  }
};

// Bytes [from, from + count) of the sound played round and round.
std::vector<uint8_t> Looped(uint32_t size, uint32_t from, uint32_t count) {
  std::vector<uint8_t> out;
  for (uint32_t i = from; i < from + count; ++i) out.push_back(SoundByte(i % size));
  return out;
}

std::vector<uint8_t> Silence(uint32_t n) { return std::vector<uint8_t>(n, 0x80); }

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

} // namespace

TEST(DxSound, VolumeLaw) {
  struct Case {
    int volume, stored, attenuation;
  } cases[] = {{500, 500, -602}, {100, 100, -2000}, {999, 999, 0},    {1, 1, -6000},
               {0, 0, -10000},   {-7, 0, -10000},   {1000, 1000, 0}, {1500, 1000, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(CDxSound::Attenuation(c.volume), c.attenuation) << c.volume;
    Player p(100, true, false);
    p.player.SetVolume(c.volume);
    EXPECT_EQ(p.player.GetVolume(), c.stored) << c.volume;
    EXPECT_EQ(p.Buffer().volume, c.attenuation) << c.volume;
  }
  // The volume and the handler outlive Close.
  Player p(100, true, false);
  p.player.SetVolume(250);
  p.player.Close();
  EXPECT_EQ(p.player.GetVolume(), 250);
  EXPECT_TRUE(p.player.GetFinishHandler());
  p.player.ClearFinishHandler();
  EXPECT_FALSE(p.player.GetFinishHandler());
}

// 0.4 s that does not loop: the sound and silence fill the first half; the
// end is reported at the first frame after the cursor entered the second.
TEST(DxSound, StreamEndCountdown) {
  Player p(400, false, false);
  EXPECT_EQ(p.Buffer().Size(), 2 * kHalf);
  EXPECT_TRUE(p.Buffer().looping);
  EXPECT_EQ(p.player.IsPlaying(), 1);
  EXPECT_EQ(p.Half(false), Concat(Looped(400, 0, 400), Silence(600)));
  p.Frame(10); // the cursor has left the second half: silence goes there
  EXPECT_EQ(p.Half(true), Silence(kHalf));
  p.Frame(900);
  p.Frame(kHalf); // not past the middle yet
  EXPECT_EQ(p.finished, 0);
  EXPECT_EQ(p.player.IsPlaying(), 1);
  p.Frame(kHalf + 4);
  EXPECT_EQ(p.finished, 1);
  EXPECT_EQ(p.player.IsPlaying(), 0);
  EXPECT_FALSE(p.Buffer().playing);
  EXPECT_EQ(p.Buffer().cursor, 0u);
  p.Frame(10);
  p.Frame(kHalf + 4);
  EXPECT_EQ(p.finished, 1);
}

// 2.5 s: full halves first, then the last bytes and silence, then two more
// refills before the end is reported.
TEST(DxSound, LongStreamEnds) {
  Player p(2500, false, false);
  std::vector<int> finishedAfter;
  uint32_t cursors[] = {10, kHalf + 10, 10, kHalf + 10, 10, kHalf + 10};
  for (uint32_t c : cursors) {
    p.Frame(c);
    finishedAfter.push_back(p.finished);
  }
  EXPECT_EQ(finishedAfter, (std::vector<int>{0, 0, 0, 1, 1, 1}));
}

// 0.3 s looping: three and a third copies in the first half, and each
// refill goes on where the last one stopped.
TEST(DxSound, LoopedStreamHasNoGap) {
  Player p(300, false, true);
  EXPECT_EQ(p.player.IsPlaying(), 2);
  std::vector<uint8_t> played = p.Half(false);
  for (int i = 0; i < 4; ++i) {
    p.Frame(i % 2 ? kHalf + 1 : 1);
    played = Concat(played, p.Half(i % 2 == 0));
  }
  EXPECT_EQ(played, Looped(300, 0, 5 * kHalf));
  EXPECT_EQ(p.finished, 0);
}

// A looped refill that reads nothing more writes silence, not old bytes.
TEST(DxSound, LoopedRefillReadingNothingIsSilent) {
  Player p(300, false, true);
  p.sound->m_emptyAfterRewind = true;
  p.Frame(1);
  EXPECT_EQ(p.Half(true), Concat(Looped(300, 1000, 200), Silence(800)));
}

// A decoder that fails ends the sound and calls the handler.
TEST(DxSound, StreamReadFailureEnds) {
  for (bool loop : {false, true}) {
    Player p(5000, false, loop);
    p.sound->m_fail = true;
    p.Frame(1);
    EXPECT_EQ(p.player.IsPlaying(), 0) << loop;
    EXPECT_EQ(p.finished, 1) << loop;
  }
}

TEST(DxSound, StaticEndsWhenBufferStops) {
  Player once(300, true, false);
  EXPECT_EQ(once.Buffer().Size(), 300u);
  EXPECT_FALSE(once.Buffer().looping);
  EXPECT_EQ(once.Buffer().data, Looped(300, 0, 300));
  once.player.Update();
  EXPECT_EQ(once.player.IsPlaying(), 1);
  once.Buffer().playing = false;
  once.player.Update();
  EXPECT_EQ(once.player.IsPlaying(), 0);
  EXPECT_EQ(once.finished, 1);

  Player looped(300, true, true);
  EXPECT_TRUE(looped.Buffer().looping);
  looped.Buffer().playing = false;
  looped.player.Update();
  EXPECT_EQ(looped.player.IsPlaying(), 2);
  EXPECT_EQ(looped.finished, 0);
}

TEST(DxSound, FailuresClose) {
  FakeDevice device;
  CDxSound player(device);
  EXPECT_TRUE(player.Play(false)); // never opened
  EXPECT_TRUE(player.Open(std::make_shared<FakeSound>(0), true));
  EXPECT_TRUE(player.Play(false));
  // A sound that yields nothing cannot be played.
  ASSERT_FALSE(player.Open(std::make_shared<FakeSound>(0), false));
  EXPECT_TRUE(player.Play(true));
  EXPECT_TRUE(player.Play(true));
  // A buffer that fails closes the player.
  Player p(5000, false, false);
  p.Buffer().failPosition = true;
  p.player.Update();
  EXPECT_EQ(p.player.IsPlaying(), 0);
  EXPECT_TRUE(p.player.Play(false));
  EXPECT_EQ(p.finished, 0);
}

TEST(DxSound, StopRewindsAndPlayRestarts) {
  Player p(5000, false, false);
  p.Frame(1);
  p.Buffer().cursor = 700;
  p.player.Stop();
  EXPECT_EQ(p.player.IsPlaying(), 0);
  EXPECT_FALSE(p.Buffer().playing);
  EXPECT_EQ(p.Buffer().cursor, 0u);
  p.player.Update();
  EXPECT_EQ(p.finished, 0);
  ASSERT_FALSE(p.player.Play(false));
  EXPECT_EQ(p.Half(false), Looped(5000, 0, kHalf));
}
