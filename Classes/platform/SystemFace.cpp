/*
 * Resolves a face name to an open FreeType face. A Windows name is first swapped for its alias
 * family, then fontconfig picks a file for that family, weight and slant with Japanese asked for.
 * IPAGothic is matched instead when that pick does not cover Japanese. Results are cached by name
 * and style, and faces by file and index, in maps that are never deleted, so a returned FT_Face
 * stays usable for the whole run. The emboldened and slanted flags come from the face's own style
 * flags, not from fontconfig.
 */
#include "platform/SystemFace.h"

#include "platform/FontConfig.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <tuple>

namespace orvanta {

namespace {

// Windows names of the Japanese system faces, in UTF-8.
const std::pair<const char*, const char*> kAliases[] = {
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF", "IPAGothic"},
    {"MS Gothic", "IPAGothic"},
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xE6\x98\x8E\xE6\x9C\x9D", "IPAMincho"},
    {"MS Mincho", "IPAMincho"},
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF",
     "IPAPGothic"},
    {"MS PGothic", "IPAPGothic"},
    {"MS UI Gothic", "IPAPGothic"},
    {"\xE3\x83\xA1\xE3\x82\xA4\xE3\x83\xAA\xE3\x82\xAA", "IPAPGothic"},
    {"Meiryo", "IPAPGothic"},
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE6\x98\x8E\xE6\x9C\x9D", "IPAPMincho"},
    {"MS PMincho", "IPAPMincho"},
};

const FcChar8* U8(const char* s) { return reinterpret_cast<const FcChar8*>(s); }

// A font file fontconfig chose, with what it is.
struct Match {
  std::string file;
  int index = 0;
  bool japanese = false;
};

// An empty file in the result, from failed fontconfig setup or no match, later makes OpenFace give
// a null face.
Match MatchFamily(const std::string& family, bool bold, bool italic) {
  Match m;
  if (!InitFontConfig()) return m;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, U8(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Asking for language "ja" steers the match towards faces that cover Japanese.
  FcPatternAddString(pattern, FC_LANG, U8("ja"));
  // Config substitution and then default substitution must both run before FcFontMatch.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  if (FcPattern* font = FcFontMatch(nullptr, pattern, &result)) {
    FcChar8* file = nullptr;
    FcLangSet* langs = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch)
      m.file = reinterpret_cast<const char*>(file);
    // The index stays 0 when the match carries no FC_INDEX.
    FcPatternGetInteger(font, FC_INDEX, 0, &m.index);
    // Only an exact language match counts, so a partial match such as a different territory leaves
    // japanese false.
    m.japanese = FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch &&
                 FcLangSetHasLang(langs, U8("ja")) == FcLangEqual;
    FcPatternDestroy(font);
  }
  FcPatternDestroy(pattern);
  return m;
}

// Open faces by file and index, for the whole run.
FT_Face OpenFace(const std::string& file, int index) {
  static FT_Library library = nullptr;
  // Never deleted, so cached faces outlive static destruction at exit.
  static auto* faces = new std::map<std::pair<std::string, int>, FT_Face>;
  auto key = std::make_pair(file, index);
  if (auto it = faces->find(key); it != faces->end()) return it->second;
  // A failed init leaves library null, so the next uncached call tries again.
  if (!library && FT_Init_FreeType(&library)) library = nullptr;
  FT_Face face = nullptr;
  // A failed open is cached as null too, so a bad file or an empty name is tried only once.
  if (!library || file.empty() || FT_New_Face(library, file.c_str(), index, &face)) face = nullptr;
  (*faces)[key] = face;
  return face;
}

} // namespace

std::string SystemFaceAlias(const std::string& name) {
  for (auto& [windows, family] : kAliases)
    if (name == windows) return family;
  return {};
}

SystemFace FindSystemFace(const std::string& name, bool bold, bool italic) {
  static auto* found = new std::map<std::tuple<std::string, bool, bool>, SystemFace>;
  auto key = std::make_tuple(name, bold, italic);
  if (auto it = found->find(key); it != found->end()) return it->second;
  std::string alias = SystemFaceAlias(name);
  Match m = MatchFamily(alias.empty() ? name : alias, bold, italic);
  // The IPAGothic match is used even if it does not report Japanese either.
  if (!m.japanese) m = MatchFamily("IPAGothic", bold, italic);
  SystemFace face;
  face.face = OpenFace(m.file, m.index);
  // fontconfig reports a synthetic style as the asked one: ask the face itself.
  const long style = face.face ? face.face->style_flags : 0;
  // Bold asked for on a face without FT_STYLE_FLAG_BOLD gives emboldened true; with a null face
  // style is 0, so both flags just follow the request.
  face.emboldened = bold && !(style & FT_STYLE_FLAG_BOLD);
  face.slanted = italic && !(style & FT_STYLE_FLAG_ITALIC);
  (*found)[key] = face;
  return face;
}

} // namespace orvanta
