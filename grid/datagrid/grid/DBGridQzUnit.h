// The objects every data grid shares: glyphs, fonts and the library's
// start and end for the grid.
#pragma once

#include "DBGridQzTypes.h"

// The objects every data grid shares, made by InitializeDBGridQz when the
// grid library starts and freed by FinalizeDBGridQz when it ends (a
// nesting count makes repeated calls return at once).

// The font of the sort index beside a marker: Arial, 1 pixel shorter than
// the sort-marker glyph (Height -8).
extern TFont* SortMarkerFont;
// The indicator glyphs: 0 current row, 1 editing, 2 inserting, 3 selected,
// 4 current selected, 5 searching, 6 searching on IncSearchHighlightColor.
extern TCustomImageList* IndicatorImages;
// The title glyphs: 0 down, 1 up, 2 drop-down sign, 3 and 4 the second
// shade of down and up.
extern TCustomImageList* SortMarkerImages;
// The cell-parameter object for measuring.
extern TColCellParamsQz* ColCellParamsQz;
extern Integer IncSearchTimeoutDefault;    // 1500 ms
extern TColor IncSearchHighlightColor;     // yellow
extern TColor IncSearchHighlightFontColor; // black

void InitializeDBGridQz();
void FinalizeDBGridQz();
// Makes the searching arrow on IncSearchHighlightColor the seventh
// indicator glyph, replacing one made before.
void BuildIncSearchIndicatorGlyph();
