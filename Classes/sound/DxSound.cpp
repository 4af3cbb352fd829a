/*
 * Plays one decoded sound through a buffer from an ISoundDevice. A static buffer holds the whole
 * sound, filled once; otherwise a circular buffer of two halves is streamed. CreateBuffers sizes
 * and allocates the buffer, Play fills it from the start of the sound and starts it, and Update
 * must then be called repeatedly to refill halves and detect the end. Any failing device call
 * closes the player, dropping the buffer and the sound. Methods returning bool report failure as
 * true.
 */
#include "sound/DxSound.h"

#include "platform/Mixer.h"

#include <cmath>
#include <cstring>

namespace orvanta {

bool CDxSound::Open(std::shared_ptr<ISound> sound, bool isStatic) {
  return CreateBuffers(std::move(sound), isStatic, 1000);
}

bool CDxSound::CreateBuffers(std::shared_ptr<ISound> sound, bool isStatic, uint32_t ms) {
  // Releases the previous buffer and sound first. A null sound leaves the player closed and
  // reports failure.
  Close();
  if (!sound) return true;
  m_format.channels = sound->GetChannels();
  m_format.sampleRate = sound->GetSampleRate();
  m_format.bitsPerSample = sound->GetBitsPerSample();
  uint32_t align = static_cast<uint32_t>(m_format.BlockAlign());
  // For example, with a block align of 4 at 44100 Hz and ms = 1000, each half is 176400 bytes.
  m_halfSize = align * static_cast<uint32_t>(m_format.sampleRate) * ms / 1000;
  int64_t size = isStatic ? sound->GetDataSize() : 2 * int64_t(m_halfSize);
  // A size of zero or less creates no buffer, which is reported as failure.
  if (size > 0) m_buffer = m_device->CreateBuffer(m_format, static_cast<uint32_t>(size));
  if (!m_buffer) {
    Close();
    return true;
  }
  m_sound = std::move(sound);
  m_static = isStatic;
  return false;
}

// The sound is rewound before every read, so a looping sound shorter than
// the region repeats until the region is full.
bool CDxSound::Fill(uint8_t* region, uint32_t size, bool loop) {
  uint32_t offset = 0, wanted = size;
  for (;;) {
    m_sound->Rewind();
    int n = m_sound->Read(region + offset, static_cast<int>(wanted));
    if (n <= 0) return false;
    if (static_cast<uint32_t>(n) == wanted) return true;
    if (!loop) {
      // Pads with silence, 0x80 for 8-bit samples and 0 otherwise. The countdown then lets Refill
      // finish after two more halves.
      std::memset(region + offset + n, Silence(), wanted - n);
      m_endCountdown = 2;
      return true;
    }
    offset += n;
    wanted -= n;
  }
}

bool CDxSound::Play(bool loop) {
  if (!m_buffer) return true;
  if (m_playState != 0) Stop();
  // A streaming player fills only the first half here. The first Update fills the second half,
  // because the cursor starts in the first.
  uint32_t size = m_static ? m_buffer->Size() : m_halfSize;
  auto* region = static_cast<uint8_t*>(m_buffer->Lock(0, size));
  if (!region || !Fill(region, size, loop) || m_buffer->Unlock() ||
      m_buffer->SetPosition(0) || m_buffer->Play(loop || !m_static)) {
    Close();
    return true;
  }
  m_playState = loop ? 2 : 1;
  m_nextHalf = true;
  return false;
}

void CDxSound::Update() {
  if (m_playState == 0) return;
  if (m_static) {
    // A looped static buffer never finishes. A one-shot finishes once the device buffer stops.
    if (m_playState == 2 || m_buffer->IsPlaying()) return;
    Finish();
    return;
  }
  uint32_t cursor = 0;
  if (m_buffer->GetPosition(cursor)) {
    Close();
    return;
  }
  // Each half is refilled once the play cursor has left it.
  if (m_nextHalf ? cursor >= m_halfSize : cursor <= m_halfSize) return;
  if (Refill()) Finish();
}

bool CDxSound::Refill() {
  auto* region = static_cast<uint8_t*>(m_buffer->Lock(m_nextHalf ? m_halfSize : 0, m_halfSize));
  if (!region) {
    Close();
    // Returns false after closing, so Update does not run the finish handler.
    return false;
  }
  bool ended = false;
  int n = m_sound->Read(region, static_cast<int>(m_halfSize));
  if (n < 0) {
    // The decoder has failed: nothing more will come.
    std::memset(region, Silence(), m_halfSize);
    ended = true;
  } else if (static_cast<uint32_t>(n) < m_halfSize && m_playState == 1) {
    std::memset(region + n, Silence(), m_halfSize - n);
    // The first short read starts a count of 2. The next two refills count it down, and the second
    // reports the end, once the padded data has been played.
    if (m_endCountdown == 0) m_endCountdown = 2;
    else ended = --m_endCountdown == 0;
  } else if (static_cast<uint32_t>(n) < m_halfSize) {
    // A looped sound is rewound and read again until this half is full. If a read after rewinding
    // yields nothing, the rest is silence.
    uint32_t offset = n, remaining = m_halfSize - n;
    for (;;) {
      m_sound->Rewind();
      int m = m_sound->Read(region + offset, static_cast<int>(remaining));
      if (m <= 0) {
        std::memset(region + offset, Silence(), remaining);
        break;
      }
      if (static_cast<uint32_t>(m) == remaining) break;
      offset += m;
      remaining -= m;
    }
  }
  if (m_buffer->Unlock()) {
    Close();
    return false;
  }
  m_nextHalf = !m_nextHalf;
  return ended;
}

// Stops, then calls the handler; the handler may drop this player.
void CDxSound::Finish() {
  Stop();
  // The handler is copied first, so it stays callable even if it clears m_finishHandler or
  // destroys this player.
  if (FinishHandler handler = m_finishHandler) handler();
}

void CDxSound::Stop() {
  if (!m_buffer) return;
  m_playState = 0;
  if (m_buffer->Stop() || m_buffer->SetPosition(0)) Close();
}

int CDxSound::Attenuation(int volume) {
  if (volume >= 1000) return kVolumeMax;
  if (volume <= 0) return kVolumeMin;
  // For example, volume 500 gives 2000 × log10(0.5), about -602.
  return static_cast<int>(2000.0 * std::log10(volume / 1000.0));
}

void CDxSound::SetVolume(int volume) {
  m_volume = volume >= 1000 ? 1000 : volume <= 0 ? 0 : volume;
  // A failure to apply the volume closes the player. The clamped value stays stored.
  if (m_buffer && m_buffer->SetVolume(Attenuation(volume))) Close();
}

void CDxSound::Close() {
  m_buffer.reset();
  m_sound.reset();
  m_format = SoundFormat();
  m_halfSize = 0;
  m_playState = 0;
  m_static = false;
  m_nextHalf = false;
  m_endCountdown = 0;
}

CDxSoundFactory::CDxSoundFactory() : m_device(&Mixer()) {}

std::shared_ptr<ISoundPlayer> CDxSoundFactory::Create() {
  return std::make_shared<CDxSound>(*m_device);
}

} // namespace orvanta
