// The engine's layer node and the property parameters.
#include "GRAPHICS/OrvantaLayer.h"

#include <initializer_list>
#include <set>

#include "GRAPHICS/AnimationLayer.h"
#include "GRAPHICS/Mja.h"
#include "GRAPHICS/SurfaceManager.h"
#include "app/Ini.h"
#include "util/StringUtil.h"

namespace orvanta {

namespace {

// Needs exactly four comma-separated fields: "1,2,3" ends with n = 3 and fails; "1,2,3,4,5" fails
// at the check below when a fifth field comes.
bool ParseClip(const std::string& text, CRect& out) {
  int v[4], n = 0;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    // Checked before storing so that v is never written past its four slots.
    if (n == 4) return false;
    v[n++] = Atoi(std::string_view(text).substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (n != 4) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

} // namespace

// Splits off the whole hundreds so that v * 65536 cannot overflow for large percents: 150 gives
// 65536 + 50 * 65536 / 100 = 98304, which is 1.5 in 16.16.
int PercentToFixed(int v) { return v / 100 * 65536 + v % 100 * 65536 / 100; }

void ApplyPropertyParameters(IDisplayObject& o, const CScriptBlock::Parameters& params) {
  // Null for absent keys, so only the parameters that are present change the object.
  auto get = [&params](const char* key) -> const std::string* {
    auto it = params.find(key);
    return it == params.end() ? nullptr : &it->second;
  };
  if (auto v = get("left")) o.SetLeft(Atoi(*v));
  if (auto v = get("top")) o.SetTop(Atoi(*v));
  if (auto v = get("alpha")) o.SetAlpha(Atoi(*v));
  if (auto v = get("anchorx")) o.SetAnchorX(Atoi(*v));
  if (auto v = get("anchory")) o.SetAnchorY(Atoi(*v));
  if (auto v = get("rotate")) o.SetRotate(Atoi(*v));
  if (auto v = get("xscale")) o.SetXScale(PercentToFixed(Atoi(*v)));
  if (auto v = get("yscale")) o.SetYScale(PercentToFixed(Atoi(*v)));
  // Any value other than exactly "0", including an empty one, turns the flag on.
  if (auto v = get("reversex")) o.SetReverseX(*v != "0");
  if (auto v = get("reversey")) o.SetReverseY(*v != "0");
  if (auto v = get("visible")) o.SetVisible(*v != "0");
  CRect clip;
  // A clip that does not parse as four numbers is ignored.
  if (auto v = get("clip"); v && ParseClip(*v, clip)) o.SetClip(clip);
  if (auto v = get("layermode")) {
    static const std::pair<const char*, int> modes[] = {{"normal", IDisplayObject::MODE_NORMAL},
                                                        {"add", IDisplayObject::MODE_ADD},
                                                        {"multiply", IDisplayObject::MODE_MULTIPLY},
                                                        {"screen", IDisplayObject::MODE_SCREEN}};
    // An unknown mode name leaves the layer mode unchanged.
    for (const auto& [name, mode] : modes)
      if (*v == name) o.SetLayerMode(mode);
  }
}

COrvantaLayer::COrvantaLayer(LayerPtr layer, std::shared_ptr<CSurfaceManager> manager)
    : CLayerSet(std::move(layer)), m_manager(std::move(manager)) {}

COrvantaLayer::COrvantaLayer(std::shared_ptr<CAnimationLayer> animation, std::shared_ptr<CSurfaceManager> manager)
    : CLayerSet(DisplayObjectPtr(std::move(animation))), m_manager(std::move(manager)) {}

COrvantaLayer::~COrvantaLayer() {
  // Without a manager nothing is released, not even the held images.
  if (!m_manager) return;
  for (const SurfacePtr& s : m_held) m_manager->Release(s.get());
  if (m_kind != KIND_LAYER) return;
  // Both pages may share one image: each surface goes back once.
  std::set<ISurface*> surfaces;
  for (const LayerPtr* l : {&FrontLayer(), &BackLayer()}) {
    if (!*l) continue;
    if (SurfacePtr s = (*l)->GetSurface()) surfaces.insert(s.get());
    if (SurfacePtr s = (*l)->GetMask()) surfaces.insert(s.get());
  }
  for (ISurface* s : surfaces) m_manager->Release(s);
}

void COrvantaLayer::CollectDescendants(const std::string& id, NodeMap& out, const std::string& prefix) const {
  if (id.empty()) {
    // Children of a set are recorded and then entered with a dotted prefix: child "a" holding "b"
    // yields keys "a" and "a.b". Sets that are not COrvantaLayer are recorded but not entered.
    for (const auto& [name, child] : GetBackChildren()) {
      out[prefix + name] = child;
      if (child->GetKind() == KIND_SET)
        if (auto* set = dynamic_cast<const COrvantaLayer*>(child.get()))
          set->CollectDescendants("", out, prefix + name + ".");
    }
    return;
  }
  // An id that is not found adds nothing; the descendants of a found node are keyed as id + "." +
  // name.
  std::shared_ptr<CLayerSet> node = GetLayer(id);
  if (!node) return;
  out[id] = node;
  if (node->GetKind() == KIND_SET)
    if (auto* set = dynamic_cast<const COrvantaLayer*>(node.get())) set->CollectDescendants("", out, id + ".");
}

void COrvantaLayer::ApplyProperties(const CScriptBlock::Parameters& params) {
  // With no back page, GetBackDisplayObject gives the front, so the parameters show at once.
  ApplyPropertyParameters(*GetBackDisplayObject(), params);
}

void COrvantaLayer::SetHandlerEnabled(int kind, bool on) {
  if (m_kind == KIND_LAYER) {
    CLayerSet::SetHandlerEnabled(kind, on);
    return;
  }
  // Kinds other than an image node or a set are ignored.
  if (m_kind != KIND_SET) return;
  for (auto& [name, child] : GetChildren()) child->SetHandlerEnabled(kind, on);
  // The back children are visited only when the back table is separate from the front one, so a
  // shared table is not walked twice.
  if (m_childBack != m_childFront)
    for (auto& [name, child] : GetBackChildren()) child->SetHandlerEnabled(kind, on);
}

void COrvantaLayer::SuspendDragging(bool suspend) {
  if (m_kind == KIND_SET) {
    for (auto& [name, child] : GetBackChildren())
      if (auto* set = dynamic_cast<COrvantaLayer*>(child.get())) set->SuspendDragging(suspend);
    return;
  }
  if (m_kind != KIND_LAYER) return;
  for (int page = 0; page < 2; page++) {
    ILayer* layer = m_pages[page].layer.get();
    if (!layer) continue;
    // Only layers this call turns off are remembered per page, so resuming re-enables just those.
    // A layer that was already not draggable stays off.
    if (suspend && layer->GetDraggable()) {
      layer->SetDraggable(false);
      m_dragSuspended[page] = 1;
    } else if (!suspend && m_dragSuspended[page]) {
      layer->SetDraggable(true);
      m_dragSuspended[page] = 0;
    }
  }
}

// A new frame replaces the pixels of the image: setting it again makes the
// page layers resample it.
void COrvantaLayer::Draw(const CMatrix2D& m, float alpha) {
  // Update is true only when a new frame has been decoded.
  if (m_player && m_player->Update()) SetSurface(GetSurface());
  CLayerSet::Draw(m, alpha);
}

void COrvantaLayer::SetPlayer(std::unique_ptr<CMja> player) { m_player = std::move(player); }

// False with no player, or once a movie that does not loop has shown its last frame.
bool COrvantaLayer::IsAnimationRunning() const { return m_player && m_player->IsPlaying(); }

DisplayObjectPtr COrvantaLayer::GetBackDisplayObject() {
  return m_noBackPage ? Front() : CLayerSet::GetBackDisplayObject();
}

} // namespace orvanta
