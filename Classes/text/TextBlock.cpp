// Characters, blocks and lines of a text layer.
#include "text/TextLayer.h"

#include <algorithm>
#include <cmath>

#include "GRAPHICS/TweenRegistry.h"

namespace orvanta {

// ---- characters

void CTextLayer::COneChar::ApplyProperties() {
  // Copies the stored character fields onto the display properties, which undoes whatever a tween
  // has set since.
  SetLeft(m_x);
  SetTop(m_y);
  SetAlpha(m_charAlpha);
  SetXScale(m_charXScale);
  SetYScale(m_charYScale);
  SetRotate(m_charRotate);
}

void CTextLayer::COneChar::CopyCharFrom(const COneChar& o) {
  CopyStateFrom(o);
  m_index = o.m_index;
  m_x = o.m_x;
  m_y = o.m_y;
  // The glyph layer is cloned with its state; the result is null when the clone is not an ILayer.
  m_glyph = o.m_glyph ? std::dynamic_pointer_cast<ILayer>(o.m_glyph->Clone(true)) : nullptr;
  m_advance = o.m_advance;
  m_charAlpha = o.m_charAlpha;
  m_charXScale = o.m_charXScale;
  m_charYScale = o.m_charYScale;
  m_charRotate = o.m_charRotate;
}

CTextLayer::CharPtr CTextLayer::COneChar::CloneChar() const {
  auto c = std::make_shared<COneChar>();
  c->CopyCharFrom(*this);
  return c;
}

void CTextLayer::COneChar::OnDraw(const CMatrix2D& m, float alpha, int) {
  if (m_glyph) m_glyph->Draw(m, alpha);
}

// ---- blocks

void CTextLayer::COneBlock::ApplyProperties() {
  SetLeft(m_x);
  SetTop(m_y);
  SetAlpha(m_blockAlpha);
  SetXScale(m_blockXScale);
  SetYScale(m_blockYScale);
  SetRotate(m_blockRotate);
  // The block's own fields go first, then every body and ruby character applies its own.
  for (const CharPtr& c : m_body) c->ApplyProperties();
  for (const CharPtr& c : m_ruby) c->ApplyProperties();
}

namespace {

using Getter = int (IDisplayObject::*)() const;
using Setter = void (IDisplayObject::*)(int);

// Indexed by CTweenInfo::param, so the order must match P_LEFT to P_ROTATE, as must kSetters.
const Getter kGetters[] = {&IDisplayObject::GetLeft,   &IDisplayObject::GetTop,
                           &IDisplayObject::GetAlpha,  &IDisplayObject::GetXScale,
                           &IDisplayObject::GetYScale, &IDisplayObject::GetRotate};
const Setter kSetters[] = {&IDisplayObject::SetLeft,   &IDisplayObject::SetTop,
                           &IDisplayObject::SetAlpha,  &IDisplayObject::SetXScale,
                           &IDisplayObject::SetYScale, &IDisplayObject::SetRotate};

// One tween of info on o; the tween holds o weakly.
void StartTween(const std::shared_ptr<CDisplayObject>& o, const CTextLayer::CTweenInfo& info,
                int delay, CTextLayer::TweenMap& map) {
  // The default param 6, or any value outside 0 to 5, starts no tween.
  if (info.param < 0 || info.param > 5) return;
  Setter set = kSetters[info.param];
  int cur = ((*o).*kGetters[info.param])();
  int from = cur, to = cur + info.diff;
  // An appearing tween moves the object to cur + diff at once and runs back to cur: alpha 255 with
  // diff -255 is set to 0 and tweens from 0 to 255.
  if (!info.out) {
    ((*o).*set)(cur + info.diff);
    std::swap(from, to);
  }
  std::weak_ptr<CDisplayObject> weak = o;
  auto tween = std::make_unique<TTween<int>>(
      [weak, set](int v) {
        // The weak capture lets the object be destroyed while the tween runs; after that the
        // setter is skipped.
        if (auto p = weak.lock()) ((*p).*set)(v);
      },
      from, to, info.time, delay, info.ease);
  tween->SetBackAndForth(info.repeat);
  // The registry handle is the key, so tweens can later be looked up per object.
  map[RegisterTween(std::move(tween))] = weak;
}

double Front(std::deque<double>& q) {
  // An empty queue gives step 0, so the tween starts without delay.
  if (q.empty()) return 0;
  double v = q.front();
  q.pop_front();
  return v;
}

} // namespace

void CTextLayer::COneBlock::Animate(const CTweenInfo& info, std::deque<double>& queue,
                                    std::deque<double>& ruby, TweenMap& map) {
  if (info.entire) {
    // A whole-block tween takes one step from queue for the block.
    int step = int(Front(queue));
    StartTween(shared_from_this(), info, info.delay * step, map);
    return;
  }
  for (const CharPtr& c : m_body) {
    // Every body character takes a step, including one without a glyph, so later characters keep
    // their places in the queue.
    int step = int(Front(queue));
    if (c->m_glyph) StartTween(c, info, info.delay * step, map);
  }
  for (const CharPtr& c : m_ruby) {
    double step = Front(ruby);
    // Ruby steps may be fractional and are multiplied before truncation: step 1.5 with delay 40
    // gives 60 ms.
    if (c->m_glyph) StartTween(c, info, int(step * info.delay), map);
  }
}

void CTextLayer::COneBlock::SetGlyph(const DisplayObjectPtr& g, bool nextLine) {
  m_glyph = g;
  if (!g) return;
  // The glyph sits at the block's right edge on its top, or, for the next line, at its left edge
  // below it.
  g->SetLeft(nextLine ? 0 : m_width);
  g->SetTop(nextLine ? m_height : 0);
}

int CTextLayer::COneBlock::GetFirstIndex() const {
  return m_body.empty() ? 0 : m_body.front()->m_index;
}

int CTextLayer::COneBlock::GetLastIndex() const {
  if (!m_ruby.empty()) return m_ruby.back()->m_index;
  return m_body.empty() ? 0 : m_body.back()->m_index;
}

CTextLayer::BlockPtr CTextLayer::COneBlock::CloneBlock() const {
  auto b = std::make_shared<COneBlock>();
  b->CopyStateFrom(*this);
  b->m_width = m_width;
  b->m_height = m_height;
  b->m_x = m_x;
  b->m_y = m_y;
  b->m_kinsoku = m_kinsoku;
  for (const CharPtr& c : m_body) b->m_body.push_back(c->CloneChar());
  for (const CharPtr& c : m_ruby) b->m_ruby.push_back(c->CloneChar());
  b->m_blockAlpha = m_blockAlpha;
  b->m_blockXScale = m_blockXScale;
  b->m_blockYScale = m_blockYScale;
  b->m_blockRotate = m_blockRotate;
  b->m_style = m_style;
  b->m_glyph = m_glyph ? m_glyph->Clone(true) : nullptr;
  b->m_text = m_text;
  b->m_rubyText = m_rubyText;
  return b;
}

void CTextLayer::COneBlock::OnUpdate(const CMatrix2D& m, float alpha, int) {
  // Ruby first, then body, then the glyph, so the glyph is drawn on top.
  for (const CharPtr& c : m_ruby) c->Update(m, alpha);
  for (const CharPtr& c : m_body) c->Update(m, alpha);
  if (m_glyph) m_glyph->Update(m, alpha);
}

void CTextLayer::COneBlock::OnDraw(const CMatrix2D& m, float alpha, int) {
  for (const CharPtr& c : m_ruby) c->Draw(m, alpha);
  for (const CharPtr& c : m_body) c->Draw(m, alpha);
  if (m_glyph) m_glyph->Draw(m, alpha);
}

// ---- lines

void CTextLayer::COneLine::SetAnchors(const CFontProperty& p) {
  // The line's anchor is the layer's left and top taken relative to the line's own position.
  SetAnchorX(p.left - m_left);
  SetAnchorY(p.top - m_top);
  for (const BlockPtr& b : m_blocks) {
    b->SetAnchorX(p.entireAnchorX - b->m_x);
    // Each block's anchor is the shared entire anchor, expressed relative to the block's place in
    // the line and the line's offset from the layer top.
    b->SetAnchorY(p.entireAnchorY - (m_top - p.top) - b->m_y);
    b->ApplyProperties();
  }
}

void CTextLayer::COneLine::AnimateBlocks(int start, const CTweenInfo& info,
                                         std::deque<double>& queue, std::deque<double>& ruby,
                                         TweenMap& map) {
  for (const BlockPtr& b : m_blocks)
    if (b->GetFirstIndex() >= start) b->Animate(info, queue, ruby, map);
}

void CTextLayer::COneLine::AddBlock(const BlockPtr& b) {
  m_blocks.push_back(b);
  m_width += b->m_width;
  // Width is the sum of the block widths and height the tallest block.
  m_height = std::max(m_height, b->m_height);
}

CTextLayer::BlockPtr CTextLayer::COneLine::PopBlock() {
  BlockPtr b = m_blocks.back();
  m_blocks.pop_back();
  m_width -= b->m_width;
  // Height is recomputed from the remaining blocks, so an emptied line has height 0.
  m_height = 0;
  for (const BlockPtr& o : m_blocks) m_height = std::max(m_height, o->m_height);
  return b;
}

void CTextLayer::COneLine::Finish(const CFontProperty& p) {
  int a = p.align;
  int n = int(m_blocks.size());
  // Equalizing needs at least two blocks to divide the gap by n - 1, so fewer fall back to left.
  if (a == CFontProperty::ALIGN_EQUALIZE && n < 2) a = CFontProperty::ALIGN_LEFT;
  if (a == CFontProperty::ALIGN_EQUALIZE) {
    // The spare width is split evenly: width 100, blocks totalling 70 and 4 blocks give a gap of
    // 10, with each position rounded down.
    double gap = double(p.width - m_width) / (n - 1), pos = 0;
    for (const BlockPtr& b : m_blocks) {
      b->m_x = int(std::floor(pos));
      pos += b->m_width + gap;
    }
  } else {
    int x = a == CFontProperty::ALIGN_CENTER ? (p.width - m_width) / 2
            : a == CFontProperty::ALIGN_RIGHT ? p.width - m_width
                                               : 0;
    for (const BlockPtr& b : m_blocks) {
      b->m_x = x;
      x += b->m_width;
    }
  }
  if (m_height == 0) m_height = p.BlockHeight();
  // Blocks are bottom-aligned on the line.
  for (const BlockPtr& b : m_blocks) b->m_y = m_height - b->m_height;
  if (p.vertical) SetRotate(90);
}

void CTextLayer::COneLine::SetGlyph(const DisplayObjectPtr& g) {
  m_glyph = g;
  if (!g) return;
  // The line glyph is placed at the line's origin.
  g->SetLeft(0);
  g->SetTop(0);
}

CTextLayer::LinePtr CTextLayer::COneLine::CloneLine() const {
  auto l = std::make_shared<COneLine>();
  l->CopyStateFrom(*this);
  l->m_width = m_width;
  l->m_height = m_height;
  // Blocks, and through them characters and glyph layers, are cloned, so the copy shares none of
  // them.
  for (const BlockPtr& b : m_blocks) l->m_blocks.push_back(b->CloneBlock());
  l->m_glyph = m_glyph ? m_glyph->Clone(true) : nullptr;
  return l;
}

void CTextLayer::COneLine::OnUpdate(const CMatrix2D& m, float alpha, int) {
  for (const BlockPtr& b : m_blocks) b->Update(m, alpha);
  if (m_glyph) m_glyph->Update(m, alpha);
}

void CTextLayer::COneLine::OnDraw(const CMatrix2D& m, float alpha, int) {
  for (const BlockPtr& b : m_blocks) b->Draw(m, alpha);
  if (m_glyph) m_glyph->Draw(m, alpha);
}

} // namespace orvanta
