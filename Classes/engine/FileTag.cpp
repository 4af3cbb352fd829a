// The file family's one tag, "file": copy a game file to disk, delete a
// disk file, forget the archive caches.
#include "engine/FileTag.h"

#include "file/CreateFile.h"
#include "file/PackFile.h"
#include "platform/DiskPath.h"

#include <cstdio>
#include <vector>

namespace orvanta {

namespace {
// The copy buffer is 0x100000 bytes (1 MiB). A 2.5 MiB file is read as 1 MiB, 1 MiB and 0.5 MiB,
// and a fourth read that returns 0 ends the loop.
constexpr int kCopyChunk = 0x100000;
} // namespace

CFileTag::CFileTag(IEngineCore& core) : m_core(core) { core.RegisterTag("file", this, &CFileTag::TagFile); }

void CFileTag::TagFile(CScriptBlock& b, bool) {
  std::string command = Param(b, "command");
  if (command == "copy") {
    COrvantaPackFile source;
    // A nonzero result from Open counts as failure. The copy stops after a level 1 log, before any
    // output file is made.
    if (source.Open(Param(b, "src"))) {
      m_core.Log(1, m_core.Text("%s(%d): ファイルが見つかりません。"), m_core.Caret().file.c_str(), b.line);
      return;
    }
    std::FILE* out = nullptr;
    if (CreateFileWithDirectories(Param(b, "dst"), &out)) {
      m_core.Log(1, m_core.Text("%s(%d): 書き込み先ファイルが作成できません。"), m_core.Caret().file.c_str(), b.line);
      return;
    }
    std::vector<char> chunk(kCopyChunk);
    for (int n; (n = source.Read(chunk.data(), kCopyChunk)) > 0;)
      std::fwrite(chunk.data(), 1, static_cast<std::size_t>(n), out);
    std::fclose(out);
  } else if (command == "delete") {
    // The target goes through DiskPath first. The result of std::remove is ignored, so a missing
    // target logs nothing; command values other than the three do nothing either.
    std::remove(DiskPath(Param(b, "target")).c_str());
  } else if (command == "clear_cache") {
    ClearArchiveCaches();
  }
}

} // namespace orvanta
