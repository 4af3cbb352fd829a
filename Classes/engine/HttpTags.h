// The network family. Tags: httpget, httppost (a web request while frames
// go on; interpreter state 8) and unison (a save file kept in step with an
// exchange service, also waited for in state 8). The frame update polls
// Update() in that state.
#pragma once

#include "engine/EngineCore.h"
#include "engine/OrvantaHttp.h"

namespace orvanta {

class CHttpTags {
public:
  explicit CHttpTags(IEngineCore& core);
  CHttpTags(const CHttpTags&) = delete;
  CHttpTags& operator=(const CHttpTags&) = delete;

  // True when the wait is over.
  bool Update() { return m_driver.Update(); }
  COrvantaHttp& Driver() { return m_driver; }

private:
  void TagRequest(CScriptBlock& b, bool internal);
  void TagUnison(CScriptBlock& b, bool internal);
  // "SaveDataPath", or the game folder when it is empty.
  static std::string SaveFolder();

  IEngineCore& m_core;
  COrvantaHttp m_driver;
};

} // namespace orvanta
