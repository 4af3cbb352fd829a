// The message family: the script's view of text. Tags: print, rt, rp,
// font, /font, fontinit, fontdefault, ruby, /ruby, indent, prohibit, link,
// /link, linkreset, linkenable, linkdisable, chgmsg, /chgmsg, glyph,
// scein, sceout, scetween.
//
// It owns the registry of message layers and keeps, per layer, the font
// stack, the animation lists, the click-wait glyph record and the record of
// the tags that built the current page (for save data, the backlog and
// get_message_tags). A recorded tag is appended to the current layer's
// page tags unless it is replayed.
#pragma once

#include "engine/EngineCore.h"
#include "text/FontProperty.h"
#include "text/MessageLayers.h"
#include "text/TextLayer.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace orvanta {

class CEventTags;

class CMessageTags {
public:
  using TweenList = std::vector<CTextLayer::CTweenInfo>;
  using FontStack = std::deque<CFontProperty>;

  // Click-wait glyphs of one message layer.
  class CGlyphInfo : public ISerializable {
  public:
    void Save(CSerializer& out) const override;
    void Load(CSerializer& in) override;

    uint8_t homing = 0;
    uint8_t lineEnabled = 0, pageEnabled = 0;
    std::string lineLayer, pageLayer;
    int32_t lineX = 0, lineY = 0, pageX = 0, pageY = 0;
  };

  // What rebuilds a layer's page: the settings tag carried over from
  // earlier pages, the font stack at the page start, then the page tags.
  struct CMessageRecord {
    std::vector<CScriptBlock> tags;  // recorded since the last rp
    FontStack pageStartFonts;        // the layer's font stack at the last rp
    CScriptBlock carried;            // last indent or prohibit before the last rp
    CScriptBlock setting;            // last indent or prohibit since then
  };

  // The animation lists of one layer.
  struct CTweenLists {
    TweenList in, out, show, hide;
  };

  // What a save slot keeps.
  struct CState {
    std::string current;                        // current layer name
    std::deque<std::string> nameStack;          // chgmsg / /chgmsg
    CFontProperty defaults;                     // changed by fontdefault
    std::map<std::string, FontStack> fonts;     // top: the layer's font state
    std::map<std::string, CTweenLists> tweens;  // by layer name
    uint8_t inRuby = 0;
    std::string rubyBody, rubyText;
    uint8_t defaultBacklog = 0;                 // rp writes the page
    std::map<std::string, CMessageRecord> records;
    std::map<std::string, CGlyphInfo> glyphs;
  };

  // rp hands the backlog the current layer's page (by layer name).
  using PageWriter = std::function<void(const std::string& layer)>;
  // scetween's lists kept elsewhere (the backlog's), by type; null for
  // an unknown type.
  using ListFinder = std::function<TweenList*(const std::string& type)>;

  CMessageTags(IEngineCore& core, CEventTags& events);
  CMessageTags(const CMessageTags&) = delete;
  CMessageTags& operator=(const CMessageTags&) = delete;

  // Start values (engine restart): every layer forgotten, the layer ""
  // made anew with the default font state.
  void Reset();

  CMessageLayers& Layers() { return m_layers; }
  const CMessageLayers& Layers() const { return m_layers; }
  // The current layer (the layer "" until the first chgmsg).
  CLinkableTextLayer& Current();
  const std::string& CurrentName() const { return m_state.current; }
  CLinkableTextLayer* Find(const std::string& name) const { return m_layers.Find(name); }
  // Makes layer name outside the tree when it does not exist yet, with
  // its font state; the current layer stays current.
  void MakeLayer(const std::string& name);

  void SetPageWriter(PageWriter writer) { m_pageWriter = std::move(writer); }
  void SetListFinder(ListFinder finder) { m_listFinder = std::move(finder); }

  // The lists of the current layer, and the one that is always empty.
  const TweenList& InList() { return m_state.tweens[m_state.current].in; }
  const TweenList& ShowList() { return m_state.tweens[m_state.current].show; }
  const TweenList& HideList() { return m_state.tweens[m_state.current].hide; }
  const TweenList& EmptyList() const { return m_empty; }
  // The glyph record of the current layer.
  CGlyphInfo& Glyph() { return m_state.glyphs[m_state.current]; }

  // Records for save data and the backlog.
  CState& State() { return m_state; }
  const CState& State() const { return m_state; }
  CMessageRecord& Record(const std::string& name) { return m_state.records[name]; }
  const FontStack& Fonts(const std::string& name) { return m_state.fonts[name]; }
  // The records of get_message_tags for layer name (font states first when
  // allfont); true when there is no such layer.
  bool TagRecords(const std::string& name, bool allfont, std::vector<std::string>& out) const;
  // Appends b to the current layer's page tags unless replaying (voice
  // tags of the sound family arrive here too).
  void Record(const CScriptBlock& b, bool internal);

private:
  // Loading a slot chooses layers as chgmsg does.
  friend class CSaveData;

  // MessageTags.cpp
  void TagPrint(CScriptBlock& b, bool internal);
  void TagRt(CScriptBlock& b, bool internal);
  void TagRp(CScriptBlock& b, bool internal);
  void TagRuby(CScriptBlock& b, bool internal);
  void TagRubyEnd(CScriptBlock& b, bool internal);
  void TagIndent(CScriptBlock& b, bool internal);
  void TagProhibit(CScriptBlock& b, bool internal);
  void TagLink(CScriptBlock& b, bool internal);
  void TagLinkEnd(CScriptBlock& b, bool internal);
  void TagLinkEnable(CScriptBlock& b, bool internal);
  void TagLinkDisable(CScriptBlock& b, bool internal);
  // MessageFont.cpp
  void TagFont(CScriptBlock& b, bool internal);
  void TagFontEnd(CScriptBlock& b, bool internal);
  void TagFontInit(CScriptBlock& b, bool internal);
  void TagFontDefault(CScriptBlock& b, bool internal);
  // MessageLayerTags.cpp
  void TagChgmsg(CScriptBlock& b, bool internal);
  void TagChgmsgEnd(CScriptBlock& b, bool internal);
  void TagGlyph(CScriptBlock& b, bool internal);
  // SceneTween.cpp
  void TagScein(CScriptBlock& b, bool internal);
  void TagSceout(CScriptBlock& b, bool internal);
  void TagScetween(CScriptBlock& b, bool internal);

  // Records an indent or prohibit tag, also as the page setting tag.
  void StoreSetting(const CScriptBlock& b, bool internal);
  // The default property set at its start values.
  void ResetDefaults();
  // The current layer made or chosen with mode; a new name gets the
  // default font state, on the layer and as its page-start stack.
  void Select(const std::string& name, int mode);
  // The level-2 messages of a block that does not fit a line (-1) and of
  // a full page (-2), with the text from that block on.
  void LogTooWide(const CScriptBlock& b, const std::string& rest);
  void LogOverflow(const CScriptBlock& b, const std::string& rest);
  // scetween's list by type (the current layer's four, then the finder's),
  // or null.
  TweenList* ListByType(const std::string& type);
  // Marks the overflow and queues a click wait, a new page and then next.
  void QueueNewPage(std::vector<CScriptBlock> next);

  IEngineCore& m_core;
  CEventTags& m_events;
  CMessageLayers m_layers;
  CState m_state;
  const TweenList m_empty;
  PageWriter m_pageWriter;
  ListFinder m_listFinder;
};

} // namespace orvanta
