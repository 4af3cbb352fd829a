// What the var tag reads from the engine: the stage's size, the window's
// full-screen state and the layers of the display tree.
#include "engine/Orvanta.h"

#include "GRAPHICS/Stage.h"

namespace orvanta {

namespace {

// A 16.16 scale in percent, rounded down.
int ScalePercent(int fixed) { return static_cast<int>((static_cast<int64_t>(fixed) * 100) >> 16); }

CVarTag::CLayerInfo Info(const std::string& id, const IDisplayObject& o) {
  CVarTag::CLayerInfo info;
  info.id = id;
  info.left = o.GetLeft();
  info.top = o.GetTop();
  info.width = o.GetWidth();
  info.height = o.GetHeight();
  info.alpha = o.GetAlpha();
  info.xscale = ScalePercent(o.GetXScale());
  info.yscale = ScalePercent(o.GetYScale());
  info.rotate = o.GetRotate();
  info.layermode = o.GetLayerMode();
  info.visible = o.GetVisible();
  return info;
}

} // namespace

int COrvanta::ScreenWidth() const { return m_stage->GetWidth(); }
int COrvanta::ScreenHeight() const { return m_stage->GetHeight(); }
bool COrvanta::FullScreen() const { return m_fullScreenQuery && m_fullScreenQuery(); }

bool COrvanta::LayerInfo(const std::string& id, CVarTag::CLayerInfo& out) const {
  std::shared_ptr<CLayerSet> node = m_stage->Root()->GetLayer(id);
  if (!node) return true;
  out = Info(id, *node);
  return false;
}

void COrvanta::AllLayers(std::vector<CVarTag::CLayerInfo>& out) const {
  COrvantaLayer::NodeMap nodes;
  m_stage->Root()->CollectAll("", nodes);
  for (const auto& [id, node] : nodes) out.push_back(Info(id, *node));
}

} // namespace orvanta
