// The tween family. Tags: lytween, lytweendel, tweenset, /tweenset. Also
// the fades that hiding the message layers uses, and the script's tween
// wait.
#pragma once

#include "GRAPHICS/LayerTweens.h"
#include "GRAPHICS/TweenQueue.h"
#include "engine/EngineCore.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace orvanta {

class CEventTags;
class CLayerSet;
class CLayerTags;
class CMessageTags;

class CTweenTags {
public:
  CTweenTags(IEngineCore& core, CLayerTags& layers, CEventTags& events, CMessageTags& messages);
  CTweenTags(const CTweenTags&) = delete;
  CTweenTags& operator=(const CTweenTags&) = delete;

  // Each finishes the layer's tweens, then fades it linearly over 1000 ms:
  // in from 0 to its own alpha, out from its alpha to 0 (left visible). An
  // id that names no layer does nothing.
  void FadeInLayer(const std::string& id);
  void FadeOutLayer(const std::string& id);

private:
  void TagLytween(CScriptBlock& b, bool internal);
  void TagLytweendel(CScriptBlock& b, bool internal);
  void TagTweenset(CScriptBlock& b, bool internal);
  void TagTweensetEnd(CScriptBlock& b, bool internal);
  // The node at id; "!" the root; "~name" message layer name when the
  // tree has no such node.
  std::shared_ptr<CLayerSet> TweenTarget(const std::string& id);
  void FadeLayer(const std::shared_ptr<CLayerSet>& node, int from, int to);
  // Puts the script's tween wait under a new ticket and returns what ends
  // it; a wait ends only by the ticket it is under.
  std::function<void()> StartTweenWait();
  void EndTweenWait(uint32_t ticket);

  IEngineCore& m_core;
  CLayerTags& m_layers;
  CEventTags& m_events;
  CMessageTags& m_messages;
  // Per message-layer name, a node that shows it, so its tweens attach
  // like those of tree nodes; remade when the name's layer is replaced.
  std::map<std::string, std::shared_ptr<CLayerSet>> m_messageNodes;
  // Running tweens are rebuilt from the layer records by a load, so none of
  // this is saved.
  CLayerTweens m_layerTweens;
  std::unique_ptr<CTweenQueue> m_tweenSet;  // the open tweenset block, or null
  std::set<std::string> m_tweenSetIds;      // ids its lytween tags named
  bool m_tweenSetSync = false;              // one of them asked to wait
  uint32_t m_tweenWait = 0;                 // ticket of the tween wait; 0 when none
  uint32_t m_tweenWaits = 0;                // tickets handed out
};

} // namespace orvanta
