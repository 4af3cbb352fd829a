// Layer tree nodes: pages, dotted ids, sibling order and flipping.
#include "GRAPHICS/LayerSet.h"

namespace orvanta {

// '-' is accepted only at index 0. "", "-" and "-5" pass, while "1-2" fails.
bool IsNumericId(std::string_view name) {
  for (size_t i = 0; i < name.size(); i++)
    if (!(name[i] >= '0' && name[i] <= '9') && !(i == 0 && name[i] == '-')) return false;
  return true;
}

namespace {

// A numeric name as sign and digits without leading zeros; zero is
// positive, so "-0", "-", "" and "0" are all zero.
struct Number {
  bool negative;
  std::string_view digits;
  // For example, "-007" becomes negative with digits "7".
  explicit Number(std::string_view s) {
    negative = !s.empty() && s[0] == '-';
    if (negative) s.remove_prefix(1);
    while (!s.empty() && s[0] == '0') s.remove_prefix(1);
    digits = s;
    if (digits.empty()) negative = false;
  }
};

// Compares magnitudes: more digits is larger, then digit by digit.
int CompareDigits(std::string_view x, std::string_view y) {
  // This relies on there being no leading zeros, so "10" is larger than "9" by length alone.
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  return x.compare(y) < 0 ? -1 : x.compare(y) > 0 ? 1 : 0;
}

bool NumberLess(std::string_view x, std::string_view y) {
  Number a(x), b(y);
  // When the signs differ, the negative name is the smaller.
  if (a.negative != b.negative) return a.negative;
  int c = CompareDigits(a.digits, b.digits);
  // Between two negatives the larger magnitude is the smaller: "-12" sorts before "-3" because c =
  // 1.
  return a.negative ? c > 0 : c < 0;
}

// head and rest of a dotted id; rest is empty without a dot.
bool Split(const std::string& id, std::string& head, std::string& rest) {
  // Only the first dot splits the id: "a.b.c" gives head "a" and rest "b.c".
  size_t dot = id.find('.');
  if (dot == std::string::npos) {
    head = id;
    rest.clear();
    return false;
  }
  head = id.substr(0, dot);
  rest = id.substr(dot + 1);
  return true;
}

} // namespace

bool CLayerNameLess::operator()(const std::string& x, const std::string& y) const {
  bool nx = IsNumericId(x), ny = IsNumericId(y);
  if (nx && ny) return NumberLess(x, y);
  // Numeric names sort before all others. Names that compare equal, such as "01" and "1", are one
  // map key.
  if (nx != ny) return nx;
  return x < y;
}

class CLayerSet::CPropertyHolder : public CDisplayObject {
public:
  explicit CPropertyHolder(CLayerSet* set) : m_set(set) {}
  // The clone keeps pointing at the same set, so its passes still walk that set's children.
  std::shared_ptr<IDisplayObject> Clone(bool copyState) const override {
    auto o = std::make_shared<CPropertyHolder>(m_set);
    if (copyState) o->CopyStateFrom(*this);
    return o;
  }

protected:
  void OnUpdate(const CMatrix2D& m, float alpha, int) override { m_set->UpdateChildren(m, alpha); }
  void OnDraw(const CMatrix2D& m, float alpha, int) override { m_set->DrawChildren(m, alpha); }

private:
  CLayerSet* m_set;
};

CLayerSet::CLayerSet() : m_kind(KIND_SET) { m_pages[0].object = std::make_shared<CPropertyHolder>(this); }

CLayerSet::CLayerSet(DisplayObjectPtr object) : m_kind(KIND_OBJECT) { m_pages[0].object = std::move(object); }

CLayerSet::CLayerSet(LayerPtr layer) : m_kind(KIND_LAYER) {
  m_pages[0].object = layer;
  m_pages[0].layer = std::move(layer);
}

// m_capture makes the holder's pass walk the back children through UpdateBack, and so on down the
// subtree. It is cleared afterwards.
void CLayerSet::UpdateBack(const CMatrix2D& m, float alpha) {
  m_capture = 1;
  m_pages[m_propBack].object->Update(m, alpha);
  m_capture = 0;
}

void CLayerSet::DrawBack(const CMatrix2D& m, float alpha) {
  m_capture = 1;
  m_pages[m_propBack].object->Draw(m, alpha);
  m_capture = 0;
}

// Every node before the last must be a pure set, otherwise the result is null.
std::shared_ptr<CLayerSet> CLayerSet::GetLayer(const std::string& id) const {
  std::string head, rest;
  bool more = Split(id, head, rest);
  const ChildMap& children = GetBackChildren();
  auto it = children.find(head);
  if (it == children.end()) return nullptr;
  if (!more) return it->second;
  if (it->second->GetKind() != KIND_SET) return nullptr;
  return it->second->GetLayer(rest);
}

DisplayObjectPtr CLayerSet::GetBackDisplayObject() {
  // The pages separate only on the first call. Later calls return the same back object until Flip
  // joins the pages again.
  if (m_propFront == m_propBack) {
    m_propBack = m_propFront == 0 ? 1 : 0;
    const Page& front = m_pages[m_propFront];
    Page& back = m_pages[m_propBack];
    if (m_kind == KIND_LAYER) {
      // The copy shares the image and the mask.
      back.layer = std::dynamic_pointer_cast<ILayer>(front.layer->Clone(true));
      back.object = back.layer;
    } else {
      back.object = front.object->Clone(true);
    }
  }
  return m_pages[m_propBack].object;
}

void CLayerSet::SeparateChildren() {
  if (m_childFront != m_childBack) return;
  m_childBack = m_childFront == 0 ? 1 : 0;
  // Only the map is copied. The child nodes themselves stay shared by both pages.
  m_pages[m_childBack].children = m_pages[m_childFront].children;
}

void CLayerSet::SetLayer(const std::string& id, std::shared_ptr<CLayerSet> node) {
  std::string head, rest;
  if (Split(id, head, rest)) {
    std::shared_ptr<CLayerSet> child;
    auto it = GetBackChildren().find(head);
    // An existing child is changed in place, so this node's children do not separate.
    if (it != GetBackChildren().end()) {
      if (it->second->GetKind() != KIND_SET) return;
      child = it->second;
    } else {
      // Removing through a path that does not exist creates nothing.
      if (!node) return;
      SeparateChildren();
      child = CreatePureSet();
      m_pages[m_childBack].children[head] = child;
    }
    child->SetLayer(rest, std::move(node));
    return;
  }
  SeparateChildren();
  ChildMap& back = m_pages[m_childBack].children;
  // Erasing an absent head changes nothing, but the pages have still separated.
  if (!node)
    back.erase(head);
  else
    back[head] = std::move(node);
}

void CLayerSet::Flip() {
  // Back children flip first. A child that was removed from the back page is not flipped.
  for (auto& [name, child] : m_pages[m_childBack].children) child->Flip();
  if (m_propFront != m_propBack) {
    // The old front objects are released, after which both indices name the back page.
    m_pages[m_propFront].object.reset();
    m_pages[m_propFront].layer.reset();
  }
  if (m_childFront != m_childBack) m_pages[m_childFront].children.clear();
  m_propFront = m_propBack;
  m_childFront = m_childBack;
}

// Front-most first, so that the front layer takes a click before the
// layers behind it.
void CLayerSet::UpdateChildren(const CMatrix2D& m, float alpha) {
  if (m_capture) {
    const ChildMap& children = GetBackChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) it->second->UpdateBack(m, alpha);
  } else {
    const ChildMap& children = GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) it->second->Update(m, alpha);
  }
}

// Drawing runs in map order, back to front, which is the reverse of the update order.
void CLayerSet::DrawChildren(const CMatrix2D& m, float alpha) {
  if (m_capture) {
    for (auto& [name, child] : GetBackChildren()) child->DrawBack(m, alpha);
  } else {
    for (auto& [name, child] : GetChildren()) child->Draw(m, alpha);
  }
}

} // namespace orvanta
