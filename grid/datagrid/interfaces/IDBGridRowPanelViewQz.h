// What the data grid knows of its row panel's view object: the layout of
// the columns' cells in one tall row per record, its painting, its
// geometry, the focused cell with the in-place editor over it, and the
// mouse that presses, sizes and moves the cells.
#pragma once

#include "DBGridQzColumns.h"

#include <memory>

// The grid keeps it as Private().RowPanelView. Each column is a cell of the
// panel (panel pixels, its lines InRowLinePos and InRowLineHeight): sized
// by its borders, fitted by a double click on its right border and moved
// by dragging its title.
class IDBGridRowPanelViewQz {
public:
    virtual ~IDBGridRowPanelViewQz() = default;

    virtual void LayoutRowPanel() = 0;
    // Sorts the columns by their row-panel places.
    virtual void SortRowPanelColumns() = 0;
    virtual void PaintRowPanelRow(Integer ACol, Integer ARow, TGridCellTypeQz AreaKind, TGridDrawState State,
                                  const TRect& Rect, Integer DataRow) = 0;

    // The column whose cell holds a client point of the title row; nil
    // when none.
    virtual TColumnQz* RowPanelColumnAt(const TPoint& Point) = 0;
    // The first visible column whose cell, of the title layout or of the
    // data layout, holds a point of panel coordinates (from the panel's
    // leading edge). Nil when none.
    virtual TColumnQz* RowPanelColumnAt(const TPoint& PanelPoint, bool TitleLayout) = 0;
    // The same in the title layout, with the cell's rectangle.
    virtual TColumnQz* RowPanelColumnAt(const TPoint& PanelPoint, TRect& CellRect) = 0;
    // The visible column whose cell in the panel of grid row Row holds
    // client point (X, Y) (see RowPanelCellRect); nil between the cells.
    virtual TColumnQz* RowPanelCellColumnAt(Integer X, Integer Y, Integer Row) = 0;
    // The client rectangle of Column's cell in the panel of grid row Row.
    virtual TRect RowPanelDataCellRect(TColumnQz* Column, Integer Row) = 0;
    // The same in the layout row Row is painted in: the data cell in a
    // record's row, the title cell in the title and footer rows.
    virtual TRect RowPanelCellRect(TColumnQz* Column, Integer Row) = 0;
    // The column whose title cell holds a client point of the title row,
    // with that cell's client rectangle; nil when none.
    virtual TColumnQz* RowPanelTitleCellAt(Integer X, Integer Y, TRect& ClientRect) = 0;
    // The client rectangle of Column's title cell.
    virtual TRect RowPanelTitleCellRect(TColumnQz* Column) = 0;
    // A point on a title cell's right border sizes its width
    // (gsColSizing), on its bottom border its lines (gsRowSizing); the
    // sizing line's position and its distance from the point as the base
    // grid's sizing hit test gives them.
    virtual bool RowPanelSizingHit(Integer X, Integer Y, TGridState& State, Integer& Index, Integer& SizingPos,
                                   Integer& SizingOffset) = 0;

    virtual Integer GetRowPanelFocusColumn() const = 0;
    // Moves the focus to a column's cell: scrolls it into view, updates
    // the editor and repaints the current row.
    virtual void SetRowPanelFocusColumn(Integer DataCol) = 0;
    // Scrolls the panel sideways until Column's data cell shows.
    virtual void MakeColumnVisible(TColumnQz* Column) = 0;

    // The editor left its cell: the next update places it afresh.
    virtual void ForgetRowPanelEditorCell() = 0;
    // The editor shown over the focused cell of the current record.
    virtual void UpdateRowPanelEdit() = 0;
    // The editor's text goes to the cell it was shown for; false when it
    // was shown for none.
    virtual bool UpdateRowPanelText() = 0;

    // A title press; a release of the title row (true when handled).
    virtual void RowPanelTitleMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) = 0;
    virtual void RowPanelDataMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y,
                                       const TGridCoord& Cell) = 0;
    virtual void RowPanelCellMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y,
                                       const TGridCoord& Cell, TColumnQz* Column) = 0;
    // A move while a title cell is pressed: the cell's move starts or
    // follows. False when no title cell is pressed.
    virtual bool RowPanelMouseMove(TShiftState Shift, Integer X, Integer Y) = 0;
    virtual bool RowPanelMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) = 0;
    // The column of the last press on a record's panel; -1 before any.
    virtual Integer GetRowPanelPressedColumn() const = 0;
    virtual void RowPanelAutoFitCellWidth(Integer Index) = 0;
    virtual void BeginRowPanelCellSizing(TShiftState Shift, Integer X, Integer Index, Integer Y) = 0;
    // Starts moving column Index's cell with the drag box at CellRect
    // (client coordinates, the pointer inside it).
    virtual void ColumnDragOverGroupPanel(const TRect& CellRect, Integer Index) = 0;
    virtual void TrackRowPanelCellSizing(TShiftState Shift, Integer X, Integer Y) = 0;
    virtual void ShowRowPanelMoveIndicator(bool Show) = 0;
    virtual void EndColumnDragToGroupPanel(bool Accept) = 0;
    virtual bool IsRowPanelCellMoving() const = 0;
    // The mouse is taken away: sizing and moving end without effect.
    virtual void CancelRowPanelMouseState() = 0;
};

// Made by the row panel's module for each grid.
std::unique_ptr<IDBGridRowPanelViewQz> NewDBGridRowPanelViewQz(TCustomDBGridQz* Grid);
