// Text layers: clearing, display order and the appear and vanish tweens.
#include "text/TextLayer.h"

#include <cstdlib>
#include <utility>

#include "GRAPHICS/TweenRegistry.h"

namespace orvanta {

namespace {

// The classic shuffle on the C runtime's rand(), 15 bits per draw: for
// k = 1 .. n-1, swap element k with element r mod (k+1).
void Shuffle(std::deque<double>& v) {
  // Draws 15 more bits per pass until range covers k+1 values: one draw for k up to 32766, two for
  // k = 40000.
  for (std::size_t k = 1; k < v.size(); ++k) {
    uint64_t r = uint64_t(std::rand() & 0x7FFF), range = 0x7FFF;
    while (k + 1 > range) {
      r = (r << 15) | uint64_t(std::rand() & 0x7FFF);
      range = (range << 15) | 0x7FFF;
    }
    std::swap(v[k], v[r % (k + 1)]);
  }
}

} // namespace

// Numbers the characters of blocks whose first index is at least start consecutively from 0;
// blocks gets each block's first number, and ruby gets fractional positions spread evenly over the
// block body.
void CTextLayer::BuildOrderQueues(int start, std::deque<double>& chars, std::deque<double>& ruby,
                                  std::deque<double>& blocks) const {
  chars.clear();
  ruby.clear();
  blocks.clear();
  int n = 0;
  for (const LinePtr& l : m_lines) {
    for (const BlockPtr& b : l->m_blocks) {
      if (b->GetFirstIndex() < start) continue;
      blocks.push_back(n);
      int t = n;
      n += int(b->m_body.size());
      for (int i = t; i < n; ++i) chars.push_back(i);
      if (b->m_ruby.empty()) continue;
      // Four body characters at t = 10 under two ruby characters give step 2 and positions 10 and
      // 12; an empty body puts all ruby at t.
      double step = double(b->m_body.size()) / double(b->m_ruby.size());
      for (std::size_t i = 0; i < b->m_ruby.size(); ++i) ruby.push_back(t + double(i) * step);
    }
  }
}

// The queues are shuffled once, so every entry shares one random order; randomDelay picks the
// shuffled copies, and entire picks block order.
void CTextLayer::AnimateLines(const std::vector<CTweenInfo>& list, int start, TweenMap& map) {
  std::deque<double> q, r, s;
  BuildOrderQueues(start, q, r, s);
  std::deque<double> q2 = q, r2 = r, s2 = s;
  Shuffle(q2);
  Shuffle(r2);
  Shuffle(s2);
  for (const CTweenInfo& info : list) {
    // These are fresh copies for each entry, so nothing a line does to them carries into the next
    // entry.
    std::deque<double> v = info.randomDelay ? (info.entire ? s2 : q2) : (info.entire ? s : q);
    std::deque<double> w = info.randomDelay ? r2 : r;
    for (const LinePtr& l : m_lines) l->AnimateBlocks(start, info, v, w, map);
  }
}

void CTextLayer::Clear(const std::vector<CTweenInfo>& list) {
  // There is nothing to clear when no character was numbered and the first line is current.
  // Running appear and vanish tweens are finished before anything else.
  if (m_counter == 0 && m_current == 0) return;
  FinishAppear();
  TweenMap vanish = std::move(m_vanishTweens);
  m_vanishTweens.clear();
  for (const auto& [handle, object] : vanish) FinishTween(handle);
  m_oldLines.clear();
  if (!list.empty()) {
    if (!m_layoutValid) Layout();
    AnimateLines(list, 0, m_vanishTweens);
    // Vanishing lines are kept in m_oldLines while their tweens run; without a list they are
    // dropped at once.
    m_oldLines = std::move(m_lines);
  }
  m_lines.clear();
  m_layoutValid = 0;
  m_counter = m_appearStart = m_current = m_lineTop = 0;
  m_lines.push_back(CreateLine());
  if (!m_indentWidths.empty()) AddIndentBlock();
}

void CTextLayer::Appear(const std::vector<CTweenInfo>& list, bool cont) {
  if (!m_layoutValid) Layout();
  // Without cont, every character from index 0 is animated again; with it, only those numbered
  // since the last Appear are.
  if (!cont) m_appearStart = 0;
  AnimateLines(list, m_appearStart, m_appearTweens);
  m_appearStart = m_counter;
}

void CTextLayer::FinishAppear() {
  TweenMap tweens = std::move(m_appearTweens);
  m_appearTweens.clear();
  for (const auto& [handle, object] : tweens) FinishTween(handle);
}

void CTextLayer::FinishAppearAndRelayout() {
  FinishAppear();
  m_layoutValid = 0;
}

bool CTextLayer::IsAppearFinished() const {
  for (const auto& [handle, object] : m_appearTweens)
    if (IsTweenAlive(handle)) return false;
  return true;
}

bool CTextLayer::IsVanishFinished() const {
  for (const auto& [handle, object] : m_vanishTweens)
    if (IsTweenAlive(handle)) return false;
  return true;
}

} // namespace orvanta
