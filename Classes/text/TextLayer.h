// Text layers: a display object that lays text out in lines of unbreakable
// blocks of characters, with kinsoku line breaking, hanging punctuation,
// indents, ruby, alignment, page overflow and per-character animation.
// Lines own their blocks and blocks their characters; every character shows
// one glyph cell of the font renderer through a small image layer.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "GRAPHICS/DisplayObject.h"
#include "GRAPHICS/Layer.h"
#include "GRAPHICS/Renderer.h"
#include "text/FontProperty.h"
#include "text/FontRenderer.h"

namespace orvanta {

class CTextLayer : public CDisplayObject {
public:
  class COneLine;
  class COneBlock;
  class COneChar;
  using LinePtr = std::shared_ptr<COneLine>;
  using BlockPtr = std::shared_ptr<COneBlock>;
  using CharPtr = std::shared_ptr<COneChar>;
  using KinsokuSet = std::set<std::string>;
  using IndentPairs = std::map<std::string, std::string>;  // opening -> closing
  // Tween handles and the objects they move.
  using TweenMap = std::map<int, std::weak_ptr<CDisplayObject>>;

  // One animation of characters or blocks (filled by the scene tags).
  struct CTweenInfo {
    enum { P_LEFT, P_TOP, P_ALPHA, P_XSCALE, P_YSCALE, P_ROTATE };
    int32_t param = 6;    // property; other values animate nothing
    int32_t entire = 0;   // animate whole blocks
    int32_t ease = 31;    // easing kind (31: linear)
    int32_t diff = 0;     // offset (16.16 for the scales)
    int32_t time = 0;     // ms
    int32_t delay = 0;    // ms per display-order step
    uint8_t randomDelay = 0;
    int32_t repeat = 0;   // back-and-forth count
    uint8_t out = 0;      // run from cur to cur + diff, else from cur + diff back
  };

  // Results of PlaceBlock, and failures of AddText and Print.
  enum { PLACED = 0, REFUSED = -1, FULL = -2 };
  // Kinsoku flags of a block.
  enum { K_NOSTART = 1, K_NOEND = 2, K_INDENT = 4, K_UNINDENT = 8 };

  CTextLayer(std::shared_ptr<CFontRenderer> renderer, ILayerFactory* layers);
  ~CTextLayer() override;
  CTextLayer(const CTextLayer&) = delete;
  CTextLayer& operator=(const CTextLayer&) = delete;
  // With copyState, a deep copy: lines, blocks, characters and glyph layers
  // are cloned, nothing is shared with this layer; tweens are not copied.
  std::shared_ptr<IDisplayObject> Clone(bool copyState) const override;

  const CFontProperty& GetFontProperty() const { return m_font; }
  CFontProperty& FontProperty() { return m_font; }
  void SetFontProperty(const CFontProperty& p) { m_font = p; }
  const std::shared_ptr<CFontRenderer>& GetFontRenderer() const { return m_renderer; }

  // Largest width among the lines up to the current one.
  virtual int GetMaxLineWidth() const;
  // Top of the current line plus its height.
  virtual int GetTextBottom() const;
  virtual ScriptCharset GetEncoding() const { return m_encoding; }
  // Passes the encoding to the renderer and resets the prohibited sets.
  virtual void SetEncoding(ScriptCharset e);
  // Line-start and line-end prohibited sets; an empty one takes its
  // default in the layer's encoding.
  virtual void SetKinsoku(const KinsokuSet& noStart, const KinsokuSet& noEnd);
  virtual void ResetKinsoku();
  virtual void SetIndentPairs(const IndentPairs& pairs, bool nest);
  const KinsokuSet& GetNoStart() const { return m_noStart; }
  const KinsokuSet& GetNoEnd() const { return m_noEnd; }

  // Line breaking: PLACED, FULL (the page is full) or REFUSED (the block
  // cannot fit even on an empty page). The block is not kept on failure.
  // Blocks moved by the call that could not be placed are given back:
  // their text is in GetGivenBack().
  virtual int PlaceBlock(const BlockPtr& block);
  // Adds text unit by unit (a character, or a run of ASCII letters as one
  // word) up to its end or a zero byte. Returns the character counter, or
  // REFUSED or FULL with rest set to the text not added: the text of
  // blocks given back by the overflow first, then text from the failing
  // unit on. A unit cut short by the end of text is dropped.
  virtual int Print(std::string_view text, std::string& rest);
  virtual int Print(std::string_view text);
  // One block (a line feed starts a new line instead): the character
  // counter, or REFUSED or FULL; on FULL, GetGivenBack() holds the text of
  // earlier blocks that must be printed again before this one.
  virtual int AddText(std::string_view text, std::string_view ruby);
  const std::string& GetGivenBack() const { return m_givenBack; }
  virtual void NewLine();
  // The click-wait glyph after the text (empty: none).
  virtual void SetGlyph(const DisplayObjectPtr& glyph);
  // Removes all text; a non-empty list animates it out, and it stays drawn
  // behind the new text until the next Clear.
  virtual void Clear(const std::vector<CTweenInfo>& list);
  void Clear() { Clear({}); }
  // Starts appear animations; with cont only for characters made since the
  // previous Appear.
  virtual void Appear(const std::vector<CTweenInfo>& list, bool cont);
  virtual void FinishAppear();
  virtual void FinishAppearAndRelayout();
  virtual bool IsAppearFinished() const;
  virtual bool IsVanishFinished() const;

  virtual LinePtr CreateLine();
  virtual BlockPtr CreateBlock(std::string_view text, std::string_view ruby);
  virtual CharPtr CreateChar(uint16_t code, bool ruby);
  virtual void Layout();
  // Display order numbers of the blocks from first index start on.
  void BuildOrderQueues(int start, std::deque<double>& chars, std::deque<double>& ruby,
                        std::deque<double>& blocks) const;

  const std::vector<LinePtr>& GetLines() const { return m_lines; }
  const std::vector<LinePtr>& GetOldLines() const { return m_oldLines; }
  int GetCurrentLineIndex() const { return m_current; }
  int GetCurrentLineTop() const { return m_lineTop; }
  int GetCharCounter() const { return m_counter; }
  int GetAppearStart() const { return m_appearStart; }
  bool IsLayoutValid() const { return m_layoutValid; }
  std::size_t GetIndentDepth() const { return m_indentWidths.size(); }

protected:
  void OnUpdate(const CMatrix2D& m, float alpha, int flags) override;
  void OnDraw(const CMatrix2D& m, float alpha, int flags) override;
  // Copies every field of o; lines and old lines become clones.
  void CopyTextStateFrom(const CTextLayer& o);
  COneLine& CurrentLine() { return *m_lines[m_current]; }
  // Display index, properties, glyph layer and advance of a new character.
  void InitChar(COneChar& c, uint16_t code, bool ruby);
  // Finishes the current line and starts a new one below it.
  void BreakLine();
  // An empty block of the top indent width on the current line; the line
  // start flag is left as it was.
  void AddIndentBlock();
  // Line breaking itself; PlaceBlock's moves of earlier blocks recurse here,
  // so only the block handed to PlaceBlock counts as newly placed.
  int Place(const BlockPtr& block);
  // Starts the tweens of list for the current lines' blocks from first
  // index start on, into map.
  void AnimateLines(const std::vector<CTweenInfo>& list, int start, TweenMap& map);
  // Adds b to the given-back text and lowers the counter to its first index.
  void GiveBack(const COneBlock& b);
  // Moves the blocks of held onto the current line; FULL when one of them
  // no longer fits (it and the rest are given back).
  int PlaceHeld(const std::vector<BlockPtr>& held);

  std::shared_ptr<CFontRenderer> m_renderer;
  ILayerFactory* m_layers;
  CFontProperty m_font;
  ScriptCharset m_encoding = ShiftJis;
  KinsokuSet m_noStart, m_noEnd;
  IndentPairs m_indentPairs;
  uint8_t m_nest = 0;
  uint8_t m_layoutValid = 0, m_lineStart = 0, m_pullBack = 0;
  std::deque<std::string> m_closers;
  std::deque<int> m_indentWidths;
  int32_t m_current = 0, m_lineTop = 0, m_counter = 0, m_appearStart = 0;
  std::vector<LinePtr> m_lines, m_oldLines;
  TweenMap m_appearTweens, m_vanishTweens;
  std::string m_givenBack;
  int32_t m_givenBackCounter = -1;  // lowest index given back, -1 none
};

class CTextLayer::COneChar : public CDisplayObject {
public:
  // Left and top are x and y inside the block.
  int GetWidth() const override { return m_advance; }
  virtual void ApplyProperties();
  int GetAdvance() const { return m_advance; }
  int GetIndex() const { return m_index; }
  const LayerPtr& GetGlyphLayer() const { return m_glyph; }
  // A deep copy (the glyph layer cloned).
  virtual CharPtr CloneChar() const;

  int32_t m_index = 0;
  int32_t m_x = 0, m_y = 0;
  LayerPtr m_glyph;
  int32_t m_advance = 0;
  int32_t m_charAlpha = 255, m_charXScale = 65536, m_charYScale = 65536, m_charRotate = 0;

protected:
  void CopyCharFrom(const COneChar& o);
  void OnDraw(const CMatrix2D& m, float alpha, int flags) override;
};

class CTextLayer::COneBlock : public CDisplayObject,
                               public std::enable_shared_from_this<CTextLayer::COneBlock> {
public:
  int GetWidth() const override { return m_width; }
  int GetHeight() const override { return m_height; }
  // Position, alpha, scales and rotation from the block's state, then the
  // same for every character.
  void ApplyProperties();
  void Animate(const CTweenInfo& info, std::deque<double>& queue, std::deque<double>& ruby,
               TweenMap& map);
  // Holds g right after the block, or at the start of the next line.
  void SetGlyph(const DisplayObjectPtr& g, bool nextLine);
  // First body character's index, 0 without body characters.
  int GetFirstIndex() const;
  // Last ruby character's index, else the last body character's, else 0.
  int GetLastIndex() const;
  bool IsEmpty() const { return m_body.empty() && m_ruby.empty(); }
  BlockPtr CloneBlock() const;

  int32_t m_width = 0, m_height = 0;
  int32_t m_x = 0, m_y = 0;
  int32_t m_kinsoku = 0;
  std::vector<CharPtr> m_body, m_ruby;
  int32_t m_blockAlpha = 255, m_blockXScale = 65536, m_blockYScale = 65536, m_blockRotate = 0;
  int32_t m_style = 0;
  DisplayObjectPtr m_glyph;
  std::string m_text, m_rubyText;  // what the block was made from

protected:
  void OnUpdate(const CMatrix2D& m, float alpha, int flags) override;
  void OnDraw(const CMatrix2D& m, float alpha, int flags) override;
};

class CTextLayer::COneLine : public CDisplayObject {
public:
  int GetWidth() const override { return m_width; }
  int GetHeight() const override { return m_height; }
  void SetAnchors(const CFontProperty& p);
  // Animate on every block from first index start on; the queues are
  // consumed across lines.
  void AnimateBlocks(int start, const CTweenInfo& info, std::deque<double>& queue,
                     std::deque<double>& ruby, TweenMap& map);
  void AddBlock(const BlockPtr& b);
  BlockPtr PopBlock();
  // Aligns the blocks and sets the height of an empty line.
  void Finish(const CFontProperty& p);
  void SetGlyph(const DisplayObjectPtr& g);
  const std::vector<BlockPtr>& GetBlocks() const { return m_blocks; }
  const DisplayObjectPtr& GetGlyph() const { return m_glyph; }
  LinePtr CloneLine() const;

  int32_t m_width = 0, m_height = 0;
  std::vector<BlockPtr> m_blocks;
  DisplayObjectPtr m_glyph;

protected:
  void OnUpdate(const CMatrix2D& m, float alpha, int flags) override;
  void OnDraw(const CMatrix2D& m, float alpha, int flags) override;
};

} // namespace orvanta
