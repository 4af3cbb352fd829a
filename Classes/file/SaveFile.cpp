#include "file/SaveFile.h"

#include "platform/DiskPath.h"

#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvanta {

namespace {

// The whole of an open file; true on a read error.
bool ReadAll(std::FILE* f, std::vector<uint8_t>& out) {
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  return std::ferror(f) != 0;
}

// Writes all n bytes; true on failure (errno tells why).
bool WriteAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (w == 0) errno = EIO;
      return true;
    }
    p += w;
    n -= size_t(w);
  }
  return false;
}

// Creates a new file beside path under a name nobody holds yet. Opened
// exclusively with mode 0666, so the umask applies as for any new file.
int CreateTemporary(const std::string& path, std::string& tmp) {
  static unsigned serial = 0;
  for (int tries = 0; tries < 100; ++tries) {
    auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
    char tail[64];
    std::snprintf(tail, sizeof tail, ".%ld.%u.%llx.tmp", long(getpid()), serial++,
                  static_cast<unsigned long long>(tick) & 0xFFFFFF);
    tmp = path + tail;
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Holds SIGXFSZ back while it lives: a write past the file-size limit then
// fails with EFBIG instead of ending the process, and the signal it raised
// is taken away before the mask is restored.
class CSizeSignalGuard {
public:
  CSizeSignalGuard() {
    sigemptyset(&m_set);
    sigaddset(&m_set, SIGXFSZ);
    pthread_sigmask(SIG_BLOCK, &m_set, &m_old);
  }
  ~CSizeSignalGuard() {
    const timespec now{};
    while (sigtimedwait(&m_set, nullptr, &now) == SIGXFSZ) {
    }
    pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
  }
  CSizeSignalGuard(const CSizeSignalGuard&) = delete;
  CSizeSignalGuard& operator=(const CSizeSignalGuard&) = delete;

private:
  sigset_t m_set, m_old;
};

bool Fail(std::string& error, const std::string& what, const std::string& path) {
  error = what + " " + path + ": " + std::strerror(errno);
  return true;
}

// Makes the folder a renamed file lives in remember the new name.
void SyncFolder(const std::string& path) {
  size_t sep = path.rfind('/');
  std::string dir = sep == std::string::npos ? "." : sep == 0 ? "/" : path.substr(0, sep);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

} // namespace

bool ReadSaveFile(const std::string& path, char& type, std::vector<uint8_t>& body) {
  std::FILE* f = OpenDiskFile(path);
  if (f == nullptr) return true;
  std::vector<uint8_t> bytes;
  bool bad = ReadAll(f, bytes);
  std::fclose(f);
  if (bad || bytes.size() < kSaveFileHeader || std::memcmp(bytes.data(), "BOW", 3) != 0)
    return true;
  int32_t version = int32_t(uint32_t(bytes[4]) | uint32_t(bytes[5]) << 8 |
                            uint32_t(bytes[6]) << 16 | uint32_t(bytes[7]) << 24);
  if (version / 100 != kSaveFileVersion / 100) return true;
  type = char(bytes[3]);
  body.assign(bytes.begin() + kSaveFileHeader, bytes.end());
  return false;
}

bool WriteSaveFile(const std::string& path, char type, const void* body, std::size_t n,
                   std::string& error) {
  std::string name = SlashName(path);
  // A folder that cannot be made shows up as the create failing below.
  for (size_t sep = name.find('/'); sep != std::string::npos; sep = name.find('/', sep + 1))
    if (sep > 0) MakeDiskFolder(std::string_view(name).substr(0, sep));
  std::string target = DiskPath(name), tmp;
  int fd = CreateTemporary(target, tmp);
  if (fd < 0) return Fail(error, "cannot create a file beside", target);

  CSizeSignalGuard guard;
  uint32_t v = uint32_t(kSaveFileVersion);
  const uint8_t head[kSaveFileHeader] = {'B', 'O', 'W', uint8_t(type), uint8_t(v),
                                         uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  bool bad = WriteAll(fd, head, sizeof head) ||
             WriteAll(fd, static_cast<const uint8_t*>(body), n) || ::fsync(fd) != 0;
  int saved = errno;
  if (::close(fd) != 0 && !bad) {
    bad = true;
    saved = errno;
  }
  if (!bad && ::rename(tmp.c_str(), target.c_str()) != 0) {
    bad = true;
    saved = errno;
  }
  if (bad) {
    ::unlink(tmp.c_str());
    errno = saved;
    return Fail(error, "cannot write", target);
  }
  SyncFolder(target);
  return false;
}

} // namespace orvanta
