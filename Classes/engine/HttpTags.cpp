/*
 * Passes httpget, httppost (one shared handler) and unison to the COrvantaHttp driver. Each tag
 * first puts the interpreter in STATUS_HTTP, then hands the tag and a save folder to the driver,
 * whose Update the frame loop polls until the wait ends.
 */
#include "engine/HttpTags.h"

#include "app/DynamicVariables.h"
#include "script/OrvantaVariables.h"

namespace orvanta {

CHttpTags::CHttpTags(IEngineCore& core) : m_core(core), m_driver(core) {
  core.RegisterTag("httpget", this, &CHttpTags::TagRequest);
  core.RegisterTag("httppost", this, &CHttpTags::TagRequest);
  core.RegisterTag("unison", this, &CHttpTags::TagUnison);
}

std::string CHttpTags::SaveFolder() {
  CDynamicVariables& store = CDynamicVariables::Instance();
  // An empty SaveDataPath falls back to GameDataPath.
  std::string folder = store.GetString("SaveDataPath");
  return folder.empty() ? store.GetString("GameDataPath") : folder;
}

void CHttpTags::TagRequest(CScriptBlock& b, bool) {
  m_core.SetState(IEngineCore::STATUS_HTTP);
  // Only the request tags reset s.http.cancel to 0 before starting; unison leaves it as it is.
  m_core.Variables().SetInt("s.http.cancel", 0);
  m_driver.Start(b, SaveFolder());
}

void CHttpTags::TagUnison(CScriptBlock& b, bool) {
  m_core.SetState(IEngineCore::STATUS_HTTP);
  m_driver.StartExchange(b, SaveFolder());
}

} // namespace orvanta
