// Frames at 60 per second with a scripted keyboard and mouse: each frame
// updates the input, then the engine, and returns what debugprint said.
#pragma once

#include "GRAPHICS/TweenRegistry.h"

#include "EngineFixture.h"
#include "input/FakePlatform.h"
#include "input/Input.h"

#include <set>
#include <sstream>

namespace orvanta::test {

constexpr int LB = 1, RB = 2, BS = 8, RET = 13, SHIFT = 16, CTRL = 17, ESC = 27, SPACE = 32,
              A = 65, F5 = 116;

class FrameTest : public EngineTest {
protected:
  void TearDown() override {
    EngineTest::TearDown();
    CInput::Destroy();
  }

  // One frame with exactly these keys down; wheel > 0 pushes a notch up,
  // < 0 a notch down. Returns the debugprint data, space-separated.
  std::string Frame(std::set<int> down = {}, int wheel = 0) {
    platform.down = std::move(down);
    ++frame;
    t = static_cast<uint32_t>(frame * 1000 / 60 + 1);
    UpdateAllTweens(t); // first, as the main window does
    CInput& input = CInput::Create();
    if (wheel) input.PushWheel(wheel > 0);
    input.Update(t);
    engine->Update(t);
    return Said();
  }
  // n frames without input.
  std::string Idle(int n) {
    std::string all;
    for (int i = 0; i < n; ++i) Append(all, Frame());
    return all;
  }
  // A key pressed for one frame, then released.
  std::string Press(int key) {
    std::string all = Frame({key});
    Append(all, Frame());
    return all;
  }
  int Var(const char* name) { return engine->Variables().GetInt(name); }
  int32_t State() { return engine->State(); }

  CFakePlatform platform;
  int frame = 0;
  uint32_t t = 0;

private:
  static void Append(std::string& all, const std::string& more) {
    if (more.empty()) return;
    if (!all.empty()) all += ' ';
    all += more;
  }
  std::string Said() {
    std::istringstream lines(engine->MemoryLog());
    engine->ClearMemoryLog();
    std::string line, words;
    while (std::getline(lines, line)) {
      std::size_t at = line.find(": debugprint ");
      Append(words, at == std::string::npos ? line : line.substr(at + 13));
    }
    return words;
  }
};

} // namespace orvanta::test
