// What the var tag reads from the engine: the stage's size, the window's
// full-screen state, the message layers, the backlog's pages and the layers
// of the display tree.
#include "engine/Orvanta.h"

#include "GRAPHICS/Stage.h"
#include "text/LinkableTextLayer.h"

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

int COrvanta::MessageLayerWidth() const {
  const CLinkableTextLayer* layer = m_messages.Layers().Current();
  return layer ? layer->GetMaxLineWidth() : 0;
}

int COrvanta::MessageLayerHeight() const {
  const CLinkableTextLayer* layer = m_messages.Layers().Current();
  return layer ? layer->GetTextBottom() : 0;
}

bool COrvanta::MessageLayerTags(const std::string& id, bool allfont, std::vector<std::string>& records) const {
  return m_messages.TagRecords(id, allfont, records);
}

int COrvanta::BacklogSize() const { return int(m_backlog.BackLog().PageCount()); }

// As a message layer's records: the page's font states first when allfont.
bool COrvanta::BacklogTags(int page, bool allfont, std::vector<std::string>& records) const {
  const CBackLog& backlog = m_backlog.BackLog();
  if (page < 0 || std::size_t(page) >= backlog.PageCount()) return true;
  if (allfont)
    for (const CFontProperty& font : backlog.PageFonts(std::size_t(page))) records.push_back(font.ToText());
  for (const CScriptBlock& tag : backlog.PageTags(std::size_t(page)))
    records.push_back(tag.ToCommaList(m_charset));
  return false;
}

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
