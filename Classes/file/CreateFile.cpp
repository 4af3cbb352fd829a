#include "file/CreateFile.h"

#include "platform/DiskPath.h"

namespace orvanta {

bool CreateFileWithDirectories(const std::string& path, std::FILE** out) {
  // Slashes never occur inside a double-byte character, so they are the
  // separators once the name is slashed.
  std::string name = SlashName(path);
  // A folder that cannot be made shows up as the open failing below.
  for (std::size_t sep = name.find('/'); sep != std::string::npos; sep = name.find('/', sep + 1))
    if (sep > 0) MakeDiskFolder(std::string_view(name).substr(0, sep));
  std::FILE* f = CreateDiskFile(name);
  if (f == nullptr) return true;
  if (out != nullptr)
    *out = f;
  else
    std::fclose(f);
  return false;
}

} // namespace orvanta
