// The click-wait glyph and the layer fades used when hiding the message
// layers. The glyph records belong to the message layers, which do not
// exist yet, so no glyph is ever shown.
#include "engine/Orvanta.h"

#include "GRAPHICS/OrvantaLayer.h"
#include "GRAPHICS/Stage.h"
#include "GRAPHICS/TweenRegistry.h"

namespace orvanta {

// The block that runs after the wait chooses the glyph: "rp" the page-wait
// one, anything else (or no block: the wait ends its file) the line-wait
// one. Shown from the current message layer's glyph record, made visible
// in the tree or, homing, attached behind the text.
void COrvanta::ShowClickGlyph() {
  if (m_caret.glyphSuppressed || !m_shownGlyph.empty()) return;
}

void COrvanta::HideClickGlyph() {
  m_caret.glyphSuppressed = 0;
  if (m_shownGlyph.empty()) return;
  // Display tree: hide the glyph layer, or take a homing one back from the
  // text into the tree.
  m_shownGlyph.clear();
}

// Each finishes the layer's tweens, then fades it linearly over 1000 ms:
// in from 0 to its own alpha, out from its alpha to 0 (left visible). An
// id that names no layer does nothing.
void COrvanta::FadeInLayer(const std::string& id) {
  auto node = std::dynamic_pointer_cast<COrvantaLayer>(m_stage->Root()->GetLayer(id));
  if (!node) return;
  m_layerTweens.Finish(node);
  IDisplayObject& o = *node;
  o.SetAlpha(0);
  o.SetVisible(true);
  FadeLayer(node, 0, node->GetOwnAlpha());
}

void COrvanta::FadeOutLayer(const std::string& id) {
  auto node = std::dynamic_pointer_cast<COrvantaLayer>(m_stage->Root()->GetLayer(id));
  if (!node) return;
  m_layerTweens.Finish(node);
  FadeLayer(node, static_cast<IDisplayObject&>(*node).GetAlpha(), 0);
}

void COrvanta::FadeLayer(const std::shared_ptr<CLayerSet>& node, int from, int to) {
  auto tween = std::make_unique<TTween<int>>(CLayerTweens::Setter(node, &IDisplayObject::SetAlpha), from, to, 1000);
  m_layerTweens.Add(node, RegisterTween(CLayerTweens::Bind(std::move(tween), {node})));
}

} // namespace orvanta
