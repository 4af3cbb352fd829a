// The HTTP/1.1 response parser. Bytes may arrive split at any point: the
// result never depends on how they were cut. The body goes to memory or,
// through a sink, to a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace orvanta {

class CHttpResponse {
public:
  // Where a body goes when it does not stay in memory.
  class ISink {
  public:
    virtual ~ISink() = default;
    // True on failure.
    virtual bool Write(const char* data, std::size_t n) = 0;
  };

  enum Result { kMore, kHead, kDone, kFail };

  static constexpr std::size_t kHeadLimit = 64 * 1024;
  static constexpr uint64_t kMemoryLimit = 16 * 1024 * 1024;
  static constexpr uint64_t kFileLimit = uint64_t(2) * 1024 * 1024 * 1024;

  // null: the body stays in memory.
  void SetSink(ISink* sink) { m_sink = sink; }
  // Takes bytes from data; used tells how many. kHead once, when the head
  // has just been read (the caller may then look at it and go on), kDone
  // when the body is complete, kFail with Location() set.
  Result Feed(const char* data, std::size_t n, std::size_t& used);
  // The peer closed the connection: kDone when the response needs no more
  // bytes, else kFail (location 160).
  Result End();
  void Reset();

  int Location() const { return m_location; }
  int Status() const { return m_status; }
  // Lower-cased names; a repeated header has its values joined.
  const std::map<std::string, std::string>& Headers() const { return m_headers; }
  const std::string& Body() const { return m_body; }
  std::string& Body() { return m_body; }
  uint64_t BodyBytes() const { return m_bodyBytes; }
  bool Complete() const { return m_state == kComplete; }

private:
  enum State { kHeadState, kLength, kChunkSize, kChunkData, kChunkEnd, kLastEnd, kComplete };

  Result Fail(int location);
  Result ParseHead();
  bool Emit(const char* data, std::size_t n, int location);

  State m_state = kHeadState;
  ISink* m_sink = nullptr;
  int m_location = 0;
  int m_status = 0;
  std::string m_head;          // the status line and headers
  std::map<std::string, std::string> m_headers;
  std::string m_body;          // memory mode
  uint64_t m_bodyBytes = 0;
  uint64_t m_left = 0;         // bytes of the body or chunk still expected
  std::string m_line;          // chunk-size line
  int m_crlfLeft = 0;          // bytes of the CR LF after a chunk to skip
};

} // namespace orvanta
