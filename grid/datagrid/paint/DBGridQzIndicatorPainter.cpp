/*
 * Paints an indicator cell in layers, background first and content over it, with PaintCell
 * choosing the route by the cell's kind. Titles and inactive data rows need little more than a
 * background, while a data row goes through PaintDataCell. That method moves the grid to the row's
 * record just long enough to read selection and number, then lays out marker, check box and number
 * from right to left. Colours must be settled before the background is painted, because it is not
 * painted again afterwards. The only state kept between calls is the grid row last painted as the
 * current one.
 */
#include "DBGridQzGrid.h"
#include "DBGridQzIndicatorPainter.h"
#include "DBGridQzMouse.h"
#include "DBGridQzScrollBars.h"
#include "DBGridQzStyle.h"
#include "DBGridQzUnit.h"
#include "IDBGridGroupedRowsQz.h"
#include "DBGridQzHelpers_p.h"
#include "DBGridQzGrid_p.h"

#include "ToolCtrlsQz.h"

#include <QScopeGuard>

namespace {

// The width of the row-marker strip without record numbers.
constexpr Integer MarkerStripWidth = 11;

// Whether the extra panel beside the horizontal bar shows the record count.
bool ExtraPanelShowsRecordCount(TCustomDBGridQz& Grid)
{
    // An item listed in a hidden panel does not count, so the footer cell still writes the number
    // then.
    const TDBGridQzScrollBarPanel* panel = Grid.GetHorzScrollBar()->GetExtraPanel();
    return panel->GetVisible() && panel->GetVisibleItems().Contains(gsbiRecordsInfoQz);
}

// The room of the marker, the check box and the record number: inside a
// 3D frame one pixel in at the leading top corner, and at the far sides
// too where the frame has them (not Flat, not a gradient fill).
TRect IndicatorContentRect(TCustomDBGridQz& Grid, const TRect& Rect, bool Draw3D, bool Themed)
{
    TRect inner = Rect;
    if (!Draw3D || Themed)
        return inner;
    // A Rect of 0,0,40,20 becomes 1,1,40,20 in a flat grid or with a gradient fill, and 1,1,39,19
    // otherwise.
    ++inner.Left;
    ++inner.Top;
    if (!Grid.GetFlat() && Grid.GetIndicatorParams()->GetActualFillStyle() != cfstGradientQz) {
        --inner.Right;
        --inner.Bottom;
    }
    return inner;
}

} // namespace

// The fixed-cell frame parameters of an indicator cell.
TDBGridCellFrameParamsQz TDBGridIndicatorPainterQz::FrameParams(const TRect& Rect, TColor Color, bool Title,
                                                                bool Pressed, bool Selected, bool Draw3D)
{
    TDBGridIndicatorParamsQz* indicator = Grid.GetIndicatorParams();
    TDBGridTitleParamsQz* title = Grid.GetTitleParams();
    TDBGridCellFrameParamsQz params;
    params.ClipRect = Rect;
    params.Color = Color;
    params.FontColor = title->GetFont()->GetColor();
    // Cells other than the title pass clDefault even when the title has a second colour stored.
    params.SecondColor = Title && title->GetSecondColorStored() ? title->GetSecondColor() : clDefault;
    params.FillStyle = Title ? title->GetActualFillStyle() : indicator->GetActualFillStyle();
    // A border is asked for where the indicator has no grid lines of that direction, or where the
    // title's setting puts borders into the fill.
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

// Tries the theme first, then the grid's style, then a plain fill. The plain fill ignores Pressed,
// Selected and Draw3D, so a caller must already have put the selection into Color.
void TDBGridIndicatorPainterQz::PaintBackground(const TRect& Rect, TColor Color, bool Title, bool Pressed,
                                                bool Selected, bool Draw3D, bool Themed)
{
    TCanvas* canvas = Grid.GetCanvas();
    if (Themed) {
        TRect element = Rect;
        if (Title && Grid.GetTitleParams()->GetFillStyle() == cfstThemedQz) {
            // For a Rect of 0,0,40,20 the element is 0,0,42,22, or 0,0,42,20 with the border in
            // the fill style. Rect itself is passed along unchanged beside it.
            element.Right += 2;
            if (!Grid.GetTitleParams()->GetBorderInFillStyle())
                element.Bottom += 2;
        }
        Grid.DrawThemedElement(1, element, Color, Draw3D, Selected, Rect, Pressed, false);
        return;
    }
    TRect content;
    const TDBGridCellFrameParamsQz params = FrameParams(Rect, Color, Title, Pressed, Selected, Draw3D);
    if (TDBGridQzStyle* style = Grid.GetStyle()) {
        style->PaintFixedCellFrame(&Grid, canvas, Rect, true, content, params);
        return;
    }
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(Color);
    canvas->FillRect(Rect);
}

// DataRow counts within the cell's band: for kind 2 it is compared with the data row count, and
// for kind 4 row 0 is the first footer row.
void TDBGridIndicatorPainterQz::PaintCell(Integer ACol, Integer ARow, TGridCellTypeQz AreaKind, TGridDrawState State,
                                          const TRect& Rect, Integer DataRow, Integer DataCol)
{
    TCanvas* canvas = Grid.GetCanvas();
    const bool draw3D = Grid.IsDrawCell3D(ACol, ARow, State, Rect);
    const bool themed = Grid.IsCellFillThemed(0, AreaKind.Kind);
    const bool allSelected = Grid.GetSelectionType() == gstAll;
    canvas->GetFont()->Assign(Grid.GetFont());
    TColor color = Grid.GetIndicatorParams()->GetColor();
    if (AreaKind.Kind == 0) {
        color = Grid.GetTitleParams()->GetColor();
        // Must run before PaintBackground, which takes the colour settled here.
        if (allSelected)
            Grid.GetCellDrawColors(ACol, ARow, canvas->GetFont(), color, true, State, AreaKind, DataRow, DataCol);
        const bool pressed = Grid.GetIndicatorTitle()->GetTitleButton() &&
                             Grid.Private().Mouse->GetHeldButton()->IsPressedTitleCell(ACol, ARow);
        PaintBackground(Rect, color, true, pressed, allSelected, draw3D, themed);
        if (Grid.GetIndicatorTitle()->GetShowDropDownSign()) {
            // The sign takes the last 12 pixels: with Rect.Right at 30 it spans 18 to 30, and 20
            // to 32 while pressed, so it moves with the button.
            TRect sign{Rect.Right - 12, Rect.Top, Rect.Right, Rect.Bottom};
            if (pressed)
                OffsetRect(sign, 2, 2);
            Grid.PaintIndicatorDropDownSign(pressed, sign);
        }
        return;
    }
    // Without an active data link a data row falls through to the bare background, since
    // PaintDataCell uses the data set without checking it.
    if (AreaKind.Kind == 2 && Grid.GetDataLink()->GetActive()) {
        PaintDataCell(ACol, ARow, AreaKind, State, Rect, DataRow, DataCol, color, draw3D, themed);
        return;
    }
    if (allSelected)
        Grid.GetCellDrawColors(ACol, ARow, canvas->GetFont(), color, true, State, AreaKind, DataRow, DataCol);
    PaintBackground(Rect, color, false, false, allSelected, draw3D, themed);
    if (AreaKind.Kind == 4 && DataRow == 0 && Grid.GetOptionsQz().Contains(dghShowRecNo))
        PaintRecordCount(IndicatorContentRect(Grid, Rect, draw3D, themed));
}

// The record count in the first footer row of the indicator, unless the
// extra panel beside the horizontal bar shows it already.
void TDBGridIndicatorPainterQz::PaintRecordCount(const TRect& Rect)
{
    TDataSet* dataSet = Grid.GetDataLink()->GetDataSet();
    if (ExtraPanelShowsRecordCount(Grid) || !dataSet || !dataSet->GetActive() || dataSet->GetState() == dsInsert)
        return;
    const Integer count = dataSet->GetRecordCount();
    // An empty data set writes nothing, and neither does one that reports a negative count.
    if (count < 1)
        return;
    WriteRecNoText(IntToStr(count), Rect);
}

// Takes the grid's font afresh, one size smaller, so font changes made for the selection do not
// reach the number. The clear brush keeps the background visible behind the text and is set back
// to solid for later fills.
void TDBGridIndicatorPainterQz::WriteRecNoText(const String& Text, const TRect& Rect)
{
    TCanvas* canvas = Grid.GetCanvas();
    canvas->GetFont()->Assign(Grid.GetFont());
    canvas->GetFont()->SetSize(Grid.GetFont()->GetSize() - 1);
    canvas->GetBrush()->SetStyle(bsClear);
    WriteCellText(canvas, Rect, false, 1, 0, Text, taRightJustify, tlCenter, false, false, 0, 0, false, true);
    canvas->GetBrush()->SetStyle(bsSolid);
}

// Needs an active data link. The order matters: selection and number are read from the row's
// record, then the background is painted, then the marker, the check box and the number each take
// their room from the right edge.
void TDBGridIndicatorPainterQz::PaintDataCell(Integer ACol, Integer ARow, TGridCellTypeQz AreaKind,
                                              TGridDrawState State, const TRect& Rect, Integer DataRow,
                                              Integer DataCol, TColor Color, bool Draw3D, bool Themed)
{
    TCanvas* canvas = Grid.GetCanvas();
    TDataSet* dataSet = Grid.GetDataLink()->GetDataSet();
    const bool current = Grid.IsCurrentDataRow(DataRow);
    if (current && ThemesEnabledQz())
        Color = BlendColorsByPercent(Color, clBlack, 10);
    bool selected = false;
    bool groupRow = false;
    Integer recNo = 0;
    // A row past the last data row has no record to select, so it stays unselected with number 0.
    if (DataRow < Grid.GetDataRowCount()) {
        Grid.SelectDrawRecord(DataRow);
        // Runs at the end of this block, however it is left. Bookmark and record number must
        // therefore be read inside it; the code below sees the data set with the draw record
        // restored.
        const auto restore = qScopeGuard([&] { Grid.RestoreDrawRecord(); });
        TGroupDataTreeNodeQz* node = Grid.GetDrawGroupNode();
        groupRow = node && Grid.Private().GroupedRows->GetNodeKind(node) != dntDataRecordQz;
        selected = IsRowSelected(DataCol, groupRow);
        // A group header or footer row shows no record number.
        recNo = groupRow ? 0 : dataSet->GetRecNo();
    }
    if (selected)
        Grid.GetCellDrawColors(ACol, ARow, canvas->GetFont(), Color, true, State, AreaKind, DataRow, DataCol);
    PaintBackground(Rect, Color, false, false, selected, Draw3D, Themed);

    const TRect inner = IndicatorContentRect(Grid, Rect, Draw3D, Themed);
    const bool showRecNo = Grid.GetOptionsQz().Contains(dghShowRecNo);
    // With record numbers, a content right edge of 40 and a check box strip of 16, the marker
    // takes 31 to 40, the box 15 to 31, and the number ends at 15. Without dgIndicator the marker
    // takes no room.
    const Integer markerWidth = Grid.GetOptions().Contains(dgIndicator) ? (showRecNo ? 9 : MarkerStripWidth) : 0;
    if (markerWidth > 0 && current) {
        const Integer glyph = GlyphIndex(dataSet->GetState(), selected);
        Grid.PaintIndicatorGlyph(glyph, TRect{inner.Right - markerWidth, inner.Top, inner.Right, inner.Bottom},
                                 showRecNo ? 0 : 1, 0);
    }
    // Noted even when the marker strip has no width, so it follows the current row and not the
    // glyph.
    if (current)
        FMarkerRow = ARow;
    Integer right = inner.Right - markerWidth;
    if (Grid.GetIndicatorOptions().Contains(gioShowRowselCheckboxesQz) && !groupRow) {
        const Integer stripWidth = Grid.Private().IndicatorCheckBoxWidth;
        const TRect strip{right - stripWidth, inner.Top, right, inner.Bottom};
        TRect box = strip;
        Grid.CenterCheckBoxRect(box);
        // Widened by the grid line on both sides, so the box stays hot while the mouse is on the
        // line beside it.
        TRect hotStrip = strip;
        InflateRect(hotStrip, Grid.GetGridLineWidth(), 0);
        const TGridCoord hot = Grid.GetHotTrackCell();
        const bool isHot = hot.Col == ACol && hot.Row == ARow && Grid.IsMouseInRect(hotStrip);
        DrawButtonControl(canvas, box, Color, bdkCheckBoxQz, 0, Grid.GetFlat(), isHot, true, selected ? 1 : 0);
        right -= stripWidth;
    }
    if (showRecNo)
        WriteRecNoText(RecNoText(recNo, current), TRect{inner.Left, inner.Top, right, inner.Bottom});
}

// Selection wins over incremental search: a selected row in browse state gives 1 even while a
// search runs. States other than browse, edit and insert share glyph 0.
Integer TDBGridIndicatorPainterQz::GlyphIndex(TDataSetState State, bool Selected)
{
    switch (State) {
    case dsBrowse: return Selected ? 1 : (Grid.GetInIncSearch() ? 4 : 0);
    case dsEdit: return 2;
    case dsInsert: return 3;
    default: return 0;
    }
}

// A group header or footer row is selected only with everything.
bool TDBGridIndicatorPainterQz::IsRowSelected(Integer DataCol, bool GroupRow)
{
    // Without dgMultiSelect no row counts as selected here, not even when the selection type is
    // gstAll.
    if (!Grid.GetOptions().Contains(dgMultiSelect) || !Grid.GetDataLink()->GetActive())
        return false;
    const TDBGridQzSelectionType kind = Grid.GetSelectionType();
    if (GroupRow)
        return kind == gstAll;
    if (kind != gstRecordBookmarks && kind != gstAll)
        return false;
    // The bookmark is that of the record the data set stands on, so the caller must have selected
    // the row's draw record first.
    return Grid.IsGridCellSelected(0, 0, Grid.GetDataLink()->GetDataSet()->GetBookmark(), DataCol);
}

// RecNo is 0 for group rows and rows past the data. The insert state is passed along as well as
// the count.
String TDBGridIndicatorPainterQz::RecNoText(Integer RecNo, bool Current)
{
    TDataSet* dataSet = Grid.GetDataLink()->GetDataSet();
    return IndicatorRecNoTextQz(RecNo, dataSet->GetRecordCount(), Current, dataSet->GetState() == dsInsert,
                                Grid.GetIndicatorParams()->GetRecNoShowStep());
}
