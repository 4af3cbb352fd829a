// Mounts arbitrary bytes as a pack archive, lists it, opens every entry and
// reads it whole: nothing may crash, and every entry must read exactly its
// size (windows outside the file are dropped when mounting). Run with a
// low -malloc_limit_mb to catch allocations sized by the index.
#include "file/PackFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace orvanta;

namespace {

char g_dir[] = "/tmp/fuzz_mount_XXXXXX";

// A private working folder, so that lookups see nothing else; removed at
// exit.
bool EnterTempFolder() {
  if (mkdtemp(g_dir) == nullptr || chdir(g_dir) != 0) return true;
  std::atexit([] { std::filesystem::remove_all(g_dir); });
  return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool failed = EnterTempFolder();
  if (failed) std::abort();
  std::FILE* f = std::fopen("a.pfs", "wb");
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  ClearArchiveCaches();
  SetMainPackPath("a.pfs");
  CPackFile pack;
  pack.MountArchive("a.pfs", true); // the volume probe only adds failed opens
  std::vector<std::string> names;
  if (pack.ListArchive("a.pfs", names)) std::abort(); // mounted above
  for (const std::string& name : names) {
    // Disk lookup comes first: keep it inside the folder.
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find("..") != std::string::npos) continue;
    COrvantaPackFile entry;
    if (entry.Open(name)) continue; // a name the lookup cannot reach (a folder, say)
    std::string bytes;
    ReadAll(entry, bytes);
    if (int64_t(bytes.size()) != entry.GetSize()) std::abort();
  }
  return 0;
}
