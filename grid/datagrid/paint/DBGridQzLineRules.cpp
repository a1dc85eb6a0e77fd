/*
 * Settles colour, visibility and extension of one cell side through rules that run in order, later
 * ones overriding earlier ones. The band's rule comes first, ApplyBoundary may then replace its
 * result at the outer edges, and ApplyGroup has the last word on grouped data rows. Results are
 * written through the references in the line record, so a value that no rule touches stays as the
 * caller set it. Colours are compared by luminance, where the smaller value is the darker colour,
 * and clNone stands for no colour.
 */
#include "DBGridQzFilter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"
#include "DBGridQzLineRules.h"
#include "IDBGridGroupedRowsQz.h"

#include "ToolCtrlsQz.h"

namespace {

// The darker of two line colours, DarkColor when that is no colour.
TColor DarkerLineColor(TColor A, TColor B, TColor DarkColor)
{
    const TColor darker = DarkerColor(A, B);
    return darker == clNone ? DarkColor : darker;
}

} // namespace

// The order of the tests matters. Kinds 0 and 1 are taken before the area is looked at, so title
// and filter cells of the indicator follow the title and filter rules, while its data and footer
// cells go to ApplyIndicator.
void TDBGridLineRulesQz::Apply(TDBGridCellLineQz& Line)
{
    if (Line.Type.Kind == 0)
        ApplyTitle(Line);
    else if (Line.Type.Kind == 1)
        ApplyFilter(Line);
    else if (Line.Type.Area == 0)
        ApplyIndicator(Line);
    else if (Line.Type.Kind == 2)
        ApplyData(Line);
    else if (Line.Type.Kind == 4)
        ApplyFooter(Line);
    // Runs after the band's rule so that a boundary shows even where that rule hid the line. A
    // boundary colour of clNone answers False and leaves the line hidden.
    if (ApplyBoundary(Line)) {
        Line.Extends = true;
        Line.Visible = true;
    } else if (Line.Vertical && Line.Type.Kind == 0 && Line.Type.Area == 1 && Grid.IsTitleMultiTitle()) {
        // The header tree draws the title's vertical lines itself.
        Line.Visible = false;
        return;
    }
    // Top sides are left out: the line between two rows is settled as the bottom side of the upper
    // one.
    if (Line.Type.Area == 1 && Line.Type.Kind == 2 && Line.Side != GridSideTopQz && Grid.IsGroupingActive() &&
        Grid.Private().GroupedRows->GetFlatVisibleCount() > 0 && Grid.GetDataLink()->GetActive())
        ApplyGroup(Line);
}

// The lines of group rows, group footers and the records above them; the
// first visible column holds the group indents, which have no bottom line.
void TDBGridLineRulesQz::ApplyGroup(TDBGridCellLineQz& Line)
{
    IDBGridGroupedRowsQz* rows = Grid.Private().GroupedRows.get();
    // A row without a node counts as an ordinary record.
    const auto kindOf = [rows](Integer DataRow) {
        TGroupDataTreeNodeQz* node = rows->GetFlatNode(DataRow);
        return node ? rows->GetNodeKind(node) : dntDataRecordQz;
    };
    TDBGridLineParamsQz* lines = Grid.GetGridLineParams();
    TDBGridFooterParamsQz* footer = Grid.GetFooterParams();
    const bool bottom = Line.Side == GridSideBottomQz;
    const bool underFirstCol = bottom && Line.Col == FirstVisibleCol();
    switch (kindOf(Line.DataRow)) {
    case dntDataGroupQz:
        if (Line.Side == GridSideRightQz) {
            // Only the outer right edge of a group header can keep a vertical line; the lines
            // between its columns are hidden, so the row reads as one band. The second test
            // catches a last column that has width 0.
            if (Line.Col == LastVisibleCol())
                Line.Visible = lines->GetDataVertLines() || lines->GetGridBoundaries();
            else if (Line.Col == Grid.GetColCount() - 1)
                Line.Visible = lines->GetDataVertLines();
            else
                Line.Visible = false;
        } else if (underFirstCol) {
            Line.Visible = false;
        }
        return;
    case dntDataGroupFooterQz:
        // The row is of kind 2, so Apply gave it the data colours. The footer rule replaces them
        // and would also wipe out a boundary, which is why ApplyBoundary runs again.
        ApplyFooter(Line);
        if (ApplyBoundary(Line)) {
            Line.Extends = true;
            Line.Visible = true;
        }
        // A line the footer settings hid comes back if the grid options or data lines ask for it.
        // With footer vertical lines off and dgColLines on, it shows in the indicator's vertical
        // colour that ApplyFooter left.
        if (!Line.Visible)
            Line.Visible = Line.Vertical ? Grid.GetOptions().Contains(dgColLines) || lines->GetDataVertLines() ||
                                               footer->GetVertLines()
                                         : Grid.GetOptions().Contains(dgRowLines) || lines->GetDataHorzLines() ||
                                               footer->GetHorzLines();
        // Comes last so that no setting above can bring back a line under the group indents.
        if (underFirstCol)
            Line.Visible = false;
        return;
    case dntDataRecordQz:
        if (!bottom)
            return;
        // With 5 flat rows, row 4 gives 5 >= 5 and has no row below to look up, so this test must
        // come before the kindOf calls. With grid boundaries on, the result of the boundary rule
        // stands.
        if (Line.DataRow + 1 >= rows->GetFlatVisibleCount()) {
            if (!lines->GetGridBoundaries()) {
                Line.Visible = true;
                Line.Color = lines->GetDataHorzColor();
            }
        } else if (kindOf(Line.DataRow + 1) == dntDataGroupQz) {
            // Separates the record from the next group even when horizontal data lines are off and
            // ApplyData hid the line.
            Line.Visible = true;
            Line.Color = lines->GetDataHorzColor();
        } else if (kindOf(Line.DataRow + 1) == dntDataGroupFooterQz) {
            // The line above a group footer takes the footer's colour, but any one of the three
            // settings is enough to show it.
            ApplyFooter(Line);
            Line.Visible = Grid.GetOptions().Contains(dgRowLines) || lines->GetDataHorzLines() ||
                           footer->GetHorzLines();
        }
        if (underFirstCol)
            Line.Visible = false;
        return;
    }
}

void TDBGridLineRulesQz::ApplyTitle(TDBGridCellLineQz& Line)
{
    TDBGridTitleParamsQz* title = Grid.GetTitleParams();
    TDBGridIndicatorParamsQz* indicator = Grid.GetIndicatorParams();
    // The fill draws the borders itself, so only the vertical lines of the indicator area remain,
    // in the colour they came with.
    if (title->GetBorderInFillStyle()) {
        Line.Visible = Line.Type.Area == 0 && Line.Vertical;
        return;
    }
    if (!Line.Vertical) {
        Line.Color = title->GetActualHorzLineColor();
        Line.Visible = title->GetHorzLines();
        return;
    }
    Line.Visible = title->GetVertLines();
    if (Line.Visible)
        Line.Color = title->GetActualVertLineColor();
    if (Line.Type.Area == 0 && indicator->GetActualVertLineColor() != clNone &&
        ColorLuminance(indicator->GetActualHorzLineColor()) < ColorLuminance(title->GetActualVertLineColor())) {
        Line.Color = indicator->GetActualVertLineColor();
        // Can turn the line on again after the title's own setting hid it.
        Line.Visible = true;
    }
}

// Starts from the title's result and changes only the colour. Visibility stays with the title
// settings, and a filter colour of clNone keeps the title's colour too.
void TDBGridLineRulesQz::ApplyFilter(TDBGridCellLineQz& Line)
{
    ApplyTitle(Line);
    const TColor color =
        Line.Vertical ? Grid.GetSTFilter()->GetVertLineColor() : Grid.GetSTFilter()->GetHorzLineColor();
    if (color != clNone)
        Line.Color = color;
}

void TDBGridLineRulesQz::ApplyIndicator(TDBGridCellLineQz& Line)
{
    TDBGridIndicatorParamsQz* indicator = Grid.GetIndicatorParams();
    // With the indicator's horizontal lines off, its footer cells follow the footer rules for both
    // directions.
    if (Line.Type.Kind == 4 && !indicator->GetHorzLines()) {
        ApplyFooter(Line);
        return;
    }
    const bool lines = Line.Vertical ? indicator->GetVertLines() : indicator->GetHorzLines();
    const TColor color = Line.Vertical ? indicator->GetActualVertLineColor() : indicator->GetActualHorzLineColor();
    // When lines are on but their colour is clNone, neither branch applies and the line keeps its
    // incoming state.
    if (!lines)
        Line.Visible = false;
    else if (color != clNone) {
        Line.Color = color;
        Line.Visible = true;
    }
    if (Line.Type.Kind != 4)
        return;
    // With 2 footer rows the outer lines are the top of row 0 and the bottom of row 1. These
    // replace what was set above, since they border on other bands.
    const bool firstTop = Line.Side == GridSideTopQz && Line.DataRow == 0;
    const bool lastBottom = Line.Side == GridSideBottomQz && Line.DataRow == Grid.GetAllFooterRowCount() - 1;
    if (firstTop) {
        Line.Visible = Grid.GetOptions().Contains(dgRowLines) || Grid.GetGridLineParams()->GetGridBoundaries();
        Line.Color = indicator->GetActualHorzLineColor();
    } else if (lastBottom) {
        Line.Visible = Grid.GetFooterParams()->GetHorzLines();
    }
    if ((firstTop || lastBottom) &&
        ColorLuminance(indicator->GetActualVertLineColor()) < ColorLuminance(indicator->GetActualHorzLineColor()))
        Line.Color = indicator->GetActualVertLineColor();
}

// The colour decides visibility: a direction that is switched off gets clNone and is hidden by the
// last line. The last fixed column takes the dark colour even with vertical data lines off, so the
// fixed part stays set apart.
void TDBGridLineRulesQz::ApplyData(TDBGridCellLineQz& Line)
{
    TDBGridLineParamsQz* lines = Grid.GetGridLineParams();
    if (!Line.Vertical)
        Line.Color = lines->GetDataHorzLines() ? lines->GetDataHorzColor() : clNone;
    else if (Line.Col == Grid.GetFixedColCount() - 1)
        Line.Color = lines->GetDarkColor();
    else
        Line.Color = lines->GetDataVertLines() ? lines->GetDataVertColor() : clNone;
    Line.Extends = true;
    Line.Visible = Line.Color != clNone;
}

// Also used for group footers and the records above them, which are of kind 2, and for indicator
// footer cells. Vertical lines are finished in the first branch; the rest handles horizontal ones.
void TDBGridLineRulesQz::ApplyFooter(TDBGridCellLineQz& Line)
{
    TDBGridFooterParamsQz* footer = Grid.GetFooterParams();
    TDBGridIndicatorParamsQz* indicator = Grid.GetIndicatorParams();
    const TColor vertColor = footer->GetActualVertLineColor();
    const TColor horzColor = footer->GetActualHorzLineColor();
    if (Line.Vertical) {
        if (!footer->GetVertLines()) {
            Line.Visible = false;
            Line.Color = indicator->GetActualVertLineColor();
        } else if (vertColor != clNone) {
            Line.Color = vertColor;
            Line.Visible = true;
        }
        if (Line.Type.Area == 0 && indicator->GetActualVertLineColor() != clNone &&
            ColorLuminance(indicator->GetActualHorzLineColor()) <
                ColorLuminance(Grid.GetTitleParams()->GetActualVertLineColor())) {
            Line.Color = indicator->GetActualVertLineColor();
            Line.Visible = true;
        }
        return;
    }
    if (Line.Side == GridSideTopQz) {
        // The top side depends on the grid's row lines or boundaries, not on the footer's own line
        // setting, which rules the bottom side below.
        Line.Visible = Grid.GetOptions().Contains(dgRowLines) || Grid.GetGridLineParams()->GetGridBoundaries();
        Line.Color = horzColor;
    } else {
        Line.Color = horzColor;
        Line.Visible = footer->GetHorzLines() && horzColor != clNone;
    }
    // The outer lines of the footer band; a group footer among the data
    // rows is not one of them.
    const bool footerBand = Line.Type.Kind == 4;
    const bool firstTop = footerBand && Line.Side == GridSideTopQz && Line.DataRow == 0;
    const bool lastBottom =
        footerBand && Line.Side == GridSideBottomQz && Line.DataRow == Grid.GetAllFooterRowCount() - 1;
    if ((firstTop || lastBottom) && ColorLuminance(vertColor) < ColorLuminance(horzColor))
        Line.Color = vertColor;
}

// Starts right after the indicator columns, so fixed data columns count. If all widths are 0, it
// answers the first of these columns.
Integer TDBGridLineRulesQz::FirstVisibleCol()
{
    for (Integer col = Grid.GetIndicatorColCount(); col < Grid.GetColCount(); ++col)
        if (Grid.GetColWidths(col) != 0)
            return col;
    return Grid.GetIndicatorColCount();
}

// Searches backwards and stops at the fixed columns. With 6 columns and column 5 of width 0 it
// answers 4; with no visible column it falls back to the last index, hidden or not.
Integer TDBGridLineRulesQz::LastVisibleCol()
{
    for (Integer col = Grid.GetColCount() - 1; col >= Grid.GetFixedColCount(); --col)
        if (Grid.GetColWidths(col) != 0)
            return col;
    return Grid.GetColCount() - 1;
}

// Stops at the fixed rows and falls back to the last row index when each height it checks is 0.
Integer TDBGridLineRulesQz::LastVisibleRow()
{
    for (Integer row = Grid.GetRowCount() - 1; row >= Grid.GetFixedRowCount(); --row)
        if (Grid.GetRowHeights(row) != 0)
            return row;
    return Grid.GetRowCount() - 1;
}

// The colour of the data area's boundary; clNone hides the line.
TColor TDBGridLineRulesQz::DataBoundaryColor()
{
    TDBGridLineParamsQz* lines = Grid.GetGridLineParams();
    // A stored colour wins over the derived ones, including clNone, which switches the boundary
    // off.
    const TColor stored = lines->GetStoredDataBoundaryColor();
    if (stored != clDefault)
        return stored;
    if (lines->DataVertColor == clDefault && lines->DataHorzColor == clDefault)
        return lines->GetDarkColor();
    const TColor vert = lines->GetDataVertColor();
    const TColor horz = lines->GetDataHorzColor();
    // Two different colours give the darker one. Unlike DarkerLineColor there is no fallback to
    // the dark colour, so clNone can come out and hide the boundary.
    if (vert != horz || vert == clNone)
        return DarkerColor(vert, horz);
    return vert;
}

// Answers True when the line is drawn as the boundary of the data area.
bool TDBGridLineRulesQz::ApplyBoundary(TDBGridCellLineQz& Line)
{
    TDBGridLineParamsQz* lines = Grid.GetGridLineParams();
    const bool boundaries = lines->GetGridBoundaries();
    // A column index equal to the column count lies one past the last ordinary column: with 6
    // columns it is index 6, whose left side closes the grid on the right.
    const bool firstContra = Line.Side == GridSideLeftQz && Line.Col == Grid.GetColCount();
    const bool lastCol = (Line.Vertical && Line.Col == LastVisibleCol()) || firstContra;
    const bool contraLine = firstContra && Grid.GetOptions().Contains(dgColLines);
    const TColor dark = lines->GetDarkColor();
    // Answers False for clNone after hiding the line, so the callers do not make it visible again.
    auto boundary = [&](TColor Color) {
        Line.Color = Color;
        if (Color == clNone)
            Line.Visible = false;
        return Color != clNone;
    };
    // Away from the right edge only a horizontal line of the last visible row can be a boundary,
    // and only when the empty space below has the style dessNonQz.
    if (!lastCol) {
        if (!boundaries || Line.Vertical || Line.Row != LastVisibleRow() ||
            lines->GetVertEmptySpaceStyle() != dessNonQz)
            return false;
        return boundary(Line.Type.Area == 0 ? dark : DataBoundaryColor());
    }
    const bool autoFit = Grid.GetAutoFitColWidths();
    TDBGridTitleParamsQz* title = Grid.GetTitleParams();
    TDBGridFooterParamsQz* footer = Grid.GetFooterParams();
    switch (Line.Type.Kind) {
    case 0:
        // When columns are not fitted to the grid's width, the title's vertical lines are enough
        // to draw its right edge, even without grid boundaries. Data rows have no such case.
        if (boundaries || (!autoFit && title->GetVertLines()) || contraLine)
            return boundary(DarkerLineColor(title->GetActualVertLineColor(), title->GetActualHorzLineColor(), dark));
        break;
    case 1:
        if (boundaries || (!autoFit && title->GetVertLines()) || contraLine)
            return boundary(DarkerLineColor(Grid.GetSTFilter()->GetVertLineColor(),
                                            Grid.GetSTFilter()->GetHorzLineColor(), dark));
        break;
    case 2:
        if (boundaries || contraLine)
            return boundary(DataBoundaryColor());
        break;
    case 4:
        if (boundaries || (!autoFit && footer->GetHorzLines() && Line.Col == LastVisibleCol()) || contraLine)
            return boundary(
                DarkerLineColor(footer->GetActualVertLineColor(), footer->GetActualHorzLineColor(), dark));
        break;
    }
    // Kinds 0, 1, 2 and 4 have already returned when boundaries are on, so only a kind without a
    // case of its own gets past this test.
    if (!boundaries || !Grid.GetOptions().Contains(dgRowLines))
        return false;
    const TColor horz = lines->GetDataHorzColor();
    // The horizontal colour closes the edge when it is darker than the vertical one, or when there
    // are no column lines to compete with it.
    if (ColorLuminance(horz) < ColorLuminance(lines->GetDataVertColor()) || !Grid.GetOptions().Contains(dgColLines))
        return boundary(horz);
    return false;
}
