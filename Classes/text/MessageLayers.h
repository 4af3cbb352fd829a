// The registry of message layers: a text layer with links for every name,
// each with its own font renderer, whether it is also a node of the layer
// tree, and the current one. Layers outside the tree are handed to the
// stage, which draws them over the tree in name order.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "app/ScriptCharset.h"

namespace orvanta {

class CLinkableTextLayer;
class CStage;

class CMessageLayers {
public:
  struct CEntry {
    std::shared_ptr<CLinkableTextLayer> layer;
    bool attached = false; // a child of the root named by the layer's name
  };
  using Map = std::map<std::string, CEntry>;

  explicit CMessageLayers(CStage& stage);
  ~CMessageLayers();
  CMessageLayers(const CMessageLayers&) = delete;
  CMessageLayers& operator=(const CMessageLayers&) = delete;

  // The encoding given to layers made from now on.
  void SetEncoding(ScriptCharset cs) { m_encoding = cs; }
  // Makes the layer of that name when new (in the tree when mode > 0); an
  // existing one moves into the tree anew (mode > 0) or out of it
  // (mode < 0). It becomes the current layer.
  CLinkableTextLayer& Select(const std::string& name, int mode);
  // Forgets every layer, taking each out of the tree or the stage.
  void Clear();

  // The layer of that name, or null.
  CLinkableTextLayer* Find(const std::string& name) const;
  std::shared_ptr<CLinkableTextLayer> FindShared(const std::string& name) const;
  // Null before the first Select.
  CLinkableTextLayer* Current() const { return m_current.get(); }
  const Map& Entries() const { return m_entries; }

private:
  void Place(const std::string& name, CEntry& entry, bool attached);

  CStage& m_stage;
  ScriptCharset m_encoding = ShiftJis;
  Map m_entries;
  std::shared_ptr<CLinkableTextLayer> m_current;
};

} // namespace orvanta
