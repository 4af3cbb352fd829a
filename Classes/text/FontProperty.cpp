// The font property set: defaults, serialisation, text form, key reading.
#include "text/FontProperty.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "script/ParameterList.h"

namespace orvanta {

// rubyFace is initialised from face, which works because face is declared before it in the class.
CFontProperty::CFontProperty() : face(DefaultFace(ShiftJis)), rubyFace(face) {}

CFontProperty CFontProperty::Default(ScriptCharset cs) {
  CFontProperty p;
  p.face = p.rubyFace = DefaultFace(cs);
  return p;
}

// "ＭＳ ゴシック" in each script charset.
std::string CFontProperty::DefaultFace(ScriptCharset cs) {
  // Utf8 and EucJp get their own bytes. ShiftJis and any other value fall through to the Shift_JIS
  // bytes.
  switch (cs) {
  case Utf8: return "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";
  case EucJp: return "\xA3\xCD\xA3\xD3 \xA5\xB4\xA5\xB7\xA5\xC3\xA5\xAF";
  case ShiftJis: break;
  }
  return "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";
}

// The value is split into whole hundreds and a remainder so the products stay small. For 150:
// 65536 + 50*65536/100 = 98304. For 33: 21626, after truncating 21626.88.
int32_t CFontProperty::PercentToFixed(int32_t p) {
  return int32_t(int64_t(p / 100) * 65536 + int64_t(p % 100) * 65536 / 100);
}

// Same split in reverse: 98304 gives 100 + 50 = 150. Truncation can lose one on a round trip:
// 21626 reads back as 32, not 33.
int32_t CFontProperty::FixedToPercent(int32_t v) {
  return int32_t(int64_t(v / 65536) * 100 + int64_t(v % 65536) * 100 / 65536);
}

// For example, size 24 and ruby size 8 with no spacing give 32. Adding shadow and outline gives 32
// + 2 + 4 = 38.
int CFontProperty::BlockHeight() const {
  return rubySize + spaceTop + spaceMiddle + size + spaceBottom + (style & STYLE_SHADOW ? 2 : 0) +
         (style & STYLE_OUTLINE ? 4 : 0);
}

// Field ids by the order of the members they stand for.
#define FONT_INTS(X)                                                                          \
  X(3, left) X(4, top) X(5, width) X(6, height) X(7, entireAnchorX) X(8, entireAnchorY)       \
  X(10, entireAlpha) X(11, entireXScale) X(12, entireYScale) X(13, entireRotate)              \
  X(14, layerMode) X(16, alpha) X(17, xScale) X(18, yScale) X(19, rotate) X(22, spaceTop)     \
  X(23, spaceMiddle) X(24, spaceBottom) X(25, color) X(26, shadowColor) X(27, outlineColor)   \
  X(28, align) X(29, style) X(33, kerning) X(34, rubyKerning)
// Together with ids 1 and 2, written as text, these two lists use ids 1 to 34 except 32, one id
// for each of the 33 values.
#define FONT_BYTES(X) \
  X(9, anchorCenter) X(15, visible) X(20, size) X(21, rubySize) X(30, vertical) X(31, hung)

// Each X-macro entry expands into one write with its id. The order is the ints, then the bytes,
// then the two faces.
void CFontProperty::Save(CSerializer& out) const {
#define W_INT(id, f) out.WriteInt(id, int32_t(f));
#define W_BYTE(id, f) out.WriteByte(id, f);
  FONT_INTS(W_INT)
  FONT_BYTES(W_BYTE)
  out.WriteText(1, face);
  out.WriteText(2, rubyFace);
}

// Each field is read back under the id it was saved with, so the lists must match Save exactly.
void CFontProperty::Load(CSerializer& in) {
#define R_INT(id, f) in.ReadInt(id, f);
#define R_BYTE(id, f) in.ReadByte(id, f);
  FONT_INTS(R_INT)
  FONT_BYTES(R_BYTE)
  in.ReadText(1, face);
  in.ReadText(2, rubyFace);
}

namespace {

// The index is the bit number: kStyleNames[i] names the style bit 1 << i, matching the STYLE_
// values.
const char* const kStyleNames[] = {"single", "shadow", "outline", "bold",
                                   "italic", "underline", "strikeout"};

// The value 3 and any unknown mode give an empty name, so the text form then has an empty
// layermode value.
const char* LayerModeName(int mode) {
  switch (mode) {
  case 0: return "normal";
  case 1: return "add";
  case 2: return "multiply";
  case 4: return "screen";
  }
  return "";
}

// The key is written after a leading comma, so each call extends a "font,key,value,..." list. The
// longest key, 13 characters, fits the buffer with any long value.
void Append(std::string& s, const char* key, long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, ",%s,%ld", key, v);
  s += buf;
}

// Passing the value through uint32_t prints negative colours as eight hex digits, for example -1
// as 0xFFFFFFFF.
void AppendHex(std::string& s, const char* key, int32_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, ",%s,0x%lX", key, (unsigned long)(uint32_t)v);
  s += buf;
}

} // namespace

std::string CFontProperty::ToText() const {
  std::string s = "font";
  Append(s, "left", left);
  Append(s, "top", top);
  Append(s, "width", width);
  Append(s, "height", height);
  Append(s, "entirealpha", entireAlpha);
  Append(s, "entireanchorx", entireAnchorX);
  Append(s, "entireanchory", entireAnchorY);
  Append(s, "entirerotate", entireRotate);
  Append(s, "alpha", alpha);
  Append(s, "rotate", rotate);
  Append(s, "size", size);
  Append(s, "rubysize", rubySize);
  Append(s, "spacetop", spaceTop);
  Append(s, "spacemiddle", spaceMiddle);
  Append(s, "spacebottom", spaceBottom);
  Append(s, "kerning", kerning);
  Append(s, "rubykerning", rubyKerning);
  // The scales are stored as 16.16 fixed point and shown as percent, so 65536 is written as 100.
  Append(s, "entirexscale", FixedToPercent(entireXScale));
  Append(s, "entireyscale", FixedToPercent(entireYScale));
  Append(s, "xscale", FixedToPercent(xScale));
  Append(s, "yscale", FixedToPercent(yScale));
  AppendHex(s, "color", color);
  AppendHex(s, "shadowcolor", shadowColor);
  AppendHex(s, "outlinecolor", outlineColor);
  s += ",face," + face + ",rubyface," + rubyFace;
  Append(s, "anchorcenter", anchorCenter ? 1 : 0);
  Append(s, "visible", visible ? 1 : 0);
  Append(s, "vertical", vertical ? 1 : 0);
  Append(s, "hung", hung ? 1 : 0);
  s += ",layermode,";
  s += LayerModeName(layerMode);
  static const char* const kAlign[] = {"left", "center", "right", "equalize"};
  s += ",align,";
  // An align value outside 0 to 3 leaves the value empty.
  if (align >= 0 && align < 4) s += kAlign[align];
  s += ",style,";
  const char* sep = "";
  // One name is written per set bit, in bit order, joined by "\,". Style 6 gives
  // "shadow\,outline". A style of 0 gives an empty value.
  for (int i = 0; i < 7; ++i) {
    if (!(style & (1 << i))) continue;
    s += sep;
    s += kStyleNames[i];
    sep = "\\,";
  }
  return s;
}

namespace {

// strtol and strtoul return 0 when there are no digits. Base 16 accepts an optional "0x" prefix,
// so the colours ToText writes read back.
int32_t Decimal(const std::string& s) { return int32_t(std::strtol(s.c_str(), nullptr, 10)); }
int32_t Hex(const std::string& s) { return int32_t(std::strtoul(s.c_str(), nullptr, 16)); }

int StyleBits(std::string_view word) {
  for (int i = 0; i < 7; ++i)
    if (word == kStyleNames[i]) return 1 << i;
  // An unknown word adds no bits. "outline_shadow" adds both the shadow and the outline bit.
  return word == "outline_shadow" ? CFontProperty::STYLE_OUTLINE_SHADOW : 0;
}

} // namespace

// Works for any map whose find returns an entry with a std::string second, which is why both
// ReadKeys overloads can share it.
template <class Map>
void CFontProperty::Read(const Map& keys) {
  auto get = [&keys](const char* key) -> const std::string* {
    auto it = keys.find(key);
    return it != keys.end() ? &it->second : nullptr;
  };
  const std::string* v;
// An assignment to a uint8_t field keeps the low 8 bits of the value, so size 300 becomes 44.
#define DEC(key, f) if ((v = get(key))) f = Decimal(*v);
#define PCT(key, f) if ((v = get(key))) f = PercentToFixed(Decimal(*v));
#define HEX(key, f) if ((v = get(key))) f = Hex(*v);
#define FLAG(key, f) if ((v = get(key))) f = Decimal(*v) != 0;
  DEC("left", left) DEC("top", top) DEC("width", width) DEC("height", height)
  DEC("entireanchorx", entireAnchorX) DEC("entireanchory", entireAnchorY)
  DEC("entirealpha", entireAlpha) DEC("entirerotate", entireRotate)
  DEC("alpha", alpha) DEC("rotate", rotate)
  DEC("size", size) DEC("rubysize", rubySize)
  DEC("spacetop", spaceTop) DEC("spacemiddle", spaceMiddle) DEC("spacebottom", spaceBottom)
  DEC("kerning", kerning) DEC("rubykerning", rubyKerning)
  PCT("entirexscale", entireXScale) PCT("entireyscale", entireYScale)
  PCT("xscale", xScale) PCT("yscale", yScale)
  HEX("color", color) HEX("shadowcolor", shadowColor) HEX("outlinecolor", outlineColor)
  FLAG("anchorcenter", anchorCenter) FLAG("visible", visible)
  FLAG("vertical", vertical) FLAG("hung", hung)
#undef DEC
#undef PCT
#undef HEX
#undef FLAG
  if ((v = get("face"))) face = *v;
  if ((v = get("rubyface"))) rubyFace = *v;
  // An unknown layermode name leaves the current mode unchanged.
  if ((v = get("layermode"))) {
    if (*v == "normal") layerMode = 0;
    else if (*v == "add") layerMode = 1;
    else if (*v == "multiply") layerMode = 2;
    else if (*v == "screen") layerMode = 4;
  }
  // An unknown align name leaves the current alignment unchanged.
  if ((v = get("align"))) {
    static const char* const kAlign[] = {"left", "center", "right", "equalize"};
    for (int i = 0; i < 4; ++i)
      if (*v == kAlign[i]) align = i;
  }
  // Bits are only ORed in, never cleared, so "style,bold" on a set that already has italic gives
  // italic plus bold. "shadow,outline" adds 2 | 4 = 6.
  if ((v = get("style"))) {
    std::string_view s = *v;
    for (std::size_t start = 0;;) {
      std::size_t comma = s.find(',', start);
      // On the last word, comma is npos, and substr clamps the length to the rest of the string.
      style |= StyleBits(s.substr(start, comma - start));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
  }
}

// Both overloads instantiate the template here, where its definition is visible.
void CFontProperty::ReadKeys(const CParameterList& keys) { Read(keys); }
void CFontProperty::ReadKeys(const std::map<std::string, std::string>& keys) { Read(keys); }

} // namespace orvanta
