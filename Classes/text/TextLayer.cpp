// Text layers: construction, encoding and prohibited sets, queries, cloning
// and the two passes.
#include "text/TextLayer.h"

#include <algorithm>

namespace orvanta {

namespace {

// Characters that may not begin or end a line, in every encoding, then the
// full-width ones in Shift_JIS and in UTF-8 (same order).
const char* const kNoStartAscii[] = {"!", "?", "%", ")", "]", "}", ",", ".", ":", ";"};
const char* const kNoEndAscii[] = {"(", "[", "{"};
const char* const kNoStartSjis[] = {
    "\x81\x41", "\x81\x42", "\x81\x43", "\x81\x44", "\x81\x45", "\x81\x46",
    "\x81\x47", "\x81\x49", "\x81\x48", "\x81\x76", "\x81\x78", "\x81\x6A",
    "\x81\x70", "\x81\x6C", "\x81\x6E", "\x81\x7A"};
const char* const kNoStartUtf8[] = {
    "、", "。", "，", "．", "・", "：", "；", "！", "？", "」", "』", "）", "｝", "〕", "］", "】"};
const char* const kNoEndSjis[] = {
    "\x81\x75", "\x81\x77", "\x81\x69", "\x81\x6F", "\x81\x6B", "\x81\x6D", "\x81\x79"};
const char* const kNoEndUtf8[] = {"「", "『", "（", "｛", "〔", "［", "【"};

template <std::size_t N>
void Insert(CTextLayer::KinsokuSet& set, const char* const (&items)[N]) {
  // Duplicate strings collapse in the set.
  set.insert(items, items + N);
}

CTextLayer::KinsokuSet DefaultNoStart(ScriptCharset cs) {
  CTextLayer::KinsokuSet s;
  Insert(s, kNoStartAscii);
  // EucJp gets only the ASCII sets.
  if (cs == ShiftJis) Insert(s, kNoStartSjis);
  if (cs == Utf8) Insert(s, kNoStartUtf8);
  return s;
}

CTextLayer::KinsokuSet DefaultNoEnd(ScriptCharset cs) {
  CTextLayer::KinsokuSet s;
  Insert(s, kNoEndAscii);
  if (cs == ShiftJis) Insert(s, kNoEndSjis);
  if (cs == Utf8) Insert(s, kNoEndUtf8);
  return s;
}

} // namespace

CTextLayer::CTextLayer(std::shared_ptr<CFontRenderer> renderer, ILayerFactory* layers)
    : m_renderer(std::move(renderer)), m_layers(layers) {
  ResetKinsoku();
  // There is always at least one line, so m_current 0 indexes a real line from the start.
  m_lines.push_back(CreateLine());
}

CTextLayer::~CTextLayer() = default;

std::shared_ptr<IDisplayObject> CTextLayer::Clone(bool copyState) const {
  // The clone shares the renderer and layer factory; without copyState it starts empty, like a new
  // layer.
  auto c = std::make_shared<CTextLayer>(m_renderer, m_layers);
  if (copyState) c->CopyTextStateFrom(*this);
  return c;
}

void CTextLayer::CopyTextStateFrom(const CTextLayer& o) {
  CopyStateFrom(o);
  m_renderer = o.m_renderer;
  m_layers = o.m_layers;
  m_font = o.m_font;
  m_encoding = o.m_encoding;
  m_noStart = o.m_noStart;
  m_noEnd = o.m_noEnd;
  m_indentPairs = o.m_indentPairs;
  m_nest = o.m_nest;
  m_layoutValid = o.m_layoutValid;
  m_lineStart = o.m_lineStart;
  m_pullBack = o.m_pullBack;
  m_closers = o.m_closers;
  m_indentWidths = o.m_indentWidths;
  m_current = o.m_current;
  m_lineTop = o.m_lineTop;
  m_counter = o.m_counter;
  m_appearStart = o.m_appearStart;
  // Lines are cloned; the tween maps, the given-back text and its counter are not copied.
  m_lines.clear();
  for (const LinePtr& l : o.m_lines) m_lines.push_back(l->CloneLine());
  m_oldLines.clear();
  for (const LinePtr& l : o.m_oldLines) m_oldLines.push_back(l->CloneLine());
}

int CTextLayer::GetMaxLineWidth() const {
  int w = 0;
  // Only lines up to the current one count, and the bound on size keeps i a valid index.
  for (int i = 0; i <= m_current && i < int(m_lines.size()); ++i)
    w = std::max(w, int(m_lines[i]->m_width));
  return w;
}

// Relies on m_current indexing an existing line.
int CTextLayer::GetTextBottom() const { return m_lineTop + m_lines[m_current]->m_height; }

void CTextLayer::SetEncoding(ScriptCharset e) {
  m_encoding = e;
  if (m_renderer) m_renderer->SetEncoding(e);
  // Any custom prohibited sets are replaced by the new encoding's defaults.
  ResetKinsoku();
}

void CTextLayer::SetKinsoku(const KinsokuSet& noStart, const KinsokuSet& noEnd) {
  m_noStart = noStart.empty() ? DefaultNoStart(m_encoding) : noStart;
  m_noEnd = noEnd.empty() ? DefaultNoEnd(m_encoding) : noEnd;
}

void CTextLayer::ResetKinsoku() { SetKinsoku({}, {}); }

void CTextLayer::SetIndentPairs(const IndentPairs& pairs, bool nest) {
  m_indentPairs = pairs;
  m_nest = nest;
}

void CTextLayer::OnUpdate(const CMatrix2D& m, float alpha, int) {
  // Layout runs lazily, before the first update or draw after a change.
  if (!m_layoutValid) Layout();
  // Old lines, still vanishing, are updated and drawn before the current text, so they stay behind
  // it.
  for (const LinePtr& l : m_oldLines) l->Update(m, alpha);
  for (const LinePtr& l : m_lines) l->Update(m, alpha);
}

void CTextLayer::OnDraw(const CMatrix2D& m, float alpha, int) {
  if (!m_layoutValid) Layout();
  for (const LinePtr& l : m_oldLines) l->Draw(m, alpha);
  for (const LinePtr& l : m_lines) l->Draw(m, alpha);
}

} // namespace orvanta
