// Feeds arbitrary text events and keys into the message-layer input and the
// text field under each charset: the typed text must always be whole
// characters of the charset and at most 1023 bytes.
#include "app/GameWindow.h"
#include "input/Ime.h"
#include "input/TextField.h"
#include "platform/Messages.h"
#include "text/TextLayer.h"
#include "util/Charset.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace orvanta;

// A layer that only remembers the last thing printed.
class NullLayer : public CTextLayer {
public:
  NullLayer() : CTextLayer(nullptr, nullptr) {}
  using CTextLayer::Print;
  void Clear(const std::vector<CTweenInfo>&) override { shown.clear(); }
  int Print(std::string_view text) override {
    shown = text;
    return PLACED;
  }
  void NewLine() override {}
  std::string shown;
};

void Check(const std::string& text, ScriptCharset cs) {
  if (text.size() > CTypedText::kMaxBytes || !CTypedText::IsWhole(text, cs)) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const ScriptCharset cs = static_cast<ScriptCharset>(data[0] % 3);
  auto layer = std::make_shared<NullLayer>();
  layer->SetEncoding(cs);
  CWindow window;
  CIme ime(nullptr);
  uint32_t now = 0;
  CTextField field(nullptr, cs, [&] { return now; });
  std::size_t i = 1;
  auto take = [&](std::size_t n) {
    std::string s(reinterpret_cast<const char*>(data + i), std::min(n, size - i));
    i += s.size();
    return s;
  };
  // The default text is a script string: any bytes.
  std::string first = take(i < size ? data[i++] : 0);
  ime.Start(layer, first);
  field.Create(0, 0, 64, 16, first);
  Check(ime.GetText(), cs);
  Check(field.GetText(), cs);
  std::vector<std::pair<uint32_t, uintptr_t>> messages;
  intptr_t result = 0;
  std::string composition;
  while (i < size) {
    uint8_t op = data[i++];
    messages.clear();
    switch (op % 5) {
    case 0: { // a text event: UTF-8 as the window system posts it
      std::string text = take(op / 5 + 1);
      for (char16_t u : Utf8ToUtf16(text)) messages.push_back({WM_CHAR, u});
      break;
    }
    case 1: { // one raw UTF-16 unit
      std::string two = take(2);
      uintptr_t u = two.size() == 2 ? (uint8_t(two[0]) | uint8_t(two[1]) << 8) : 0;
      messages.push_back({WM_CHAR, u});
      break;
    }
    case 2: messages.push_back({WM_CHAR, op & 0x20 ? 13u : 8u}); break;
    case 3: messages.push_back({WM_KEYDOWN, 35u + (op / 5) % 12}); break; // End .. Delete
    case 4:
      composition = take(op / 5);
      messages.push_back({WM_IME_COMPOSITION, 0});
      break;
    }
    for (auto [id, wparam] : messages) {
      intptr_t lparam = 0;
      if (id == WM_IME_COMPOSITION) {
        wparam = reinterpret_cast<uintptr_t>(&composition);
        lparam = op & 0x80 ? GCS_RESULTSTR : GCS_COMPSTR;
      }
      ime.OnMessage(window, id, wparam, lparam, result);
      field.OnMessage(window, id, wparam, lparam, result);
    }
    now += 300;
    Check(ime.GetText(), cs);
    Check(field.GetText(), cs);
  }
  return 0;
}
