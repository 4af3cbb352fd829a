/*
 * Derives the "_b" name from an "_a" file's name and opens it through a clone of that file; null
 * when there is no "_a" or the open fails.
 */
#include "sound/Sound.h"

#include "file/File.h"

namespace orvanta {

std::shared_ptr<CFile> OpenSecondPart(const CFile& file) {
  const std::string& name = file.GetName();
  std::size_t start = name.find_last_of("/\\");
  start = start == std::string::npos ? 0 : start + 1;
  std::size_t dot = name.rfind('.');
  // With no dot in the base name, dot becomes the end: "se/hit_a" gives "se/hit_b".
  if (dot == std::string::npos || dot < start) dot = name.size();
  if (dot < 2 || name.compare(dot - 2, 2, "_a") != 0) return nullptr;
  std::string second = name.substr(0, dot - 2) + "_b" + name.substr(dot);
  std::shared_ptr<CFile> next = file.Clone(false);
  if (next->Open(second)) return nullptr;
  return next;
}

} // namespace orvanta
