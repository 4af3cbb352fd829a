/*
 * Lists font families through fontconfig. It asks for every font, or only scalable ones when
 * outlineOnly is set, then filters each font by format, Japanese coverage and spacing. Each family
 * name is collected once. The pattern, object set and font set are destroyed before the names are
 * returned.
 */
#include "platform/FontList.h"

#include "platform/FontConfig.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>

namespace orvanta {

namespace {

// TrueType ("TrueType") and OpenType/CFF ("CFF") outline fonts.
bool IsOutlineFormat(FcPattern* font) {
  FcChar8* format = nullptr;
  if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch) return false;
  const char* f = reinterpret_cast<const char*>(format);
  return std::strcmp(f, "TrueType") == 0 || std::strcmp(f, "CFF") == 0;
}

bool CoversJapanese(FcPattern* font) {
  FcLangSet* langs = nullptr;
  // A font that reports no language set counts as not covering Japanese.
  if (FcPatternGetLangSet(font, FC_LANG, 0, &langs) != FcResultMatch) return false;
  return FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
}

// Fixed pitch: one width, or the half and full widths of Japanese faces.
bool IsFixedPitch(FcPattern* font) {
  // Starts as proportional, so a font that reports no spacing is not fixed pitch.
  int spacing = FC_PROPORTIONAL;
  FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
  return spacing == FC_MONO || spacing == FC_DUAL || spacing == FC_CHARCELL;
}

} // namespace

std::vector<std::string> ListFontFamilies(bool monospace, bool outlineOnly, bool japaneseOnly) {
  std::vector<std::string> names;
  if (!InitFontConfig()) return names;
  FcPattern* pattern = FcPatternCreate();
  if (outlineOnly) FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Only the fields that the filters and the result read are requested.
  FcObjectSet* fields = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, FC_LANG, FC_SPACING, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, fields);
  for (int i = 0; set != nullptr && i < set->nfont; ++i) {
    FcPattern* font = set->fonts[i];
    FcChar8* family = nullptr;
    if ((outlineOnly && !IsOutlineFormat(font)) || (japaneseOnly && !CoversJapanese(font)))
      continue;
    if (monospace && !IsFixedPitch(font)) continue;
    // Index 0 takes a font's first family name when it has several.
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch) continue;
    std::string name(reinterpret_cast<const char*>(family));
    // The linear search keeps first-seen order, so several styles of one family give one name.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  if (set != nullptr) FcFontSetDestroy(set);
  FcObjectSetDestroy(fields);
  FcPatternDestroy(pattern);
  return names;
}

} // namespace orvanta
