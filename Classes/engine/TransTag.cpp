// The trans tag of the layer family: type "0" flips at once, "1" cross-fades
// and "2" wipes through a greyscale rule image; the interpreter waits in
// state 2 (a click or skipping cuts it short) or 4 (it runs its time).
// load runs it too, with the parameters of its own tag.
#include "engine/LayerTags.h"

#include <memory>

#include "GRAPHICS/Stage.h"
#include "GRAPHICS/image/GraphicLoaders.h"
#include "app/Ini.h"

namespace orvanta {

namespace {
const char kNoRule[] = "%s(%d): エクスターナルトランジション用のルール画像が読み込めません。";
const char kNotGrey[] = "%s(%d): エクスターナルトランジション用のルール画像のフォーマットがグレースケールではありません。";
} // namespace

void CLayerTags::TagTrans(CScriptBlock& b, bool) {
  CStage& stage = m_core.Stage();
  CTransition& transition = stage.Transition();
  const std::string type = Param(b, "type");
  const int32_t time = Atoi(Param(b, "time"));
  auto done = [this](int handle) { OnTransitionDone(handle); };
  if (type == "0") {
    // Shown at once; the interpreter goes on once the frame clock has
    // passed this frame.
    stage.Flip();
    m_core.SetState(IEngineCore::STATUS_WAITING);
    m_core.Caret().waitDeadline = m_core.FrameTime();
    return;
  }
  if (type == "1") {
    m_wait.tween = transition.StartCrossFade(time, done);
  } else if (type == "2") {
    // Read anew each time, not through the surface cache.
    auto rule = std::make_unique<CSurface>();
    if (stage.Loaders().LoadFile(*rule, Param(b, "rule"))) {
      m_core.Log(1, m_core.Text(kNoRule), m_core.Caret().file.c_str(), b.line);
      return;
    }
    if (rule->GetFormat() != ISurface::PF_A8) {
      m_core.Log(1, m_core.Text(kNotGrey), m_core.Caret().file.c_str(), b.line);
      return;
    }
    transition.SetRule(std::move(rule));
    m_wait.tween = transition.StartRule(Atoi(Param(b, "vague")), time, done);
  } else {
    return;
  }
  // input "0" runs the whole time; "2" may be cut short only while skipping.
  const std::string input = Param(b, "input");
  bool cut = !Has(b, "input") || (input != "0" && (input != "2" || m_core.IsSkipping()));
  m_core.SetState(cut ? IEngineCore::STATUS_TRANSITION : IEngineCore::STATUS_WAITING);
}

// A transition replaced by a newer one still flips when its tween ends,
// but the wait belongs to the newer one.
void CLayerTags::OnTransitionDone(int handle) {
  m_core.Stage().Flip();
  if (handle == m_wait.tween) m_wait.end();
}

} // namespace orvanta
