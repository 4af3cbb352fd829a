// The widget family's tags: ime, dialog.
#include "engine/WidgetTags.h"

#include "GRAPHICS/Stage.h"
#include "GRAPHICS/GraphicRenderer.h"
#include "GRAPHICS/soft/GdiRenderer.h"
#include "app/Ini.h"
#include "engine/Orvanta.h"
#include "input/Dialog.h"
#include "input/Ime.h"
#include "input/TextField.h"
#include "platform/NativeWindow.h"
#include "script/OrvantaVariables.h"
#include "text/LinkableTextLayer.h"
#include "util/StringUtil.h"

#include <cstring>

namespace orvanta {

namespace {

// The active renderer as the software one, or null when another renderer is active; the overlay
// paints only into a software frame.
CGdiRenderer* SoftwareRenderer(CStage& stage) {
  return dynamic_cast<CGdiRenderer*>(stage.Renderer().GetActiveRenderer().get());
}

} // namespace

// The dialog is made once here and takes its clock from the engine's frame time, as the text field
// does through Now.
CWidgetTags::CWidgetTags(COrvanta& engine)
    : m_engine(engine), m_dialog(std::make_unique<CDialog>([this] { return Now(); })) {
  engine.RegisterTag("ime", this, &CWidgetTags::TagIme);
  engine.RegisterTag("dialog", this, &CWidgetTags::TagDialog);
}

CWidgetTags::~CWidgetTags() { StopNativeTextInput(); }

uint32_t CWidgetTags::Now() const { return m_engine.FrameTime(); }

void CWidgetTags::TagIme(CScriptBlock& b, bool) {
  std::string var = Param(b, "varname"), text = Param(b, "default");
  // The variable name is captured by value, so the callback keeps working after the block is gone;
  // with no varname the typed text is stored nowhere.
  auto onChange = [this, var](const std::string& typed) {
    if (!var.empty()) m_engine.Variables().SetString(var, typed);
  };
  // Any earlier ime or field is destroyed before the new one is made, so this tag leaves only one
  // of the two slots filled.
  m_ime.reset();
  m_field.reset();
  if (Param(b, "type") == "field") {
    // Stage pixels to client pixels, truncated.
    CStage& stage = m_engine.Stage();
    float scale = stage.GetScale();
    // Example: left=100 at scale 1.5 with an offset of 10 gives 100*1.5+10 = 160; the cast
    // truncates, so 160.9 would also give 160.
    int x = static_cast<int>(Atoi(Param(b, "left")) * scale + stage.GetOffsetX());
    int y = static_cast<int>(Atoi(Param(b, "top")) * scale + stage.GetOffsetY());
    int width = static_cast<int>(Atoi(Param(b, "width")) * scale);
    int height = static_cast<int>(Atoi(Param(b, "height")) * scale);
    auto field = std::make_unique<CTextField>(m_window, m_engine.Charset(), [this] { return Now(); });
    field->Create(x, y, width, height, text);
    field->SetOnChange(onChange);
    field->SetOnEnd([this] { OnInputEnd(); });
    m_field = std::move(field);
    StartNativeTextInput(x, y, width, height);
  } else {
    CMessageTags& messages = m_engine.Messages();
    auto ime = std::make_unique<CIme>(m_window);
    std::shared_ptr<CLinkableTextLayer> layer = messages.Layers().FindShared(messages.CurrentName());
    ime->Start(layer, text);
    ime->SetOnChange(onChange);
    ime->SetOnEnd([this] { OnInputEnd(); });
    m_ime = std::move(ime);
    CStage& stage = m_engine.Stage();
    // With no current message layer the native input falls back to the client origin.
    int x = layer ? static_cast<int>(layer->GetLeft() * stage.GetScale() + stage.GetOffsetX()) : 0;
    int y = layer ? static_cast<int>(layer->GetTop() * stage.GetScale() + stage.GetOffsetY()) : 0;
    // A 1 by 1 rectangle at the layer's top-left corner places the native input there.
    StartNativeTextInput(x, y, 1, 1);
  }
  // The capture is set before the wait starts, so keys typed from the next update on trigger no
  // role.
  m_engine.KeyConfig().SetKeyboardCaptured(true);
  m_engine.SetState(IEngineCore::STATUS_WAITING);
}

// The key that ended the input is still a fresh press in this frame's
// update: the capture ends with the frame after it, unless another input
// has started by then.
void CWidgetTags::ReleaseCaptureLater() {
  // The nested call puts the release one deferred pass later than a single Defer would; the check
  // then keeps the capture when a new ime, field or dialog has started meanwhile.
  m_engine.Defer([this] {
    m_engine.Defer([this] {
      if (!m_ime && !m_field && !m_dialog->IsShown()) m_engine.KeyConfig().SetKeyboardCaptured(false);
    });
  });
}

void CWidgetTags::OnInputEnd() {
  StopNativeTextInput();
  ReleaseCaptureLater();
  m_engine.Defer([this] { m_ime.reset(); });
  m_engine.Defer([this] { m_field.reset(); });
  // EndWait runs now, while the ending object stays alive until the deferred resets run.
  m_engine.EndWait();
}

void CWidgetTags::TagDialog(CScriptBlock& b, bool) {
  // Each dialog tag overwrites the names and size that OnDialogEnd reads; an absent varname or
  // textfield leaves "" so nothing is stored for it.
  m_dialogVar = Param(b, "varname");
  m_dialogTextVar = Param(b, "textfield");
  m_dialogSize = Atoi(Param(b, "textfieldsize"));
  // A text input appears only when textfield is given, even with an empty value.
  bool input = Has(b, "textfield");
  // The state is set before Show, so the OnDialogEnd of a failed Show ends a wait that already
  // exists.
  m_engine.SetState(IEngineCore::STATUS_DIALOG);
  if (m_dialog->Show(m_window, Param(b, "title"), Param(b, "message"), Has(b, "varname"), input,
                    m_engine.Charset(), [this](bool ok, const std::string& text) { OnDialogEnd(ok, text); })) {
    // Not shown: the wait ends at once, as if cancelled.
    OnDialogEnd(false, {});
    return;
  }
  m_engine.KeyConfig().SetKeyboardCaptured(true);
  if (input) {
    // The native input is placed over the dialog's text box as the dialog laid it out.
    const WidgetRect& r = m_dialog->Layout().text;
    StartNativeTextInput(r.x, r.y, r.width, r.height);
  }
}

void CWidgetTags::OnDialogEnd(bool ok, const std::string& text) {
  StopNativeTextInput();
  ReleaseCaptureLater();
  COrvantaVariables& vars = m_engine.Variables();
  if (!m_dialogVar.empty()) vars.SetInt(m_dialogVar, ok ? 1 : 0);
  // textfieldsize caps the stored text in characters of the engine's charset: size 5 keeps "abcde"
  // of "abcdefg"; 0 or less keeps the whole text.
  if (!m_dialogTextVar.empty())
    vars.SetString(m_dialogTextVar,
                   m_dialogSize > 0 ? SubstrChars(text, 0, static_cast<std::size_t>(m_dialogSize), m_engine.Charset())
                                    : text);
  m_engine.EndWait();
}

bool CWidgetTags::DrawOverlay(CStage& stage) {
  // An ime lives in m_ime and is never painted here; a field that is not a CTextField is skipped
  // too.
  auto* field = dynamic_cast<CTextField*>(m_field.get());
  if (!field && !m_dialog->IsShown()) return false;
  CGdiRenderer* renderer = SoftwareRenderer(stage);
  if (!renderer) return false;
  CSurface& frame = renderer->GetFrame();
  // The whole frame is saved, pitch times height bytes: pitch 2560 and height 600 give 1,536,000
  // bytes.
  std::size_t bytes = static_cast<std::size_t>(frame.GetPitch()) * static_cast<std::size_t>(frame.GetHeight());
  if (!bytes) return false;
  m_saved.resize(bytes);
  std::memcpy(m_saved.data(), frame.GetLine(0), bytes);
  if (field) field->Draw(frame);
  m_dialog->Draw(frame);
  renderer->PresentRect(0, 0, frame.GetWidth(), frame.GetHeight());
  return true;
}

void CWidgetTags::RemoveOverlay(CStage& stage) {
  CGdiRenderer* renderer = SoftwareRenderer(stage);
  if (!renderer) return;
  CSurface& frame = renderer->GetFrame();
  // The copy goes back only while its size still matches the frame, so a frame resized since
  // DrawOverlay, or one never saved, is left as it is.
  if (m_saved.size() == static_cast<std::size_t>(frame.GetPitch()) * static_cast<std::size_t>(frame.GetHeight()))
    std::memcpy(frame.GetLine(0), m_saved.data(), m_saved.size());
}

} // namespace orvanta
