/*
 * Places, creates and sizes native top-level windows and routes their messages. CWindow::Create
 * works out the outer rectangle with PlaceOnDesktop, then creates the native window. It registers
 * that window in the handle map that Dispatch searches, and Destroy removes it again. WindowProc
 * offers a message to the virtual OnMessage first, then to the keyed handlers in ascending order
 * until one handles it. CGameWindow retries creation through FitToDesktop when the window is
 * larger than the desktop. Its OnMessage uses KeepAspect to hold the client ratio while a border
 * is dragged.
 */
#include "app/GameWindow.h"

#include "platform/NativeWindow.h"

#include <cmath>

namespace orvanta {

namespace {

// Top-level windows by handle, for message dispatch.
std::map<WindowHandle, CWindow*>& Windows() {
  static std::map<WindowHandle, CWindow*> windows;
  return windows;
}

// Centring works on the outer size: an 816-wide window on a 1920-wide desktop starts at 552.
int Centre(int requested, int desktop, int outer) { return requested == kCentred ? (desktop - outer) / 2 : requested; }

} // namespace

bool PlaceOnDesktop(int x, int y, int width, int height, int desktopWidth, int desktopHeight, int frameWidth,
                    int frameHeight, WindowPlacement& out) {
  out = {};
  // A missing width or height makes the window the whole desktop, with frame sizes left at 0, so
  // it never exceeds the desktop.
  if (width && height) {
    out.outerWidth = width + frameWidth;
    out.outerHeight = height + frameHeight;
    out.frameWidth = frameWidth;
    out.frameHeight = frameHeight;
  } else {
    out.outerWidth = desktopWidth;
    out.outerHeight = desktopHeight;
  }
  if (out.outerWidth > desktopWidth || out.outerHeight > desktopHeight) return true;
  out.x = Centre(x, desktopWidth, out.outerWidth);
  out.y = Centre(y, desktopHeight, out.outerHeight);
  return false;
}

ClientFit FitToDesktop(int width, int height, int desktopWidth, int desktopHeight, int frameWidth, int frameHeight) {
  float a = static_cast<float>(width) / static_cast<float>(height);
  int availWidth = desktopWidth - frameWidth, availHeight = desktopHeight - frameHeight;
  ClientFit f;
  // The axis that runs out of room first sets the scale. 1600x1200 on a 1280x720 desktop with a
  // 16x39 frame leaves 1264x681, which is wider than 4:3. The result is height 681, width 908 and
  // x = 186.
  if (a < static_cast<float>(availWidth) / static_cast<float>(availHeight)) {
    f.height = availHeight;
    f.width = static_cast<int>(std::floor(a * static_cast<float>(availHeight) + 0.5f));
    f.x = (desktopWidth - f.width) / 2;
  } else {
    f.width = availWidth;
    f.height = static_cast<int>(std::floor(static_cast<float>(availWidth) / a + 0.5f));
    f.y = (desktopHeight - f.height) / 2;
  }
  return f;
}

void KeepAspect(SizingRects& r, uint32_t edge, float aspect, int frameWidth, int frameHeight, bool& lastHorizontal) {
  WindowRect& to = r.to;
  const WindowRect& from = r.from;
  // The moved axis is judged from the previous step. After a horizontal adjustment, unchanged top
  // and bottom still mean a width drag; otherwise any move of left or right does.
  bool widthChanged = lastHorizontal ? (to.top == from.top && to.bottom == from.bottom)
                                     : (to.left != from.left || to.right != from.right);
  if (widthChanged) {
    int clientWidth = to.right - to.left - frameWidth;
    // Height follows the client width: 816 outer minus a 16 frame is 800, which at 4:3 gives 600 +
    // 39 = 639 outer.
    int outerHeight = static_cast<int>(std::lround(clientWidth / aspect)) + frameHeight;
    // Top corners move the top so the bottom stays put; side edges and bottom corners move the
    // bottom; the top and bottom edges leave the height alone.
    if (edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT) to.top = to.bottom - outerHeight;
    else if (edge != WMSZ_TOP && edge != WMSZ_BOTTOM) to.bottom = to.top + outerHeight;
    lastHorizontal = true;
  } else {
    int clientHeight = to.bottom - to.top - frameHeight;
    int outerWidth = static_cast<int>(std::lround(clientHeight * aspect)) + frameWidth;
    if (edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT) to.left = to.right - outerWidth;
    else if (edge != WMSZ_LEFT && edge != WMSZ_RIGHT) to.right = to.left + outerWidth;
    lastHorizontal = false;
  }
}

CWindow::~CWindow() { Destroy(); }

bool CWindow::Create(int x, int y, int width, int height, int, const std::string& className,
                     const std::string& title, uint32_t style, int showCommand, WindowHandle parent) {
  // Creating again replaces any window this object already holds.
  Destroy();
  m_className = className;
  m_style = style | WS_CLIPCHILDREN;
  m_showCommand = showCommand;
  m_parent = parent;
  GetDesktopSize(m_desktopWidth, m_desktopHeight);
  int frameWidth = 0, frameHeight = 0;
  GetFrameSize(m_style, frameWidth, frameHeight);
  WindowPlacement p;
  if (PlaceOnDesktop(x, y, width, height, m_desktopWidth, m_desktopHeight, frameWidth, frameHeight, p)) return true;
  m_x = p.x;
  m_y = p.y;
  // The requested client size is stored as given, 0 included, and ToggleFullscreen treats 0 as
  // desktop-sized.
  m_width = width;
  m_height = height;
  m_frameWidth = p.frameWidth;
  m_frameHeight = p.frameHeight;
  // A desktop-sized window (no size given) keeps the desktop's aspect
  // rather than 0 / 0.
  int clientWidth = width && height ? width : p.outerWidth - frameWidth;
  int clientHeight = width && height ? height : p.outerHeight - frameHeight;
  m_aspect = static_cast<float>(clientWidth) / static_cast<float>(clientHeight);
  m_handle = CreateNativeWindow(title, m_x, m_y, clientWidth, clientHeight, m_style);
  if (!m_handle) return true;
  // Only top-level windows are registered, so Dispatch never reaches child windows.
  if (!parent) Windows()[m_handle] = this;
  ShowNativeWindow(m_handle, showCommand != SW_HIDE);
  return false;
}

void CWindow::SetPosition(int x, int y, int width, int height, uint32_t style) {
  int frameWidth = 0, frameHeight = 0;
  GetFrameSize(style, frameWidth, frameHeight);
  // No size keeps the window desktop-sized.
  if (!width || !height) {
    width = m_desktopWidth - frameWidth;
    height = m_desktopHeight - frameHeight;
  }
  m_frameWidth = frameWidth;
  m_frameHeight = frameHeight;
  m_x = x == kCentred ? (m_desktopWidth - width - frameWidth) / 2 : x;
  m_y = y == kCentred ? (m_desktopHeight - height - frameHeight) / 2 : y;
  m_style = style;
  PlaceNativeWindow(m_handle, m_x, m_y, width, height, style);
}

void CWindow::Destroy() {
  if (!m_handle) return;
  // It is unregistered first, so Dispatch no longer finds it.
  Windows().erase(m_handle);
  DestroyNativeWindow(m_handle);
  m_handle = 0;
}

void CWindow::AddMessageHandler(intptr_t key, MessageHandler handler) { m_handlers[key] = std::move(handler); }

void CWindow::RemoveMessageHandler(intptr_t key) { m_handlers.erase(key); }

bool CWindow::OnMessage(CWindow&, uint32_t, uintptr_t, intptr_t, intptr_t&) { return true; }

intptr_t CWindow::WindowProc(uint32_t message, uintptr_t wparam, intptr_t lparam) {
  intptr_t result = 0;
  if (!OnMessage(*this, message, wparam, lparam, result)) return result;
  // A handler may remove itself: walk by key, not by iterator.
  for (auto it = m_handlers.begin(); it != m_handlers.end();) {
    intptr_t key = it->first;
    // The handler is copied, so its callable stays alive even if it removes itself. Handlers added
    // during the walk with higher keys are still reached through upper_bound.
    MessageHandler handler = it->second;
    result = 0;
    if (!handler(*this, message, wparam, lparam, result)) return result;
    it = m_handlers.upper_bound(key);
  }
  return 0;
}

bool CWindow::Dispatch(const Message& m) {
  auto it = Windows().find(m.window);
  if (it == Windows().end()) return true;
  it->second->WindowProc(m.id, m.wparam, m.lparam);
  return false;
}

bool CGameWindow::Create(int x, int y, int width, int height, int icon, const std::string& className,
                         const std::string& title, uint32_t style, int showCommand, WindowHandle parent) {
  // CWindow::Create returns false on success, so only a failure goes on to the fitting attempt.
  if (!CWindow::Create(x, y, width, height, icon, className, title, style, showCommand, parent)) return false;
  int frameWidth = 0, frameHeight = 0;
  // The frame is measured with the same style CWindow::Create uses, WS_CLIPCHILDREN included, so
  // both calls place the window alike.
  GetFrameSize(style | WS_CLIPCHILDREN, frameWidth, frameHeight);
  WindowPlacement p;
  // Failed for another reason than the desktop's size.
  if (!PlaceOnDesktop(x, y, width, height, m_desktopWidth, m_desktopHeight, frameWidth, frameHeight, p)) return true;
  // This is reached only with a non-zero size, because a zero size is desktop-sized and never too
  // large. The fitted client plus its frame fills the desktop along one axis. The fitted position
  // replaces the requested x and y.
  ClientFit f = FitToDesktop(width, height, m_desktopWidth, m_desktopHeight, frameWidth, frameHeight);
  return CWindow::Create(f.x, f.y, f.width, f.height, icon, className, title, style, showCommand, parent);
}

bool CGameWindow::OnMessage(CWindow&, uint32_t message, uintptr_t wparam, intptr_t lparam, intptr_t&) {
  if (message == WM_SIZING && m_fixedAspect) {
    int frameWidth = 0, frameHeight = 0;
    GetFrameSize(m_style, frameWidth, frameHeight);
    KeepAspect(*reinterpret_cast<SizingRects*>(lparam), static_cast<uint32_t>(wparam), m_aspect, frameWidth,
               frameHeight, m_lastHorizontal);
  }
  // Always declines, so the handlers still see WM_SIZING after the adjustment.
  return true;
}

void CGameWindow::ToggleFullscreen() {
  if (!m_fullscreen) {
    m_fullscreen = true;
    SetNativeFullscreen(m_handle, true);
    return;
  }
  // Not hidden meanwhile: the window would lose the focus, and keys still
  // held would come back as new presses when it regains it.
  m_fullscreen = false;
  SetNativeFullscreen(m_handle, false);
  int clientWidth = m_width, clientHeight = m_height;
  // A desktop-sized window is restored at the desktop size less its frame.
  if (!clientWidth || !clientHeight) {
    clientWidth = m_desktopWidth - m_frameWidth;
    clientHeight = m_desktopHeight - m_frameHeight;
  }
  PlaceNativeWindow(m_handle, m_x, m_y, clientWidth, clientHeight, m_style);
}

} // namespace orvanta
