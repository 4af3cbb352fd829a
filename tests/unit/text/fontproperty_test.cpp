// The font property set: text form, key maps, serialisation and percents.
#include <gtest/gtest.h>

#include "script/ParameterList.h"
#include "text/FontProperty.h"

using namespace orvanta;

namespace {

// Shift_JIS bytes that the default property uses for both face and rubyFace.
const char kSjisGothic[] = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";

TEST(FontProperty, TextFormOfTheDefaultSet) {
  // The text form is a flat comma list of key,value pairs in a fixed order; style comes last and
  // is empty by default.
  EXPECT_EQ(CFontProperty().ToText(),
            std::string("font,left,0,top,0,width,640,height,480,entirealpha,255,entireanchorx,0,"
                        "entireanchory,0,entirerotate,0,alpha,255,rotate,0,size,24,rubysize,8,"
                        "spacetop,0,spacemiddle,0,spacebottom,0,kerning,0,rubykerning,0,"
                        "entirexscale,100,entireyscale,100,xscale,100,yscale,100,color,0xFFFFFF,"
                        "shadowcolor,0x0,outlinecolor,0x0,face,") +
                kSjisGothic + ",rubyface," + kSjisGothic +
                ",anchorcenter,1,visible,1,vertical,0,hung,1,layermode,normal,align,left,style,");
  // Default(Utf8) gives the face in UTF-8, unlike the byte string that the plain constructor uses.
  EXPECT_EQ(CFontProperty::Default(Utf8).face, "ＭＳ ゴシック");
}

TEST(FontProperty, TextFormOfChangedValues) {
  CFontProperty p;
  // Scales are stored as 16.16 fixed point: 98304 is 150 * 65536 / 100, and it prints back as 150.
  p.xScale = 98304;
  p.color = 0xABCDEF;
  p.align = CFontProperty::ALIGN_EQUALIZE;
  p.layerMode = 3;
  p.style = CFontProperty::STYLE_SINGLE | CFontProperty::STYLE_SHADOW |
            CFontProperty::STYLE_STRIKEOUT;
  p.hung = 0;
  std::string s = p.ToText();
  EXPECT_NE(s.find(",xscale,150,"), std::string::npos);
  EXPECT_NE(s.find(",color,0xABCDEF,"), std::string::npos);
  // Layer mode 3 prints as an empty value. The commas between style names are escaped with
  // backslashes so the list stays one value.
  EXPECT_NE(s.find(",hung,0,layermode,,align,equalize,style,single\\,shadow\\,strikeout"),
            std::string::npos)
      << s;
  // Style is the final pair, so the text ends on its last name with no trailing comma.
  EXPECT_EQ(s.substr(s.size() - 9), "strikeout");
}

TEST(FontProperty, ReadKeys) {
  struct Case {
    const char* key;
    const char* value;
    int32_t CFontProperty::*field;
    int32_t expected;
  };
  const Case cases[] = {
      {"left", "12", &CFontProperty::left, 12},
      {"left", "abc", &CFontProperty::left, 0},
      {"top", "-7", &CFontProperty::top, -7},
      {"xscale", "150", &CFontProperty::xScale, 98304},
      {"entireyscale", "-50", &CFontProperty::entireYScale, -32768},
      {"color", "0x123456", &CFontProperty::color, 0x123456},
      {"shadowcolor", "ff", &CFontProperty::shadowColor, 0xFF},
      {"align", "right", &CFontProperty::align, CFontProperty::ALIGN_RIGHT},
      {"align", "Right", &CFontProperty::align, CFontProperty::ALIGN_LEFT},
      {"layermode", "multiply", &CFontProperty::layerMode, 2},
      {"layermode", "screen", &CFontProperty::layerMode, 4},
      {"layermode", "colorkey", &CFontProperty::layerMode, 0},
      {"style", "bold,outline_shadow,nonsense", &CFontProperty::style, 8 | 4 | 2},
      {"kerning", "3", &CFontProperty::kerning, 3},
  };
  // In these cases a value that fails to parse reads as 0 ("abc"), and colours read as hex with or
  // without 0x. Align and layermode names are case-sensitive: "Right" yields ALIGN_LEFT and
  // "colorkey" yields layer mode 0. Unknown style words add no further bit.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    CFontProperty p;
    p.ReadKeys(CParameterList{{c.key, c.value}});
    EXPECT_EQ(p.*c.field, c.expected);
    // The same through a plain map.
    CFontProperty q;
    // Both ReadKeys overloads must leave identical state, compared through the full text form.
    q.ReadKeys(std::map<std::string, std::string>{{c.key, c.value}});
    EXPECT_EQ(q.ToText(), p.ToText());
  }
}

TEST(FontProperty, ReadKeysLeavesAbsentKeysAndNeverRemovesStyleBits) {
  CFontProperty p;
  p.style = CFontProperty::STYLE_ITALIC;
  p.width = 300;
  // ReadKeys touches only the keys it is given: width keeps 300 and rubyFace keeps its default.
  p.ReadKeys(CParameterList{{"style", "underline"}, {"size", "32"}, {"hung", "0"},
                            {"vertical", "2"}, {"face", "a,b"}, {"rubysize", "10"}});
  // Style words are OR-ed into the existing bits, so italic survives when underline is added.
  EXPECT_EQ(p.style, CFontProperty::STYLE_ITALIC | CFontProperty::STYLE_UNDERLINE);
  EXPECT_EQ(p.width, 300);
  EXPECT_EQ(p.size, 32);
  EXPECT_EQ(p.rubySize, 10);
  EXPECT_EQ(p.hung, 0);
  // A vertical value of 2 is stored as 1.
  EXPECT_EQ(p.vertical, 1);
  // A comma inside the face value is kept as part of the name.
  EXPECT_EQ(p.face, "a,b");
  EXPECT_EQ(p.rubyFace, kSjisGothic);
}

TEST(FontProperty, SerialisationRoundTripWithItsIds) {
  CFontProperty p;
  p.ReadKeys(CParameterList{
      {"left", "1"}, {"top", "2"}, {"width", "3"}, {"height", "4"}, {"entireanchorx", "5"},
      {"entireanchory", "6"}, {"anchorcenter", "0"}, {"entirealpha", "7"},
      {"entirexscale", "8"}, {"entireyscale", "9"}, {"entirerotate", "10"},
      {"layermode", "add"}, {"visible", "0"}, {"alpha", "11"}, {"xscale", "12"},
      {"yscale", "13"}, {"rotate", "14"}, {"face", "f"}, {"rubyface", "r"}, {"size", "15"},
      {"rubysize", "16"}, {"spacetop", "17"}, {"spacemiddle", "18"}, {"spacebottom", "19"},
      {"kerning", "20"}, {"rubykerning", "21"}, {"color", "22"}, {"shadowcolor", "23"},
      {"outlinecolor", "24"}, {"align", "center"}, {"style", "bold"}, {"vertical", "1"},
      {"hung", "0"}});
  CSerializer out;
  p.Save(out);
  CBinaryStream::CMemoryInfo bytes = out.Finish();
  CSerializer in;
  in.Open(bytes.Data(), bytes.Size());
  // Fields carry ids 1 to 34, and id 32 is not written for this property.
  for (uint32_t id = 1; id <= 34; ++id) EXPECT_EQ(in.HasField(id), id != 32) << id;
  int32_t v = 0;
  // Id 5 holds width (3) and id 34 holds rubykerning (21) as ints; id 20 holds size (15) as a
  // single byte.
  in.ReadInt(5, v);
  EXPECT_EQ(v, 3);
  in.ReadInt(34, v);
  EXPECT_EQ(v, 21);
  uint8_t b = 0;
  in.ReadByte(20, b);
  EXPECT_EQ(b, 15);
  CFontProperty q;
  q.Load(in);
  EXPECT_EQ(q.ToText(), p.ToText());
  // The text form shows scales as truncated percents, which can hide a fixed-point remainder. For
  // example, 8 percent is stored as 5242 and prints as 7, so the raw field is compared as well.
  EXPECT_EQ(q.entireXScale, p.entireXScale);
}

TEST(FontProperty, PercentConversionsTruncateTowardZero) {
  struct Case {
    int32_t percent, fixed;
  };
  for (Case c : {Case{100, 65536}, Case{150, 98304}, Case{33, 21626}, Case{0, 0},
                 Case{-50, -32768}, Case{-33, -21626}, Case{-150, -98304}}) {
    // Multiply by 65536, divide by 100 and drop the fraction toward zero: 33 gives 21626.88, so
    // 21626, and -33 gives -21626.
    EXPECT_EQ(CFontProperty::PercentToFixed(c.percent), c.fixed) << c.percent;
  }
  for (Case c : {Case{100, 65536}, Case{33, 21627}, Case{32, 21626}, Case{-32, -21626},
                 Case{-1, -656}, Case{0, -655}}) {
    // The reverse drops the fraction too. 21627 gives 33.0002, so 33, while 21626 gives 32.9987,
    // so 32; -655 gives -0.9995 and becomes 0, not -1.
    EXPECT_EQ(CFontProperty::FixedToPercent(c.fixed), c.percent) << c.fixed;
  }
}

} // namespace
