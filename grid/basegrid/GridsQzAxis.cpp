// The per-axis cell model of the base grid and its array helpers.
#include "GridsQz.h"

#include <algorithm>
#include <limits>

namespace {

[[noreturn]] void RaiseIndexOutOfRange()
{
    throw EInvalidGridOperationQz(QStringLiteral("Grid index out of range"));
}

// An axis array holds no more than a 32-bit process could: a larger count,
// or an allocation the system refuses, raises EOutOfMemory before the
// array changes.
constexpr Int64 MaxAxisArrayBytes = std::numeric_limits<Integer>::max();

// The product is taken in 64 bits, so a large count cannot wrap before the test. With 8-byte
// elements 268435455 cells fit (2147483640 bytes) and one more raises. Callers reserve first and
// resize afterwards, so a refusal leaves lengths and counts as they were.
template <class T>
void ReserveCels(std::vector<T>& Arr, Int64 Count)
{
    if (Count * Int64(sizeof(T)) > MaxAxisArrayBytes)
        throw EOutOfMemory();
    try {
        Arr.reserve(std::size_t(Count));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Helpers

void ArrayFillRange(TGridExtentsQz& Arr, Integer StartIndex, Integer Count, Integer Value)
{
    std::fill_n(Arr.begin() + StartIndex, Count, Value);
}

// Binary search over ascending start positions; the array must hold at least one entry. With
// starts 0, 10, 30, 60 and Pos 35, mid goes from 1 to 2 and stays there, giving Index 2 and Offset
// 5. A Pos before the first start gives a negative Offset, and one past the last start gives an
// Offset that can exceed that cell's length.
void LocateInPosArray(const TGridPositionsQz& Positions, Integer& Index, Int64& Offset, Int64 Pos)
{
    const Integer last = Integer(Positions.size()) - 1;
    if (Pos <= Positions[0]) {
        Index = 0;
    } else if (Pos >= Positions[last]) {
        Index = last;
    } else {
        // The search steps decide which of several equal starts answers.
        Integer lo = 0;
        Integer hi = last;
        Integer mid = last / 2;
        for (;;) {
            Integer next;
            if (Pos < Positions[mid]) {
                hi = mid;
                next = (mid + lo) / 2;
            } else if (Pos == Positions[mid]) {
                break;
            } else {
                lo = mid;
                next = (mid + hi) / 2;
            }
            // Once lo and hi are neighbours the halving returns mid itself. That is the end of the
            // search, with mid on the last start below Pos.
            if (next == mid)
                break;
            mid = next;
        }
        Index = mid;
    }
    Offset = Pos - Positions[Index];
}

// Cells are compared by full index, so the split into areas does not count: one fixed and two
// rolling cells equal three rolling cells of the same lengths.
bool SameAxisCelLens(const TGridAxisDataQz* AxisA, const TGridAxisDataQz* AxisB)
{
    const Integer count = AxisA->GetFullCelCount();
    if (count != AxisB->GetFullCelCount())
        return false;
    for (Integer i = 0; i < count; ++i)
        if (AxisA->GetCelLen(i) != AxisB->GetCelLen(i))
            return false;
    return true;
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647, so a very long axis still compares
// correctly with client coordinates.
Integer ClampToClientQz(Int64 Value)
{
    return Integer(std::clamp<Int64>(Value, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max()));
}

// ---------------------------------------------------------------------------
// TGridAxisDataQz: extents

TGridAxisDataQz::TGridAxisDataQz(IGridAxisOwnerQz* Grid) : FGrid(Grid) {}

// Valid indexes run from 0 to Count - 1, so an empty area rejects every index.
void TGridAxisDataQz::CheckAreaIndex(Integer Index, Integer Count) const
{
    if (Index < 0 || Index >= Count)
        RaiseIndexOutOfRange();
}

void TGridAxisDataQz::CheckGridIndex(Integer Index) const
{
    CheckAreaIndex(Index, GetFullCelCount());
}

// A full index counts the fixed cells first, then the rolling ones, then the contra ones. With 2
// fixed and 5 rolling cells, index 4 is rolling cell 2 and index 8 is contra cell 1.
Integer TGridAxisDataQz::GetCelLen(Integer Index) const
{
    CheckGridIndex(Index);
    if (Index < FFixedCelCount)
        return FFixedCelLens[Index];
    if (Index < GetFixedRolCelCount())
        return FRolCelLens[Index - FFixedCelCount];
    return FContraCelLens[Index - GetFixedRolCelCount()];
}

void TGridAxisDataQz::SetCelLen(Integer Index, Integer Value)
{
    CheckGridIndex(Index);
    if (Index < FFixedCelCount)
        SetFixedCelLen(Index, Value);
    else if (Index < GetFixedRolCelCount())
        SetRolCelLen(Index - FFixedCelCount, Value);
    else
        SetContraCelLen(Index - GetFixedRolCelCount(), Value);
}

Integer TGridAxisDataQz::GetFixedCelLen(Integer Index) const
{
    CheckAreaIndex(Index, FFixedCelCount);
    return FFixedCelLens[Index];
}

void TGridAxisDataQz::SetFixedCelLen(Integer Index, Integer Value)
{
    CheckAreaIndex(Index, FFixedCelCount);
    const Integer old = FFixedCelLens[Index];
    if (old == Value)
        return;
    // The new length is stored before the grid is told, so the grid reads the new value and gets
    // the old one as an argument. Rolling positions count from the first rolling cell, so a fixed
    // length does not make them stale.
    FFixedCelLens[Index] = Value;
    FGrid->CelLenChanged(this, Index, old);
}

Integer TGridAxisDataQz::GetRolCelLen(Integer Index) const
{
    CheckAreaIndex(Index, FRolCelCount);
    return FRolCelLens[Index];
}

void TGridAxisDataQz::SetRolCelLen(Integer Index, Integer Value)
{
    CheckAreaIndex(Index, FRolCelCount);
    const Integer old = FRolCelLens[Index];
    if (old == Value)
        return;
    FRolCelLens[Index] = Value;
    // Must be set before the notifications: a handler that asks for a position then triggers a
    // recalculation instead of reading old starts.
    FPositionsStale = true;
    FGrid->CelLenChanged(this, FFixedCelCount + Index, old);
    FGrid->CelCountChanged();
}

Integer TGridAxisDataQz::GetContraCelLen(Integer Index) const
{
    CheckAreaIndex(Index, FContraCelCount);
    return FContraCelLens[Index];
}

void TGridAxisDataQz::SetContraCelLen(Integer Index, Integer Value)
{
    CheckAreaIndex(Index, FContraCelCount);
    const Integer old = FContraCelLens[Index];
    if (old == Value)
        return;
    FContraCelLens[Index] = Value;
    // The grid expects a full index, so the area index is shifted past the fixed and rolling
    // cells.
    FGrid->CelLenChanged(this, GetFixedRolCelCount() + Index, old);
}

// ---------------------------------------------------------------------------
// Counts and structure

void TGridAxisDataQz::SetFixedCelCount(Integer Value)
{
    if (Value < 0)
        RaiseIndexOutOfRange();
    ReserveCels(FFixedCelLens, Value);
    const Integer old = FFixedCelCount;
    FFixedCelLens.resize(std::size_t(Value));
    // Only the cells added at the end get the default length; those already there keep theirs.
    // Shrinking drops cells from the end.
    if (Value > old)
        ArrayFillRange(FFixedCelLens, old, Value - old, FDefaultCelLen);
    FFixedCelCount = Value;
}

void TGridAxisDataQz::SetRolCelCount(Integer Value)
{
    if (Value < 1)
        throw Exception(QStringLiteral("RolCelCount can't be less then 1"));
    // Growing appends and shrinking cuts from the end, both through the range methods, which keep
    // lengths, positions and count in step. An equal count does nothing and sends no notification.
    if (Value > FRolCelCount)
        InsertRolCels(FRolCelCount, Value - FRolCelCount);
    else if (Value < FRolCelCount)
        DeleteRolCels(Value, FRolCelCount - Value);
}

void TGridAxisDataQz::InsertRolCels(Integer Index, Integer Count)
{
    // Index may equal the count, which appends.
    if (Index < 0 || Index > FRolCelCount)
        RaiseIndexOutOfRange();
    if (Count > 0) {
        // Both arrays are reserved before either changes. If the second reservation failed after
        // the first array had grown, lengths and positions would differ in size.
        ReserveCels(FRolCelLens, Int64(FRolCelCount) + Count);
        ReserveCels(FRolPositions, Int64(FRolCelCount) + Count);
    }
    ArrayInsertRange(FRolCelLens, Index, Count);
    ArrayFillRange(FRolCelLens, Index, Count, FDefaultCelLen);
    // The inserted slots only keep the arrays equally long; their values mean nothing until
    // RecalcRolPositions fills them, hence the stale flag below.
    ArrayInsertRange(FRolPositions, Index, Count);
    FRolCelCount += Count;
    FPositionsStale = true;
    FGrid->CelCountChanged();
}

void TGridAxisDataQz::DeleteRolCels(Integer Index, Integer Count)
{
    CheckAreaIndex(Index, FRolCelCount);
    // At least one rolling cell must remain: with 5 cells, deleting 4 passes and deleting 5 raises
    // before the arrays are touched.
    if (Count >= 0 && FRolCelCount - Count < 1)
        throw Exception(QStringLiteral("RolCelCount can't be less then 1"));
    ArrayDeleteRange(FRolCelLens, Index, Count);
    ArrayDeleteRange(FRolPositions, Index, Count);
    FRolCelCount -= Count;
    FPositionsStale = true;
    FGrid->CelCountChanged();
}

void TGridAxisDataQz::SetContraCelCount(Integer Value)
{
    if (Value < 0)
        throw Exception(QStringLiteral("ContraCelCount can't be less then 0"));
    if (Value == FContraCelCount)
        return;
    ReserveCels(FContraCelLens, Value);
    const Integer old = FContraCelCount;
    FContraCelLens.resize(std::size_t(Value));
    if (Value > old)
        ArrayFillRange(FContraCelLens, old, Value - old, FDefaultCelLen);
    FContraCelCount = Value;
    FGrid->CelCountChanged();
    // The contra cells are laid out back from the end of the client area, so a new count moves
    // FContraStart and changes the room left for rolling cells.
    FGrid->UpdateLayout();
}

void TGridAxisDataQz::SetFrozenCelCount(Integer Value)
{
    if (Value < 0)
        RaiseIndexOutOfRange();
    if (Value == FFrozenCelCount)
        return;
    FFrozenCelCount = Value;
    FGrid->UpdateLayout();
}

// Both indexes are full indexes and must lie in the same area, because each area has its own
// array. An index past the last cell matches no area and ends in the exception too.
void TGridAxisDataQz::MoveCel(Integer FromIndex, Integer ToIndex)
{
    if (FromIndex < 0 || ToIndex < 0)
        RaiseIndexOutOfRange();
    const Integer fixedRol = GetFixedRolCelCount();
    const auto inRange = [](Integer i, Integer first, Integer stop) { return i >= first && i < stop; };
    if (inRange(FromIndex, 0, FFixedCelCount) && inRange(ToIndex, 0, FFixedCelCount)) {
        MoveArrayItem(FFixedCelLens, FromIndex, ToIndex);
    } else if (inRange(FromIndex, FFixedCelCount, fixedRol) && inRange(ToIndex, FFixedCelCount, fixedRol)) {
        MoveArrayItem(FRolCelLens, FromIndex - FFixedCelCount, ToIndex - FFixedCelCount);
        // Reordering rolling cells shifts the starts between the two places. The other areas store
        // no positions, so their branches need no flag.
        FPositionsStale = true;
    } else if (inRange(FromIndex, fixedRol, GetFullCelCount()) && inRange(ToIndex, fixedRol, GetFullCelCount())) {
        MoveArrayItem(FContraCelLens, FromIndex - fixedRol, ToIndex - fixedRol);
    } else {
        throw Exception(Format(QStringLiteral("MoveCel in different areas[FromIndex:%D, ToIndex:%D"),
                               {FromIndex, ToIndex}));
    }
    FGrid->CelsMoved(this, FromIndex, ToIndex);
}

// ---------------------------------------------------------------------------
// Positions and visibility

// An axis has no rolling cells only between its construction and the
// grid's first count; it then reads as empty.

Int64 TGridAxisDataQz::RolLenOfCurrentPositions() const
{
    if (FRolCelCount == 0)
        return 0;
    // The last start plus the last length is the total: lengths 10, 20, 30 have starts 0, 10, 30
    // and sum to 60. Nothing is refreshed here, so RolLen brings the positions up to date first.
    return FRolPositions[FRolCelCount - 1] + FRolCelLens[FRolCelCount - 1];
}

// The result counts from the start of the first rolling cell and ignores scrolling and the fixed
// area.
Int64 TGridAxisDataQz::GetRolLocCelPos(Integer Index)
{
    CheckAreaIndex(Index, FRolCelCount);
    CheckRecalcRolPositions();
    return FRolPositions[Index];
}

Int64 TGridAxisDataQz::RolLen()
{
    CheckRecalcRolPositions();
    return RolLenOfCurrentPositions();
}

Integer TGridAxisDataQz::GetRolClientLen() const
{
    return std::max(0, ClampToClientQz(Int64(FContraStart) - FFixedBoundary));
}

Integer TGridAxisDataQz::GetRolStopPos()
{
    // The rolling cells end where their content ends or where the contra area begins, whichever
    // comes first. With a fixed boundary of 50, a length of 300 and a scroll of 100 the content
    // ends at 250.
    return ClampToClientQz(std::min<Int64>(FContraStart, Int64(FFixedBoundary) + RolLen() - FRolStartVisPos));
}

Integer TGridAxisDataQz::GetLastVisRolCel()
{
    CheckRecalcRolPositions();
    return FLastVisRolCel;
}

Integer TGridAxisDataQz::GetLastFullVisRolCel()
{
    CheckRecalcRolPositions();
    return FLastFullVisRolCel;
}

Integer TGridAxisDataQz::GetGridClientStart()
{
    RequestRecalcAxes();
    return FGridClientStart;
}

Integer TGridAxisDataQz::GetGridClientStop()
{
    RequestRecalcAxes();
    return FGridClientStop;
}

Integer TGridAxisDataQz::GetGridClientLen()
{
    RequestRecalcAxes();
    return ClampToClientQz(Int64(FGridClientStop) - FGridClientStart);
}

Integer TGridAxisDataQz::GetLineScrollStep() const
{
    const Integer step = ClampToClientQz(Int64(FContraStart) - FFixedBoundary) / 20;
    // A view of 0 to 19 pixels divides to zero; a step of 1 keeps line scrolling moving. A view of
    // 500 pixels gives 25.
    return step == 0 ? 1 : step;
}

// Searches the positions as they stand; being const it cannot refresh them, so they must be
// current. A Pos outside the cells answers with the first or last cell, and -1 means there are
// none.
void TGridAxisDataQz::FindRolCelAtPos(Integer& Index, Int64& Offset, Int64 Pos) const
{
    if (FRolCelCount == 0) {
        Index = -1;
        Offset = 0;
        return;
    }
    LocateInPosArray(FRolPositions, Index, Offset, Pos);
}

// Walks back from Last while the stretch from cell n to the end of Last still fits. With lengths
// 10, 20, 30, 40, Last 3 and a view of 75, cell 2 needs 70 and fits, cell 1 needs 90 and does not,
// so the result is 2. A Last wider than the view returns itself.
Integer TGridAxisDataQz::GetFirstCelToShowLast(Integer Last)
{
    CheckAreaIndex(Last, FRolCelCount);
    CheckRecalcRolPositions();
    const Int64 stop = FRolPositions[Last] + FRolCelLens[Last];
    const Integer view = GetRolClientLen();
    Integer result = Last;
    for (Integer n = Last; n >= 0; --n) {
        if (stop - FRolPositions[n] > view)
            break;
        result = n;
    }
    return result;
}

void TGridAxisDataQz::MirrorRect(TRect& Rect) const
{
    // Mirroring swaps the sides, and Left is overwritten before Right is computed, so the old
    // value must be kept.
    const Integer oldLeft = Rect.Left;
    Rect.Left = MirrorPos(Rect.Right);
    Rect.Right = MirrorPos(oldLeft);
}

// ---------------------------------------------------------------------------
// Layout

namespace {

Int64 SumOf(const TGridExtentsQz& Extents, std::size_t From = 0)
{
    Int64 sum = 0;
    for (std::size_t i = From; i < Extents.size(); ++i)
        sum += Extents[i];
    return sum;
}

} // namespace

// Fixed cells are laid from the client start forwards and contra cells from the client stop
// backwards; the rolling view is what lies between. With an area of 0 to 500, margins of 2, fixed
// cells 30 and 50, contra cells 40 and 40 and a line of 1, FFixedBoundary is 82 and FContraStart
// 417, which leaves 335 pixels.
void TGridAxisDataQz::LayoutArea(Integer Start, Integer Stop, Integer LeadMargin, Integer TrailMargin,
                                 Integer ContraLineWidth)
{
    FMirrorStart = Start;
    FMirrorStop = Stop;
    FGridClientStart = ClampToClientQz(Int64(Start) + LeadMargin);
    FGridClientStop = ClampToClientQz(Int64(Stop) - TrailMargin);
    Int64 contraLen = SumOf(FContraCelLens);
    // The separating line takes room only when there are contra cells to separate.
    if (FContraCelCount > 0)
        contraLen += ContraLineWidth;
    FContraLen = ClampToClientQz(contraLen);
    FContraStart = ClampToClientQz(FGridClientStop - contraLen);
    FFixedBoundary = ClampToClientQz(FGridClientStart + SumOf(FFixedCelLens));
    // The frozen cells are the last ones of the fixed area, so the sum starts that many cells
    // before its end.
    FFrozenLen = ClampToClientQz(SumOf(FFixedCelLens, std::size_t(FFixedCelCount - GetActualFrozenCelCount())));
}

// Both edges move by the same amount, so the contra area keeps its size and the rolling view gives
// up the pixels.
void TGridAxisDataQz::ShrinkCellArea(Integer Amount)
{
    FGridClientStop = ClampToClientQz(Int64(FGridClientStop) - Amount);
    FContraStart = ClampToClientQz(Int64(FContraStart) - Amount);
}

// ---------------------------------------------------------------------------
// Scrolling

void TGridAxisDataQz::SetRolStartVisPos(Int64 Value)
{
    Value = std::max<Int64>(Value, 0);
    if (Value == FRolStartVisPos)
        return;
    // RolLen may recalculate first, still with the old start; the cells for the new start are
    // worked out after it is stored. A start equal to RolLen is accepted.
    if (Value > RolLen())
        throw Exception(QStringLiteral("RolStartVisPos can't be > RolLen"));
    const Int64 old = FRolStartVisPos;
    FRolStartVisPos = Value;
    CheckRecalcRolPositions();
    RecalcStartVisCel();
    // Sent last, when the visible cells already match the new start; the old start lets the grid
    // tell how far the view moved.
    FGrid->AxisStartVisPosChanged(this, old);
}

Int64 TGridAxisDataQz::ClampRolStartVisPos(Int64 Pos)
{
    // The furthest start puts the last cell's end at the view's end: length 1000 and view 300 give
    // 700. Content shorter than the view gives 0.
    const Int64 bound = std::max<Int64>(0, RolLen() - GetRolClientLen());
    return std::clamp<Int64>(Pos, 0, bound);
}

// Index is forced into the rolling cells, of which there must be at least one. Take ten cells of
// 30 in a view of 100 and Index 9: its start 270 passes the last useful start, 200. Snap starts at
// 210, the edge of cell 7, with a gap after the last cell; without Snap the start is 200 and cell
// 6 is cut.
void TGridAxisDataQz::SetRolStartVisCel(Integer Index, bool Snap)
{
    Int64 pos = GetRolLocCelPos(std::min(std::max(Index, 0), FRolCelCount - 1));
    const Int64 lastStart = RolLen() - GetRolClientLen();
    if (pos > lastStart) {
        if (Snap) {
            SetRolStartVisPos(GetRolLocCelPos(GetFirstCelToShowLast(FRolCelCount - 1)));
            return;
        }
        pos = lastStart;
    }
    // When all cells fit, lastStart is negative and the clamp turns it into 0.
    SetRolStartVisPos(ClampRolStartVisPos(pos));
}

// ---------------------------------------------------------------------------
// Recalculation

void TGridAxisDataQz::RecalcRolPositions()
{
    if (FRolCelCount > 0)
        FRolPositions[0] = 0;
    for (Integer k = 1; k < FRolCelCount; ++k)
        FRolPositions[k] = FRolPositions[k - 1] + FRolCelLens[k - 1];
    // Reads the positions directly. Going through CheckRecalcRolPositions here would recurse,
    // because the stale flag is cleared only afterwards.
    RecalcStartVisCel();
    FPositionsStale = false;
}

void TGridAxisDataQz::CheckRecalcRolPositions()
{
    if (!FPositionsStale)
        return;
    RecalcRolPositions();
    // The flag is already clear, so the grid may read positions from its handler without starting
    // another recalculation.
    FGrid->AxisPositionsRecalculated();
}

void TGridAxisDataQz::RecalcStartVisCel()
{
    if (FRolCelCount == 0)
        return;
    Int64 offset = 0;
    // FFirstVisRolCel must be set before CalcLastVisRolCels, which compares against it. The offset
    // is the part of that cell scrolled out of view.
    LocateInPosArray(FRolPositions, FFirstVisRolCel, offset, FRolStartVisPos);
    // Within the first visible cell, or before the first cell: client range.
    FFirstVisRolCelOffset = ClampToClientQz(offset);
    CalcLastVisRolCels(FLastVisRolCel, FLastFullVisRolCel);
}

void TGridAxisDataQz::CalcLastVisRolCels(Integer& LastVis, Integer& LastFullVis)
{
    LastVis = -1;
    LastFullVis = -1;
    if (FFixedBoundary < FContraStart) {
        if (FRolCelCount == 0)
            return;
        // The last visible pixel in rolling coordinates. With starts 0, 10, 30, 60, a view of 50
        // and no scroll it is 49, which lies 19 pixels into cell 2.
        const Int64 lastPixel = Int64(GetRolClientLen()) + FRolStartVisPos - 1;
        Int64 offset = 0;
        LocateInPosArray(FRolPositions, LastVis, offset, lastPixel);
        // A cell is cut off when the last visible pixel is not its final one: 19 is below 29 for a
        // cell of 30, so the last full cell is 1. If the cut cell is also the first visible one,
        // it counts as the full one, so the result does not fall before the view.
        const bool cutOff = offset < Int64(FRolCelLens[LastVis]) - 1;
        LastFullVis = cutOff && LastVis > FFirstVisRolCel ? LastVis - 1 : LastVis;
        return;
    }
    // The fixed cells fill the view.
    Int64 sum = 0;
    for (Integer i = 0; i < FFixedCelCount; ++i) {
        sum += FFixedCelLens[i];
        if (sum >= FContraStart) {
            LastFullVis = i;
            LastVis = sum > FContraStart && i < FFixedCelCount - 1 ? i + 1 : i;
            return;
        }
    }
}
