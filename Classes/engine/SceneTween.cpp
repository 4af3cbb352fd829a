// The message family's animation lists: scein, sceout, scetween. The in
// list plays at click waits, out when a page is cleared, show and hide
// with scein and sceout and when the message layers are hidden.
#include "engine/MessageTags.h"

#include "app/Ini.h"
#include "text/LinkableTextLayer.h"

#include <cstring>

namespace orvanta {

namespace {

const char* const kParams[] = {"left", "top", "alpha", "xscale", "yscale", "rotate"};
const char* const kEases[] = {
    "none", "easein_quad", "easeout_quad", "easeinout_quad", "easein_cubic", "easeout_cubic",
    "easeinout_cubic", "easein_quart", "easeout_quart", "easeinout_quart", "easein_quint",
    "easeout_quint", "easeinout_quint", "easein_expo", "easeout_expo", "easeinout_expo",
    "easein_circ", "easeout_circ", "easeinout_circ", "easein_sine", "easeout_sine",
    "easeinout_sine", "easein_back", "easeout_back", "easeinout_back", "easein_elastic",
    "easeout_elastic", "easeinout_elastic", "easein_bounce", "easeout_bounce", "easeinout_bounce"};
constexpr int kLinear = 31;

} // namespace

void CMessageTags::TagScein(CScriptBlock& b, bool internal) {
  CLinkableTextLayer& layer = Current();
  layer.FinishAppearAndRelayout();
  layer.Appear(ShowList(), false);
  Record(b, internal);
}

void CMessageTags::TagSceout(CScriptBlock& b, bool internal) {
  CLinkableTextLayer& layer = Current();
  layer.FinishAppearAndRelayout();
  layer.Appear(HideList(), false);
  Record(b, internal);
}

// The list named by type, or null: the four lists of the current layer,
// then those of the finder (the backlog's).
CMessageTags::TweenList* CMessageTags::ListByType(const std::string& type) {
  CTweenLists& lists = m_state.tweens[m_state.current];
  if (type == "in") return &lists.in;
  if (type == "out") return &lists.out;
  if (type == "show") return &lists.show;
  if (type == "hide") return &lists.hide;
  return m_listFinder ? m_listFinder(type) : nullptr;
}

void CMessageTags::TagScetween(CScriptBlock& b, bool) {
  const std::string mode = Param(b, "mode"), type = Param(b, "type");
  TweenList* list = ListByType(type);
  if (!list) return;
  if (mode == "init") {
    list->clear();
    return;
  }
  if (mode != "add") return;
  CTextLayer::CTweenInfo info;
  std::string param = Param(b, "param");
  if (param.rfind("entire", 0) == 0) {
    param.erase(0, std::strlen("entire"));
    for (int i = 0; i < 6; i++)
      if (param == kParams[i]) info.param = i, info.entire = 1;
  } else {
    for (int i = 0; i < 6; i++)
      if (param == kParams[i]) info.param = i;
  }
  const std::string ease = Param(b, "ease");
  info.ease = kLinear;
  for (int i = 0; i < kLinear; i++)
    if (ease == kEases[i]) info.ease = i;
  info.diff = Atoi(Param(b, "diff"));
  if (info.param == CTextLayer::CTweenInfo::P_XSCALE || info.param == CTextLayer::CTweenInfo::P_YSCALE)
    info.diff = CFontProperty::PercentToFixed(info.diff);
  info.delay = Atoi(Param(b, "delay"));
  info.time = Atoi(Param(b, !Has(b, "time") && Has(b, "msec") ? "msec" : "time"));
  info.randomDelay = Has(b, "randomdelay") && Param(b, "randomdelay") != "0";
  info.out = !(type == "in" || type == "show" || type == "backlog_down_in" || type == "backlog_up_in");
  list->push_back(info);
}

} // namespace orvanta
