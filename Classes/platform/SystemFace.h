// Installed faces for font names, through fontconfig, opened with FreeType.
// Windows face names of the Japanese system fonts stand for the IPA faces.
#pragma once

#include <string>

typedef struct FT_FaceRec_* FT_Face;

namespace orvanta {

struct SystemFace {
  FT_Face face = nullptr;   // shared, open for the whole run; null when none
  bool emboldened = false;  // bold was asked for and the face is not bold
  bool slanted = false;     // italic was asked for and the face is upright
};

// The installed face for a UTF-8 face name: the alias table first, then
// fontconfig's best match for the family, weight and slant in Japanese;
// IPAGothic when that match does not cover Japanese. Faces are opened once
// per file and kept.
SystemFace FindSystemFace(const std::string& name, bool bold, bool italic);

// The family an alias table entry gives a Windows face name, or "".
std::string SystemFaceAlias(const std::string& name);

} // namespace orvanta
