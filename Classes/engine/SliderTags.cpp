// The slider family: slider and uidel.
#include "engine/SliderTags.h"

#include <optional>

#include "GRAPHICS/Stage.h"
#include "app/Ini.h"
#include "input/UISlider.h"
#include "script/OrvantaVariables.h"

namespace orvanta {

namespace {
// The format takes the current file, the block's line and its command. It is logged when a slider
// fails to initialise.
const char kBadSlider[] = "%s(%d): [%s] パラメータが不足しているか、間違っています。";
} // namespace

CSliderTags::CSliderTags(IEngineCore& core) : m_core(core) {
  core.RegisterTag("slider", this, &CSliderTags::TagSlider);
  core.RegisterTag("uidel", this, &CSliderTags::TagUidel);
}

void CSliderTags::Reset() { m_core.Stage().Sliders().clear(); }

void CSliderTags::TagSlider(CScriptBlock& b, bool) {
  // Optional parameters give nullopt when absent, so CParams can tell a missing width or path from
  // an explicit value; x and y are always parsed.
  auto number = [&b](const char* key) -> std::optional<int> {
    if (!Has(b, key)) return std::nullopt;
    return Atoi(ParamView(b, key));
  };
  auto text = [&b](const char* key) -> std::optional<std::string> {
    if (!Has(b, key)) return std::nullopt;
    return Param(b, key);
  };
  CUISlider::CParams p;
  p.x = Atoi(ParamView(b, "x"));
  p.y = Atoi(ParamView(b, "y"));
  p.width = number("width");
  p.height = number("height");
  p.background = text("background_path");
  p.controller = text("controller_path");
  p.varMin = number("var_min");
  p.varMax = number("var_max");
  // Without var_name the slider gets no start value and no slide callback. The callback captures
  // this and a copy of the name, writing each slid value into that integer variable.
  if (Has(b, "var_name")) {
    std::string name = Param(b, "var_name");
    p.varNow = m_core.Variables().GetInt(name);
    p.onSlide = [this, name](int value) { m_core.Variables().SetInt(name, value); };
  }
  CStage& stage = m_core.Stage();
  auto slider = std::make_shared<CUISlider>(*stage.LayerFactory(), *stage.SurfaceFactory(), stage.Loaders());
  // Init returning true means failure. The new slider is then discarded, and any slider already
  // registered under the id stays.
  if (slider->Init(p)) {
    m_core.Log(1, m_core.Text(kBadSlider), m_core.Caret().file.c_str(), b.line, b.command.c_str());
    return;
  }
  stage.Sliders()[Param(b, "id")] = std::move(slider);
}

// Erasing an id that has no slider does nothing.
void CSliderTags::TagUidel(CScriptBlock& b, bool) { m_core.Stage().Sliders().erase(Param(b, "id")); }

} // namespace orvanta
