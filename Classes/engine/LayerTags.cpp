// The layer family: lyc, lyprop, lydel/animedel, lydrag; flip, trans
// (TransTag.cpp); takess, savess.
#include "engine/LayerTags.h"

#include <cstdlib>

#include "GRAPHICS/Stage.h"
#include "GRAPHICS/SurfaceManager.h"
#include "app/Ini.h"
#include "engine/MessageTags.h"
#include "text/LinkableTextLayer.h"

namespace orvanta {

namespace {
// Each format takes the caret's file, the tag's line, the tag's command and the offending value,
// in that order.
const char kNoFile[] = "%s(%d): [%s file=\"%s\"] 指定されたファイルは見つからないか、非対応形式です。";
const char kNoMask[] = "%s(%d): [%s mask=\"%s\"] 指定されたファイルは見つからないか、非対応形式です。";
const char kNoLayer[] = "%s(%d): [%s id=\"%s\"] 指定されたレイヤーが見つかりません。";
} // namespace

// lydel and animedel reach the same handler.
CLayerTags::CLayerTags(IEngineCore& core, CMessageTags& messages, CTransitionWait wait)
    : m_core(core), m_messages(messages), m_wait(std::move(wait)) {
  core.RegisterTag("lyc", this, &CLayerTags::TagLyc);
  core.RegisterTag("lyprop", this, &CLayerTags::TagLyprop);
  core.RegisterTag("lydel", this, &CLayerTags::TagLydel);
  core.RegisterTag("animedel", this, &CLayerTags::TagLydel);
  core.RegisterTag("lydrag", this, &CLayerTags::TagLydrag);
  core.RegisterTag("flip", this, &CLayerTags::TagFlip);
  core.RegisterTag("takess", this, &CLayerTags::TagTakess);
  core.RegisterTag("savess", this, &CLayerTags::TagSavess);
  core.RegisterTag("trans", this, &CLayerTags::TagTrans);
  core.RegisterTag("lyedit", this, &CLayerTags::TagLyedit);
}

// Returns false, logging nothing, when id is not in the tree. The nodes are gathered before the
// node is detached, so that outside a replay each one's layer records can be erased by name.
bool CLayerTags::DeleteLayer(const std::string& id, bool internal) {
  const std::shared_ptr<COrvantaLayer>& root = m_core.Stage().Root();
  if (!root->GetLayer(id)) return false;
  COrvantaLayer::NodeMap doomed;
  root->CollectAll(id, doomed);
  root->SetLayer(id, nullptr);
  if (!internal)
    for (const auto& [name, node] : doomed) m_core.Stage().LayerRecords().Erase(name);
  doomed.clear(); // the deleted layers go now, so the report sees their surfaces released
  // In debug mode the surface manager's active and cache reports go out at level 3, after the
  // deleted nodes were dropped.
  if (m_core.DebugMode()) {
    m_core.Log(3, "%s", m_core.Stage().Surfaces()->ReportActive().c_str());
    m_core.Log(3, "%s", m_core.Stage().Surfaces()->ReportCache().c_str());
  }
  return true;
}

void CLayerTags::TagLyc(CScriptBlock& b, bool internal) {
  CStage& stage = m_core.Stage();
  CSurfaceManager& cache = *stage.Surfaces();
  std::string id = Param(b, "id"), file = Param(b, "file");
  // An empty file skips the cache and leaves image null.
  SurfacePtr image = file.empty() ? nullptr : cache.Get(file);
  // The colour fallback runs only when no image came from the cache and width, height and color
  // are all given.
  if (!image && Has(b, "width") && Has(b, "height") && Has(b, "color")) {
    // A plain colour: six hex digits are an opaque X8 colour, eight ARGB.
    std::string color = Param(b, "color");
    image = stage.SurfaceFactory()->Create();
    // Init returning nonzero drops the image, so the tag ends in the kNoFile log. For example,
    // color FF0000 gives an X8R8G8B8 fill of 0x00FF0000, while 80FF0000 gives A8R8G8B8 with alpha
    // 0x80.
    if (image->Init(Atoi(Param(b, "width")), Atoi(Param(b, "height")),
                    color.size() == 6 ? ISurface::PF_X8R8G8B8 : ISurface::PF_A8R8G8B8)) {
      image.reset();
    } else {
      image->Lock();
      image->Fill(uint32_t(std::strtoul(color.c_str(), nullptr, 16)));
      image->CommitPixels();
      image->Unlock();
    }
  }
  if (!image) {
    m_core.Log(1, m_core.Text(kNoFile), m_core.Caret().file.c_str(), b.line, b.command.c_str(), file.c_str());
    return;
  }
  SurfacePtr mask;
  if (Has(b, "mask")) {
    std::string name = Param(b, "mask");
    mask = name.empty() ? nullptr : cache.Get(name);
    // A mask must be an A8 surface. On any mask failure Release is called on the mask (when found)
    // and on the image, so the aborted tag keeps no cache references.
    if (!mask || mask->GetFormat() != ISurface::PF_A8) {
      m_core.Log(1, m_core.Text(kNoMask), m_core.Caret().file.c_str(), b.line, b.command.c_str(), name.c_str());
      if (mask) cache.Release(mask.get());
      cache.Release(image.get());
      return;
    }
  }
  image->PrepareForLayer();
  LayerPtr layer = stage.LayerFactory()->Create();
  layer->SetSurface(image);
  if (mask) {
    layer->SetMask(mask);
    // A mask of another size is not used: it goes back to the cache now,
    // as the node only gives back what its layers hold.
    if (layer->GetMask() != mask) cache.Release(mask.get());
  }
  // The anchor sits at the centre by integer division: a 641x480 image anchors at 320,240.
  layer->SetAnchorX(layer->GetWidth() / 2);
  layer->SetAnchorY(layer->GetHeight() / 2);
  // The old node of the same id goes first, with its records erased outside a replay. Set then
  // starts the id's records afresh with this lyc, so later tags of the id append after it.
  DeleteLayer(id, internal);
  stage.Root()->SetLayer(id, std::make_shared<COrvantaLayer>(layer, stage.Surfaces()));
  if (!internal) stage.LayerRecords().Set(id, b);
}

void CLayerTags::TagLyprop(CScriptBlock& b, bool internal) {
  std::string id = Param(b, "id");
  // An id of "!" means the root itself.
  std::shared_ptr<CLayerSet> node = id == "!" ? m_core.Stage().Root() : m_core.Stage().Root()->GetLayer(id);
  auto* layer = dynamic_cast<COrvantaLayer*>(node.get());
  // A "~name" id reaches the message layer name only when no COrvantaLayer answers to the whole
  // id.
  CLinkableTextLayer* message = !layer && id.starts_with("~") ? m_messages.Find(id.substr(1)) : nullptr;
  if (message) {
    // Straight to the text layer: visible at once.
    ApplyPropertyParameters(*message, b.parameters);
    if (!internal) m_core.Stage().LayerRecords().Append(id, b);
    return;
  }
  if (!layer) {
    m_core.Log(2, m_core.Text(kNoLayer), m_core.Caret().file.c_str(), b.line, b.command.c_str(), id.c_str());
    return;
  }
  layer->ApplyProperties(b.parameters);
  // These three keys are applied after ApplyProperties; draggable is on for any value but "0".
  if (Has(b, "clickablethreshold")) layer->SetClickableThreshold(Atoi(Param(b, "clickablethreshold")));
  if (Has(b, "draggable")) layer->SetDraggable(Param(b, "draggable") != "0");
  if (Has(b, "alpha")) layer->SetOwnAlpha(Atoi(Param(b, "alpha")));
  // The record is appended, not set, so a replay applies every lyprop of the id in order after its
  // lyc.
  if (!internal) m_core.Stage().LayerRecords().Append(id, b);
}

void CLayerTags::TagLydel(CScriptBlock& b, bool internal) { DeleteLayer(Param(b, "id"), internal); }

// The drag starts without being recorded, so loading a slot does not replay it.
void CLayerTags::TagLydrag(CScriptBlock& b, bool) {
  std::string id = Param(b, "id");
  std::shared_ptr<CLayerSet> node = m_core.Stage().Root()->GetLayer(id);
  if (!node) {
    m_core.Log(2, m_core.Text(kNoLayer), m_core.Caret().file.c_str(), b.line, b.command.c_str(), id.c_str());
    return;
  }
  node->StartDrag();
}

void CLayerTags::TagFlip(CScriptBlock&, bool) { m_core.Stage().Flip(); }

void CLayerTags::TagTakess(CScriptBlock&, bool) { m_core.Stage().TakeScreenshot(); }

void CLayerTags::TagSavess(CScriptBlock& b, bool) {
  std::string file = Param(b, "file");
  // A missing width or height defaults to the stage's size.
  int width = Has(b, "width") ? Atoi(Param(b, "width")) : m_core.Stage().GetWidth();
  int height = Has(b, "height") ? Atoi(Param(b, "height")) : m_core.Stage().GetHeight();
  m_core.Stage().SaveScreenshot(file, width, height);
  // A layer made from this file later shows the new picture.
  m_core.Stage().Surfaces()->Uncache(file);
}

} // namespace orvanta
