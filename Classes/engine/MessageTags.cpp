// The message family: registration, the records, text, pages, ruby,
// line-breaking settings and links.
#include "engine/MessageTags.h"

#include "GRAPHICS/Layer.h"
#include "app/Ini.h"
#include "engine/EventTags.h"
#include "text/LinkableTextLayer.h"

namespace orvanta {

namespace {

const char kTooWide[] = "%s(%d): このシナリオブロックは単体で一行に収まらないため無視されます。(%s)";
const char kOverflow[] = "%s(%d): メッセージレイヤーがあふれました。(%s)";
const char kRubyTwice[] = "%s(%d): [%s] rubyタグは二重にできません。";
const char kNoRuby[] = "%s(%d): [%s] 対になるrubyタグが見つかりません。";

bool Flag(const CScriptBlock& b, const char* key) { return Has(b, key) && Param(b, key) != "0"; }

// The characters of text one by one, by the lead-byte test of cs.
std::vector<std::string> Characters(const std::string& text, ScriptCharset cs) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = CharLength(text.data() + i, text.data() + text.size(), cs);
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

} // namespace

CMessageTags::CMessageTags(IEngineCore& core, CEventTags& events)
    : m_core(core), m_events(events), m_layers(core.Stage()) {
  core.RegisterTag("print", this, &CMessageTags::TagPrint);
  core.RegisterTag("rt", this, &CMessageTags::TagRt);
  core.RegisterTag("rp", this, &CMessageTags::TagRp);
  core.RegisterTag("font", this, &CMessageTags::TagFont);
  core.RegisterTag("/font", this, &CMessageTags::TagFontEnd);
  core.RegisterTag("fontinit", this, &CMessageTags::TagFontInit);
  core.RegisterTag("fontdefault", this, &CMessageTags::TagFontDefault);
  core.RegisterTag("ruby", this, &CMessageTags::TagRuby);
  core.RegisterTag("/ruby", this, &CMessageTags::TagRubyEnd);
  core.RegisterTag("indent", this, &CMessageTags::TagIndent);
  core.RegisterTag("prohibit", this, &CMessageTags::TagProhibit);
  core.RegisterTag("link", this, &CMessageTags::TagLink);
  core.RegisterTag("/link", this, &CMessageTags::TagLinkEnd);
  core.RegisterTag("linkreset", this, &CMessageTags::TagLinkEnable);
  core.RegisterTag("linkenable", this, &CMessageTags::TagLinkEnable);
  core.RegisterTag("linkdisable", this, &CMessageTags::TagLinkDisable);
  core.RegisterTag("chgmsg", this, &CMessageTags::TagChgmsg);
  core.RegisterTag("/chgmsg", this, &CMessageTags::TagChgmsgEnd);
  core.RegisterTag("glyph", this, &CMessageTags::TagGlyph);
  core.RegisterTag("scein", this, &CMessageTags::TagScein);
  core.RegisterTag("sceout", this, &CMessageTags::TagSceout);
  core.RegisterTag("scetween", this, &CMessageTags::TagScetween);
}

// The default faces are kept in the script charset, as the script names
// faces in it.
void CMessageTags::Reset() {
  m_layers.Clear();
  m_layers.SetEncoding(m_core.Charset());
  m_state = CState();
  ResetDefaults();
  Select("", 0);
}

CLinkableTextLayer& CMessageTags::Current() {
  if (CLinkableTextLayer* layer = m_layers.Current()) return *layer;
  return m_layers.Select(m_state.current, 0);
}

// A font state kept for a name before its layer exists (the backlog's
// page-mode layer) becomes the new layer's.
void CMessageTags::Select(const std::string& name, int mode) {
  m_state.current = name;
  const bool made = !m_layers.Find(name);
  CLinkableTextLayer& layer = m_layers.Select(name, mode);
  auto fonts = m_state.fonts.find(name);
  if (fonts != m_state.fonts.end()) {
    if (made && !fonts->second.empty()) layer.SetFontProperty(fonts->second.back());
    return;
  }
  layer.SetFontProperty(m_state.defaults);
  m_state.fonts[name].assign(1, m_state.defaults);
  m_state.records[name].pageStartFonts = m_state.fonts[name];
}

void CMessageTags::MakeLayer(const std::string& name) {
  if (m_layers.Find(name)) return;
  const std::string current = m_state.current;
  Select(name, 0);
  Select(current, 0);
}

void CMessageTags::Record(const CScriptBlock& b, bool internal) {
  if (!internal) m_state.records[m_state.current].tags.push_back(b);
}

bool CMessageTags::TagRecords(const std::string& name, bool allfont, std::vector<std::string>& out) const {
  if (!m_layers.Find(name)) return true;
  if (allfont) {
    auto fonts = m_state.fonts.find(name);
    if (fonts != m_state.fonts.end())
      for (const CFontProperty& font : fonts->second) out.push_back(font.ToText());
  }
  auto record = m_state.records.find(name);
  if (record != m_state.records.end())
    for (const CScriptBlock& tag : record->second.tags) out.push_back(tag.ToCommaList(m_core.Charset()));
  return false;
}

void CMessageTags::LogTooWide(const CScriptBlock& b, const std::string& rest) {
  m_core.Log(2, m_core.Text(kTooWide), m_core.CurrentFile().c_str(), b.line, rest.c_str());
}

void CMessageTags::LogOverflow(const CScriptBlock& b, const std::string& rest) {
  m_core.Log(2, m_core.Text(kOverflow), m_core.CurrentFile().c_str(), b.line, rest.c_str());
}

// The three run before the next script block, in this order, even when
// the overflowing block came from the pending queue itself.
void CMessageTags::QueueNewPage(std::vector<CScriptBlock> next) {
  m_core.Variables().SetInt("s.overflowed", 1);
  auto& pending = m_core.Caret().pending;
  const int line = next.front().line;
  for (auto it = next.rbegin(); it != next.rend(); ++it) pending.push_front(std::move(*it));
  pending.emplace_front("rp", line);
  pending.emplace_front("@", line);
}

// A print cut short records what it printed, so that a replay shows the
// page as it is; the rest of an overflow is recorded on the next page.
void CMessageTags::TagPrint(CScriptBlock& b, bool internal) {
  std::string data = Param(b, "data");
  if (m_state.inRuby) {
    m_state.rubyBody += data;
    Record(b, internal);
    return;
  }
  std::string rest;
  const int result = Current().Print(data, rest);
  if (result != CTextLayer::REFUSED && result != CTextLayer::FULL) {
    Record(b, internal);
    return;
  }
  // The rest may start with blocks of earlier prints held back from a
  // full line.
  std::string printed = rest.size() < data.size() ? data.substr(0, data.size() - rest.size()) : "";
  if (result == CTextLayer::REFUSED) {
    LogTooWide(b, rest);
  } else {
    LogOverflow(b, rest);
    QueueNewPage({CScriptBlock("print", "data", rest, b.line)});
  }
  if (!printed.empty()) Record(CScriptBlock("print", "data", printed, b.line), internal);
}

void CMessageTags::TagRt(CScriptBlock& b, bool internal) {
  Current().NewLine();
  Record(b, internal);
}

void CMessageTags::TagRp(CScriptBlock& b, bool internal) {
  if (!internal) {
    const bool backlog = Has(b, "backlog") ? Param(b, "backlog") != "0" : m_state.defaultBacklog != 0;
    if (backlog && m_pageWriter) m_pageWriter(m_state.current);
    CMessageRecord& record = m_state.records[m_state.current];
    record.tags.clear();
    record.pageStartFonts = m_state.fonts[m_state.current];
    if (!record.setting.command.empty()) {
      record.carried = std::move(record.setting);
      record.setting = CScriptBlock();
    }
  }
  if (m_core.IsSkipping()) Current().Clear();
  else Current().Clear(m_state.tweens[m_state.current].out);
}

void CMessageTags::TagRuby(CScriptBlock& b, bool internal) {
  if (m_state.inRuby) {
    m_core.Log(1, m_core.Text(kRubyTwice), m_core.CurrentFile().c_str(), b.line, b.command.c_str());
  } else {
    m_state.inRuby = 1;
    m_state.rubyBody.clear();
    m_state.rubyText = Param(b, "text");
  }
  Record(b, internal);
}

// The group is one block. Refused as too wide, the /ruby is still recorded
// so that a replay leaves ruby mode. A full page takes the group whole to
// the next one: after the click wait and the new page come the blocks the
// overflow gave back and the group again as ruby, its body and this /ruby,
// so the new page's record rebuilds it.
void CMessageTags::TagRubyEnd(CScriptBlock& b, bool internal) {
  if (!m_state.inRuby) {
    m_core.Log(1, m_core.Text(kNoRuby), m_core.CurrentFile().c_str(), b.line, b.command.c_str());
    return;
  }
  const int result = Current().AddText(m_state.rubyBody, m_state.rubyText);
  if (result == CTextLayer::FULL) {
    LogOverflow(b, m_state.rubyBody);
    std::vector<CScriptBlock> next;
    const std::string& givenBack = Current().GetGivenBack();
    if (!givenBack.empty()) next.emplace_back("print", "data", givenBack, b.line);
    next.emplace_back("ruby", "text", m_state.rubyText, b.line);
    if (!m_state.rubyBody.empty()) next.emplace_back("print", "data", m_state.rubyBody, b.line);
    next.push_back(b);
    m_state.inRuby = 0;
    QueueNewPage(std::move(next));
    return;
  }
  if (result == CTextLayer::REFUSED) LogTooWide(b, m_state.rubyBody);
  m_state.inRuby = 0;
  Record(b, internal);
}

void CMessageTags::StoreSetting(const CScriptBlock& b, bool internal) {
  Record(b, internal);
  if (!internal) m_state.records[m_state.current].setting = b;
}

// Characters paired in order: an opening bracket, then its closing one; an
// odd one at the end is ignored.
void CMessageTags::TagIndent(CScriptBlock& b, bool internal) {
  std::vector<std::string> chars = Characters(Param(b, "pair"), m_core.Charset());
  CTextLayer::IndentPairs pairs;
  for (std::size_t i = 0; i + 1 < chars.size(); i += 2) pairs[chars[i]] = chars[i + 1];
  Current().SetIndentPairs(pairs, Flag(b, "nest"));
  StoreSetting(b, internal);
}

void CMessageTags::TagProhibit(CScriptBlock& b, bool internal) {
  CTextLayer::KinsokuSet head, foot;
  for (std::string& c : Characters(Param(b, "head"), m_core.Charset())) head.insert(std::move(c));
  for (std::string& c : Characters(Param(b, "foot"), m_core.Charset())) foot.insert(std::move(c));
  Current().SetKinsoku(head, foot);
  StoreSetting(b, internal);
}

// The link's click runs this tag as an event handler; a label without a
// file means the file current now.
void CMessageTags::TagLink(CScriptBlock& b, bool internal) {
  CScriptBlock tag = b;
  if (Has(tag, "label") && !Has(tag, "file")) tag.parameters["file"] = m_core.CurrentFile();
  CEventTags& events = m_events;
  Current().BeginLink([&events, tag] { events.OnEvent(ILayer::EVENT_CLICK, true, tag); });
  Record(b, internal);
}

void CMessageTags::TagLinkEnd(CScriptBlock& b, bool internal) {
  Current().EndLink();
  Record(b, internal);
}

void CMessageTags::TagLinkEnable(CScriptBlock&, bool) { Current().EnableLinks(); }

void CMessageTags::TagLinkDisable(CScriptBlock&, bool) { Current().DisableLinks(); }

} // namespace orvanta
