// The small routines the data grid's modules share. Private to the grid
// library.
#pragma once

#include "DBGridQzTypes.h"

// Whether an aggregate Kind (1 sum, 2 average, 3 to 7 the others) can be
// kept over Field.
bool ColumnSupportsAggregate(TField* Field, Integer Kind);
// The text of a record-number cell of the indicator: empty below 1 and on
// the current row while inserting; the number for record 1, the last
// record, the current row and the multiples of a positive Step; for the
// others "-" where the remainder is half an even Step, else a middle dot.
String IndicatorRecNoTextQz(Integer RecNo, Integer RecordCount, bool Current, bool Inserting, Integer Step);
// Runs Measure on the grid's canvas, or on a borrowed screen context while
// the grid has no window; the canvas font is put back afterwards.
void MeasureOnGridCanvas(TCustomDBGridQz* Grid, const std::function<void(TCanvas*)>& Measure);
// The fill style painted for a set one; Draw3D is dghFixed3D for titles
// and indicator, dghFooter3D for the footer; TitleRule turns a themed fill
// without themes into a gradient or solid one.
TGridCellFillStyleQz ResolveFillStyleQz(TGridCellFillStyleQz FillStyle, bool Flat, bool Draw3D, bool ThemesEnabled,
                                        bool GradientInClassicTheme, bool TitleRule);
// The four rectangles whose union is the symmetric difference of R1 and
// R2; unused ones are empty.
std::array<TRect, 4> RectsSymmetricDifference(const TRect& R1, const TRect& R2);
// Keeps the top-left corner and swaps width and height.
void TransposeRect(TRect& Rect);
// With the split-button title element the rectangle grows by 1 on every
// side; otherwise Bottom by 2 when WidenBottom and Right by 2 when
// WidenRight.
void AdjustThemedTitleRect(TDBGridQzStyle* Style, TRect& Rect, bool WidenRight, bool WidenBottom);
// Adds a separator line to the end of Menu's items.
void AddMenuSeparatorQz(TMenu* Menu);
// The hourglass while a search runs; calls nest.
void StartWaitCursor();
void StopWaitCursor();
