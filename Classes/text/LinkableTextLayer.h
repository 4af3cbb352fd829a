// Text layers with links: runs of characters that light up under the
// pointer and run an action when clicked. Every message layer is one.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "GRAPHICS/Tween.h"
#include "text/TextLayer.h"

namespace orvanta {

class CLinkableTextLayer : public CTextLayer {
public:
  class CLinkableOneChar;
  class COneLink;
  using Action = std::function<void()>;

  CLinkableTextLayer(std::shared_ptr<CFontRenderer> renderer, ILayerFactory* layers,
                     ISurfaceFactory* surfaces);
  ~CLinkableTextLayer() override;
  // The clone has no links; its characters have no hit layers.
  std::shared_ptr<IDisplayObject> Clone(bool copyState) const override;

  int PlaceBlock(const BlockPtr& block) override;
  // Also drops every link and closes the open link.
  void Clear(const std::vector<CTweenInfo>& list) override;
  using CTextLayer::Clear;
  CharPtr CreateChar(uint16_t code, bool ruby) override;
  // Closes an open link first.
  void Layout() override;

  bool GetLinksEnabled() const { return m_linksEnabled; }
  void SetLinksEnabled(bool on) { m_linksEnabled = on; }
  // Opens a new link (closing an open one); characters made and blocks
  // placed until EndLink join it.
  void BeginLink(Action action);
  void EndLink() { m_linkOpen = 0; }
  void EnableLinks();
  void DisableLinks();
  bool IsLinkOpen() const { return m_linkOpen; }
  const std::vector<std::shared_ptr<COneLink>>& GetLinks() const { return m_links; }

protected:
  // The base pass, then every link's check.
  void OnUpdate(const CMatrix2D& m, float alpha, int flags) override;

private:
  void DropLinks();

  ISurfaceFactory* m_surfaces;
  uint8_t m_linksEnabled = 1;
  std::vector<std::shared_ptr<COneLink>> m_links;
  uint8_t m_linkOpen = 0;
};

class CLinkableTextLayer::CLinkableOneChar : public CTextLayer::COneChar {
public:
  ~CLinkableOneChar() override;
  // Click, rollover and rollout handlers on the hit layer.
  void EnableLink();
  // Clears the state, stops the highlight, hides the hit layer and
  // installs empty handlers.
  void DisableLink();
  // The hit layer's alpha runs 0 -> 128 and back, endlessly.
  void HighlightOn();
  // The running highlight returns to 0 and stops.
  void HighlightOff();
  void OnClick() { m_clicked = 1; }
  void OnRollOver() { m_hover = 1; }
  void OnRollOut() { m_hover = 0; }
  CharPtr CloneChar() const override;
  const LayerPtr& GetHitLayer() const { return m_hit; }
  int GetHighlightTween() const { return m_highlight; }

  uint8_t m_clicked = 0, m_hover = 0;
  LayerPtr m_hit;

  void StopHighlight();

protected:
  void OnUpdate(const CMatrix2D& m, float alpha, int flags) override;
  void OnDraw(const CMatrix2D& m, float alpha, int flags) override;

private:
  int m_highlight = 0;                      // tween handle, 0 none
  TTween<int>* m_highlightTween = nullptr;  // owned by the registry while alive
};

class CLinkableTextLayer::COneLink {
public:
  COneLink(CLinkableTextLayer* owner, Action action)
      : m_owner(owner), m_action(std::move(action)) {}
  // Stops the characters' highlights.
  ~COneLink();
  COneLink(const COneLink&) = delete;
  COneLink& operator=(const COneLink&) = delete;
  // Per frame: runs the action on a click, lights up on hover.
  void Check();
  bool IsHovered() const { return m_hovered; }

  std::vector<std::shared_ptr<CLinkableOneChar>> m_chars;

private:
  CLinkableTextLayer* m_owner;
  Action m_action;
  uint8_t m_hovered = 0;
};

} // namespace orvanta
