// Game file objects: a plain disk file, and the pack-aware file that reads
// one entry's window of an archive. Open/Close follow the engine's rule of
// returning true on failure.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace orvanta {

class CFile {
public:
  CFile() = default;
  virtual ~CFile();

  // A new object of the same class, closed; with copy set it shares this
  // object's open stream and copies its name (and entry window).
  virtual std::unique_ptr<CFile> Clone(bool copy) const;
  // Opens name for binary reading; true on failure.
  virtual bool Open(const std::string& name);
  // Reads up to len bytes; returns the count read, 0 when closed.
  virtual int Read(void* buffer, int len);
  // origin 0 start, 1 current, 2 end; 0 on success, -1 on failure.
  virtual int Seek(int64_t offset, int origin);
  virtual int64_t Tell();
  virtual int64_t GetSize();
  // Returns the close result, -1 when nothing was open.
  virtual int Close();
  virtual const std::string& GetName() const { return m_name; }

  bool IsOpen() const { return m_stream != nullptr; }

protected:
  // Makes this object refer to other's stream and name.
  void ShareStream(const CFile& other);

  // Shared by copies made with Clone(true); the stream closes when its
  // last owner lets go.
  std::shared_ptr<std::FILE> m_stream;
  std::string m_name;
};

// Reads everything from the current position to the end of file into out.
// Returns true on failure (file not open).
bool ReadAll(CFile& file, std::string& out);

} // namespace orvanta
