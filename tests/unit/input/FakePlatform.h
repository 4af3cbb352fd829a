// A scripted keyboard and mouse installed as the platform input for the
// lifetime of a test.
#pragma once

#include "platform/PlatformInput.h"

#include <set>

namespace orvanta {

class CFakePlatform : public IPlatformInput {
public:
  CFakePlatform() { SetPlatformInput(this); }
  ~CFakePlatform() override { SetPlatformInput(nullptr); }

  bool IsDown(int vk) const override { return down.count(vk) != 0; }
  bool GetCursor(int& x, int& y) const override {
    if (!inside) return false;
    x = cursorX;
    y = cursorY;
    return true;
  }
  bool HasFocus() const override { return focus; }
  void WarpCursor(int x, int y) override {
    cursorX = warpX = x;
    cursorY = warpY = y;
    ++warps;
  }
  bool ButtonsSwapped() const override { return swapped; }

  std::set<int> down;
  bool focus = true, inside = true, swapped = false;
  int cursorX = 10, cursorY = 10;
  int warpX = -1, warpY = -1, warps = 0;
};

} // namespace orvanta
