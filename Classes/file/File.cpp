/*
 * Wraps a stdio stream that copies of a file object share: ShareStream and Clone hand out the same
 * stream, and it closes when the last owner lets go. Close reports fclose's result only when it
 * holds the last reference, and marks the deleter so the stream is not closed twice. Copies share
 * one file position, because Read, Seek and Tell act on the shared stream. ReadAll reads from the
 * current position to the end.
 */
#include "file/File.h"

#include "platform/DiskPath.h"

namespace orvanta {

namespace {

// Closes the stream when its last owner goes, unless Close already has.
struct StreamCloser {
  bool closed = false;
  void operator()(std::FILE* f) const {
    if (!closed) std::fclose(f);
  }
};

} // namespace

CFile::~CFile() = default;

void CFile::ShareStream(const CFile& other) {
  m_stream = other.m_stream;
  m_name = other.m_name;
}

// Without copy the clone holds no stream and is closed.
std::unique_ptr<CFile> CFile::Clone(bool copy) const {
  auto f = std::make_unique<CFile>();
  if (copy) f->ShareStream(*this);
  return f;
}

bool CFile::Open(const std::string& name) {
  // Any stream held before is let go first; a failed open leaves the file closed.
  Close();
  std::FILE* f = OpenDiskFile(name);
  if (f == nullptr) return true;
  m_stream = std::shared_ptr<std::FILE>(f, StreamCloser());
  m_name = name;
  return false;
}

int CFile::Read(void* buffer, int len) {
  if (!m_stream || len <= 0) return 0;
  return static_cast<int>(std::fread(buffer, 1, static_cast<std::size_t>(len), m_stream.get()));
}

int CFile::Seek(int64_t offset, int origin) {
  // Origins 0, 1 and 2 stand for start, current position and end; any other origin fails with -1.
  static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (!m_stream || origin < 0 || origin > 2) return -1;
  return fseeko(m_stream.get(), static_cast<off_t>(offset), whence[origin]) == 0 ? 0 : -1;
}

int64_t CFile::Tell() {
  if (!m_stream) return -1;
  return ftello(m_stream.get());
}

int64_t CFile::GetSize() {
  // Qualified calls: a subclass's window must not bend the disk size.
  int64_t pos = CFile::Tell();
  // The size is found by seeking to the end and back to the saved position; a failed seek returns
  // -1.
  if (pos < 0 || CFile::Seek(0, 2) != 0) return -1;
  int64_t size = CFile::Tell();
  if (CFile::Seek(pos, 0) != 0) return -1;
  return size;
}

int CFile::Close() {
  if (!m_stream) return -1;
  int result = 0;
  // The last owner closes now, to report the result; copies only let go.
  if (m_stream.use_count() == 1) {
    if (auto* closer = std::get_deleter<StreamCloser>(m_stream)) {
      result = std::fclose(m_stream.get());
      closer->closed = true;
    }
  }
  m_stream.reset();
  m_name.clear();
  return result;
}

bool ReadAll(CFile& file, std::string& out) {
  out.clear();
  if (!file.IsOpen()) return true;
  int64_t size = file.GetSize(), at = file.Tell();
  // The reserve is only a size guess; reading still goes until Read returns 0.
  if (size > at) out.reserve(static_cast<std::size_t>(size - at));
  char buf[65536];
  int n;
  while ((n = file.Read(buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  return false;
}

} // namespace orvanta
