// The animation family: anime init, add and end.
#include "engine/AnimeTags.h"

#include "GRAPHICS/AnimationLayer.h"
#include "GRAPHICS/OrvantaLayer.h"
#include "GRAPHICS/Stage.h"
#include "GRAPHICS/SurfaceManager.h"
#include "app/Ini.h"
#include "engine/LayerTags.h"

namespace orvanta {

namespace {
const char kNoFile[] = "%s(%d): [%s file=\"%s\"] 指定されたファイルは見つからないか、非対応形式です。";
const char kNoMask[] = "%s(%d): [%s mask=\"%s\"] 指定されたファイルは見つからないか、非対応形式です。";
const char kNoAnimation[] = "%s(%d): [%s id=\"%s\"] 指定されたアニメーションが見つかりません。";
} // namespace

CAnimeTags::CAnimeTags(IEngineCore& core, CLayerTags& layers) : m_core(core), m_layers(layers) {
  core.RegisterTag("anime", this, &CAnimeTags::TagAnime);
}

// The frame layer of file and mask, anchored at its centre, with the tag's
// properties; held gets the images it took from the cache. Null (with the
// message) when an image cannot be had.
LayerPtr CAnimeTags::MakeFrame(const CScriptBlock& b, std::vector<SurfacePtr>& held) {
  CStage& stage = m_core.Stage();
  CSurfaceManager& cache = *stage.Surfaces();
  const char* script = m_core.Caret().file.c_str();
  std::string name = Param(b, "file");
  SurfacePtr image = name.empty() ? nullptr : cache.Get(name);
  if (!image) {
    m_core.Log(1, m_core.Text(kNoFile), script, b.line, b.command.c_str(), name.c_str());
    return nullptr;
  }
  SurfacePtr mask;
  if (Has(b, "mask")) {
    name = Param(b, "mask");
    mask = name.empty() ? nullptr : cache.Get(name);
    if (!mask) {
      m_core.Log(1, m_core.Text(kNoMask), script, b.line, b.command.c_str(), name.c_str());
      cache.Release(image.get());
      return nullptr;
    }
  }
  image->PrepareForLayer();
  LayerPtr frame = stage.LayerFactory()->Create();
  frame->SetSurface(image);
  held.push_back(image);
  if (mask) {
    frame->SetMask(mask);
    // A mask the layer does not take goes back now.
    if (frame->GetMask() == mask) held.push_back(mask);
    else cache.Release(mask.get());
  }
  frame->SetAnchorX(frame->GetWidth() / 2);
  frame->SetAnchorY(frame->GetHeight() / 2);
  ApplyPropertyParameters(*frame, b.parameters);
  return frame;
}

// Every mode but "end" first makes its frame. The images the frame took
// from the cache go back when the tag fails or the mode is unknown, and
// otherwise with the node that holds the animation.
void CAnimeTags::TagAnime(CScriptBlock& b, bool internal) {
  CStage& stage = m_core.Stage();
  CSurfaceManager& cache = *stage.Surfaces();
  const std::string id = Param(b, "id"), mode = Param(b, "mode");
  LayerPtr frame;
  std::vector<SurfacePtr> held;
  if (mode != "end" && !(frame = MakeFrame(b, held))) return;
  auto giveBack = [&cache, &held] {
    for (const SurfacePtr& s : held) cache.Release(s.get());
  };

  std::shared_ptr<COrvantaLayer> node = std::dynamic_pointer_cast<COrvantaLayer>(stage.Root()->GetLayer(id));
  std::shared_ptr<CAnimationLayer> animation;
  if (node && dynamic_cast<CAnimationLayer*>(node->PeekBackDisplayObject().get()))
    animation = std::dynamic_pointer_cast<CAnimationLayer>(node->GetBackDisplayObject());
  if (mode != "init" && !animation) {
    m_core.Log(1, m_core.Text(kNoAnimation), m_core.Caret().file.c_str(), b.line, b.command.c_str(), id.c_str());
    giveBack();
    return;
  }

  if (mode == "init") {
    animation = std::make_shared<CAnimationLayer>([&core = m_core] { return core.FrameTime(); });
    animation->Reset(frame);
    m_layers.DeleteLayer(id, internal);
    node = std::make_shared<COrvantaLayer>(animation, stage.Surfaces());
    stage.Root()->SetLayer(id, node);
  } else if (mode == "add") {
    animation->AddFrame(frame, uint32_t(Atoi(Param(b, "time"))));
  } else if (mode == "end") {
    animation->AddFrame(nullptr, uint32_t(Atoi(Param(b, "time"))));
  } else {
    giveBack();
    held.clear();
  }
  for (SurfacePtr& s : held) node->HoldSurface(std::move(s));

  if (internal) return;
  if (mode == "init") stage.LayerRecords().Set(id, b);
  else stage.LayerRecords().Append(id, b);
}

} // namespace orvanta
