#include "text/BackLog.h"

#include "text/LinkableTextLayer.h"

namespace orvanta {

// Placeholder until the backlog lands: keeps nothing.
CBackLog::CBackLog(std::shared_ptr<CLinkableTextLayer> pageTemplate, VoicePlayer voice,
                   int screenWidth, int screenHeight)
    : m_template(std::move(pageTemplate)), m_voice(std::move(voice)),
      m_screenWidth(screenWidth), m_screenHeight(screenHeight) {}
CBackLog::~CBackLog() = default;
void CBackLog::CPage::Save(CSerializer&) const {}
void CBackLog::CPage::Load(CSerializer&) {}
void CBackLog::WritePage(CLinkableTextLayer&, const FontStack&, const std::vector<CScriptBlock>&, bool,
                         const std::string&) {}
void CBackLog::RenderPage(CLinkableTextLayer&, const FontStack&, const TagList&, bool) {}
bool CBackLog::EnterPageMode(std::shared_ptr<CLinkableTextLayer>) { return true; }
bool CBackLog::PageStep(bool, bool) { return true; }
void CBackLog::ExitPage() {}
bool CBackLog::Bind() { return true; }
void CBackLog::Clear() {}
void CBackLog::SetTop(int v) { CDisplayObject::SetTop(v); }
void CBackLog::SetMargins(int top, int middle, int bottom) {
  m_marginTop = top;
  m_marginMiddle = middle;
  m_marginBottom = bottom;
}
void CBackLog::Save(CSerializer&) const {}
void CBackLog::Load(CSerializer&) {}
void CBackLog::OnUpdate(const CMatrix2D&, float, int) {}
void CBackLog::OnDraw(const CMatrix2D&, float, int) {}

} // namespace orvanta
