// The backlog family: writebacklog, backlog, backloglayer; the pages rp
// hands over, the backlog's animation lists for scetween, and the steps
// of page mode for the frame update.
#include "engine/BacklogTags.h"

#include "GRAPHICS/OrvantaLayer.h"
#include "GRAPHICS/Stage.h"
#include "app/Ini.h"
#include "engine/MessageTags.h"
#include "engine/SoundTags.h"
#include "script/OrvantaVariables.h"
#include "text/LinkableTextLayer.h"
#include "util/StringUtil.h"

namespace orvanta {

namespace {

// Present, not empty and not "0".
bool On(const CScriptBlock& b, const char* key) {
  // Absent and empty both read as off, since ParamView gives an empty view for a missing key; only
  // the exact text "0" is also off, so clear="00" counts as on.
  std::string_view v = ParamView(b, key);
  return !v.empty() && v != "0";
}

} // namespace

CBacklogTags::CBacklogTags(IEngineCore& core, CMessageTags& messages, CSoundTags& sound)
    : m_core(core), m_messages(messages), m_sound(sound) {
  // The list finder dereferences m_backlog on each call, so it reaches whichever backlog Renew
  // installed last.
  core.RegisterTag("writebacklog", this, &CBacklogTags::TagWriteBacklog);
  core.RegisterTag("backlog", this, &CBacklogTags::TagBacklog);
  core.RegisterTag("backloglayer", this, &CBacklogTags::TagBacklogLayer);
  m_messages.SetPageWriter([this](const std::string& layer) { WritePage(layer); });
  m_messages.SetListFinder([this](const std::string& type) -> CBackLog::TweenList* {
    CBackLog& b = *m_backlog;
    if (type == "backlog_down_in") return &b.downIn;
    if (type == "backlog_down_out") return &b.downOut;
    if (type == "backlog_up_in") return &b.upIn;
    if (type == "backlog_up_out") return &b.upOut;
    return nullptr;
  });
  // A backlog with no page template, no voice replay and a 0×0 size, so m_backlog is never null
  // before Reset or Renew runs.
  m_backlog = std::make_shared<CBackLog>(nullptr, nullptr, 0, 0);
}

CBacklogTags::~CBacklogTags() = default;

// The page-mode layer, once made, starts from the default font state.
void CBacklogTags::Reset() {
  m_state = CState();
  CMessageTags::CState& messages = m_messages.State();
  // Seeds a missing page-mode layer with one copy of the default font, for both the current stack
  // and the page-start stack.
  if (!m_messages.Find(m_state.layerName)) {
    messages.fonts[m_state.layerName].assign(1, messages.defaults);
    messages.records[m_state.layerName].pageStartFonts = messages.fonts[m_state.layerName];
  }
  Renew();
}

// Scroll pages are built from a text-free copy of the current layer.
void CBacklogTags::Renew() {
  auto pageTemplate = std::dynamic_pointer_cast<CLinkableTextLayer>(m_messages.Current().Clone(true));
  // When the clone is not a linkable text layer the template stays null, as in the constructor's
  // backlog.
  if (pageTemplate) pageTemplate->Clear();
  CSoundTags& sound = m_sound;
  const CStage& stage = m_core.Stage();
  // The replay callback holds the sound family by reference, so that family must outlive the
  // backlog.
  m_backlog = std::make_shared<CBackLog>(
      pageTemplate, [&sound](const CScriptBlock& voice) { sound.ReplayVoice(voice); },
      stage.GetWidth(), stage.GetHeight());
}

void CBacklogTags::WritePage(const std::string& messageLayer) {
  CLinkableTextLayer* layer = m_messages.Find(messageLayer);
  if (!layer) return;
  const CMessageTags::CMessageRecord& record = m_messages.Record(messageLayer);
  // The annotation is read from the variable each time a page is written, so a page carries the
  // value current at that moment.
  m_backlog->WritePage(*layer, record.pageStartFonts, record.tags, m_state.includeFont != 0,
                       m_core.Variables().GetString("s.backlog.annotation"));
}

bool CBacklogTags::Enter() {
  // Enter is true exactly when EnterPageMode returned false.
  return !m_backlog->EnterPageMode(m_messages.Layers().FindShared(m_state.layerName));
}

bool CBacklogTags::Step(bool close, bool up, bool down) {
  // With close set, PageStep is not called at all.
  return close || m_backlog->PageStep(up, down);
}

void CBacklogTags::TagWriteBacklog(CScriptBlock& b, bool) {
  // Unlike On, an empty mode turns writing on: absent gives false, mode="" gives true, mode="0"
  // gives false.
  m_messages.State().defaultBacklog = Has(b, "mode") && Param(b, "mode") != "0";
}

void CBacklogTags::TagBacklog(CScriptBlock& b, bool) {
  // A backlog tag without allow sets allowed to 1, because the empty default differs from "0"; an
  // empty includefont likewise gives 1.
  m_state.allowed = Param(b, "allow") != "0";
  if (Has(b, "includefont")) m_state.includeFont = Param(b, "includefont") != "0";
  if (Has(b, "messagelayer")) {
    m_state.layerName = Param(b, "messagelayer");
    m_messages.MakeLayer(m_state.layerName);
  }
  // Keyed by the current message layer; without layer= the stored id is kept and only switched
  // off.
  auto& companion = m_state.companions[m_messages.CurrentName()];
  if (Has(b, "layer")) companion = {1, Param(b, "layer")};
  else companion.first = 0;
  if (Has(b, "hide")) {
    std::vector<std::string> ids = Split(Param(b, "hide"), ",", {}, m_core.Charset());
    // hide replaces the whole set; duplicate ids collapse into one.
    m_state.hideSet = std::set<std::string>(ids.begin(), ids.end());
  }
  if (On(b, "clear")) m_backlog->Clear();
}

void CBacklogTags::TagBacklogLayer(CScriptBlock& b, bool) {
  CBackLog& backlog = *m_backlog;
  // id is taken first, so a bind in the same tag uses the new name for the root layer.
  if (Has(b, "id")) m_state.layerName = Param(b, "id");
  if (Has(b, "write")) m_messages.State().defaultBacklog = On(b, "write");
  if (Has(b, "includefont")) m_state.includeFont = On(b, "includefont");
  if (Has(b, "bind")) {
    const std::shared_ptr<COrvantaLayer>& root = m_core.Stage().Root();
    if (On(b, "bind")) {
      // A new root node holding this backlog is set only when Bind() returns false.
      if (!backlog.Bind()) root->SetLayer(m_state.layerName, std::make_shared<COrvantaLayer>(m_backlog));
    } else {
      root->SetLayer(m_state.layerName, nullptr);
      backlog.ExitPage();
    }
  }
  // clear is ignored while any page is shown or page mode has a current page.
  if (Has(b, "clear") && backlog.FirstShown() < 0 && backlog.CurrentPage() < 0) backlog.Clear();
  COrvantaVariables& vars = m_core.Variables();
  // Each parameter's value names the variable that receives the figure; all four are read before
  // this tag changes any margin.
  const std::pair<const char*, int> queries[] = {
      {"get_page_size", int(backlog.PageCount())},
      {"get_displayed_page_min", backlog.FirstShown()},
      {"get_displayed_page_max", backlog.LastShown()},
      {"get_scroll_max", backlog.ScrollMinimum()}};
  for (const auto& [key, value] : queries)
    if (Has(b, key)) vars.SetInt(Param(b, key), value);
  if (Has(b, "page")) {
    const int page = Atoi(Param(b, "page"));
    // A page outside 0..PageCount()-1 leaves both variables untouched.
    if (page >= 0 && std::size_t(page) < backlog.PageCount()) {
      if (Has(b, "get_page_annotation"))
        vars.SetString(Param(b, "get_page_annotation"), backlog.Page(std::size_t(page)).annotation);
      if (Has(b, "get_page_offset"))
        vars.SetInt(Param(b, "get_page_offset"), backlog.Page(std::size_t(page)).offset);
    }
  }
  if (Has(b, "set_margin_top")) backlog.SetMarginTop(Atoi(Param(b, "set_margin_top")));
  if (Has(b, "set_margin_middle")) backlog.SetMarginMiddle(Atoi(Param(b, "set_margin_middle")));
  if (Has(b, "set_margin_bottom")) backlog.SetMarginBottom(Atoi(Param(b, "set_margin_bottom")));
}

} // namespace orvanta
