/*
 * Wraps a POSIX shared memory object and two POSIX named semaphores under one base name. Create
 * makes them as owner, and Open attaches to ones another process made. If any part fails, both
 * leave the object empty and return true. Close runs first in both and in the destructor: it
 * unmaps, closes and, only for the owner, unlinks the names.
 */
#include "platform/SharedChannel.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvanta {

namespace {

// shm_open and sem_open expect names that begin with a slash.
std::string Name(const std::string& base, const char* suffix) { return "/" + base + suffix; }

const char* const kEventSuffix[] = {"_server", "_client"};

} // namespace

CSharedChannel::~CSharedChannel() { Close(); }

void CSharedChannel::Close() {
  if (m_block) munmap(m_block, m_size);
  m_block = nullptr;
  m_size = 0;
  for (sem_t*& e : m_events) {
    if (e != SEM_FAILED) sem_close(e);
    e = SEM_FAILED;
  }
  if (m_owner) {
    shm_unlink(Name(m_base, "_map").c_str());
    for (const char* suffix : kEventSuffix) sem_unlink(Name(m_base, suffix).c_str());
  }
  m_owner = false;
}

bool CSharedChannel::Open(const std::string& base) {
  Close();
  m_base = base;
  int fd = shm_open(Name(base, "_map").c_str(), O_RDWR, 0);
  // With no block under that name, Open fails before touching the events.
  if (fd < 0) return true;
  struct stat st {};
  if (fstat(fd, &st) == 0 && st.st_size > 0) {
    void* p = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p != MAP_FAILED) {
      m_block = static_cast<uint8_t*>(p);
      m_size = static_cast<std::size_t>(st.st_size);
    }
  }
  // The mapping stays valid after its descriptor is closed.
  close(fd);
  for (int i = 0; i < 2; ++i) m_events[i] = sem_open(Name(base, kEventSuffix[i]).c_str(), 0);
  if (!m_block || m_events[0] == SEM_FAILED || m_events[1] == SEM_FAILED) {
    Close();
    return true;
  }
  return false;
}

bool CSharedChannel::Create(const std::string& base, std::size_t size) {
  Close();
  m_base = base;
  std::string map = Name(base, "_map");
  // Leftovers are removed first so that O_EXCL below fails only if another process takes the name
  // in between.
  shm_unlink(map.c_str());
  for (const char* suffix : kEventSuffix) sem_unlink(Name(base, suffix).c_str());
  int fd = shm_open(map.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return true;
  // Ownership is set as soon as the block exists, so a later failure makes Close unlink what was
  // already made.
  m_owner = true;
  if (ftruncate(fd, static_cast<off_t>(size)) == 0) {
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p != MAP_FAILED) {
      m_block = static_cast<uint8_t*>(p);
      m_size = size;
    }
  }
  close(fd);
  for (int i = 0; i < 2; ++i)
    m_events[i] = sem_open(Name(base, kEventSuffix[i]).c_str(), O_CREAT | O_EXCL, 0600, 0);
  if (!m_block || m_events[0] == SEM_FAILED || m_events[1] == SEM_FAILED) {
    Close();
    return true;
  }
  return false;
}

void CSharedChannel::Set(EEvent e) {
  int value = 0;
  // Posting only at 0 keeps the count at most one, so several Sets before a Test satisfy just one
  // Test.
  if (sem_getvalue(m_events[e], &value) == 0 && value <= 0) sem_post(m_events[e]);
}

bool CSharedChannel::Test(EEvent e) {
  int r;
  do r = sem_trywait(m_events[e]);
  while (r != 0 && errno == EINTR);
  return r == 0;
}

} // namespace orvanta
