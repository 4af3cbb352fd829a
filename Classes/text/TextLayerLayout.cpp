// Text layers: cutting text into blocks, building blocks and characters,
// line breaking with kinsoku, hanging and indents, and the layout pass.
#include "text/TextLayer.h"

#include <algorithm>
#include <cmath>

namespace orvanta {

namespace {

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

} // namespace

// ---- text in

int CTextLayer::Print(std::string_view text, std::string& rest) {
  const char *p = text.data(), *end = p + text.size();
  // Feeds one character per AddText call, except that a run of ASCII letters goes in as one block
  // of at most 1023 bytes so a word wraps as a whole; a NUL byte ends the input.
  while (p < end && *p) {
    unsigned char c = static_cast<unsigned char>(*p);
    std::size_t n = 1 + std::size_t(IsLeadByte(c, m_encoding));
    if (n > std::size_t(end - p)) break;  // cut short by the end: dropped
    if (n == 1 && IsAsciiLetter(c))
      while (n < 1023 && p + n < end && IsAsciiLetter(static_cast<unsigned char>(p[n]))) ++n;
    int r = AddText(std::string_view(p, n), {});
    // A negative result means the page cannot take this block. rest gets the text given back from
    // earlier blocks, then all input from this block on, ready to print again.
    if (r < 0) {
      std::string left = m_givenBack;  // text may view rest itself
      left.append(p, end);
      rest = std::move(left);
      return r;
    }
    p += n;
  }
  return m_counter;
}

int CTextLayer::Print(std::string_view text) {
  std::string rest;
  return Print(text, rest);
}

// CreateBlock numbers the characters it builds, so every failure path resets m_counter: to its
// value on entry, or lower when Place gave back blocks, so reprinted text reuses their indexes.
int CTextLayer::AddText(std::string_view text, std::string_view ruby) {
  m_givenBack.clear();
  m_givenBackCounter = -1;
  // A leading newline breaks the line, and any bytes after it are ignored.
  if (!text.empty() && text[0] == '\n') {
    NewLine();
    return m_counter;
  }
  int counter = m_counter;
  BlockPtr b = CreateBlock(text, ruby);
  if (b->m_width > m_font.width) {
    m_counter = counter;
    return REFUSED;
  }
  int r = PlaceBlock(b);
  if (r != PLACED) {
    m_counter = m_givenBackCounter >= 0 ? std::min(counter, int(m_givenBackCounter)) : counter;
    return r;
  }
  // An opening character records the current line width as the indent for following lines and
  // pushes its closer. Only the first level is kept unless m_nest is set, and the closer pops one
  // level.
  if ((b->m_kinsoku & K_INDENT) && (m_indentWidths.empty() || m_nest)) {
    m_indentWidths.push_back(m_lines[m_current]->m_width);
    m_closers.push_back(m_indentPairs[b->m_text]);
  } else if ((b->m_kinsoku & K_UNINDENT) && !m_indentWidths.empty()) {
    m_indentWidths.pop_back();
    m_closers.pop_back();
  }
  return m_counter;
}

void CTextLayer::NewLine() {
  m_layoutValid = 0;
  m_lineStart = 1;
  BreakLine();
  if (!m_indentWidths.empty()) AddIndentBlock();
}

void CTextLayer::BreakLine() {
  COneLine& l = CurrentLine();
  l.Finish(m_font);
  m_lineTop += l.m_height;
  ++m_current;
  m_lines.push_back(CreateLine());
}

void CTextLayer::AddIndentBlock() {
  uint8_t lineStart = m_lineStart;
  BlockPtr b = CreateBlock({}, {});
  // CreateBlock clears m_lineStart, so it is restored here; otherwise the indent block would stop
  // the next character from counting as a line start.
  m_lineStart = lineStart;
  b->m_width = m_indentWidths.back();
  CurrentLine().AddBlock(b);
}

// ---- factories

CTextLayer::LinePtr CTextLayer::CreateLine() { return std::make_shared<COneLine>(); }

CTextLayer::BlockPtr CTextLayer::CreateBlock(std::string_view text, std::string_view ruby) {
  auto b = std::make_shared<COneBlock>();
  const CFontProperty& f = m_font;
  b->m_blockAlpha = f.entireAlpha;
  b->m_blockXScale = f.entireXScale;
  b->m_blockYScale = f.entireYScale;
  b->m_blockRotate = f.entireRotate;
  b->m_style = f.style;
  b->m_text = text;
  b->m_rubyText = ruby;

  if (!text.empty() &&
      text.size() == 1 + std::size_t(IsLeadByte(static_cast<unsigned char>(text[0]), m_encoding))) {
    std::string s(text);
    // A character at line start gets no no-start or no-end flag.
    if (!m_lineStart) {
      if (m_noStart.count(s)) b->m_kinsoku |= K_NOSTART;
      if (m_noEnd.count(s)) b->m_kinsoku |= K_NOEND;
    }
    if (m_indentPairs.count(s)) b->m_kinsoku |= K_INDENT;
    else if (!m_closers.empty() && m_closers.back() == s) b->m_kinsoku |= K_UNINDENT;
  }
  m_lineStart = 0;

  // The characters of one row, in the font of face and size.
  auto row = [&](std::string_view t, const std::string& face, uint8_t size, bool isRuby,
                 std::vector<CharPtr>& out) {
    int width = 0;
    if (size == 0 || t.empty() || !m_renderer) return width;
    bool bold = f.style & CFontProperty::STYLE_BOLD, italic = f.style & CFontProperty::STYLE_ITALIC;
    bool under = f.style & CFontProperty::STYLE_UNDERLINE;
    bool strike = f.style & CFontProperty::STYLE_STRIKEOUT;
    CFontRenderer& r = *m_renderer;
    if (r.GetFace() != face || r.GetSize() != size || r.GetBold() != bold ||
        r.GetItalic() != italic || r.GetUnderline() != under || r.GetStrikeout() != strike)
      r.SetFont(face, 128, size, bold, italic, under, strike);
    r.SetShadow(f.style & CFontProperty::STYLE_SHADOW);
    r.SetOutline(f.style & CFontProperty::STYLE_OUTLINE);
    const char *p = t.data(), *end = p + t.size();
    while (p < end) {
      std::size_t n = 1 + std::size_t(IsLeadByte(static_cast<unsigned char>(*p), m_encoding));
      if (n > std::size_t(end - p)) break;  // cut short by the end: dropped
      CharPtr c = CreateChar(r.CharCode(p, end), isRuby);
      width += c->m_advance;
      out.push_back(std::move(c));
      p += n;
    }
    return width;
  };
  int body = row(text, f.face, f.size, false, b->m_body);
  int rubyWidth = row(ruby, f.rubyFace, f.rubySize, true, b->m_ruby);

  // Side by side from 0, or spread with equal gaps over the wider row.
  auto place = [](std::vector<CharPtr>& chars, double gap) {
    // With gap 2, two characters of advance 10 land at 2 and 14.
    double pos = gap;
    for (const CharPtr& c : chars) {
      c->m_x = int(std::floor(pos));
      pos += c->m_advance + gap;
    }
  };
  // Each advance includes kerning, so the last character's kerning is subtracted before the rows
  // are compared. Ruby 30 against body 20 spreads four body characters with gap 10/5 = 2.
  int bw = body - (b->m_body.empty() ? 0 : f.kerning);
  int rw = rubyWidth - (b->m_ruby.empty() ? 0 : f.rubyKerning);
  if (bw < rw) {
    b->m_width = rubyWidth;
    place(b->m_ruby, 0);
    place(b->m_body, double(rw - bw) / double(b->m_body.size() + 1));
  } else if (rw < bw) {
    b->m_width = body;
    place(b->m_body, 0);
    place(b->m_ruby, double(bw - rw) / double(b->m_ruby.size() + 1));
  } else {
    b->m_width = body;
    place(b->m_body, 0);
    place(b->m_ruby, 0);
  }

  b->m_height = f.BlockHeight();
  bool shadow = f.style & CFontProperty::STYLE_SHADOW;
  bool outline = f.style & CFontProperty::STYLE_OUTLINE;
  // The body row sits below the ruby row and the top and middle spacing, one pixel lower for a
  // shadow and two for an outline.
  int bodyY = f.rubySize + f.spaceTop + f.spaceMiddle + (shadow ? 1 : 0) + (outline ? 2 : 0);
  for (const CharPtr& c : b->m_body) c->m_y = bodyY;
  for (const CharPtr& c : b->m_ruby) c->m_y = f.spaceTop;
  return b;
}

CTextLayer::CharPtr CTextLayer::CreateChar(uint16_t code, bool ruby) {
  auto c = std::make_shared<COneChar>();
  InitChar(*c, code, ruby);
  return c;
}

void CTextLayer::InitChar(COneChar& c, uint16_t code, bool ruby) {
  const CFontProperty& f = m_font;
  // The index is taken and m_counter advanced even when the glyph renders empty; m_advance then
  // keeps its default.
  c.m_index = m_counter;
  c.m_charAlpha = f.alpha;
  c.m_charXScale = f.xScale;
  c.m_charYScale = f.yScale;
  c.m_charRotate = f.rotate;
  CFontRenderer::CClippedSurface h =
      m_renderer->RenderGlyph(code, uint32_t(f.color), uint32_t(f.shadowColor),
                              uint32_t(f.outlineColor));
  if (!h.Empty() && m_layers) {
    c.m_glyph = m_layers->Create();
    c.m_glyph->SetSurface(h.surface);
    c.m_glyph->SetClip({h.x, h.y, h.width, h.height});
    c.SetAnchorX(c.m_glyph->GetWidth() / 2);
    c.SetAnchorY(c.m_glyph->GetHeight() / 2);
    c.m_glyph->SetLayerMode(f.layerMode);
    c.m_advance = c.m_glyph->GetWidth() + (ruby ? f.rubyKerning : f.kerning);
  }
  ++m_counter;
}

// ---- line breaking

int CTextLayer::PlaceBlock(const BlockPtr& block) { return Place(block); }

void CTextLayer::GiveBack(const COneBlock& b) {
  // Appends the block's text and lowers m_givenBackCounter to the smallest character index seen,
  // in body or ruby.
  m_givenBack += b.m_text;
  for (const std::vector<CharPtr>* row : {&b.m_body, &b.m_ruby})
    for (const CharPtr& c : *row)
      if (m_givenBackCounter < 0 || c->m_index < m_givenBackCounter)
        m_givenBackCounter = c->m_index;
}

int CTextLayer::PlaceHeld(const std::vector<BlockPtr>& held) {
  for (std::size_t i = 0; i < held.size(); ++i) {
    if (Place(held[i]) == PLACED) continue;
    // On the first block that fails, that block and all after it are given back in order.
    for (std::size_t j = i; j < held.size(); ++j) GiveBack(*held[j]);
    return FULL;
  }
  return PLACED;
}

int CTextLayer::Place(const BlockPtr& b) {
  m_layoutValid = 0;
  COneLine* line = &CurrentLine();
  const int width = m_font.width;

  // On overflow, trailing no-end blocks are held so they move to the new line with this block; at
  // least one block always stays on the old line.
  if (line->m_width + b->m_width > width) {
    std::vector<BlockPtr> held;
    while (line->m_blocks.size() >= 2 && (line->m_blocks.back()->m_kinsoku & K_NOEND))
      held.insert(held.begin(), line->PopBlock());
    BreakLine();
    if (!m_indentWidths.empty()) {
      // An indent that leaves no room for this block is dropped for good, along with its closer.
      if (m_indentWidths.back() + b->m_width > width) {
        m_indentWidths.pop_back();
        m_closers.pop_back();
      } else {
        AddIndentBlock();
      }
    }
    if (PlaceHeld(held) != PLACED) return FULL;
    int r = Place(b);
    if (r == PLACED || held.empty()) return r;
    // The held blocks must not end this page without the block they lead.
    std::vector<BlockPtr>& now = CurrentLine().m_blocks;
    if (now.size() < held.size() || !std::equal(held.begin(), held.end(), now.end() - held.size()))
      return r;
    std::string after = std::move(m_givenBack);
    m_givenBack.clear();
    for (std::size_t i = 0; i < held.size(); ++i) CurrentLine().PopBlock();
    for (const BlockPtr& h : held) GiveBack(*h);
    m_givenBack += after;
    return r;
  }

  const bool onlyIndent = line->m_blocks.empty() ||
                          (line->m_blocks.size() == 1 && line->m_blocks[0]->IsEmpty());
  if (m_lineTop + b->m_height > m_font.height)
    return m_current == 0 && onlyIndent ? REFUSED : FULL;

  // A no-start character that would open a line either hangs past the width on the previous line,
  // when the font allows hanging, or pulls that line's last block down to go with it.
  if (m_current > 0 && (b->m_kinsoku & K_NOSTART) &&
      (line->m_blocks.empty() || (!m_indentWidths.empty() && line->m_blocks.size() == 1 &&
                                  line->m_blocks[0]->IsEmpty()))) {
    COneLine& prev = *m_lines[m_current - 1];
    if (m_font.hung && !m_pullBack && prev.m_width != 0 && prev.m_width <= width) {
      prev.AddBlock(b);  // hangs past the width
      prev.Finish(m_font);
      return PLACED;
    }
    if (prev.m_blocks.size() > 1) {
      // This is set while moved is placed so that, if moved is itself no-start, it cannot hang
      // back onto the line it came from; the next Place reaching the end clears it.
      m_pullBack = 1;
      BlockPtr moved = prev.PopBlock();
      int r = Place(moved);
      prev.Finish(m_font);
      if (r != PLACED) {
        GiveBack(*moved);
        return r;
      }
      return Place(b);
    }
  }

  m_pullBack = 0;
  line->AddBlock(b);
  return PLACED;
}

// ---- layout

void CTextLayer::Layout() {
  const CFontProperty& f = m_font;
  if (!CurrentLine().m_blocks.empty()) CurrentLine().Finish(f);
  int h = 0, widest = 0;
  for (const LinePtr& l : m_lines) {
    l->SetLeft(f.left);
    l->SetTop(f.top + h);
    h += l->m_height;
    widest = std::max(widest, int(l->m_width));
  }
  if (f.anchorCenter) {
    m_font.entireAnchorX = f.align == CFontProperty::ALIGN_LEFT    ? widest / 2
                           : f.align == CFontProperty::ALIGN_RIGHT ? f.width - widest / 2
                                                                   : f.width / 2;
    m_font.entireAnchorY = h / 2;
  }
  for (const LinePtr& l : m_lines) l->SetAnchors(f);
  m_layoutValid = 1;
}

void CTextLayer::SetGlyph(const DisplayObjectPtr& g) {
  for (const auto* lines : {&m_oldLines, &m_lines})
    for (const LinePtr& l : *lines) {
      l->SetGlyph(nullptr);
      for (const BlockPtr& b : l->m_blocks) b->SetGlyph(nullptr, false);
    }
  if (!g) return;
  COneLine& l = CurrentLine();
  if (l.m_blocks.empty()) {
    l.SetGlyph(g);
  } else if (m_font.hung ? l.m_width <= m_font.width : l.m_width + g->GetWidth() <= m_font.width) {
    l.m_blocks.back()->SetGlyph(g, false);
  } else {
    l.m_blocks.front()->SetGlyph(g, true);
  }
}

} // namespace orvanta
