// The click-wait glyph and the layer fades used when hiding the message
// layers. The glyph records belong to the message layers and the layers to
// the display tree; neither exists yet, so no glyph is ever shown and no id
// resolves (an id that does not resolve does nothing).
#include "engine/Orvanta.h"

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
// in from 0 to its own alpha, out from its alpha to 0 (left visible).
void COrvanta::FadeInLayer(const std::string&) {}
void COrvanta::FadeOutLayer(const std::string&) {}

} // namespace orvanta
