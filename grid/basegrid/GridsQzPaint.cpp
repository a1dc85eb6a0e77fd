// The base grid's painting: cell geometry, repaints of cells and ranges,
// the walk through the up to nine areas of fixed, rolling and contra cells,
// the one-pixel cell lines, the separating lines before the contra cells,
// the empty space after the last cells, the margins and the default cell
// content, left to right and mirrored.
#include "GridsQz.h"

#include <limits>
#include <numeric>
#include <optional>

namespace {

// Under the right-to-left flip a span [a, b) of pixels lands exactly on its
// mirror, so fills and horizontal lines need nothing. A vertical line at
// logical x, though, is drawn on device column ClientWidth - x, one right
// of its mirror ClientWidth - 1 - x; one pixel further in logical space
// puts it there. Lines of the grid are straight, so a polyline whose points
// share one x is a vertical line.
void ShiftVerticalLinesForMirror(std::span<TPoint> Points, std::span<const DWORD> Counts)
{
    std::size_t start = 0;
    for (DWORD count : Counts) {
        const std::span<TPoint> line = Points.subspan(start, count);
        start += count;
        const bool vertical = std::all_of(line.begin(), line.end(), [&](const TPoint& p) { return p.X == line[0].X; });
        if (vertical)
            for (TPoint& p : line)
                ++p.X;
    }
}

// Sum of Len(i) for i in [From, To).
template <class LenFn>
Int64 SumOfLens(Integer From, Integer To, LenFn Len)
{
    Int64 sum = 0;
    for (Integer i = From; i < To; ++i)
        sum += Len(i);
    return sum;
}

// A rolling position relative to the view, limited to a range the client
// coordinates cannot overflow: a cell far before or after the view stays
// before or after it.
Integer RolViewOffset(TGridAxisDataQz* Axis, Int64 Pos)
{
    const Int64 bound = Int64(Axis->GetMirrorStop()) - Axis->GetMirrorStart() + 1;
    return Integer(std::clamp<Int64>(Pos - Axis->GetRolStartVisPos(), -bound, bound));
}

// The client span of cells First .. Last of one axis, each end placed by
// the rule of its area (fixed, rolling or contra); Start > Stop means empty.
// With Clip a rolling span is cut to the view.
void AxisSpan(TGridAxisDataQz* Axis, Integer First, Integer Last, bool Clip, Integer& Start, Integer& Stop)
{
    const Integer fixedCount = Axis->GetFixedCelCount();
    const Integer fixedRolCount = Axis->GetFixedRolCelCount();
    auto fixedLen = [Axis](Integer i) { return Axis->GetFixedCelLen(i); };
    auto contraLen = [Axis](Integer i) { return Axis->GetContraCelLen(i); };

    if (First < fixedCount) {
        Start = ClampToClientQz(Axis->GetGridClientStart() + SumOfLens(0, First, fixedLen));
    } else if (First < fixedRolCount) {
        const Integer p = RolViewOffset(Axis, Axis->GetRolLocCelPos(First - fixedCount));
        Start = Clip && p < 0 ? Axis->GetFixedBoundary() : ClampToClientQz(Int64(Axis->GetFixedBoundary()) + p);
    } else {
        Start = ClampToClientQz(Axis->GetContraStart() + SumOfLens(0, First - fixedRolCount, contraLen));
    }

    if (Last < fixedCount) {
        Stop = ClampToClientQz(
            std::min<Int64>(Axis->GetContraStart(), Axis->GetGridClientStart() + SumOfLens(0, Last + 1, fixedLen)));
    } else if (Last < fixedRolCount) {
        const Integer rolIndex = Last - fixedCount;
        const Integer q = RolViewOffset(Axis, Axis->GetRolLocCelPos(rolIndex) + Axis->GetRolCelLen(rolIndex));
        if (Clip && q < 0)
            Stop = Axis->GetFixedBoundary() - 1;
        else
            Stop = ClampToClientQz(Int64(Axis->GetFixedBoundary()) + q);
        if (Clip)
            Stop = std::min(Stop, Axis->GetContraStart());
    } else {
        Stop = ClampToClientQz(Axis->GetContraStart() + SumOfLens(0, Last - fixedRolCount + 1, contraLen));
    }
}

TColor RGBOf(TColor Color) { return TColor(ColorToRGB(Color)); }

// A solid one-pixel pen in Color.
void SetLinePen(TCanvas* Canvas, TColor Color)
{
    TPen* pen = Canvas->GetPen();
    pen->SetStyle(psSolid);
    pen->SetWidth(1);
    pen->SetColor(Color);
}

constexpr TRect Everywhere{std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::min(),
                           std::numeric_limits<Integer>::max(), std::numeric_limits<Integer>::max()};

// The clip box of DC in logical coordinates; none when nothing shows.
std::optional<TRect> ShownBox(HDC DC)
{
    TRect box;
    const Integer kind = GetClipBox(DC, box);
    return kind == SIMPLEREGION || kind == COMPLEXREGION ? std::optional(box) : std::nullopt;
}

// Whether a cell from Start, Len long, can draw inside the band from
// BandStart to BandStop: a cell draws inside its own extent, an empty or
// reversed one only its lines, on the pixels beside Start.
bool CellMeetsBand(Integer Start, Integer Len, Integer BandStart, Integer BandStop)
{
    if (Len > 0)
        return Start < BandStop && Start + Len > BandStart;
    return Start + Len - 1 < BandStop && Start + 1 > BandStart;
}

} // namespace

// ---------------------------------------------------------------------------
// Cell geometry

void TCustomGridQz::CheckGridRect(const TGridRect& GridRect) const
{
    const auto inside = [](Integer Index, Integer Count) { return Index >= 0 && Index < Count; };
    if (!inside(GridRect.Left, GetFullColCount()) || !inside(GridRect.Right, GetFullColCount())
        || !inside(GridRect.Top, GetFullRowCount()) || !inside(GridRect.Bottom, GetFullRowCount()))
        throw EInvalidGridOperationQz(QStringLiteral("Grid index out of range"));
}

void TCustomGridQz::GridRectToScreenRect(const TGridRect& GridRect, TRect& Rect, bool Clip)
{
    Rect = TRect{};
    if (GridRect.Right < GridRect.Left || GridRect.Bottom < GridRect.Top)
        return;
    CheckGridRect(GridRect);
    SpanRect(GridRect, Rect, Clip);
}

// An index of -1 on an axis gives the empty span at its GridClientStart:
// the click chain measures points outside the cells from there.
void TCustomGridQz::SpanRect(const TGridRect& GridRect, TRect& Rect, bool Clip)
{
    Rect = TRect{};
    CheckRecalcAxes();
    TRect r;
    AxisSpan(FColsAxis.get(), GridRect.Left, GridRect.Right, Clip, r.Left, r.Right);
    AxisSpan(FRowsAxis.get(), GridRect.Top, GridRect.Bottom, Clip, r.Top, r.Bottom);
    if (r.Right < r.Left || r.Bottom < r.Top)
        return;
    if (UseRightToLeftAlignment() && !FCanvasMirrored)
        FColsAxis->MirrorRect(r);
    Rect = r;
}

TRect TCustomGridQz::BoxRect(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom)
{
    TRect r;
    GridRectToScreenRect(TGridRect{ALeft, ATop, ARight, ABottom}, r, true);
    return r;
}

TRect TCustomGridQz::CellRect(Integer ACol, Integer ARow)
{
    return BoxRect(ACol, ARow, ACol, ARow);
}

bool TCustomGridQz::IsCellLineVisible(Integer ACol, Integer ARow, Integer Side)
{
    CheckGridRect(TGridRect{ACol, ARow, ACol, ARow});
    bool extends = false;
    TColor color = clBlack;
    bool visible = false;
    GetCellBorderParams(ACol, ARow, extends, color, visible, Side);
    return visible;
}

// ---------------------------------------------------------------------------
// Repaints

void TCustomGridQz::InvalidateCell(Integer ACol, Integer ARow)
{
    InvalidateGridRect(TGridRect{ACol, ARow, ACol, ARow});
}

void TCustomGridQz::InvalidateCol(Integer ACol)
{
    CheckGridRect(TGridRect{ACol, 0, ACol, 0});
    InvalidateGridRect(TGridRect{ACol, 0, ACol, GetFixedRowCount() + FRowsAxis->GetLastVisRolCel()});
    if (GetContraRowCount() > 0)
        InvalidateGridRect(TGridRect{ACol, GetRowCount(), ACol, GetFullRowCount() - 1});
}

void TCustomGridQz::InvalidateRow(Integer ARow)
{
    CheckGridRect(TGridRect{0, ARow, 0, ARow});
    InvalidateGridRect(TGridRect{0, ARow, GetFixedColCount() + FColsAxis->GetLastVisRolCel(), ARow});
    if (GetContraColCount() > 0)
        InvalidateGridRect(TGridRect{GetColCount(), ARow, GetFullColCount() - 1, ARow});
}

void TCustomGridQz::InvalidateGrid()
{
    Invalidate();
}

void TCustomGridQz::InvalidateGridRect(const TGridRect& Rect)
{
    if (Rect.Right >= Rect.Left && Rect.Bottom >= Rect.Top)
        CheckGridRect(Rect);
    if (!HandleAllocated())
        return;
    TRect r;
    GridRectToScreenRect(Rect, r, true);
    if (!IsRectEmpty(r))
        InvalidateRect(GetHandle(), &r, false);
}

// ---------------------------------------------------------------------------
// Canvas state

void TCustomGridQz::SaveGridColors()
{
    FPaintColor = GetColor();
    FPaintFixedColor = FFixedColor;
    FPaintFixedFontColor = GetFont()->GetColor();
    FPaintFontColor = GetFont()->GetColor();
}

void TCustomGridQz::SetRightToLeftCanvas(bool On)
{
    const HDC dc = GetCanvas()->GetHandle();
    const Integer width = GetClientWidth();
    const Integer height = GetClientHeight();
    if (On) {
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowOrgEx(dc, width, 0);
        SetViewportExtEx(dc, width, height);
        SetWindowExtEx(dc, -width, height);
    } else {
        SetWindowOrgEx(dc, 0, 0);
        SetWindowExtEx(dc, width, height);
        SetMapMode(dc, MM_TEXT);
    }
    FCanvasMirrored = On;
}

bool TCustomGridQz::SuspendCanvasMirror(TRect& Rect)
{
    if (!FCanvasMirrored)
        return false;
    const Integer width = GetClientWidth();
    const Integer oldLeft = Rect.Left;
    Rect.Left = width - Rect.Right;
    Rect.Right = width - oldLeft;
    SetRightToLeftCanvas(false);
    return true;
}

void TCustomGridQz::ResumeCanvasMirror()
{
    SetRightToLeftCanvas(true);
}

// ---------------------------------------------------------------------------
// Line helpers

void TCustomGridQz::Polyline(const TPoint* Points, Integer Count)
{
    std::vector<TPoint> points(Points, Points + Count + 1);
    const DWORD counts[1] = {DWORD(Count + 1)};
    if (UseRightToLeftAlignment())
        ShiftVerticalLinesForMirror(points, counts);
    GetCanvas()->Polyline(points);
}

void TCustomGridQz::PolyPolyline(const TPoint* Points, const DWORD* Counts, Integer PointCount)
{
    const std::span<const DWORD> counts(Counts, std::size_t(PointCount / 2));
    std::vector<TPoint> points(Points, Points + std::accumulate(counts.begin(), counts.end(), std::size_t(0)));
    if (UseRightToLeftAlignment())
        ShiftVerticalLinesForMirror(points, counts);
    GetCanvas()->PolyPolyline(points, counts);
}

void TCustomGridQz::DrawPolyLines(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer Count)
{
    if (Count <= 0)
        return;
    // Horizontal lines stack downwards, vertical (and slanted) ones rightwards.
    const bool horizontal = Y1 == Y2;
    std::vector<TPoint> points;
    points.reserve(std::size_t(Count) * 2);
    for (Integer i = 0; i < Count; ++i) {
        const Integer dx = horizontal ? 0 : i;
        const Integer dy = horizontal ? i : 0;
        points.push_back(TPoint{X1 + dx, Y1 + dy});
        points.push_back(TPoint{X2 + dx, Y2 + dy});
    }
    const std::vector<DWORD> counts(std::size_t(Count), 2);
    PolyPolyline(points.data(), counts.data(), Integer(points.size()));
}

// One horizontal line per pixel row, so it mirrors exactly by itself.
void TCustomGridQz::FillGradient(TCanvas* ACanvas, const TRect& Rect, TColor Color1, TColor Color2)
{
    FillGradientVert(ACanvas, Rect, Color1, Color2);
}

// ---------------------------------------------------------------------------
// Paint messages

void TCustomGridQz::WMPaint(TWMPaint& Message)
{
    if (IsPaintingLocked())
        return;
    if (UseDoubleBuffering() || GetDoubleBuffered())
        FPaintBuffered = true;
    // The backing image already is an off-screen buffer: buffered or not,
    // the grid paints into it through the same handler.
    inherited::Dispatch(Message.Message);
}

void TCustomGridQz::WMEraseBkgnd(TWMEraseBkgnd& Message)
{
    Message.Result = 1;
}

// ---------------------------------------------------------------------------
// Paint

struct TCustomGridQz::TAxisWalkQz {
    Integer FirstIndex = 0;
    Integer IndexLimit = 0;
    Integer StartPos = 0;
    Integer StopPos = 0;
};

// Fixed cells past the client area are never visited: their count may be
// far larger than the view.
Integer TCustomGridQz::FixedWalkStop(TGridAxisDataQz* Axis)
{
    return std::min(Axis->GetFixedBoundary(), Axis->GetMirrorStop());
}

TCustomGridQz::TAxisWalkQz TCustomGridQz::AxisWalk(TGridAxisDataQz* Axis, TAreaKindQz Kind, bool ContraLine)
{
    switch (Kind) {
    case TAreaKindQz::Fixed:
        return {0, Axis->GetFixedRolCelCount(), Axis->GetGridClientStart(), FixedWalkStop(Axis)};
    case TAreaKindQz::Rolling:
        return {Axis->GetStartVisCel(), Axis->GetFixedRolCelCount(),
                Axis->GetFixedBoundary() - Axis->GetFirstVisRolCelOffset(), Axis->GetContraStart()};
    case TAreaKindQz::Contra:
        break;
    }
    return {Axis->GetFixedRolCelCount(), Axis->GetFullCelCount(), Axis->GetContraStart() + (ContraLine ? 1 : 0),
            Axis->GetGridClientStop()};
}

TGridDrawState TCustomGridQz::CellDrawState(Integer ACol, Integer ARow, TGridDrawState Base,
                                            const TGridRect& Selection)
{
    TGridDrawState state = Base;
    const bool current = FCurrentCell == GridCoord(ACol, ARow);
    if (current) {
        state.Include(gdCurrent);
        state.Include(gdSelected);
        if (Focused())
            state.Include(gdFocused);
    }
    if (FHotTrackCell == GridCoord(ACol, ARow))
        state.Include(gdHotTrack);
    if (FGridOptions.Contains(goRowSelect) && ARow == FCurrentCell.Row)
        state.Include(gdRowSelected);
    if (PointInGridRect(ACol, ARow, Selection))
        state.Include(gdSelected);
    return state;
}

// The area whose cells a paint visits: the clip box where cells paint
// apart; where only rows do, the clip box's rows widened by their reach, in
// every column; else everywhere. None when nothing shows.
std::optional<TRect> TCustomGridQz::PaintedCellsBox()
{
    if (!FCellsPaintApart && !FRowsPaintApart)
        return Everywhere;
    std::optional<TRect> box = ShownBox(GetCanvas()->GetHandle());
    if (box && !FCellsPaintApart)
        box = TRect{Everywhere.Left, box->Top - RowPaintReachQz, Everywhere.Right, box->Bottom + RowPaintReachQz};
    return box;
}

void TCustomGridQz::PaintCellRange(const TAxisWalkQz& Cols, const TAxisWalkQz& Rows, TGridDrawState Base,
                                   const TGridRect& Selection)
{
    const std::optional<TRect> box = PaintedCellsBox();
    if (!box)
        return;
    Integer y = Rows.StartPos;
    for (Integer row = Rows.FirstIndex; row < Rows.IndexLimit && y < Rows.StopPos; ++row) {
        const Integer height = FRowsAxis->GetCelLen(row);
        if (CellMeetsBand(y, height, box->Top, box->Bottom)) {
            Integer x = Cols.StartPos;
            for (Integer col = Cols.FirstIndex; col < Cols.IndexLimit && x < Cols.StopPos; ++col) {
                const Integer width = FColsAxis->GetCelLen(col);
                if (width > 0 && CellMeetsBand(x, width, box->Left, box->Right))
                    PaintCell(col, row, CellDrawState(col, row, Base, Selection), Rect(x, y, x + width, y + height));
                x += std::max(width, 0);
            }
        }
        y += height;
    }
}

// The clip calls take logical coordinates, so under the right-to-left flip
// the mapping mirrors the area's rectangle by itself.
void TCustomGridQz::WithAreaClip(const TRect& Clip, const std::function<void()>& Paint)
{
    const TSavedClipQz saved = IntersectCanvasClip(GetCanvas(), Clip);
    Paint();
    RestoreCanvasClip(GetCanvas(), saved);
}

void TCustomGridQz::PaintArea(TAreaKindQz ColKind, TAreaKindQz RowKind, const TGridRect& Selection)
{
    TGridDrawState base;
    if (ColKind != TAreaKindQz::Rolling || RowKind != TAreaKindQz::Rolling)
        base.Include(gdFixed);
    PaintCellRange(AxisWalk(FColsAxis.get(), ColKind, FGridOptions.Contains(goContraColsLine)),
                   AxisWalk(FRowsAxis.get(), RowKind, FGridOptions.Contains(goContraRowsLine)), base, Selection);
}

void TCustomGridQz::PaintClippedArea(TAreaKindQz ColKind, TAreaKindQz RowKind, const TRect& Clip,
                                     const TGridRect& Selection)
{
    WithAreaClip(Clip, [&] { PaintArea(ColKind, RowKind, Selection); });
}

void TCustomGridQz::DrawBorderLine(Integer ACol, Integer ARow, Integer Side, const TPoint& From, const TPoint& To)
{
    bool extends = true;
    TColor color = clBlack;
    bool visible = false;
    GetCellBorderParams(ACol, ARow, extends, color, visible, Side);
    if (!visible)
        return;
    SetLinePen(GetCanvas(), color);
    const TPoint points[2] = {From, To};
    Polyline(points, 1);
}

// The vertical line at the columns' ContraStart, row by row over a band.
void TCustomGridQz::DrawVertSeparator(const TAxisWalkQz& Rows)
{
    const Integer x = FColsAxis->GetContraStart();
    const Integer firstContraCol = GetColCount();
    Integer y = Rows.StartPos;
    for (Integer row = Rows.FirstIndex; row < Rows.IndexLimit && y < Rows.StopPos; ++row) {
        const Integer height = FRowsAxis->GetCelLen(row);
        if (height > 0)
            DrawBorderLine(firstContraCol, row, GridSideLeftQz, TPoint{x, y}, TPoint{x, y + height});
        y += std::max(height, 0);
    }
}

// The horizontal line at the rows' ContraStart, column by column over a band.
void TCustomGridQz::DrawHorzSeparator(const TAxisWalkQz& Cols)
{
    const Integer y = FRowsAxis->GetContraStart();
    const Integer firstContraRow = GetRowCount();
    Integer x = Cols.StartPos;
    for (Integer col = Cols.FirstIndex; col < Cols.IndexLimit && x < Cols.StopPos; ++col) {
        const Integer width = FColsAxis->GetCelLen(col);
        if (width > 0)
            DrawBorderLine(col, firstContraRow, GridSideTopQz, TPoint{x, y}, TPoint{x + width, y});
        x += std::max(width, 0);
    }
}

void TCustomGridQz::PaintContraAreas(const TGridRect& Selection)
{
    using K = TAreaKindQz;
    TGridAxisDataQz* cols = FColsAxis.get();
    TGridAxisDataQz* rows = FRowsAxis.get();
    const bool colsLine = FGridOptions.Contains(goContraColsLine);
    const bool rowsLine = FGridOptions.Contains(goContraRowsLine);
    const bool hasContraCols = GetContraColCount() > 0;
    const bool hasContraRows = GetContraRowCount() > 0;
    // Every fixed cell of the band, wherever the view ends.
    auto allFixed = [](TGridAxisDataQz* Axis) {
        return TAxisWalkQz{0, Axis->GetFixedCelCount(), Axis->GetGridClientStart(), Axis->GetMirrorStop()};
    };

    if (hasContraCols) {
        if (colsLine)
            DrawVertSeparator(allFixed(rows));
        PaintArea(K::Contra, K::Fixed, Selection);
        WithAreaClip(Rect(cols->GetContraStart(), rows->GetFixedBoundary(), cols->GetGridClientStop(),
                          rows->GetContraStart()),
                     [&] {
                         if (colsLine)
                             DrawVertSeparator(AxisWalk(rows, K::Rolling, rowsLine));
                         PaintArea(K::Contra, K::Rolling, Selection);
                     });
    }
    if (hasContraRows) {
        if (rowsLine)
            DrawHorzSeparator(allFixed(cols));
        PaintArea(K::Fixed, K::Contra, Selection);
        WithAreaClip(Rect(cols->GetFixedBoundary(), rows->GetContraStart(), cols->GetContraStart(),
                          rows->GetGridClientStop()),
                     [&] {
                         if (rowsLine)
                             DrawHorzSeparator(AxisWalk(cols, K::Rolling, colsLine));
                         PaintArea(K::Rolling, K::Contra, Selection);
                     });
    }
    if (hasContraCols && hasContraRows) {
        if (colsLine)
            DrawVertSeparator(AxisWalk(rows, K::Contra, rowsLine));
        if (rowsLine)
            DrawHorzSeparator(AxisWalk(cols, K::Contra, colsLine));
        if (colsLine && rowsLine) {
            const TPoint crossing{cols->GetContraStart(), rows->GetContraStart()};
            DrawBorderLine(GetColCount(), GetRowCount(), GridSideTopQz, crossing, TPoint{crossing.X + 1, crossing.Y});
        }
        PaintArea(K::Contra, K::Contra, Selection);
    }
}

// The space after the last rolling column and under the last rolling row.
// The band before the first contra cell starts on the separating line, so
// that no pixel of the empty space is left unpainted.
void TCustomGridQz::PaintEmptySpace()
{
    using K = TAreaKindQz;
    TGridAxisDataQz* cols = FColsAxis.get();
    TGridAxisDataQz* rows = FRowsAxis.get();

    // Calls Band(index, start, stop) per cell of one axis' walk.
    auto eachCell = [](TGridAxisDataQz* Axis, const TAxisWalkQz& Walk, auto Band) {
        Integer pos = Walk.StartPos;
        for (Integer i = Walk.FirstIndex; i < Walk.IndexLimit && pos < Walk.StopPos; ++i) {
            const Integer len = Axis->GetCelLen(i);
            Band(i, pos, pos + len);
            pos += len;
        }
    };
    auto walk = [this](TGridAxisDataQz* Axis, K Kind) {
        TAxisWalkQz w = AxisWalk(Axis, Kind, false);
        if (Kind == K::Contra)
            w.StopPos = Axis->GetMirrorStop();
        return w;
    };

    const Integer colsStop = cols->GetRolStopPos();
    if (colsStop < cols->GetContraStart()) {
        auto band = [&](Integer row, Integer top, Integer bottom) {
            DrawEmptySpace(-1, row, Rect(colsStop, top, cols->GetContraStart(), bottom));
        };
        eachCell(rows, walk(rows, K::Fixed), band);
        eachCell(rows, walk(rows, K::Rolling), band);
        DrawEmptySpace(-1, -1, Rect(colsStop, rows->GetRolStopPos(), cols->GetContraStart(), rows->GetContraStart()));
        eachCell(rows, walk(rows, K::Contra), band);
    }

    const Integer rowsStop = rows->GetRolStopPos();
    if (rowsStop < rows->GetContraStart()) {
        auto band = [&](Integer col, Integer left, Integer right) {
            DrawEmptySpace(col, -1, Rect(left, rowsStop, right, rows->GetContraStart()));
        };
        eachCell(cols, walk(cols, K::Fixed), band);
        WithAreaClip(Rect(cols->GetFixedBoundary(), rows->GetGridClientStart(), cols->GetContraStart(),
                          rows->GetGridClientStop()),
                     [&] { eachCell(cols, walk(cols, K::Rolling), band); });
        eachCell(cols, walk(cols, K::Contra), band);
    }
}

void TCustomGridQz::Paint()
{
    if (IsPaintingLocked())
        return;
    const bool rightToLeft = UseRightToLeftAlignment();
    if (rightToLeft)
        SetRightToLeftCanvas(true);
    const TGridRect selection = GetSelection();
    CheckRecalcAxes();
    SaveGridColors();
    if (GetBackgroundData()->GetVisible())
        GetBackgroundData()->Paint();
    DrawOutBoundaries();

    using K = TAreaKindQz;
    TGridAxisDataQz* cols = FColsAxis.get();
    TGridAxisDataQz* rows = FRowsAxis.get();
    PaintArea(K::Fixed, K::Fixed, selection);
    PaintClippedArea(K::Rolling, K::Fixed, Rect(cols->GetFixedBoundary(), 0, cols->GetContraStart(), rows->GetContraStart()),
                     selection);
    PaintClippedArea(K::Fixed, K::Rolling, Rect(0, rows->GetFixedBoundary(), cols->GetContraStart(), rows->GetContraStart()),
                     selection);
    PaintClippedArea(K::Rolling, K::Rolling,
                     Rect(cols->GetFixedBoundary(), rows->GetFixedBoundary(), cols->GetContraStart(), rows->GetContraStart()),
                     selection);
    PaintContraAreas(selection);
    PaintEmptySpace();

    if (rightToLeft)
        SetRightToLeftCanvas(false);
}

// ---------------------------------------------------------------------------
// Cell painters

void TCustomGridQz::PaintCell(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect)
{
    TRect r = Rect;
    DrawCellLines(ACol, ARow, State, r);
    DrawCell(ACol, ARow, State, r);
}

void TCustomGridQz::DrawCellLines(Integer ACol, Integer ARow, TGridDrawState, TRect& Rect)
{
    bool extendsR = true, visibleR = false, extendsB = true, visibleB = false;
    TColor colorR = clBlack, colorB = clBlack;
    GetCellBorderParams(ACol, ARow, extendsR, colorR, visibleR, GridSideRightQz);
    GetCellBorderParams(ACol, ARow, extendsB, colorB, visibleB, GridSideBottomQz);
    // The darker line keeps the shared corner; equal luminance gives it to
    // the right line.
    if (visibleR && visibleB && extendsR && extendsB && RGBOf(colorR) != RGBOf(colorB)) {
        if (ColorLuminance(colorB) < ColorLuminance(colorR))
            extendsR = false;
        else
            extendsB = false;
    }
    const TPoint right[2] = {{Rect.Right - 1, Rect.Top}, {Rect.Right - 1, extendsR ? Rect.Bottom : Rect.Bottom - 1}};
    const TPoint bottom[2] = {{Rect.Left, Rect.Bottom - 1}, {extendsB ? Rect.Right : Rect.Right - 1, Rect.Bottom - 1}};
    if (visibleR && visibleB && colorR == colorB) {
        // One call for both lines: each canvas call costs far more than a line.
        SetLinePen(GetCanvas(), colorR);
        const TPoint points[4] = {right[0], right[1], bottom[0], bottom[1]};
        const DWORD counts[2] = {2, 2};
        PolyPolyline(points, counts, 4);
    } else {
        if (visibleR) {
            SetLinePen(GetCanvas(), colorR);
            Polyline(right, 1);
        }
        if (visibleB) {
            SetLinePen(GetCanvas(), colorB);
            Polyline(bottom, 1);
        }
    }
    if (visibleR)
        --Rect.Right;
    if (visibleB)
        --Rect.Bottom;
}

void TCustomGridQz::GetCellBorderParams(Integer ACol, Integer ARow, bool& Extends, TColor& Color, bool& Visible,
                                        Integer Side)
{
    const bool inFixed = ACol < GetFixedColCount() || ARow < GetFixedRowCount();
    const bool vertical = Side == GridSideLeftQz || Side == GridSideRightQz;
    if (vertical)
        Visible = FGridOptions.Contains(inFixed ? goFixedVertLine : goVertLine);
    else
        Visible = FGridOptions.Contains(inFixed ? goFixedHorzLine : goHorzLine);
    Extends = true;

    TGridLineColorsQz* colors = GetGridLineColors();
    const bool leadingSide = Side == GridSideTopQz || Side == GridSideLeftQz;
    if (leadingSide && (ACol == GetColCount() || ARow == GetRowCount())) {
        Color = colors->GetDarkColor();
        return;
    }
    const bool pastFixed = ACol >= GetFixedColCount() - FColsAxis->GetActualFrozenCelCount() &&
                           ARow >= GetFixedRowCount() - FRowsAxis->GetActualFrozenCelCount();
    if (!pastFixed) {
        Color = colors->GetDarkColor();
        return;
    }
    const bool lastFixedColRight = Side == GridSideRightQz && ACol == GetFixedColCount() - 1;
    const bool lastFixedRowBottom = Side == GridSideBottomQz && ARow == GetFixedRowCount() - 1;
    Color = lastFixedColRight || lastFixedRowBottom ? colors->GetDarkColor() : colors->GetBrightColor();
}

void TCustomGridQz::DrawCell(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect)
{
    TCanvas* canvas = GetCanvas();
    const bool pastFixed = ACol >= GetFixedColCount() - FColsAxis->GetActualFrozenCelCount() &&
                           ARow >= GetFixedRowCount() - FRowsAxis->GetActualFrozenCelCount();
    TColor brush = pastFixed ? clWindow : TColor(0xC0DCC0);
    TColor font = clWindowText;
    if (State.Contains(gdSelected)) {
        font = clHighlightText;
        brush = IsActiveControl() ? clHighlight : clBtnShadow;
    }
    canvas->GetFont()->SetColor(font);
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(brush);
    canvas->TextRect(Rect, Rect.Left + 2, Rect.Top + 2, IntToStr(ACol) + ":" + IntToStr(ARow));
}

void TCustomGridQz::DrawEmptySpace(Integer, Integer, const TRect& Rect)
{
    GetCanvas()->GetBrush()->SetStyle(bsSolid);
    GetCanvas()->GetBrush()->SetColor(GetColor());
    GetCanvas()->FillRect(Rect);
}

// ---------------------------------------------------------------------------
// Margins

void TCustomGridQz::DrawOutBoundaries()
{
    using Painter = void (TCustomGridQz::*)(const TRect&);
    static constexpr Painter painters[4] = {&TCustomGridQz::DrawOutBoundaryTop, &TCustomGridQz::DrawOutBoundaryLeft,
                                            &TCustomGridQz::DrawOutBoundaryBottom, &TCustomGridQz::DrawOutBoundaryRight};
    for (Integer side = GridSideTopQz; side <= GridSideRightQz; ++side) {
        TRect r;
        if (FOutBoundaryData->GetOutBoundaryRect(r, side))
            (this->*painters[side])(r);
    }
}

namespace {

void FillWith(TCanvas* Canvas, const TRect& Rect, TColor Color)
{
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(Color);
    Canvas->FillRect(Rect);
}

} // namespace

void TCustomGridQz::DrawOutBoundaryTop(const TRect& Rect) { FillWith(GetCanvas(), Rect, FFixedColor); }
void TCustomGridQz::DrawOutBoundaryLeft(const TRect& Rect) { FillWith(GetCanvas(), Rect, FFixedColor); }
void TCustomGridQz::DrawOutBoundaryBottom(const TRect& Rect) { FillWith(GetCanvas(), Rect, FFixedColor); }
void TCustomGridQz::DrawOutBoundaryRight(const TRect& Rect) { FillWith(GetCanvas(), Rect, FFixedColor); }
