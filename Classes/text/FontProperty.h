// The font property set of a text layer: the 33 values that govern how new
// blocks and characters look and how lines are laid out, with their
// serialisation ids, their text form and their reading from tag keys.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "app/ScriptCharset.h"
#include "file/Serializer.h"

namespace orvanta {

class CParameterList;

class CFontProperty : public ISerializable {
public:
  enum { ALIGN_LEFT, ALIGN_CENTER, ALIGN_RIGHT, ALIGN_EQUALIZE };
  enum {
    STYLE_SINGLE = 1, STYLE_SHADOW = 2, STYLE_OUTLINE = 4, STYLE_BOLD = 8,
    STYLE_ITALIC = 16, STYLE_UNDERLINE = 32, STYLE_STRIKEOUT = 64,
    STYLE_OUTLINE_SHADOW = STYLE_SHADOW | STYLE_OUTLINE,
  };

  // The default set; the faces are "ＭＳ ゴシック" in Shift_JIS.
  CFontProperty();
  // The default set with the faces in charset cs.
  static CFontProperty Default(ScriptCharset cs);
  static std::string DefaultFace(ScriptCharset cs);

  void Save(CSerializer& out) const override;
  void Load(CSerializer& in) override;

  // "font,left,0,top,0,..." (style names separated by "\,").
  std::string ToText() const;
  // Changes the properties whose keys are present; others stay.
  void ReadKeys(const CParameterList& keys);
  void ReadKeys(const std::map<std::string, std::string>& keys);

  // Percent <-> 16.16, truncating toward zero.
  static int32_t PercentToFixed(int32_t percent);
  static int32_t FixedToPercent(int32_t fixed);

  // Height of a block of the current sizes, spacings and decorations.
  int BlockHeight() const;

  int32_t left = 0, top = 0, width = 640, height = 480;
  int32_t entireAnchorX = 0, entireAnchorY = 0;
  uint8_t anchorCenter = 1;
  int32_t entireAlpha = 255, entireXScale = 65536, entireYScale = 65536, entireRotate = 0;
  int32_t layerMode = 0;
  uint8_t visible = 1;
  int32_t alpha = 255, xScale = 65536, yScale = 65536, rotate = 0;
  std::string face, rubyFace;
  uint8_t size = 24, rubySize = 8;
  int32_t spaceTop = 0, spaceMiddle = 0, spaceBottom = 0;
  int32_t kerning = 0, rubyKerning = 0;
  int32_t color = 0xFFFFFF, shadowColor = 0, outlineColor = 0;
  int32_t align = ALIGN_LEFT;
  int32_t style = 0;
  uint8_t vertical = 0, hung = 1;

private:
  template <class Map>
  void Read(const Map& keys);
};

} // namespace orvanta
