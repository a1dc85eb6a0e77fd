// The data grid's cell lines: which side of which cell gets a line, in
// which colour, from the line settings of the titles, indicator, filter
// row, data rows and footers, and the boundary of the data area.
#include "DBGridQzFilter.h"
#include "DBGridQzGrid.h"

#include "ToolCtrlsQz.h"

namespace {

// Decides for one side of one cell whether its line is drawn, in which colour and whether it
// extends. GetCellBorderParams sets defaults from the grid options, then hands a TCellLineQz to
// one rule chosen by the cell's kind and area. The rules write through references in that struct,
// so each later step overrides what earlier ones left. The boundary rule must run last, because it
// may replace the colour and force the line to show.
bool IsVerticalSide(Integer Side)
{
    return Side == GridSideLeftQz || Side == GridSideRightQz;
}

// The darker of two line colours, DarkColor when that is no colour.
TColor DarkerLineColor(TColor A, TColor B, TColor DarkColor)
{
    const TColor darker = DarkerColor(A, B);
    return darker == clNone ? DarkColor : darker;
}

} // namespace

// One cell side as the line rules see it.
struct TCustomDBGridQz::TCellLineQz {
    Integer Col = 0;
    Integer Row = 0;
    Integer Side = 0;
    bool Vertical = false;
    // Kind selects the rule: 0 title, 1 filter row, 2 data, 4 footer. Area 0 is the indicator.
    TGridCellTypeQz Type;
    // For footer cells this counts from 0 at the first footer row; the rules compare it with 0 and
    // with GetAllFooterRowCount() - 1.
    Integer DataRow = 0;
    // This and the next two members refer to the caller's output parameters, so a rule that leaves
    // one alone keeps the value set before it.
    bool& Extends;
    TColor& Color;
    bool& Visible;
};

void TCustomDBGridQz::GetCellBorderParams(Integer ACol, Integer ARow, bool& Extends, TColor& Color, bool& Visible,
                                          Integer Side)
{
    const bool vertical = IsVerticalSide(Side);
    // A vertical side of a zero-width column is hidden at once, leaving Extends and Color as the
    // caller passed them. The range check comes first so that no width is asked for a column
    // beyond the full count.
    if (vertical && ACol < GetFullColCount() && GetColWidths(ACol) == 0) {
        Visible = false;
        return;
    }
    Visible = GetOptions().Contains(vertical ? dgColLines : dgRowLines);
    Extends = true;
    const bool fixed = ACol < GetFixedColCount() || ARow < GetFixedRowCount();
    Color = fixed ? GetGridLineParams()->GetDarkColor() : GetGridLineParams()->GetBrightColor();
    Integer dataCol = 0;
    TCellLineQz line{ACol, ARow, Side, vertical, {}, 0, Extends, Color, Visible};
    line.Type = GetCellType(ACol, ARow, dataCol, line.DataRow);
    // The order of these tests matters. Title and filter cells in the indicator area still follow
    // the title and filter rules, while data and footer cells there go to the indicator rule,
    // because Area is tested before kinds 2 and 4.
    if (line.Type.Kind == 0)
        ApplyTitleLineRule(line);
    else if (line.Type.Kind == 1)
        ApplyFilterLineRule(line);
    else if (line.Type.Area == 0)
        ApplyIndicatorLineRule(line);
    else if (line.Type.Kind == 2)
        ApplyDataLineRule(line);
    else if (line.Type.Kind == 4)
        ApplyFooterLineRule(line);
    const bool handled = ApplyBoundaryLineRule(line);
    // A boundary line shows even when the options or the cell's own rule had hidden it.
    if (handled) {
        Extends = true;
        Visible = true;
    } else if (vertical && line.Type.Kind == 0 && line.Type.Area == 1 && IsTitleMultiTitle()) {
        // The header tree draws the title's vertical lines itself.
        Visible = false;
    }
}

void TCustomDBGridQz::ApplyTitleLineRule(TCellLineQz& Line)
{
    TDBGridTitleParamsQz* title = GetTitleParams();
    TDBGridIndicatorParamsQz* indicator = GetIndicatorParams();
    if (title->GetBorderInFillStyle()) {
        // In this style only the vertical lines of the indicator's title cell remain, in the
        // default colour set by GetCellBorderParams.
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
        Line.Visible = true;
    }
}

void TCustomDBGridQz::ApplyFilterLineRule(TCellLineQz& Line)
{
    // The filter row takes its visibility from the title settings; its own colour, when there is
    // one, replaces only the title's colour.
    ApplyTitleLineRule(Line);
    const TColor color = Line.Vertical ? FSTFilter->GetVertLineColor() : FSTFilter->GetHorzLineColor();
    if (color != clNone)
        Line.Color = color;
}

void TCustomDBGridQz::ApplyIndicatorLineRule(TCellLineQz& Line)
{
    TDBGridIndicatorParamsQz* indicator = GetIndicatorParams();
    // When the indicator has no horizontal lines, its footer cells follow the footer rule for
    // vertical sides too.
    if (Line.Type.Kind == 4 && !indicator->GetHorzLines()) {
        ApplyFooterLineRule(Line);
        return;
    }
    const bool lines = Line.Vertical ? indicator->GetVertLines() : indicator->GetHorzLines();
    const TColor color = Line.Vertical ? indicator->GetActualVertLineColor() : indicator->GetActualHorzLineColor();
    // When lines are on but the colour is clNone, neither branch applies and the defaults from
    // GetCellBorderParams stand.
    if (!lines)
        Line.Visible = false;
    else if (color != clNone) {
        Line.Color = color;
        Line.Visible = true;
    }
    if (Line.Type.Kind != 4)
        return;
    // The outer edges of the footer block have their own visibility conditions. With three footer
    // rows these are the top of row 0 and the bottom of row 2; a single footer row has both.
    const bool firstTop = Line.Side == GridSideTopQz && Line.DataRow == 0;
    const bool lastBottom = Line.Side == GridSideBottomQz && Line.DataRow == GetAllFooterRowCount() - 1;
    if (firstTop) {
        Line.Visible = GetOptions().Contains(dgRowLines) || GetGridLineParams()->GetGridBoundaries();
        Line.Color = indicator->GetActualHorzLineColor();
    } else if (lastBottom) {
        Line.Visible = GetFooterParams()->GetHorzLines();
    }
    if ((firstTop || lastBottom) &&
        ColorLuminance(indicator->GetActualVertLineColor()) < ColorLuminance(indicator->GetActualHorzLineColor()))
        Line.Color = indicator->GetActualVertLineColor();
}

// Here the colour decides visibility: clNone stands for a hidden line, and the visibility taken
// from the options is overwritten. The last fixed column keeps its dark vertical lines even when
// the data's vertical lines are off.
void TCustomDBGridQz::ApplyDataLineRule(TCellLineQz& Line)
{
    TDBGridLineParamsQz* lines = GetGridLineParams();
    if (!Line.Vertical)
        Line.Color = lines->GetDataHorzLines() ? lines->GetDataHorzColor() : clNone;
    else if (Line.Col == GetFixedColCount() - 1)
        Line.Color = lines->GetDarkColor();
    else
        Line.Color = lines->GetDataVertLines() ? lines->GetDataVertColor() : clNone;
    Line.Extends = true;
    Line.Visible = Line.Color != clNone;
}

void TCustomDBGridQz::ApplyFooterLineRule(TCellLineQz& Line)
{
    TDBGridFooterParamsQz* footer = GetFooterParams();
    TDBGridIndicatorParamsQz* indicator = GetIndicatorParams();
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
                ColorLuminance(GetTitleParams()->GetActualVertLineColor())) {
            Line.Color = indicator->GetActualVertLineColor();
            Line.Visible = true;
        }
        return;
    }
    // A top side ignores the footer's horizontal line setting and depends on the row line option
    // or the grid boundaries; only bottom sides obey that setting.
    if (Line.Side == GridSideTopQz) {
        Line.Visible = GetOptions().Contains(dgRowLines) || GetGridLineParams()->GetGridBoundaries();
        Line.Color = horzColor;
    } else {
        Line.Color = horzColor;
        Line.Visible = footer->GetHorzLines() && horzColor != clNone;
    }
    const bool firstTop = Line.Side == GridSideTopQz && Line.DataRow == 0;
    const bool lastBottom = Line.Side == GridSideBottomQz && Line.DataRow == GetAllFooterRowCount() - 1;
    // Only the colour changes here, so an edge hidden above stays hidden.
    if ((firstTop || lastBottom) && ColorLuminance(vertColor) < ColorLuminance(horzColor))
        Line.Color = vertColor;
}

// The filter row's line colour: the dark line colour until the filter row
// has line settings of its own.
// The last grid column and row whose size is not 0.
Integer TCustomDBGridQz::LastVisibleLineCol()
{
    // Searches backwards and stops before the fixed columns. With six columns, one of them fixed,
    // and columns 4 and 5 at width 0, the result is 3; if columns 1 to 5 all have width 0, it
    // falls back to 5.
    for (Integer col = GetColCount() - 1; col >= GetFixedColCount(); --col)
        if (GetColWidths(col) != 0)
            return col;
    return GetColCount() - 1;
}

Integer TCustomDBGridQz::LastVisibleLineRow()
{
    // Works like the column search, with the last row as the fallback when every row that isn't
    // fixed has height 0.
    for (Integer row = GetRowCount() - 1; row >= GetFixedRowCount(); --row)
        if (GetRowHeights(row) != 0)
            return row;
    return GetRowCount() - 1;
}

// The colour of the data area's boundary; clNone hides the line.
TColor TCustomDBGridQz::DataBoundaryLineColor()
{
    TDBGridLineParamsQz* lines = GetGridLineParams();
    const TColor stored = lines->GetStoredDataBoundaryColor();
    // A stored clNone is returned as it is and so hides the boundary; only clDefault leads to a
    // derived colour.
    if (stored != clDefault)
        return stored;
    if (lines->DataVertColor == clDefault && lines->DataHorzColor == clDefault)
        return lines->GetDarkColor();
    const TColor vert = lines->GetDataVertColor();
    const TColor horz = lines->GetDataHorzColor();
    if (vert != horz || vert == clNone)
        return DarkerColor(vert, horz);
    return vert;
}

// Answers True when the line is drawn as the boundary of the data area.
bool TCustomDBGridQz::ApplyBoundaryLineRule(TCellLineQz& Line)
{
    TDBGridLineParamsQz* lines = GetGridLineParams();
    const bool boundaries = lines->GetGridBoundaries();
    // With five columns, numbered 0 to 4, this is the left side of column 5, the first one past
    // the normal columns.
    const bool firstContra = Line.Side == GridSideLeftQz && Line.Col == GetColCount();
    const bool lastCol = (Line.Vertical && Line.Col == LastVisibleLineCol()) || firstContra;
    const bool contraLine = firstContra && GetOptions().Contains(dgColLines);
    const TColor dark = lines->GetDarkColor();
    // Returning False for clNone matters: the line has just been hidden, and True would make
    // GetCellBorderParams show it again.
    auto boundary = [&](TColor Color) {
        Line.Color = Color;
        if (Color == clNone)
            Line.Visible = false;
        return Color != clNone;
    };
    // Horizontal sides always take this branch, even in the last column, and only those of the
    // last visible row can become a boundary. Everything after it deals with vertical sides.
    if (!lastCol) {
        if (!boundaries || Line.Vertical || Line.Row != LastVisibleLineRow() ||
            lines->GetVertEmptySpaceStyle() != dessNonQz)
            return false;
        return boundary(Line.Type.Area == 0 ? dark : DataBoundaryLineColor());
    }
    const bool autoFit = GetAutoFitColWidths();
    TDBGridTitleParamsQz* title = GetTitleParams();
    TDBGridFooterParamsQz* footer = GetFooterParams();
    switch (Line.Type.Kind) {
    case 0:
        if (boundaries || (!autoFit && title->GetVertLines()) || contraLine)
            return boundary(
                DarkerLineColor(title->GetActualVertLineColor(), title->GetActualHorzLineColor(), dark));
        break;
    case 1:
        if (boundaries || (!autoFit && title->GetVertLines()) || contraLine)
            return boundary(DarkerLineColor(FSTFilter->GetVertLineColor(), FSTFilter->GetHorzLineColor(), dark));
        break;
    case 2:
        if (boundaries || contraLine)
            return boundary(DataBoundaryLineColor());
        break;
    case 4:
        if (boundaries || (!autoFit && footer->GetHorzLines() && Line.Col == LastVisibleLineCol()) || contraLine)
            return boundary(
                DarkerLineColor(footer->GetActualVertLineColor(), footer->GetActualHorzLineColor(), dark));
        break;
    }
    // With boundaries on, each case above has already returned, so only a cell kind without a case
    // of its own gets past this test.
    if (!boundaries || !GetOptions().Contains(dgRowLines))
        return false;
    const TColor horz = lines->GetDataHorzColor();
    if (ColorLuminance(horz) < ColorLuminance(lines->GetDataVertColor()) || !GetOptions().Contains(dgColLines))
        return boundary(horz);
    return false;
}
