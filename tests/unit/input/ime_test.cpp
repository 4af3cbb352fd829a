// CIme and CTextField over synthetic window messages, in UTF-8 and
// Shift_JIS games: what is typed, what the layer shows, and what is refused.
#include "app/GameWindow.h"
#include "input/Ime.h"
#include "input/TextField.h"
#include "platform/Messages.h"
#include "text/layout_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvanta {
namespace {

// A text layer that writes what it is asked to show: underlined text in
// <u></u>, a new line as "|".
class ShownLayer : public CTextLayer {
public:
  using CTextLayer::CTextLayer;
  using CTextLayer::Print;
  void Clear(const std::vector<CTweenInfo>&) override { shown.clear(); }
  int Print(std::string_view text) override {
    if (text.empty()) return PLACED;
    if (FontProperty().style & CFontProperty::STYLE_UNDERLINE) shown += "<u>" + std::string(text) + "</u>";
    else shown += text;
    return PLACED;
  }
  void NewLine() override { shown += "|"; }
  std::string shown;
};

struct Rig {
  test::LayoutRig base;
  std::shared_ptr<ShownLayer> layer = std::make_shared<ShownLayer>(base.renderer, &base.layers);
  CWindow window;
  CIme ime{nullptr};
  std::vector<std::string> changes;
  int ends = 0;

  Rig(ScriptCharset cs, const std::string& text = {}) {
    layer->SetEncoding(cs);
    ime.Start(layer, text);
    ime.SetOnChange([this](const std::string& t) { changes.push_back(t); });
    ime.SetOnEnd([this] { ++ends; });
  }
  // True when handled.
  bool Send(uint32_t message, uintptr_t wparam, intptr_t lparam = 0) {
    intptr_t result = 0;
    return !ime.OnMessage(window, message, wparam, lparam, result);
  }
  void Type(std::u16string units) {
    for (char16_t u : units) Send(WM_CHAR, u);
  }
};

TEST(Ime, TypingBackspaceAndEnterInUtf8) {
  Rig r(Utf8, "ab");
  EXPECT_EQ(r.layer->shown, "ab_");
  r.Type(u"\u3042\U0001F600");
  EXPECT_EQ(r.ime.GetText(), "ab\xE3\x81\x82\xF0\x9F\x98\x80");
  EXPECT_EQ(r.changes.back(), r.ime.GetText()); // the variable follows the typing
  EXPECT_TRUE(r.Send(WM_CHAR, 8));            // the pair goes whole
  EXPECT_EQ(r.ime.GetText(), "ab\xE3\x81\x82");
  for (char16_t c : {1, 9, 27, 29, 31, 0x7F}) EXPECT_TRUE(r.Send(WM_CHAR, c)); // handled, ignored
  r.Type(u"\xDE00\xD83Dx"); // a lone low surrogate and a high one cut off by 'x'
  EXPECT_EQ(r.ime.GetText(), "ab\xE3\x81\x82x");
  EXPECT_FALSE(r.Send(WM_KEYDOWN, 65)); // not its message
  EXPECT_TRUE(r.Send(WM_CHAR, 13));
  EXPECT_EQ(r.ends, 1);
  EXPECT_EQ(r.changes.back(), "ab\xE3\x81\x82x");
  // Finished: nothing more is taken.
  EXPECT_FALSE(r.Send(WM_CHAR, 'y'));
  EXPECT_FALSE(r.Send(WM_CHAR, 13));
  EXPECT_EQ(r.ends, 1);
  EXPECT_EQ(r.ime.GetText(), "ab\xE3\x81\x82x");
}

TEST(Ime, ShiftJisBackspaceFindsCharactersFromTheStart) {
  // ソ (83 5C) and 表 (95 5C) end in 0x5C, ｱ (B1) is one byte, and the
  // trail byte of ＝ (81 81) is itself a lead byte value.
  Rig r(ShiftJis, "\x83\x5C");
  r.Type(u"\uFF71\u8868\uFF1DA");
  EXPECT_EQ(r.ime.GetText(), "\x83\x5C\xB1\x95\x5C\x81\x81" "A");
  const char* after[] = {"\x83\x5C\xB1\x95\x5C\x81\x81", "\x83\x5C\xB1\x95\x5C", "\x83\x5C\xB1", "\x83\x5C", "", ""};
  for (const char* expected : after) {
    r.Send(WM_CHAR, 8);
    EXPECT_EQ(r.ime.GetText(), expected);
  }
  EXPECT_EQ(r.layer->shown, "_");
}

TEST(Ime, CharactersTheCharsetCannotHoldAreRefused) {
  Rig r(ShiftJis);
  r.Type(u"a\uD55C\U0001F600\u00E9b"); // Hangul, an emoji and é are not in Shift_JIS
  EXPECT_EQ(r.ime.GetText(), "ab");
  Rig u(Utf8);
  u.Type(u"\uD55C\u00E9");
  EXPECT_EQ(u.ime.GetText(), "\xED\x95\x9C\xC3\xA9");
}

TEST(Ime, CompositionIsShownUnderlinedUntilTheResultComes) {
  for (ScriptCharset cs : {Utf8, ShiftJis}) {
    Rig r(cs, "x");
    std::string composing = "\xE3\x81\x8B\xE3\x81\xAA"; // かな
    EXPECT_TRUE(r.Send(WM_IME_COMPOSITION, reinterpret_cast<uintptr_t>(&composing), GCS_COMPSTR));
    std::string kana = cs == Utf8 ? composing : std::string("\x82\xA9\x82\xC8");
    EXPECT_EQ(r.layer->shown, "x<u>" + kana + "</u>_");
    EXPECT_EQ(r.ime.GetText(), "x"); // not typed yet
    EXPECT_EQ(r.layer->FontProperty().style & CFontProperty::STYLE_UNDERLINE, 0);
    std::string result = "\xE4\xBB\xAE"; // 仮
    EXPECT_TRUE(r.Send(WM_IME_COMPOSITION, reinterpret_cast<uintptr_t>(&result), GCS_RESULTSTR));
    std::string kanji = cs == Utf8 ? result : std::string("\x89\xBC");
    EXPECT_EQ(r.ime.GetText(), "x" + kanji);
    EXPECT_EQ(r.layer->shown, "x" + kanji + "_");
    // A typed character ends a composition too.
    r.Send(WM_IME_COMPOSITION, reinterpret_cast<uintptr_t>(&composing), GCS_COMPSTR);
    r.Send(WM_CHAR, 'z');
    EXPECT_EQ(r.layer->shown, "x" + kanji + "z_");
  }
}

TEST(Ime, TextStopsAtTheLimitWithWholeCharacters) {
  struct Case {
    ScriptCharset cs;
    char16_t wide;      // a character of two bytes or more
    std::size_t bytes;  // its size in cs
  };
  for (Case c : {Case{Utf8, u'\u3042', 3}, Case{ShiftJis, u'\u3042', 2}, Case{Utf8, u'\u00E9', 2}}) {
    Rig r(c.cs);
    r.Type(std::u16string(1022, u'a'));
    r.Send(WM_CHAR, c.wide);
    EXPECT_EQ(r.ime.GetText().size(), 1022u) << "the wide character would pass 1023";
    r.Send(WM_CHAR, 'b');
    r.Send(WM_CHAR, 'c');
    EXPECT_EQ(r.ime.GetText().size(), CTypedText::kMaxBytes);
    EXPECT_EQ(r.ime.GetText().back(), 'b');
    for (int i = 0; i < 3; ++i) r.Send(WM_CHAR, 8);
    r.Send(WM_CHAR, c.wide);
    EXPECT_EQ(r.ime.GetText().size(), 1020 + c.bytes);
  }
  // A default text over the limit is cut before a character it would split.
  Rig r(ShiftJis, std::string(1022, 'a') + "\x82\xA0");
  EXPECT_EQ(r.ime.GetText(), std::string(1022, 'a'));
}

TEST(TextField, EnterEndsOnlyAfterOneSecondAndEditsKeepTheCaret) {
  uint32_t now = 5000;
  CWindow window;
  CTextField field(nullptr, Utf8, [&] { return now; });
  std::vector<std::string> changes;
  int ends = 0;
  ASSERT_FALSE(field.Create(10, 20, 100, 16, "ab"));
  field.SetOnChange([&](const std::string& t) { changes.push_back(t); });
  field.SetOnEnd([&] { ++ends; });
  intptr_t result = 0;
  auto send = [&](uint32_t m, uintptr_t w) { field.OnMessage(window, m, w, 0, result); };
  send(WM_CHAR, 'c');
  EXPECT_EQ(changes.back(), "ab"); // the text before the character
  now += CTextField::kEnterDelay;
  send(WM_CHAR, 13);
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(field.GetText(), "abc"); // swallowed, nothing lost
  send(WM_KEYDOWN, 37);              // Left
  send(WM_CHAR, 8);
  send(WM_KEYDOWN, 46);              // Delete
  send(WM_CHAR, 0x3042);
  EXPECT_EQ(field.GetText(), "a\xE3\x81\x82");
  now += 1;
  send(WM_CHAR, 13);
  EXPECT_EQ(ends, 1);
  send(WM_CHAR, 'x');
  EXPECT_EQ(field.GetText(), "a\xE3\x81\x82");
}

} // namespace
} // namespace orvanta
