// Underline and strikeout of an outline face at its active size: the post
// table's underline and the OS/2 strikeout, as rows from the cell top, kept
// inside a cell of the given height.
#pragma once

typedef struct FT_FaceRec_* FT_Face;

namespace orvanta {

struct FaceDecorations {
  int strikeoutSize = 0, strikeoutPosition = 0;
  int underlineSize = 0, underlinePosition = 0;
};

// baseline: rows from the cell top to the baseline.
FaceDecorations ReadFaceDecorations(FT_Face face, int baseline, int cellHeight);

} // namespace orvanta
