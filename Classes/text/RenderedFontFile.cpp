// .rft directories: the code ranges of each variant and the entry window.
#include "text/RenderedFontFile.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "app/Ini.h"

namespace orvanta {

namespace {

// An inclusive span of codes; a range holds last - first + 1 entries, so {0x21, 0x7E} holds 94.
struct Range {
  uint16_t first, last;
};

// Codes of the directory, in order; each range holds last - first + 1.
const std::vector<Range> kRft0 = {
    {0x21, 0x7E}, {0xA1, 0xDF}, {0x8141, 0x9FFC}, {0xE040, 0xEAA4}, {0xF040, 0xF9FC}};
// Same as rft0 except that the third range starts one code lower, at 0x8140, which shifts every
// later entry by one.
const std::vector<Range> kRft1 = {
    {0x21, 0x7E}, {0xA1, 0xDF}, {0x8140, 0x9FFC}, {0xE040, 0xEAA4}, {0xF040, 0xF9FC}};
// The leading {0, 0} range gives code 0 directory entry 0, which HeaderIsUtf8 reads as the ini
// header.
const std::vector<Range> kRft3 = {
    {0, 0}, {0x21, 0x7E}, {0xA1, 0xDF}, {0x8140, 0x9FFC}, {0xE040, 0xEAA4}, {0xF040, 0xF9FC}};
// Codes 0x80 to 0xFFFF in two ranges, leaving out 0xD800 to 0xDFFF.
const std::vector<Range> kRft3Utf8 = {{0, 0}, {0x21, 0x7E}, {0x80, 0xD7FF}, {0xE000, 0xFFFF}};

// Whether an rft3 file's CHARSET is "UTF-8", by path; read once per run.
std::map<std::string, bool>& CharsetTable() {
  // Allocated once and never freed, so the map lives for the whole run.
  static auto* table = new std::map<std::string, bool>;
  return *table;
}

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Directory entry number n: offset and length; true on failure.
bool ReadEntry(CFile& file, int64_t n, uint32_t& offset, uint32_t& length) {
  uint8_t pair[8];
  // Entries follow the 4-byte magic, 8 bytes each: entry n starts at 4 + 8 * n, so entry 94 is at
  // 756.
  if (file.Seek(4 + 8 * n, 0) || file.Read(pair, 8) != 8) return true;
  offset = Le32(pair);
  length = Le32(pair + 4);
  return false;
}

// The rft3 header's CHARSET is exactly "UTF-8".
bool HeaderIsUtf8(CFile& file) {
  uint32_t offset, length;
  if (ReadEntry(file, 0, offset, length)) return false;
  int64_t size = file.GetSize();
  // The sum is taken in 64 bits, so a large offset plus length cannot wrap past the size check.
  if (size < 0 || int64_t(offset) + length > size || file.Seek(offset, 0)) return false;
  std::string text(length, '\0');
  // Keeps only the bytes actually read; a negative read count leaves the text empty.
  text.resize(size_t(std::max(file.Read(text.data(), int(length)), 0)));
  CIni ini;
  ini.Parse(text);
  return ini.GetRaw("FONT", "CHARSET") == "UTF-8";
}

} // namespace

// A nonzero result is failure, as with the coded overload.
bool CRenderedFontFile::Open(const std::string&) {
  return true;
}

bool CRenderedFontFile::Open(const std::string& path, uint16_t code) {
  Close();
  m_file = m_files ? m_files->Create() : std::make_unique<CFile>();
  std::string opened = path;
  // Open returns true on failure; opened ends up as the name that did open, and it keys the
  // charset table.
  if (m_file->Open(opened)) {
    opened = path + ".rft";
    if (m_file->Open(opened)) return true;
  }
  char magic[4];
  const std::vector<Range>* ranges = nullptr;
  m_color = false;
  // The fourth magic byte picks the variant; any other byte leaves ranges null and the open fails.
  if (m_file->Read(magic, 4) == 4 && std::memcmp(magic, "rft", 3) == 0) {
    switch (magic[3]) {
    case '0': ranges = &kRft0, m_variant = 0; break;
    case '1': ranges = &kRft1, m_variant = 1; break;
    case '2': ranges = &kRft1, m_variant = 1, m_color = true; break;
    case '3': {
      // Only the first open of a given path reads the header; later opens reuse the cached answer.
      auto it = CharsetTable().find(opened);
      if (it == CharsetTable().end())
        it = CharsetTable().emplace(opened, HeaderIsUtf8(*m_file)).first;
      ranges = it->second ? &kRft3Utf8 : &kRft3;
      m_variant = 3;
      break;
    }
    }
  }
  if (!ranges) {
    Close();
    return true;
  }
  int64_t n = 0;
  const Range* found = nullptr;
  // n counts the entries of all ranges before the one holding code: in rft0, code 0xA1 passes 94
  // codes, so n = 94 and the entry is number 94.
  for (const Range& r : *ranges) {
    if (code >= r.first && code <= r.last) {
      found = &r;
      break;
    }
    n += r.last - r.first + 1;
  }
  uint32_t offset, length;
  int64_t size = m_file->GetSize();
  if (!found || ReadEntry(*m_file, n + (code - found->first), offset, length) || size < 0 ||
      int64_t(offset) + length > size || m_file->Seek(offset, 0)) {
    Close();
    return true;
  }
  m_offset = offset;
  m_length = length;
  ShareStream(*m_file);  // IsOpen and GetName answer for the entry
  return false;
}

// Without copy, or with nothing open, the result is an unopened entry file on the same factory.
std::unique_ptr<CFile> CRenderedFontFile::Clone(bool copy) const {
  auto f = std::make_unique<CRenderedFontFile>(m_files);
  if (copy && m_file) {
    f->m_file = m_file->Clone(true);
    f->m_offset = m_offset, f->m_length = m_length;
    f->m_variant = m_variant, f->m_color = m_color;
    f->ShareStream(*this);
  }
  return f;
}

int CRenderedFontFile::Read(void* buffer, int len) {
  int64_t at = Tell();
  if (at < 0 || len <= 0) return 0;
  // Reads stop at the entry's end: with length 100, position 90 and len 50, only 10 bytes are
  // asked for.
  int64_t left = m_length - at;
  return m_file->Read(buffer, int(std::min<int64_t>(len, left)));
}

int CRenderedFontFile::Seek(int64_t offset, int origin) {
  if (!m_file || !IsOpen()) return -1;
  // Origins 0, 1 and 2 count from the entry start, the current position and the entry end; any
  // other origin fails.
  int64_t base = origin == 0 ? 0 : origin == 1 ? Tell() : origin == 2 ? m_length : -1;
  if (base < 0) return -1;
  int64_t target = base + offset;
  // A target equal to the length is allowed and sits at the entry's end.
  if (target < 0 || target > m_length) return -1;
  return m_file->Seek(m_offset + target, 0);
}

int64_t CRenderedFontFile::Tell() {
  if (!m_file || !IsOpen()) return -1;
  int64_t at = m_file->Tell() - m_offset;
  return at < 0 || at > m_length ? -1 : at;
}

int CRenderedFontFile::Close() {
  // Returns the inner file's close result, or -1 when none is held; clearing the length makes
  // GetSize report 0.
  int result = m_file ? m_file->Close() : -1;
  m_file.reset();
  CFile::Close();
  m_offset = m_length = 0;
  return result;
}

} // namespace orvanta
