// Splits a path into folder, file name, base name and extension.
#pragma once

#include <string>

namespace orvanta {

class CFileName {
public:
  explicit CFileName(std::string path, char separator = '\\')
      : m_path(std::move(path)), m_sep(separator) {}

  const std::string& GetPath() const { return m_path; }
  // Everything before the last separator; empty when there is none.
  std::string GetDirectory() const;
  // GetDirectory plus one separator, unless it is empty.
  std::string GetDirectoryWithSeparator() const;
  // Everything after the last separator, or the whole path.
  std::string GetFileName() const;
  // The file name without its last '.' and what follows.
  std::string GetBaseName() const;
  std::string GetPathWithoutExtension() const;
  // What follows the last '.' of the file name; empty when there is none.
  std::string GetExtension() const;

private:
  std::string m_path;
  char m_sep;
};

} // namespace orvanta
