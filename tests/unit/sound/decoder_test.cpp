#include "SoundFixtures.h"
#include "file/TempDir.h"
#include "file/FileFactory.h"
#include "sound/SoundLoader.h"
#include "sound/Vorbis.h"
#include "sound/Wave.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace orvanta;

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

} // namespace

// Chunks before and between "fmt " and "data", an odd chunk with its pad
// byte, the samples exactly as written; a rewind starts over.
TEST(Wave, ReadsPcm16AndRewinds) {
  CWave w;
  ASSERT_FALSE(w.Open(OpenFixture("pcm16_stereo.wav")));
  EXPECT_EQ(w.GetSampleRate(), 44100);
  EXPECT_EQ(w.GetBitsPerSample(), 16);
  EXPECT_EQ(w.GetChannels(), 2);
  EXPECT_EQ(w.GetDataSize(), 4000);
  std::vector<uint8_t> first = ReadToEnd(w, 333);
  EXPECT_EQ(first, PatternBytes(0, 1000));
  uint8_t b;
  EXPECT_EQ(w.Read(&b, 1), 0);
  w.Rewind();
  EXPECT_EQ(ReadToEnd(w, 4096), first);
}

// An odd chunk whose writer left out the pad byte still opens.
TEST(Wave, OddChunkWithoutPadByte) {
  CWave w;
  ASSERT_FALSE(w.Open(OpenFixture("pcm8_mono.wav")));
  EXPECT_EQ(w.GetSampleRate(), 22050);
  EXPECT_EQ(w.GetBitsPerSample(), 8);
  EXPECT_EQ(w.GetChannels(), 1);
  ASSERT_EQ(w.GetDataSize(), 999);
  std::vector<uint8_t> data = ReadToEnd(w);
  ASSERT_EQ(data.size(), 999u);
  for (int k = 0; k < 999; ++k) ASSERT_EQ(data[k], Pattern8(k)) << k;
}

// A data size larger than the file holds plays what is there, in whole
// frames.
TEST(Wave, DataSizeClampedToFile) {
  struct Case {
    const char* file;
    int frames;
  } cases[] = {{"long_data.wav", 500}, {"cut_data.wav", 1000}};
  for (const Case& c : cases) {
    CWave w;
    ASSERT_FALSE(w.Open(OpenFixture(c.file))) << c.file;
    EXPECT_EQ(w.GetDataSize(), c.frames * 4) << c.file;
    EXPECT_EQ(ReadToEnd(w), PatternBytes(0, c.frames)) << c.file;
  }
}

TEST(Wave, RefusesBadHeaders) {
  for (const auto& e : std::filesystem::directory_iterator(std::string(ORVANTA_TEST_DATA) + "/sound")) {
    std::string name = e.path().filename().string();
    if (name.rfind("bad_", 0) != 0 || name == "bad_a.wav") continue;
    CWave w;
    auto f = OpenFixture(name);
    ASSERT_TRUE(f) << name;
    EXPECT_TRUE(w.Open(f)) << name;
    uint8_t b[4];
    EXPECT_EQ(w.Read(b, 4), 0) << name;
  }
}

// "_a" continues with "_b" inside one read; a rewind then restarts "_b".
TEST(Wave, IntroContinuesWithSecondPart) {
  CWave w;
  ASSERT_FALSE(w.Open(OpenFixture("two_a.wav")));
  std::vector<uint8_t> buf(2000 * 4);
  ASSERT_EQ(w.Read(buf.data(), 400 * 4), 400 * 4);
  std::vector<uint8_t> want = PatternBytes(0, 300), b = PatternBytes(7, 200);
  want.insert(want.end(), b.begin(), b.begin() + 100 * 4);
  EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 400 * 4), want);
  EXPECT_EQ(w.GetDataSize(), 800);
  EXPECT_EQ(w.Read(buf.data(), 2000 * 4), 100 * 4);
  w.Rewind();
  EXPECT_EQ(ReadToEnd(w), PatternBytes(7, 200));
}

// Without a second part, or with one that is no sound, the intro ends.
TEST(Wave, IntroWithoutUsableSecondPartEnds) {
  for (const char* name : {"lone_a.wav", "bad_a.wav"}) {
    CWave w;
    ASSERT_FALSE(w.Open(OpenFixture(name)));
    EXPECT_EQ(ReadToEnd(w), PatternBytes(0, 300)) << name;
    w.Rewind();
    EXPECT_EQ(ReadToEnd(w), PatternBytes(0, 300)) << name;
  }
}

// The decode equals oggdec's; the data size counts every sample.
TEST(Vorbis, DecodesAsReference) {
  struct Case {
    const char* file;
    int rate, channels;
  } cases[] = {{"tone.ogg", 44100, 2}, {"mono.ogg", 22050, 1}};
  for (const Case& c : cases) {
    CVorbis v;
    ASSERT_FALSE(v.Open(OpenFixture(c.file))) << c.file;
    EXPECT_EQ(v.GetSampleRate(), c.rate);
    EXPECT_EQ(v.GetChannels(), c.channels);
    EXPECT_EQ(v.GetBitsPerSample(), 16);
    std::vector<uint8_t> want = Bytes(ReadFixture(std::string(c.file, 4) + ".raw"));
    EXPECT_EQ(v.GetDataSize(), static_cast<int>(want.size())) << c.file;
    EXPECT_EQ(ReadToEnd(v, 1000), want) << c.file;
    v.Rewind();
    EXPECT_EQ(ReadToEnd(v, 65536), want) << c.file;
  }
  // Half a second of stereo at 44100 Hz.
  CVorbis v;
  ASSERT_FALSE(v.Open(OpenFixture("tone.ogg")));
  EXPECT_EQ(v.GetDataSize(), 44100 * 4 / 2);
}

// A missing page is a hole to skip, not the end of the stream.
TEST(Vorbis, SkipsHole) {
  CVorbis v;
  ASSERT_FALSE(v.Open(OpenFixture("gap.ogg")));
  std::size_t n = ReadToEnd(v).size();
  EXPECT_GT(n, static_cast<std::size_t>(v.GetDataSize()) * 3 / 4);
  EXPECT_LE(n, static_cast<std::size_t>(v.GetDataSize()));
}

TEST(Vorbis, RefusesWhatIsNotVorbis) {
  for (const char* name : {"pcm16_stereo.wav", "bad_empty.wav", "bad_b.wav"}) {
    CVorbis v;
    EXPECT_TRUE(v.Open(OpenFixture(name))) << name;
    uint8_t b[4];
    EXPECT_EQ(v.Read(b, 4), -1) << name;
  }
  // A truncated copy of the headers.
  TempDir dir;
  TempDir::Write("cut.ogg", ReadFixture("tone.ogg").substr(0, 200));
  auto f = std::make_shared<CFile>();
  ASSERT_FALSE(f->Open("cut.ogg"));
  CVorbis v;
  EXPECT_TRUE(v.Open(f));
}

TEST(Vorbis, IntroContinuesWithSecondPart) {
  CVorbis a, b;
  ASSERT_FALSE(a.Open(OpenFixture("loop_a.ogg")));
  ASSERT_FALSE(b.Open(OpenFixture("loop_b.ogg")));
  std::vector<uint8_t> second = ReadToEnd(b);
  int introSize = a.GetDataSize();
  std::vector<uint8_t> all(introSize + second.size() + 4096);
  int n = a.Read(all.data(), static_cast<int>(all.size()));
  ASSERT_EQ(n, introSize + static_cast<int>(second.size()));
  EXPECT_EQ(std::vector<uint8_t>(all.begin() + introSize, all.begin() + n), second);
  EXPECT_EQ(a.GetDataSize(), static_cast<int>(second.size()));
  a.Rewind();
  EXPECT_EQ(ReadToEnd(a), second);
}

namespace {

// A game folder of sound files, each a copy of a fixture, and the
// registry with Ogg Vorbis first and WAVE second.
struct Folder {
  TempDir dir;
  CFileFactory files;
  CSoundLoaders loaders{&files};
  Folder() {
    loaders.AddLoader(std::make_shared<CVorbisLoader>());
    loaders.AddLoader(std::make_shared<CWaveLoader>());
  }
  void Add(const std::string& name, const std::string& fixture) { TempDir::Write(name, ReadFixture(fixture)); }
  // The rate of what Load found, 0 when it failed.
  int Rate(const std::string& name) {
    std::shared_ptr<ISound> s;
    return loaders.Load(s, name) ? 0 : s->GetSampleRate();
  }
};

} // namespace

TEST(SoundLoaders, AddLoader) {
  CFileFactory files;
  CSoundLoaders loaders(&files);
  auto wave = std::make_shared<CWaveLoader>();
  EXPECT_TRUE(loaders.AddLoader(nullptr));
  EXPECT_FALSE(loaders.AddLoader(wave));
  EXPECT_FALSE(loaders.AddLoader(wave));
  std::vector<std::string> exts;
  loaders.GetExtensions(exts);
  EXPECT_TRUE(exts.empty());
  std::shared_ptr<ISound> s;
  EXPECT_FALSE(loaders.LoadFile(s, OpenFixture("pcm8_mono.wav")));
  EXPECT_TRUE(loaders.LoadFile(s, OpenFixture("tone.ogg")));
}

// Rates tell the files apart: tone.ogg 44100, mono.ogg 22050, pcm8_mono.wav 22050,
// pcm16_stereo.wav 44100.
TEST(SoundLoaders, LookupOrder) {
  {
    Folder f; // only the Ogg file
    f.Add("bgm01.ogg", "tone.ogg");
    EXPECT_EQ(f.Rate("bgm01"), 44100);
    EXPECT_EQ(f.Rate("bgm02"), 0);
  }
  {
    Folder f; // Ogg before WAVE, "ogg" before "OGG"
    f.Add("bgm01.wav", "pcm8_mono.wav");
    f.Add("bgm01.OGG", "mono.ogg");
    EXPECT_EQ(f.Rate("bgm01"), 22050);
    f.Add("bgm01.ogg", "tone.ogg");
    EXPECT_EQ(f.Rate("bgm01"), 44100);
    EXPECT_EQ(f.Rate("bgm01.wav"), 22050);
  }
  {
    Folder f; // content decides when the extension says nothing or lies
    f.Add("a.Ogg", "mono.ogg");
    f.Add("b.wav", "tone.ogg");
    f.Add("c", "pcm8_mono.wav");
    f.Add("d.ogg", "bad_b.wav");
    EXPECT_EQ(f.Rate("a.Ogg"), 22050);
    EXPECT_EQ(f.Rate("b.wav"), 44100);
    EXPECT_EQ(f.Rate("c"), 22050);
    EXPECT_EQ(f.Rate("d.ogg"), 0);
  }
  {
    Folder f; // a file that does not decode does not stop the search
    f.Add("e.ogg", "bad_b.wav");
    f.Add("e.wav", "pcm16_stereo.wav");
    EXPECT_EQ(f.Rate("e"), 44100);
  }
}
