// The data grid's mouse in the ordinary layout: presses, moves and releases
// on titles (title buttons, sorting, column selection), on data cells
// (current record and column, record and rectangle selection by clicking
// and dragging, the editor, check boxes) and on column borders (live
// sizing, fitting the width by a double click). Column moving and the
// ordinary sizing stay the base grid's.
#include "DBGridQzBookmarks.h"
#include "DBGridQzCenter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGroupPanelView.h"
#include "DBGridQzRowPanelView.h"
#include "DBGridQzSelection.h"

#include <QScopeGuard>

namespace {

// The zone at the bottom of a title cell where a press selects the column.
constexpr Integer ColumnSelectZoneHeight = 7;
// How far a held title button may move before it turns into a column move.
constexpr Integer TitleMoveThreshold = 3;
constexpr Integer ColumnSelectInterval = 60;

} // namespace

TColumnQz* TCustomDBGridQz::DataColumnAt(Integer ACol)
{
    const Integer index = RawToDataColumn(ACol);
    if (ACol < GetIndicatorColCount() || index < 0 || index >= GetColumns()->GetCount())
        return nullptr;
    return GetColumns()->GetColumn(index);
}

bool TCustomDBGridQz::IsTraceColSizing()
{
    return FOptionsQz.Contains(dghTraceColSizing) && !IsRowPanelActive() &&
           !GetComponentState().Contains(csDesigning);
}

bool TCustomDBGridQz::IsSteppedCellKind(TColumnQz* Column)
{
    const Integer kind = Column->GetCellKind();
    return kind == 4 || kind == 5;
}

// The next value of an image-list or check-box cell, the previous one with
// Backward.
void TCustomDBGridQz::StepCellValue(TColumnQz* Column, bool Backward)
{
    Column->StepValue(Backward ? -1 : 1);
}

// The cursor of a press in the lowest 7 pixels of a data column's title
// (the whole cell when it is lower) selects the column.
bool TCustomDBGridQz::IsColumnSelectZone(Integer X, Integer Y)
{
    if (!FOptions.Contains(dgTitles) || FOptions.Contains(dgRowSelect) || !CanSelectType(gstColumns))
        return false;
    const TGridCoord cell = MouseCoord(X, Y);
    TColumnQz* column = cell.Row == 0 ? DataColumnAt(cell.Col) : nullptr;
    if (!column)
        return false;
    const TRect rect = CellRect(cell.Col, cell.Row);
    if (rect.Height() >= ColumnSelectZoneHeight && Y < rect.Bottom - ColumnSelectZoneHeight)
        return false;
    return GetCellHotPart(cell.Col, cell.Row, Y - rect.Top, X - rect.Left, column) != 0;
}

// ---------------------------------------------------------------------------
// Mouse down

void TCustomDBGridQz::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (Button == mbLeft)
        SetMouseCapture(true);
    FMouseDownPos = Point(X, Y);
    FMouseDownShift = Shift;
    FMouseDownCell = GridCoord(-1, -1);
    FHeldCol = -1;
    FHeldDataCol = -1;
    FTreeNodeClicked = false;
    FPressIgnored = !AcquireFocus();
    if (FPressIgnored) {
        SetMouseCapture(false);
        return;
    }
    if (Button == mbLeft && FGroupPanelView->IsInGroupPanel(X, Y)) {
        if (!Shift.Contains(ssDouble))
            GroupPanelMouseDown(Shift, X, Y);
        return;
    }
    const TGridCoord cell = MouseCoord(X, Y);
    FMouseDownCell = cell;
    Integer dataCol = 0, dataRow = 0;
    const bool inCells = cell.Col >= 0 && cell.Row >= 0;
    const TGridCellTypeQz type = inCells ? GetCellType(cell.Col, cell.Row, dataCol, dataRow) : TGridCellTypeQz{};
    if (IsRowPanelActive() && inCells && type.Kind == 0 && type.Area == 1) {
        RowPanelTitleMouseDown(Button, Shift, X, Y);
        return;
    }
    if (inCells && type.Kind == 2)
        StopFilterEdit();
    if (Button == mbLeft && Shift.Contains(ssDouble)) {
        PressOnDoubleClick(Button, Shift, X, Y);
        return;
    }
    if (Sizing(X, Y)) {
        PressOnSizingBorder(Button, Shift, X, Y);
        return;
    }
    if (IsColumnSelectZone(X, Y)) {
        PressColumnSelectZone(Shift, X, Y);
        return;
    }
    if (inCells && type.Kind == 4) {
        if (OnMouseDown)
            OnMouseDown(this, Button, Shift, X, Y);
        return;
    }
    if (inCells && type.Kind != 2) {
        if (PressOnTitle(Button, Shift, X, Y, cell))
            return;
        if (cell.Col == 0 && cell.Row == 0 && type.Area == 0) {
            const TRect rect = CellRect(cell.Col, cell.Row);
            GetDBGridCenter()->IndicatorTitleMouseDown(this, cell, Button, Shift, X - rect.Left, Y - rect.Top);
            InvalidateEditor();
        }
        GetDataLink()->UpdateData();
        GetCanvas()->GetPen()->SetColor(clSilver);
        TCustomDBAxisGridQz::MouseDown(Button, Shift, X, Y);
        return;
    }
    if (inCells && GetDataLink()->GetActive()) {
        PressOnDataRow(Button, Shift, X, Y, cell);
        return;
    }
    TCustomDBAxisGridQz::MouseDown(Button, Shift, X, Y);
}

// A double click fits a column to its contents on a border, or steps a
// check-box or image-list value whose column asks for it.
void TCustomDBGridQz::PressOnDoubleClick(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TGridState state = gsNormal;
    Integer index = 0, pos = 0, offset = 0;
    CalcSizingState(X, Y, state, index, pos, offset);
    bool fitted = false;
    if (state == gsColSizing && FOptionsQz.Contains(dghDblClickOptimizeColWidth)) {
        if (TColumnQz* column = DataColumnAt(index)) {
            OptimizeColWidth(column, GetDBGridCenter()->GetColWidthsOptimizationTime());
            fitted = true;
        }
    } else if (state == gsNormal) {
        const TGridCoord cell = MouseCoord(X, Y);
        Integer dataCol = 0, dataRow = 0;
        TColumnQz* column = DataColumnAt(cell.Col);
        if (column && cell.Row >= 0 && GetCellType(cell.Col, cell.Row, dataCol, dataRow).Kind == 2 &&
            IsSteppedCellKind(column) && column->GetDblClickNextVal() && column->CanModify(true) && DataCanModify())
            StepCellValue(column, Shift.Contains(ssShift));
    }
    if (!fitted)
        DblClick();
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

// On a border: live sizing with dghTraceColSizing, the base grid's sizing
// otherwise (which draws the dotted line and sets the width on release).
void TCustomDBGridQz::PressOnSizingBorder(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    GetDataLink()->UpdateData();
    Integer frozenCol = -1, offset = 0;
    if (FrozenColSizingHit(X, Y, frozenCol, offset)) {
        // A frozen column's border: tracking state 6 with the dotted line.
        if (Button != mbLeft)
            return;
        FTrackingState = 6;
        FFrozenSizingCol = frozenCol;
        FFrozenSizingOffset = offset;
        FFrozenSizingPos = X + offset;
        DrawDottedSizingLine(GetClientWidth(), GetClientHeight());
        return;
    }
    TGridState state = gsNormal;
    Integer index = 0, pos = 0;
    CalcSizingState(X, Y, state, index, pos, offset);
    FLiveSizing = state == gsColSizing && Button == mbLeft && IsTraceColSizing();
    TCustomDBAxisGridQz::MouseDown(Button, Shift, X, Y);
}

void TCustomDBGridQz::PressColumnSelectZone(TShiftState Shift, Integer X, Integer Y)
{
    FTrackingState = 2;
    StartTimer(ColumnSelectInterval);
    TColumnQz* column = DataColumnAt(MouseCoord(X, Y).Col);
    TDBGridQzSelection* selection = GetDataSelection();
    if (Shift.Contains(ssShift) && GetSelectionType() == gstColumns) {
        selection->GetColumns()->ExtendToColumn(column);
    } else if (Shift.Contains(ssCtrl)) {
        selection->GetColumns()->ToggleColumn(column);
    } else {
        selection->GetColumns()->SelectColumn(column, false);
        Invalidate();
    }
}

// Title presses of a data column outside design time: the filter button,
// or a title button held while the mouse is captured. True when handled.
bool TCustomDBGridQz::PressOnTitle(TMouseButton Button, TShiftState Shift, Integer X, Integer Y,
                                   const TGridCoord& Cell)
{
    TColumnQz* column = DataColumnAt(Cell.Col);
    if (!column || Cell.Row != 0 || GetComponentState().Contains(csDesigning))
        return false;
    const TRect rect = CellRect(Cell.Col, Cell.Row);
    if (GetCellHotPart(Cell.Col, Cell.Row, Y - rect.Top, X - rect.Left, column) == 0) {
        FFilterButtonRect = rect;
        if (IsFilterDropDownShown())
            CloseFilterDropDown(false);
        else
            ShowFilterDropDown(RawToDataColumn(Cell.Col));
        InvalidateTitle();
        return true;
    }
    if (Button != mbLeft)
        return false;
    bool enabled = column->GetTitle()->GetTitleButton();
    if (enabled)
        CheckButton(RawToDataColumn(Cell.Col), enabled);
    if (!enabled || !GetMouseCapture())
        return false;
    FTitleButtonHeld = true;
    FHeldCol = Cell.Col;
    FHeldDataCol = RawToDataColumn(Cell.Col);
    TrackTitleButton(X, Y);
    return true;
}

void TCustomDBGridQz::PressOnDataRow(TMouseButton Button, TShiftState Shift, Integer X, Integer Y,
                                     const TGridCoord& Cell)
{
    if (CheckStartRecordMoving(X, Y, false))
        return;
    if (GroupDataRowMouseDown(Button, Shift, X, Y, Cell))
        return;
    if (Button == mbLeft && IsRowDetailButtonHit(X, Y)) {
        RowDetailButtonClick(X, Y);
        return;
    }
    if (IsRowPanelActive() && Cell.Col >= GetIndicatorColCount()) {
        RowPanelDataMouseDown(Button, Shift, X, Y, Cell);
        return;
    }
    TColumnQz* column = DataColumnAt(Cell.Col);
    const TGridCoord oldCell = GetCurrentCell();
    String oldBookmark;
    {
        BeginLayout();
        const auto endLayout = qScopeGuard([this] { EndLayout(); });
        GetDataLink()->UpdateData();
        HideEditor();
        oldBookmark = GetSelectedRows()->GetCurrentBookmark();
        const bool keepRecord = Shift.Contains(ssShift) && FOptions.Contains(dgMultiSelect) &&
                                !(column && !FOptions.Contains(dgRowSelect));
        if (!keepRecord)
            DataMoveBy(Cell.Row - GetRow());
        if (column)
            SelectColumnIndex(RawToDataColumn(Cell.Col), 0, false);
    }
    if (!GetMouseCapture())
        return;
    SelectOnPress(Button, Shift, Cell, column, oldBookmark, oldCell);
    ShowEditorOnPress(Button, X, Y, Cell, oldCell);
    if (column && IsSteppedCellKind(column))
        FMouseDownCell = Cell;
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

// Selection by a press on a data row: an armed drag of a selected cell,
// a cell rectangle, or records.
void TCustomDBGridQz::SelectOnPress(TMouseButton Button, TShiftState Shift, const TGridCoord& Cell,
                                    TColumnQz* Column, const String& OldBookmark, const TGridCoord& OldCell)
{
    const bool plain = !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl);
    const String bookmark = GetSelectedRows()->GetCurrentBookmark();
    const Integer dataCol = RawToDataColumn(Cell.Col);
    if (FAutoDragPending && Button == mbLeft && !Shift.Contains(ssShift) && Column &&
        IsGridCellSelected(Cell.Col, Cell.Row, bookmark, dataCol)) {
        FSelectionDragArmed = true;
        return;
    }
    const bool rowSelect = FOptions.Contains(dgRowSelect);
    const bool multiSelect = FOptions.Contains(dgMultiSelect);
    const bool checkBoxes = FIndicatorOptions.Contains(gioShowRowselCheckboxesQz);
    const bool rectAllowed = CanSelectType(gstRectangle);
    if (Column && (!multiSelect || !rowSelect)) {
        FColTracking = true;
        if (plain && FOptionsQz.Contains(dghClearSelection) &&
            (Button == mbLeft || !IsGridCellSelected(Cell.Col, Cell.Row, bookmark, dataCol)))
            ClearSelection();
        if (rectAllowed && Button == mbLeft && !GetDataLink()->GetDataSet()->IsEmpty()) {
            TDBGridQzSelectionRect* rect = GetDataSelection()->GetRect();
            if (Shift.Contains(ssShift)) {
                if (GetSelectionType() != gstRectangle)
                    rect->Select(RawToDataColumn(OldCell.Col), OldBookmark, false);
                rect->Select(dataCol, bookmark, true);
            }
            FTrackingState = 3;
        }
    }
    const bool recordsHere = (rowSelect && !checkBoxes) || !Column || (!rectAllowed && !checkBoxes);
    if (!multiSelect || !CanSelectType(gstRecordBookmarks) || !recordsHere)
        return;
    TBookmarkListQz* rows = GetSelectedRows();
    if (Shift.Contains(ssShift) && Cell.Row != OldCell.Row) {
        GetDataSelection()->SetSelectionType(gstRecordBookmarks);
        const Integer step = Cell.Row >= OldCell.Row ? -1 : 1;
        for (Integer row = Cell.Row; row != OldCell.Row + step; row += step) {
            SelectDrawRecord(row - GetTopDataOffset());
            const auto restore = qScopeGuard([this] { RestoreDrawRecord(); });
            rows->SetCurrentRowSelected(true);
        }
    } else if (Shift.Contains(ssCtrl) || !FOptionsQz.Contains(dghClearSelection) || checkBoxes) {
        rows->SetCurrentRowSelected(!rows->GetCurrentRowSelected());
    } else {
        CheckClearSelection();
        rows->SetCurrentRowSelected(true);
    }
    if (rowSelect || !rectAllowed || !Column) {
        FRowTracking = true;
        FTrackingState = 1;
    }
}

// The editor shows for a press on the cell that was current already (or
// always with dgAlwaysShowEditor); the main edit button at the cell's end
// shows it too and gets the press.
void TCustomDBGridQz::ShowEditorOnPress(TMouseButton Button, Integer X, Integer Y, const TGridCoord& Cell,
                                        const TGridCoord& OldCell)
{
    if (Button != mbLeft) {
        InvalidateEditor();
        return;
    }
    TColumnQz* column = DataColumnAt(Cell.Col);
    const TRect rect = CellRect(Cell.Col, Cell.Row);
    const bool onButton = column && GetCellHotPart(Cell.Col, Cell.Row, Y - rect.Top, X - rect.Left, column) == 0;
    ShowEditorForPress(Cell == OldCell || FOptions.Contains(dgAlwaysShowEditor) || onButton, onButton, X, Y);
}

// Shows the editor, or only refreshes it; a press on the edit button is
// passed on to the shown editor.
void TCustomDBGridQz::ShowEditorForPress(bool Show, bool OnButton, Integer X, Integer Y)
{
    if (!Show) {
        InvalidateEditor();
        return;
    }
    ShowEditor();
    if (OnButton && IsInplaceEditorVisible())
        if (TWinControl* editor = GetInplaceEditor()) {
            const TPoint p = editor->ScreenToClient(ClientToScreen(Point(X, Y)));
            editor->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(p.X, p.Y));
        }
}

// ---------------------------------------------------------------------------
// Mouse move

// More than 3 pixels from the mouse-down point, across or down.
bool TCustomDBGridQz::MovedFromMouseDown(Integer X, Integer Y)
{
    return std::abs(X - FMouseDownPos.X) > TitleMoveThreshold || std::abs(Y - FMouseDownPos.Y) > TitleMoveThreshold;
}

void TCustomDBGridQz::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    FLastPointerPos = Point(X, Y);
    FLastShift = Shift;
    if (FGroupPanelView->GroupPanelMouseMove(Shift, X, Y)) {
        TCustomDBAxisGridQz::MouseMove(Shift, X, Y);
        return;
    }
    if (FSelectionDragArmed) {
        FSelectionDragArmed = false;
        BeginDrag(false);
        return;
    }
    if (FRowPanelView->RowPanelMouseMove(Shift, X, Y)) {
        // A pressed title cell of the row panel took the move.
    } else if (FTitleButtonHeld) {
        TrackTitleButton(X, Y);
        const bool moved = MovedFromMouseDown(X, Y);
        if (moved && FOptionsQz.Contains(dghColumnMove)) {
            StopTracking();
            SetMouseCapture(true);
            TCustomDBAxisGridQz::MouseDown(mbLeft, FMouseDownShift, FMouseDownPos.X, FMouseDownPos.Y);
        }
    } else if (FRowTracking || FColTracking || FTrackingState == 3) {
        DragSelectionTo(X, Y);
    } else if (FTrackingState == 2) {
        const TGridCoord cell = MouseCoord(X, Y);
        TColumnQz* column = cell.Row >= GetTopDataOffset() || cell.Row == 0 ? DataColumnAt(cell.Col) : nullptr;
        if (column && PtInRect(DataCellsRect(), Point(X, DataCellsRect().Top)))
            GetDataSelection()->GetColumns()->ExtendToColumn(column);
        else
            TimerScroll();
    } else if (FTrackingState == 5 || FTrackingState == 8) {
        TrackTitleButton(X, Y);
    } else if (FTrackingState == 7) {
        const TGridCoord cell = MouseCoord(X, Y);
        if (cell.Row >= GetTopDataOffset() && cell.Row < GetRowCount())
            CalcRecordMoveTarget(cell.Row, Point(X, Y), false);
    } else if (FTrackingState == 6) {
        DrawDottedSizingLine(GetClientWidth(), GetClientHeight());
        FFrozenSizingPos = X + FFrozenSizingOffset;
        DrawDottedSizingLine(GetClientWidth(), GetClientHeight());
    } else if (FLiveSizing && GetGridState() == gsColSizing) {
        TraceColSizingTo(X);
    }
    TCustomDBAxisGridQz::MouseMove(Shift, X, Y);
}

// Dragging over the data rows moves the current record and column with the
// pointer (extending the selection); beyond an edge the timer scrolls.
void TCustomDBGridQz::DragSelectionTo(Integer X, Integer Y)
{
    const TRect cells = DataCellsRect();
    const Integer cx = std::clamp(X, cells.Left, std::max(cells.Left, cells.Right - 1));
    const Integer cy = std::clamp(Y, cells.Top, std::max(cells.Top, cells.Bottom - 1));
    const TGridCoord cell = MouseCoord(cx, cy);
    // A rectangle is anchored at the pressed cell when the drag first
    // leaves it.
    if (FTrackingState == 3 && GetSelectionType() != gstRectangle && cell != GetCurrentCell())
        GetDataSelection()->GetRect()->Select(GetSelectedIndex(), GetSelectedRows()->GetCurrentBookmark(), false);
    if (Y >= cells.Top && Y < cells.Bottom && cell.Row >= GetTopDataOffset() && cell.Row != GetRow()) {
        if (FTrackingState == 1) {
            const Integer step = cell.Row > GetRow() ? 1 : -1;
            while (GetRow() != cell.Row && DataMoveBy(step) != 0)
                if (CanSelectType(gstRecordBookmarks) && FOptions.Contains(dgMultiSelect))
                    GetSelectedRows()->SetCurrentRowSelected(true);
        } else {
            DataMoveBy(cell.Row - GetRow());
        }
    }
    if (FColTracking && cell.Col >= GetIndicatorColCount() && cell.Col != GetCol())
        SelectColumnIndex(RawToDataColumn(cell.Col), 0, false);
    if (FTrackingState == 3)
        GetDataSelection()->GetRect()->Select(GetSelectedIndex(), GetSelectedRows()->GetCurrentBookmark(), true);
    TimerScroll();
}

void TCustomDBGridQz::TraceColSizingTo(Integer X)
{
    const Integer col = GetSizingIndex();
    const TRect rect = CellRect(col, 0);
    const Integer width = std::max(1, UseRightToLeftAlignment() ? rect.Right - X : X - rect.Left);
    if (IsAutoFitColWidths()) {
        const Integer right = UseRightToLeftAlignment() ? X : GetClientWidth() - X;
        if (right < GetColCount() - col - 1)
            return;
    }
    SetColWidths(col, width);
    DesignerModified();
}

// ---------------------------------------------------------------------------
// Mouse up

void TCustomDBGridQz::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (FPressIgnored) {
        FPressIgnored = false;
        return;
    }
    if (IsRowPanelActive() && RowPanelMouseUp(Button, Shift, X, Y))
        return;
    if (FTrackingState == 6) {
        EndFrozenColSizing(X, true);
        return;
    }
    if (FTrackingState == 7) {
        StopRecordMoving(X, Y, true);
        SetMouseCapture(false);
        return;
    }
    if (FTrackingState == 9) {
        EndGroupPanelDrag(X, true, Y);
        return;
    }
    if (FTrackingState == 10) {
        EndGroupLevelChipClick();
        return;
    }
    if (FTrackingState == 5 || FTrackingState == 8) {
        StopTracking();
        return;
    }
    if (FSelectionDragArmed) {
        FSelectionDragArmed = false;
        if (Shift.Contains(ssCtrl) && FOptions.Contains(dgRowSelect))
            GetSelectedRows()->SetCurrentRowSelected(!GetSelectedRows()->GetCurrentRowSelected());
        else
            CheckClearSelection();
    }
    if (FLiveSizing) {
        CancelMouseState();
        FLiveSizing = false;
        UpdateScrollBars();
        return;
    }
    if (Screen->GetCursor() == crVSplit)
        FRowsSizedByUser = true;
    if (FTitleButtonHeld) {
        ReleaseTitleButton(Shift, X, Y);
        return;
    }
    if (FTrackingState != 0 || FRowTracking || FColTracking)
        StopTracking();
    const TGridState baseState = GetGridState();
    TCustomDBAxisGridQz::MouseUp(Button, Shift, X, Y);
    if (baseState != gsRowSizing && baseState != gsColSizing)
        ReleaseClicks(Button, Shift, X, Y);
}

// A held title button counts as clicked when released over its column in
// the title row; the click sorts by the column, or with Ctrl marks it for
// a sorting that waits for Ctrl's release.
void TCustomDBGridQz::ReleaseTitleButton(TShiftState Shift, Integer X, Integer Y)
{
    const TGridCoord cell = MouseCoord(X, Y);
    const bool click = PtInRect(GetClientRect(), Point(X, Y)) && cell.Row == 0 && cell.Col == FHeldCol;
    const Integer dataCol = FHeldDataCol;
    StopTracking();
    if (!click)
        return;
    TColumnQz* column = GetColumns()->GetColumn(dataCol);
    TitleBtnClick(dataCol, column);
    const bool multi = Shift.Contains(ssCtrl);
    if (!GetDBGridCenter()->IsColumnSortable(this, column))
        throw Exception(QStringLiteral("Sorting by this column is not possible"));
    if (FOptionsQz.Contains(dghAutoSortMarking))
        column->GetTitle()->SetNextSortMarker(multi);
    if (multi)
        FMultiSortPending = true;
    else
        SortMarkingChanged();
}

// Title and cell clicks of a release that ended no sizing.
void TCustomDBGridQz::ReleaseClicks(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (IsInplaceEditorVisible() && PtInRect(GetInplaceEditor()->GetBoundsRect(), Point(X, Y)))
        return;
    const TGridCoord cell = MouseCoord(X, Y);
    Integer dataCol = 0, dataRow = 0;
    const Integer kind = cell.Col >= 0 && cell.Row >= 0 ? GetCellType(cell.Col, cell.Row, dataCol, dataRow).Kind : -1;
    // A record's panel: the column of the cell under the pointer, stepped
    // only when it is the pressed one.
    const bool panel = kind == 2 && IsRowPanelActive() && cell.Col >= GetIndicatorColCount();
    TColumnQz* column = panel           ? FRowPanelView->RowPanelDataColumnAt(X, Y, cell.Row)
                        : cell.Row >= 0 ? DataColumnAt(cell.Col)
                                        : nullptr;
    if (panel && column && column->GetIndex() != FRowPanelView->GetRowPanelPressedColumn())
        FMouseDownCell = GridCoord(-1, -1);
    if (Button == mbLeft && kind == 0 && column)
        TitleClick(column);
    else if (kind == 2 && !FTreeNodeClicked)
        CellClick(column, Button);
    const bool stepped = kind == 2 && column && cell == FMouseDownCell && IsSteppedCellKind(column) &&
                         !FTreeNodeClicked && !column->GetDblClickNextVal() && !FMouseDownShift.Contains(ssDouble);
    if (stepped && column->CanModify(true) && DataCanModify())
        StepCellValue(column, Shift.Contains(ssShift));
}

void TCustomDBGridQz::EndFrozenColSizing(Integer X, bool Apply)
{
    DrawDottedSizingLine(GetClientWidth(), GetClientHeight());
    const Integer col = FFrozenSizingCol;
    FTrackingState = 0;
    FFrozenSizingCol = -1;
    SetMouseCapture(false);
    if (!Apply || col < 0 || col >= GetColCount())
        return;
    const TRect rect = CellRect(col, 0);
    const Integer pos = X + FFrozenSizingOffset;
    const Integer width = UseRightToLeftAlignment() ? rect.Right - pos : pos - rect.Left;
    if (width > 1)
        SetColWidths(col, width);
}

void TCustomDBGridQz::DefaultCellMouseClick(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift,
                                            const TRect& CellRect, const TPoint& ClientPt, const TPoint& CellPt)
{
    GetDBGridCenter()->CellMouseClick(this, Cell, Button, Shift, CellPt.X, CellPt.Y);
}
