// Tween tags: lytween, lytweendel, tweenset and /tweenset.
#include "engine/Orvanta.h"

#include "GRAPHICS/OrvantaLayer.h"
#include "GRAPHICS/Stage.h"
#include "GRAPHICS/TweenRegistry.h"

#include <vector>

namespace orvanta {

namespace {

const char kNoLayer[] = "%s(%d): [%s id=\"%s\"] 指定されたレイヤーが見つかりません。";

struct TweenParam {
  const char* name;
  void (IDisplayObject::*set)(int);
  bool percent;  // given in percent, moved in 16.16
};

const TweenParam kParams[] = {
    {"left", &IDisplayObject::SetLeft, false},     {"top", &IDisplayObject::SetTop, false},
    {"alpha", &IDisplayObject::SetAlpha, false},   {"xscale", &IDisplayObject::SetXScale, true},
    {"yscale", &IDisplayObject::SetYScale, true},  {"rotate", &IDisplayObject::SetRotate, false},
};

bool Flag(const CScriptBlock& b, const char* key) {
  auto it = b.parameters.find(key);
  return it != b.parameters.end() && it->second != "0";
}

} // namespace

// "!" is the root. Message layers ("~name") are not in the tree yet.
std::shared_ptr<CLayerSet> COrvanta::TweenTarget(const std::string& id) const {
  if (id == "!") return m_stage->Root();
  return m_stage->Root()->GetLayer(id);
}

void COrvanta::TagLytween(CScriptBlock& b, bool internal) {
  const std::string id = Param(b, "id");
  std::shared_ptr<CLayerSet> node = TweenTarget(id);
  if (!node) {
    Log(2, Text(kNoLayer), m_caret.file.c_str(), b.line, b.command.c_str(), id.c_str());
    return;
  }
  const std::string param = Param(b, "param");
  const TweenParam* target = nullptr;
  for (const TweenParam& p : kParams)
    if (param == p.name) target = &p;
  if (!target) return;

  int from = Atoi(Param(b, "from")), to = Atoi(Param(b, "to"));
  if (target->percent) {
    from = PercentToFixed(from);
    to = PercentToFixed(to);
  }
  int duration = Has(b, "time") ? Atoi(Param(b, "time")) : Atoi(Param(b, "msec"));
  auto tween = std::make_unique<TTween<int>>(CLayerTweens::Setter(node, target->set), from, to, duration,
                                             Atoi(Param(b, "delay")), EaseTypeByName(Param(b, "ease")));
  if (!m_tweenSet) (static_cast<IDisplayObject&>(*node).*target->set)(from);
  if (Has(b, "loop")) tween->SetRepeat(Atoi(Param(b, "loop")));
  else if (Has(b, "repeat")) tween->SetRepeat(Atoi(Param(b, "repeat")));
  else tween->SetBackAndForth(Atoi(Param(b, "yoyo")));
  const int32_t repeat = tween->Repeat(), backAndForth = tween->BackAndForth();

  // The first that applies: wait, delete the layer, run a handler.
  const bool sync = Flag(b, "sync"), remove = Flag(b, "delete");
  std::function<void()> ended;
  if (sync) {
    // Inside a block the wait is for the whole block, at /tweenset.
    if (m_tweenSet) m_tweenSetSync = true;
    else tween->SetCompletion(ended = StartTweenWait());
  } else if (remove) {
    tween->SetCompletion([this, id] { DeleteLayer(id, false); });
  } else if (Has(b, "file") || Has(b, "label") || Has(b, "handler")) {
    // Fired like a click that penetrates.
    tween->SetCompletion([this, tag = b] { OnEvent(ILayer::EVENT_CLICK, true, tag); });
  }
  if (m_tweenSet) {
    m_tweenSet->Push(std::move(tween));
    m_tweenSetIds.insert(id);
  } else {
    // The wait also ends when the tween stops without completing.
    m_layerTweens.Add(node, RegisterTween(CLayerTweens::Bind(std::move(tween), {node}, ended)));
    if (sync) SetState(STATUS_WAITING);
  }
  if (internal) return;

  // Save data rebuilds the screen from records: an endless or deleting
  // tween is kept as itself, any other as the property it ends with.
  if (repeat == -1 || backAndForth == -1 || remove) {
    m_stage->LayerRecords().Append(id, b);
    return;
  }
  const bool atFrom = repeat == 0 && backAndForth % 2 != 0;
  CScriptBlock prop("lyprop", "id", id, b.line);
  prop.parameters[param] = Param(b, atFrom ? "from" : "to");
  m_stage->LayerRecords().Append(id, prop);
}

std::function<void()> COrvanta::StartTweenWait() {
  m_tweenWait = ++m_tweenWaits;
  return [this, ticket = m_tweenWait] { EndTweenWait(ticket); };
}

void COrvanta::EndTweenWait(uint32_t ticket) {
  if (ticket != m_tweenWait) return;
  m_tweenWait = 0;
  if (m_caret.state == STATUS_WAITING) m_caret.Set(STATUS_RUNNING);
}

void COrvanta::TagLytweendel(CScriptBlock& b, bool internal) {
  const std::string id = Param(b, "id");
  if (std::shared_ptr<CLayerSet> node = TweenTarget(id)) m_layerTweens.Finish(node);
  if (internal) return;
  CLayerRecords& records = m_stage->LayerRecords();
  auto it = records.Get().find(id);
  if (it == records.Get().end()) return;
  std::vector<CScriptBlock> kept = it->second;
  std::erase_if(kept, [](const CScriptBlock& tag) { return tag.command == "lytween"; });
  records.Erase(id);
  for (const CScriptBlock& tag : kept) records.Append(id, tag);
}

void COrvanta::TagTweenset(CScriptBlock&, bool) {
  if (!m_tweenSet) m_tweenSet = std::make_unique<CTweenQueue>();
}

// The block becomes one tween attached to every id it named that still
// resolves; it stops when any of those layers dies.
void COrvanta::TagTweensetEnd(CScriptBlock&, bool) {
  if (!m_tweenSet) return;
  std::vector<std::shared_ptr<CLayerSet>> nodes;
  for (const std::string& id : m_tweenSetIds)
    if (std::shared_ptr<CLayerSet> node = TweenTarget(id)) nodes.push_back(std::move(node));
  std::function<void()> end;
  if (m_tweenSetSync) end = StartTweenWait();
  int handle = RegisterTween(CLayerTweens::Bind(std::move(m_tweenSet), nodes, end));
  for (const auto& node : nodes) m_layerTweens.Add(node, handle);
  m_tweenSet.reset();
  m_tweenSetIds.clear();
  if (m_tweenSetSync) SetState(STATUS_WAITING);
  m_tweenSetSync = false;
}

} // namespace orvanta
