// The click-wait glyph. The glyph records belong to the message layers,
// which do not exist yet, so no glyph is ever shown.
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

} // namespace orvanta
