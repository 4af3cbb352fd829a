// The game's window: runs the frame loop around the engine, owns the
// engine, and handles closing, full screen, the wheel and screen-saver
// input.
#pragma once

#include "app/GameApplication.h"
#include "app/Launcher.h"
#include "app/GameWindow.h"

#include <memory>
#include <string>
#include <vector>

namespace orvanta {

class CInput;
class COrvanta;
class IRenderWindow;

class CMainWindow : public CGameApplication, public CGameWindow {
public:
  CMainWindow();
  // Deletes the engine (or abandons it, see KeepEngineAtExit), then the
  // window.
  ~CMainWindow() override;
  // The program is about to end: the engine is left to the end of the
  // process instead of being freed piece by piece (its loaded scripts can
  // hold a great many small records). Off by default; tests leave it off.
  static void KeepEngineAtExit(bool keep);

  // Creates the window, the input object and the engine, and starts the
  // boot script. True on failure.
  bool Create(int x, int y, int width, int height, int icon, const std::string& className, const std::string& title,
              uint32_t style, int showCommand, WindowHandle parent) override;
  void Update() override;
  void Render() override;
  bool OnMessage(CWindow& window, uint32_t message, uintptr_t wparam, intptr_t lparam, intptr_t& result) override;

  COrvanta* Engine() { return m_engine.get(); }
  // Frames to write as PNG once they are rendered (--screenshot).
  void SetScreenshots(std::vector<ScreenshotRequest> list) { m_screenshots = std::move(list); }

protected:
  // --frames: the game is closed as the player would close it.
  void OnFrameLimit() override { PostMessage(GetHandle(), WM_CLOSE); }

private:
  bool UsesSoftwareRenderer() const;
  void Close() { PostMessage(GetHandle(), WM_DESTROY); }

  void WriteScreenshots();
  void AdvanceSound(uint32_t t);

  CInput* m_input = nullptr;
  std::unique_ptr<IRenderWindow> m_renderWindow;
  std::unique_ptr<COrvanta> m_engine;
  std::vector<ScreenshotRequest> m_screenshots;
  bool m_screenSaver = false;
  int m_firstMoveX = 0, m_firstMoveY = 0; // screen-saver mode: first pointer position
  bool m_destroyed = false;
  uint32_t m_soundStart = 0; // the real clock at the first frame, for the mix
  std::string m_caption;
};

} // namespace orvanta
