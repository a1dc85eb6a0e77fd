// The data grid's row panel view: each record shown as a small form of
// cells on text lines, the columns' places (InRowLinePos, InRowLineHeight)
// giving each cell's geometry in panel pixels. It lays the cells out and
// paints the title, data and footer rows in them, keeps the focused cell
// in view with the in-place editor over it, and takes the mouse on the
// panel: presses on a record's cells, sizing a title cell by its borders,
// fitting it by a double click, moving it by dragging its title. The grid
// owns one and forwards its operations of the same names to it.
#pragma once

#include "IDBGridRowPanelViewQz.h"
#include "ObjectRef.h"

class TDBGridRowPanelViewQz : public IDBGridRowPanelViewQz {
public:
    explicit TDBGridRowPanelViewQz(TCustomDBGridQz* Grid) : FGrid(Grid) {}

    // The columns' cells arranged and the title and data rows sized to the
    // panel.
    void LayoutRowPanel() override;
    // Sorts the columns by their places: left, then top, hidden ones first
    // among equals.
    void SortRowPanelColumns() override;
    // Kind 0 title, 2 data, 4 footer: each visible column's cell, its lines
    // and its ordinary painting.
    void PaintRowPanelRow(Integer ACol, Integer ARow, TGridCellTypeQz AreaKind, TGridDrawState State,
                          const TRect& Rect, Integer DataRow) override;

    // The column whose cell holds a client point of the title row; nil
    // when none.
    TColumnQz* RowPanelColumnAt(const TPoint& Point) override;
    // The first visible column whose cell, of the title layout or of the
    // data layout, holds a point of panel coordinates (from the panel's
    // leading edge); a cell reaches one grid line further while lines
    // show. Nil when none.
    TColumnQz* RowPanelColumnAt(const TPoint& PanelPoint, bool TitleLayout) override;
    // The same in the title layout, with the cell's rectangle.
    TColumnQz* RowPanelColumnAt(const TPoint& PanelPoint, TRect& CellRect) override;
    // The column whose data cell holds a client point of grid row Row; nil
    // when none.
    TColumnQz* RowPanelCellColumnAt(Integer X, Integer Y, Integer Row) override;
    TRect RowPanelCellRect(TColumnQz* Column, Integer Row) override;
    TRect RowPanelDataCellRect(TColumnQz* Column, Integer Row) override;
    TColumnQz* RowPanelTitleCellAt(Integer X, Integer Y, TRect& ClientRect) override;
    bool RowPanelSizingHit(Integer X, Integer Y, TGridState& State, Integer& Index, Integer& SizingPos,
                           Integer& SizingOffset) override;

    // The focused column's index wherever it moved; the first column's once
    // it is freed.
    Integer GetRowPanelFocusColumn() const override;
    // Moves the focus to a column's cell: scrolls it into view, updates the
    // editor and repaints the current row.
    void SetRowPanelFocusColumn(Integer DataCol) override;
    // Scrolls the panel sideways until Column's data cell shows.
    void MakeColumnVisible(TColumnQz* Column) override;

    void ForgetRowPanelEditorCell() override;
    void UpdateRowPanelEdit() override;
    bool UpdateRowPanelText() override;

    void RowPanelTitleMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    // A press on a record's panel, given to the column whose data cell
    // holds the point.
    void RowPanelDataMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y,
                               const TGridCoord& Cell) override;
    void RowPanelCellMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y, const TGridCoord& Cell,
                               TColumnQz* Column) override;
    bool RowPanelMouseMove(TShiftState Shift, Integer X, Integer Y) override;
    bool RowPanelMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    Integer GetRowPanelPressedColumn() const override { return IndexOf(FPressedColumn); }
    // Widens the cell to the nearest cell on any of its lines, or to the
    // panel's edge and one pixel more.
    void RowPanelAutoFitCellWidth(Integer Index) override;
    // Starts moving column Index's title cell: the drag box and the move
    // line show.
    void BeginRowPanelCellSizing(TShiftState Shift, Integer X, Integer Index, Integer Y) override;
    // The drag box shows at CellRect and the move line at its place; the
    // pointer keeps its place in the box. A column dragged back out of the
    // grouping panel moves this way too.
    void ColumnDragOverGroupPanel(const TRect& CellRect, Integer Index) override;
    // Follows the pointer while a cell moves: the target cell and line, the
    // drag box, the move line and the scrolling past the grid's edges.
    void TrackRowPanelCellSizing(TShiftState Shift, Integer X, Integer Y) override;
    // Shows the move line at the target, or hides it.
    void ShowRowPanelMoveIndicator(bool Show) override;
    // Ends a cell move; with Accept the moving column takes the target's
    // line and its place among the columns, and a group level dragged back
    // into the grid shows its column again and goes.
    void EndColumnDragToGroupPanel(bool Accept) override;
    bool IsRowPanelCellMoving() const override { return FMoveStarted; }
    void CancelRowPanelMouseState() override;
    TRect RowPanelTitleCellRect(TColumnQz* Column) override;

private:
    // A column's index; -1 for nil.
    static Integer IndexOf(TColumnQz* Column) { return Column ? Column->GetIndex() : -1; }
    TPoint RowPanelOrigin(Integer Row = 0);
    // Grid row Row shows a record (not the titles or the footers).
    bool IsRecordRow(Integer Row);
    TRect RowPanelToClient(const TRect& Rect, const TPoint& Origin);
    bool ScrollRowPanelBy(Integer Delta);
    // A moved cell dropped at Target: the target's line, and its place
    // among the columns.
    void PlaceMovedCell(TColumnQz* Moving, TColumnQz* Target);
    void PlaceRowPanelEditor();
    // A width sizing by Delta: without Ctrl the right edge snaps to another
    // cell's within 4 pixels; without Shift the cells that ended where this
    // one ended follow.
    void RowPanelSizeCellWidth(TColumnQz* Column, Integer Delta, TShiftState Shift);
    // A line sizing by Delta pixels: without Shift the cells whose last
    // line was this one's grow with it.
    void RowPanelSizeCellLines(TColumnQz* Column, Integer Delta, TShiftState Shift);

    // The columns below are held by guarded references, as a handler, a
    // layout or the data set's events between a press and its release, or
    // between two paints, may free or reorder them.
    TCustomDBGridQz* FGrid;
    // The column that has the focus; every column lives in one grid
    // column.
    TObjectRef<TColumnQz> FFocusColumn;
    // The cell the editor was last placed over: its column (nil once
    // freed) and grid row (-1 for none).
    TObjectRef<TColumnQz> FEditorColumn;
    Integer FEditorRow = -1;
    TObjectRef<TColumnQz> FPressedColumn;
    // The column whose title cell's border is being dragged.
    TObjectRef<TColumnQz> FSizedColumn;
    // A title cell's press and move: the pressed column, the target cell
    // and line, the pointer's offset in the cell, the drag box and the
    // last pointer with the direction it went.
    TObjectRef<TColumnQz> FMovingColumn;
    bool FMoveStarted = false;
    TObjectRef<TColumnQz> FTargetColumn;
    Integer FTargetLine = 0;
    TPoint FMouseOffset;
    TRect FDragRect;
    TPoint FLastPoint;
    Integer FScrollDirection = 0;
};
