#include "app/MainWindow.h"

#include "GRAPHICS/Capture.h"
#include "GRAPHICS/Stage.h"
#include "GRAPHICS/TweenRegistry.h"
#include "app/DynamicVariables.h"
#include "engine/Orvanta.h"
#include "input/Input.h"
#include "platform/MessageBox.h"
#include "platform/Mixer.h"
#include "platform/NativeWindow.h"
#include "platform/RenderWindow.h"
#include "util/Charset.h"

#include <cstdio>

namespace orvanta {

namespace {

const char kDesktopTooSmall[] = "デスクトップ解像度が不足しているため起動できません。";
constexpr uint32_t kSizingStyles = WS_THICKFRAME | WS_MAXIMIZEBOX;
constexpr uintptr_t VK_RETURN = 13, VK_F4 = 115;

bool g_keepEngine = false;
// An engine kept for the end of the process, still reachable from here.
COrvanta* g_keptEngine = nullptr;

} // namespace

CMainWindow::CMainWindow() = default;

void CMainWindow::KeepEngineAtExit(bool keep) { g_keepEngine = keep; }

// A kept engine owns nothing that must be released before the process
// ends; only tweens call back into it, and they go as its destructor would
// send them.
CMainWindow::~CMainWindow() {
  if (g_keepEngine && m_engine) {
    CTweenRegistry::Instance().Clear();
    g_keptEngine = m_engine.release();
  }
  m_engine.reset();
  Destroy();
}

bool CMainWindow::Create(int x, int y, int width, int height, int icon, const std::string& className,
                         const std::string& title, uint32_t style, int showCommand, WindowHandle parent) {
  if (CGameWindow::Create(x, y, width, height, icon, className, title, style, showCommand, parent)) return true;
  CDynamicVariables& store = CDynamicVariables::Instance();
  SetFixedAspect(store.GetBool("ini.FixedAspectRatio"));
  m_screenSaver = store.GetBool("ini.ScreenSaver");
  m_input = &CInput::Create();
  m_renderWindow = std::make_unique<CNativeRenderWindow>(GetHandle());
  m_engine = std::make_unique<COrvanta>(m_renderWindow.get());
  m_engine->SetFullScreenQuery([this] { return IsFullscreen(); });
  m_engine->Widgets().SetWindow(this);
  if (UsesSoftwareRenderer()) {
    // The software renderer draws at the requested size only.
    if (GetWidth() != width || GetHeight() != height) {
      ShowMessageBox("", kDesktopTooSmall, MB_OK);
      return true;
    }
    SetPosition(GetX(), GetY(), GetWidth(), GetHeight(), GetStyle() & ~kSizingStyles);
  }
  return m_engine->Initialize();
}

// The stage tells which back end draws. Before the engine exists there is
// no frame to resize either.
bool CMainWindow::UsesSoftwareRenderer() const { return !m_engine || m_engine->Stage().IsSoftware(); }

void CMainWindow::Update() {
  uint32_t t = m_fps.GetTime();
  UpdateAllTweens(t);
  if (m_engine->State() != COrvanta::STATUS_DIALOG) m_input->Update(t);
  m_engine->Update(t);
  AdvanceSound(t);
  if (m_engine->State() == COrvanta::STATUS_EXITING) Close();
  m_fps.SetNoWait(m_engine->IsSkipping());
  if (m_engine->Caption() != m_caption) {
    m_caption = m_engine->Caption();
    // Window titles are UTF-8; Shift_JIS games convert theirs.
    SetNativeWindowTitle(GetHandle(),
                         m_engine->Charset() == ShiftJis ? SjisToUtf8(m_caption) : m_caption);
  }
}

// Unless a device pulls it, the mix follows the engine clock: after the
// update of frame n (from 0) it holds round(44100 (n + 1) / 60) sample
// frames on the virtual clock, else the time since the first frame and one
// frame more.
void CMainWindow::AdvanceSound(uint32_t t) {
  CMixer& mixer = Mixer();
  if (!mixer.IsClockDriven()) return;
  uint64_t end;
  if (m_fps.IsVirtualClock()) {
    end = ((uint64_t(FrameCount()) + 1) * CMixer::kRate * 2 + 60) / 120;
  } else {
    if (!m_soundStart) m_soundStart = t;
    end = uint64_t(t - m_soundStart) * CMixer::kRate / 1000 + CMixer::kRate / 60;
  }
  mixer.Advance(end);
}

// The text field and the dialog go over the shown frame, screenshots
// included.
void CMainWindow::Render() {
  CStage& stage = m_engine->Stage();
  stage.Render();
  bool overlay = m_engine->Widgets().DrawOverlay(stage);
  WriteScreenshots();
  if (overlay) m_engine->Widgets().RemoveOverlay(stage);
}

// A request for a frame whose drawing was skipped takes the next one.
void CMainWindow::WriteScreenshots() {
  for (auto it = m_screenshots.begin(); it != m_screenshots.end();) {
    if (it->frame > FrameCount()) {
      ++it;
      continue;
    }
    CSurface frame;
    if (m_engine->Stage().Renderer().Capture(frame) || WritePngFile(frame, it->file))
      std::fprintf(stderr, "orvanta: cannot write screenshot %s\n", it->file.c_str());
    it = m_screenshots.erase(it);
  }
}

bool CMainWindow::OnMessage(CWindow& window, uint32_t message, uintptr_t wparam, intptr_t lparam,
                            intptr_t& result) {
  CGameWindow::OnMessage(window, message, wparam, lparam, result);
  switch (message) {
  case WM_DESTROY:
    // Posted, so it may come more than once: the game closes once.
    if (m_destroyed) return false;
    m_destroyed = true;
    if (m_engine && m_engine->State() != COrvanta::STATUS_EXITING) m_engine->SaveData().OnWindowDestroyed();
    PostQuitMessage(0);
    return false;
  case WM_SIZE:
    if (m_engine && !UsesSoftwareRenderer() && wparam == SIZE_MAXIMIZED) ToggleFullscreen();
    if (m_engine) m_engine->Stage().OnResize();
    return false;
  case WM_CLOSE:
    Close();
    return false;
  case WM_KEYDOWN:
  case WM_LBUTTONDOWN:
  case WM_RBUTTONDOWN:
  case WM_MBUTTONDOWN:
    if (m_screenSaver) Close();
    return true; // the text widgets listen too
  case WM_SYSKEYDOWN:
    if (m_screenSaver) Close();
    if (wparam == VK_RETURN) {
      if (!UsesSoftwareRenderer()) ToggleFullscreen();
    } else if (wparam == VK_F4) {
      Close();
    }
    return false;
  case WM_MOUSEMOVE:
    if (m_screenSaver) {
      int x = LoWord(lparam), y = HiWord(lparam);
      if (!m_firstMoveX && !m_firstMoveY) {
        m_firstMoveX = x;
        m_firstMoveY = y;
      } else if (x != m_firstMoveX || y != m_firstMoveY) {
        Close();
      }
    }
    return false;
  case WM_MOUSEWHEEL:
    if (m_screenSaver) Close();
    if (m_input) m_input->PushWheelDelta(WheelDelta(wparam));
    return false;
  default:
    return true;
  }
}

} // namespace orvanta
