// The click-wait glyph: an ordinary layer of the tree named by the current
// message layer's glyph record. A homing glyph leaves the tree while shown
// and follows the text, held by the glyph holder.
#include "engine/Orvanta.h"

#include "GRAPHICS/Stage.h"
#include "text/LinkableTextLayer.h"

namespace orvanta {

// The block that runs after the wait chooses the glyph: "rp" the page-wait
// one, anything else (or no block: the wait ends its file) the line-wait
// one.
void COrvanta::ShowClickGlyph() {
  if (m_caret.glyphSuppressed || !m_shownGlyph.empty()) return;
  const CGlyphInfo& record = m_messages.Glyph();
  const SLoadedScript* loaded = m_caret.file.empty() ? nullptr : Loaded(m_caret.file);
  bool page = false;
  if (loaded && m_caret.index >= 0 && static_cast<std::size_t>(m_caret.index) < loaded->script->size()) {
    const CScript& script = *loaded->script;
    page = script.Name(script.CommandId(static_cast<std::size_t>(m_caret.index))) == "rp";
  }
  const bool enabled = page ? record.pageEnabled : record.lineEnabled;
  const std::string& id = page ? record.pageLayer : record.lineLayer;
  if (!enabled || id.empty()) return;
  m_shownGlyph = id;
  const std::shared_ptr<COrvantaLayer>& root = m_stage->Root();
  if (!record.homing) {
    if (std::shared_ptr<CLayerSet> node = root->GetLayer(id)) node->SetVisible(true);
    return;
  }
  auto glyph = std::dynamic_pointer_cast<COrvantaLayer>(root->GetLayer(id));
  if (!glyph) return;
  IDisplayObject& o = *glyph;
  o.SetLeft(page ? record.pageX : record.lineX);
  o.SetTop(page ? record.pageY : record.lineY);
  o.SetVisible(true);
  m_glyphHolder->SetLayer("", glyph);
  m_glyphHolder->Flip();
  m_messages.Current().SetGlyph(m_glyphHolder);
  root->SetLayer(id, nullptr);
  root->Flip();
}

void COrvanta::HideClickGlyph() {
  m_caret.glyphSuppressed = 0;
  if (m_shownGlyph.empty()) return;
  const std::shared_ptr<COrvantaLayer>& root = m_stage->Root();
  if (!m_messages.Glyph().homing) {
    if (std::shared_ptr<CLayerSet> node = root->GetLayer(m_shownGlyph)) node->SetVisible(false);
  } else if (auto glyph = std::dynamic_pointer_cast<COrvantaLayer>(m_glyphHolder->GetLayer(""))) {
    static_cast<IDisplayObject&>(*glyph).SetVisible(false);
    m_glyphHolder->SetLayer("", nullptr);
    m_glyphHolder->Flip();
    m_messages.Current().SetGlyph(nullptr);
    root->SetLayer(m_shownGlyph, glyph);
  }
  m_shownGlyph.clear();
}

} // namespace orvanta
