#include "file/SaveFile.h"

namespace orvanta {

// Placeholder until save files land.
bool ReadSaveFile(const std::string&, char&, std::vector<uint8_t>&) { return true; }
bool WriteSaveFile(const std::string&, char, const void*, std::size_t, std::string& error) {
  error = "not written";
  return true;
}

} // namespace orvanta
