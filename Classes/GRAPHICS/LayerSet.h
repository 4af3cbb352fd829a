// Nodes of the layer tree. Each node has a front page (on screen) and a
// back page (changed by tags) for its properties and for its children;
// the pages separate on the first change and become one again at Flip.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "GRAPHICS/Layer.h"

namespace orvanta {

// Every character a decimal digit, except that the first may be '-'; the
// empty name counts.
bool IsNumericId(std::string_view name);

// Sibling order, back to front: numeric names by value (so "01" and "1"
// are one child), then the others byte-wise.
struct CLayerNameLess {
  bool operator()(const std::string& x, const std::string& y) const;
};

class CLayerSet : public ILayer {
public:
  enum KIND { KIND_SET = 0, KIND_OBJECT = 1, KIND_LAYER = 2 };
  using ChildMap = std::map<std::string, std::shared_ptr<CLayerSet>, CLayerNameLess>;
  // The display object of a pure set: its passes walk the set's children.
  class CPropertyHolder;

  // A pure set with default properties.
  CLayerSet();
  // A node that shows object (text, animation, ...).
  explicit CLayerSet(DisplayObjectPtr object);
  // A node that shows an image layer.
  explicit CLayerSet(LayerPtr layer);
  ~CLayerSet() override = default;
  CLayerSet(const CLayerSet&) = delete;
  CLayerSet& operator=(const CLayerSet&) = delete;

  // IDisplayObject: getters and passes use the front page; setters change
  // the front page and, when separate, the back page too.
  int GetLeft() const override { return Front()->GetLeft(); }
  int GetTop() const override { return Front()->GetTop(); }
  int GetRight() const override { return Front()->GetRight(); }
  int GetBottom() const override { return Front()->GetBottom(); }
  int GetWidth() const override { return Front()->GetWidth(); }
  int GetHeight() const override { return Front()->GetHeight(); }
  std::shared_ptr<IDisplayObject> Clone(bool copyState) const override { return Front()->Clone(copyState); }
  void Update(const CMatrix2D& m, float alpha) override { Front()->Update(m, alpha); }
  void Draw(const CMatrix2D& m, float alpha) override { Front()->Draw(m, alpha); }
  int GetAlpha() const override { return Front()->GetAlpha(); }
  int GetAnchorX() const override { return Front()->GetAnchorX(); }
  int GetAnchorY() const override { return Front()->GetAnchorY(); }
  int GetXScale() const override { return Front()->GetXScale(); }
  int GetYScale() const override { return Front()->GetYScale(); }
  int GetRotate() const override { return Front()->GetRotate(); }
  bool GetReverseX() const override { return Front()->GetReverseX(); }
  bool GetReverseY() const override { return Front()->GetReverseY(); }
  CRect GetClip() const override { return Front()->GetClip(); }
  int GetLayerMode() const override { return Front()->GetLayerMode(); }
  bool GetVisible() const override { return Front()->GetVisible(); }
  int GetDirtyFlags() const override { return Front()->GetDirtyFlags(); }
  void SetLeft(int v) override { ForObjects([v](IDisplayObject& o) { o.SetLeft(v); }); }
  void SetTop(int v) override { ForObjects([v](IDisplayObject& o) { o.SetTop(v); }); }
  void SetAlpha(int v) override { ForObjects([v](IDisplayObject& o) { o.SetAlpha(v); }); }
  void SetAnchorX(int v) override { ForObjects([v](IDisplayObject& o) { o.SetAnchorX(v); }); }
  void SetAnchorY(int v) override { ForObjects([v](IDisplayObject& o) { o.SetAnchorY(v); }); }
  void SetXScale(int v) override { ForObjects([v](IDisplayObject& o) { o.SetXScale(v); }); }
  void SetYScale(int v) override { ForObjects([v](IDisplayObject& o) { o.SetYScale(v); }); }
  void SetRotate(int v) override { ForObjects([v](IDisplayObject& o) { o.SetRotate(v); }); }
  void SetReverseX(bool v) override { ForObjects([v](IDisplayObject& o) { o.SetReverseX(v); }); }
  void SetReverseY(bool v) override { ForObjects([v](IDisplayObject& o) { o.SetReverseY(v); }); }
  void SetClip(const CRect& v) override { ForObjects([&v](IDisplayObject& o) { o.SetClip(v); }); }
  void SetLayerMode(int v) override { ForObjects([v](IDisplayObject& o) { o.SetLayerMode(v); }); }
  void SetVisible(bool v) override { ForObjects([v](IDisplayObject& o) { o.SetVisible(v); }); }

  // ILayer: only an image node acts; the others read as empty.
  SurfacePtr GetSurface() const override { return FrontLayer() ? FrontLayer()->GetSurface() : nullptr; }
  SurfacePtr GetMask() const override { return FrontLayer() ? FrontLayer()->GetMask() : nullptr; }
  int GetColorKey() const override { return FrontLayer() ? FrontLayer()->GetColorKey() : 0; }
  int GetClickableThreshold() const override { return FrontLayer() ? FrontLayer()->GetClickableThreshold() : 0; }
  bool GetDraggable() const override { return FrontLayer() && FrontLayer()->GetDraggable(); }
  Handler GetHandler(int kind) const override { return FrontLayer() ? FrontLayer()->GetHandler(kind) : Handler(); }
  bool GetHandlerEnabled(int kind) const override { return FrontLayer() && FrontLayer()->GetHandlerEnabled(kind); }
  void SetSurface(SurfacePtr s) override { ForLayers([&s](ILayer& l) { l.SetSurface(s); }); }
  void SetMask(SurfacePtr s) override { ForLayers([&s](ILayer& l) { l.SetMask(s); }); }
  void SetColorKey(int v) override { ForLayers([v](ILayer& l) { l.SetColorKey(v); }); }
  void SetClickableThreshold(int v) override { ForLayers([v](ILayer& l) { l.SetClickableThreshold(v); }); }
  void SetDraggable(bool v) override { ForLayers([v](ILayer& l) { l.SetDraggable(v); }); }
  void SetHandler(int kind, Handler h) override { ForLayers([&](ILayer& l) { l.SetHandler(kind, h); }); }
  void SetHandlerEnabled(int kind, bool on) override { ForLayers([=](ILayer& l) { l.SetHandlerEnabled(kind, on); }); }
  void StartDrag() override { ForLayers([](ILayer& l) { l.StartDrag(); }); }

  // The passes over the back pages of the whole subtree.
  void UpdateBack(const CMatrix2D& m, float alpha);
  void DrawBack(const CMatrix2D& m, float alpha);
  int GetKind() const { return m_kind; }
  // The node at a dotted id below this one, searched in the back pages.
  std::shared_ptr<CLayerSet> GetLayer(const std::string& id) const;
  const ChildMap& GetChildren() const { return m_pages[m_childFront].children; }
  const ChildMap& GetBackChildren() const { return m_pages[m_childBack].children; }
  DisplayObjectPtr PeekBackDisplayObject() const { return m_pages[m_propBack].object; }
  // The back page's display object, separating the pages first.
  virtual DisplayObjectPtr GetBackDisplayObject();
  // Stores node at a dotted id (creating pure sets on the way), or removes
  // the id when node is empty. Changes the back pages only.
  void SetLayer(const std::string& id, std::shared_ptr<CLayerSet> node);
  // The back pages become the front pages, depth first.
  virtual void Flip();
  void UpdateChildren(const CMatrix2D& m, float alpha);
  void DrawChildren(const CMatrix2D& m, float alpha);

  const LayerPtr& FrontLayer() const { return m_pages[m_propFront].layer; }
  const LayerPtr& BackLayer() const { return m_pages[m_propBack].layer; }
  bool HasSeparateProperties() const { return m_propFront != m_propBack; }

protected:
  // The class of the pure sets SetLayer creates on the way.
  virtual std::shared_ptr<CLayerSet> CreatePureSet() const { return std::make_shared<CLayerSet>(); }
  void SeparateChildren();
  const DisplayObjectPtr& Front() const { return m_pages[m_propFront].object; }

  template <class F> void ForObjects(F f) {
    f(*m_pages[m_propFront].object);
    if (m_propBack != m_propFront) f(*m_pages[m_propBack].object);
  }
  template <class F> void ForLayers(F f) {
    if (m_kind != KIND_LAYER) return;
    f(*m_pages[m_propFront].layer);
    if (m_propBack != m_propFront) f(*m_pages[m_propBack].layer);
  }

  struct Page {
    DisplayObjectPtr object;
    LayerPtr layer;
    ChildMap children;
  };
  int m_kind;
  Page m_pages[2];
  int m_propFront = 0, m_propBack = 0, m_childFront = 0, m_childBack = 0;
  uint8_t m_capture = 0;
};

} // namespace orvanta
