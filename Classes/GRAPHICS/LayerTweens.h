// Tweens attached to layer nodes. A tween holds its nodes weakly, so it
// never keeps a layer alive; once one of them has died the tween stops
// without its completion.
#pragma once

#include "GRAPHICS/DisplayObject.h"
#include "GRAPHICS/Tween.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace orvanta {

class CLayerSet;

class CLayerTweens {
public:
  using NodePtr = std::shared_ptr<CLayerSet>;

  // Wraps tween so that it stops once any of nodes has died. ended runs
  // once, after the tween has ended in any way (completed, finished or
  // stopped), from the update that drops it.
  static std::unique_ptr<ITween> Bind(std::unique_ptr<ITween> tween, std::vector<NodePtr> nodes,
                                      std::function<void()> ended = {});
  // A setter that writes one property of node through its display-object
  // interface (front page and, when separate, back page); nothing once the
  // node has died.
  static std::function<void(int)> Setter(const NodePtr& node, void (IDisplayObject::*set)(int));

  void Add(const NodePtr& node, int handle);
  // Every tween attached to node jumps to its end and runs its completion,
  // in the order they were started; node forgets them.
  void Finish(const NodePtr& node);
  void Clear() { m_handles.clear(); }

private:
  using WeakNode = std::weak_ptr<CLayerSet>;
  std::map<WeakNode, std::set<int>, std::owner_less<WeakNode>> m_handles;
  std::size_t m_pruneAt = 16;  // dead nodes are dropped when the table reaches this
};

} // namespace orvanta
