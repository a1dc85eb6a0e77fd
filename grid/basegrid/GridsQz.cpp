// The base grid: construction, counts, options, current cell, locks,
// owned settings objects and the base behaviour of its virtual operations.
#include "GridsQz.h"

#include "ClassesFiler.h"

namespace {

// Gives the grid its base state and behaviour: two axis objects hold cell counts, sizes and scroll
// positions, while the grid keeps the current cell, the anchor, options and lock counters. Changes
// to counts or options settle the state first and then go through layout and invalidation. Moves
// of the current cell made through SetCol, SetRow or FocusCell all end in MoveCurrent, which
// checks, selects, scrolls and notifies in a fixed order. Scroll bars, colours, background and
// hot-track spots are made on first request through virtual factories, so a descendant can replace
// their classes.
[[noreturn]] void RaiseIndexOutOfRange()
{
    throw EInvalidGridOperationQz(QStringLiteral("Grid index out of range"));
}

// Holds the paint lock for one scope.
class TPaintLockScope {
public:
    explicit TPaintLockScope(TCustomGridQz* Grid) : FGrid(Grid) { FGrid->LockPainting(); }
    ~TPaintLockScope() { FGrid->UnlockPainting(); }
    // A copy would unlock a second time in its destructor and release a lock that belongs to
    // another holder.
    TPaintLockScope(const TPaintLockScope&) = delete;
    TPaintLockScope& operator=(const TPaintLockScope&) = delete;

private:
    TCustomGridQz* FGrid;
};

} // namespace

// ---------------------------------------------------------------------------
// Shared types

TGridRect GridRect(const TGridCoord& A, const TGridCoord& B)
{
    // The corners may come in any order: (5, 2) and (3, 7) give left 3, top 2, right 5, bottom 7.
    return {std::min(A.Col, B.Col), std::min(A.Row, B.Row), std::max(A.Col, B.Col), std::max(A.Row, B.Row)};
}

bool PointInGridRect(Integer Col, Integer Row, const TGridRect& Rect)
{
    // All four edges belong to the rectangle, so one with equal corners still holds one cell.
    return Col >= Rect.Left && Col <= Rect.Right && Row >= Rect.Top && Row <= Rect.Bottom;
}

// ---------------------------------------------------------------------------
// Settings objects

void TGridHotTrackSpotQz::Assign(TPersistent* Source)
{
    // A null source or one of another class gives null here and is left to the inherited method.
    auto* spot = dynamic_cast<TGridHotTrackSpotQz*>(Source);
    if (!spot) {
        inherited::Assign(Source);
        return;
    }
    Col = spot->Col;
    Row = spot->Row;
    InCellX = spot->InCellX;
    InCellY = spot->InCellY;
}

void TGridLineColorsQz::Assign(TPersistent* Source)
{
    auto* colors = dynamic_cast<TGridLineColorsQz*>(Source);
    if (!colors) {
        inherited::Assign(Source);
        return;
    }
    // Copies the raw fields, not the getters' results, so a colour left at its default stays a
    // default in the copy. A descendant's own settings are not covered and need an override there.
    BrightColor = colors->BrightColor;
    DarkColor = colors->DarkColor;
    DataHorzColor = colors->DataHorzColor;
    DataVertColor = colors->DataVertColor;
    LineColor5 = colors->LineColor5;
    LineColor6 = colors->LineColor6;
    ContraRowsLineColor = colors->ContraRowsLineColor;
    ContraColsAreaColor = colors->ContraColsAreaColor;
    LineColor10 = colors->LineColor10;
    LineColor11 = colors->LineColor11;
    LineColor12 = colors->LineColor12;
    LineColor13 = colors->LineColor13;
    ContraColsLineColor = colors->ContraColsLineColor;
    LineColor15 = colors->LineColor15;
    ContraRowsAreaColor = colors->ContraRowsAreaColor;
    FrozenLineColor = colors->FrozenLineColor;
    LineColor18 = colors->LineColor18;
    LineColor19 = colors->LineColor19;
}

// ---------------------------------------------------------------------------
// Construction

TCustomGridQz::TCustomGridQz(TComponent* AOwner) : TCustomControlQz(AOwner)
{
    // The layer draws every control in the new style, so csFramed stays out.
    FControlStyle = TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks};
    FControlStyle.Include(csNeedsBorderPaint);

    // The axes come first because the counts, sizes and layout calls below all go through them.
    FColsAxis = std::make_unique<TGridAxisDataQz>(this);
    FRowsAxis = std::make_unique<TGridAxisDataQz>(this);
    FDefaultScrollBarSize = GetSystemMetrics(SM_CYHSCROLL);
    FColsAxis->SetDefaultCelLen(50);
    FRowsAxis->SetDefaultCelLen(20);

    SetColor(clWindow);
    SetParentColor(false);
    SetTabStop(true);
    FOutBoundaryData = std::make_unique<TGridOutBoundaryDataQz>(this);

    // No layout yet: it would make the owned parts with this class's
    // factories before a descendant's are in place.
    LockLayout();
    // The scrolling counts are set before the fixed ones, because SetFixedColCount and
    // SetFixedRowCount end in ClampCurrentCell, which reads the counts of both axes.
    FColsAxis->SetRolCelCount(5);
    FRowsAxis->SetRolCelCount(5);
    SetFixedColCount(1);
    SetFixedRowCount(1);
    SetBounds(GetLeft(), GetTop(), GetColCount() * GetDefaultColWidth(), GetRowCount() * GetDefaultRowHeight());
    UnlockLayout();

    FSelectionDrawParams = std::make_unique<TGridSelectionDrawParamsQz>(this);
    AttachDrawStyle();
}

// The editor pointer is cleared before the delete runs, so a callback from the dying editor finds
// no editor in the grid. Leaving the draw style's list keeps the style from calling a grid that is
// gone.
TCustomGridQz::~TCustomGridQz()
{
    // Freed while the grid it calls back is still whole.
    delete std::exchange(FInplaceEditor, nullptr);
    if (FDrawStyle)
        FDrawStyle->RemoveGrid(this);
}

void TCustomGridQz::PublishProperties(TPropPublisher& p)
{
    // The declared default has to agree with the constructor's SetTabStop(true), because a value
    // equal to the default is left out of the stream.
    p.Add("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop).Default(true);
}

// ---------------------------------------------------------------------------
// Owned parts made on first use

TGridScrollBarQz* TCustomGridQz::GetHorzScrollBar()
{
    // The factory is virtual, so a first call from this class's constructor would fix the base
    // class's part for good. The kind is 0 for horizontal and 1 for vertical.
    if (!FHorzScrollBar)
        FHorzScrollBar.reset(CreateScrollBar(0));
    return FHorzScrollBar.get();
}

TGridScrollBarQz* TCustomGridQz::GetVertScrollBar()
{
    if (!FVertScrollBar)
        FVertScrollBar.reset(CreateScrollBar(1));
    return FVertScrollBar.get();
}

TGridLineColorsQz* TCustomGridQz::GetGridLineColors()
{
    if (!FGridLineColors)
        FGridLineColors.reset(CreateGridLineColors());
    return FGridLineColors.get();
}

TGridBackgroundDataQz* TCustomGridQz::GetBackgroundData()
{
    if (!FBackgroundData)
        FBackgroundData.reset(CreateBackgroundData());
    return FBackgroundData.get();
}

TGridHotTrackSpotQz* TCustomGridQz::GetHotTrackSpot()
{
    if (!FHotTrackSpot)
        FHotTrackSpot.reset(CreateHotTrackSpot());
    return FHotTrackSpot.get();
}

TGridHotTrackSpotQz* TCustomGridQz::GetLastHotTrackSpot()
{
    // Uses the same factory as the current spot, so both have the same class and a descendant's
    // comparison can rely on that.
    if (!FLastHotTrackSpot)
        FLastHotTrackSpot.reset(CreateHotTrackSpot());
    return FLastHotTrackSpot.get();
}

// ---------------------------------------------------------------------------
// Counts

void TCustomGridQz::SetFixedCount(TGridAxisDataQz* Axis, Integer Value, const char* NegativeMessage)
{
    // A negative count raises before anything has changed. Otherwise the count is stored first,
    // then CelCountChanged pulls the current cell into the new range, and the layout comes last so
    // that it sees both.
    if (Value < 0)
        throw Exception(QString::fromLatin1(NegativeMessage));
    if (Value == Axis->GetFixedCelCount())
        return;
    Axis->SetFixedCelCount(Value);
    CelCountChanged();
    UpdateLayout();
}

void TCustomGridQz::SetFixedColCount(Integer Value)
{
    SetFixedCount(FColsAxis.get(), Value, "RolColCount can be less then 0");
}

void TCustomGridQz::SetFixedRowCount(Integer Value)
{
    SetFixedCount(FRowsAxis.get(), Value, "RolRowCount can be less then 0");
}

// ---------------------------------------------------------------------------
// Scrolling and visible cells

void TCustomGridQz::SetLeftCol(Integer Value)
{
    // The axis counts scrolling cells from zero, so the fixed columns are taken off first: with 2
    // fixed columns, column 5 is scrolling cell 3. The axis scrolls by position, hence the second
    // conversion.
    FColsAxis->SetRolStartVisPos(FColsAxis->GetRolLocCelPos(Value - GetFixedColCount()));
}

void TCustomGridQz::SetTopRow(Integer Value)
{
    FRowsAxis->SetRolStartVisPos(FRowsAxis->GetRolLocCelPos(Value - GetFixedRowCount()));
}

Integer TCustomGridQz::GetVisibleColCount()
{
    // Both ends are included: first cell 3 and last full cell 7 make 5. A partly visible cell at
    // the end is not counted.
    return FColsAxis->GetLastFullVisRolCel() - FColsAxis->GetFirstVisRolCel() + 1;
}

Integer TCustomGridQz::GetVisibleRowCount()
{
    return FRowsAxis->GetLastFullVisRolCel() - FRowsAxis->GetFirstVisRolCel() + 1;
}

Integer TCustomGridQz::GetLastFullVisibleCol()
{
    // Turns a scrolling index back into a grid index by adding the fixed columns.
    return GetFixedColCount() + FColsAxis->GetLastFullVisRolCel();
}

Integer TCustomGridQz::GetLastFullVisibleRow()
{
    return GetFixedRowCount() + FRowsAxis->GetLastFullVisRolCel();
}

void TCustomGridQz::SafeSetTopRow(Integer Row)
{
    FRowsAxis->SetRolStartVisCel(Row - GetFixedRowCount(), false);
}

void TCustomGridQz::SafeSetRowsStartVisPos(Int64 Pos)
{
    // Pulls the position into the axis's range first, whereas SetTopRow passes its position on as
    // computed.
    FRowsAxis->SetRolStartVisPos(FRowsAxis->ClampRolStartVisPos(Pos));
}

void TCustomGridQz::AxisStartVisPosChanged(TGridAxisDataQz* Axis, Int64 OldPos)
{
    // StartVisPosChanged wants the old positions of both axes. The axis that did not move still
    // has its old position, so its present one serves.
    if (Axis == FColsAxis.get())
        StartVisPosChanged(OldPos, FRowsAxis->GetRolStartVisPos());
    else
        StartVisPosChanged(FColsAxis->GetRolStartVisPos(), OldPos);
}

// ---------------------------------------------------------------------------
// Current cell

void TCustomGridQz::SetCol(Integer Value)
{
    if (Value != FCurrentCell.Col)
        FocusCell(Value, FCurrentCell.Row, true);
}

void TCustomGridQz::SetRow(Integer Value)
{
    if (Value != FCurrentCell.Row)
        FocusCell(FCurrentCell.Col, Value, true);
}

void TCustomGridQz::MoveCurrent(Integer ACol, Integer ARow, bool ShowHorz, bool ShowVert, bool MoveAnchor)
{
    // A bad index raises, while a refusal by SelectCell returns quietly with nothing changed.
    // Callers that must know whether the move took place have to compare the current cell
    // afterwards.
    if (ACol < 0 || ACol >= GetColCount() || ARow < 0 || ARow >= GetRowCount())
        RaiseIndexOutOfRange();
    if (!SelectCell(ACol, ARow))
        return;
    // Selection, cell and range state are taken before the assignment below, since all three are
    // derived from the current cell or the anchor.
    const TGridRect oldSelection = GetSelection();
    const TGridCoord oldCell = FCurrentCell;
    const bool hadRange = HasRangeSelection();
    FCurrentCell = GridCoord(ACol, ARow);
    if (!FGridOptions.Contains(goAlwaysShowEditor))
        HideEditor();
    // Without goRangeSelect the anchor follows whatever the caller asked for, so no range can
    // arise.
    if (MoveAnchor || !FGridOptions.Contains(goRangeSelect))
        FAnchorCell = FCurrentCell;
    if (ShowHorz || ShowVert)
        ScrollCellIntoView(FCurrentCell, ShowHorz, ShowVert);
    // A former range may have covered many cells, so everything is repainted; otherwise the old
    // and the new cell are enough.
    if (hadRange) {
        InvalidateGrid();
    } else {
        InvalidateCell(oldCell.Col, oldCell.Row);
        InvalidateCell(ACol, ARow);
    }
    // The notifications come last, when cell, anchor and scroll position are settled, so an
    // override can read the final state.
    SelectionChanged(oldSelection);
    CurrentCellMoved(oldCell);
}

void TCustomGridQz::ClampCurrentCell()
{
    // Frozen cells are the last of the fixed ones and may hold the current cell. With 3 fixed
    // columns of which 1 is frozen, the lowest allowed column is 2.
    const Integer firstCol = GetFixedColCount() - FColsAxis->GetActualFrozenCelCount();
    const Integer firstRow = GetFixedRowCount() - FRowsAxis->GetActualFrozenCelCount();
    FCurrentCell.Col = std::clamp(FCurrentCell.Col, firstCol, GetColCount() - 1);
    FCurrentCell.Row = std::clamp(FCurrentCell.Row, firstRow, GetRowCount() - 1);
    // Drops any range selection, because the anchor could otherwise lie outside the new counts.
    FAnchorCell = FCurrentCell;
}

bool TCustomGridQz::IsActiveControl()
{
    // On a form its active control decides, even if the form itself lacks the focus. Without a
    // form the walk goes up from the focused window, so a focused child such as the editor counts
    // as the grid.
    if (TCustomForm* form = GetParentForm(this))
        return form->GetActiveControl() == this;
    for (TWinControl* c = FindControl(GetFocus()); c; c = c->GetParent())
        if (c == this)
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Options and appearance

void TCustomGridQz::SetOptions(TGridOptions Value)
{
    if (Value == FGridOptions)
        return;
    // Row selection wins over a permanently shown editor, so the conflicting option is removed
    // before the set is stored.
    if (Value.Contains(goRowSelect))
        Value.Exclude(goAlwaysShowEditor);
    FGridOptions = Value;
    // An editor mode already on is left alone here; the new options are weighed again when
    // CanEditShow is next asked.
    if (!FEditorMode) {
        if (FGridOptions.Contains(goAlwaysShowEditor))
            ShowEditor();
        else
            HideEditor();
    }
    // Moves to the same cell to run the selection steps and bring the row into view. There is no
    // horizontal scrolling, as the whole row is selected.
    if (FGridOptions.Contains(goRowSelect))
        MoveCurrent(GetCol(), GetRow(), false, true);
    // Before the window exists this can wait, since CreateWnd lays the grid out.
    if (HandleAllocated())
        UpdateLayout();
    InvalidateGrid();
}

void TCustomGridQz::SetBorderStyle(TBorderStyle Value)
{
    if (Value == FBorderStyle)
        return;
    // The border is a window style applied in CreateParams, so it takes effect only with a new
    // window.
    FBorderStyle = Value;
    RecreateWnd();
}

void TCustomGridQz::SetFixedColor(TColor Value)
{
    FFixedColor = Value;
    InvalidateGrid();
}

void TCustomGridQz::SetFlat(bool Value)
{
    // There is no test for an equal value: the line colour, the FlatChanged hook and the repaint
    // run on every call.
    FFlat = Value;
    UpdateFlatLineColor();
    FlatChanged();
    InvalidateGrid();
}

void TCustomGridQz::SetSizeGripAlwaysShow(bool Value)
{
    if (Value == FSizeGripAlwaysShow)
        return;
    FSizeGripAlwaysShow = Value;
    PlaceScrollBarPanels();
}

void TCustomGridQz::SetSizeGripPosition(Byte Value)
{
    if (Value == FSizeGripPosition)
        return;
    FSizeGripPosition = Value;
    PlaceScrollBarPanels();
}

void TCustomGridQz::CreateParams(TCreateParams& Params)
{
    inherited::CreateParams(Params);
    // WS_CLIPCHILDREN keeps the grid from painting over its child windows, and without CS_DBLCLKS
    // Windows would send no double-click messages.
    Params.Style |= WS_TABSTOP | WS_CLIPCHILDREN;
    Params.WindowClassStyle |= CS_DBLCLKS;
    if (FBorderStyle == bsSingle)
        AddSingleBorder(Params);
}

// Laid out before the window existed, the grid used its outer size; a
// recreated window may have another frame (border style, Ctl3D). Either
// way the client area is known only now.
void TCustomGridQz::CreateWnd()
{
    inherited::CreateWnd();
    UpdateLayout();
}

void TCustomGridQz::Loaded()
{
    inherited::Loaded();
    UpdateLayout();
}

void TCustomGridQz::Resize()
{
    inherited::Resize();
    UpdateLayout();
}

// ---------------------------------------------------------------------------
// Locks

void TCustomGridQz::LockPainting()
{
    // Locks are counted so that they can nest; each call needs its own UnlockPainting.
    ++FPaintLockCount;
}

void TCustomGridQz::UnlockPainting()
{
    // A surplus unlock is ignored, so the count cannot go negative and swallow a later lock.
    // Releasing the last lock does not repaint by itself.
    if (FPaintLockCount > 0)
        --FPaintLockCount;
}

void TCustomGridQz::LockLayout()
{
    ++FLayoutLockCount;
}

void TCustomGridQz::UnlockLayout()
{
    // Same rule as for painting: releasing the last lock triggers no layout, so a caller that
    // needs one has to ask for it.
    if (FLayoutLockCount > 0)
        --FLayoutLockCount;
}

bool TCustomGridQz::AxesUpToDate() const
{
    return !FColsAxis->GetPositionsStale() && !FRowsAxis->GetPositionsStale();
}

void TCustomGridQz::CheckRecalcAxes()
{
    FColsAxis->CheckRecalcRolPositions();
    FRowsAxis->CheckRecalcRolPositions();
}

// ---------------------------------------------------------------------------
// Streamed extents

// The extents are written only with StoreCelExtents, but always read: a
// stream that holds them still loads whatever the flag says.
void TCustomGridQz::DefineProperties(TFiler* Filer)
{
    inherited::DefineProperties(Filer);
    // With form inheritance the ancestor is the same grid on the parent form. Extents equal to the
    // ancestor's are left out, so later changes there still come through.
    auto* ancestor = dynamic_cast<TCustomGridQz*>(Filer->GetAncestor());
    auto stored = [this, ancestor](const TGridAxisDataQz* Axis, const TGridAxisDataQz* AncestorAxis) {
        return FStoreCelExtents && (!ancestor || !SameAxisCelLens(AncestorAxis, Axis));
    };
    Filer->DefineProperty(
        "ColWidths", [this](TReader* Reader) { ReadCelLens(Reader, FColsAxis.get()); },
        [this](TWriter* Writer) { WriteCelLens(Writer, FColsAxis.get(), GetColCount()); },
        stored(FColsAxis.get(), ancestor ? ancestor->FColsAxis.get() : nullptr));
    Filer->DefineProperty(
        "RowHeights", [this](TReader* Reader) { ReadCelLens(Reader, FRowsAxis.get()); },
        [this](TWriter* Writer) { WriteCelLens(Writer, FRowsAxis.get(), GetRowCount()); },
        stored(FRowsAxis.get(), ancestor ? ancestor->FRowsAxis.get() : nullptr));
}

void TCustomGridQz::ReadCelLens(TReader* Reader, TGridAxisDataQz* Axis)
{
    // The list holds no count: the first number goes to cell 0, the next to cell 1, until the end
    // marker.
    Reader->ReadListBegin();
    for (Integer i = 0; !Reader->EndOfList(); ++i)
        Axis->SetCelLen(i, Reader->ReadInteger());
    Reader->ReadListEnd();
}

void TCustomGridQz::WriteCelLens(TWriter* Writer, const TGridAxisDataQz* Axis, Integer Count)
{
    Writer->WriteListBegin();
    for (Integer i = 0; i < Count; ++i)
        Writer->WriteInteger(Axis->GetCelLen(i));
    Writer->WriteListEnd();
}

// ---------------------------------------------------------------------------
// Virtual operations: base behaviour

bool TCustomGridQz::CanEditAcceptKey(Char) { return true; }
bool TCustomGridQz::CanEditModify() { return FEditorCanModify; }

bool TCustomGridQz::CanEditShow()
{
    // Row selection, design mode and a missing window each rule the editor out. The grid must also
    // be the active control, unless goAlwaysShowEditor is set.
    return FGridOptions.Contains(goEditing) && !FGridOptions.Contains(goRowSelect) && FEditorMode
        && !GetComponentState().Contains(csDesigning) && HandleAllocated()
        && (FGridOptions.Contains(goAlwaysShowEditor) || IsActiveControl());
}

bool TCustomGridQz::CanGridAcceptKey(Word, TShiftState) { return true; }
bool TCustomGridQz::CellHasHotTrack(Integer, Integer) { return false; }
bool TCustomGridQz::BeginColumnDrag(Integer&, Integer&, const TPoint&) { return true; }
bool TCustomGridQz::BeginRowDrag(Integer&, Integer&, const TPoint&) { return true; }
bool TCustomGridQz::CanCellDblClick(const TGridCoord&, TMouseButton, TShiftState, const TPoint&, const TPoint&)
{
    return true;
}

bool TCustomGridQz::CanCellMouseClick(TWMMouse& Message)
{
    // A press that ends in another state, such as a column drag, is no cell click. Coordinates are
    // negative when the captured mouse is released left of or above the grid.
    return (FGridState == gsNormal || FGridState == gsSelecting) && Message.XPos() >= 0 && Message.YPos() >= 0;
}

bool TCustomGridQz::EndColumnDrag(Integer&, Integer&, const TPoint&) { return true; }

bool TCustomGridQz::IsGridLinesVisible(bool Horizontal)
{
    if (Horizontal)
        return FGridOptions.Contains(goFixedHorzLine) || FGridOptions.Contains(goHorzLine);
    return FGridOptions.Contains(goFixedVertLine) || FGridOptions.Contains(goVertLine);
}

bool TCustomGridQz::EndRowDrag(Integer&, Integer&, const TPoint&) { return true; }

bool TCustomGridQz::TryFocusGrid()
{
    // The result is true even when the grid cannot take the focus, so a caller must not read it as
    // proof of focus.
    if (CanFocus())
        SetFocus();
    return true;
}

TGridBackgroundDataQz* TCustomGridQz::CreateBackgroundData() { return new TGridBackgroundDataQz(this); }
TGridLineColorsQz* TCustomGridQz::CreateGridLineColors() { return new TGridLineColorsQz(this); }
TGridHotTrackSpotQz* TCustomGridQz::CreateHotTrackSpot() { return new TGridHotTrackSpotQz(this); }
TGridScrollBarQz* TCustomGridQz::CreateScrollBar(Byte Kind) { return new TGridScrollBarQz(this, Kind); }

bool TCustomGridQz::CheckColumnDrag(Integer& Origin, Integer& Destination, const TPoint&)
{
    // Taking the column out shifts those behind it one to the left. Dropping column 2 before
    // column 5 therefore ends at index 4; dropping it after column 5 ends at 5.
    if (Origin < Destination && !FMoveDropAfter)
        --Destination;
    return true;
}

bool TCustomGridQz::CheckRowDrag(Integer&, Integer&, const TPoint&) { return true; }
// Asking creates the background object if there is none yet.
bool TCustomGridQz::IsFullRepaintOnScroll() { return GetBackgroundData()->GetVisible(); }
Integer TCustomGridQz::GetEditLimit() { return 0; }
void TCustomGridQz::GetEditMask(Integer, Integer, String& Mask) { Mask.clear(); }
Integer TCustomGridQz::GetEditFlags() { return 0; }
void TCustomGridQz::GetEditText(Integer, Integer, String& Text) { Text.clear(); }
Integer TCustomGridQz::GetHorzScrollStep() { return FColsAxis->GetLineScrollStep(); }
bool TCustomGridQz::GetTabStops(Integer) { return true; }
Integer TCustomGridQz::GetVertScrollStep() { return FRowsAxis->GetLineScrollStep(); }
bool TCustomGridQz::IsBackgroundVisible() { return GetBackgroundData()->GetVisible(); }

bool TCustomGridQz::HotTrackSpotsEqual(TGridHotTrackSpotQz* A, TGridHotTrackSpotQz* B)
{
    // The place within the cell is ignored, so moving the mouse inside one cell leaves the spots
    // equal.
    return A->Col == B->Col && A->Row == B->Row;
}

bool TCustomGridQz::HasRangeSelection() { return FAnchorCell != FCurrentCell; }
bool TCustomGridQz::IsHorzSmoothScroll() { return GetHorzScrollBar()->GetSmoothStep(); }
bool TCustomGridQz::IsVertSmoothScroll() { return GetVertScrollBar()->GetSmoothStep(); }
bool TCustomGridQz::UseDoubleBuffering() { return false; }
bool TCustomGridQz::SelectCell(Integer, Integer) { return true; }

void TCustomGridQz::CelsMoved(TGridAxisDataQz* Axis, Integer FromIndex, Integer ToIndex)
{
    InvalidateGrid();
    if (Axis == FColsAxis.get())
        ColumnMoved(FromIndex, ToIndex);
    else
        RowMoved(FromIndex, ToIndex);
}

void TCustomGridQz::CelCountChanged()
{
    InvalidateGrid();
    ClampCurrentCell();
}

void TCustomGridQz::CelLenChanged(TGridAxisDataQz* Axis, Integer Index, Integer)
{
    // Fixed cells and those behind the scrolling range change the layout at once. With 1 fixed
    // cell and a scrolling range ending before 6, indexes 0 and 6 qualify; for 1 to 5 the layout
    // is left to AxisPositionsRecalculated.
    if (Index < Axis->GetFixedCelCount() || Index >= Axis->GetFixedRolCelCount())
        UpdateLayout();
    if (Axis == FColsAxis.get())
        ColWidthsChanged();
    else
        RowHeightsChanged();
}

void TCustomGridQz::RecalcAxes()
{
    CheckRecalcAxes();
}

void TCustomGridQz::ColumnMoved(Integer FromIndex, Integer ToIndex)
{
    // Noted before the cell changes; afterwards a plain current cell could no longer be told from
    // a range.
    const bool anchorFollows = FAnchorCell == FCurrentCell;
    Integer& col = FCurrentCell.Col;
    // Keeps the current cell on the same column's data. With the cell at 3, a move from 1 to 4
    // makes it 2, a move from 5 to 2 makes it 4, and a move from 3 to 0 makes it 0.
    if (col == FromIndex)
        col = ToIndex;
    else if (FromIndex < col && col <= ToIndex)
        --col;
    else if (ToIndex <= col && col < FromIndex)
        ++col;
    if (anchorFollows)
        FAnchorCell = FCurrentCell;
}

void TCustomGridQz::ColWidthsChanged()
{
    // With stale positions the editor would be placed from old offsets, so it is left where it is.
    if (AxesUpToDate())
        UpdateEdit();
}

void TCustomGridQz::CurrentCellMoved(const TGridCoord&) {}

void TCustomGridQz::DeleteColumn(Integer Index)
{
    // Lowering the count cuts off the last column, so the one to delete is moved there first and
    // the others keep their order.
    MoveColumn(Index, GetColCount() - 1);
    SetColCount(GetColCount() - 1);
}

void TCustomGridQz::DeleteRow(Integer Index)
{
    // Fixed rows cannot be deleted. The axis call below takes a scrolling index: with 1 fixed row,
    // row 4 is passed as 3.
    if (Index < GetFixedRowCount() || Index >= GetRowCount())
        RaiseIndexOutOfRange();
    TPaintLockScope lock(this);
    FRowsAxis->DeleteRolCels(Index - GetFixedRowCount(), 1);
}

void TCustomGridQz::FlatChanged() {}

void TCustomGridQz::FocusCell(Integer ACol, Integer ARow, bool)
{
    // The move comes first so that the editor is placed on the new cell. A bad index raises before
    // the click, but after a refusal by SelectCell the editor update and the click still run.
    MoveCurrent(ACol, ARow, true, true);
    UpdateEdit();
    Click();
}

void TCustomGridQz::HideEditor()
{
    // The mode goes off first, so CanEditShow already refuses the editor while it is being hidden.
    FEditorMode = false;
    HideEdit();
}

void TCustomGridQz::InvalidateEditor()
{
    // No real cell has index -1, so UpdateEdit cannot take the editor as already standing on the
    // current cell.
    FEditorCell = GridCoord(-1, -1);
    UpdateEdit();
}

void TCustomGridQz::GridLayoutChanged()
{
    UpdateLayout();
}

void TCustomGridQz::AxisPositionsRecalculated()
{
    UpdateLayout();
}

void TCustomGridQz::RowHeightsChanged()
{
    if (AxesUpToDate())
        UpdateEdit();
}

// Unlike ColumnMoved, this leaves the current cell at its row index when rows move.
void TCustomGridQz::RowMoved(Integer, Integer) {}
void TCustomGridQz::ScrollBarsVisibilityChanged() {}

void TCustomGridQz::ScrollBarSizeChanged(TGridScrollBarQz*)
{
    UpdateLayout();
}

void TCustomGridQz::SelectionChanged(const TGridRect&)
{
    InvalidateGrid();
}

void TCustomGridQz::SetEditText(Integer, Integer, const String&) {}

void TCustomGridQz::ShowEditor()
{
    // CanEditShow tests the mode, so it has to be on before the update. It stays on even if the
    // editor cannot be shown yet.
    FEditorMode = true;
    UpdateEdit();
}

void TCustomGridQz::DrawStyleChanged()
{
    InvalidateGrid();
}

// A grid without a draw style draws the focus frame.
bool TCustomGridQz::GetDefaultDrawFocusFrame() { return FDrawStyle ? FDrawStyle->GetDrawFocusFrame() : true; }

TGridSelectionDrawStyleQz TCustomGridQz::GetDefaultSelectionStyle()
{
    return FDrawStyle ? FDrawStyle->GetActualSelectionStyle() : gsdsClassicQz;
}

void TCustomGridQz::Scrolled() {}

void TCustomGridQz::UpdateFlatLineColor()
{
    // Grey lines when flat, black otherwise; SetFlat calls this before its hook and repaint.
    FFlatLineColor = FFlat ? TColor(0x808080) : TColor(0);
}

void TCustomGridQz::DefaultCellMouseClick(const TGridCoord&, TMouseButton, TShiftState, const TRect&,
                                          const TPoint&, const TPoint&)
{
}

void TCustomGridQz::DefaultCellMouseDown(const TGridCoord&, TMouseButton, TShiftState, const TRect&,
                                         const TPoint&, const TPoint&)
{
}
