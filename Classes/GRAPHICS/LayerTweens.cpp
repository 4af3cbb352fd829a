#include "GRAPHICS/LayerTweens.h"

#include "GRAPHICS/LayerSet.h"
#include "GRAPHICS/TweenRegistry.h"

namespace orvanta {

namespace {

class CBoundTween : public ITween {
public:
  CBoundTween(std::unique_ptr<ITween> tween, std::vector<CLayerTweens::NodePtr> nodes, std::function<void()> ended)
      : m_tween(std::move(tween)), m_nodes(nodes.begin(), nodes.end()), m_ended(std::move(ended)) {}

  bool Update(uint32_t now) override {
    if (NodeDied()) m_tween->Stop();
    if (!m_tween->Update(now)) return false;
    if (m_ended) {
      std::function<void()> ended = std::move(m_ended);
      m_ended = nullptr;
      ended();
    }
    return true;
  }
  void Stop() override { m_tween->Stop(); }
  // A dead node's completion (deleting its id, say) would hit whatever
  // holds that id now: such a tween only stops.
  void Finish() override { NodeDied() ? m_tween->Stop() : m_tween->Finish(); }

private:
  bool NodeDied() const {
    for (const auto& node : m_nodes)
      if (node.expired()) return true;
    return false;
  }

  std::unique_ptr<ITween> m_tween;
  std::vector<std::weak_ptr<CLayerSet>> m_nodes;
  std::function<void()> m_ended;
};

} // namespace

std::unique_ptr<ITween> CLayerTweens::Bind(std::unique_ptr<ITween> tween, std::vector<NodePtr> nodes,
                                           std::function<void()> ended) {
  return std::make_unique<CBoundTween>(std::move(tween), std::move(nodes), std::move(ended));
}

std::function<void(int)> CLayerTweens::Setter(const NodePtr& node, void (IDisplayObject::*set)(int)) {
  return [weak = std::weak_ptr<CLayerSet>(node), set](int v) {
    if (auto n = weak.lock()) (static_cast<IDisplayObject&>(*n).*set)(v);
  };
}

// Ended tweens and dead nodes are forgotten as tweens are added, so the
// table grows with what runs, not with what ran.
void CLayerTweens::Add(const NodePtr& node, int handle) {
  if (m_handles.size() >= m_pruneAt) {
    for (auto it = m_handles.begin(); it != m_handles.end();)
      it = it->first.expired() ? m_handles.erase(it) : std::next(it);
    m_pruneAt = 2 * m_handles.size() + 16;
  }
  std::set<int>& handles = m_handles[node];
  std::erase_if(handles, [](int h) { return !IsTweenAlive(h); });
  handles.insert(handle);
}

// The set is taken out first: completions may attach new tweens.
void CLayerTweens::Finish(const NodePtr& node) {
  auto it = m_handles.find(node);
  if (it == m_handles.end()) return;
  std::set<int> handles = std::move(it->second);
  m_handles.erase(it);
  for (int handle : handles) FinishTween(handle);
}

} // namespace orvanta
