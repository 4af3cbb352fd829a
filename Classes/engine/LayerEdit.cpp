// The layer family's lyedit: pixel edits of a layer's image. An image the
// surface cache handed out is copied first, so the cache (a later lyc of
// the file, a replay after loading a slot) never sees an edit.
#include "engine/LayerTags.h"

#include <initializer_list>
#include <utility>

#include "GRAPHICS/PixelEdit.h"
#include "GRAPHICS/Stage.h"
#include "GRAPHICS/SurfaceManager.h"

namespace orvanta {

namespace {

const char kNoLayer[] = "%s(%d): [%s id=\"%s\"] 指定されたレイヤーが見つかりません。";
const char kNoSource[] = "%s(%d): [%s src=\"%s\"] 指定されたレイヤーが見つかりません。";
const char kNoSurface[] = "%s(%d): [%s id=\"%s\"] このレイヤーにはサーフェイスがありません。";
const char kNoPixels[] = "%s(%d): [%s id=\"%s\"] このレイヤーはピクセル操作できません。"
                         "lycタグで useclickablethreshold を 1 にしないとピクセル操作できません。";

// image becomes the image of both page layers, each keeping its mask; the
// layers resample it, so a changed image shows at once however drawn.
void ShowImage(CLayerSet& node, const SurfacePtr& image) {
  for (const LayerPtr* layer : {&node.FrontLayer(), &node.BackLayer()}) {
    SurfacePtr mask = (*layer)->GetMask();
    (*layer)->SetSurface(image);
    (*layer)->SetMask(mask);
  }
}

} // namespace

void CLayerTags::TagLyedit(CScriptBlock& b, bool internal) {
  CStage& stage = m_core.Stage();
  const std::string id = Param(b, "id"), mode = Param(b, "mode");
  auto fail = [&](const char* format, const std::string& value) {
    m_core.Log(2, m_core.Text(format), m_core.Caret().file.c_str(), b.line, b.command.c_str(), value.c_str());
  };
  std::shared_ptr<CLayerSet> node = stage.Root()->GetLayer(id);
  if (!node) return fail(kNoLayer, id);
  SurfacePtr image = node->GetSurface();
  if (!image) return fail(kNoSurface, id);
  // One byte per pixel (a grey picture): the edits are for 4-byte pixels.
  if (image->GetBytesPerPixel() != 4) return fail(kNoPixels, id);
  CSurfaceManager& cache = *stage.Surfaces();
  if (cache.GetRefCount(image.get()) > 0) {
    SurfacePtr copy = CopySurface(*stage.SurfaceFactory(), *image);
    if (!copy) return fail(kNoPixels, id);
    cache.Release(image.get());
    ShowImage(*node, copy);
    image = std::move(copy);
  }
  static const std::pair<const char*, PIXEL_EDIT> edits[] = {
      {"negative", EDIT_NEGATIVE}, {"add", EDIT_ADD}, {"multiply", EDIT_MULTIPLY}};
  bool changed = false;
  for (const auto& [name, edit] : edits) {
    if (mode != name) continue;
    if (EditPixels(*image, edit, ParseHexColor(ParamView(b, "color")))) return fail(kNoPixels, id);
    changed = true;
  }
  if (mode == "blend") {
    const std::string srcId = Param(b, "src");
    std::shared_ptr<CLayerSet> src = stage.Root()->GetLayer(srcId);
    if (!src) return fail(kNoSource, srcId);
    StampLayer(*image, *src->PeekBackDisplayObject(), *src);
    changed = true;
  }
  if (changed) ShowImage(*node, image);
  if (!internal) stage.LayerRecords().Append(id, b);
}

} // namespace orvanta
