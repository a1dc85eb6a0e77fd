// The data grid's mouse in the ordinary layout: presses, moves and releases
// on titles (title buttons, sorting, column selection), on data cells
// (current record and column, record and rectangle selection by clicking
// and dragging, the editor, check boxes) and on column borders (live
// sizing, fitting the width by a double click), and the auto-scroll while
// a selection is dragged past an edge. Column moving and the ordinary
// sizing stay the base grid's.
#include "DBGridQzBookmarks.h"
#include "DBGridQzCenter.h"
#include "IDBGridFilterRowViewQz.h"
#include "DBGridQzGrid.h"
#include "DBGridQzKeyboard.h"
#include "IDBGridGroupedRowsQz.h"
#include "IDBGridGroupPanelViewQz.h"
#include "DBGridQzMouse.h"
#include "IDBGridRowDetailViewQz.h"
#include "IDBGridRowPanelViewQz.h"
#include "DBGridQzSelection.h"
#include "DBAxisGridsQzInplace.h"
#include "ObjectRef.h"
#include "DBGridQzGrid_p.h"

#include "Forms.h"

#include <QScopeGuard>

namespace {

// The zone at the bottom of a title cell where a press selects the column.
constexpr Integer ColumnSelectZoneHeight = 7;
constexpr Integer ColumnSelectInterval = 60;
// Rows a tick of the auto-scroll moves at most.
constexpr Integer MaxScrollRows = 8;
// Pixels beyond the edge per row a tick moves.
constexpr Integer PixelsPerRow = 6;

// How far a held title button may move before it turns into a column move.
constexpr Integer TitleMoveThreshold = 3;

Integer NextInterval(Integer PerPixel, Integer Distance) { return std::max(0, 200 - PerPixel * Distance); }

} // namespace

bool TDBGridMouseQz::IsTraceColSizing()
{
    return Grid.GetOptionsQz().Contains(dghTraceColSizing) && !Grid.IsRowPanelActive() &&
           !Grid.GetComponentState().Contains(csDesigning);
}

// The next value of an image-list or check-box cell, the previous one with
// Backward.
void TDBGridMouseQz::StepCellValue(TColumnQz* Column, bool Backward) { Column->StepValue(Backward ? -1 : 1); }

// The cursor of a press in the lowest 7 pixels of a data column's title
// (the whole cell when it is lower) selects the column.
bool TDBGridMouseQz::IsColumnSelectZone(Integer X, Integer Y)
{
    if (!Grid.GetOptions().Contains(dgTitles) || Grid.GetOptions().Contains(dgRowSelect) ||
        !Grid.CanSelectType(gstColumns))
        return false;
    const TGridCoord cell = Grid.MouseCoord(X, Y);
    TColumnQz* column = cell.Row == 0 ? Grid.DataColumnAt(cell.Col) : nullptr;
    if (!column)
        return false;
    const TRect rect = Grid.HotTrackCellRect(cell.Col, cell.Row);
    if (rect.Height() >= ColumnSelectZoneHeight && Y < rect.Bottom - ColumnSelectZoneHeight)
        return false;
    return Grid.GetCellHotPart(cell.Col, cell.Row, Y - rect.Top, X - rect.Left, column) != 0;
}

bool TDBGridMouseQz::IsInMargins(Integer X, Integer Y)
{
    for (Integer side = GridSideTopQz; side <= GridSideRightQz; ++side) {
        TRect margin;
        if (Grid.GetOutBoundaryData()->GetOutBoundaryRect(margin, side) && PtInRect(margin, Point(X, Y)))
            return true;
    }
    return false;
}

void TDBGridMouseQz::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // A press in the grid ends the search panel's searching.
    if (Grid.GetSearchingState())
        Grid.SetSearchingState(false);
    if (Button == mbLeft)
        Grid.SetMouseCapture(true);
    FMouseDownPos = Point(X, Y);
    FMouseDownShift = Shift;
    FMouseDownCell = GridCoord(-1, -1);
    FTreeButtonClicked = false;
    FHeldButton.ForgetColumn();
    FPressIgnored = !Grid.AcquireFocus();
    if (FPressIgnored) {
        Grid.SetMouseCapture(false);
        return;
    }
    // A press on a margin is the grouping panel's. Only a left single
    // press works its chips: a right one, the context menu's, would start
    // moving a chip.
    if (IsInMargins(X, Y)) {
        if (Button == mbLeft && !Shift.Contains(ssDouble))
            Grid.GroupPanelMouseDown(Shift, X, Y);
        return;
    }
    const TGridCoord cell = Grid.MouseCoord(X, Y);
    FMouseDownCell = cell;
    Integer dataCol = 0, dataRow = 0;
    const bool inCells = cell.Col >= 0 && cell.Row >= 0;
    const TGridCellTypeQz type = inCells ? Grid.GetCellType(cell.Col, cell.Row, dataCol, dataRow) : TGridCellTypeQz{};
    if (Grid.IsRowPanelActive() && inCells && type.Kind == 0 && type.Area == 1) {
        Grid.Private().RowPanelView->RowPanelTitleMouseDown(Button, Shift, X, Y);
        return;
    }
    // A group row takes the press before any other handling.
    if (inCells && type.Kind == 2 && Grid.Private().GroupedRows->GroupDataRowMouseDown(Button, Shift, X, Y, cell)) {
        if (Grid.OnMouseDown)
            Grid.OnMouseDown(&Grid, Button, Shift, X, Y);
        return;
    }
    if (inCells && type.Kind == 2)
        Grid.Private().FilterRowView->StopFilterEdit();
    if (Button == mbLeft && Shift.Contains(ssDouble)) {
        PressOnDoubleClick(Button, Shift, X, Y);
        return;
    }
    if (Grid.Sizing(X, Y)) {
        PressOnSizingBorder(Button, Shift, X, Y);
        return;
    }
    if (IsColumnSelectZone(X, Y)) {
        PressColumnSelectZone(Shift, X, Y);
        return;
    }
    if (inCells && type.Kind == 4) {
        if (Grid.OnMouseDown)
            Grid.OnMouseDown(&Grid, Button, Shift, X, Y);
        return;
    }
    if (inCells && type.Kind != 2) {
        if (PressOnTitle(Button, Shift, X, Y, cell))
            return;
        if (cell.Col == 0 && cell.Row == 0 && type.Area == 0) {
            const TRect rect = Grid.CellRect(cell.Col, cell.Row);
            const TPoint at = Point(X - rect.Left, Y - rect.Top);
            if (TDBGridQzCenter* centre = Grid.GetDBGridCenter())
                centre->IndicatorTitleMouseDown(&Grid, cell, Button, Shift, at.X, at.Y);
            else
                Grid.DoIndicatorTitleMouseDown(cell, Button, Shift, at.X, at.Y);
            Grid.InvalidateEditor();
        }
        Grid.GetDataLink()->UpdateData();
        Grid.GetCanvas()->GetPen()->SetColor(clSilver);
        Grid.DefaultMouseDown(Button, Shift, X, Y);
        return;
    }
    if (inCells && Grid.GetDataLink()->GetActive()) {
        PressOnDataRow(Button, Shift, X, Y, cell);
        return;
    }
    Grid.DefaultMouseDown(Button, Shift, X, Y);
}

// A double click fits a column to its contents on a border, or steps a
// check-box or image-list value whose column asks for it.
void TDBGridMouseQz::PressOnDoubleClick(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TGridState state = gsNormal;
    Integer index = 0, pos = 0, offset = 0;
    Grid.CalcSizingState(X, Y, state, index, pos, offset);
    bool fitted = false;
    if (state == gsColSizing && Grid.GetOptionsQz().Contains(dghDblClickOptimizeColWidth)) {
        if (TColumnQz* column = Grid.DataColumnAt(index)) {
            TDBGridQzCenter* centre = Grid.GetDBGridCenter();
            Grid.OptimizeColWidth(column, centre ? centre->GetColWidthsOptimizationTime()
                                                 : TDBGridQzCenter::DefaultColWidthsOptimizationTime);
            fitted = true;
        }
    } else if (state == gsNormal) {
        const TGridCoord cell = Grid.MouseCoord(X, Y);
        Integer dataCol = 0, dataRow = 0;
        TColumnQz* column = Grid.DataColumnAt(cell.Col);
        if (column && cell.Row >= 0 && Grid.GetCellType(cell.Col, cell.Row, dataCol, dataRow).Kind == 2 &&
            IsSteppedCellKind(column) && column->GetDblClickNextVal() && column->CanModify(true) &&
            Grid.DataCanModify())
            StepCellValue(column, Shift.Contains(ssShift));
    }
    if (!fitted)
        Grid.DblClick();
    if (Grid.OnMouseDown)
        Grid.OnMouseDown(&Grid, Button, Shift, X, Y);
}

// On a border: live sizing with dghTraceColSizing, the base grid's sizing
// otherwise (which draws the dotted line and sets the width on release).
void TDBGridMouseQz::PressOnSizingBorder(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    Grid.GetDataLink()->UpdateData();
    Integer frozenCol = -1, offset = 0;
    if (Grid.FrozenColSizingHit(X, Y, frozenCol, offset)) {
        // A frozen column's border: tracking state 6 with the dotted line.
        if (Button != mbLeft)
            return;
        FTrackingState = 6;
        FFrozenSizingCol = frozenCol;
        FFrozenSizingOffset = offset;
        FFrozenSizingPos = X + offset;
        Grid.DrawDottedSizingLine(Grid.GetClientWidth(), Grid.GetClientHeight());
        return;
    }
    TGridState state = gsNormal;
    Integer index = 0, pos = 0;
    Grid.CalcSizingState(X, Y, state, index, pos, offset);
    FLiveSizing = state == gsColSizing && Button == mbLeft && IsTraceColSizing();
    Grid.DefaultMouseDown(Button, Shift, X, Y);
}

void TDBGridMouseQz::PressColumnSelectZone(TShiftState Shift, Integer X, Integer Y)
{
    FTrackingState = 2;
    Grid.StartTimer(ColumnSelectInterval);
    TColumnQz* column = Grid.DataColumnAt(Grid.MouseCoord(X, Y).Col);
    TDBGridQzSelection* selection = Grid.GetDataSelection();
    if (Shift.Contains(ssShift) && Grid.GetSelectionType() == gstColumns) {
        selection->GetColumns()->ExtendToColumn(column);
    } else if (Shift.Contains(ssCtrl)) {
        selection->GetColumns()->ToggleColumn(column);
    } else {
        selection->GetColumns()->SelectColumn(column, false);
        Grid.Invalidate();
    }
}

// Title presses of a data column outside design time: the filter button,
// or a title button held while the mouse is captured. True when handled.
bool TDBGridMouseQz::PressOnTitle(TMouseButton Button, TShiftState Shift, Integer X, Integer Y, const TGridCoord& Cell)
{
    TColumnQz* column = Grid.DataColumnAt(Cell.Col);
    if (!column || Cell.Row != 0 || Grid.GetComponentState().Contains(csDesigning))
        return false;
    // A multi-level title's upper bands are no button of the column.
    const TRect leaf = Grid.TitleLeafRect(column->GetIndex(), Grid.CellRect(Cell.Col, Cell.Row));
    if (Y < leaf.Top)
        return false;
    const TRect rect = Grid.HotTrackCellRect(Cell.Col, Cell.Row);
    if (Grid.GetCellHotPart(Cell.Col, Cell.Row, Y - rect.Top, X - rect.Left, column) == 0) {
        FFilterButtonRect = Grid.FilterButtonRect(leaf);
        if (Grid.IsFilterDropDownShown())
            Grid.CloseFilterDropDown(false);
        else
            Grid.ShowFilterDropDown(Grid.RawToDataColumn(Cell.Col));
        Grid.InvalidateTitle();
        return true;
    }
    if (Button != mbLeft)
        return false;
    bool enabled = column->GetTitle()->GetTitleButton();
    if (enabled)
        Grid.CheckButton(Grid.RawToDataColumn(Cell.Col), enabled);
    if (!enabled || !Grid.GetMouseCapture())
        return false;
    FHeldButton.HoldTitleButton(Cell.Col, Grid.RawToDataColumn(Cell.Col));
    FHeldButton.TrackTitleButton(X, Y);
    return true;
}

void TDBGridMouseQz::PressOnDataRow(TMouseButton Button, TShiftState Shift, Integer X, Integer Y,
                                    const TGridCoord& Cell)
{
    if (Grid.CheckStartRecordMoving(X, Y, false))
        return;
    if (Grid.CheckTreeNodeButtonClick(X, Y, false)) {
        FTreeButtonClicked = true;
        return;
    }
    // A group row's indicator takes no click: the record behind the row
    // is none of its own.
    if (Cell.Col < Grid.GetIndicatorColCount() && Grid.RowNodeKind(Cell.Row) == dntDataGroupQz)
        return;
    // A record's panel handles its detail button itself, after the cell's
    // press has made the record and the column current.
    if (Grid.IsRowPanelActive() && Cell.Col >= Grid.GetIndicatorColCount()) {
        Grid.Private().RowPanelView->RowPanelDataMouseDown(Button, Shift, X, Y, Cell);
        return;
    }
    // The plus/minus button is the left button's, as every button of the
    // grid; a right press makes its record current for the context menu.
    // Its click moves to the record and toggles the panel itself, before
    // the layout lock below: the panel, which closes when the record
    // changes, opens after the move.
    if (Button == mbLeft && Grid.Private().RowDetailView->IsRowDetailButtonHit(X, Y)) {
        Grid.Private().RowDetailView->RowDetailButtonClick(X, Y);
        return;
    }
    TColumnQz* column = Grid.DataColumnAt(Cell.Col);
    const TGridCoord oldCell = Grid.GetCurrentCell();
    String oldBookmark;
    {
        Grid.BeginLayout();
        const auto endLayout = qScopeGuard([this] { Grid.EndLayout(); });
        Grid.GetDataLink()->UpdateData();
        Grid.HideEditor();
        oldBookmark = Grid.GetSelectedRows()->GetCurrentBookmark();
        const bool keepRecord = Shift.Contains(ssShift) && Grid.GetOptions().Contains(dgMultiSelect) &&
                                !(column && !Grid.GetOptions().Contains(dgRowSelect));
        if (!keepRecord)
            Grid.DataMoveBy(Cell.Row - Grid.GetRow());
        if (column)
            Grid.SelectColumnIndex(Grid.RawToDataColumn(Cell.Col), 0, false);
    }
    if (!Grid.GetMouseCapture())
        return;
    // The data move ran the data set's and the grid's handlers, which may
    // have freed the column or replaced the columns.
    column = Grid.DataColumnAt(Cell.Col);
    SelectOnPress(Button, Shift, Cell, column, oldBookmark, oldCell);
    ShowEditorOnPress(Button, X, Y, Cell, oldCell);
    HoldEditButtonOnPress(Button, X, Y, Cell);
    if (column && IsSteppedCellKind(column))
        FMouseDownCell = Cell;
    if (Grid.OnMouseDown)
        Grid.OnMouseDown(&Grid, Button, Shift, X, Y);
}

// Selection by a press on a data row: an armed drag of a selected cell,
// a cell rectangle, or records.
void TDBGridMouseQz::SelectOnPress(TMouseButton Button, TShiftState Shift, const TGridCoord& Cell, TColumnQz* Column,
                                   const String& OldBookmark, const TGridCoord& OldCell)
{
    const bool plain = !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl);
    const String bookmark = Grid.GetSelectedRows()->GetCurrentBookmark();
    const Integer dataCol = Grid.RawToDataColumn(Cell.Col);
    if (FAutoDragPending && Button == mbLeft && !Shift.Contains(ssShift) && Column &&
        Grid.IsGridCellSelected(Cell.Col, Cell.Row, bookmark, dataCol)) {
        FSelectionDragArmed = true;
        return;
    }
    const bool rowSelect = Grid.GetOptions().Contains(dgRowSelect);
    const bool multiSelect = Grid.GetOptions().Contains(dgMultiSelect);
    const bool checkBoxes = Grid.GetIndicatorOptions().Contains(gioShowRowselCheckboxesQz);
    const bool rectAllowed = Grid.CanSelectType(gstRectangle);
    if (Column && (!multiSelect || !rowSelect)) {
        FColTracking = true;
        if (plain && Grid.GetOptionsQz().Contains(dghClearSelection) &&
            (Button == mbLeft || !Grid.IsGridCellSelected(Cell.Col, Cell.Row, bookmark, dataCol)))
            Grid.ClearSelection();
        if (rectAllowed && Button == mbLeft && !Grid.GetDataLink()->GetDataSet()->IsEmpty()) {
            TDBGridQzSelectionRect* rect = Grid.GetDataSelection()->GetRect();
            if (Shift.Contains(ssShift)) {
                if (Grid.GetSelectionType() != gstRectangle)
                    rect->Select(Grid.RawToDataColumn(OldCell.Col), OldBookmark, false);
                rect->Select(dataCol, bookmark, true);
            } else if (Grid.GetOptionsQz().Contains(dghClearSelection)) {
                Grid.ClearSelection();
            }
            FTrackingState = 3;
        }
    }
    const bool recordsHere = (rowSelect && !checkBoxes) || !Column || (!rectAllowed && !checkBoxes);
    if (!multiSelect || !Grid.CanSelectType(gstRecordBookmarks) || !recordsHere)
        return;
    TBookmarkListQz* rows = Grid.GetSelectedRows();
    const bool wasSelected = rows->GetCurrentRowSelected();
    const bool toggle = Shift.Contains(ssCtrl) || !Grid.GetOptionsQz().Contains(dghClearSelection) || checkBoxes;
    if (Shift.Contains(ssShift) && Cell.Row != OldCell.Row) {
        Grid.GetDataSelection()->SetSelectionType(gstRecordBookmarks);
        const Integer step = Cell.Row >= OldCell.Row ? -1 : 1;
        for (Integer row = Cell.Row; row != OldCell.Row + step; row += step) {
            Grid.SelectDrawRecord(row - Grid.GetTopDataOffset());
            const auto restore = qScopeGuard([this] { Grid.RestoreDrawRecord(); });
            rows->SetCurrentRowSelected(true);
        }
    } else if (toggle) {
        rows->SetCurrentRowSelected(!wasSelected);
    } else {
        Grid.CheckClearSelection();
        rows->SetCurrentRowSelected(true);
    }
    // The drag selects as Shift and the arrows do: from this record, and
    // back toward it the records left go back to its former state.
    if (rowSelect || !rectAllowed || !Column) {
        Grid.Private().Keyboard->StartRange(wasSelected, toggle);
        FRowTracking = true;
        FTrackingState = 1;
    }
}

// The editor shows for a press on the cell that was current already (or
// always with dgAlwaysShowEditor); the main edit button at the cell's end
// shows it too and gets the press.
void TDBGridMouseQz::ShowEditorOnPress(TMouseButton Button, Integer X, Integer Y, const TGridCoord& Cell,
                                       const TGridCoord& OldCell)
{
    if (Button != mbLeft) {
        Grid.InvalidateEditor();
        return;
    }
    const bool onButton = EditButtonPartAt(Cell, X, Y) == 0;
    ShowEditorForPress(Cell == OldCell || Grid.GetOptions().Contains(dgAlwaysShowEditor) || onButton, onButton, X, Y);
}

Integer TDBGridMouseQz::EditButtonPartAt(const TGridCoord& Cell, Integer X, Integer Y)
{
    TColumnQz* column = Grid.DataColumnAt(Cell.Col);
    if (!column)
        return -1;
    const TRect rect = Grid.HotTrackCellRect(Cell.Col, Cell.Row);
    return Grid.GetCellHotPart(Cell.Col, Cell.Row, Y - rect.Top, X - rect.Left, column);
}

void TDBGridMouseQz::HoldEditButtonOnPress(TMouseButton Button, Integer X, Integer Y, const TGridCoord& Cell)
{
    if (Button != mbLeft)
        return;
    if (Grid.IsInplaceEditorVisible() && PtInRect(Grid.GetInplaceEditor()->GetBoundsRect(), Point(X, Y)))
        return;
    const Integer part = EditButtonPartAt(Cell, X, Y);
    if (part >= 0)
        Grid.PressCellEditButton(Cell.Col, Cell.Row, part);
}

// A held edit button shows pressed only while the mouse is over it, in
// the row panel over the same panel cell.
void TDBGridMouseQz::TrackEditButton(Integer X, Integer Y)
{
    if (!Grid.IsCellEditButtonHeld())
        return;
    const TGridCoord cell = Grid.GetPressedEditButtonCell();
    Grid.SetCellEditButtonDown(Grid.HotTrackCellAt(X, Y) == cell &&
                               EditButtonPartAt(cell, X, Y) == Grid.GetPressedEditButtonPart());
}

void TDBGridMouseQz::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    FLastPointerPos = Point(X, Y);
    FLastShift = Shift;
    TrackEditButton(X, Y);
    if (Grid.Private().GroupPanelView->GroupPanelMouseMove(Shift, X, Y)) {
        Grid.DefaultMouseMove(Shift, X, Y);
        return;
    }
    if (FSelectionDragArmed) {
        FSelectionDragArmed = false;
        Grid.BeginDrag(false);
        return;
    }
    if (Grid.Private().RowPanelView->RowPanelMouseMove(Shift, X, Y)) {
        // A pressed title cell of the row panel took the move.
    } else if (FHeldButton.IsTitleButtonHeld()) {
        FHeldButton.TrackTitleButton(X, Y);
        const bool moved = MovedFromMouseDown(X, Y);
        if (moved && Grid.GetOptionsQz().Contains(dghColumnMove)) {
            StopTracking();
            Grid.SetMouseCapture(true);
            Grid.DefaultMouseDown(mbLeft, FMouseDownShift, FMouseDownPos.X, FMouseDownPos.Y);
        }
    } else if (FRowTracking || FColTracking || FTrackingState == 3) {
        DragSelectionTo(X, Y);
    } else if (FTrackingState == 2) {
        const TGridCoord cell = Grid.MouseCoord(X, Y);
        TColumnQz* column = cell.Row >= Grid.GetTopDataOffset() || cell.Row == 0 ? Grid.DataColumnAt(cell.Col)
                                                                                 : nullptr;
        if (column && PtInRect(DataCellsRect(), Point(X, DataCellsRect().Top)))
            Grid.GetDataSelection()->GetColumns()->ExtendToColumn(column);
        else
            Grid.TimerScroll();
    } else if (FTrackingState == 5 || FTrackingState == 8) {
        FHeldButton.TrackTitleButton(X, Y);
    } else if (FTrackingState == 7) {
        const TGridCoord cell = Grid.MouseCoord(X, Y);
        if (cell.Row >= Grid.GetTopDataOffset() && cell.Row < Grid.GetRowCount())
            Grid.CalcRecordMoveTarget(cell.Row, Point(X, Y), false);
    } else if (FTrackingState == 6) {
        Grid.DrawDottedSizingLine(Grid.GetClientWidth(), Grid.GetClientHeight());
        FFrozenSizingPos = X + FFrozenSizingOffset;
        Grid.DrawDottedSizingLine(Grid.GetClientWidth(), Grid.GetClientHeight());
    } else if (FLiveSizing && Grid.GetGridState() == gsColSizing) {
        TraceColSizingTo(X);
    }
    Grid.DefaultMouseMove(Shift, X, Y);
}

// Dragging over the data rows moves the current record and column with the
// pointer (extending the selection); beyond an edge the timer scrolls.
void TDBGridMouseQz::DragSelectionTo(Integer X, Integer Y)
{
    const TRect cells = DataCellsRect();
    const Integer cx = std::clamp(X, cells.Left, std::max(cells.Left, cells.Right - 1));
    const Integer cy = std::clamp(Y, cells.Top, std::max(cells.Top, cells.Bottom - 1));
    const TGridCoord cell = Grid.MouseCoord(cx, cy);
    // A rectangle is anchored at the pressed cell when the drag first
    // leaves it.
    if (FTrackingState == 3 && Grid.GetSelectionType() != gstRectangle && cell != Grid.GetCurrentCell())
        Grid.GetDataSelection()->GetRect()->Select(Grid.GetSelectedIndex(),
                                                   Grid.GetSelectedRows()->GetCurrentBookmark(), false);
    if (Y >= cells.Top && Y < cells.Bottom && cell.Row >= Grid.GetTopDataOffset() && cell.Row != Grid.GetRow()) {
        if (FTrackingState == 1) {
            Grid.MoveBySelecting(true, cell.Row - Grid.GetRow(), true, false);
        } else {
            Grid.DataMoveBy(cell.Row - Grid.GetRow());
        }
    }
    if (FColTracking && cell.Col >= Grid.GetIndicatorColCount() && cell.Col != Grid.GetCol())
        Grid.SelectColumnIndex(Grid.RawToDataColumn(cell.Col), 0, false);
    if (FTrackingState == 3)
        Grid.GetDataSelection()->GetRect()->Select(Grid.GetSelectedIndex(),
                                                   Grid.GetSelectedRows()->GetCurrentBookmark(), true);
    Grid.TimerScroll();
}

void TDBGridMouseQz::TraceColSizingTo(Integer X)
{
    const Integer col = Grid.GetSizingIndex();
    const TRect rect = Grid.CellRect(col, 0);
    const Integer width = std::max(1, Grid.UseRightToLeftAlignment() ? rect.Right - X : X - rect.Left);
    if (Grid.IsAutoFitColWidths()) {
        const Integer right = Grid.UseRightToLeftAlignment() ? X : Grid.GetClientWidth() - X;
        if (right < Grid.GetColCount() - col - 1)
            return;
    }
    Grid.SetColWidths(col, width);
    Grid.DesignerModified();
}

void TDBGridMouseQz::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (Button == mbLeft)
        Grid.ReleaseCellEditButton();
    if (FPressIgnored) {
        FPressIgnored = false;
        return;
    }
    if (Grid.IsRowPanelActive() && Grid.Private().RowPanelView->RowPanelMouseUp(Button, Shift, X, Y))
        return;
    if (FTrackingState == 6) {
        EndFrozenColSizing(X, true);
        return;
    }
    if (FTrackingState == 7) {
        Grid.StopRecordMoving(X, Y, true);
        Grid.SetMouseCapture(false);
        return;
    }
    if (FTrackingState == 9) {
        Grid.Private().GroupPanelView->EndGroupPanelDrag(X, true, Y);
        return;
    }
    if (FTrackingState == 10) {
        Grid.Private().GroupPanelView->EndGroupLevelChipClick();
        return;
    }
    if (FTrackingState == 5 || FTrackingState == 8) {
        StopTracking();
        return;
    }
    // A release on a group row clicks nothing; a drag of records or cells
    // that brought the pointer there ends. (The base grid's sizing and
    // moving end as anywhere.)
    if (Grid.GetGridState() == gsNormal && !FLiveSizing &&
        Grid.RowNodeKind(Grid.MouseCoord(X, Y).Row) == dntDataGroupQz) {
        FSelectionDragArmed = false;
        Grid.Private().Keyboard->EndRange();
        StopTracking();
        return;
    }
    if (FSelectionDragArmed) {
        FSelectionDragArmed = false;
        if (Shift.Contains(ssCtrl) && Grid.GetOptions().Contains(dgRowSelect))
            Grid.GetSelectedRows()->SetCurrentRowSelected(!Grid.GetSelectedRows()->GetCurrentRowSelected());
        else
            Grid.CheckClearSelection();
    }
    if (FLiveSizing) {
        Grid.CancelMouseState();
        FLiveSizing = false;
        Grid.UpdateScrollBars();
        return;
    }
    Grid.Private().Keyboard->EndRange();
    // The cursor shown, not the screen's override: the base grid shows the
    // split cursor over a row border.
    if (GetCursor() == Screen->Cursors(crVSplit))
        Grid.Private().RowsSizedByUser = true;
    if (FHeldButton.IsTitleButtonHeld())
        FHeldButton.ReleaseTitleButton(Shift, X, Y);
    if (FTrackingState != 0 || FRowTracking || FColTracking)
        StopTracking();
    const TGridState baseState = Grid.GetGridState();
    Grid.DefaultMouseUp(Button, Shift, X, Y);
    if (baseState != gsRowSizing && baseState != gsColSizing)
        ReleaseClicks(Button, Shift, X, Y);
}

// Title and cell clicks of a release that ended no sizing.
void TDBGridMouseQz::ReleaseClicks(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (Grid.IsInplaceEditorVisible() && PtInRect(Grid.GetInplaceEditor()->GetBoundsRect(), Point(X, Y)))
        return;
    const TGridCoord cell = Grid.MouseCoord(X, Y);
    Integer dataCol = 0, dataRow = 0;
    const Integer kind = cell.Col >= 0 && cell.Row >= 0 ? Grid.GetCellType(cell.Col, cell.Row, dataCol, dataRow).Kind
                                                        : -1;
    // A record's panel: the column of the cell under the pointer, stepped
    // only when it is the pressed one.
    const bool panel = kind == 2 && Grid.IsRowPanelActive() && cell.Col >= Grid.GetIndicatorColCount();
    // The click handlers may free the column.
    const TObjectRef<TColumnQz> column(panel ? Grid.Private().RowPanelView->RowPanelCellColumnAt(X, Y, cell.Row)
                                           : cell.Row >= 0 ? Grid.DataColumnAt(cell.Col)
                                                           : nullptr);
    if (panel && column && column->GetIndex() != Grid.Private().RowPanelView->GetRowPanelPressedColumn())
        FMouseDownCell = GridCoord(-1, -1);
    if (Button == mbLeft && kind == 0 && column)
        Grid.TitleClick(column);
    else if (kind == 2 && !FTreeButtonClicked)
        Grid.CellClick(column, Button);
    const bool stepped = kind == 2 && column && cell == FMouseDownCell && IsSteppedCellKind(column) &&
                         !FTreeButtonClicked && !column->GetDblClickNextVal() && !FMouseDownShift.Contains(ssDouble);
    if (!stepped || (Grid.IsRowDetailPanelActive() && Grid.Private().RowDetailView->IsRowDetailButtonHit(X, Y)))
        return;
    if (column->CanModify(true) && Grid.DataCanModify())
        StepCellValue(column, Shift.Contains(ssShift));
}

void TDBGridMouseQz::EndFrozenColSizing(Integer X, bool Apply)
{
    Grid.DrawDottedSizingLine(Grid.GetClientWidth(), Grid.GetClientHeight());
    const Integer col = FFrozenSizingCol;
    FTrackingState = 0;
    FFrozenSizingCol = -1;
    Grid.SetMouseCapture(false);
    if (!Apply || col < 0 || col >= Grid.GetColCount())
        return;
    const TRect rect = Grid.CellRect(col, 0);
    const Integer pos = X + FFrozenSizingOffset;
    const Integer width = Grid.UseRightToLeftAlignment() ? rect.Right - pos : pos - rect.Left;
    if (width > 1)
        Grid.SetColWidths(col, width);
}

// ---------------------------------------------------------------------------
// Auto-scroll

// Selecting columns along the titles: beyond the right edge the view
// moves one column and the selection reaches the last fully visible one;
// beyond the left edge the other way.
void TDBGridMouseQz::TimerScrollColumns()
{
    TPoint p;
    GetCursorPos(p);
    p = Grid.ScreenToClient(p);
    const TRect r = DataCellsRect();
    TDBGridQzSelectionCols* columns = Grid.GetDataSelection()->GetColumns();
    if (p.X >= r.Right) {
        const Integer last = Grid.GetLastFullVisibleCol();
        if (last < Grid.GetColCount() - 1 && last != Grid.GetLeftCol())
            Grid.SetLeftCol(Grid.GetLeftCol() + 1);
        if (TColumnQz* column = Grid.DataColumnAt(Grid.GetLastFullVisibleCol()))
            columns->ExtendToColumn(column);
        Grid.StartTimer(NextInterval(10, p.X - r.Right));
    } else if (p.X < r.Left) {
        const Integer fixed = Grid.GetFixedColCount();
        if (Grid.GetLeftCol() > fixed) {
            Grid.SetLeftCol(Grid.GetLeftCol() - 1);
            const Integer target = Grid.GetLeftCol() > fixed ? Grid.GetLeftCol() - 1 : Grid.GetLeftCol();
            if (TColumnQz* column = Grid.DataColumnAt(target))
                columns->ExtendToColumn(column);
        } else if (TColumnQz* column = Grid.DataColumnAt(Grid.GetLeftCol())) {
            columns->ExtendToColumn(column);
        }
        Grid.StartTimer(NextInterval(10, r.Left - p.X));
    }
}

// Record rows, rectangles and editing drags: the overshoot beyond the
// data cells moves up to 8 rows a tick and one column, and shortens the
// next interval.
void TDBGridMouseQz::TimerScrollRecords()
{
    const TRect r = DataCellsRect();
    const Integer x = FLastPointerPos.X, y = FLastPointerPos.Y;
    Integer dv = 0, vertical = 0, dh = 0, horizontal = 0;
    if (y < r.Top) {
        dv = r.Top - y;
        vertical = -1;
    } else if (y >= r.Bottom) {
        dv = y - r.Bottom + 1;
        vertical = 1;
    }
    if (x < r.Left) {
        dh = r.Left - x;
        horizontal = -1;
    } else if (x >= r.Right) {
        dh = x - r.Right;
        horizontal = 1;
    }
    if (Grid.UseRightToLeftAlignment())
        horizontal = -horizontal;
    const Integer distance = std::max(dv, dh);
    if (vertical == 0 && horizontal == 0) {
        Grid.StopTimer();
        return;
    }
    const Integer rows = vertical * std::min(distance / PixelsPerRow, MaxScrollRows);
    {
        Grid.BeginLayout();
        const auto endLayout = qScopeGuard([this] { Grid.EndLayout(); });
        if (vertical != 0 && FTrackingState != 3)
            Grid.MoveBySelecting(FLastShift.Contains(ssLeft), rows, true, false);
        if (horizontal != 0 && FColTracking) {
            if (horizontal < 0 && Grid.GetLeftCol() > Grid.GetFixedColCount())
                Grid.SetLeftCol(Grid.GetLeftCol() - 1);
            else if (horizontal > 0 && Grid.GetVisibleColCount() + Grid.GetLeftCol() < Grid.GetColCount())
                Grid.SetLeftCol(Grid.GetLeftCol() + 1);
        }
        if (FTrackingState != 1 && horizontal != 0)
            Grid.SelectColumnIndex(Grid.GetSelectedIndex() + horizontal, horizontal, false);
        if (FTrackingState == 3) {
            Grid.DataMoveBy(rows);
            const bool atStart = horizontal < 0 && Grid.GetLeftCol() == Grid.GetFixedColCount();
            Grid.GetDataSelection()->GetRect()->Select(atStart ? 0 : Grid.GetSelectedIndex(),
                                                       Grid.GetSelectedRows()->GetCurrentBookmark(), true);
        }
    }
    if (!Grid.IsLayoutLocked())
        Grid.Update();
    Grid.StartTimer(NextInterval(15, distance));
}

TRect TDBGridMouseQz::DataCellsRect()
{
    const Integer left = std::min(Grid.GetIndicatorColCount(), Grid.GetColCount() - 1);
    const Integer top = Grid.GetTopDataOffset();
    if (Grid.GetRowCount() <= top || left < 0) {
        const Integer y = top > 0 ? Grid.CellRect(0, top - 1).Bottom : 0;
        return Rect(0, y, Grid.GetClientWidth(), y);
    }
    TRect r;
    Grid.GetBoxRect(left, top, Grid.GetColCount() - 1, Grid.GetRowCount() - 1, r);
    return r;
}

// ---------------------------------------------------------------------------
// The press the row panel and the grouping panel share

bool TDBGridMouseQz::IsSteppedCellKind(TColumnQz* Column)
{
    const Integer kind = Column->GetCellKind();
    return kind == 4 || kind == 5;
}

void TDBGridMouseQz::ShowEditorForPress(bool Show, bool OnButton, Integer X, Integer Y)
{
    if (!Show) {
        Grid.InvalidateEditor();
        return;
    }
    Grid.ShowEditor();
    if (OnButton && Grid.IsInplaceEditorVisible())
        if (TWinControl* editor = Grid.GetInplaceEditor()) {
            const TPoint p = editor->ScreenToClient(Grid.ClientToScreen(Point(X, Y)));
            editor->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(p.X, p.Y));
        }
}

bool TDBGridMouseQz::MovedFromMouseDown(Integer X, Integer Y) const
{
    return std::abs(X - FMouseDownPos.X) > TitleMoveThreshold || std::abs(Y - FMouseDownPos.Y) > TitleMoveThreshold;
}

void TDBGridMouseQz::StopTracking()
{
    if (FTrackingState == 7)
        Grid.StopRecordMoving(-1, -1, false);
    Grid.StopTimer();
    FHeldButton.Release();
    Grid.SetMouseCapture(false);
    FRowTracking = false;
    FColTracking = false;
    FTrackingState = 0;
}

void TDBGridMouseQz::ApplyPendingMultiSort()
{
    if (!FMultiSortPending)
        return;
    FMultiSortPending = false;
    Grid.SortMarkingChanged();
}

void TDBGridMouseQz::CancelFrozenColSizing()
{
    if (FTrackingState != 6)
        return;
    Grid.DrawDottedSizingLine(Grid.GetClientWidth(), Grid.GetClientHeight());
    FFrozenSizingCol = -1;
}

void TDBGridMouseQz::CancelTracking()
{
    Grid.ReleaseCellEditButton();
    FLiveSizing = false;
    StopTracking();
    FSelectionDragArmed = false;
}

// ---------------------------------------------------------------------------
// Timer, wheel and cursor messages

bool TDBGridMouseQz::ScrollTimerTick()
{
    if (FRowTracking || FColTracking || FTrackingState == 2) {
        Grid.TimerScroll();
        return true;
    }
    IDBGridRowPanelViewQz* panel = Grid.Private().RowPanelView.get();
    if (panel->IsRowPanelCellMoving()) {
        panel->TrackRowPanelCellSizing(FLastShift, FLastPointerPos.X, FLastPointerPos.Y);
        return true;
    }
    if (FTrackingState != 7)
        return false;
    TPoint p;
    GetCursorPos(p);
    p = Grid.ScreenToClient(p);
    Grid.CalcRecordMoveTarget(Grid.MouseCoord(p.X, p.Y).Row, p, false);
    return true;
}

// A memory table scrolls its view (Shift moves the record instead); any
// other data set moves the current record one row.
bool TDBGridMouseQz::Wheel(bool Down, TShiftState Shift, bool Handled)
{
    TAxisGridDataLinkQz* link = Grid.GetDataLink();
    if (Grid.MemTableSupported() && link->GetActive() && Grid.UseMemTableScroll()) {
        if (!Shift.Contains(ssShift))
            return Handled;
        if (Handled)
            return true;
        if (Shift.Contains(ssCtrl))
            Grid.DataMoveBy(Down ? Grid.GetVisibleRowCount() : -Grid.GetVisibleRowCount());
        else if (Down)
            link->GetDataSet()->Next();
        else
            link->GetDataSet()->Prior();
        return true;
    }
    if (!Handled && link->GetActive())
        Grid.DataMoveBy(Down ? 1 : -1);
    return true;
}

bool TDBGridMouseQz::WheelToEditorList(TMessage& Message)
{
    auto* editor = dynamic_cast<TDBAxisGridInplaceEdit*>(Grid.GetInplaceEditor());
    if (!editor || !Grid.IsInplaceEditorVisible() || !editor->GetListVisible() || !editor->GetActiveList())
        return false;
    Message.Result = editor->GetActiveList()->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
    return Message.Result != 0;
}

// The record cursor on the indicator, the column cursor at the bottom of
// a title and the split cursor on frozen borders.
bool TDBGridMouseQz::SetCursorByRules(TMessage& Message)
{
    if (Word(Message.LParam) != HTCLIENT || Grid.GetComponentState().Contains(csDesigning))
        return false;
    TPoint p;
    GetCursorPos(p);
    p = Grid.ScreenToClient(p);
    Integer col = 0, offset = 0;
    HCURSOR cursor = 0;
    if (Grid.GetGridState() == gsNormal && FTrackingState == 0 && Grid.FrozenColSizingHit(p.X, p.Y, col, offset)) {
        cursor = Screen->Cursors(crHSplit);
    } else if (Grid.GetDataLink()->GetActive() && Grid.GetOptions().Contains(dgMultiSelect) && !Grid.Sizing(p.X, p.Y) &&
               !Grid.CheckStartRecordMoving(p.X, p.Y, true)) {
        const TGridCoord cell = Grid.MouseCoord(p.X, p.Y);
        TDataSet* dataSet = Grid.GetDataLink()->GetDataSet();
        const bool onIndicator = cell.Col >= 0 && cell.Col < Grid.GetIndicatorColCount() &&
                                 cell.Row >= Grid.GetTopDataOffset() && cell.Row < Grid.GetRowCount();
        if (onIndicator && !(dataSet->GetBof() && dataSet->GetEof()) && Grid.CanSelectType(gstRecordBookmarks) &&
            !Grid.GetIndicatorOptions().Contains(gioShowRowselCheckboxesQz))
            cursor = Grid.UseRightToLeftAlignment() ? LeftCursorQz : RightCursorQz;
        else if (IsColumnSelectZone(p.X, p.Y))
            cursor = DownCursorQz;
    }
    if (!cursor)
        return false;
    ::SetCursor(cursor);
    Message.Result = 1;
    return true;
}
