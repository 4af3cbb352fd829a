// The engine's tree node: a layer set that gives its images back to the
// surface cache when it dies, applies the script's property parameters
// and collects its descendants by dotted id; an image node may play an
// MJA movie into its image. Also the per-id records of the tags that built
// each layer, kept for replay by save data.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "GRAPHICS/LayerSet.h"
#include "script/ScriptBlock.h"

namespace orvanta {

class CAnimationLayer;
class CMja;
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
  // A node that shows an animation with back pages; the images given to
  // HoldSurface go back to manager.
  COrvantaLayer(std::shared_ptr<CAnimationLayer> animation, std::shared_ptr<CSurfaceManager> manager);
  // Gives each distinct image and mask of its page layers back once, and
  // every held image.
  ~COrvantaLayer() override;

  // The player shows the frame due now before the pages are drawn.
  void Draw(const CMatrix2D& m, float alpha) override;
  // An image node plays player's movie into its image.
  void SetPlayer(std::unique_ptr<CMja> player);
  // Whether a movie of this node is still playing.
  bool IsAnimationRunning() const;
  // An image obtained from the cache for this node's display object (a
  // frame of an animation), given back when the node dies.
  void HoldSurface(SurfacePtr surface) { m_held.push_back(std::move(surface)); }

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
  std::vector<SurfacePtr> m_held;
  std::shared_ptr<CMja> m_player;  // shared only so that CMja may stay incomplete here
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
