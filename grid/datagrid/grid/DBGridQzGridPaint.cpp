// The data grid's paint entry and its cell painting: the dispatch of every
// cell to the indicator painter or the title, data and footer painting,
// title captions, images and sort markers, the parent levels of
// multi-level titles, the 3D decision and the small glyphs of the
// indicator and the title filters.
#include "DBGridQzCenter.h"
#include "DBGridQzDataCellPainter.h"
#include "DBGridQzFeatures.h"
#include "DBGridQzFilter.h"
#include "IDBGridFilterRowViewQz.h"
#include "DBGridQzGrid.h"
#include "IDBGridGroupRowPainterQz.h"
#include "IDBGridGroupedRowsQz.h"
#include "DBGridQzHeadTree.h"
#include "DBGridQzIndicatorPainter.h"
#include "DBGridQzLineRules.h"
#include "DBGridQzMouse.h"
#include "IDBGridRowDetailViewQz.h"
#include "IDBGridRowPanelViewQz.h"
#include "DBGridQzScrollBars.h"
#include "DBGridQzStyle.h"
#include "DBGridQzTitlePainter.h"
#include "DBGridQzUnit.h"
#include "DBGridQzHelpers_p.h"
#include "DBGridQzGrid_p.h"

#include "ToolCtrlsQz.h"

#include <QScopeGuard>

namespace {

// The right-pointing arrow of the themed row marker.
constexpr TPoint IndicatorArrowSegments[] = {
    {0, 0}, {1, 0}, {0, 1}, {2, 1}, {0, 2}, {3, 2}, {0, 3}, {4, 3}, {0, 4}, {5, 4},
    {0, 5}, {4, 5}, {0, 6}, {3, 6}, {0, 7}, {2, 7}, {0, 8}, {0, 9},
};
// The downward triangle of the indicator title's drop-down sign.
constexpr TPoint DropDownSignSegments[] = {{0, 0}, {7, 0}, {1, 1}, {6, 1}, {2, 2}, {5, 2}, {3, 3}, {4, 3}};
// The downward arrow of an in-title filter button.
constexpr TPoint TitleFilterArrowSegments[] = {{0, 0}, {5, 0}, {1, 1}, {4, 1}, {2, 2}, {3, 2},
                                               {2, 3}, {3, 3}, {2, 4}, {3, 4}, {3, 5}, {3, 5}};

void FillRectWith(TCanvas* Canvas, const TRect& Rect, TColor Color)
{
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(Color);
    Canvas->FillRect(Rect);
}

} // namespace

// ---------------------------------------------------------------------------
// Paint entry

void TCustomDBGridQz::Paint()
{
    // While the snapshot is shown it stands in for the whole grid: no cell is drawn, and none of
    // the per-pass state below is reset.
    if (FPrivate->SnapshotShown) {
        GetCanvas()->Draw(0, 0, FPrivate->Snapshot.get());
        return;
    }
    // From here to the base paint the state shared by one pass is started afresh. It has to happen
    // first, because the cells drawn by the base paint read it.
    FPrivate->GroupRowPainter->BeginPaintPass();
    FPrivate->STFilter->UpdateButtonHeight();
    // Clears the Painted flags that PaintMultiTitleLevels sets. A flag left from the last pass
    // would make that method return at once, and the parent titles would be missing from the new
    // picture.
    ClearPaintedMarks(FPrivate->HeadTree.get());
    FPrivate->DataCellPainter->ResetDuplicateMarks();
    TCustomDBAxisGridQz::Paint();
    if (GetEmptyDataInfo()->IsShowing())
        GetEmptyDataInfo()->Paint();
}

// Only sets the flag and asks for a repaint. The snapshot picture has to exist before the flag
// goes on, because Paint draws it as it is.
void TCustomDBGridQz::SetSnapshotShown(bool Value)
{
    FPrivate->SnapshotShown = Value;
    Invalidate();
}

// ---------------------------------------------------------------------------
// Drawing services

namespace {

// The box's span centred on [Low, High); a span too short for the box
// keeps its start and is cut at its end.
void CentreSpan(Integer& Low, Integer& High, Integer Size)
{
    // With Low 10, High 30 and Size 13, Low moves by 10 - 6 to 14 and High becomes 14 + 13 = 27,
    // which leaves 4 pixels before the box and 3 after it. A span shorter than Size fails both
    // tests and keeps both ends.
    if (High - Low >= Size)
        Low += (High - Low) / 2 - Size / 2;
    if (High - Low >= Size)
        High = Low + Size;
}

} // namespace

void TCustomDBGridQz::CenterCheckBoxRect(TRect& Rect)
{
    const TSize box = DefaultCheckBoxSizeQz();
    CentreSpan(Rect.Left, Rect.Right, box.cx);
    CentreSpan(Rect.Top, Rect.Bottom, box.cy);
}

// No test of design state: nothing in this system ever puts a component into
// it, so a grid is always running.
bool TCustomDBGridQz::IsRowFocusRectDrawn()
{
    return GetOptions().Contains(dgRowSelect) && GetDefaultDrawing() && Focused();
}

// Works in coordinates relative to the data area: a is negative in the indicator columns, b in the
// rows above the data. Each 3D option covers one region, and a cell is 3D as soon as one region
// that holds it has its option on.
bool TCustomDBGridQz::IsDrawCell3D(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect)
{
    const Integer a = ACol - GetIndicatorColCount();
    const Integer b = ARow - GetTopDataOffset();
    const TDBGridQzOptions options = GetOptionsQz();
    const bool fixed = State.Contains(gdFixed);
    // Footer rows follow the rows counted by GetRowCount. With 10 rows, 1 of them above the data,
    // b must exceed 10 - 1 - 1 = 8, so grid row 10 (b = 9) is the first footer row.
    const bool inFooter = GetAllFooterRowCount() > 0 && b > GetRowCount() - GetTopDataOffset() - 1;
    bool result = (fixed && options.Contains(dghFixed3D) && (a < 0 || b < 0)) ||
        (options.Contains(dghFooter3D) && !fixed && inFooter) || (options.Contains(dghData3D) && !fixed && !inFooter) ||
        (options.Contains(dghFrozen3D) && a >= 0 && b >= 0 && a < GetFixedColCount() - GetIndicatorColCount() &&
         b < GetRowCount());
    // Row -1 lies directly above the data, where the filter row is. Its editable cells stay flat
    // whatever the options say; a serves as the data column here.
    if (result && b == -1 && IsFilterCellEditable(a))
        result = false;
    return result;
}

// After the inherited border this draws the left and top edge of the corner square between the two
// scroll bars. Unless both bars are shown there is no such square.
void TCustomDBGridQz::PaintBorder()
{
    TCustomDBAxisGridQz::PaintBorder();
    if (GetBorderWidth() != 1 || UseRightToLeftAlignment() || !GetHorzScrollBar()->IsShown() ||
        !GetVertScrollBar()->IsShown())
        return;
    const HDC dc = GetNonClientDC();
    if (!dc)
        return;
    // Window coordinates, as the device context covers the non-client area. In a window of 200 by
    // 100 with bars of 17 pixels the corner is (183, 83, 200, 100), and the shift past the
    // one-pixel border makes it (182, 82, 199, 99).
    const TRect window(0, 0, GetWidth(), GetHeight());
    TRect corner{window.Right - GetSystemMetrics(SM_CXVSCROLL), window.Bottom - GetSystemMetrics(SM_CYHSCROLL),
                 window.Right, window.Bottom};
    OffsetRect(corner, -1, -1);
    TCanvas canvas;
    canvas.SetHandle(dc);
    // The canvas only borrows the device context. Declared after the canvas, the guard runs before
    // the canvas is destroyed and takes the handle away from it.
    const auto detach = qScopeGuard([&] { canvas.SetHandle(0); });
    canvas.GetPen()->SetColor(clBtnFace);
    const TPoint edge[] = {Point(corner.Left, corner.Bottom - 1), Point(corner.Left, corner.Top),
                           Point(corner.Right, corner.Top)};
    canvas.Polyline(edge);
}

// A visible column with a visible filter while the filter row lies under the
// titles: the grid's own filter row, not the lookup grid's special row,
// which takes a filter row's place without being one.
bool TCustomDBGridQz::IsFilterCellEditable(Integer DataCol)
{
    // The range test comes first because the column is looked up by this index, and IsDrawCell3D
    // passes negative ones for indicator columns.
    return DataCol >= 0 && DataCol < GetColumns()->GetCount() && GetColumns()->GetColumn(DataCol)->GetVisible() &&
           GetColumns()->GetColumn(DataCol)->GetSTFilter()->GetVisible() && IsFilterRowUnderTitles();
}

bool TCustomDBGridQz::IsFilterRowUnderTitles()
{
    return FPrivate->STFilter->GetVisible() && FPrivate->STFilter->GetLocation() == stflUnderTitleFilterQz;
}

// Themes on and the cell's settings object asks for the themed fill.
bool TCustomDBGridQz::IsCellFillThemed(Integer Area, Integer Kind)
{
    if (!ThemesEnabledQz())
        return false;
    // Titles are tested before the area, so a title-row cell in the indicator column follows the
    // title settings and not the indicator's. Cells that match none of the three tests, data cells
    // among them, are not themed.
    if (Kind == 0)
        return GetTitleParams()->GetActualFillStyle() == cfstThemedQz;
    if (Area == 0)
        return GetIndicatorParams()->GetActualFillStyle() == cfstThemedQz;
    if (Kind == 4)
        return GetFooterParams()->GetActualFillStyle() == cfstThemedQz;
    return false;
}

// ---------------------------------------------------------------------------
// Glyphs

namespace {

// The classic glyph of each row marker in the indicator image list.
constexpr Integer ClassicIndicatorImages[] = {0, 5, 1, 2, 6};

// Image Index of List centred in Rect, moved by (DX, DY).
void DrawCentredImage(TCanvas* Canvas, TCustomImageList* List, Integer Index, const TRect& Rect, Integer DX,
                      Integer DY)
{
    List->Draw(Canvas, (Rect.Left + Rect.Right - List->GetWidth()) / 2 + DX,
               (Rect.Top + Rect.Bottom - List->GetHeight()) / 2 + DY, Index);
}

} // namespace

// Themed: the arrows drawn from segments, centred like an image of the
// indicator list; classic: the indicator images. The editing and inserting
// markers have no segment form: they show the list's images either way.
void TCustomDBGridQz::PaintIndicatorGlyph(Integer Index, const TRect& Rect, Integer DX, Integer DY)
{
    if (!IndicatorImages)
        return;
    // Index picks an entry of ClassicIndicatorImages directly, so it has to lie between 0 and 4.
    if (!ThemesEnabledQz() || Index == 2 || Index == 3) {
        DrawCentredImage(GetCanvas(), IndicatorImages, ClassicIndicatorImages[Index], Rect, DX, DY);
        return;
    }
    const TPoint origin{(Rect.Left + Rect.Right - IndicatorImages->GetWidth()) / 2 + DX,
                        (Rect.Top + Rect.Bottom - IndicatorImages->GetHeight()) / 2 + 1 + DY};
    // The dark shade is the default. Index 1 switches to white tones, and index 4 gives both ends
    // the incremental-search highlight colour, which leaves the arrow in one flat colour.
    TColor start = cl3DDkShadow;
    TColor end = BlendColorsByPercent(cl3DDkShadow, clBlack, 30);
    if (Index == 1) {
        start = clWhite;
        end = BlendColorsByPercent(clWhite, clBlack, 7);
    } else if (Index == 4) {
        start = end = IncSearchHighlightColor;
    }
    DrawGradientSegments(GetCanvas(), origin, IndicatorArrowSegments, start, end);
}

// Themed: a triangle of segments; classic: the sort-marker list's sign.
void TCustomDBGridQz::PaintIndicatorDropDownSign(bool Down, const TRect& Rect)
{
    // Without themes but also without a sort-marker list the sign falls back to the segments,
    // which need a height of at least 7.
    if (!ThemesEnabledQz() && SortMarkerImages) {
        DrawCentredImage(GetCanvas(), SortMarkerImages, 2, Rect, 0, 0);
        return;
    }
    if (Rect.Height() < 7)
        return;
    const TPoint origin{(Rect.Left + Rect.Right - 7) / 2 + 1, (Rect.Top + Rect.Bottom - 7) / 2};
    if (Down)
        DrawGradientSegments(GetCanvas(), origin, DropDownSignSegments, clWhite,
                             BlendColorsByPercent(clWhite, clBlack, 7));
    else
        DrawGradientSegments(GetCanvas(), origin, DropDownSignSegments, cl3DDkShadow,
                             BlendColorsByPercent(cl3DDkShadow, clBlack, 30));
}

// Built like the segment form of PaintIndicatorDropDownSign, but the dark tone comes from the grid
// lines, so the arrow follows their colour.
void TCustomDBGridQz::PaintTitleFilterArrow(const TRect& Rect, bool Down)
{
    const TColor dark = GetGridLineParams()->GetDarkColor();
    const TPoint origin{(Rect.Left + Rect.Right - 6) / 2 + 1, (Rect.Top + Rect.Bottom - 6) / 2};
    if (Down)
        DrawGradientSegments(GetCanvas(), origin, TitleFilterArrowSegments, clWhite,
                             BlendColorsByPercent(clWhite, dark, 7));
    else
        DrawGradientSegments(GetCanvas(), origin, TitleFilterArrowSegments, dark,
                             BlendColorsByPercent(dark, clBlack, 30));
}

// The funnel of an active column filter: rows of 6 and 4 pixels over a
// stem 2 pixels wide, centred in Rect.
void TCustomDBGridQz::PaintTitleButtonFrame(const TRect& Rect, bool Selected)
{
    TCanvas* canvas = GetCanvas();
    const TColor dark = GetGridLineParams()->GetDarkColor();
    const TColor color = Selected ? BlendColors(dark, clWhite, 160) : BlendColors(dark, clBlack, 64);
    const Integer x = (Rect.Left + Rect.Right - 6) / 2;
    const Integer y = (Rect.Top + Rect.Bottom - 6) / 2;
    canvas->GetBrush()->SetColor(color);
    canvas->FillRect(TRect{x, y, x + 6, y + 1});
    canvas->FillRect(TRect{x + 1, y + 1, x + 5, y + 2});
    canvas->FillRect(TRect{x + 2, y + 2, x + 4, y + 6});
}

// ---------------------------------------------------------------------------
// Dispatch

void TCustomDBGridQz::DrawCell(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect)
{
    Integer dataCol = 0;
    Integer dataRow = 0;
    // Area 0 is the indicator and Area 1 the data columns; Kind 0 is a title, 1 the filter row, 2
    // a data row and 4 a footer row. The tests below and in the painters rest on these numbers.
    const TGridCellTypeQz type = GetCellType(ACol, ARow, dataCol, dataRow);
    TRect cell = Rect;
    // The row with the open detail panel is taller than its record. Cutting the cell at the data
    // row's bottom keeps the painters below from spreading over the panel's part, which
    // PaintUnderDataRow has just filled.
    if (type.Kind == 2 && ARow == FPrivate->RowDetailView->GetRowDetailPanelRow())
        cell.Bottom = PaintUnderDataRow(ACol, type, Rect, dataRow);
    // The order decides the overlapping cases: an indicator cell goes to its own painter even
    // while the row panel is active, and the filter row, Kind 1, bypasses the row panel and ends
    // in PaintTitleCell together with the titles.
    if (type.Area == 0)
        PaintIndicatorCell(ACol, ARow, type, State, cell, dataRow, dataCol);
    else if (IsRowPanelActive() && type.Kind != 1)
        FPrivate->RowPanelView->PaintRowPanelRow(ACol, ARow, type, State, cell, dataRow);
    else if (type.Kind == 4)
        PaintFooterCell(ACol, ARow, type, State, cell, dataRow, dataCol);
    else if (type.Kind == 2)
        PaintDataCell(ACol, ARow, type, State, cell, dataRow, dataCol);
    else
        PaintTitleCell(ACol, ARow, type, State, cell, dataRow, dataCol);
}

// The row that holds the open detail panel: below the data row's own
// height the cell shows the panel's colour, and in the first column the
// tree lines and the grouping indent go on through it. The data row's
// bottom.
Integer TCustomDBGridQz::PaintUnderDataRow(Integer ACol, TGridCellTypeQz AreaKind, const TRect& Rect,
                                           Integer DataRow)
{
    // For a cell from 100 to 300 and a data row of 20 pixels the result is 120, and the strip from
    // 120 to 300 gets the panel's colour. A cell no taller than its data row leaves an empty
    // strip.
    const Integer bottom = std::min(Rect.Bottom, Rect.Top + GetDataRowHeight(DataRow));
    const TRect below{Rect.Left, bottom, Rect.Right, Rect.Bottom};
    TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(GetRowDetailPanel()->GetColor());
    canvas->FillRect(below);
    TColumnQz* column = AreaKind.Area == 1 ? DataColumnAt(ACol) : nullptr;
    if (!column || !IsFirstVisibleBar(column) || IsRowPanelActive())
        return bottom;
    TRect strips = below;
    if (IsGroupingActive() && DataRow < FPrivate->GroupedRows->GetFlatVisibleCount()) {
        PaintGroupDataIndent(strips, FPrivate->GroupedRows->GetFlatNode(DataRow), DataRow, true);
        // The tree lines start to the right of the grouping indent. The limit keeps a column
        // narrower than the indent from turning the rectangle inside out.
        strips.Left = std::min(strips.Right, strips.Left + GetGroupingIndent());
    }
    if (TreeView()) {
        // PaintTreeIndent is passed no row, so DataRow is made the draw record for the call, and
        // the guard puts the former one back.
        SelectDrawRecord(DataRow);
        const auto restore = qScopeGuard([this] { RestoreDrawRecord(); });
        PaintTreeIndent(canvas, strips, true, false);
    }
    return bottom;
}

// ---------------------------------------------------------------------------
// Indicator cells

void TCustomDBGridQz::PaintIndicatorCell(Integer ACol, Integer ARow, TGridCellTypeQz AreaKind, TGridDrawState State,
                                         const TRect& Rect, Integer DataRow, Integer DataCol)
{
    FPrivate->IndicatorPainter->PaintCell(ACol, ARow, AreaKind, State, Rect, DataRow, DataCol);
}

// With 95 records and a step of 10, records 1, 10, 20 and the last, 95, show their number, 5 and
// 15 a dash, and 7 a dot. The current record shows its number too, unless it is being inserted;
// that row and a RecNo below 1 stay empty.
String IndicatorRecNoTextQz(Integer RecNo, Integer RecordCount, bool Current, bool Inserting, Integer Step)
{
    if (RecNo < 1 || (Current && Inserting))
        return String();
    if (RecNo == 1 || RecNo == RecordCount || Current || (Step > 0 && RecNo % Step == 0))
        return IntToStr(RecNo);
    const String dot(QChar(0x00B7));
    // A step of 0 is treated like a negative one: a middle dot.
    if (Step <= 0 || Step % 2 != 0)
        return dot;
    // Only an even positive step gets here, so Step / 2 is the exact middle and the remainder is
    // defined: with a step of 10, record 25 gets the dash. An odd step such as 5 has no middle
    // record and has returned the dot above.
    return RecNo % Step == Step / 2 ? String(QStringLiteral("-")) : dot;
}

// ---------------------------------------------------------------------------
// Title cells

// No base-grid state and no mouse tracking of the grid.
bool TCustomDBGridQz::IsHotTrackAllowed()
{
    return GetGridState() == gsNormal && !GetMouseCapture();
}

// Collects the look of the title in state, lets the event handlers and the grid centre work on it,
// and leaves the drawing to PaintTitleCellContent. The filter row comes here too and takes the
// short way out below.
void TCustomDBGridQz::PaintTitleCell(Integer ACol, Integer ARow, TGridCellTypeQz AreaKind, TGridDrawState State,
                                     const TRect& Rect, Integer DataRow, Integer DataCol)
{
    TCanvas* canvas = GetCanvas();
    TColumnQz* column = GetColumns()->GetColumn(DataCol);
    TDBGridTitleParamsQz* params = GetTitleParams();
    TDBGirdDrawTitleStateQz state;
    state.Draw3D = IsDrawCell3D(ACol, ARow, State, Rect);
    state.ThemedFill = IsCellFillThemed(1, AreaKind.Kind);
    state.Color = column->GetTitle()->GetColor();
    if (AreaKind.Kind == 1) {
        if (state.Draw3D && state.ThemedFill)
            DrawThemedElement(1, Rect, state.Color, true, false, Rect, false, false);
        bool highlighted = false;
        PaintTitleCellBackground(ACol, ARow, highlighted, State, Rect, true, DataCol);
        if (state.Draw3D && !state.ThemedFill)
            DrawCellEdges(canvas, Rect, GetFlat() && ThemesEnabledQz(), true, true, false);
        return;
    }
    // In the row panel every title lies in the one grid cell: the held
    // column's is the pressed one.
    TDBGridHeldButtonQz* held = FPrivate->Mouse->GetHeldButton();
    state.Down = held->IsPressedTitleCell(ACol, ARow) &&
                 (!IsRowPanelCell(ACol, ARow) || DataCol == held->GetHeldDataCol());
    state.StyleThemed = state.ThemedFill && GetStyle() && GetStyle()->GetThemeTitleFillElement() == gtfeSplitButtonQz;
    TRect rect = Rect;
    THeadTreeNode* leaf = IsMultiTitleActive() ? GetColumnLeaf(DataCol) : nullptr;
    const bool lastColumn = ACol == GetColCount() - 1;
    // The leaf draws its right-hand line over its own height only, because the levels above it can
    // span several columns. In the last column the line appears only when the columns are fitted
    // to the width and the grid boundaries are off.
    if (leaf && params->GetVertLines() && !params->GetBorderInFillStyle()) {
        if (!lastColumn || (GetAutoFitColWidths() && !GetGridLineParams()->GetGridBoundaries())) {
            canvas->GetPen()->SetColor(params->GetActualVertLineColor());
            canvas->MoveTo(Rect.Right - 1, Rect.Bottom);
            canvas->LineTo(Rect.Right - 1, Rect.Bottom - leaf->Height - 1);
        }
        --rect.Right;
    }
    if (leaf) {
        state.Caption = leaf->Caption;
        // The leaf takes the bottom of the cell. In a cell from 0 to 60 with a leaf of 20 the
        // title starts at 40, and a parent level of 40 then fills 0 to 40.
        rect.Top = Rect.Bottom - leaf->Height;
    } else {
        state.Caption = column->GetTitle()->GetCaption();
    }
    state.FilterButton = FPrivate->FilterRowView->IsTitleFilterButtonShown(column, ACol, ARow);
    state.SortMarker = column->GetTitle()->GetSortMarker();

    canvas->GetFont()->Assign(column->GetTitle()->GetFont());
    TDBGridTitlePainterQz painter{*this};
    painter.FireGetBtnParams(column, canvas->GetFont(), state);
    // Starts from the title's font again before the next calls. Otherwise a handler that enlarges
    // the font by one would have done so twice, as FireGetBtnParams is called two times.
    canvas->GetFont()->Assign(column->GetTitle()->GetFont());
    if (TDBGridQzCenter* centre = GetDBGridCenter())
        centre->GetBtnParams(this, column, canvas, state);
    painter.FireGetBtnParams(column, canvas->GetFont(), state);

    state.Selected = IsGridCellSelected(ACol, ARow, String(), DataCol);
    // Has to follow the handlers, as it works from the font and colour they leave. The font colour
    // is read from the canvas only afterwards, so that it is the one this call settled on.
    state.Highlighted = GetCellDrawColors(ACol, ARow, canvas->GetFont(), state.Color, state.Selected, State, AreaKind,
                                          DataRow, DataCol);
    if (DataCol == GetSelectedIndex() && ThemesEnabledQz() && IsRowPanelActive())
        state.Color = BlendColorsByPercent(state.Color, clBlack, 10);
    state.FontColor = canvas->GetFont()->GetColor();
    // Multi-level titles, a set row height or extra row lines make room for several lines. The
    // caption is then centred vertically, and a pressed title moves by 2 pixels instead of 1.
    state.MultiLineRows = IsMultiTitleActive() || params->GetRowHeight() != 0 || params->GetRowLines() != 0;
    state.Layout = state.MultiLineRows ? tlCenter : tlTop;
    state.Orientation = column->GetTitle()->GetOrientation();
    state.BorderInFillStyle = params->GetBorderInFillStyle();
    state.CellBorderInFillStyle = state.BorderInFillStyle && ACol != TDBGridLineRulesQz(*this).LastVisibleCol();
    PaintTitleCellContent(column, rect, state, State);
    if (leaf && leaf->Parent && leaf->Parent != FPrivate->HeadTree.get()) {
        // Without a style the selection is the system's highlight.
        const TColor selection = GetStyle() ? GetStyle()->GetSelectionColor() : TColor(clHighlight);
        // PaintMultiTitleLevels takes its fill from the brush, so the colour must be set right
        // before the call. A parent level can cover several columns, so it shows the selection
        // only when the whole grid is selected.
        canvas->GetBrush()->SetColor(GetSelectionType() == gstAll ? selection
                                                                  : GetColumnDefValues()->GetTitle()->GetColor());
        PaintMultiTitleLevels(leaf, rect, column->GetTitle()->GetEndEllipsis());
    }
}

// Works through background, filter button, image, room for the sort marker, caption, marker and
// funnel, in this order. content is the cell's inner area, and text is what remains of it for the
// caption.
void TCustomDBGridQz::PaintTitleCellContent(TColumnQz* Column, const TRect& Rect, TDBGirdDrawTitleStateQz& State,
                                            TGridDrawState DrawState)
{
    TCanvas* canvas = GetCanvas();
    TColumnTitleQz* title = Column->GetTitle();
    TDBGridTitleParamsQz* params = GetTitleParams();
    canvas->GetBrush()->SetColor(State.Color);
    const bool gradient = params->GetActualFillStyle() == cfstGradientQz;
    const bool themedLook = State.ThemedFill || gradient;
    TDBGridTitlePainterQz painter{*this};
    TRect content = painter.FillBackground(Rect, State, DrawState, themedLook);
    canvas->GetBrush()->SetColor(State.Color);
    // On a themed or gradient fill the text is drawn with a clear brush, as a solid one would cut
    // a plain box out of the background. The guard restores the solid style for the cells that
    // follow.
    canvas->GetBrush()->SetStyle(themedLook ? bsClear : bsSolid);
    const auto solid = qScopeGuard([&] { canvas->GetBrush()->SetStyle(bsSolid); });

    // With the classic 3D frame the caption's margin of 2 drops to 1; pressing a single-line title
    // adds shift, which gives 2 - 1 + 1 = 2. Image, caption, marker and funnel share the shift, so
    // they move together.
    const Integer offset = State.Draw3D && !State.ThemedFill ? -1 : 0;
    const Integer shift = !State.Down ? 0 : (State.MultiLineRows ? 2 : 1);
    TRect text = content;
    if (State.FilterButton)
        FPrivate->FilterRowView->PaintTitleFilterButton(Column, content, text, State);

    TCustomImageList* images = params->GetImages();
    const bool hasImage = images && title->GetImageIndex() != -1;
    const Integer imageWidth = hasImage ? images->GetWidth() : 0;
    if (hasImage) {
        TRect imageRect = text;
        // Beside a caption the image takes its width and one pixel from the left. Alone it has the
        // whole area, and the text rectangle is emptied.
        if (title->GetShowImageAndText()) {
            imageRect.Right = imageRect.Left + imageWidth + 1;
            text.Left = imageRect.Right;
        } else {
            text.Right = text.Left;
        }
        const Integer dx = imageRect.Left == Rect.Left ? 2 : 0;
        const TAlignment alignment = IsTitleMultiTitle() ? taCenter : title->GetAlignment();
        DrawImageListCell(canvas, images, nullptr, imageRect, alignment, dx + shift, title->GetImageIndex());
    }

    Integer markerWidth = 0;
    Integer indexWidth = 0;
    if (State.SortMarker != smNoneQz) {
        markerWidth = TDBGridTitlePainterQz::SortMarkerAreaWidth;
        // A single sorted column needs no number. The index is measured in its own font; assigning
        // the title's font back also brings back that font's colour, which is why the colour
        // chosen for the cell is set again.
        if (State.ShowSortIndex && painter.SortMarkedColumnCount() >= 2) {
            canvas->GetFont()->Assign(SortMarkerFont);
            indexWidth = canvas->TextWidth(IntToStr(title->GetSortIndex()));
            canvas->GetFont()->Assign(title->GetFont());
            canvas->GetFont()->SetColor(State.FontColor);
        }
        // A narrow title drops the marker first, which gives all but 2 of
        // its pixels back to the text, then the index.
        if (text.Width() - markerWidth - indexWidth < imageWidth)
            markerWidth = TDBGridTitlePainterQz::DroppedSortMarkerWidth;
        // Tested again with the smaller marker width, so the index stays when dropping the marker
        // was enough. Without an image the limit is 0: a part goes only when marker and index
        // together are wider than the text area.
        if (text.Width() - markerWidth - indexWidth < imageWidth)
            indexWidth = 0;
        text.Right -= markerWidth + indexWidth;
    }

    const bool showText = !hasImage || title->GetShowImageAndText();
    if (showText && !IsRectEmpty(text)) {
        if (State.Orientation == tohVertical)
            WriteVerticalText(canvas, text, false, 2, 2, State.Caption, title->GetAlignment(), tlBottom, false,
                              false);
        else
            DrawCellText(Column, false, !State.MultiLineRows, 0, 0, title->GetEndEllipsis(), State.MultiLineRows,
                         State.Layout, title->GetAlignment(), State.Caption, 2 + offset + shift, 2 + offset + shift,
                         text);
    }
    // markerWidth doubles as a flag: a dropped marker holds the other width and is not painted.
    // The marker gets content, because its room has already been taken off text.
    if (markerWidth == TDBGridTitlePainterQz::SortMarkerAreaWidth)
        painter.PaintSortMarker(Column, content, State, shift, indexWidth);
    // Needs the filter inside the titles and an expression on this column. The funnel sits in a 6
    // by 6 square at the top right: with content.Right at 100 it covers 94 to 100, moved by shift
    // when pressed.
    if (GetSTFilter()->GetLocation() == stflInTitleFilterQz &&
        Column->GetSTFilter()->Expression().FirstOp != stfoNoneQz)
        PaintTitleButtonFrame(TRect{content.Right - 6 + shift, content.Top + shift, content.Right + shift,
                                    content.Top + 6 + shift},
                              State.Highlighted);
}

// The parent levels above a multi-level title cell, each once per paint.
void TCustomDBGridQz::PaintMultiTitleLevels(THeadTreeNode* Leaf, const TRect& Rect, bool EndEllipsis)
{
    TCanvas* canvas = GetCanvas();
    TDBGridTitleParamsQz* params = GetTitleParams();
    // The caller hands the fill over in the brush. It is read once, before the painting of the
    // first level can change it.
    const TColor fillColor = canvas->GetBrush()->GetColor();
    THeadTreeNode* node = Leaf;
    TRect childRect = Rect;
    while (node->Parent && node->Parent != FPrivate->HeadTree.get()) {
        THeadTreeNode* parent = node->Parent;
        // A painted parent was reached earlier in this pass by the same climb, so the levels above
        // it are painted as well and the walk can end.
        if (parent->Painted)
            return;
        TRect r;
        r.Bottom = childRect.Top;
        r.Top = r.Bottom - parent->Height;
        r.Left = childRect.Left;
        // Steps back over the siblings to the left, each with one pixel for its line. For a node
        // at 200 behind siblings of 50 and 30 with lines on, the parent starts at 200 - 51 - 31 =
        // 118. The full parent is thus found from any of its children, even when the first ones
        // are scrolled out of view.
        for (THeadTreeNode* sibling = parent->FirstChild; sibling != node; sibling = sibling->NextNode)
            r.Left -= sibling->Width + (params->GetVertLines() ? 1 : 0);
        r.Right = r.Left + parent->Width;
        TDBGridTitlePainterQz(*this).PaintLevel(parent, r, fillColor, EndEllipsis);
        parent->Painted = true;
        node = parent;
        childRect = r;
    }
}

// The whole filter-row cell, or the fill of a title cell; answers
// whether the selection colours applied. Also known as
// PaintIndicatorRecNo.
bool TCustomDBGridQz::PaintTitleCellBackground(Integer ACol, Integer ARow, bool& ColorsChanged,
                                               TGridDrawState State, const TRect& Rect, bool UseColumnColor,
                                               Integer DataCol)
{
    TCanvas* canvas = GetCanvas();
    ColorsChanged = false;
    TSTDBGridQzFilter* filter = GetSTFilter();
    const bool filterCell = filter->GetVisible() && filter->GetLocation() == stflUnderTitleFilterQz &&
                            ARow == GetTopDataOffset() - 1 && (!IsIndicatorVisible() || ACol > 0) &&
                            IsFilterCellEditable(DataCol);
    if (!filterCell) {
        TColor color = UseColumnColor && DataCol >= 0 ? GetColumns()->GetColumn(DataCol)->GetTitle()->GetColor()
                                                      : GetFixedColor();
        // The colours are looked up as for a title, also for a filter-row cell without an editable
        // filter, which is filled like one.
        const TGridCellTypeQz titleKind{1, 0};
        ColorsChanged = GetCellDrawColors(ACol, ARow, canvas->GetFont(), color,
                                          IsGridCellSelected(ACol, ARow, String(), DataCol), State, titleKind, ARow,
                                          DataCol);
        // The themed painter uses the style directly, so without a style the plain fill is taken.
        if (IsCellFillThemed(1, 0) && GetStyle())
            PaintThemedTitleCellBackground(ACol, ARow, State, Rect, color);
        else
            FillRectWith(canvas, Rect, color);
        return ColorsChanged;
    }
    return FPrivate->FilterRowView->PaintFilterCell(ACol, ARow, ColorsChanged, State, Rect, DataCol);
}

// The style's themed header background, with the filter row's lines.
void TCustomDBGridQz::PaintThemedTitleCellBackground(Integer ACol, Integer ARow, TGridDrawState State,
                                                     const TRect& Rect, TColor Color)
{
    TDBGridCellFrameParamsQz params;
    params.Color = Color;
    params.FillStyle = GetTitleActualFillStyle();
    params.Draw3D = IsDrawCell3D(ACol, ARow, State, Rect);
    params.HorzLineColor = GetSTFilter()->GetHorzLineColor();
    params.VertLineColor = GetSTFilter()->GetVertLineColor();
    TRect content;
    GetStyle()->PaintFixedCellFrame(this, GetCanvas(), Rect, true, content, params);
}

// ---------------------------------------------------------------------------
// Overrides of the axis grid the painters reach

Integer TCustomDBGridQz::GetSortMarkerStyle()
{
    return GetTitleParams()->GetSortMarkerStyle();
}

TColor TCustomDBGridQz::GetFixedColor()
{
    // The title colour follows the fixed colour until it is set.
    TDBGridTitleParamsQz* title = GetTitleParams();
    return title && title->GetColorStored() ? title->GetColor() : TCustomDBAxisGridQz::GetFixedColor();
}

TAlignment TCustomDBGridQz::GetDefaultTitleAlignment()
{
    return IsTitleMultiTitle() ? taCenter : taLeftJustify;
}

void TCustomDBGridQz::DrawCellButtonFace(const TRect& Rect, bool Highlighted, TAxisColCellParamsQz* Params, bool Flag)
{
    const bool splitButton = GetStyle() && GetStyle()->GetThemeTitleFillElement() == gtfeSplitButtonQz;
    const TRect clip = Flag && splitButton ? TRect() : Rect;
    DrawThemedElement(Flag ? 1 : GetCellButtonStyle(), Rect, clDefault, false, false, clip, Highlighted, false);
}

// The style's frame adjustment.
void TCustomDBGridQz::AdjustFrameRect(TRect& Rect, bool WidenRight, bool WidenBottom)
{
    AdjustThemedTitleRect(GetStyle(), Rect, WidenRight, WidenBottom);
}

bool TCustomDBGridQz::GetDefaultDrawFocusFrame()
{
    return GetStyle() ? GetStyle()->GetIsDrawFocusRect() : TCustomDBAxisGridQz::GetDefaultDrawFocusFrame();
}

bool TCustomDBGridQz::IsThemedSelectionState(Integer ACol, Integer ARow, TGridDrawState State, Integer DataRow,
                                             Integer DataCol)
{
    return UseThemedSelection(State);
}
