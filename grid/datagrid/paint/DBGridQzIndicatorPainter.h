// The painter of the data grid's indicator cells: the indicator title with
// its drop-down sign, a data row's marker, check box and record number,
// and the record count in the first footer row.
#pragma once

#include "DBGridQzTypes.h"

struct TDBGridCellFrameParamsQz;

class TDBGridIndicatorPainterQz {
public:
    explicit TDBGridIndicatorPainterQz(TCustomDBGridQz& Grid) : Grid(Grid) {}
    void PaintCell(Integer ACol, Integer ARow, TGridCellTypeQz AreaKind, TGridDrawState State, const TRect& Rect,
                   Integer DataRow, Integer DataCol);
    // The grid row of the last painted row marker; -1 before the first.
    Integer GetMarkerRow() const { return FMarkerRow; }

private:
    TDBGridCellFrameParamsQz FrameParams(const TRect& Rect, TColor Color, bool Title, bool Pressed, bool Selected,
                                         bool Draw3D);
    void PaintBackground(const TRect& Rect, TColor Color, bool Title, bool Pressed, bool Selected, bool Draw3D,
                         bool Themed);
    void PaintDataCell(Integer ACol, Integer ARow, TGridCellTypeQz AreaKind, TGridDrawState State, const TRect& Rect,
                       Integer DataRow, Integer DataCol, TColor Color, bool Draw3D, bool Themed);
    void PaintRecordCount(const TRect& Rect);
    void WriteRecNoText(const String& Text, const TRect& Rect);
    Integer GlyphIndex(TDataSetState State, bool Selected);
    bool IsRowSelected(Integer DataCol, bool GroupRow);
    String RecNoText(Integer RecNo, bool Current);

    TCustomDBGridQz& Grid;
    Integer FMarkerRow = -1;
};
