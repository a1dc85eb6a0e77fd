// The data grid's paint entry and the painters of indicator and title
// cells: the dispatch of every cell, row markers, record numbers, row
// check boxes, title backgrounds, captions, sort markers, filter buttons,
// the parent levels of multi-level titles, the 3D decision and the small
// glyphs of the indicator and the title filters.
#include "DBGridQzCenter.h"
#include "DBGridQzFilter.h"
#include "DBGridQzFilterRowView.h"
#include "DBGridQzGrid.h"
#include "DBGridQzRowDetailView.h"
#include "DBGridQzRowPanelView.h"
#include "DBGridQzStyle.h"
#include "DBGridQzUnit.h"
#include "DBGridQzHelpers_p.h"

#include "ToolCtrlsQz.h"

#include <QScopeGuard>

namespace {

// Paints the grid cell by cell: DrawCell asks GetCellType for a cell's area, kind and data
// coordinates and hands it to one painter. The indicator and title painters settle colours and
// pressed or selected state first, fill the background, and then lay glyphs and text over it,
// narrowing the text rectangle for what stands beside it. Paint clears the state shared by one
// pass, such as the Painted flags of the head tree and the duplicate marks, before the inherited
// Paint runs. All painters work on one canvas, so a font or brush left by one step is seen by the
// next unless it is set again.
constexpr Integer MarkerStripWidth = 11;
// PaintTitleCellContent takes this width off the caption and PaintTitleSortMarker centres the
// marker in it, so both must keep using the same value.
constexpr Integer SortMarkerAreaWidth = 16;

// The right-pointing arrow of the themed row marker.
constexpr TPoint IndicatorArrowSegments[] = {
    {0, 0}, {1, 0}, {0, 1}, {2, 1}, {0, 2}, {3, 2}, {0, 3}, {4, 3}, {0, 4}, {5, 4},
    {0, 5}, {4, 5}, {0, 6}, {3, 6}, {0, 7}, {2, 7}, {0, 8}, {0, 9},
};
// The star of the inserting row.
constexpr TPoint InsertMarkSegments[] = {{2, 1}, {2, 6}, {0, 2}, {5, 5}, {0, 5}, {5, 2}, {0, 3}, {5, 3}};
// The box the row markers are centred in.
constexpr Integer IndicatorGlyphSize = 10;
// The downward triangle of the indicator title's drop-down sign.
constexpr TPoint DropDownSignSegments[] = {{0, 0}, {7, 0}, {1, 1}, {6, 1}, {2, 2}, {5, 2}, {3, 3}, {4, 3}};
// The downward arrow of an in-title filter button.
constexpr TPoint TitleFilterArrowSegments[] = {{0, 0}, {5, 0}, {1, 1}, {4, 1}, {2, 2}, {3, 2},
                                               {2, 3}, {3, 3}, {2, 4}, {3, 4}, {3, 5}, {3, 5}};

// Leaves the canvas brush solid and in Color, whatever it was before.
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
    // While the snapshot is shown no cell is painted, and the per-pass state below stays as the
    // last full paint left it.
    if (FSnapshotShown) {
        GetCanvas()->Draw(0, 0, FSnapshot.get());
        return;
    }
    PaintedGroupRows().clear();
    FSTFilter->UpdateButtonHeight();
    // PaintMultiTitleLevels stops at a parent that is already marked as painted, so a mark left
    // over from the previous pass would keep the upper title levels from being drawn in this one.
    ClearPaintedMarks(FHeadTree.get());
    ResetDuplicateMarks();
    TCustomDBAxisGridQz::Paint();
    // Comes after the cells so that it lies on top of them.
    if (GetEmptyDataInfo()->IsShowing())
        GetEmptyDataInfo()->Paint();
}

// The switch takes effect at the next Paint, which Invalidate requests; the request goes out even
// when Value is unchanged.
void TCustomDBGridQz::SetSnapshotShown(bool Value)
{
    FSnapshotShown = Value;
    Invalidate();
}

void TCustomDBGridQz::ResetDuplicateMarks()
{
    FDuplicateMarks.clear();
    // Without a column that hides duplicates the table stays empty. The range tests in
    // IsDuplicateMarked and MarkDuplicate then turn every query into false and every mark into a
    // no-op.
    if (!HasHideDuplicatesColumns())
        return;
    // One flag per column and visible row, with two rows to spare: 3 columns and 10 visible rows
    // give 3 vectors of 12 flags, all false.
    FDuplicateMarks.assign(GetColumns()->GetCount(), std::vector<bool>(GetVisibleRowCount() + 2, false));
}

// Rows outside the table count as unmarked. Only the upper end of DataCol is tested, so the caller
// must pass 0 or more.
bool TCustomDBGridQz::IsDuplicateMarked(Integer DataCol, Integer DataRow) const
{
    return DataCol < Integer(FDuplicateMarks.size()) && DataRow >= 0 &&
           DataRow < Integer(FDuplicateMarks[DataCol].size()) && FDuplicateMarks[DataCol][DataRow];
}

// A position beyond the table is ignored rather than growing it; as above, DataCol must not be
// negative.
void TCustomDBGridQz::MarkDuplicate(Integer DataCol, Integer DataRow)
{
    if (DataCol < Integer(FDuplicateMarks.size()) && DataRow >= 0 &&
        DataRow < Integer(FDuplicateMarks[DataCol].size()))
        FDuplicateMarks[DataCol][DataRow] = true;
}

// ---------------------------------------------------------------------------
// Drawing services

void TCustomDBGridQz::CenterCheckBoxRect(TRect& Rect)
{
    // Shrinks Rect in place to a centred box. Left and Top move first and the far edges are then
    // derived from them. For a box of 13 by 13 in a cell of 18 by 20, Left moves by 5 / 2 = 2 and
    // Top by 7 / 2 = 3.
    const TSize box = DefaultCheckBoxSizeQz();
    Rect.Left += (Rect.Width() - box.cx) / 2;
    Rect.Top += (Rect.Height() - box.cy) / 2;
    Rect.Right = Rect.Left + box.cx;
    Rect.Bottom = Rect.Top + box.cy;
}

bool TCustomDBGridQz::IsRowFocusRectDrawn()
{
    return GetOptions().Contains(dgRowSelect) && GetDefaultDrawFocusFrame();
}

bool TCustomDBGridQz::IsDrawCell3D(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect)
{
    // Column and row are made relative to the data area: a is negative in the indicator and b is
    // negative in the title rows.
    const Integer a = ACol - GetIndicatorColCount();
    const Integer b = ARow - GetTopDataOffset();
    const TDBGridQzOptions options = GetOptionsQz();
    const bool fixed = State.Contains(gdFixed);
    // Footer rows are numbered after the ordinary rows. With a row count of 12 and a top offset of
    // 2, b > 9 holds from ARow 12 on.
    const bool inFooter = GetAllFooterRowCount() > 0 && b > GetRowCount() - GetTopDataOffset() - 1;
    // Four independent options can each raise a cell: fixed cells of the indicator or titles,
    // footer cells, data cells, and the frozen columns, which lie between the indicator and the
    // end of the fixed columns.
    bool result = (fixed && options.Contains(dghFixed3D) && (a < 0 || b < 0)) ||
                  (options.Contains(dghFooter3D) && !fixed && inFooter) ||
                  (options.Contains(dghData3D) && !fixed && !inFooter) ||
                  (options.Contains(dghFrozen3D) && a >= 0 && b >= 0 && a < GetFixedColCount() - GetIndicatorColCount() &&
                   b < GetRowCount());
    // Row -1 is the one directly above the data, where the filter row sits. Its editable cells
    // stay flat even when the fixed cells around them are raised.
    if (result && b == -1 && GetFilterRowCount() > 0 && IsFilterCellEditable(a))
        result = false;
    return result;
}

void TCustomDBGridQz::PaintBorder()
{
    TCustomDBAxisGridQz::PaintBorder();
    // The extra lines are needed only where both scroll bars meet inside a border one pixel wide,
    // and only in left-to-right layout, since the corner is computed at the right side.
    if (GetBorderWidth() != 1 || UseRightToLeftAlignment() || !GetHorzScrollBar()->IsShown() ||
        !GetVertScrollBar()->IsShown())
        return;
    const HDC dc = GetNonClientDC();
    if (!dc)
        return;
    const TRect window(0, 0, GetWidth(), GetHeight());
    // The square where the scroll bars meet, moved up and left by one pixel to stay inside the
    // border. A window of 300 by 200 with bars 17 wide gives 283, 183 to 300, 200, and after the
    // move 282, 182 to 299, 199.
    TRect corner{window.Right - GetSystemMetrics(SM_CXVSCROLL), window.Bottom - GetSystemMetrics(SM_CYHSCROLL),
                 window.Right, window.Bottom};
    OffsetRect(corner, -1, -1);
    TCanvas canvas;
    canvas.SetHandle(dc);
    // Declared after the canvas, so it runs before the canvas is destroyed and takes the window's
    // device context away from it first.
    const auto detach = qScopeGuard([&] { canvas.SetHandle(0); });
    canvas.GetPen()->SetColor(clBtnFace);
    // One stroke up the left edge and along the top edge; the right and bottom edges are left as
    // the inherited border painted them.
    const TPoint edge[] = {Point(corner.Left, corner.Bottom - 1), Point(corner.Left, corner.Top),
                           Point(corner.Right, corner.Top)};
    canvas.Polyline(edge);
}

bool TCustomDBGridQz::IsFilterCellEditable(Integer DataCol)
{
    // The range test comes first because callers pass unchecked indexes: IsDrawCell3D hands over
    // negative ones for indicator cells, and PaintTitleCellBackground may get -1.
    return DataCol >= 0 && DataCol < GetColumns()->GetCount() && GetColumns()->GetColumn(DataCol)->GetVisible() &&
           GetColumns()->GetColumn(DataCol)->GetSTFilter()->GetVisible() && GetFilterRowCount() > 0;
}

bool TCustomDBGridQz::IsCellFillThemed(Integer Area, Integer Kind)
{
    if (!ThemesEnabledQz())
        return false;
    // The order of the tests decides which settings apply. Kind 0 follows the title parameters
    // even in the indicator area, and a footer cell in the indicator follows the indicator
    // parameters, not those of the footer. Kinds not named here are never themed outside the
    // indicator.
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

// Themed: the markers drawn from segments; classic: the indicator images.
void TCustomDBGridQz::PaintIndicatorGlyph(Integer Index, const TRect& Rect, Integer DX, Integer DY)
{
    // Index must lie between 0 and 4, the range IndicatorGlyphIndex answers, as it is a subscript
    // into the image table: 1 picks image 5 and 4 picks image 6. If there is no image list, the
    // segments below are used even with themes off.
    if (!ThemesEnabledQz() && IndicatorImages) {
        DrawCentredImage(GetCanvas(), IndicatorImages, ClassicIndicatorImages[Index], Rect, DX, DY);
        return;
    }
    // Centres a box of 10 by 10 and lowers it by one pixel. A strip from 20 to 40 gives a left
    // edge of (60 - 10) / 2 = 25 before DX is added.
    const TPoint origin{(Rect.Left + Rect.Right - IndicatorGlyphSize) / 2 + DX,
                        (Rect.Top + Rect.Bottom - IndicatorGlyphSize) / 2 + 1 + DY};
    if (Index == 3) {
        DrawGradientSegments(GetCanvas(), origin, InsertMarkSegments, clWindowText, clWindowText);
        return;
    }
    // Indexes 0 and 2 both keep this dark arrow, so in the themed look an edited row has the same
    // marker as a browsed one. A selected row gets a near-white arrow, and incremental search gets
    // its highlight colour at both ends of the gradient.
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
    if (!ThemesEnabledQz() && SortMarkerImages) {
        DrawCentredImage(GetCanvas(), SortMarkerImages, 2, Rect, 0, 0);
        return;
    }
    // The triangle is left out of a cell too low for it instead of spilling over the neighbours.
    if (Rect.Height() < 7)
        return;
    // For the strip from 88 to 100 the left edge is (188 - 7) / 2 + 1 = 91, with the division
    // rounding down.
    const TPoint origin{(Rect.Left + Rect.Right - 7) / 2 + 1, (Rect.Top + Rect.Bottom - 7) / 2};
    if (Down)
        DrawGradientSegments(GetCanvas(), origin, DropDownSignSegments, clWhite,
                             BlendColorsByPercent(clWhite, clBlack, 7));
    else
        DrawGradientSegments(GetCanvas(), origin, DropDownSignSegments, cl3DDkShadow,
                             BlendColorsByPercent(cl3DDkShadow, clBlack, 30));
}

void TCustomDBGridQz::PaintTitleFilterArrow(const TRect& Rect, bool Down)
{
    // Unlike the indicator's sign, this arrow takes its dark tone from the grid line colours, so
    // it changes with them. Down changes only the colours; the position follows from Rect alone.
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
    // In the square of 6 by 6 that PaintTitleCellContent passes, these are simply Left and Top.
    // The rows of 6 and 4 then take y and y + 1, and the stem fills y + 2 to y + 5.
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
    // GetCellType fills in the data column before the data row, while the painters take the row
    // first, so take care when adding a call here.
    Integer dataCol = 0;
    Integer dataRow = 0;
    const TGridCellTypeQz type = GetCellType(ACol, ARow, dataCol, dataRow);
    // The order of the branches matters. Indicator cells go to their own painter in every mode. An
    // active row panel then takes everything except kind 1, and the row-detail test must come
    // before the plain data test, since both have kind 2. Kinds 0 and 1 end up in PaintTitleCell.
    if (type.Area == 0)
        PaintIndicatorCell(ACol, ARow, type, State, Rect, dataRow, dataCol);
    else if (IsRowPanelActive() && type.Kind != 1)
        FRowPanelView->PaintRowPanelRow(ACol, ARow, type, State, Rect, dataRow);
    else if (type.Kind == 4)
        PaintFooterCell(ACol, ARow, type, State, Rect, dataRow, dataCol);
    else if (type.Kind == 2 && ARow == FRowDetailView->GetRowDetailPanelRow())
        FRowDetailView->PaintRowDetailRowCell(ACol, ARow, type, State, Rect, dataRow, dataCol);
    else if (type.Kind == 2)
        PaintDataCell(ACol, ARow, type, State, Rect, dataRow, dataCol);
    else
        PaintTitleCell(ACol, ARow, type, State, Rect, dataRow, dataCol);
}

// ---------------------------------------------------------------------------
// Indicator cells

// The fixed-cell frame parameters of an indicator cell.
TDBGridCellFrameParamsQz TCustomDBGridQz::IndicatorFrameParams(const TRect& Rect, TColor Color, bool Title,
                                                               bool Pressed, bool Selected, bool Draw3D)
{
    TDBGridIndicatorParamsQz* indicator = GetIndicatorParams();
    TDBGridTitleParamsQz* title = GetTitleParams();
    TDBGridCellFrameParamsQz params;
    params.ClipRect = Rect;
    params.Color = Color;
    // The font colour is the title's for every indicator cell, data and footer rows included.
    params.FontColor = title->GetFont()->GetColor();
    // clDefault stands for no second colour; only a title cell whose second colour has been set
    // passes a real one.
    params.SecondColor = Title && title->GetSecondColorStored() ? title->GetSecondColor() : clDefault;
    params.FillStyle = Title ? title->GetActualFillStyle() : indicator->GetActualFillStyle();
    // A border flag comes out true when the title draws its border within the fill, or when the
    // indicator has no line in that direction. The title setting counts for data and footer cells
    // of the indicator as well.
    params.HorzBorder = title->GetBorderInFillStyle() || !indicator->GetHorzLines();
    params.VertBorder = title->GetBorderInFillStyle() || !indicator->GetVertLines();
    params.HorzLineColor = indicator->GetActualHorzLineColor();
    params.VertLineColor = indicator->GetActualVertLineColor();
    params.Pressed = Pressed;
    params.Down = Pressed;
    params.Selected = Selected;
    params.Draw3D = Draw3D;
    return params;
}

// Picks one of three ways to fill the cell: the themed element, the fixed-cell frame of the style,
// or a plain fill when there is no style.
void TCustomDBGridQz::PaintIndicatorCellBackground(const TRect& Rect, TColor Color, bool Title, bool Pressed,
                                                   bool Selected, bool Draw3D, bool Themed)
{
    TCanvas* canvas = GetCanvas();
    if (Themed) {
        TRect element = Rect;
        // The element is made larger than the cell while the clip stays at Rect, so its right edge
        // falls outside and is cut off. The bottom edge is cut off too, unless the border belongs
        // to the fill.
        if (Title && GetTitleParams()->GetFillStyle() == cfstThemedQz) {
            element.Right += 2;
            if (!GetTitleParams()->GetBorderInFillStyle())
                element.Bottom += 2;
        }
        DrawThemedElement(1, element, Color, Draw3D, Selected, Rect, Pressed, false);
        return;
    }
    TRect content;
    const TDBGridCellFrameParamsQz params = IndicatorFrameParams(Rect, Color, Title, Pressed, Selected, Draw3D);
    if (TDBGridQzStyle* style = GetStyle())
        style->PaintFixedCellFrame(this, canvas, Rect, true, content, params);
    else
        FillRectWith(canvas, Rect, Color);
}

void TCustomDBGridQz::PaintIndicatorCell(Integer ACol, Integer ARow, TGridCellTypeQz AreaKind, TGridDrawState State,
                                         const TRect& Rect, Integer DataRow, Integer DataCol)
{
    TCanvas* canvas = GetCanvas();
    const bool draw3D = IsDrawCell3D(ACol, ARow, State, Rect);
    const bool themed = IsCellFillThemed(0, AreaKind.Kind);
    const bool allSelected = GetSelectionType() == gstAll;
    // Must come before GetCellDrawColors, which receives this font together with the colour and
    // may adjust both.
    canvas->GetFont()->Assign(GetFont());
    TColor color = GetIndicatorParams()->GetColor();
    if (AreaKind.Kind == 0) {
        color = GetTitleParams()->GetColor();
        if (allSelected)
            GetCellDrawColors(ACol, ARow, canvas->GetFont(), color, true, State, AreaKind, DataRow, DataCol);
        const bool pressed = GetIndicatorTitle()->GetTitleButton() && (GetPressedTitleCell().Col == ACol && GetPressedTitleCell().Row == ARow);
        PaintIndicatorCellBackground(Rect, color, true, pressed, allSelected, draw3D, themed);
        if (GetIndicatorTitle()->GetShowDropDownSign()) {
            // The sign has a strip 12 pixels wide at the right edge and moves by 2 pixels with the
            // pressed cell. PaintIndicatorDropDownSign does not shift it itself.
            TRect sign{Rect.Right - 12, Rect.Top, Rect.Right, Rect.Bottom};
            if (pressed)
                OffsetRect(sign, 2, 2);
            PaintIndicatorDropDownSign(pressed, sign);
        }
        return;
    }
    // The data painter reads the data set, so with an inactive link the cell falls through to the
    // plain background below.
    if (AreaKind.Kind == 2 && GetDataLink()->GetActive()) {
        PaintIndicatorDataCell(ACol, ARow, AreaKind, State, Rect, DataRow, DataCol, color, draw3D, themed);
        return;
    }
    if (allSelected)
        GetCellDrawColors(ACol, ARow, canvas->GetFont(), color, true, State, AreaKind, DataRow, DataCol);
    PaintIndicatorCellBackground(Rect, color, false, false, allSelected, draw3D, themed);
    // Only the first footer row shows the count; further footer rows keep a bare background.
    if (AreaKind.Kind == 4 && DataRow == 0 && GetOptionsQz().Contains(dghShowRecNo))
        PaintIndicatorRecordCount(Rect);
}

// The record count in the first footer row of the indicator.
void TCustomDBGridQz::PaintIndicatorRecordCount(const TRect& Rect)
{
    TDataSet* dataSet = GetDataLink()->GetDataSet();
    // While a record is being inserted no count is shown, and neither is one below 1.
    if (!dataSet || !dataSet->GetActive() || dataSet->GetState() == dsInsert)
        return;
    const Integer count = dataSet->GetRecordCount();
    if (count < 1)
        return;
    WriteRecNoText(IntToStr(count), Rect);
}

void TCustomDBGridQz::WriteRecNoText(const String& Text, const TRect& Rect)
{
    TCanvas* canvas = GetCanvas();
    // The font is taken afresh from the grid, one size smaller, so a font colour chosen for a
    // selected cell does not carry over to the number.
    canvas->GetFont()->Assign(GetFont());
    canvas->GetFont()->SetSize(GetFont()->GetSize() - 1);
    // A clear brush keeps the background already painted behind the digits. It is set back to
    // solid below because later cells fill with the same brush.
    canvas->GetBrush()->SetStyle(bsClear);
    WriteCellText(canvas, Rect, false, 1, 0, Text, taRightJustify, tlCenter, false, false, 0, 0, false, true);
    canvas->GetBrush()->SetStyle(bsSolid);
}

// Lays the cell out from right to left: the row marker, then the check box, then the record number
// in what is left. The record's own values are read first, because the background depends on
// whether the row is selected.
void TCustomDBGridQz::PaintIndicatorDataCell(Integer ACol, Integer ARow, TGridCellTypeQz AreaKind,
                                             TGridDrawState State, const TRect& Rect, Integer DataRow,
                                             Integer DataCol, TColor Color, bool Draw3D, bool Themed)
{
    TCanvas* canvas = GetCanvas();
    TDataSet* dataSet = GetDataLink()->GetDataSet();
    const bool current = IsCurrentDataRow(DataRow);
    // The current row is darkened before the selection colours are worked out, so
    // GetCellDrawColors starts from the darker tone.
    if (current && ThemesEnabledQz())
        Color = BlendColorsByPercent(Color, clBlack, 10);
    bool selected = false;
    Integer recNo = 0;
    // Bookmark and record number belong to the row only between SelectDrawRecord and
    // RestoreDrawRecord. The guard ends that span with this block, before anything is painted. A
    // row beyond the data keeps record number 0, which yields an empty text later.
    if (DataRow < GetDataRowCount()) {
        SelectDrawRecord(DataRow);
        const auto restore = qScopeGuard([&] { RestoreDrawRecord(); });
        selected = IsIndicatorRowSelected(DataCol);
        recNo = dataSet->GetRecNo();
    }
    if (selected)
        GetCellDrawColors(ACol, ARow, canvas->GetFont(), Color, true, State, AreaKind, DataRow, DataCol);
    PaintIndicatorCellBackground(Rect, Color, false, false, selected, Draw3D, Themed);

    const bool showRecNo = GetOptionsQz().Contains(dghShowRecNo);
    // The marker strip is 9 pixels wide beside record numbers, 11 without them, and absent when
    // dgIndicator is off.
    const Integer markerWidth = GetOptions().Contains(dgIndicator) ? (showRecNo ? 9 : MarkerStripWidth) : 0;
    if (markerWidth > 0 && current) {
        const Integer glyph = IndicatorGlyphIndex(dataSet->GetState(), selected);
        PaintIndicatorGlyph(glyph, TRect{Rect.Right - markerWidth, Rect.Top, Rect.Right, Rect.Bottom},
                            showRecNo ? 0 : 1, 0);
    }
    // Recorded for the current row even when there is no marker strip.
    if (current)
        FIndicatorMarkerRow = ARow;
    // The right edge of the space still free. For a cell from 0 to 40 with record numbers and a
    // check box strip of 18, the marker takes 31 to 40, the box strip 13 to 31 and the number 0 to
    // 13.
    Integer right = Rect.Right - markerWidth;
    if (GetIndicatorOptions().Contains(gioShowRowselCheckboxesQz)) {
        const Integer stripWidth = GetIndicatorCheckBoxWidth();
        const TRect strip{right - stripWidth, Rect.Top, right, Rect.Bottom};
        TRect box = strip;
        CenterCheckBoxRect(box);
        TRect hotStrip = strip;
        // Widened by the grid line on both sides so that the pointer resting on the line still
        // counts as over the check box.
        InflateRect(hotStrip, GetGridLineWidth(), 0);
        const TGridCoord hot = GetHotTrackCell();
        const bool isHot = hot.Col == ACol && hot.Row == ARow && IsMouseInRect(hotStrip);
        DrawButtonControl(canvas, box, Color, bdkCheckBoxQz, 0, GetFlat(), isHot, true, selected ? 1 : 0);
        right -= stripWidth;
    }
    if (showRecNo)
        WriteRecNoText(IndicatorRecNoText(recNo, current), TRect{Rect.Left, Rect.Top, right, Rect.Bottom});
}

// Selection matters only while browsing, where it also wins over incremental search. An edited or
// inserting row keeps its own marker, and any other state falls back to the plain arrow.
Integer TCustomDBGridQz::IndicatorGlyphIndex(TDataSetState State, bool Selected)
{
    switch (State) {
    case dsBrowse: return Selected ? 1 : (GetInIncSearch() ? 4 : 0);
    case dsEdit: return 2;
    case dsInsert: return 3;
    default: return 0;
    }
}

// The data set must already stand on the row in question, because the bookmark is taken from its
// current position; PaintIndicatorDataCell calls this between selecting and restoring the draw
// record. Selection types other than record bookmarks and everything do not mark rows here.
bool TCustomDBGridQz::IsIndicatorRowSelected(Integer DataCol)
{
    if (!GetOptions().Contains(dgMultiSelect) || !GetDataLink()->GetActive())
        return false;
    const TDBGridQzSelectionType kind = GetSelectionType();
    if (kind != gstRecordBookmarks && kind != gstAll)
        return false;
    return IsGridCellSelected(0, 0, GetDataLink()->GetDataSet()->GetBookmark(), DataCol);
}

String TCustomDBGridQz::IndicatorRecNoText(Integer RecNo, bool Current)
{
    TDataSet* dataSet = GetDataLink()->GetDataSet();
    return IndicatorRecNoTextQz(RecNo, dataSet->GetRecordCount(), Current, dataSet->GetState() == dsInsert,
                                GetIndicatorParams()->GetRecNoShowStep());
}

// The first, last and current records and every multiple of Step show their number. Others get a
// dash halfway between multiples or a middle dot. With Step 10 and 95 records, 1, 10, 20 and 95
// show as numbers, 5 and 15 as dashes and 7 as a dot.
String IndicatorRecNoTextQz(Integer RecNo, Integer RecordCount, bool Current, bool Inserting, Integer Step)
{
    // Numbers below 1 stand for no record. The row being inserted stays blank even though it is
    // the current one, so this test must precede the one for Current.
    if (RecNo < 1 || (Current && Inserting))
        return String();
    if (RecNo == 1 || RecNo == RecordCount || Current || (Step > 0 && RecNo % Step == 0))
        return IntToStr(RecNo);
    const String dot(QChar(0x00B7));
    // A step of 0 is treated like a negative one: a middle dot.
    if (Step <= 0 || Step % 2 != 0)
        return dot;
    // Reached only with an even positive step, as an odd one has no exact middle. With Step 10,
    // record 25 leaves 5, which equals 10 / 2.
    return RecNo % Step == Step / 2 ? String(QStringLiteral("-")) : dot;
}

// ---------------------------------------------------------------------------
// Title cells

bool TCustomDBGridQz::IsHotTrackAllowed()
{
    return GetGridState() == gsNormal && !GetMouseCapture();
}

// Collects everything the drawing needs in a state record, lets the event and the grid centre
// change it, adds the selection colours and then draws. Under multi-level titles the cell
// belonging to the column is only the leaf at the bottom; the levels above are painted last.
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
    // Kind 1 cells have no caption or sort marker and are finished here. PaintTitleCellBackground
    // passes the editable ones on to the filter row view.
    if (AreaKind.Kind == 1) {
        if (state.Draw3D && state.ThemedFill)
            DrawThemedElement(1, Rect, state.Color, true, false, Rect, false, false);
        bool highlighted = false;
        PaintTitleCellBackground(ACol, ARow, highlighted, State, Rect, true, DataCol);
        if (state.Draw3D && !state.ThemedFill)
            DrawCellEdges(canvas, Rect, GetFlat() && ThemesEnabledQz(), true, true, false);
        return;
    }
    state.Down = GetPressedTitleCell().Col == ACol && GetPressedTitleCell().Row == ARow;
    state.StyleThemed = state.ThemedFill && GetStyle() && GetStyle()->GetThemeTitleFillElement() == gtfeSplitButtonQz;
    TRect rect = Rect;
    THeadTreeNode* leaf = IsMultiTitleActive() ? GetColumnLeaf(DataCol) : nullptr;
    const bool lastColumn = ACol == GetColCount() - 1;
    if (leaf && params->GetVertLines() && !params->GetBorderInFillStyle()) {
        // The last column gets its line only when columns are fitted to the width and the grid
        // draws no boundaries. The rectangle loses the pixel in either case, which keeps the fill
        // off the line's place.
        if (!lastColumn || (GetAutoFitColWidths() && !GetGridLineParams()->GetGridBoundaries())) {
            canvas->GetPen()->SetColor(params->GetActualVertLineColor());
            canvas->MoveTo(Rect.Right - 1, Rect.Bottom);
            canvas->LineTo(Rect.Right - 1, Rect.Bottom - leaf->Height - 1);
        }
        --rect.Right;
    }
    if (leaf) {
        state.Caption = leaf->Caption;
        // The leaf takes only the lower part of the cell: in one from 0 to 60 with a leaf 20 high
        // the column's own title starts at 40, and the parents lie above it.
        rect.Top = Rect.Bottom - leaf->Height;
    } else {
        state.Caption = column->GetTitle()->GetCaption();
    }
    state.FilterButton = FFilterRowView->IsTitleFilterButtonShown(column, ACol, ARow);
    state.SortMarker = column->GetTitle()->GetSortMarker();

    canvas->GetFont()->Assign(column->GetTitle()->GetFont());
    // The event runs both before and after the grid centre, so the grid's own handler has the last
    // word. The font is reset in between, but colour, sort marker and pressed state keep what the
    // first call set. A handler that changes a value relative to what it receives therefore
    // applies the change twice.
    FireGetBtnParams(column, canvas->GetFont(), state);
    canvas->GetFont()->Assign(column->GetTitle()->GetFont());
    if (TDBGridQzCenter* centre = GetDBGridCenter())
        centre->GetBtnParams(this, column, canvas, state);
    FireGetBtnParams(column, canvas->GetFont(), state);

    // Comes after the event calls because GetCellDrawColors works on the colour and font they have
    // left.
    state.Selected = IsGridCellSelected(ACol, ARow, String(), DataCol);
    state.Highlighted =
        GetCellDrawColors(ACol, ARow, canvas->GetFont(), state.Color, state.Selected, State, AreaKind, DataRow, DataCol);
    if (DataCol == GetSelectedIndex() && ThemesEnabledQz() && IsRowPanelActive())
        state.Color = BlendColorsByPercent(state.Color, clBlack, 10);
    // Kept in the state because measuring the sort index replaces the canvas font, and the colour
    // has to be put back afterwards.
    state.FontColor = canvas->GetFont()->GetColor();
    state.MultiLineRows = IsMultiTitleActive() || params->GetRowHeight() != 0 || params->GetRowLines() != 0;
    state.Layout = state.MultiLineRows ? tlCenter : tlTop;
    state.Orientation = column->GetTitle()->GetOrientation();
    state.BorderInFillStyle = params->GetBorderInFillStyle();
    state.CellBorderInFillStyle = state.BorderInFillStyle && ACol != LastVisibleLineCol();
    PaintTitleCellContent(column, rect, state, State);
    if (leaf && leaf->Parent && leaf->Parent != FHeadTree.get()) {
        // The brush colour serves as an argument: PaintMultiTitleLevels reads it from the canvas
        // as the fill colour of all parent levels, so it must be set right before the call.
        canvas->GetBrush()->SetColor(GetSelectionType() == gstAll ? GetStyle()->GetSelectionColor()
                                                                  : GetColumnDefValues()->GetTitle()->GetColor());
        PaintMultiTitleLevels(leaf, rect, column->GetTitle()->GetEndEllipsis());
    }
}

// Columns without a field do not raise the event; their state stays as it is.
void TCustomDBGridQz::FireGetBtnParams(TColumnQz* Column, TFont* AFont, TDBGirdDrawTitleStateQz& State)
{
    if (OnGetBtnParams && Column->GetField())
        OnGetBtnParams(this, Column, AFont, State.Color, State.SortMarker, State.Down);
}

// Fills the title cell through the style, or with the title colour without
// one; answers the content rectangle.
TRect TCustomDBGridQz::FillTitleBackground(const TRect& Rect, const TDBGirdDrawTitleStateQz& State,
                                           TGridDrawState DrawState, bool Themed)
{
    TCanvas* canvas = GetCanvas();
    TRect content = Rect;
    TDBGridQzStyle* style = GetStyle();
    if (!style) {
        bool highlighted = false;
        // Column -1 rules out a filter cell, and the false flag makes the callee start from
        // GetFixedColor instead of a column's title colour.
        PaintTitleCellBackground(0, 0, highlighted, DrawState, Rect, false, -1);
        return content;
    }
    TDBGirdDrawTitleStateQz fill = State;
    // The style may use its themed fill only if both the caller and the state allow it, hence the
    // changed copy of the constant State.
    fill.StyleThemed = Themed && State.StyleThemed;
    style->PaintTitleCellBackground(this, canvas, Rect, true, content, DrawState, fill, Rect);
    return content;
}

// Works in layers: background, filter button, picture, caption, sort marker and funnel. The
// rectangle text loses room to the items beside the caption, while content remains the reference
// for marker and funnel. Room for the marker must be reserved before the caption is drawn.
void TCustomDBGridQz::PaintTitleCellContent(TColumnQz* Column, const TRect& Rect, TDBGirdDrawTitleStateQz& State,
                                            TGridDrawState DrawState)
{
    TCanvas* canvas = GetCanvas();
    TColumnTitleQz* title = Column->GetTitle();
    TDBGridTitleParamsQz* params = GetTitleParams();
    canvas->GetBrush()->SetColor(State.Color);
    const bool gradient = params->GetActualFillStyle() == cfstGradientQz;
    const bool themedLook = State.ThemedFill || gradient;
    TRect content = FillTitleBackground(Rect, State, DrawState, themedLook);
    canvas->GetBrush()->SetColor(State.Color);
    // Over a themed or gradient fill the brush stays clear so that text does not paint a solid box
    // on it; the guard makes it solid again on every way out.
    canvas->GetBrush()->SetStyle(themedLook ? bsClear : bsSolid);
    const auto solid = qScopeGuard([&] { canvas->GetBrush()->SetStyle(bsSolid); });

    // Raised cells without themes start their text one pixel earlier, and a pressed cell moves it
    // by 1, or by 2 with multi-line rows. A pressed raised title with multi-line rows thus indents
    // its caption by 2 - 1 + 2 = 3.
    const Integer offset = State.Draw3D && !State.ThemedFill ? -1 : 0;
    const Integer shift = !State.Down ? 0 : (State.MultiLineRows ? 2 : 1);
    TRect text = content;
    if (State.FilterButton)
        FFilterRowView->PaintTitleFilterButton(Column, content, text, State);

    TCustomImageList* images = params->GetImages();
    const bool hasImage = images && title->GetImageIndex() != -1;
    const Integer imageWidth = hasImage ? images->GetWidth() : 0;
    if (hasImage) {
        TRect imageRect = text;
        if (title->GetShowImageAndText()) {
            imageRect.Right = imageRect.Left + imageWidth + 1;
            text.Left = imageRect.Right;
        } else {
            // A picture shown alone leaves the text rectangle empty. The caption is then skipped,
            // and the width tests below leave no room for a sort marker either.
            text.Right = text.Left;
        }
        const Integer dx = imageRect.Left == Rect.Left ? 2 : 0;
        const TAlignment alignment = IsTitleMultiTitle() ? taCenter : title->GetAlignment();
        DrawClippedImage(images, nullptr, canvas, imageRect, alignment, dx + shift, title->GetImageIndex(), imageRect);
    }

    Integer markerWidth = 0;
    Integer indexWidth = 0;
    if (State.SortMarker != smNoneQz) {
        markerWidth = SortMarkerAreaWidth;
        // The index tells the order of several sorted columns, so it appears only from two on. It
        // is measured in the marker's font, after which the title font and its colour are put back
        // for the caption.
        if (State.ShowSortIndex && SortMarkedColumnCount() >= 2) {
            canvas->GetFont()->Assign(SortMarkerFont);
            indexWidth = canvas->TextWidth(IntToStr(title->GetSortIndex()));
            canvas->GetFont()->Assign(title->GetFont());
            canvas->GetFont()->SetColor(State.FontColor);
        }
        // A narrow title drops the marker first, then the index.
        if (text.Width() - markerWidth - indexWidth < imageWidth)
            markerWidth = 0;
        if (text.Width() - indexWidth < imageWidth)
            indexWidth = 0;
        // With 60 pixels of text, no picture and an index 6 wide, the caption gives up 16 + 6 = 22
        // and keeps 38.
        text.Right -= markerWidth > 0 ? markerWidth + indexWidth : indexWidth;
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
    if (markerWidth > 0)
        PaintTitleSortMarker(Column, content, State, shift, indexWidth);
    // The funnel appears only when filters live in the titles and the column's expression has a
    // first operator. It takes the top right corner of the content and moves with a pressed title.
    if (GetSTFilter()->GetLocation() == stflInTitleFilterQz && Column->GetSTFilter()->Expression().FirstOp != stfoNoneQz)
        PaintTitleButtonFrame(TRect{content.Right - 6 + shift, content.Top + shift, content.Right + shift,
                                    content.Top + 6 + shift},
                              State.Highlighted);
}

// Empty entries in the list are skipped, so the result can be smaller than the list's own count.
Integer TCustomDBGridQz::SortMarkedColumnCount()
{
    Integer count = 0;
    TColumnsQzList* marked = GetSortMarkedColumns();
    for (Integer i = 0; i < marked->GetCount(); ++i)
        if (marked->GetColumn(i))
            ++count;
    return count;
}

void TCustomDBGridQz::PaintTitleSortMarker(TColumnQz* Column, const TRect& Content,
                                           const TDBGirdDrawTitleStateQz& State, Integer Shift, Integer IndexWidth)
{
    TCanvas* canvas = GetCanvas();
    TDBGridQzStyle* style = GetStyle();
    // Marker and index both depend on the style for their size and position, so without one
    // nothing is drawn.
    if (!style)
        return;
    const TSortMarkerStyleQz markerStyle = GetTitleParams()->GetSortMarkerStyle();
    TSize size;
    style->GetSortMarkerSize(canvas, markerStyle, size);
    // The marker is centred in its area of 16 to the left of the index. With a right edge of 100,
    // a marker 8 wide and an index 6 wide, x is 100 - 8 - 6 - 2 - 4 = 80, and the index text
    // begins at 92.
    const Integer x = Content.Right + Shift - size.cx - IndexWidth - 2 - (SortMarkerAreaWidth - size.cx) / 2;
    const Integer y = (Content.Top + Content.Bottom - size.cy) / 2 + Shift;
    style->PaintSortMarker(canvas, markerStyle, TRect{x, y, x + size.cx, y + size.cy}, State.Selected,
                           State.SortMarker, Column);
    if (IndexWidth == 0)
        return;
    canvas->GetFont()->Assign(SortMarkerFont);
    canvas->GetFont()->SetColor(State.Highlighted ? clWhite
                                                  : BlendColors(GetGridLineParams()->GetDarkColor(), cl3DDkShadow, 128));
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->TextOut(Content.Right + Shift - IndexWidth - 2, y, IntToStr(Column->GetTitle()->GetSortIndex()));
    canvas->GetBrush()->SetStyle(bsSolid);
}

// Climbs from a leaf towards the root and paints each parent in full, directly above its child.
// The first of a parent's leaves to be painted draws it for all of them, which is why the parent's
// rectangle is worked out from its child and not from one cell.
void TCustomDBGridQz::PaintMultiTitleLevels(THeadTreeNode* Leaf, const TRect& Rect, bool EndEllipsis)
{
    TCanvas* canvas = GetCanvas();
    TDBGridTitleParamsQz* params = GetTitleParams();
    // Read before the loop, since PaintTitleLevel changes the brush.
    const TColor fillColor = canvas->GetBrush()->GetColor();
    THeadTreeNode* node = Leaf;
    TRect childRect = Rect;
    while (node->Parent && node->Parent != FHeadTree.get()) {
        THeadTreeNode* parent = node->Parent;
        // Stopping is enough: a marked parent was painted by an earlier climb, which went on to
        // the levels above it as well.
        if (parent->Painted)
            return;
        TRect r;
        r.Bottom = childRect.Top;
        r.Top = r.Bottom - parent->Height;
        r.Left = childRect.Left;
        // Steps back over the preceding siblings to the parent's left edge, with one pixel for
        // each line between them. A third child starting at 200 after siblings 50 and 30 wide
        // gives 200 - 51 - 31 = 118 with vertical lines.
        for (THeadTreeNode* sibling = parent->FirstChild; sibling != node; sibling = sibling->NextNode)
            r.Left -= sibling->Width + (params->GetVertLines() ? 1 : 0);
        r.Right = r.Left + parent->Width;
        PaintTitleLevel(parent, r, fillColor, EndEllipsis);
        parent->Painted = true;
        node = parent;
        // The parent's rectangle becomes the child's for the next level up.
        childRect = r;
    }
}

void TCustomDBGridQz::PaintTitleLevel(THeadTreeNode* Node, const TRect& Rect, TColor Color, bool EndEllipsis)
{
    TCanvas* canvas = GetCanvas();
    TDBGridTitleParamsQz* params = GetTitleParams();
    TDBGirdDrawTitleStateQz state;
    state.Color = Color;
    state.ThemedFill = IsCellFillThemed(1, 0);
    state.FontColor = GetTitleFont()->GetColor();
    state.BorderInFillStyle = params->GetBorderInFillStyle();
    canvas->GetBrush()->SetColor(Color);
    const TRect content = FillTitleBackground(Rect, state, TGridDrawState{gdFixed}, state.ThemedFill);
    canvas->GetFont()->Assign(GetTitleFont());
    TSavedClipQz clip{};
    // A parent can reach beyond the visible part of the grid, as its rectangle spans all its
    // children. Without a themed fill the caption is therefore clipped to the client area, and the
    // same condition must guard the restoring call below.
    if (!state.ThemedFill) {
        TRect visible;
        IntersectRect(visible, content, GetClientRect());
        clip = IntersectCanvasClip(canvas, visible);
    }
    canvas->GetBrush()->SetStyle(bsClear);
    WriteCellText(canvas, content, false, 0, 0, Node->Caption, taCenter, tlCenter, true, EndEllipsis, 2, 2, false,
                  false);
    canvas->GetBrush()->SetStyle(bsSolid);
    if (!state.ThemedFill)
        RestoreCanvasClip(canvas, clip);
    if (params->GetVertLines() && !params->GetBorderInFillStyle()) {
        canvas->GetPen()->SetColor(params->GetActualVertLineColor());
        // Rect.Right lies just beyond the node, on the pixel that PaintMultiTitleLevels counts
        // between siblings.
        canvas->MoveTo(Rect.Right, Rect.Top);
        canvas->LineTo(Rect.Right, Rect.Bottom);
    }
    if (params->GetHorzLines() && params->GetActualFillStyle() != cfstThemedQz) {
        canvas->GetPen()->SetColor(params->GetActualHorzLineColor());
        canvas->MoveTo(Rect.Left, Rect.Bottom - 1);
        // LineTo leaves out its end point, so the extra pixel carries the line across the vertical
        // line's column.
        canvas->LineTo(Rect.Right + 1, Rect.Bottom - 1);
    }
}

// Fills a title cell and answers whether selection or state changed its colours, which
// ColorsChanged reports too. A cell of the filter row under the titles is left to the filter row
// view instead.
bool TCustomDBGridQz::PaintTitleCellBackground(Integer ACol, Integer ARow, bool& ColorsChanged,
                                               TGridDrawState State, const TRect& Rect, bool UseColumnColor,
                                               Integer DataCol)
{
    TCanvas* canvas = GetCanvas();
    ColorsChanged = false;
    TSTDBGridQzFilter* filter = GetSTFilter();
    // A filter cell must lie in the row directly above the data, outside the visible indicator,
    // and belong to a column whose filter is shown; a cell failing one of these gets the plain
    // fill.
    const bool filterCell = filter->GetVisible() && filter->GetLocation() == stflUnderTitleFilterQz &&
                            ARow == GetTopDataOffset() - 1 && (!IsIndicatorVisible() || ACol > 0) &&
                            IsFilterCellEditable(DataCol);
    if (!filterCell) {
        TColor color = UseColumnColor && DataCol >= 0 ? GetColumns()->GetColumn(DataCol)->GetTitle()->GetColor()
                                                      : GetFixedColor();
        const TGridCellTypeQz titleKind{1, 0};
        ColorsChanged = GetCellDrawColors(ACol, ARow, canvas->GetFont(), color,
                                          IsGridCellSelected(ACol, ARow, String(), DataCol), State, titleKind, ARow,
                                          DataCol);
        FillRectWith(canvas, Rect, color);
        return ColorsChanged;
    }
    return FFilterRowView->PaintFilterCell(ACol, ARow, ColorsChanged, State, Rect, DataCol);
}

// ---------------------------------------------------------------------------
// Overrides of the axis grid the painters reach

Integer TCustomDBGridQz::GetSortMarkerStyle()
{
    return GetTitleParams()->GetSortMarkerStyle();
}

// Title parameters may be null here, in which case the inherited colour is used.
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
    // When Flag is set and the style draws titles as split buttons, an empty rectangle is passed
    // as the clip in place of the cell itself.
    const TRect clip = Flag && splitButton ? TRect() : Rect;
    DrawThemedElement(Flag ? 1 : GetCellButtonStyle(), Rect, clDefault, false, false, clip, Highlighted, false);
}

void TCustomDBGridQz::AdjustFrameRect(TRect& Rect, bool WidenRight, bool WidenBottom)
{
    TCustomDBAxisGridQz::AdjustFrameRect(Rect, WidenRight, WidenBottom);
}

bool TCustomDBGridQz::GetDefaultDrawFocusFrame()
{
    // The style decides when there is one; IsRowFocusRectDrawn relies on this answer for row
    // selection.
    return GetStyle() ? GetStyle()->GetIsDrawFocusRect() : TCustomDBAxisGridQz::GetDefaultDrawFocusFrame();
}
