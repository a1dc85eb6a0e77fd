// The base grid's input: the anchor of the range selection, the cell under
// a point, keys, mouse presses, moves and releases, range selection beyond
// the view on timer 1, the cell click chain and hot tracking.
#include "GridsQz.h"

#include <QScopeGuard>

namespace {

// ShiftAnchorCell's directions.
enum : Integer { ShiftLeft = 1, ShiftRight = 2, ShiftUp = 4, ShiftDown = 8 };

// The cell of one axis whose extent ends beyond P, walking from Index at
// Pos up to (not including) Limit; -1 when none does.
Integer WalkToCell(TGridAxisDataQz* Axis, Integer Index, Int64 Pos, Integer Limit, Integer P)
{
    // Pos becomes the end of each cell in turn and is compared strictly, so a point on a shared
    // edge belongs to the next cell and zero-length cells are passed over. From Pos 0 with lengths
    // 50, 0 and 30, P = 50 gives cell 2.
    for (; Index < Limit; ++Index) {
        Pos += Axis->GetCelLen(Index);
        if (Pos > P)
            return Index;
    }
    return -1;
}

// The cell of one axis under client coordinate P. ContraAtStart: a point
// exactly at ContraStart already lies in the contra cells.
Integer AxisCellAt(TGridAxisDataQz* Axis, Integer P, bool ContraAtStart)
{
    if (P < Axis->GetGridClientStart())
        return -1;
    // The fixed cells do not scroll, so their walk starts at cell 0 and the grid's own start.
    if (P < Axis->GetFixedBoundary())
        return WalkToCell(Axis, 0, Axis->GetGridClientStart(), Axis->GetFixedCelCount(), P);
    // CalcCoordFromPoint passes false for columns and true for rows. With ContraStart at 200, X =
    // 200 still goes to the walk over the scrolling cells, while Y = 200 goes to the contra cells.
    const bool inContra = ContraAtStart ? P >= Axis->GetContraStart() : P > Axis->GetContraStart();
    if (inContra) {
        if (P >= Axis->GetGridClientStop())
            return -1;
        return WalkToCell(Axis, Axis->GetFixedRolCelCount(), Axis->GetContraStart(), Axis->GetFullCelCount(), P);
    }
    // The first visible cell may be partly scrolled away, so the walk starts before the fixed
    // boundary by the hidden part. With the boundary at 40, an offset of 15 and a cell length of
    // 60, Pos starts at 25 and that cell covers 40 to 84. Space after the last scrolling cell
    // gives -1.
    return WalkToCell(Axis, Axis->GetStartVisCel(), Int64(Axis->GetFixedBoundary()) - Axis->GetFirstVisRolCelOffset(),
                      Axis->GetFixedRolCelCount(), P);
}

bool InsideCount(Integer Index, Integer Count) { return Index >= 0 && Index < Count; }

} // namespace

// ---------------------------------------------------------------------------
// Cells under points

void TCustomGridQz::CalcCoordFromPoint(Integer X, Integer Y, TGridCoord& Coord)
{
    CheckRecalcAxes();
    // The axis positions run left to right, so in a right-to-left grid X is mirrored before the
    // walk. Each axis is resolved on its own: one coordinate can be -1 while the other is a real
    // cell.
    if (UseRightToLeftAlignment())
        X = FColsAxis->MirrorPos(X);
    Coord.Col = AxisCellAt(FColsAxis.get(), X, false);
    Coord.Row = AxisCellAt(FRowsAxis.get(), Y, true);
}

// Turns a hit on one axis only into (-1, -1), so callers get either a whole cell or none.
// CalcCoordFromPoint keeps such half hits.
TGridCoord TCustomGridQz::MouseCoord(Integer X, Integer Y)
{
    TGridCoord c;
    CalcCoordFromPoint(X, Y, c);
    if (c.Col < 0 || c.Row < 0)
        return GridCoord(-1, -1);
    return c;
}

// ---------------------------------------------------------------------------
// Anchor

void TCustomGridQz::SetAnchorCell(Integer ACol, Integer ARow, bool)
{
    // An unchanged anchor leaves before the range check, with no scrolling and no selection
    // change.
    if (FAnchorCell == GridCoord(ACol, ARow))
        return;
    // The limits are the full counts, and the check comes before any state changes, so a throw
    // leaves the old anchor in place.
    if (!InsideCount(ACol, GetFullColCount()) || !InsideCount(ARow, GetFullRowCount()))
        throw EInvalidGridOperationQz(QStringLiteral("TCustomGridQz.SetAnchorCell: Grid index out of range"));
    // Has to be read before FAnchorCell changes, because SelectionChanged is given the selection
    // as it was.
    const TGridRect oldSelection = GetSelection();
    FAnchorCell = GridCoord(ACol, ARow);
    ScrollCellIntoView(FAnchorCell, true, true);
    SelectionChanged(oldSelection);
}

// Moves the anchor by at most one cell on each axis and stays between the fixed cells and the last
// column and row. Both axes are settled before the single SetAnchorCell call, so a diagonal step
// reports one selection change, and a step blocked at the edges reports none.
void TCustomGridQz::ShiftAnchorCell(Integer Directions)
{
    TGridCoord anchor = FAnchorCell;
    if ((Directions & ShiftLeft) && anchor.Col > GetFixedColCount())
        --anchor.Col;
    if ((Directions & ShiftRight) && anchor.Col < GetColCount() - 1)
        ++anchor.Col;
    if ((Directions & ShiftUp) && anchor.Row > GetFixedRowCount())
        --anchor.Row;
    if ((Directions & ShiftDown) && anchor.Row < GetRowCount() - 1)
        ++anchor.Row;
    if (anchor != FAnchorCell)
        SetAnchorCell(anchor.Col, anchor.Row, true);
}

// ---------------------------------------------------------------------------
// Keyboard

TGridCoord TCustomGridQz::SelectableFirstCell() const
{
    // The frozen cells are counted among the fixed ones but can be selected. With 3 fixed columns
    // of which 1 is frozen, the first selectable column is 2.
    return GridCoord(GetFixedColCount() - FColsAxis->GetActualFrozenCelCount(),
                     GetFixedRowCount() - FRowsAxis->GetActualFrozenCelCount());
}

// The rows of PgDn and PgUp from the rows' scroll position, in 64 bits.
Integer TCustomGridQz::PageDownRow()
{
    TGridAxisDataQz* rows = FRowsAxis.get();
    const Int64 view = rows->GetRolClientLen();
    // Where the view ends, measured in the scrolling rows alone. The indexes below also leave out
    // the fixed rows, which are added back at the end.
    const Int64 e = rows->GetRolStartVisPos() + view;
    Integer target = rows->GetRolCelCount() - 1;
    if (e < rows->RolLen()) {
        Integer index = 0;
        Int64 offset = 0;
        rows->FindRolCelAtPos(index, offset, e);
        target = index;
        // Looks for the last row that ends within the next page. With rows of 20, a view of 100
        // and a start of 0, e is 100 and the walk begins at row 5; row 9 ends at 200 and still
        // fits, row 10 ends at 220 and stops it. A first row taller than the page is still taken.
        for (Integer i = index; i < rows->GetRolCelCount(); ++i) {
            if (rows->GetRolLocCelPos(i) + rows->GetRolCelLen(i) > e + view)
                break;
            target = i;
        }
    }
    target += GetFixedRowCount();
    // When the current row is already at or past the target, the key still moves on by one row,
    // provided there is a next one.
    if (target <= GetRow() && GetRow() + 1 < GetRowCount())
        target = GetRow() + 1;
    return target;
}

// Finds the first row that lies whole in the page above the view. If that page would start at or
// before the first scrolling row, the target is that row.
Integer TCustomGridQz::PageUpRow()
{
    TGridAxisDataQz* rows = FRowsAxis.get();
    const Int64 s = rows->GetRolStartVisPos() - rows->GetRolClientLen();
    Integer target = 0;
    if (s > 0) {
        Int64 offset = 0;
        rows->FindRolCelAtPos(target, offset, s);
        // A row cut by the new top edge is skipped. With rows of 20, a view of 90 and a start of
        // 200, s is 110, which is 10 into row 5, so row 6 is taken.
        if (offset > 0)
            ++target;
    }
    target += GetFixedRowCount();
    // Makes sure of at least one row upwards. The result may lie among the fixed rows; KeyDown
    // clamps it to the first selectable row.
    if (target >= GetRow() && GetRow() > 0)
        target = GetRow() - 1;
    return target;
}

// Tab moves on with wrapping, Shift+Tab back, to the next column that
// takes the tab, or round to the current column.
TGridCoord TCustomGridQz::TabTarget(bool Backwards)
{
    TGridCoord c = FCurrentCell;
    // The step comes before the test, so the current cell itself is not accepted at once. With
    // columns 0 to 2, none fixed and none taking the tab, a forward Tab from column 1 of row 4
    // visits column 2, then column 0 of row 5, and stops at column 1 of row 5.
    do {
        if (Backwards) {
            if (--c.Col < GetFixedColCount()) {
                c.Col = GetColCount() - 1;
                if (--c.Row < GetFixedRowCount())
                    c.Row = GetRowCount() - 1;
            }
        } else if (++c.Col >= GetColCount()) {
            c.Col = GetFixedColCount();
            if (++c.Row >= GetRowCount())
                c.Row = GetFixedRowCount();
        }
    } while (!GetTabStops(c.Col) && c.Col != FCurrentCell.Col);
    return c;
}

// Shift with range selection: the arrows move the anchor, other keys do
// nothing.
void TCustomGridQz::ShiftAnchorByKey(Word Key)
{
    TGridCoord a = FAnchorCell;
    switch (Key) {
    case VK_LEFT: --a.Col; break;
    case VK_RIGHT: ++a.Col; break;
    case VK_UP: --a.Row; break;
    case VK_DOWN: ++a.Row; break;
    default: return;
    }
    const TGridCoord first = SelectableFirstCell();
    // The upper limits are the full counts, so keys can take the anchor further than
    // ShiftAnchorCell, which stops at GetColCount() - 1 and GetRowCount() - 1. At an edge the
    // clamp gives back the old anchor and SetAnchorCell does nothing.
    a.Col = std::clamp(a.Col, first.Col, GetFullColCount() - 1);
    a.Row = std::clamp(a.Row, first.Row, GetFullRowCount() - 1);
    SetAnchorCell(a.Col, a.Row, true);
}

void TCustomGridQz::KeyDown(Word& Key, TShiftState Shift)
{
    inherited::KeyDown(Key, Shift);
    // The inherited call runs first, and a handler that sets Key to 0 there has used up the key.
    if (Key == 0 || !CanGridAcceptKey(Key, Shift))
        return;
    // This takes every key pressed with Shift, Tab included, so the backward TabTarget below is
    // reached only while goRangeSelect is off.
    if (Shift.Contains(ssShift) && FGridOptions.Contains(goRangeSelect)) {
        ShiftAnchorByKey(Key);
        return;
    }
    const bool rightToLeft = UseRightToLeftAlignment();
    // Keys that name no target leave this equal to the current cell, and then no focus change
    // follows at the end.
    TGridCoord target = FCurrentCell;
    if (Shift.Contains(ssCtrl)) {
        switch (Key) {
        case VK_PRIOR: target.Row = GetTopRow(); break;
        case VK_HOME: target = GridCoord(GetFixedColCount(), GetFixedRowCount()); break;
        case VK_END: target = GridCoord(GetColCount() - 1, GetRowCount() - 1); break;
        default: break;
        }
        if (rightToLeft && (Key == VK_HOME || Key == VK_END))
            InvalidateGrid();
    } else {
        switch (Key) {
        // Columns run from right to left in a mirrored grid, so the arrow follows the screen
        // direction and the column index goes the other way.
        case VK_LEFT: target.Col += rightToLeft ? 1 : -1; break;
        case VK_RIGHT: target.Col += rightToLeft ? -1 : 1; break;
        case VK_UP: --target.Row; break;
        case VK_DOWN: ++target.Row; break;
        case VK_HOME: target.Col = GetFixedColCount(); break;
        case VK_END: target.Col = GetColCount() - 1; break;
        case VK_PRIOR: target.Row = PageUpRow(); break;
        case VK_NEXT: target.Row = PageDownRow(); break;
        case VK_F2: SetEditorMode(true); break;
        case VK_TAB:
            if (!Shift.Contains(ssAlt)) {
                target = TabTarget(Shift.Contains(ssShift));
                // The FocusCell call below derives its last argument from ssShift. Removing it
                // makes Shift+Tab move the focus with the same argument as a plain Tab.
                Shift.Exclude(ssShift);
            }
            break;
        default: break;
        }
    }
    const TGridCoord first = SelectableFirstCell();
    // Targets may overshoot by now, for example column 0 after Left from a first selectable column
    // of 1. The clamp returns 1, which equals the current cell, and the key has no effect.
    target.Col = std::clamp(target.Col, first.Col, GetColCount() - 1);
    target.Row = std::clamp(target.Row, first.Row, GetRowCount() - 1);
    if (target != FCurrentCell)
        FocusCell(target.Col, target.Row, !Shift.Contains(ssShift));
}

void TCustomGridQz::KeyPress(Char& Key)
{
    inherited::KeyPress(Key);
    // Enter toggles the editor only in an editable grid whose editor is not permanently shown;
    // other characters stay untouched.
    if (FGridOptions.Contains(goAlwaysShowEditor) || Key != Char(VK_RETURN) || !FGridOptions.Contains(goEditing))
        return;
    if (FEditorMode)
        HideEditor();
    else
        ShowEditor();
    // Clears the character so that it counts as handled once the editor has been toggled.
    Key = Char();
}

void TCustomGridQz::WMChar(TWMChar& Message)
{
    const Word c = Message.CharCode();
    // Backspace and characters from 32 up open the editor and are passed to it. Other control
    // characters, such as Enter with code 13, take the inherited route.
    if (FGridOptions.Contains(goEditing) && (c == VK_BACK || c >= 32) && CanEditModify())
        ShowEditorChar(Char(c));
    else
        inherited::Dispatch(Message.Message);
}

void TCustomGridQz::WMGetDlgCode(TWMGetDlgCode& Message)
{
    Message.Result = DLGC_WANTARROWS;
    // With row selection only the arrows are requested, even if goTabs or goEditing is set.
    if (FGridOptions.Contains(goRowSelect))
        return;
    if (FGridOptions.Contains(goTabs))
        Message.Result |= DLGC_WANTTAB;
    if (FGridOptions.Contains(goEditing))
        Message.Result |= DLGC_WANTCHARS;
}

void TCustomGridQz::CMWantSpecialKey(TCMWantSpecialKey& Message)
{
    // The inherited handling goes first so that it cannot overwrite the result that claims Enter
    // for the editor.
    inherited::Dispatch(Message.Message);
    if (FGridOptions.Contains(goEditing) && Message.CharCode() == VK_RETURN)
        Message.Result = 1;
}

// ---------------------------------------------------------------------------
// Mouse

bool TCustomGridQz::InSelectableRange(const TGridCoord& Cell) const
{
    const TGridCoord first = SelectableFirstCell();
    // The upper limits are the plain counts, not the full counts that SetAnchorCell accepts, so a
    // press can start a selection only below them.
    return Cell.Col >= first.Col && Cell.Col < GetColCount() && Cell.Row >= first.Row && Cell.Row < GetRowCount();
}

void TCustomGridQz::StartSelecting(const TGridCoord& Cell, TShiftState Shift)
{
    FGridState = gsSelecting;
    // A pointer resting outside the cells sends no moves, so the timer keeps the selection
    // growing. MouseUp stops it.
    SetTimer(GetHandle(), MouseTimerId, MouseTimerInterval);
    // With Shift the current cell stays and only the anchor goes to the pressed cell; otherwise
    // the current cell itself moves there.
    if (Shift.Contains(ssShift))
        SetAnchorCell(Cell.Col, Cell.Row, true);
    else
        MoveCurrent(Cell.Col, Cell.Row, true, true);
}

// Steps of a left press that are not a double click: sizing, moving, or a
// cell made current. False when the press ends the handling (a sizing
// border) before the platform's OnMouseDown.
bool TCustomGridQz::LeftPress(TShiftState Shift, Integer X, Integer Y)
{
    // Writes the sizing state straight into the members; a state other than gsNormal afterwards
    // means the press hit a sizing border.
    CalcSizingState(X, Y, FGridState, FSizingIndex, FSizingPos, FSizingOffset);
    if (FGridState != gsNormal) {
        // Brings the position into mirrored client coordinates: at a client width of 500, position
        // 120 becomes 380. Distances then run the other way, so the offset changes sign.
        if (FGridState == gsColSizing && UseRightToLeftAlignment()) {
            FSizingPos = GetClientWidth() - FSizingPos;
            FSizingOffset = -FSizingOffset;
        }
        DrawSizingLine();
        return false;
    }
    TGridCoord cell;
    CalcCoordFromPoint(X, Y, cell);
    // A press outside the selectable cells, such as on a fixed heading, may begin a column or row
    // move instead of a selection.
    if (!InSelectableRange(cell)) {
        StartMoveAt(X, Y);
        return true;
    }
    if (!FGridOptions.Contains(goEditing)) {
        StartSelecting(cell, Shift);
        return true;
    }
    // Pressing the cell that is already current opens its editor; pressing another one only moves
    // or selects.
    if (cell == FCurrentCell) {
        ShowEditor();
    } else {
        if (FGridOptions.Contains(goRangeSelect))
            StartSelecting(cell, Shift);
        else
            MoveCurrent(cell.Col, cell.Row, true, true);
        UpdateEdit();
    }
    Click();
    return true;
}

void TCustomGridQz::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    HideEdit();
    if (!GetComponentState().Contains(csDesigning) && (CanFocus() || !GetParentForm(this))) {
        SetFocus();
        // Taking the focus can fail or be undone by other controls' handlers. The press is then
        // dropped and the mouse capture released, so no selection starts in an inactive grid.
        if (!IsActiveControl()) {
            SetMouseCapture(false);
            return;
        }
    }
    if (Button == mbLeft) {
        // A double click skips LeftPress, so it starts no sizing, moving or selecting.
        if (Shift.Contains(ssDouble))
            DblClick();
        else if (!LeftPress(Shift, X, Y))
            return;
    }
    try {
        inherited::MouseDown(Button, Shift, X, Y);
    } catch (const Exception&) {
        if (FGridState == gsRowMoving)
            HideMoveIndicator();
    }
}

// The cell under the pointer while selecting, kept inside the visible
// selectable cells: a coordinate outside takes the anchor's.
void TCustomGridQz::SelectTo(Integer X, Integer Y)
{
    TGridCoord cell;
    CalcCoordFromPoint(X, Y, cell);
    if (!GetComponentState().Contains(csDesigning) && !LimitToVisibleSelectable(cell))
        return;
    if (cell != FAnchorCell)
        SetAnchorCell(cell.Col, cell.Row, true);
}

void TCustomGridQz::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    switch (FGridState) {
    case gsNormal:
        UpdateHotTrackAt(X, Y);
        break;
    case gsSelecting:
        SelectTo(X, Y);
        break;
    case gsRowSizing:
    case gsColSizing:
        // The line is drawn once at the old position and once at the new, so FSizingPos must not
        // change before the first call.
        DrawSizingLine();
        FSizingPos = (FGridState == gsRowSizing ? Y : X) + FSizingOffset;
        DrawSizingLine();
        break;
    case gsRowMoving:
    case gsColMoving: {
        TGridCoord cell;
        CalcCoordFromPoint(X, Y, cell);
        if (GetComponentState().Contains(csDesigning) || LimitToVisibleSelectable(cell))
            TrackMoveAt(Point(X, Y), cell);
        break;
    }
    }
    inherited::MouseMove(Shift, X, Y);
}

void TCustomGridQz::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // Runs when the method is left, also by an exception. The inherited MouseUp at the end
    // therefore still sees the state of the finished action.
    const auto backToNormal = qScopeGuard([this] { FGridState = gsNormal; });
    switch (FGridState) {
    case gsSelecting:
        // Takes the release point into the selection, since the last reported move may have been
        // elsewhere.
        MouseMove(Shift, X, Y);
        KillTimer(GetHandle(), MouseTimerId);
        UpdateEdit();
        Click();
        break;
    case gsRowSizing:
    case gsColSizing:
        EndSizing();
        break;
    case gsRowMoving:
    case gsColMoving:
        EndMoving(X, Y);
        break;
    default:
        UpdateEdit();
    }
    inherited::MouseUp(Button, Shift, X, Y);
}

// While selecting, a pointer beyond an edge of the scrolling cells grows
// the selection by one cell that way on every tick.
void TCustomGridQz::WMTimer(TWMTimer& Message)
{
    if (Message.TimerID() != MouseTimerId)
        return;
    if (FGridState == gsRowMoving || FGridState == gsColMoving) {
        MoveTimerTick();
        return;
    }
    if (FGridState != gsSelecting)
        return;
    TPoint p;
    // The timer message has no pointer position, so the cursor is asked and converted to client
    // coordinates.
    GetCursorPos(p);
    p = ScreenToClient(p);
    Integer directions = 0;
    const Integer before = FColsAxis->GetFixedBoundary();
    const Integer after = FColsAxis->GetContraStart();
    // The column limits are mirrored here instead of the point. With a width of 500 and a fixed
    // boundary of 40, X above 460 lies over the fixed columns and shifts towards lower indexes.
    if (UseRightToLeftAlignment()) {
        const Integer width = GetClientWidth();
        if (p.X > width - before)
            directions |= ShiftLeft;
        if (p.X < width - after)
            directions |= ShiftRight;
    } else {
        if (p.X < before)
            directions |= ShiftLeft;
        if (p.X > after)
            directions |= ShiftRight;
    }
    if (p.Y < FRowsAxis->GetFixedBoundary())
        directions |= ShiftUp;
    if (p.Y > FRowsAxis->GetContraStart())
        directions |= ShiftDown;
    if (directions != 0)
        ShiftAnchorCell(directions);
}

// ---------------------------------------------------------------------------
// Cell click chain

namespace {

TMouseButton ButtonOfMessage(Cardinal Msg)
{
    switch (Msg) {
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK: return mbRight;
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK: return mbMiddle;
    default: return mbLeft;
    }
}

} // namespace

void TCustomGridQz::CellMouseArgs(const TGridCoord& Cell, TWMMouse& Message, TRect& CellRect, TPoint& ClientPt,
                                  TPoint& CellPt)
{
    SpanRect(TGridRect{Cell.Col, Cell.Row, Cell.Col, Cell.Row}, CellRect, true);
    ClientPt = Point(Message.XPos(), Message.YPos());
    // The point relative to the cell's corner: X = 130 in a cell that starts at 100 gives 30.
    CellPt = Point(ClientPt.X - CellRect.Left, ClientPt.Y - CellRect.Top);
}

void TCustomGridQz::CellButtonDown(TWMMouse& Message)
{
    CalcCoordFromPoint(Message.XPos(), Message.YPos(), FPressedCell);
    // Only a miss on both axes ends here. A half hit such as (-1, 3) is kept as the pressed cell
    // and passed on to CellMouseDown.
    if (FPressedCell.Col < 0 && FPressedCell.Row < 0) {
        FPressedCell = GridCoord(-1, -1);
        return;
    }
    TRect rect;
    TPoint clientPt, cellPt;
    CellMouseArgs(FPressedCell, Message, rect, clientPt, cellPt);
    CellMouseDown(FPressedCell, ButtonOfMessage(Message.Msg), KeysToShiftState(Message.Keys()), rect, clientPt,
                  cellPt);
}

void TCustomGridQz::CellButtonUp(TWMMouse& Message, bool CanClick, TShiftState Extra)
{
    if (!CanClick || (FPressedCell.Col < 0 && FPressedCell.Row < 0))
        return;
    TGridCoord cell;
    CalcCoordFromPoint(Message.XPos(), Message.YPos(), cell);
    // A click needs press and release over the same cell; FPressedCell was set by CellButtonDown.
    if (cell != FPressedCell)
        return;
    TRect rect;
    TPoint clientPt, cellPt;
    CellMouseArgs(cell, Message, rect, clientPt, cellPt);
    CellMouseClick(cell, ButtonOfMessage(Message.Msg), KeysToShiftState(Message.Keys()) + Extra, rect, clientPt,
                   cellPt);
}

void TCustomGridQz::WndProc(TMessage& Message)
{
    TWMMouse mouse(Message);
    switch (Message.Msg) {
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
        // The inherited handling comes first, so the grid's own MouseDown has finished when the
        // cell event is raised.
        inherited::WndProc(Message);
        SetEditorClickTime(Message);
        CellButtonDown(mouse);
        return;
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP: {
        // Asked before the inherited call, because that call runs MouseUp, which sets FGridState
        // back to gsNormal.
        const bool canClick = CanCellMouseClick(mouse);
        inherited::WndProc(Message);
        CellButtonUp(mouse, canClick, {});
        return;
    }
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK: {
        if (!CanDblClickMessage(mouse)) {
            // Handled as the plain press the platform then sees.
            FControlStyle.Exclude(csDoubleClicks);
            // The style must be off only during this message, and the guard puts it back even if a
            // handler throws.
            const auto restore = qScopeGuard([this] { FControlStyle.Include(csDoubleClicks); });
            inherited::WndProc(Message);
            CellButtonDown(mouse);
            return;
        }
        const bool canClick = CanCellMouseClick(mouse);
        inherited::WndProc(Message);
        // The double click is reported at the second press, not at its release. FPressedCell still
        // holds the cell of the first press, so both must have hit the same cell.
        CellButtonUp(mouse, canClick, TShiftState{ssDouble});
        return;
    }
    default:
        inherited::WndProc(Message);
    }
}

bool TCustomGridQz::CanDblClickMessage(TWMMouse& Message)
{
    TGridCoord cell;
    CalcCoordFromPoint(Message.XPos(), Message.YPos(), cell);
    // Without a whole cell under the point there is nobody to ask, and the double click goes
    // ahead.
    if (cell.Col < 0 || cell.Row < 0)
        return true;
    TRect rect;
    TPoint clientPt, cellPt;
    CellMouseArgs(cell, Message, rect, clientPt, cellPt);
    return CanCellDblClick(cell, ButtonOfMessage(Message.Msg), KeysToShiftState(Message.Keys()), clientPt, cellPt);
}

void TCustomGridQz::CellMouseDown(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift,
                                  const TRect& CellRect, const TPoint& ClientPt, const TPoint& CellPt)
{
    // A handler that sets this to true suppresses the default action; without a handler the
    // default runs.
    bool processed = false;
    if (OnCellMouseDown)
        OnCellMouseDown(this, Cell, Button, Shift, CellPt.X, CellPt.Y, processed);
    if (!processed)
        DefaultCellMouseDown(Cell, Button, Shift, CellRect, ClientPt, CellPt);
}

void TCustomGridQz::CellMouseClick(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift,
                                   const TRect& CellRect, const TPoint& ClientPt, const TPoint& CellPt)
{
    bool processed = false;
    if (OnCellMouseClick)
        OnCellMouseClick(this, Cell, Button, Shift, CellPt.X, CellPt.Y, processed);
    if (!processed)
        DefaultCellMouseClick(Cell, Button, Shift, CellRect, ClientPt, CellPt);
}

// ---------------------------------------------------------------------------
// Hot tracking

void TCustomGridQz::InvalidateCellInGrid(const TGridCoord& Cell)
{
    // Lets callers pass (-1, -1) or a half hit, as the hot tracking does when no cell was hot
    // before.
    if (InsideCount(Cell.Col, GetFullColCount()) && InsideCount(Cell.Row, GetFullRowCount()))
        InvalidateCell(Cell.Col, Cell.Row);
}

void TCustomGridQz::InvalidateHotTrackSpot(TGridHotTrackSpotQz* Spot)
{
    InvalidateCellInGrid(GridCoord(Spot->Col, Spot->Row));
}

void TCustomGridQz::UpdateHotTrackAt(Integer X, Integer Y)
{
    if (GetComponentState().Contains(csDesigning))
        return;
    TGridCoord cell;
    CalcCoordFromPoint(X, Y, cell);
    if (CellHasHotTrack(cell.Col, cell.Row)) {
        if (cell != FHotTrackCell) {
            // Both the cell that loses the highlight and the one that gains it need repainting, so
            // the old one is invalidated before it is overwritten.
            InvalidateCellInGrid(FHotTrackCell);
            FHotTrackCell = cell;
            InvalidateCellInGrid(FHotTrackCell);
        }
    } else if (FHotTrackCell != GridCoord(-1, -1)) {
        InvalidateCellInGrid(FHotTrackCell);
        FHotTrackCell = GridCoord(-1, -1);
    }
    // Updated on each move, even within the same cell, so the offset follows the pointer.
    if (FHotTrackCell != GridCoord(-1, -1)) {
        TRect rect;
        SpanRect(TGridRect{FHotTrackCell.Col, FHotTrackCell.Row, FHotTrackCell.Col, FHotTrackCell.Row}, rect, true);
        FHotTrackOffset = Point(X - rect.Left, Y - rect.Top);
    }
    TGridHotTrackSpotQz* spot = GetHotTrackSpot();
    TGridHotTrackSpotQz* last = GetLastHotTrackSpot();
    HitTestHotTrackSpot(spot, X, Y);
    if (!HotTrackSpotsEqual(last, spot)) {
        // Both spots are invalidated before Assign, since afterwards the last spot no longer knows
        // its old cell.
        InvalidateHotTrackSpot(spot);
        InvalidateHotTrackSpot(last);
        last->Assign(spot);
    }
}

void TCustomGridQz::HitTestHotTrackSpot(TGridHotTrackSpotQz* Spot, Integer X, Integer Y)
{
    TGridCoord cell;
    CalcCoordFromPoint(X, Y, cell);
    if (!CellHasHotTrack(cell.Col, cell.Row)) {
        Spot->Col = -1;
        Spot->Row = -1;
        return;
    }
    Spot->Col = cell.Col;
    Spot->Row = cell.Row;
    // CellHasHotTrack may accept a half hit. No cell rectangle is asked for then, and the in-cell
    // position keeps its earlier values.
    if (cell.Col < 0 || cell.Row < 0)
        return;
    TRect rect;
    SpanRect(TGridRect{cell.Col, cell.Row, cell.Col, cell.Row}, rect, true);
    // The first visible scrolling cell may be partly hidden, so the hidden part is added to count
    // from its true edge. With X = 50, a rectangle from 40 and 15 scrolled away, InCellX is 25.
    Spot->InCellX = X - rect.Left + (cell.Col == GetLeftCol() ? FColsAxis->GetFirstVisRolCelOffset() : 0);
    Spot->InCellY = Y - rect.Top + (cell.Row == GetTopRow() ? FRowsAxis->GetFirstVisRolCelOffset() : 0);
}

void TCustomGridQz::UpdateHotTrackAtCursor()
{
    TPoint p;
    GetCursorPos(p);
    p = ScreenToClient(p);
    UpdateHotTrackAt(p.X, p.Y);
}

void TCustomGridQz::CMMouseLeave(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    // The position is taken afresh instead of simply clearing the hot cell: a cursor beyond the
    // cells yields -1, and the hot cell is dropped if CellHasHotTrack refuses that.
    UpdateHotTrackAtCursor();
}

// Over the border the hot cell follows the pointer too. The message holds
// 16-bit coordinates, so a grid larger than that asks the cursor instead.
void TCustomGridQz::WMNCMouseMove(TWMNCMouseMove& Message)
{
    inherited::Dispatch(Message.Message);
    if (ControlStyle().Contains(csNoStdEvents))
        return;
    if (GetWidth() > 32768 || GetHeight() > 32768) {
        UpdateHotTrackAtCursor();
        return;
    }
    // Messages from the non-client area carry screen coordinates, unlike the client mouse
    // messages, so they are converted first.
    const TPoint p = ScreenToClient(Point(Message.XPos(), Message.YPos()));
    UpdateHotTrackAt(p.X, p.Y);
}
