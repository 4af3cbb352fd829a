/*
 * Holds the process's IPlatformInput pointer, falling back to an object that reports nothing down,
 * no cursor and no focus, and ignores warps.
 */
#include "platform/PlatformInput.h"

namespace orvanta {

namespace {

class CNoInput : public IPlatformInput {
public:
  bool IsDown(int) const override { return false; }
  bool GetCursor(int&, int&) const override { return false; }
  bool HasFocus() const override { return false; }
  void WarpCursor(int, int) override {}
};

CNoInput g_none;
IPlatformInput* g_input = &g_none;

} // namespace

IPlatformInput& GetPlatformInput() { return *g_input; }
// Null reinstalls the empty input, so GetPlatformInput never dereferences null.
void SetPlatformInput(IPlatformInput* input) { g_input = input ? input : &g_none; }

} // namespace orvanta
