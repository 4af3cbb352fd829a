// A named block of shared memory with two named auto-reset events, for a
// message channel between two processes on this machine. From a base name
// B: the block "/B_map", the event the server waits on "/B_server" and the
// one the client waits on "/B_client". An event is a semaphore: setting it
// posts only while its value is 0, testing it takes it without waiting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <semaphore.h>
#include <string>

namespace orvanta {

class CSharedChannel {
public:
  enum EEvent { kServer, kClient };

  CSharedChannel() = default;
  ~CSharedChannel();
  CSharedChannel(const CSharedChannel&) = delete;
  CSharedChannel& operator=(const CSharedChannel&) = delete;

  // Opens the block and events another process made; the block's size is
  // its own. True on failure.
  bool Open(const std::string& base);
  // Makes a block of size bytes and both events, not set, readable and
  // writable by this user only, replacing any left under these names; they
  // are removed again by the destructor. True on failure.
  bool Create(const std::string& base, std::size_t size);

  bool IsOpen() const { return m_block != nullptr; }
  uint8_t* Block() const { return m_block; }
  std::size_t Size() const { return m_size; }
  void Set(EEvent e);
  // Takes the event when it is set; never waits.
  bool Test(EEvent e);

private:
  void Close();

  std::string m_base;
  bool m_owner = false;
  uint8_t* m_block = nullptr;
  std::size_t m_size = 0;
  sem_t* m_events[2] = {SEM_FAILED, SEM_FAILED};
};

} // namespace orvanta
