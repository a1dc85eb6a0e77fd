// Column and row sizing and moving: the border hit test and the XOR
// sizing line, the drag of a column by its title or of a row by its fixed
// cell under the shared move line, the scrolling while the pointer stays
// beyond an edge, and the sizing cursor.
#include "GridsQz.h"
#include "GridToolCtrlsQz.h"

#include <QScopeGuard>

namespace {

// Option bit 14: the column mark ends with the visible rolling rows.
constexpr Cardinal ShortColumnMarkBit = 1u << 14;

// Both ends belong to the range. An empty range such as 0 to -1, from a grid without fixed cells,
// holds nothing.
bool InRange(Integer Value, Integer First, Integer Last) { return Value >= First && Value <= Last; }

} // namespace

// ---------------------------------------------------------------------------
// Sizing hit test

void TCustomGridQz::CalcSizingState(Integer X, Integer Y, TGridState& State, Integer& Index, Integer& SizingPos,
                                    Integer& SizingOffset)
{
    // SizingPos and SizingOffset are written only when a border is found, so callers must judge by
    // State before using them.
    State = gsNormal;
    Index = -1;
    TGridOptions opts = FGridOptions;
    // In the designer, sizing can be possible that is switched off at run time.
    if (GetComponentState().Contains(csDesigning))
        opts = opts + FDesignTimeOptions;
    if (!opts.Contains(goRowSizing) && !opts.Contains(goColSizing))
        return;
    // The positions read below are valid only once pending axis changes have been worked in.
    CheckRecalcAxes();
    TGridAxisDataQz* cols = FColsAxis.get();
    TGridAxisDataQz* rows = FRowsAxis.get();
    const bool rightToLeft = UseRightToLeftAlignment();
    const Integer width = GetClientWidth();
    // The frozen cells are the last of the fixed ones: with a fixed boundary of 120 and 80 of it
    // frozen, they start at 40.
    const Integer colsFrozenStart = cols->GetFixedBoundary() - cols->GetFrozenLen();
    const Integer rowsFrozenStart = rows->GetFixedBoundary() - rows->GetFrozenLen();
    const Integer l = FixedColsSizingAllowed() ? cols->GetGridClientStart() : colsFrozenStart;
    // The limit is mirrored along with the columns: right to left, in a client 400 wide with a
    // limit of 40, this means X < 360.
    const bool beyondL = rightToLeft ? X < width - l : X > l;
    if (beyondL && opts.Contains(goColSizing)) {
        if (rows->GetGridClientStart() <= Y && Y < rowsFrozenStart)
            FindSizingBorder(cols, X, gsColSizing, FixedColsSizingAllowed(), 7, State, Index, SizingPos, SizingOffset);
        // With column sizing on, this part of the grid belongs to the columns, so row borders
        // aren't tried here even when Y misses the title rows.
        return;
    }
    const bool overFixedCols = rightToLeft ? X > width - colsFrozenStart : X < colsFrozenStart;
    // Rows are sized from the fixed columns ahead of the frozen ones, and below the fixed rows
    // that aren't frozen.
    if (Y > rowsFrozenStart && opts.Contains(goRowSizing) && overFixedCols)
        FindSizingBorder(rows, Y, gsRowSizing, FixedRowsSizingAllowed(), 5, State, Index, SizingPos, SizingOffset);
}

// The first border whose grab zone holds P: the fixed cells', the rolling
// cells', the end of the rolling cells, the contra start, then the borders
// between contra cells (each sizing the cell after it).
void TCustomGridQz::FindSizingBorder(TGridAxisDataQz* Axis, Integer P, TGridState State, bool AllowFixed,
                                     Integer GrabWidth, TGridState& FoundState, Integer& Index, Integer& SizingPos,
                                     Integer& SizingOffset)
{
    // From here on everything is measured left to right, so the SizingPos returned for a column is
    // unmirrored too.
    if (Axis == FColsAxis.get() && UseRightToLeftAlignment())
        P = GetClientWidth() - P;
    const Integer w = std::max(GrabWidth, 0);
    const Integer d = w / 2;
    auto found = [&](Int64 Border, Integer CellIndex) {
        // A width of 7 gives d = 3, so a border at 100 is caught from 97 to 104; a width of 5
        // catches 98 to 103.
        if (Border - d > P || P > Border + w - d)
            return false;
        FoundState = State;
        SizingPos = Integer(Border);
        // The distance from the pointer to the border, which lets a drag keep the line from
        // jumping to the pointer.
        SizingOffset = Integer(Border) - P;
        Index = CellIndex;
        return true;
    };
    const Integer stop = Axis->GetGridClientStop();
    const Integer fixedCount = Axis->GetFixedCelCount();
    // Unless fixed cells may be sized, the search starts at the frozen ones, and b starts at the
    // matching position; the two must change together.
    Integer first = AllowFixed ? 0 : fixedCount - Axis->GetActualFrozenCelCount();
    Int64 b = AllowFixed ? Axis->GetGridClientStart() : Axis->GetFixedBoundary() - Axis->GetFrozenLen();
    for (Integer i = first; i < fixedCount; ++i) {
        b += Axis->GetCelLen(i);
        // Borders only lie farther on from here, so the first one outside the client ends the
        // search.
        if (b >= stop)
            break;
        if (found(b, i))
            return;
    }
    const Integer contraStart = Axis->GetContraStart();
    // The first visible cell can be partly scrolled away: with a boundary of 100, an offset of 30
    // and a length of 80, its border is at 150.
    b = Int64(Axis->GetFixedBoundary()) - Axis->GetFirstVisRolCelOffset();
    for (Integer i = Axis->GetStartVisCel(); i < Axis->GetFixedRolCelCount(); ++i) {
        b += Axis->GetCelLen(i);
        if (b >= contraStart)
            break;
        if (found(b, i))
            return;
    }
    const Integer rolStop = Axis->GetRolStopPos();
    // The loop above stops short of a border at the contra start, so rolling cells that fill the
    // view up to it are handled here. The grab zone lies on the near side only, leaving the far
    // side to the first contra cell.
    if (rolStop == contraStart && rolStop - d <= P && P <= rolStop) {
        found(rolStop, fixedCount + Axis->GetLastVisRolCel());
        return;
    }
    const Integer firstContra = Axis->GetFixedRolCelCount();
    if (Axis->GetContraCelCount() > 0 && contraStart <= P && P <= contraStart + d) {
        found(contraStart, firstContra);
        return;
    }
    b = contraStart;
    for (Integer k = 0; k + 1 < Axis->GetContraCelCount(); ++k) {
        b += Axis->GetContraCelLen(k);
        if (b >= stop)
            break;
        // The border after contra cell k sizes cell k + 1, because contra cells grow toward the
        // start. The outer edge of the last one is therefore no border to grab.
        if (found(b, firstContra + k + 1))
            return;
    }
}

TGridState TCustomGridQz::GetSizingStateAt(Integer X, Integer Y)
{
    // While something is under way its own state is the answer, so the result doesn't change when
    // the pointer leaves the border.
    if (FGridState != gsNormal)
        return FGridState;
    TGridState state = gsNormal;
    Integer index = 0, sizingPos = 0, sizingOffset = 0;
    CalcSizingState(X, Y, state, index, sizingPos, sizingOffset);
    return state;
}

bool TCustomGridQz::Sizing(Integer X, Integer Y) { return GetSizingStateAt(X, Y) != gsNormal; }
// With False here, the hit test skips fixed cells that aren't frozen.
bool TCustomGridQz::FixedColsSizingAllowed() { return false; }
bool TCustomGridQz::FixedRowsSizingAllowed() { return false; }

// ---------------------------------------------------------------------------
// Sizing

void TCustomGridQz::GetSizingLineLimits(Integer& Min, Integer& Max)
{
    // The limits run along the line: a row's line is horizontal and spans the columns, a column's
    // line is vertical and spans the rows.
    if (FGridState == gsRowSizing) {
        Min = FColsAxis->GetGridClientStart();
        Max = FColsAxis->GetGridClientStop();
        if (UseRightToLeftAlignment()) {
            const Integer width = GetClientWidth();
            // The pair takes both values before either is assigned. With a width of 400, 0 to 380
            // becomes 20 to 400.
            std::tie(Min, Max) = std::pair(width - Max, width - Min);
        }
    } else {
        Min = FRowsAxis->GetGridClientStart();
        Max = FRowsAxis->GetGridClientStop();
    }
}

// Inverts a line straight on the window; drawing it twice restores it.
void TCustomGridQz::DrawSizingLine()
{
    // Erasing works only if FGridState and FSizingPos are the same as when the line was drawn, so
    // both must stay untouched until the second call.
    TCanvas* canvas = GetCanvas();
    TPen* pen = canvas->GetPen();
    TPen saved;
    saved.Assign(pen);
    // The canvas is shared with the grid's own painting, so its pen must not stay in XOR mode.
    const auto restore = qScopeGuard([&] { pen->Assign(&saved); });
    pen->SetColor(clWindow);
    pen->SetMode(pmXor);
    pen->SetWidth(1);
    Integer min = 0, max = 0;
    GetSizingLineLimits(min, max);
    if (FGridState == gsRowSizing) {
        canvas->MoveTo(min, FSizingPos);
        canvas->LineTo(max, FSizingPos);
    } else {
        canvas->MoveTo(FSizingPos, min);
        canvas->LineTo(FSizingPos, max);
    }
}

// The new length is the distance from the cell's fixed edge to the line. It can be zero or
// negative when the line was dragged past that edge; EndSizing discards such a result.
Integer TCustomGridQz::CalcSizingNewLen(TGridAxisDataQz* Axis)
{
    const Integer i = FSizingIndex;
    Int64 start = 0;
    if (i < Axis->GetFixedCelCount()) {
        start = Axis->GetGridClientStart();
        for (Integer k = 0; k < i; ++k)
            start += Axis->GetCelLen(k);
        // For cell 1 after a first cell of 50, with the client start at 0 and the line at 130,
        // this gives 80.
        return ClampToClientQz(FSizingPos - start);
    }
    if (i < Axis->GetFixedRolCelCount()) {
        start = Int64(Axis->GetFixedBoundary()) - Axis->GetFirstVisRolCelOffset();
        for (Integer k = Axis->GetStartVisCel(); k < i; ++k)
            start += Axis->GetCelLen(k);
        return ClampToClientQz(FSizingPos - start);
    }
    // A contra cell keeps its far edge and is sized at its near one: from a contra start of 300
    // with lengths 40 and 50, the second cell ends at 390, and a line at 330 makes it 60 long.
    Int64 end = Axis->GetContraStart();
    for (Integer k = Axis->GetFixedRolCelCount(); k <= i; ++k)
        end += Axis->GetCelLen(k);
    return ClampToClientQz(end - FSizingPos);
}

void TCustomGridQz::EndSizing()
{
    // This second drawing removes the line, and it has to come before FSizingPos is mirrored.
    DrawSizingLine();
    const bool cols = FGridState == gsColSizing;
    if (cols && UseRightToLeftAlignment())
        FSizingPos = GetClientWidth() - FSizingPos;
    const Integer newLen = CalcSizingNewLen(cols ? FColsAxis.get() : FRowsAxis.get());
    // A line at or before the cell's start cancels the sizing, so dragging can't hide a column or
    // row.
    if (newLen <= 1)
        return;
    if (cols)
        SetColWidths(FSizingIndex, newLen);
    else
        SetRowHeights(FSizingIndex, newLen);
    DesignerModified();
}

// Does nothing here; it is called after a finished sizing or an actual move.
void TCustomGridQz::DesignerModified() {}

// ---------------------------------------------------------------------------
// Moving

Integer TCustomGridQz::CountZeroWidthColsFrom(Integer Index)
{
    // Zero when the column at Index is shown or lies past the end.
    Integer count = 0;
    for (Integer i = Index; i < GetColCount() && GetColWidths(i) <= 0; ++i)
        ++count;
    return count;
}

// A hidden column dropped in the left half of the first shown column after
// it stays before that column. Pos is unmirrored.
bool TCustomGridQz::ZeroWidthRuleHolds(Integer Col, Integer Pos)
{
    // If hidden column 3 is moved and column 4 is hidden as well, the count from 4 is 1, so Col
    // must be 3 + 1 + 1 = 5. The check against the column count keeps CellRect from being asked
    // for a column past the end.
    if (GetColWidths(FMoveFromIndex) >= 1 || FMoveFromIndex + 1 + CountZeroWidthColsFrom(FMoveFromIndex + 1) != Col
        || Col >= GetColCount())
        return false;
    TRect r = CellRect(Col, 0);
    // CellRect answers in mirrored coordinates, while Pos is unmirrored.
    if (UseRightToLeftAlignment())
        r = Rect(GetClientWidth() - r.Right, r.Top, GetClientWidth() - r.Left, r.Bottom);
    return Pos < r.Left + GetColWidths(Col) / 2;
}

void TCustomGridQz::StartMoving(TGridState State)
{
    // The state comes first because ShowMoveIndicator picks the line's direction by it. Update
    // then finishes pending painting before the line appears.
    FGridState = State;
    Update();
    ShowMoveIndicator();
    SetTimer(GetHandle(), MouseTimerId, MouseTimerInterval);
}

void TCustomGridQz::StartMoveAt(Integer X, Integer Y)
{
    TGridCoord cell;
    CalcCoordFromPoint(X, Y, cell);
    // Rows are dragged by a fixed column's cell and columns by a fixed row's cell. The cells where
    // fixed rows and columns cross match neither test and start nothing.
    if (FGridOptions.Contains(goRowMoving) && InRange(cell.Col, 0, GetFixedColCount() - 1)
        && InRange(cell.Row, GetFixedRowCount(), GetRowCount() - 1)) {
        FMoveFromIndex = FMoveToIndex = cell.Row;
        if (BeginRowDrag(FMoveFromIndex, FMoveToIndex, Point(X, Y)))
            StartMoving(gsRowMoving);
    } else if (FGridOptions.Contains(goColMoving) && InRange(cell.Row, 0, GetFixedRowCount() - 1)
               && InRange(cell.Col, GetFixedColCount(), GetColCount() - 1)) {
        Integer index = cell.Col;
        if (BeginColumnDrag(index, index, Point(X, Y)))
            StartColMoving(index, X, Y);
    }
}

void TCustomGridQz::StartColMoving(Integer Index, Integer X, Integer Y)
{
    FMoveFromIndex = Index;
    TGridCoord cell;
    CalcCoordFromPoint(X, Y, cell);
    const Integer pos = UseRightToLeftAlignment() ? GetClientWidth() - X : X;
    FMoveToIndex = cell.Col;
    // Beyond the last rolling column there is no cell, and the last column stands in as the
    // target. A pointer over the fixed columns gets the first visible one instead.
    if (cell.Col == -1 && pos > FColsAxis->GetRolStopPos())
        FMoveToIndex = GetColCount() - 1;
    else if (cell.Col < GetLeftCol())
        FMoveToIndex = GetLeftCol();
    FMoveDropAfter = FMoveFromIndex < FMoveToIndex;
    if (FGridState == gsColMoving && ZeroWidthRuleHolds(cell.Col, pos))
        FMoveDropAfter = false;
    StartMoving(gsColMoving);
}

void TCustomGridQz::StartRowMoving(Integer Index)
{
    FMoveFromIndex = FMoveToIndex = Index;
    StartMoving(gsRowMoving);
}

// Limits a cell under the pointer to the visible selectable cells: a
// coordinate outside takes the anchor's; False when both lie outside.
bool TCustomGridQz::LimitToVisibleSelectable(TGridCoord& Cell)
{
    const TGridCoord first = SelectableFirstCell();
    // With one fixed column and rolling column 7 as the last fully visible one, the limit is
    // column 8, but never more than the last column.
    const Integer lastCol = std::min(GetFixedColCount() + FColsAxis->GetLastFullVisRolCel(), GetColCount() - 1);
    const Integer lastRow = std::min(GetFixedRowCount() + FRowsAxis->GetLastFullVisRolCel(), GetRowCount() - 1);
    const bool colInside = InRange(Cell.Col, first.Col, lastCol);
    const bool rowInside = InRange(Cell.Row, first.Row, lastRow);
    if (!colInside && !rowInside)
        return false;
    if (!colInside)
        Cell.Col = FAnchorCell.Col;
    if (!rowInside)
        Cell.Row = FAnchorCell.Row;
    return true;
}

void TCustomGridQz::TrackMoveAt(const TPoint& P, const TGridCoord& Cell)
{
    if (FGridState == gsRowMoving)
        TrackMoveTarget(P.Y, Cell.Row, P, true, FRowsAxis.get());
    else
        TrackMoveTarget(P.X, Cell.Col, P, false, FColsAxis.get());
}

void TCustomGridQz::TrackMoveTarget(Integer Pos, Integer Index, const TPoint& MousePt, bool IsRows,
                                    TGridAxisDataQz* Axis)
{
    if (!IsRows && UseRightToLeftAlignment())
        Pos = GetClientWidth() - Pos;
    const bool zeroWidth = !IsRows && ZeroWidthRuleHolds(Index, Pos);
    // Nothing changes while the pointer stays over the same target and on the same side, so the
    // drag events aren't raised again.
    if (Index == FMoveToIndex && FMoveDropAfter == (!zeroWidth && FMoveFromIndex < Index))
        return;
    const Integer firstRol = Axis->GetFixedCelCount();
    const Integer lastRol = Axis->GetFixedRolCelCount() - 1;
    const Integer fixedBoundary = Axis->GetFixedBoundary();
    // Beyond an edge with the target already at the end of the rolling cells, no scrolling or new
    // target is possible.
    if ((Axis->GetFirstVisRolCelOffset() == 0 && FMoveToIndex == firstRol && Pos < fixedBoundary)
        || (FMoveToIndex == lastRol && Pos > Axis->GetContraStart()))
        return;
    Integer target = FMoveToIndex;
    if (Pos < fixedBoundary) {
        if (FMoveToIndex > firstRol || Axis->GetFirstVisRolCelOffset() > 0) {
            // Mirroring is off because the pointer position is already unmirrored, so the code
            // goes by the axis rather than by the screen.
            HandleScrollBarEvent(IsRows, ScrollLineUp, false, 0);
            Update();
        }
        // Read after the scroll, so the target is the cell that has just come into view.
        target = Axis->GetStartVisCel();
    } else if (Pos < Axis->GetGridClientStop()) {
        if (Index == -1 && Pos > Axis->GetRolStopPos())
            target = lastRol;
        else if (Index >= 0)
            // A contra cell under the pointer counts as the last rolling cell:
            // a cell cannot move across areas.
            target = std::min(Index, lastRol);
    } else {
        // Scrolling starts only once the target is the last fully visible cell. If that is cell 8
        // and the target is still 5, this call just moves the target to 8 and the next one
        // scrolls.
        if (FMoveToIndex == firstRol + Axis->GetLastFullVisRolCel() && FMoveToIndex != lastRol) {
            HandleScrollBarEvent(IsRows, ScrollLineDown, false, 0);
            Update();
        }
        target = firstRol + Axis->GetLastFullVisRolCel();
    }
    const bool accepted = IsRows ? EndRowDrag(FMoveFromIndex, target, MousePt)
                                 : EndColumnDrag(FMoveFromIndex, target, MousePt);
    // A refused target leaves the previous one in force. The line is placed again either way,
    // since a scroll may have moved the cells under it.
    if (accepted) {
        FMoveToIndex = target;
        FMoveDropAfter = !zeroWidth && FMoveFromIndex < target;
    }
    ShowMoveIndicator();
}

void TCustomGridQz::ShowMoveIndicator()
{
    TGridMoveLineQz* line = GridMoveLineQz();
    const bool rightToLeft = UseRightToLeftAlignment();
    const auto show = [&](const TPoint& At, Integer Length, bool Vertical) {
        // The line is shared, so it is set up with length and direction on first showing and
        // afterwards just moved.
        if (line->IsShown())
            line->MoveToPoint(this, At);
        else
            line->ShowMoveLine(this, At, Length, Vertical);
    };
    TGridAxisDataQz* cols = FColsAxis.get();
    TGridAxisDataQz* rows = FRowsAxis.get();
    if (FGridState == gsRowMoving) {
        const TRect r = CellRect(0, FMoveToIndex);
        // Moving down, the row lands after the target, so the line goes below it; moving up, it
        // goes above.
        const Integer y = FMoveFromIndex < FMoveToIndex ? r.Bottom : r.Top;
        const Integer x = rightToLeft ? GetClientWidth() - cols->GetGridClientStop() : cols->GetGridClientStart();
        show(Point(x, y), cols->GetGridClientStop() - cols->GetGridClientStart(), false);
        return;
    }
    const TRect r = CellRect(FMoveToIndex, 0);
    Integer x = FMoveDropAfter ? r.Right : r.Left - 1;
    // Right to left the following column lies on the left, so the two edges change places.
    if (rightToLeft)
        x = FMoveDropAfter ? r.Left : r.Right;
    const Integer end = (FGridOptions.Mask() & ShortColumnMarkBit) ? rows->GetRolStopPos() : rows->GetGridClientStop();
    show(Point(x, rows->GetGridClientStart()), end - rows->GetGridClientStart(), true);
}

void TCustomGridQz::HideMoveIndicator()
{
    GridMoveLineQz()->SetVisible(false);
}

void TCustomGridQz::EndMoving(Integer X, Integer Y)
{
    // Line and timer go before the drag events and the move, so no timer tick tracks a target that
    // is already being settled. FGridState isn't reset here.
    HideMoveIndicator();
    KillTimer(GetHandle(), MouseTimerId);
    const TPoint p = Point(X, Y);
    const bool rows = FGridState == gsRowMoving;
    if (rows ? CheckRowDrag(FMoveFromIndex, FMoveToIndex, p) : CheckColumnDrag(FMoveFromIndex, FMoveToIndex, p)) {
        // Dropping a column or row on itself is accepted but moves nothing and reports no change.
        if (FMoveFromIndex != FMoveToIndex) {
            if (rows)
                MoveRow(FMoveFromIndex, FMoveToIndex);
            else
                MoveColumn(FMoveFromIndex, FMoveToIndex);
            DesignerModified();
        }
    }
    UpdateEdit();
}

// ---------------------------------------------------------------------------
// Timer 1 while moving

void TCustomGridQz::MoveTimerTick()
{
    // The position is asked for directly, because a pointer at rest beyond the edge sends no mouse
    // messages.
    TPoint p;
    GetCursorPos(p);
    p = ScreenToClient(p);
    TGridCoord cell;
    CalcCoordFromPoint(p.X, p.Y, cell);
    if (FGridState == gsRowMoving) {
        TrackMoveTarget(p.Y, cell.Row, p, true, FRowsAxis.get());
        return;
    }
    // Taken before tracking, which may scroll; AutoScrollWhileMoving compares against them to see
    // whether this tick moved the columns forward.
    const Integer leftCol = GetLeftCol();
    const Int64 pos = FColsAxis->GetRolStartVisPos();
    TrackMoveTarget(p.X, cell.Col, p, false, FColsAxis.get());
    AutoScrollWhileMoving(leftCol, pos);
}

// The farther the pointer is beyond the edge, the shorter the interval.
// Right to left the mirrored pointer is measured against the same edges,
// and the room lies on the screen side beyond the edge the pointer passed.
void TCustomGridQz::AutoScrollWhileMoving(Integer OldLeftCol, Int64 OldPos)
{
    UINT interval = MouseTimerInterval;
    if (FMoveToIndex >= GetFixedColCount()) {
        TPoint screen;
        GetCursorPos(screen);
        const bool rightToLeft = UseRightToLeftAlignment();
        const Integer x = rightToLeft ? GetClientWidth() - ScreenToClient(screen).X : ScreenToClient(screen).X;
        const Integer fixedBoundary = FColsAxis->GetFixedBoundary();
        const Integer contraStart = FColsAxis->GetContraStart();
        if (x < fixedBoundary)
            interval = BeyondEdgeInterval(fixedBoundary, !rightToLeft, screen);
        else if (x < contraStart) {
            // With the pointer back between the edges but the columns just scrolled forward, a
            // long pause keeps them from running on.
            if (GetLeftCol() > OldLeftCol || FColsAxis->GetRolStartVisPos() > OldPos)
                interval = 360;
        } else if (x > contraStart)
            interval = BeyondEdgeInterval(contraStart, rightToLeft, screen);
    }
    // Setting a timer under the same id replaces the running one, so the new interval counts from
    // now.
    SetTimer(GetHandle(), MouseTimerId, interval);
}

// 60 + Room / (Dist - 10) x 1.5, the distance counting as 11 from 10
// pixels down; Room is at most 200 and 60 ms without any room.
UINT TCustomGridQz::BeyondEdgeInterval(Integer Edge, bool RoomOnLeft, const TPoint& ScreenPt)
{
    const Integer clientX = UseRightToLeftAlignment() ? GetClientWidth() - Edge : Edge;
    const Integer edgeX = ClientToScreen(Point(clientX, ScreenToClient(ScreenPt).Y)).X;
    // The room is what the pointer has left between the edge and the border of the screen, so a
    // grid near that border still reaches the fast intervals.
    const Integer room = std::min(RoomOnLeft ? edgeX : Screen->GetDesktopWidth() - edgeX, 200);
    if (room <= 0)
        return MouseTimerInterval;
    const Integer dist = std::min(std::abs(ScreenPt.X - edgeX), room);
    // With a room of 200, a distance of 5 adds 200 / 1 x 1.5 = 300 ms, one of 20 adds 200 / 10 x
    // 1.5 = 30 ms, and one of 60 adds 6 ms.
    return MouseTimerInterval + UINT(room / double(dist > 10 ? dist - 10 : 1) * 1.5);
}

// ---------------------------------------------------------------------------
// Ending a mouse operation

void TCustomGridQz::CancelMouseState()
{
    // The state is reset on leaving, not at the start, because the switch and DrawSizingLine still
    // need it.
    const auto backToNormal = qScopeGuard([this] { FGridState = gsNormal; });
    switch (FGridState) {
    case gsSelecting:
        KillTimer(GetHandle(), MouseTimerId);
        break;
    case gsRowSizing:
    case gsColSizing:
        // Drawing once more removes the line, and the new size is not applied.
        DrawSizingLine();
        break;
    case gsRowMoving:
    case gsColMoving:
        HideMoveIndicator();
        KillTimer(GetHandle(), MouseTimerId);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Cursor and designer

void TCustomGridQz::WMNCHitTest(TWMNCHitTest& Message)
{
    inherited::Dispatch(Message.Message);
    // Remembered for WMSetCursor, whose message carries no pointer position.
    FHitTestPoint = ScreenToClient(Point(Message.XPos(), Message.YPos()));
}

void TCustomGridQz::WMSetCursor(TWMSetCursor& Message)
{
    if (Message.HitTest() == HTCLIENT) {
        const TGridState state = GetSizingStateAt(FHitTestPoint.X, FHitTestPoint.Y);
        // A move in progress also comes back as a state but has no sizing cursor, so it goes on to
        // the inherited handling.
        if (state == gsRowSizing || state == gsColSizing) {
            ::SetCursor(Screen->Cursors(state == gsRowSizing ? crVSplit : crHSplit));
            // Marks the cursor as set, so that no default handling replaces it.
            Message.Result = 1;
            return;
        }
    }
    inherited::Dispatch(Message.Message);
}

void TCustomGridQz::CMDesignHitTest(TMessageView& Message)
{
    const TSmallPoint p = LParamToSmallPoint(Message.Message.LParam);
    // Nonzero over a sizing border leaves the mouse to the grid at design time; elsewhere the
    // designer keeps it for selecting and dragging the control.
    Message.Result = Sizing(p.x, p.y) ? -1 : 0;
}
