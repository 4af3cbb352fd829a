// Parts of a multipart/form-data body and the writer that joins them.
#pragma once

#include "file/BinaryStream.h"

#include <ctime>
#include <string>
#include <vector>

namespace orvanta {

class CMimeMultiPart {
public:
  CMimeMultiPart(std::string header, std::string value) : m_header(std::move(header)), m_value(std::move(value)) {}
  // A part holding bytes instead of a value.
  CMimeMultiPart(std::string header, CBinaryStream::CMemoryInfo data)
      : m_header(std::move(header)), m_data(std::move(data)), m_hasData(true) {}
  virtual ~CMimeMultiPart() = default;
  CMimeMultiPart(CMimeMultiPart&&) = default;
  CMimeMultiPart& operator=(CMimeMultiPart&&) = default;

  // "Content-Disposition: form-data; name=\"NAME\"".
  static std::string FormData(const std::string& name) {
    return "Content-Disposition: form-data; name=\"" + name + "\"";
  }

  const std::string& Header() const { return m_header; }
  const std::string& Value() const { return m_value; }
  const CBinaryStream::CMemoryInfo& Data() const { return m_data; }
  bool HasData() const { return m_hasData; }

private:
  std::string m_header, m_value;
  CBinaryStream::CMemoryInfo m_data;
  bool m_hasData = false;
};

// Writes the parts with the boundary "--" + now (seconds) and returns the
// boundary without its leading "--".
std::string WriteMultipartBody(CBinaryStream& out, const std::vector<CMimeMultiPart>& parts,
                               std::time_t now = std::time(nullptr));

} // namespace orvanta
