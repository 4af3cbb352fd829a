// Links in text layers: hit layers over the characters, the per-frame check
// and the highlight.
#include "text/LinkableTextLayer.h"

#include "GRAPHICS/TweenRegistry.h"

namespace orvanta {

CLinkableTextLayer::CLinkableTextLayer(std::shared_ptr<CFontRenderer> renderer,
                                       ILayerFactory* layers, ISurfaceFactory* surfaces)
    : CTextLayer(std::move(renderer), layers), m_surfaces(surfaces) {}

// Drops the links before the base class's characters go.
CLinkableTextLayer::~CLinkableTextLayer() { DropLinks(); }

std::shared_ptr<IDisplayObject> CLinkableTextLayer::Clone(bool copyState) const {
  // Only the links flag is copied; the clone starts with no links and no open link.
  auto c = std::make_shared<CLinkableTextLayer>(m_renderer, m_layers, m_surfaces);
  if (copyState) {
    c->CopyTextStateFrom(*this);
    c->m_linksEnabled = m_linksEnabled;
  }
  return c;
}

void CLinkableTextLayer::DropLinks() {
  // Moved out first, so m_links is already empty while the COneLink destructors stop highlights;
  // clear() makes the moved-from vector surely empty.
  std::vector<std::shared_ptr<COneLink>> links = std::move(m_links);
  m_links.clear();
  links.clear();
}

int CLinkableTextLayer::PlaceBlock(const BlockPtr& block) {
  int r = CTextLayer::PlaceBlock(block);
  // Only blocks placed while a link is open join it, and the open link is always the last one,
  // because BeginLink appends.
  if (r != PLACED || !m_linkOpen || m_links.empty()) return r;
  COneLink& link = *m_links.back();
  // Body and ruby characters both join; characters of another type are skipped.
  for (const std::vector<CharPtr>* row : {&block->m_body, &block->m_ruby})
    for (const CharPtr& c : *row)
      if (auto lc = std::dynamic_pointer_cast<CLinkableOneChar>(c)) link.m_chars.push_back(lc);
  return r;
}

void CLinkableTextLayer::Clear(const std::vector<CTweenInfo>& list) {
  CTextLayer::Clear(list);
  DropLinks();
  m_linkOpen = 0;
}

CTextLayer::CharPtr CLinkableTextLayer::CreateChar(uint16_t code, bool ruby) {
  auto c = std::make_shared<CLinkableOneChar>();
  InitChar(*c, code, ruby);
  // Hit layers are made only inside an open link and only when both factories exist.
  if (!m_linkOpen || !m_surfaces || !m_layers) return c;
  const CFontProperty& f = m_font;
  // The hit rectangle spans the whole line: size 24 with spaceMiddle 4 and spaceBottom 2 gives 30.
  int h = ruby ? f.rubySize + f.spaceTop : f.size + f.spaceMiddle + f.spaceBottom;
  SurfacePtr s = m_surfaces->Create();
  // Init returns nonzero on failure, and the character then stays without a hit layer.
  if (!s || s->Init(c->m_advance, h, ISurface::PF_A8R8G8B8)) return c;
  s->Lock();
  // White in add mode at alpha 0 changes nothing on screen; the highlight raises the alpha to
  // lighten the glyph.
  s->Fill(0xFFFFFFFF);
  s->CommitPixels();
  s->Unlock();
  c->m_hit = m_layers->Create();
  c->m_hit->SetSurface(s);
  // Shifted up so that it also covers the spacing above the glyph.
  c->m_hit->SetTop(ruby ? -f.spaceTop : -f.spaceMiddle);
  c->m_hit->SetAlpha(0);
  c->m_hit->SetLayerMode(IDisplayObject::MODE_ADD);
  c->EnableLink();
  return c;
}

void CLinkableTextLayer::Layout() {
  // Characters made by a later layout do not join the last link.
  m_linkOpen = 0;
  CTextLayer::Layout();
}

void CLinkableTextLayer::BeginLink(Action action) {
  if (m_linkOpen) EndLink();
  m_links.push_back(std::make_shared<COneLink>(this, std::move(action)));
  m_linkOpen = 1;
}

void CLinkableTextLayer::EnableLinks() {
  for (const auto& link : m_links)
    for (const auto& c : link->m_chars) c->EnableLink();
}

void CLinkableTextLayer::DisableLinks() {
  for (const auto& link : m_links)
    for (const auto& c : link->m_chars) c->DisableLink();
}

void CLinkableTextLayer::OnUpdate(const CMatrix2D& m, float alpha, int flags) {
  CTextLayer::OnUpdate(m, alpha, flags);
  // A link's action may clear the layer and so drop the links.
  std::vector<std::shared_ptr<COneLink>> links = m_links;
  for (const auto& link : links) link->Check();
}

// ---- characters of links

CLinkableTextLayer::CLinkableOneChar::~CLinkableOneChar() { StopHighlight(); }

void CLinkableTextLayer::CLinkableOneChar::EnableLink() {
  if (!m_hit) return;
  // The handlers only set flags; Check reads them on the next update.
  m_hit->SetHandler(ILayer::EVENT_CLICK, [this] { OnClick(); });
  m_hit->SetHandler(ILayer::EVENT_ROLLOVER, [this] { OnRollOver(); });
  m_hit->SetHandler(ILayer::EVENT_ROLLOUT, [this] { OnRollOut(); });
}

void CLinkableTextLayer::CLinkableOneChar::DisableLink() {
  m_clicked = m_hover = 0;
  StopHighlight();
  if (!m_hit) return;
  m_hit->SetAlpha(0);
  for (int kind : {ILayer::EVENT_CLICK, ILayer::EVENT_ROLLOVER, ILayer::EVENT_ROLLOUT})
    m_hit->SetHandler(kind, {});
}

void CLinkableTextLayer::CLinkableOneChar::StopHighlight() {
  if (!m_highlight) return;
  // Stopped through the registry, which owns the tween.
  StopTween(m_highlight);
  m_highlight = 0;
  m_highlightTween = nullptr;
}

void CLinkableTextLayer::CLinkableOneChar::HighlightOn() {
  StopHighlight();
  if (!m_hit) return;
  std::weak_ptr<ILayer> hit = m_hit;
  // Holds the hit layer weakly, so once the layer is gone the tween has nothing to set.
  auto tween = std::make_unique<TTween<int>>(
      [hit](int v) {
        if (auto h = hit.lock()) h->SetAlpha(v);
      },
      0, 128, 500);
  tween->SetBackAndForth(-1);
  m_highlightTween = tween.get();
  m_highlight = RegisterTween(std::move(tween));
}

void CLinkableTextLayer::CLinkableOneChar::HighlightOff() {
  // A tween that has ended is gone from the registry, so m_highlightTween is used only while it is
  // alive.
  if (!m_highlight || !IsTweenAlive(m_highlight)) return;
  // Already falling, no more turns; still rising, one more turn brings it back to 0.
  m_highlightTween->SetBackAndForth(m_highlightTween->IsReversed() ? 0 : 1);
}

CTextLayer::CharPtr CLinkableTextLayer::CLinkableOneChar::CloneChar() const {
  auto c = std::make_shared<CLinkableOneChar>();
  c->CopyCharFrom(*this);
  return c;
}

void CLinkableTextLayer::CLinkableOneChar::OnUpdate(const CMatrix2D& m, float alpha, int) {
  if (m_hit) m_hit->Update(m, alpha);
}

void CLinkableTextLayer::CLinkableOneChar::OnDraw(const CMatrix2D& m, float alpha, int flags) {
  COneChar::OnDraw(m, alpha, flags);
  // The hit layer is drawn after the glyph, so it lies over it.
  if (m_hit) m_hit->Draw(m, alpha);
}

// ---- links

CLinkableTextLayer::COneLink::~COneLink() {
  for (const auto& c : m_chars) c->StopHighlight();
}

void CLinkableTextLayer::COneLink::Check() {
  bool clicked = false, hover = false;
  for (const auto& c : m_chars) {
    // One clicked or hovered character counts for the whole link; click flags are reset each
    // check, while hover flags stay as rollover and rollout set them.
    clicked |= c->m_clicked != 0;
    hover |= c->m_hover != 0;
    c->m_clicked = 0;
  }
  if (clicked) {
    // Every link of the layer is disabled before the action runs, so a second click cannot fire
    // and all highlights stop.
    m_owner->DisableLinks();
    m_hovered = 0;
    Action action = m_action;  // the action may destroy this link
    if (action) action();
  } else if (!m_hovered && hover) {
    for (const auto& c : m_chars) c->HighlightOn();
    m_hovered = 1;
  } else if (m_hovered && !hover) {
    for (const auto& c : m_chars) c->HighlightOff();
    m_hovered = 0;
  }
}

} // namespace orvanta
