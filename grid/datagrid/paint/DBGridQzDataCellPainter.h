// The painter's parts of the data grid's data cells: the row colours, the
// cell text, duplicate hiding with the rows it covered in this paint pass,
// the required-field mark, the incremental-search text and the focus
// rectangle's conditions.
#pragma once

#include "DBGridQzTypes.h"

class TDBGridDataCellPainterQz {
public:
    explicit TDBGridDataCellPainterQz(TCustomDBGridQz& Grid) : Grid(Grid) {}
    // Forgets the covered lines; a paint pass starts.
    void ResetDuplicateMarks();
    // The row colour of the draw record: odd and even records of a
    // numbered data set, else the style's column colour.
    TColor RowColor(TColumnQz* Column);
    // The column's cell text; a numeric column searched by its edit text
    // shows that text while the search runs in it.
    String CellText(TColumnQz* Column);
    // Whether the record Offset rows away shows the same value in Column.
    bool IsSameAsNeighbour(TColumnQz* Column, Integer DataRow, Integer Offset);
    // The row's upper line was covered in this paint pass.
    bool IsDuplicateMarked(Integer DataCol, Integer DataRow) const;
    // Lines in the column colour over the grid lines above and below a
    // cell whose value repeats.
    void HideDuplicateLines(const TRect& Rect, TColumnQz* Column, bool Top, bool Bottom, Integer DataCol,
                            Integer DataRow);
    // The red dotted underline of an empty required field on the current
    // row while the record is edited or inserted.
    void PaintRequiredMark(TColumnQz* Column, const TRect& Rect);
    // The typed search text over the start of the focused cell's text.
    void PaintIncSearchText(TColumnQz* Column, const TRect& Rect, TColCellParamsQz* Params);
    // The conditions of the focus rectangle besides the cell's state.
    bool IsFocusRectDrawn();

private:
    String NeighbourCellText(TColumnQz* Column, Integer DataRow);
    void MarkDuplicate(Integer DataCol, Integer DataRow);

    TCustomDBGridQz& Grid;
    // Per data column, the rows whose upper line duplicate hiding covered.
    std::vector<std::vector<bool>> FDuplicateMarks;
};
