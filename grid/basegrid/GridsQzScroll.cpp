// The base grid's scrolling: a cell into view, the scroll bars' codes by
// cells or by pixels, the mouse wheel, and what follows every scroll.
#include "GridsQz.h"

#include <limits>

namespace {

// The rolling cell at Pos, one later when Pos lies strictly inside it.
Integer CellAtOrAfter(TGridAxisDataQz* Axis, Int64 Pos)
{
    if (Pos <= 0)
        return 0;
    Integer index = 0;
    Int64 offset = 0;
    Axis->FindRolCelAtPos(index, offset, Pos);
    return offset > 0 ? index + 1 : index;
}

// The rolling cell after the last one fully in view (the last one itself
// when it is cut off): a page on.
Integer PageOnCell(TGridAxisDataQz* Axis)
{
    const Integer lastVis = Axis->GetLastVisRolCel();
    return Axis->GetLastFullVisRolCel() == lastVis ? lastVis + 1 : lastVis;
}

// The first rolling cell one line back: first the rest of a half-hidden one.
Integer LineBackCell(TGridAxisDataQz* Axis)
{
    const Integer first = Axis->GetFirstVisRolCel();
    return Axis->GetFirstVisRolCelOffset() < 1 ? first - 1 : first;
}

bool IsThumbCode(Integer Code) { return Code == ScrollThumbPosition || Code == ScrollThumbTrack; }

} // namespace

// ---------------------------------------------------------------------------
// A cell into view

void TCustomGridQz::ScrollCellIntoView(const TGridCoord& Cell, bool Horz, bool Vert)
{
    if (!HandleAllocated())
        return;
    CheckRecalcAxes();
    if (Horz)
        ScrollAxisToCell(FColsAxis.get(), Cell.Col, IsHorzSmoothScroll(), false);
    if (Vert)
        ScrollAxisToCell(FRowsAxis.get(), Cell.Row, IsVertSmoothScroll(), true);
}

// A cell before the view starts it, a cell after the view ends it (but one
// longer than the view is aligned at its start). Without smooth scrolling
// the position then snaps to a cell start: back for columns, forward for
// rows.
void TCustomGridQz::ScrollAxisToCell(TGridAxisDataQz* Axis, Integer Index, bool Smooth, bool SnapForward)
{
    const Integer fixed = Axis->GetFixedCelCount();
    if (Index < fixed || Index >= Axis->GetFixedRolCelCount())
        return;
    const Integer rolIndex = Index - fixed;
    const Int64 view = Axis->GetRolClientLen();
    const Int64 start = Axis->GetRolLocCelPos(rolIndex);
    const Int64 stop = start + Axis->GetRolCelLen(rolIndex);
    const Int64 old = Axis->GetRolStartVisPos();
    Int64 pos = old;
    if (start < pos)
        pos = start;
    else if (stop > pos + view)
        pos = std::min(stop - view, start);
    if (pos == old)
        return;
    if (!Smooth) {
        Integer index = 0;
        Int64 offset = 0;
        Axis->FindRolCelAtPos(index, offset, pos);
        if (offset > 0 && !SnapForward)
            pos -= offset;
        else if (offset > 0 && index < Axis->GetRolCelCount() - 1)
            pos = Axis->GetRolLocCelPos(index + 1);
    }
    Axis->SetRolStartVisPos(Axis->ClampRolStartVisPos(pos));
}

// ---------------------------------------------------------------------------
// Scroll-bar codes

void TCustomGridQz::HandleScrollBarEvent(bool IsVertical, Integer ScrollCode, bool MirrorRTL, Integer Pos)
{
    if (IsVertical) {
        VertScrollBarMessage(ScrollCode, Pos);
        return;
    }
    if (UseRightToLeftAlignment() && MirrorRTL) {
        switch (ScrollCode) {
        case ScrollLineUp: ScrollCode = ScrollLineDown; break;
        case ScrollLineDown: ScrollCode = ScrollLineUp; break;
        case ScrollPageUp: ScrollCode = ScrollPageDown; break;
        case ScrollPageDown: ScrollCode = ScrollPageUp; break;
        case ScrollTop: ScrollCode = ScrollBottom; break;
        case ScrollBottom: ScrollCode = ScrollTop; break;
        default: break;
        }
        if (IsThumbCode(ScrollCode)) {
            Int64 pos = 0, min = 0, max = 0, page = 0;
            GetHorzScrollParams(pos, min, max, page);
            Pos = ClampToClientQz(max - Pos - page + 1);
        }
    }
    HorzScrollBarMessage(ScrollCode, Pos);
}

void TCustomGridQz::HorzScrollBarMessage(Integer ScrollCode, Integer Pos)
{
    ScrollAxisByCode(FColsAxis.get(), GetHorzScrollBar(), IsHorzSmoothScroll(), GetHorzScrollStep(), ScrollCode, Pos);
}

void TCustomGridQz::VertScrollBarMessage(Integer ScrollCode, Integer Pos)
{
    ScrollAxisByCode(FRowsAxis.get(), GetVertScrollBar(), IsVertSmoothScroll(), GetVertScrollStep(), ScrollCode, Pos);
}

// Page up starts from the axis' own position, which the bar reports as Pos
// while it fits the bar's 32-bit range; beyond that only the axis is right.
void TCustomGridQz::ScrollAxisByCode(TGridAxisDataQz* Axis, TGridScrollBarQz* Bar, bool Smooth, Integer LineStep,
                                     Integer ScrollCode, Integer Pos)
{
    const bool thumb = ScrollCode == ScrollThumbPosition || (ScrollCode == ScrollThumbTrack && Bar->GetTracking());
    const Int64 view = Axis->GetRolClientLen();
    const Int64 current = Axis->GetRolStartVisPos();
    if (Smooth) {
        Int64 delta = 0;
        switch (ScrollCode) {
        case ScrollLineUp: delta = -LineStep; break;
        case ScrollLineDown: delta = LineStep; break;
        case ScrollPageUp: delta = -view; break;
        case ScrollPageDown: delta = view; break;
        case ScrollTop: delta = -current; break;
        case ScrollBottom: delta = Axis->RolLen(); break;
        default:
            if (thumb)
                delta = Pos - current;
            break;
        }
        Axis->SetRolStartVisPos(Axis->ClampRolStartVisPos(current + delta));
        return;
    }
    Integer target = 0;
    switch (ScrollCode) {
    case ScrollLineUp: target = LineBackCell(Axis); break;
    case ScrollLineDown: target = Axis->GetFirstVisRolCel() + 1; break;
    case ScrollPageUp: target = CellAtOrAfter(Axis, current - view); break;
    case ScrollPageDown: target = PageOnCell(Axis); break;
    case ScrollTop: target = 0; break;
    case ScrollBottom: target = Axis->GetRolCelCount(); break;
    default: {
        if (!thumb)
            return;
        if (Pos == Axis->RolLen() - view) {
            target = Axis->GetRolCelCount() - 1;
            break;
        }
        Integer index = 0;
        Int64 offset = 0;
        Axis->FindRolCelAtPos(index, offset, std::max<Int64>(Pos, 0));
        target = offset > Axis->GetRolCelLen(index) / 2 ? index + 1 : index;
        break;
    }
    }
    Axis->SetRolStartVisCel(target, false);
}

// ---------------------------------------------------------------------------
// The wheel scrolls the rows, one step per event.

bool TCustomGridQz::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos)
{
    if (inherited::DoMouseWheel(Shift, WheelDelta, MousePos))
        return true;
    const bool down = WheelDelta < 0;
    const bool ctrl = Shift.Contains(ssCtrl);
    TGridAxisDataQz* rows = FRowsAxis.get();
    if (IsVertSmoothScroll()) {
        const Int64 step = ctrl ? rows->GetRolClientLen() : GetVertScrollStep();
        SafeSetRowsStartVisPos(rows->GetRolStartVisPos() + (down ? step : -step));
    } else if (down) {
        rows->SetRolStartVisCel(ctrl ? PageOnCell(rows) : rows->GetFirstVisRolCel() + 1, true);
    } else {
        rows->SetRolStartVisCel(
            ctrl ? CellAtOrAfter(rows, rows->GetRolStartVisPos() - rows->GetRolClientLen()) : LineBackCell(rows),
            false);
    }
    return true;
}

// ---------------------------------------------------------------------------
// After every scroll

void TCustomGridQz::StartVisPosChanged(Int64 OldColPos, Int64 OldRowPos)
{
    UpdateScrollBars();
    if (!HandleAllocated())
        return;
    if (FEditorMode && FInplaceEditor && CanEditShow()) {
        TRect r;
        GetEditRect(FCurrentCell.Col, FCurrentCell.Row, r);
        FInplaceEditor->UpdateLoc(r);
    }
    UpdateHotTrackAtCursor();
    if (IsFullRepaintOnScroll()) {
        InvalidateGrid();
        return;
    }
    const Int64 dx = OldColPos - FColsAxis->GetRolStartVisPos();
    const Int64 dy = OldRowPos - FRowsAxis->GetRolStartVisPos();
    if (dx != 0 && dy != 0)
        InvalidateGrid();
    else if (dx != 0)
        ScrollColsArea(dx);
    else if (dy != 0)
        ScrollRowsArea(dy);
    Scrolled();
}

// The window contents move within the rolling band, which is both the
// scroll and the clip rectangle; what the move uncovers is repainted.
void TCustomGridQz::ScrollColsArea(Int64 Delta)
{
    TGridAxisDataQz* cols = FColsAxis.get();
    TGridAxisDataQz* rows = FRowsAxis.get();
    TRect r = Rect(cols->GetFixedBoundary(), rows->GetGridClientStart(), cols->GetRolStopPos(), rows->GetGridClientStop());
    Integer dx = ClampToClientQz(Delta);
    if (UseRightToLeftAlignment()) {
        const Integer width = GetClientWidth();
        r = Rect(width - cols->GetGridClientStop(), r.Top, width - cols->GetFixedBoundary(), r.Bottom);
        dx = -dx;
    }
    ScrollWindowEx(GetHandle(), dx, 0, &r, &r, 0, nullptr, SW_INVALIDATE);
}

void TCustomGridQz::ScrollRowsArea(Int64 Delta)
{
    TGridAxisDataQz* cols = FColsAxis.get();
    TGridAxisDataQz* rows = FRowsAxis.get();
    TRect r = Rect(cols->GetGridClientStart(), rows->GetFixedBoundary(), cols->GetGridClientStop(), rows->GetContraStart());
    if (UseRightToLeftAlignment())
        cols->MirrorRect(r);
    ScrollWindowEx(GetHandle(), 0, ClampToClientQz(Delta), &r, &r, 0, nullptr, SW_INVALIDATE);
}
