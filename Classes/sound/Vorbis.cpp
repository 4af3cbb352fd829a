#include "sound/Vorbis.h"

#include "file/File.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace orvanta {

namespace {

size_t MemRead(void* ptr, size_t size, size_t count, void* source) {
  auto& m = *static_cast<CVorbis::Memory*>(source);
  if (size == 0) return 0;
  size_t items = std::min(count, (m.data.size() - m.pos) / size);
  std::memcpy(ptr, m.data.data() + m.pos, items * size);
  m.pos += items * size;
  return items;
}

int MemSeek(void* source, ogg_int64_t offset, int whence) {
  auto& m = *static_cast<CVorbis::Memory*>(source);
  ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m.pos)
                                                                  : static_cast<ogg_int64_t>(m.data.size());
  ogg_int64_t to = base + offset;
  if (to < 0 || to > static_cast<ogg_int64_t>(m.data.size())) return -1;
  m.pos = static_cast<size_t>(to);
  return 0;
}

long MemTell(void* source) { return static_cast<long>(static_cast<CVorbis::Memory*>(source)->pos); }

const ov_callbacks kCallbacks = {MemRead, MemSeek, nullptr, MemTell};

} // namespace

struct CVorbis::Stream {
  Memory memory;
  OggVorbis_File vf{};
  bool open = false;

  ~Stream() { Clear(); }
  void Clear() {
    if (open) ov_clear(&vf);
    open = false;
  }
  // (Re)opens the decoder at the start of the copy; true on failure.
  bool Start() {
    Clear();
    memory.pos = 0;
    open = ov_open_callbacks(&memory, &vf, nullptr, 0, kCallbacks) == 0;
    return !open;
  }
};

CVorbis::CVorbis() = default;
CVorbis::~CVorbis() = default;

bool CVorbis::Open(std::shared_ptr<CFile> file) {
  if (!file || !file->IsOpen() || file->Seek(0, 0) != 0) return true;
  auto stream = std::make_unique<Stream>();
  if (ReadAll(*file, stream->memory.data) || stream->Start()) return true;
  vorbis_info* info = ov_info(&stream->vf, -1);
  if (!info || (info->channels != 1 && info->channels != 2) || info->rate < 100 || info->rate > 200000)
    return true;
  ogg_int64_t samples = ov_pcm_total(&stream->vf, -1);
  if (samples < 0) return true;
  // The count comes from the last page's header; no packet (a byte at
  // least) decodes to more than half a long block, which bounds it.
  long block = vorbis_info_blocksize(info, 1);
  ogg_int64_t most = ogg_int64_t(stream->memory.data.size()) * (block > 0 ? block / 2 : 0);
  samples = std::min(samples, most);
  int frame = info->channels * 2;
  m_dataSize = static_cast<int>(std::min<ogg_int64_t>(samples, INT_MAX / frame) * frame);
  m_sampleRate = static_cast<int>(info->rate);
  m_channels = info->channels;
  m_file = std::move(file);
  m_stream = std::move(stream);
  return false;
}

int CVorbis::Read(void* buffer, int bytes) {
  if (!m_stream || !m_stream->open) return -1;
  char* out = static_cast<char*>(buffer);
  int total = 0;
  while (total < bytes) {
    int section = 0;
    long n = ov_read(&m_stream->vf, out + total, bytes - total, 0, 2, 1, &section);
    if (n == OV_HOLE) continue; // a damaged page: skip it
    if (n < 0) break;
    if (n == 0) {
      std::shared_ptr<CFile> second = OpenSecondPart(*m_file);
      // Open leaves this decoder as it was when it fails.
      if (!second || Open(std::move(second))) break;
      continue;
    }
    // A chained stream must keep the format it started with.
    vorbis_info* info = ov_info(&m_stream->vf, section);
    if (!info || info->channels != m_channels) break;
    total += static_cast<int>(n);
  }
  return total;
}

void CVorbis::Rewind() {
  if (m_stream) m_stream->Start();
}

} // namespace orvanta
