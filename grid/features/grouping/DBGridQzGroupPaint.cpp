// Painting of the grouped grid's rows: the indent strips of data and
// footer rows, a group row as one band with its button, text, image and
// optional footer values, footer cells with their totals, and the
// selection colours of a group row.
#include "DBGridQzColumns.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGrouping.h"
#include "DBGridQzStyle.h"

#include "ToolCtrlsQz.h"

#include <QScopeGuard>

namespace {

constexpr Integer Step = 18;

void Fill(TCanvas* Canvas, const TRect& Rect, TColor Color)
{
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(Color);
    Canvas->FillRect(Rect);
}

void Line(TCanvas* Canvas, TColor Color, Integer X1, Integer Y1, Integer X2, Integer Y2, Integer Width = 1)
{
    Canvas->GetPen()->SetColor(Color);
    Canvas->GetPen()->SetWidth(Width);
    Canvas->MoveTo(X1, Y1);
    Canvas->LineTo(X2, Y2);
    Canvas->GetPen()->SetWidth(1);
}

// The enclosing group of Node at tree level Level.
TGroupDataTreeNodeQz* AncestorAt(TGroupDataTreeNodeQz* Node, Integer Level)
{
    while (Node && Node->GetLevel() > Level)
        Node = Node->GetParentNode();
    return Node;
}

// The total of a footer row's cell.
Variant FooterCellValue(TGroupDataTreeNodeQz* FooterRow, TGridDataGroupFooterColumnItemQz* Item)
{
    const Integer index = Item->GetIndex();
    return index < Integer(FooterRow->FooterValues().size()) ? FooterRow->GetFooterValue(index) : Variant();
}

// OnDataGroupGetFooterParams may change the colour and the text.
void AskFooterParams(TCustomDBGridQz* Grid, TGroupDataTreeNodeQz* FooterRow, TGridDataGroupFooterColumnItemQz* Item,
                     TFont* Font, TGridDrawState State, const Variant& Value, TColor& Color, String& Text)
{
    if (!Grid->OnDataGroupGetFooterParams)
        return;
    TGroupFooterParamsQz* params = Grid->GetGroupFooterParams();
    params->Color = Color;
    params->Font = Font;
    params->State = State;
    params->DisplayValue = Text;
    params->FooterValue = Value;
    Grid->OnDataGroupGetFooterParams(Grid, FooterRow, Item, params);
    Color = params->Color;
    Text = params->DisplayValue;
}

} // namespace

TGroupDataTreeNodeQz* TCustomDBGridQz::NextFlatNode(Integer DataRow)
{
    TGridGroupDataTreeQz* tree = FDataGrouping->GetGroupDataTree();
    return DataRow + 1 < tree->GetFlatVisibleCount() ? tree->GetFlatVisibleNode(DataRow + 1) : nullptr;
}

TColor TCustomDBGridQz::GroupBottomLineColor()
{
    const TColor color = FDataGrouping->GetGroupRowDefValues()->GetBottomLine()->GetColor();
    return color == clDefault ? GetGridLineParams()->GetBrightColor() : color;
}

// Levels strips of 18 pixels from Left, one per enclosing group from tree
// level 1, each in its level's colour, with the lines of the row rules.
void TCustomDBGridQz::PaintGroupStrips(const TRect& Rect, TGroupDataTreeNodeQz* Node, Integer DataRow,
                                       Integer Levels, Integer Left)
{
    TCanvas* canvas = GetCanvas();
    const bool lines = FOptions.Contains(dgRowLines) ||
                       FDataGrouping->GetGroupRowDefValues()->GetBottomLine()->GetColor() != clDefault;
    TGroupDataTreeNodeQz* next = NextFlatNode(DataRow);
    // Without the innermost step a footer row right below closes the strips
    // too.
    const bool footerBelow = !FDataGrouping->GetShiftFolldataGroupRow() && next &&
                             next->GetNodeType() == dntDataGroupFooterQz && next->GetLevel() == Node->GetLevel();
    const Integer first = Node->GetLevel() - Levels;
    for (Integer i = 0; i < Levels; ++i) {
        const Integer level = first + i;
        TGroupDataTreeNodeQz* group = AncestorAt(Node, level);
        const TRect strip(Left + i * Step, Rect.Top, Left + (i + 1) * Step, Rect.Bottom);
        if (strip.Right <= Rect.Left || !group || !group->GetDataGroupLevel())
            continue;
        Fill(canvas, strip, group->GetDataGroupLevel()->GetColor());
        if (!lines)
            continue;
        Line(canvas, GetGridLineParams()->GetDataVertColor(), strip.Right - 1, strip.Top, strip.Right - 1,
             strip.Bottom);
        if (!next || next->GetLevel() <= level || footerBelow)
            Line(canvas, GetGridLineParams()->GetDataHorzColor(), strip.Left, strip.Bottom - 1, strip.Right,
                 strip.Bottom - 1);
    }
}

// ---------------------------------------------------------------------------
// Data and footer rows

void TCustomDBGridQz::PaintGroupDataIndent(const TRect& Rect, TGroupDataTreeNodeQz* Node, Integer DataRow)
{
    const Integer indent = GetGroupingIndent();
    if (indent <= 0)
        return;
    Fill(GetCanvas(), TRect(Rect.Left, Rect.Top, Rect.Left + indent, Rect.Bottom), GetColor());
    const Integer levels = indent / Step;
    PaintGroupStrips(Rect, Node, DataRow, levels, Rect.Left);
}

void TCustomDBGridQz::PaintGroupFooterIndent(const TRect& Rect, TGroupDataTreeNodeQz* Node, Integer DataRow)
{
    const Integer level = Node->GetLevel();
    const Integer width = level * Step - (FDataGrouping->GetShiftFolldataGroupRow() ? Step : 2 * Step);
    if (width <= 0)
        return;
    Fill(GetCanvas(), TRect(Rect.Left, Rect.Top, Rect.Left + width, Rect.Bottom), GetColor());
    PaintGroupStrips(Rect, Node, DataRow, width / Step, Rect.Left);
}

void TCustomDBGridQz::PaintGroupFooterCell(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect,
                                           Integer DataRow, Integer DataCol, TGroupDataTreeNodeQz* Node)
{
    TCanvas* canvas = GetCanvas();
    TColumnQz* column = GetColumns()->GetColumn(DataCol);
    Fill(canvas, Rect, GetColor());
    TRect cell = Rect;
    if (IsFirstVisibleBar(column) && !IsRowPanelActive()) {
        PaintGroupFooterIndent(Rect, Node, DataRow);
        const Integer steps = Node->GetLevel() - (FDataGrouping->GetShiftFolldataGroupRow() ? 1 : 2);
        cell.Left = std::min(cell.Right, cell.Left + std::max(steps, 0) * Step);
    }
    if (FOptions.Contains(dgRowLines) || GetGridLineParams()->GetDataHorzLines())
        cell.Bottom -= 1;
    TGridDataGroupFooterQz* footer = Node->GetFooter();
    TGridDataGroupFooterColumnItemQz* item = footer ? footer->GetColumnItems()->FindColumnItem(column) : nullptr;
    if (!item)
        return;
    const Variant value = FooterCellValue(Node, item);
    String text = item->FormatValue(value);
    canvas->GetFont()->Assign(item->GetFont());
    TColor color = item->GetColor();
    if (ARow == GetRow() && DataCol == GetSelectedIndex())
        State.Include(gdFocused);
    HighlightCell(DataCol, DataRow, canvas->GetFont(), color, State);
    AskFooterParams(this, Node, item, canvas->GetFont(), State, value, color, text);
    canvas->GetBrush()->SetColor(color);
    DrawCellText(column, true, true, 0, 0, column->GetEndEllipsis(), false, column->GetLayout(), item->GetAlignment(),
                 text, 2, 2, cell);
}

// ---------------------------------------------------------------------------
// Group rows

bool TCustomDBGridQz::HighlightGroupDataCell(TColumnQz*, Integer Row, TFont* AFont, TColor& Background,
                                             TGridDrawState State, const String&)
{
    if (IsLayoutLocked())
        return false;
    const bool current = Row == GetRow();
    const bool shown = FOptions.Contains(dgAlwaysShowSelection) ||
                       (Focused() && FOptionsQz.Contains(dghHighlightFocus));
    if (!current && !(State.Contains(gdSelected) && shown))
        return false;
    TDBGridQzStyle* style = GetStyle();
    if (Focused()) {
        if (!IsThemedSelectionState(GetCol(), Row, State, Row - GetTopDataOffset(), GetSelectedIndex()))
            Background = style ? style->GetSelectionColor() : clHighlight;
        AFont->SetColor(style ? style->GetSelectionFontColor() : clHighlightText);
    } else if (current) {
        Background = style ? style->GetSelectionInactiveColor() : clBtnFace;
        AFont->SetColor(style ? style->GetSelectionFontColor() : clHighlightText);
    } else {
        Background = clBtnFace;
    }
    return true;
}

// The first footer's values inside a group row, from the column after the
// first visible one that has a value cell; the x where the values begin,
// or Band.Right when none shows.
Integer TCustomDBGridQz::PaintFooterInGroupRow(TGroupDataTreeNodeQz* Node, const TRect& Band, TGridDrawState State)
{
    if (Node->GetFooterCount() == 0)
        return Band.Right;
    TGroupDataTreeNodeQz* footerRow = Node->GetFooterNode(0);
    TGridDataGroupFooterQz* footer = footerRow->GetFooter();
    TCanvas* canvas = GetCanvas();
    Integer start = Band.Right;
    bool started = false;
    for (Integer col = GetIndicatorColCount(); col < GetColCount(); ++col) {
        TColumnQz* column = GetColumns()->GetColumn(RawToDataColumn(col));
        if (!column->GetVisible() || IsFirstVisibleBar(column))
            continue;
        TGridDataGroupFooterColumnItemQz* item = footer->GetColumnItems()->FindColumnItem(column);
        if (!started && (!item || item->GetValueType() == gfvNonQz))
            continue;
        TRect cell = CellRect(col, GetRow());
        cell.Top = Band.Top;
        cell.Bottom = Band.Bottom;
        if (!started) {
            started = true;
            start = cell.Left;
        }
        if (!item || IsRectEmpty(cell))
            continue;
        const Variant value = FooterCellValue(footerRow, item);
        String text = item->FormatValue(value);
        canvas->GetFont()->Assign(item->GetFont());
        TColor color = item->GetColor();
        AskFooterParams(this, footerRow, item, canvas->GetFont(), State, value, color, text);
        canvas->GetBrush()->SetColor(color);
        DrawCellText(column, true, true, 0, 0, true, false, tlTop, item->GetAlignment(), text, 2, 2, cell);
    }
    return start;
}

void TCustomDBGridQz::PaintGroupDataCell(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect,
                                         Integer DataRow, TGroupDataTreeNodeQz* Node)
{
    TCanvas* canvas = GetCanvas();
    TDBGridQzDataGroupLevelQz* level = Node->GetDataGroupLevel();
    TGridDataGroupRowDefValuesQz* rowDefaults = FDataGrouping->GetGroupRowDefValues();
    const TColor bottomColor = GroupBottomLineColor();
    const bool bottomLine = FOptions.Contains(dgRowLines) || GetGridLineParams()->GetDataHorzLines() ||
                            rowDefaults->GetBottomLine()->GetColor() != clDefault;
    const auto paintBottomLine = [&](Integer Left, Integer Right) {
        if (bottomLine)
            Line(canvas, bottomColor, Left, Rect.Bottom - 1, Right, Rect.Bottom - 1,
                 rowDefaults->GetBottomLine()->GetWidth());
    };
    if (ACol >= GetColCount()) {
        Fill(canvas, Rect, level ? level->GetColor() : GetColor());
        paintBottomLine(Rect.Left, Rect.Right);
        return;
    }
    std::vector<Integer>& painted = PaintedGroupRows();
    if (std::find(painted.begin(), painted.end(), ARow) != painted.end())
        return;
    painted.push_back(ARow);
    if (!level)
        return;

    String text;
    level->GetGroupRowText(Node, text);
    const Integer left = GroupBandLeft();
    Integer right = left;
    for (Integer col = GetIndicatorColCount(); col < GetColCount(); ++col)
        right += GetColWidths(col);
    right = std::min<Integer>(right, GetClientWidth());
    const TRect band(left, Rect.Top, right, Rect.Bottom);

    const Integer treeLevel = Node->GetLevel();
    PaintGroupStrips(band, Node, DataRow, treeLevel - 1, left);

    canvas->GetFont()->Assign(level->GetFont());
    TColor background = level->GetColor();
    HighlightGroupDataCell(nullptr, ARow, canvas->GetFont(), background, State, text);
    TGroupRowParamsQz* params = GetGroupRowParams();
    params->Color = background;
    params->Font = canvas->GetFont();
    params->GroupRowText = text;
    params->ImageIndex = 0;
    params->Images = nullptr;
    params->State = State;
    if (OnDataGroupGetRowParams)
        OnDataGroupGetRowParams(this, Node, params);
    background = params->Color;
    text = params->GroupRowText;
    const bool hasImage = params->Images && params->ImageIndex >= 0;
    const bool bottomAligned = (level->GetRowHeight() > 0 || level->GetRowLines() > 0) && !hasImage;

    const Integer buttonLeft = left + (treeLevel - 1) * Step;
    const TRect rest(buttonLeft, Rect.Top, right, Rect.Bottom);
    Fill(canvas, rest, background);
    TRect button(buttonLeft, Rect.Top, buttonLeft + Step, Rect.Bottom);
    if (bottomAligned)
        button.Top = std::max(button.Top, button.Bottom - GetDataRowHeight());
    DrawTreeElement(canvas, button, Node->GetExpanded() ? 3 : 7, GetTreeViewParams()->GetActualGlyphStyle(), false,
                    false, 1.0, 1.0, false);
    const bool runsIntoChildren = Node->GetExpanded() && FDataGrouping->GetShiftFolldataGroupRow();
    Line(canvas, runsIntoChildren ? level->GetColor() : bottomColor, button.Left, Rect.Bottom - 1, button.Right,
         Rect.Bottom - 1);

    TRect textRect(button.Right, Rect.Top, right, Rect.Bottom);
    if (level->GetFooterInGroupRow() && FDataGrouping->GetFooters()->GetCount() > 0)
        textRect.Right = PaintFooterInGroupRow(Node, band, State);
    if (hasImage) {
        const Integer width = params->Images->GetWidth();
        // Drawn unmirrored at its mirrored place right to left.
        TRect image(textRect.Left, textRect.Top + 1, textRect.Left + width, textRect.Bottom);
        const bool mirrored = SuspendCanvasMirror(image);
        params->Images->Draw(canvas, image.Left, image.Top, params->ImageIndex);
        if (mirrored)
            ResumeCanvasMirror();
        textRect.Left += width + 4;
    }
    canvas->GetBrush()->SetColor(background);
    const Integer margin = bottomAligned ? 4 : 2;
    DrawCellText(nullptr, false, true, 0, 0, true, false, bottomAligned ? tlBottom : tlTop, taLeftJustify, text,
                 margin, 2, textRect);
    paintBottomLine(button.Right, right);
    if (ARow == GetRow() && Focused() && GetDefaultDrawFocusFrame() && !IsLayoutLocked())
        DrawFocusRect(canvas, TRect(buttonLeft, Rect.Top, right, Rect.Bottom - 1));
}
