// The engine's tree node: a layer set that gives its images back to the
// surface cache when it dies, applies the script's property parameters
// and collects its descendants by dotted id. Also the per-id records of
// the tags that built each layer, kept for replay by save data.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "GRAPHICS/LayerSet.h"
#include "script/ScriptBlock.h"

namespace orvanta {

class CSurfaceManager;

// Applies the property parameters that are present, in this order: left,
// top, alpha, anchorx, anchory, rotate, xscale, yscale (percent), reversex,
// reversey, visible (on unless "0"), clip (x,y,width,height), layermode.
void ApplyPropertyParameters(IDisplayObject& object, const CScriptBlock::Parameters& params);

// A scale in percent as 16.16 fixed point, keeping the hundredths.
int PercentToFixed(int percent);

class COrvantaLayer : public CLayerSet {
public:
  using NodeMap = std::map<std::string, std::shared_ptr<CLayerSet>>;

  COrvantaLayer() = default;
  // An image node whose surfaces came from manager (which may be empty).
  COrvantaLayer(LayerPtr layer, std::shared_ptr<CSurfaceManager> manager);
  // A node that shows object (a message layer) without a back page: its
  // changes show at once.
  explicit COrvantaLayer(DisplayObjectPtr object) : CLayerSet(std::move(object)), m_noBackPage(1) {}
  // Gives each distinct image and mask of its page layers back once.
  ~COrvantaLayer() override;

  // With an empty id every descendant of the back page under prefix +
  // its dotted id; otherwise the node at id and its descendants.
  void CollectDescendants(const std::string& id, NodeMap& out, const std::string& prefix) const;
  void CollectAll(const std::string& id, NodeMap& out) const { CollectDescendants(id, out, ""); }
  // The property parameters go to the back page.
  void ApplyProperties(const CScriptBlock::Parameters& params);
  // A pure set forwards to the children of its pages; an image node to
  // its page layers.
  void SetHandlerEnabled(int kind, bool on) override;
  // Turns dragging off on draggable page layers and back on later.
  void SuspendDragging(bool suspend);
  // With no back page the front object is returned and nothing separates.
  DisplayObjectPtr GetBackDisplayObject() override;
  void SetNoBackPage(bool on) { m_noBackPage = on; }

  int GetOwnAlpha() const { return m_ownAlpha; }
  void SetOwnAlpha(int v) { m_ownAlpha = v; }

protected:
  std::shared_ptr<CLayerSet> CreatePureSet() const override { return std::make_shared<COrvantaLayer>(); }

private:
  int32_t m_ownAlpha = 255;
  std::shared_ptr<CSurfaceManager> m_manager;
  uint8_t m_noBackPage = 0;
  uint8_t m_dragSuspended[2] = {0, 0};
};

// Per layer id, the tags that built and changed the layer.
class CLayerRecords {
public:
  using Map = std::map<std::string, std::vector<CScriptBlock>>;

  // The record of id becomes tag alone.
  void Set(const std::string& id, const CScriptBlock& tag) { m_records[id].assign(1, tag); }
  void Append(const std::string& id, const CScriptBlock& tag) { m_records[id].push_back(tag); }
  void Erase(const std::string& id) { m_records.erase(id); }
  void Clear() { m_records.clear(); }
  const Map& Get() const { return m_records; }

private:
  Map m_records;
};

} // namespace orvanta
