#include "text/FaceMetrics.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

namespace orvanta {

FaceDecorations ReadFaceDecorations(FT_Face face, int baseline, int cellHeight) {
  FaceDecorations d;
  if (!face || !face->size || face->units_per_EM == 0 || cellHeight <= 0) return d;
  const double scale = double(face->size->metrics.y_ppem) / face->units_per_EM;
  auto rows = [&](long units) { return int(std::lround(units * scale)); };
  auto thickness = [&](long units) { return units > 0 ? std::clamp(rows(units), 1, cellHeight) : 0; };
  // Both tables give the top edge of the line, in font units above the baseline.
  if (auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST))) {
    d.underlineSize = thickness(post->underlineThickness);
    d.underlinePosition = baseline - rows(post->underlinePosition);
  }
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF) {
    d.strikeoutSize = thickness(os2->yStrikeoutSize);
    d.strikeoutPosition = baseline - rows(os2->yStrikeoutPosition);
  }
  // Faces often put the underline at or below the descender: keep it in the cell.
  d.underlinePosition = std::clamp(d.underlinePosition, 0, cellHeight - d.underlineSize);
  d.strikeoutPosition = std::clamp(d.strikeoutPosition, 0, cellHeight - d.strikeoutSize);
  return d;
}

} // namespace orvanta
