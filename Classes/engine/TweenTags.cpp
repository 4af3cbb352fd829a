// The tween family: lytween, lytweendel, tweenset and /tweenset; the fades
// of hiding.
#include "engine/TweenTags.h"

#include "GRAPHICS/OrvantaLayer.h"
#include "GRAPHICS/Stage.h"
#include "GRAPHICS/TweenRegistry.h"
#include "app/Ini.h"
#include "engine/EventTags.h"
#include "engine/LayerTags.h"
#include "engine/MessageTags.h"
#include "text/LinkableTextLayer.h"

#include <vector>

namespace orvanta {

namespace {

// Logged at level 2 by TagLytween when TweenTarget resolves nothing; its arguments are the file,
// the line, the tag's command and the id.
const char kNoLayer[] = "%s(%d): [%s id=\"%s\"] 指定されたレイヤーが見つかりません。";

// Pairs a lytween param name with the IDisplayObject setter that the tween drives.
struct TweenParam {
  const char* name;
  void (IDisplayObject::*set)(int);
  bool percent;  // given in percent, moved in 16.16
};

// lytween's param must equal one of these names exactly; any other name makes the tag return
// without a log or a record.
const TweenParam kParams[] = {
    {"left", &IDisplayObject::SetLeft, false},     {"top", &IDisplayObject::SetTop, false},
    {"alpha", &IDisplayObject::SetAlpha, false},   {"xscale", &IDisplayObject::SetXScale, true},
    {"yscale", &IDisplayObject::SetYScale, true},  {"rotate", &IDisplayObject::SetRotate, false},
};

// A key counts only when present and not "0", so sync="1" or sync="yes" are set, while sync="0" or
// no sync at all are not.
bool Flag(const CScriptBlock& b, const char* key) { return Has(b, key) && Param(b, key) != "0"; }

} // namespace

// The four references are kept as members for the object's whole life, so the objects they name
// must outlive it.
CTweenTags::CTweenTags(IEngineCore& core, CLayerTags& layers, CEventTags& events, CMessageTags& messages)
    : m_core(core), m_layers(layers), m_events(events), m_messages(messages) {
  core.RegisterTag("lytween", this, &CTweenTags::TagLytween);
  core.RegisterTag("lytweendel", this, &CTweenTags::TagLytweendel);
  core.RegisterTag("tweenset", this, &CTweenTags::TagTweenset);
  core.RegisterTag("/tweenset", this, &CTweenTags::TagTweensetEnd);
}

// A tree node named "~x" wins over message layer x, because the tree is searched first.
std::shared_ptr<CLayerSet> CTweenTags::TweenTarget(const std::string& id) {
  if (id == "!") return m_core.Stage().Root();
  if (std::shared_ptr<CLayerSet> node = m_core.Stage().Root()->GetLayer(id)) return node;
  if (!id.starts_with("~")) return nullptr;
  const std::string name = id.substr(1);
  std::shared_ptr<CLinkableTextLayer> layer = m_messages.Layers().FindShared(name);
  if (!layer) return nullptr;
  std::shared_ptr<CLayerSet>& node = m_messageNodes[name];
  // The cached node is reused while it still wraps the same layer object, so tweens already
  // attached to it stay attached; a new layer under the name gets a fresh node.
  if (!node || node->PeekBackDisplayObject() != layer) node = std::make_shared<CLayerSet>(layer);
  return node;
}

void CTweenTags::TagLytween(CScriptBlock& b, bool internal) {
  const std::string id = Param(b, "id");
  std::shared_ptr<CLayerSet> node = TweenTarget(id);
  if (!node) {
    m_core.Log(2, m_core.Text(kNoLayer), m_core.Caret().file.c_str(), b.line, b.command.c_str(), id.c_str());
    return;
  }
  const std::string param = Param(b, "param");
  const TweenParam* target = nullptr;
  for (const TweenParam& p : kParams)
    if (param == p.name) target = &p;
  if (!target) return;

  int from = Atoi(Param(b, "from")), to = Atoi(Param(b, "to"));
  // Per the percent flag, xscale from=100 becomes 1.0 in 16.16 before the tween sees it.
  if (target->percent) {
    from = PercentToFixed(from);
    to = PercentToFixed(to);
  }
  // time wins over msec when both are given.
  int duration = Has(b, "time") ? Atoi(Param(b, "time")) : Atoi(Param(b, "msec"));
  auto tween = std::make_unique<TTween<int>>(CLayerTweens::Setter(node, target->set), from, to, duration,
                                             Atoi(Param(b, "delay")), EaseTypeByName(Param(b, "ease")));
  if (!m_tweenSet) (static_cast<IDisplayObject&>(*node).*target->set)(from);
  // loop wins over repeat, and both win over yoyo, which applies only when neither is present.
  if (Has(b, "loop")) tween->SetRepeat(Atoi(Param(b, "loop")));
  else if (Has(b, "repeat")) tween->SetRepeat(Atoi(Param(b, "repeat")));
  else tween->SetBackAndForth(Atoi(Param(b, "yoyo")));
  // Read back after setting, for the record choice at the end.
  const int32_t repeat = tween->Repeat(), backAndForth = tween->BackAndForth();

  // The first that applies: wait, delete the layer, run a handler.
  const bool sync = Flag(b, "sync"), remove = Flag(b, "delete");
  // Stays empty unless the tag waits on its own outside a block.
  std::function<void()> ended;
  if (sync) {
    // Inside a block the wait is for the whole block, at /tweenset.
    if (m_tweenSet) m_tweenSetSync = true;
    else tween->SetCompletion(ended = StartTweenWait());
  } else if (remove) {
    // Captures the id, not the node, so the layer deleted is whichever one bears that id when the
    // tween completes.
    tween->SetCompletion([this, id] { m_layers.DeleteLayer(id, false); });
  } else if (Has(b, "file") || Has(b, "label") || Has(b, "handler")) {
    // Fired like a click that penetrates.
    tween->SetCompletion([this, tag = b] { m_events.OnEvent(ILayer::EVENT_CLICK, true, tag); });
  }
  // Inside a block only the id is kept; /tweenset resolves it again, so a layer deleted in between
  // is dropped.
  if (m_tweenSet) {
    m_tweenSet->Push(std::move(tween));
    m_tweenSetIds.insert(id);
  } else {
    // The wait also ends when the tween stops without completing.
    m_layerTweens.Add(node, RegisterTween(CLayerTweens::Bind(std::move(tween), {node}, ended)));
    if (sync) m_core.SetState(IEngineCore::STATUS_WAITING);
  }
  // Internal runs, such as replays from the layer records, do not record themselves again.
  if (internal) return;

  // Save data rebuilds the screen from records: an endless or deleting
  // tween is kept as itself, any other as the property it ends with.
  if (repeat == -1 || backAndForth == -1 || remove) {
    m_core.Stage().LayerRecords().Append(id, b);
    return;
  }
  // With repeat 0 and yoyo 1 the tween goes to "to" and back, so "from" is recorded; yoyo 0 or 2
  // ends at "to".
  const bool atFrom = repeat == 0 && backAndForth % 2 != 0;
  CScriptBlock prop("lyprop", "id", id, b.line);
  prop.parameters[param] = Param(b, atFrom ? "from" : "to");
  m_core.Stage().LayerRecords().Append(id, prop);
}

// Each call hands out a larger ticket, so the closure of a replaced wait later finds a different
// ticket and does nothing.
std::function<void()> CTweenTags::StartTweenWait() {
  m_tweenWait = ++m_tweenWaits;
  return [this, ticket = m_tweenWait] { EndTweenWait(ticket); };
}

void CTweenTags::EndTweenWait(uint32_t ticket) {
  if (ticket != m_tweenWait) return;
  m_tweenWait = 0;
  IEngineCore::CCaret& caret = m_core.Caret();
  // The wait is cleared in every case, but the caret is released only from the waiting state.
  if (caret.state == IEngineCore::STATUS_WAITING) caret.Set(IEngineCore::STATUS_RUNNING);
}

// The layer's running tweens are finished first; then its lytween records are dropped while the
// others keep their order, so [lyprop, lytween, lyprop] becomes [lyprop, lyprop].
void CTweenTags::TagLytweendel(CScriptBlock& b, bool internal) {
  const std::string id = Param(b, "id");
  if (std::shared_ptr<CLayerSet> node = TweenTarget(id)) m_layerTweens.Finish(node);
  if (internal) return;
  CLayerRecords& records = m_core.Stage().LayerRecords();
  auto it = records.Get().find(id);
  if (it == records.Get().end()) return;
  // Copied before Erase, which removes the entry that the iterator points to.
  std::vector<CScriptBlock> kept = it->second;
  std::erase_if(kept, [](const CScriptBlock& tag) { return tag.command == "lytween"; });
  records.Erase(id);
  for (const CScriptBlock& tag : kept) records.Append(id, tag);
}

void CTweenTags::TagTweenset(CScriptBlock&, bool) {
  // A second tweenset while a block is open keeps the open block.
  if (!m_tweenSet) m_tweenSet = std::make_unique<CTweenQueue>();
}

// The block becomes one tween attached to every id it named that still
// resolves; it stops when any of those layers dies.
void CTweenTags::TagTweensetEnd(CScriptBlock&, bool) {
  // A /tweenset with no open block does nothing.
  if (!m_tweenSet) return;
  std::vector<std::shared_ptr<CLayerSet>> nodes;
  for (const std::string& id : m_tweenSetIds)
    if (std::shared_ptr<CLayerSet> node = TweenTarget(id)) nodes.push_back(std::move(node));
  std::function<void()> end;
  // One ticket covers the whole block, however many of its tags asked to wait.
  if (m_tweenSetSync) end = StartTweenWait();
  int handle = RegisterTween(CLayerTweens::Bind(std::move(m_tweenSet), nodes, end));
  for (const auto& node : nodes) m_layerTweens.Add(node, handle);
  // Clearing the block state lets the next lytween run on its own again.
  m_tweenSet.reset();
  m_tweenSetIds.clear();
  if (m_tweenSetSync) m_core.SetState(IEngineCore::STATUS_WAITING);
  m_tweenSetSync = false;
}

void CTweenTags::FadeInLayer(const std::string& id) {
  // Only COrvantaLayer nodes fade; other ids do nothing.
  auto node = std::dynamic_pointer_cast<COrvantaLayer>(m_core.Stage().Root()->GetLayer(id));
  if (!node) return;
  m_layerTweens.Finish(node);
  IDisplayObject& o = *node;
  // Alpha goes to 0 before the layer is made visible, so the fade starts from nothing.
  o.SetAlpha(0);
  o.SetVisible(true);
  FadeLayer(node, 0, node->GetOwnAlpha());
}

void CTweenTags::FadeOutLayer(const std::string& id) {
  auto node = std::dynamic_pointer_cast<COrvantaLayer>(m_core.Stage().Root()->GetLayer(id));
  if (!node) return;
  m_layerTweens.Finish(node);
  FadeLayer(node, static_cast<IDisplayObject&>(*node).GetAlpha(), 0);
}

// Linear over a fixed 1000 ms with no completion, so the layer stays visible at alpha 0 after a
// fade out.
void CTweenTags::FadeLayer(const std::shared_ptr<CLayerSet>& node, int from, int to) {
  auto tween = std::make_unique<TTween<int>>(CLayerTweens::Setter(node, &IDisplayObject::SetAlpha), from, to, 1000);
  m_layerTweens.Add(node, RegisterTween(CLayerTweens::Bind(std::move(tween), {node})));
}

} // namespace orvanta
