/*
 * Every part is derived from the last separator, then from the last dot of the resulting file
 * name, so a dot in the folder part never counts as an extension.
 */
#include "file/FileName.h"

namespace orvanta {

std::string CFileName::GetDirectory() const {
  std::size_t sep = m_path.rfind(m_sep);
  return sep == std::string::npos ? std::string() : m_path.substr(0, sep);
}

std::string CFileName::GetDirectoryWithSeparator() const {
  std::string dir = GetDirectory();
  if (!dir.empty()) dir += m_sep;
  return dir;
}

std::string CFileName::GetFileName() const {
  std::size_t sep = m_path.rfind(m_sep);
  return sep == std::string::npos ? m_path : m_path.substr(sep + 1);
}

std::string CFileName::GetBaseName() const {
  std::string name = GetFileName();
  // With no dot, rfind gives npos and substr keeps the whole name; "a.tar.gz" gives "a.tar".
  return name.substr(0, name.rfind('.'));
}

std::string CFileName::GetPathWithoutExtension() const {
  return GetDirectoryWithSeparator() + GetBaseName();
}

std::string CFileName::GetExtension() const {
  std::string name = GetFileName();
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

} // namespace orvanta
