// The engine's variable store: the global store with its stack of local
// scopes, the dirty flag of "g." variables and the engine's own variables.
// Name prefixes: "g." global file, "s." system file, "t." never saved,
// anything else saved with a slot.
#pragma once

#include "file/Serializer.h"
#include "script/Compute.h"

#include <deque>
#include <map>
#include <memory>
#include <string>

namespace orvanta {

class COrvantaVariables : public CCompute, public ISerializable {
public:
  // What the engine variables take from the process.
  struct CEngineInfo {
    bool openGles2Capable = false;
    std::string dataPath; // "GameDataPath"
    std::string savePath; // "SaveDataPath"
  };

  // Lookups see the innermost local scope first, then the global store.
  CVariant* Find(const std::string& name) override;
  CVariant* FindName(std::string_view name) override;
  int32_t GetInt(const std::string& name) override;
  std::string GetString(const std::string& name) override;
  // Writes go to the global store, never to a local scope. Writing the
  // value already held (the same integer, or its text; the same text)
  // changes nothing; any other write to a "g." name marks the store dirty.
  void SetInt(const std::string& name, int32_t value) override;
  void SetString(const std::string& name, const std::string& value) override;

  // A new empty scope with this store's charset; innermost at the back.
  void PushLocalScope();
  // Deletes the innermost scope, if any.
  void PopLocalScope();
  // The innermost scope, or null.
  COrvantaVariables* GetLocalScope();
  std::size_t LocalScopeCount() const { return m_scopes.size(); }

  bool IsGlobalDirty() const { return m_globalDirty; }
  void SetGlobalDirty(bool dirty) { m_globalDirty = dirty; }

  // Every variable of the global store as name and text.
  void CopyAllAsText(std::map<std::string, std::string>& out) const;

  // Field id: a text map of every global-store variable whose name begins
  // with prefix. Loading creates or overwrites each entry as text; others
  // stay, and the dirty flag is not touched.
  void SavePrefixed(CSerializer& out, const std::string& prefix, uint32_t id) const;
  void LoadPrefixed(CSerializer& in, uint32_t id);

  // A slot's view: 1 the quote set, 2 the text map of every variable whose
  // name has none of the prefixes "g.", "s.", "t.", 3 the scopes from the
  // outermost. Loading a present field 2 first empties the whole store.
  void Save(CSerializer& out) const override;
  void Load(CSerializer& in) override;

  // Volumes and auto-mode wait before the system file is read.
  void SetEngineDefaults();
  // The engine variables set after the global and system files are read.
  void SetEngineVariables(const CEngineInfo& info);

private:
  std::deque<std::unique_ptr<COrvantaVariables>> m_scopes;
  bool m_globalDirty = false;
};

// Build time laid out like "Thu Apr 18 04:29:48 2013".
std::string BuildDate(const char* date, const char* time);

} // namespace orvanta
