#include "app/GameWindow.h"
#include "platform/NativeWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace orvanta;

TEST(WindowPlacement, Table) {
  struct {
    int x, y, width, height, desktopWidth, desktopHeight, frameWidth, frameHeight;
    bool fails;
    WindowPlacement expected;
  } cases[] = {
      // centred with its frame
      {kCentred, kCentred, 800, 600, 1920, 1080, 16, 38, false, {552, 221, 816, 638, 16, 38}},
      // a position given is kept
      {10, 20, 800, 600, 1920, 1080, 16, 38, false, {10, 20, 816, 638, 16, 38}},
      // exactly the desktop
      {kCentred, kCentred, 1008, 730, 1024, 768, 16, 38, false, {0, 0, 1024, 768, 16, 38}},
      // no size: as large as the desktop, no frame counted
      {kCentred, kCentred, 0, 0, 1920, 1080, 16, 38, false, {0, 0, 1920, 1080, 0, 0}},
      {kCentred, kCentred, 640, 0, 1920, 1080, 16, 38, false, {0, 0, 1920, 1080, 0, 0}},
      // too large in either direction
      {kCentred, kCentred, 1280, 720, 1024, 768, 16, 38, true, {}},
      {kCentred, kCentred, 800, 731, 1024, 768, 16, 38, true, {}},
  };
  for (auto& c : cases) {
    WindowPlacement p;
    std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
    ASSERT_EQ(PlaceOnDesktop(c.x, c.y, c.width, c.height, c.desktopWidth, c.desktopHeight, c.frameWidth,
                             c.frameHeight, p),
              c.fails)
        << what;
    if (c.fails) continue;
    EXPECT_EQ(p.x, c.expected.x) << what;
    EXPECT_EQ(p.y, c.expected.y) << what;
    EXPECT_EQ(p.outerWidth, c.expected.outerWidth) << what;
    EXPECT_EQ(p.outerHeight, c.expected.outerHeight) << what;
    EXPECT_EQ(p.frameWidth, c.expected.frameWidth) << what;
    EXPECT_EQ(p.frameHeight, c.expected.frameHeight) << what;
  }
}

TEST(WindowPlacement, FitToASmallDesktopKeepsTheAspectRatio) {
  // Wide: the width fills the desktop, centred vertically.
  ClientFit wide = FitToDesktop(1280, 720, 1024, 768, 16, 38);
  EXPECT_EQ(wide.width, 1008);
  EXPECT_EQ(wide.height, 567);
  EXPECT_EQ(wide.x, 0);
  EXPECT_EQ(wide.y, 100);
  // Tall: the height fills it, centred horizontally (547.5 rounds up).
  ClientFit tall = FitToDesktop(600, 800, 1024, 768, 16, 38);
  EXPECT_EQ(tall.height, 730);
  EXPECT_EQ(tall.width, 548);
  EXPECT_EQ(tall.x, 238);
  EXPECT_EQ(tall.y, 0);
  // The fitted window then fits.
  WindowPlacement p;
  EXPECT_FALSE(PlaceOnDesktop(wide.x, wide.y, wide.width, wide.height, 1024, 768, 16, 38, p));
}

TEST(WindowSizing, FixedAspectFollowsTheDraggedBorder) {
  const int fw = 16, fh = 38;
  const float aspect = 800.0f / 600.0f;
  const WindowRect from{100, 100, 100 + 800 + fw, 100 + 600 + fh};
  struct {
    const char* what;
    uint32_t edge;
    WindowRect to;
    bool lastHorizontal;
    WindowRect expected;
    bool horizontalAfter;
  } cases[] = {
      {"right edge to 1000 pixels", WMSZ_RIGHT, {100, 100, 1116, 738}, false, {100, 100, 1116, 888}, true},
      {"top-right corner moves the top", WMSZ_TOPRIGHT, {100, 100, 1116, 738}, false, {100, -50, 1116, 738}, true},
      {"left edge moves the bottom", WMSZ_LEFT, {-100, 100, 916, 738}, false, {-100, 100, 916, 888}, true},
      {"bottom edge to 750 pixels", WMSZ_BOTTOM, {100, 100, 916, 888}, false, {100, 100, 1116, 888}, false},
      {"top edge moves the right", WMSZ_TOP, {100, -50, 916, 738}, false, {100, -50, 1116, 738}, false},
      {"bottom-left corner moves the left", WMSZ_BOTTOMLEFT, {100, 100, 916, 888}, false, {-100, 100, 916, 888}, false},
      // After a horizontal drag a corner drag that moved the bottom counts
      // as a height change, though the width changed too.
      {"corner after horizontal", WMSZ_BOTTOMRIGHT, {100, 100, 1000, 888}, true, {100, 100, 1116, 888}, false},
      {"corner after vertical", WMSZ_BOTTOMRIGHT, {100, 100, 1116, 800}, false, {100, 100, 1116, 888}, true},
  };
  for (auto& c : cases) {
    SizingRects r{from, c.to};
    bool horizontal = c.lastHorizontal;
    KeepAspect(r, c.edge, aspect, fw, fh, horizontal);
    EXPECT_EQ(r.to, c.expected) << c.what;
    EXPECT_EQ(horizontal, c.horizontalAfter) << c.what;
  }
}

// The whole road of a drag: SDL events as SDL delivers them, their
// translation, the window's handling and the size set back on the window.
TEST(WindowSizing, FixedAspectHoldsThroughTheWindowSystem) {
  struct Headless {
    std::string error;
    bool failed = InitWindowSystem(true, error);
    ~Headless() { QuitWindowSystem(); }
  } sdl;
  ASSERT_FALSE(sdl.failed) << sdl.error;
  CGameWindow window;
  ASSERT_FALSE(window.Create(kCentred, kCentred, 800, 600, 0, "t", "t", WS_OVERLAPPEDWINDOW, SW_SHOWNORMAL, 0));
  window.SetFixedAspect(true);
  // Every message waiting: what a handler makes SDL send comes after the
  // end of the polling round.
  std::vector<Message> seen;
  auto pump = [&] {
    seen.clear();
    for (int round = 0; round < 2; round++)
      for (Message m; PeekMessage(m);) {
        seen.push_back(m);
        CWindow::Dispatch(m);
      }
  };
  auto ids = [&] {
    std::vector<uint32_t> v;
    for (const Message& m : seen) v.push_back(m.id);
    return v;
  };
  auto size = [&] {
    int w = 0, h = 0;
    GetNativeClientSize(window.GetHandle(), w, h);
    return std::pair{w, h};
  };
  pump();

  // The player drags the right border to 1000 (the first size change the
  // window sees): SDL takes the new size, queues SIZE_CHANGED, then RESIZED.
  SDL_Window* w = SDL_GetWindowFromID(window.GetHandle());
  SDL_SetWindowSize(w, 1000, 600);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_RESIZED;
  e.window.windowID = window.GetHandle();
  e.window.data1 = 1000;
  e.window.data2 = 600;
  SDL_PushEvent(&e);
  pump();
  ASSERT_EQ(ids(), (std::vector<uint32_t>{WM_SIZE, WM_SIZING, WM_SIZE}));
  EXPECT_EQ(seen[1].wparam, WMSZ_RIGHT);
  EXPECT_EQ(std::pair(LoWord(seen[2].lparam), HiWord(seen[2].lparam)), std::pair(1000, 750));
  EXPECT_EQ(size(), std::pair(1000, 750));

  // A size set by the program is no drag.
  SDL_SetWindowSize(w, 800, 500);
  pump();
  EXPECT_EQ(ids(), std::vector<uint32_t>{WM_SIZE});
  EXPECT_EQ(size(), std::pair(800, 500));
}

TEST(WindowMessages, OnMessageFirstThenHandlersInKeyOrder) {
  struct CTestWindow : CWindow {
    bool OnMessage(CWindow&, uint32_t message, uintptr_t, intptr_t, intptr_t& result) override {
      if (message != 1) return true;
      result = 11;
      return false;
    }
  } window;
  std::vector<int> seen;
  auto handler = [&](int key, uint32_t handles) {
    return [&seen, key, handles](CWindow&, uint32_t message, uintptr_t, intptr_t, intptr_t& result) {
      seen.push_back(key);
      if (message != handles) return true;
      result = key;
      return false;
    };
  };
  window.AddMessageHandler(30, handler(30, 3));
  window.AddMessageHandler(10, handler(10, 2));
  window.AddMessageHandler(20, handler(20, 3));
  EXPECT_EQ(window.WindowProc(1, 0, 0), 11); // the window's own handling wins
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(window.WindowProc(3, 0, 0), 20); // stops at the first that handles it
  EXPECT_EQ(seen, (std::vector<int>{10, 20}));
  seen.clear();
  EXPECT_EQ(window.WindowProc(4, 0, 0), 0); // nobody
  EXPECT_EQ(seen, (std::vector<int>{10, 20, 30}));
  window.RemoveMessageHandler(20);
  seen.clear();
  EXPECT_EQ(window.WindowProc(3, 0, 0), 30);
  EXPECT_EQ(seen, (std::vector<int>{10, 30}));
}

TEST(WindowMessages, AHandlerMayRemoveItself) {
  CWindow window;
  int calls = 0;
  window.AddMessageHandler(1, [&](CWindow& w, uint32_t, uintptr_t, intptr_t, intptr_t&) {
    ++calls;
    w.RemoveMessageHandler(1);
    return true;
  });
  window.AddMessageHandler(2, [&](CWindow&, uint32_t, uintptr_t, intptr_t, intptr_t& result) {
    result = 5;
    return false;
  });
  EXPECT_EQ(window.WindowProc(7, 0, 0), 5);
  EXPECT_EQ(window.WindowProc(7, 0, 0), 5);
  EXPECT_EQ(calls, 1);
}
