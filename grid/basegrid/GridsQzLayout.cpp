// The base grid's layout: where each axis' areas lie in the client area,
// the room the scroll bars take, the scroll limits, and the scroll-bar
// settings objects.
#include "GridsQz.h"

namespace {

// Holds the layout lock for one scope.
class TLayoutLockScope {
public:
    // While the lock is held, UpdateLayout returns at its first test, so a setter called during
    // the pass cannot start a nested layout.
    explicit TLayoutLockScope(TCustomGridQz* Grid) : FGrid(Grid) { FGrid->LockLayout(); }
    ~TLayoutLockScope() { FGrid->UnlockLayout(); }
    // A copy would run the destructor a second time and release a lock it never took.
    TLayoutLockScope(const TLayoutLockScope&) = delete;
    TLayoutLockScope& operator=(const TLayoutLockScope&) = delete;

private:
    TCustomGridQz* FGrid;
};

} // namespace

// ---------------------------------------------------------------------------
// Layout

void TCustomGridQz::UpdateLayout()
{
    // A call that arrives while locked or loading returns without recording the request here.
    if (IsLayoutLocked() || GetComponentState().Contains(csLoading))
        return;
    {
        TLayoutLockScope lock(this);
        // Without a window handle there is no client area to measure, so the outer size stands in.
        FLayoutClientRect = HandleAllocated() ? Rect(0, 0, GetClientWidth(), GetClientHeight())
                                              : Rect(0, 0, GetWidth(), GetHeight());
        const TGridOutBoundaryDataQz& margins = *FOutBoundaryData;
        FColsAxis->LayoutArea(FLayoutClientRect.Left, FLayoutClientRect.Right, margins.LeftMargin,
                              margins.RightMargin, FGridOptions.Contains(goContraColsLine) ? FGridLineWidth : 0);
        FRowsAxis->LayoutArea(FLayoutClientRect.Top, FLayoutClientRect.Bottom, margins.TopMargin,
                              margins.BottomMargin, FGridOptions.Contains(goContraRowsLine) ? FGridLineWidth : 0);
        // The order matters from here: the bars shorten the areas just laid out, the scroll limits
        // depend on those shorter views, and the last visible cells depend on the clamped
        // positions.
        ApplyScrollBarsToLayout();
        ClampScrollPositions(!IsHorzSmoothScroll(), !IsVertSmoothScroll());
        FColsAxis->CalcLastVisRolCels(FColsAxis->FLastVisRolCel, FColsAxis->FLastFullVisRolCel);
        FRowsAxis->CalcLastVisRolCels(FRowsAxis->FLastVisRolCel, FRowsAxis->FLastFullVisRolCel);
        UpdateScrollBars();
        if (FInplaceEditor)
            UpdateEdit();
    }
    // Runs after the scope has closed, so the repaint is requested with this pass's lock released.
    InvalidateGrid();
}

// A horizontal bar takes room from the rows, a vertical one from the
// columns. Whether the horizontal bar is needed can depend on the width the
// vertical bar leaves, so it is asked again after that.
void TCustomGridQz::ApplyScrollBarsToLayout()
{
    TGridScrollBarQz* horz = GetHorzScrollBar();
    TGridScrollBarQz* vert = GetVertScrollBar();
    if (horz->IsShown()) {
        FRowsAxis->ShrinkCellArea(horz->GetSize());
        if (vert->IsShown())
            FColsAxis->ShrinkCellArea(vert->GetSize());
    } else if (vert->IsShown()) {
        FColsAxis->ShrinkCellArea(vert->GetSize());
        // By the test in CalcVisible, columns 500 long fit a view of 510, but a vertical bar of 17
        // leaves 493 and the horizontal bar becomes necessary.
        if (horz->IsShown())
            FRowsAxis->ShrinkCellArea(horz->GetSize());
    }
}

// ---------------------------------------------------------------------------
// Scroll limits and parameters

Int64 TCustomGridQz::MaxScrollPosition(TGridAxisDataQz* Axis, Int64 Len, bool Snap)
{
    Axis->CheckRecalcRolPositions();
    // Content shorter than the view would give a negative limit, so it stays at 0.
    Int64 maxPos = std::max<Int64>(0, Len - Axis->GetRolClientLen());
    if (Snap) {
        Integer index = 0;
        Int64 offset = 0;
        // Rounds the limit up to a cell start, so that the last cell can still be shown whole.
        // With ten cells of 30 and a view of 100, the limit 200 lies 20 into cell 6 and becomes
        // 210, the start of cell 7. Inside the last cell there is no next start, and the limit
        // stays as it is.
        Axis->FindRolCelAtPos(index, offset, maxPos);
        if (offset > 0 && index < Axis->GetRolCelCount() - 1)
            maxPos = Axis->GetRolLocCelPos(index + 1);
    }
    return maxPos;
}

// X and Y carry the content lengths in and the scroll limits out.
void TCustomGridQz::GetMaxScrollPositions(Int64& X, Int64& Y, bool SnapX, bool SnapY)
{
    X = MaxScrollPosition(FColsAxis.get(), X, SnapX);
    Y = MaxScrollPosition(FRowsAxis.get(), Y, SnapY);
}

// Only lowers positions beyond the limit; one within it is kept, even if it lies inside a cell.
void TCustomGridQz::ClampScrollPositions(bool SnapHorz, bool SnapVert)
{
    Int64 x = FColsAxis->RolLen();
    Int64 y = FRowsAxis->RolLen();
    GetMaxScrollPositions(x, y, SnapHorz, SnapVert);
    if (FColsAxis->GetRolStartVisPos() > x)
        FColsAxis->SetRolStartVisPos(x);
    if (FRowsAxis->GetRolStartVisPos() > y)
        FRowsAxis->SetRolStartVisPos(y);
}

namespace {

void AxisScrollParams(TGridAxisDataQz* Axis, Int64& Pos, Int64& Min, Int64& Max, Int64& Page)
{
    const Int64 len = Axis->RolLen();
    Pos = Axis->GetRolStartVisPos();
    Min = 0;
    // Max is the last position, inclusive: length 300 gives 299, and empty content gives 0 rather
    // than -1.
    Max = len > 0 ? len - 1 : 0;
    Page = Axis->GetRolClientLen();
}

} // namespace

void TCustomGridQz::GetHorzScrollParams(Int64& Pos, Int64& Min, Int64& Max, Int64& Page)
{
    AxisScrollParams(FColsAxis.get(), Pos, Min, Max, Page);
    if (UseRightToLeftAlignment())
        Pos += Page;
}

void TCustomGridQz::GetVertScrollParams(Int64& Pos, Int64& Min, Int64& Max, Int64& Page)
{
    AxisScrollParams(FRowsAxis.get(), Pos, Min, Max, Page);
}

// ---------------------------------------------------------------------------
// TGridScrollBarQz

TGridScrollBarQz::TGridScrollBarQz(TCustomGridQz* Grid, Byte Kind) : FGrid(Grid), FKind(Kind) {}

void TGridScrollBarQz::PublishProperties(TPropPublisher& p)
{
    p.Add("Tracking", &TGridScrollBarQz::GetTracking, &TGridScrollBarQz::SetTracking).Default(true);
    p.Add("Visible", &TGridScrollBarQz::GetVisible, &TGridScrollBarQz::SetVisible).Default(true);
}

void TGridScrollBarQz::Assign(TPersistent* Source)
{
    auto* bar = dynamic_cast<TGridScrollBarQz*>(Source);
    if (!bar) {
        inherited::Assign(Source);
        return;
    }
    FTracking = bar->FTracking;
}

void TGridScrollBarQz::SetVisibleMode(TScrollBarVisibleModeQz Value)
{
    FVisibleMode = Value;
    // A full layout is needed because showing or hiding a bar changes the room left for the cells.
    FGrid->UpdateLayout();
}

void TGridScrollBarQz::SetSmoothStep(bool Value)
{
    FSmoothStep = Value;
    SmoothStepChanged();
}

void TGridScrollBarQz::SetSize(Integer Value)
{
    FSize = Value;
    FGrid->ScrollBarSizeChanged(this);
}

void TGridScrollBarQz::Changed()
{
    FGrid->UpdateScrollBars();
}

bool TGridScrollBarQz::CalcVisible()
{
    switch (FVisibleMode) {
    case sbAlwaysShowQz:
        return true;
    case sbNeverShowQz:
        return false;
    case sbAutoShowQz:
        break;
    }
    Int64 pos = 0, min = 0, max = 0, page = 0;
    if (FKind == 0)
        FGrid->GetHorzScrollParams(pos, min, max, page);
    else
        FGrid->GetVertScrollParams(pos, min, max, page);
    // Because max is inclusive, this means longer than the page: with a page of 100, length 101
    // shows the bar and length 100 does not. The first test keeps the bar hidden for empty content
    // when the page is 0 too.
    return min < max && max - min >= page;
}

Integer TGridScrollBarQz::GetActualSize()
{
    const Integer size = GetSize();
    // The system's horizontal bar height caps bars of both kinds; a smaller size passes unchanged.
    return IsSizeLimited() ? std::min(size, GetSystemMetrics(SM_CYHSCROLL)) : size;
}

Integer TGridScrollBarQz::GetSize()
{
    // Zero or a negative size selects the grid's default.
    return FSize > 0 ? FSize : FGrid->GetDefaultScrollBarSize();
}
