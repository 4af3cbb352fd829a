/*
 * Writes 16-bit PCM WAVE files. Open writes a 44-byte header whose sizes describe no data. Write
 * appends interleaved frames and counts the bytes that reached the file. Close patches both sizes
 * from that count.
 */
#include "platform/AudioOut.h"

namespace orvanta {

namespace {

// Little-endian stores, whatever the host's byte order.
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

} // namespace

bool CWaveWriter::Open(const std::string& path, int rate, int channels) {
  // Closing first finishes any file that is still open.
  Close();
  m_file = std::fopen(path.c_str(), "wb");
  if (!m_file) return true;
  m_channels = channels;
  m_bytes = 0;
  // The bytes not listed start as zero, among them the data size at bytes 40 to 43.
  uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  Put32(h + 16, 16);
  Put16(h + 20, 1);
  Put16(h + 22, static_cast<uint16_t>(channels));
  Put32(h + 24, static_cast<uint32_t>(rate));
  // Byte rate and block align: 44100 Hz stereo gives 176400 and 4.
  Put32(h + 28, static_cast<uint32_t>(rate * channels * 2));
  Put16(h + 32, static_cast<uint16_t>(channels * 2));
  Put16(h + 34, 16);
  h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
  Put32(h + 4, 36);
  return std::fwrite(h, 1, sizeof h, m_file) != sizeof h;
}

// Samples go out little-endian, as the hosts the engine runs on keep them.
void CWaveWriter::Write(const int16_t* samples, int frames) {
  if (!m_file || frames <= 0) return;
  std::size_t n = std::size_t(frames) * m_channels;
  // fwrite returns whole samples written, so a short write counts only what went out.
  m_bytes += 2 * std::fwrite(samples, 2, n, m_file);
}

void CWaveWriter::Close() {
  if (!m_file) return;
  // A RIFF size cannot say more than 4 GiB; longer files keep the maximum.
  uint64_t data = m_bytes > 0xffffffffu - 36 ? 0xffffffffu - 36 : m_bytes;
  uint8_t b[4];
  Put32(b, static_cast<uint32_t>(data + 36));
  std::fseek(m_file, 4, SEEK_SET);
  std::fwrite(b, 1, 4, m_file);
  Put32(b, static_cast<uint32_t>(data));
  std::fseek(m_file, 40, SEEK_SET);
  std::fwrite(b, 1, 4, m_file);
  std::fclose(m_file);
  m_file = nullptr;
}

} // namespace orvanta
