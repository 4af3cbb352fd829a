// The message-layer registry.
#include "text/MessageLayers.h"

#include "GRAPHICS/Stage.h"
#include "text/FontRenderer.h"
#include "text/FreeTypeFont.h"
#include "text/LinkableTextLayer.h"
#include "text/RenderedFont.h"
#include "text/SystemFont.h"

namespace orvanta {

CMessageLayers::CMessageLayers(CStage& stage) : m_stage(stage) {}

CMessageLayers::~CMessageLayers() { Clear(); }

// The tree node wraps the layer anew each time it enters the tree; a
// detached layer is drawn by the stage itself.
void CMessageLayers::Place(const std::string& name, CEntry& entry, bool attached) {
  // The old placement, in the tree or detached, is removed first, so a layer is never in both.
  if (entry.attached) m_stage.Root()->SetLayer(name, nullptr);
  else m_stage.SetDetached(name, nullptr);
  entry.attached = attached;
  if (attached) m_stage.Root()->SetLayer(name, std::make_shared<COrvantaLayer>(entry.layer));
  else m_stage.SetDetached(name, entry.layer);
}

CLinkableTextLayer& CMessageLayers::Select(const std::string& name, int mode) {
  auto it = m_entries.find(name);
  if (it == m_entries.end()) {
    // Each new layer gets its own renderer and font chain, so a font set on one layer does not
    // change another.
    ISurfaceFactory* surfaces = m_stage.SurfaceFactory();
    // A font file of the game, then a .rft file, then an installed face.
    CFontRenderer::FontChain chain = {std::make_shared<CFreeTypeFont>(m_stage.Files()),
                                      std::make_shared<CRenderedFont>(&m_stage.Loaders(), m_stage.Files()),
                                      std::make_shared<CSystemFont>()};
    auto renderer = std::make_shared<CFontRenderer>(chain, surfaces);
    CEntry entry;
    entry.layer = std::make_shared<CLinkableTextLayer>(renderer, m_stage.LayerFactory(), surfaces);
    // The encoding is fixed when the layer is made; a later SetEncoding leaves it as it is.
    entry.layer->SetEncoding(m_encoding);
    it = m_entries.emplace(name, std::move(entry)).first;
    // A new layer with mode 0 goes to the stage, detached.
    Place(name, it->second, mode > 0);
  } else if (mode != 0) {
    // Mode 0 leaves an existing layer where it is.
    Place(name, it->second, mode > 0);
  }
  // m_current shares ownership, so the returned layer outlives a Clear only through other holders.
  m_current = it->second.layer;
  return *m_current;
}

void CMessageLayers::Clear() {
  for (auto& [name, entry] : m_entries) {
    // Each layer is removed from the tree or the stage before the map forgets it.
    if (entry.attached) m_stage.Root()->SetLayer(name, nullptr);
    else m_stage.SetDetached(name, nullptr);
  }
  m_entries.clear();
  m_current.reset();
}

CLinkableTextLayer* CMessageLayers::Find(const std::string& name) const {
  auto it = m_entries.find(name);
  // Not owning: valid while the entry exists or someone else holds the layer.
  return it == m_entries.end() ? nullptr : it->second.layer.get();
}

std::shared_ptr<CLinkableTextLayer> CMessageLayers::FindShared(const std::string& name) const {
  auto it = m_entries.find(name);
  return it == m_entries.end() ? nullptr : it->second.layer;
}

} // namespace orvanta
