// The video family: MJA movies in layers, and the full-window wait.
#include "engine/VideoTags.h"

#include "GRAPHICS/Mja.h"
#include "GRAPHICS/OrvantaLayer.h"
#include "GRAPHICS/Stage.h"
#include "app/Ini.h"
#include "engine/LayerTags.h"
#include "file/FileFactory.h"

namespace orvanta {

namespace {
const char kNotFound[] = "%s(%d): [%s file=\"%s\"] 指定されたファイルは見つかりません。";
const char kUnsupported[] = "%s(%d): [%s file=\"%s\"] 指定されたファイルは非対応形式です。";
} // namespace

CVideoTags::CVideoTags(IEngineCore& core, CLayerTags& layers, int32_t& skipMode)
    : m_core(core), m_layers(layers), m_skipMode(skipMode) {
  core.RegisterTag("video", this, &CVideoTags::TagVideo);
}

// The layer form opens file, else file + ".mja", and replaces the node at
// id only when the movie opens; it shows frame 0 and plays from the first
// time the node is drawn. The full-window form has no player yet: the
// video state ends at the next frame.
void CVideoTags::TagVideo(CScriptBlock& b, bool internal) {
  if (!Has(b, "id")) {
    m_core.SetState(IEngineCore::STATUS_VIDEO);
    m_skipMode = Has(b, "skip") ? Atoi(Param(b, "skip")) : 1;
    return;
  }
  CStage& stage = m_core.Stage();
  const std::string id = Param(b, "id"), name = Param(b, "file");
  const char* script = m_core.Caret().file.c_str();
  std::unique_ptr<CFile> file = stage.Files()->Create();
  if (file->Open(name)) {
    file = stage.Files()->Create();
    if (file->Open(name + ".mja")) {
      m_core.Log(1, m_core.Text(kNotFound), script, b.line, b.command.c_str(), name.c_str());
      return;
    }
  }
  SurfacePtr surface = stage.SurfaceFactory()->Create();
  auto player = std::make_unique<CMja>([&core = m_core] { return core.FrameTime(); });
  std::string loop = Param(b, "loop");
  if (player->Open(surface.get(), std::move(file), Has(b, "loop") && loop != "0")) {
    m_core.Log(1, m_core.Text(kUnsupported), script, b.line, b.command.c_str(), name.c_str());
    return;
  }
  LayerPtr layer = stage.LayerFactory()->Create();
  layer->SetSurface(surface);
  layer->SetAnchorX(layer->GetWidth() / 2);
  layer->SetAnchorY(layer->GetHeight() / 2);
  m_layers.DeleteLayer(id, internal);
  auto node = std::make_shared<COrvantaLayer>(layer, nullptr);
  node->SetPlayer(std::move(player));
  stage.Root()->SetLayer(id, node);
  if (!internal) stage.LayerRecords().Set(id, b);
}

} // namespace orvanta
