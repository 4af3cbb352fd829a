// The dialog's geometry in message and input mode and cut to a small
// parent, and its keys and clicks over synthetic messages.
#include "app/GameWindow.h"
#include "input/Dialog.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace orvanta {
namespace {

using Lines = std::vector<std::string>;

TEST(DialogLayout, SizesAndCentring) {
  struct Case {
    const char* what;
    Lines lines;
    bool input, cancel;
    WidgetRect client, ok, cancelButton;
  };
  const std::string long30(30, 'x');
  const Case cases[] = {
      // 22 characters: 240 x 80, centred in 640 x 480; OK centred alone.
      {"one line", {"hi"}, false, false, {200, 200, 240, 80}, {270, 240, 100, 30}, {}},
      // OK centred in the left half, Cancel in the right half.
      {"three lines", {"a", "b", "c"}, false, true, {200, 180, 240, 120}, {210, 260, 100, 30}, {330, 260, 100, 30}},
      // 30 bytes widen the dialog to 320.
      {"long line", {long30}, false, true, {160, 200, 320, 80}, {190, 240, 100, 30}, {350, 240, 100, 30}},
      // Input mode: the width stays 22 characters, the line count holds.
      {"input", {long30, "b"}, true, false, {200, 190, 240, 100}, {270, 250, 100, 30}, {}},
  };
  for (const Case& c : cases) {
    DialogLayout l = LayoutDialog(640, 480, c.lines, c.input, c.cancel);
    EXPECT_EQ(l.client, c.client) << c.what;
    EXPECT_EQ(l.ok, c.ok) << c.what;
    EXPECT_EQ(l.cancel, c.cancelButton) << c.what;
    EXPECT_EQ(l.text, (WidgetRect{c.client.x + 10, c.client.y + 10, c.client.width - 20, c.client.height - 60}))
        << c.what;
    EXPECT_EQ(l.caption.y + l.caption.height, l.client.y) << c.what;
    EXPECT_LE(l.caption.x, l.client.x - 1) << c.what;
    EXPECT_GE(l.client.x - l.caption.x, 0) << c.what;
    EXPECT_LE(l.client.x - l.caption.x, 3) << c.what; // the side frame
    EXPECT_FALSE(l.hscroll || l.vscroll) << c.what;
  }
}

TEST(DialogLayout, CutToASmallParent) {
  DialogLayout m = LayoutDialog(200, 90, {"a", "b", "c"}, false, true);
  EXPECT_EQ(m.client, (WidgetRect{0, 0, 200, 90}));
  EXPECT_TRUE(m.hscroll);
  EXPECT_TRUE(m.vscroll);
  EXPECT_EQ(m.ok, (WidgetRect{0, 50, 100, 30}));
  EXPECT_EQ(m.cancel, (WidgetRect{100, 50, 100, 30}));
  // Only the message gets scroll bars; only the cut side is cut.
  DialogLayout i = LayoutDialog(200, 300, {"a"}, true, false);
  EXPECT_EQ(i.client, (WidgetRect{0, 110, 200, 80}));
  EXPECT_FALSE(i.hscroll || i.vscroll);
  DialogLayout w = LayoutDialog(640, 70, {"a"}, false, false);
  EXPECT_EQ(w.client, (WidgetRect{200, 0, 240, 70}));
  EXPECT_FALSE(w.hscroll);
  EXPECT_TRUE(w.vscroll);
}

// A parent window of 640 x 480 that is never created.
class Parent : public CWindow {
public:
  int GetWidth() const override { return 640; }
  int GetHeight() const override { return 480; }
};

struct DialogRig {
  uint32_t now = 1000;
  Parent parent;
  CDialog dialog{[this] { return now; }};
  int closed = 0;
  bool ok = false;
  std::string text;

  bool Show(bool cancel, bool input, const std::string& message = "m") {
    return dialog.Show(&parent, "t", message, cancel, input, Utf8, [this](bool o, const std::string& t) {
      ++closed;
      ok = o;
      text = t;
    });
  }
  void Send(uint32_t message, uintptr_t wparam, intptr_t lparam = 0) {
    parent.WindowProc(message, wparam, lparam);
  }
  void Click(const WidgetRect& down, const WidgetRect& up) {
    Send(WM_LBUTTONDOWN, 0, MakeLParam(down.x + 5, down.y + 5));
    Send(WM_LBUTTONUP, 0, MakeLParam(up.x + 5, up.y + 5));
  }
};

TEST(Dialog, EnterWaitsHalfASecondEscapeCancelsAndTheTextSurvives) {
  DialogRig r;
  CDialog lonely{CDialog::Clock()};
  EXPECT_TRUE(lonely.Show(nullptr, "t", "m", false, false, Utf8, nullptr)); // no parent: not shown
  ASSERT_FALSE(r.Show(true, true));
  EXPECT_TRUE(r.dialog.Show(&r.parent, "t", "m", false, false, Utf8, nullptr)); // already shown
  EXPECT_EQ(r.dialog.GetFocus(), CDialog::FOCUS_EDIT);
  for (char16_t c : std::u16string_view(u"ab\u3042")) r.Send(WM_CHAR, c);
  r.Send(WM_CHAR, 8);
  r.Send(WM_CHAR, 'c');
  r.now += CDialog::kEnterDelay;
  r.Send(WM_KEYDOWN, 13);
  EXPECT_EQ(r.closed, 0);
  r.Send(WM_CLOSE, 0);
  EXPECT_EQ(r.closed, 0);
  r.Send(WM_KEYDOWN, 27);
  EXPECT_EQ(r.closed, 1);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.text, "abc");
  EXPECT_FALSE(r.dialog.IsShown());
  r.Send(WM_KEYDOWN, 27); // gone: no second result
  EXPECT_EQ(r.closed, 1);

  ASSERT_FALSE(r.Show(false, false));
  r.now += CDialog::kEnterDelay + 1;
  r.Send(WM_KEYDOWN, 13);
  EXPECT_EQ(r.closed, 2);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.text, ""); // a fresh line each time
}

TEST(Dialog, TabCyclesTheFocus) {
  for (bool cancel : {true, false}) {
    DialogRig r;
    ASSERT_FALSE(r.Show(cancel, true));
    std::vector<CDialog::Focus> seen;
    for (int i = 0; i < 3; ++i) {
      r.Send(WM_KEYDOWN, 9);
      seen.push_back(r.dialog.GetFocus());
    }
    using F = std::vector<CDialog::Focus>;
    const F expected = cancel ? F{CDialog::FOCUS_OK, CDialog::FOCUS_CANCEL, CDialog::FOCUS_EDIT}
                              : F{CDialog::FOCUS_OK, CDialog::FOCUS_EDIT, CDialog::FOCUS_OK};
    EXPECT_EQ(seen, expected);
    // Typing goes to the line only while it has the focus.
    r.Send(WM_CHAR, 'z');
    r.Send(WM_KEYDOWN, 27);
    EXPECT_EQ(r.text, cancel ? "z" : "");
  }
}

TEST(Dialog, AButtonIsClickedByPressAndReleaseOnIt) {
  DialogRig r;
  ASSERT_FALSE(r.Show(true, false));
  const DialogLayout& l = r.dialog.Layout();
  r.Click(l.ok, l.cancel); // released elsewhere
  r.Click(l.text, l.ok);   // pressed elsewhere
  EXPECT_EQ(r.closed, 0);
  r.Click(l.cancel, l.cancel); // at once: no delay for clicks
  EXPECT_EQ(r.closed, 1);
  EXPECT_FALSE(r.ok);
  ASSERT_FALSE(r.Show(true, false));
  r.Click(l.ok, l.ok);
  EXPECT_EQ(r.closed, 2);
  EXPECT_TRUE(r.ok);
}

} // namespace
} // namespace orvanta
