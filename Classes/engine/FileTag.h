// The file family. Tag: file (copy a game file to disk, delete a disk
// file, forget the archive caches). It keeps no state.
#pragma once

#include "engine/EngineCore.h"

namespace orvanta {

class CFileTag {
public:
  explicit CFileTag(IEngineCore& core);
  CFileTag(const CFileTag&) = delete;
  CFileTag& operator=(const CFileTag&) = delete;

private:
  void TagFile(CScriptBlock& b, bool internal);

  IEngineCore& m_core;
};

} // namespace orvanta
