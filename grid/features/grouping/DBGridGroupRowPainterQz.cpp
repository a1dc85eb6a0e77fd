// The painter of grouped rows: the indent strips of data and footer rows,
// a group row as one band with its button, text, image and optional
// footer values, footer cells with their totals, and the selection
// colours of a group row.
#include "DBGridGroupRowPainterQz.h"
#include "DBGridQzGrid_p.h"

#include "DBGridQzGrid.h"
#include "DBGridQzGrouping.h"
#include "DBGridQzStyle.h"

#include "ToolCtrlsQz.h"

#include <algorithm>

namespace {

// Width in pixels of one tree level. GroupIndentStep in DBGridGroupedRowsQz.cpp has to stay the
// same number: the indent is computed there and divided by Step here, and a press is tested there
// against the button drawn here.
constexpr Integer Step = 18;

void Fill(TCanvas* Canvas, const TRect& Rect, TColor Color)
{
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(Color);
    Canvas->FillRect(Rect);
}

// The pen goes back to width 1 afterwards because group rows may draw their bottom line wider; the
// pen's colour stays changed.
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
    // The search starts with Node itself, so a node already at Level or above it is returned
    // unchanged. From a node at level 3, Level 1 takes two steps up; the result is null when the
    // parents run out.
    while (Node && Node->GetLevel() > Level)
        Node = Node->GetParentNode();
    return Node;
}

// The total of a footer row's cell.
Variant FooterCellValue(TGroupDataTreeNodeQz* FooterRow, TGridDataGroupFooterColumnItemQz* Item)
{
    // The item's index in its footer is also the index of its total. A footer row that holds fewer
    // totals than the footer has items gives an empty Variant instead of a read past the end.
    const Integer index = Item->GetIndex();
    return index < Integer(FooterRow->FooterValues().size()) ? FooterRow->GetFooterValue(index) : Variant();
}

// OnDataGroupGetFooterParams may change the colour and the text.
void AskFooterParams(TCustomDBGridQz* Grid, TGroupDataTreeNodeQz* FooterRow, TGridDataGroupFooterColumnItemQz* Item,
                     TFont* Font, TGridDrawState State, const Variant& Value, TColor& Color, String& Text)
{
    if (!Grid->OnDataGroupGetFooterParams)
        return;
    // One params object of the grid serves every call, so each field is set anew before the
    // handler runs. Only colour and text are copied back; the font is passed as a pointer, so a
    // handler's change to it acts on the caller's font directly.
    TGroupFooterParamsQz* params = Grid->Private().GroupFooterParams.get();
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

std::unique_ptr<IDBGridGroupRowPainterQz> NewDBGridGroupRowPainterQz(TCustomDBGridQz* Grid)
{
    return std::make_unique<TDBGridGroupRowPainterQz>(Grid);
}

TGroupDataTreeNodeQz* TDBGridGroupRowPainterQz::NextFlatNode(Integer DataRow)
{
    TGridGroupDataTreeQz* tree = FGrid->GetDataGrouping()->GetGroupDataTree();
    // DataRow counts in the tree's flat list, without the grid's title rows. The last row has no
    // next node and gives null, which PaintGroupStrips takes as the end of every group.
    return DataRow + 1 < tree->GetFlatVisibleCount() ? tree->GetFlatVisibleNode(DataRow + 1) : nullptr;
}

TColor TDBGridGroupRowPainterQz::GroupBottomLineColor()
{
    // clDefault stands for a colour that was not set; the grid's bright line colour then takes its
    // place.
    const TColor color = FGrid->GetDataGrouping()->GetGroupRowDefValues()->GetBottomLine()->GetColor();
    return color == clDefault ? FGrid->GetGridLineParams()->GetBrightColor() : color;
}

// Shared by data, footer and group rows. The strips are laid side by side from Left, outermost
// group first, and each finds its group by climbing from Node.
void TDBGridGroupRowPainterQz::PaintGroupStrips(const TRect& Rect, TGroupDataTreeNodeQz* Node, Integer DataRow,
                                                Integer Levels, Integer Left, bool BottomLines)
{
    TCanvas* canvas = FGrid->GetCanvas();
    TDBGridQzDataGroupsQz* grouping = FGrid->GetDataGrouping();
    TDBGridLineParamsQz* lineParams = FGrid->GetGridLineParams();
    // A bottom line colour set for group rows turns the strip lines on even when the grid draws no
    // row lines.
    const bool lines = FGrid->GetOptions().Contains(dgRowLines) ||
                       grouping->GetGroupRowDefValues()->GetBottomLine()->GetColor() != clDefault;
    TGroupDataTreeNodeQz* next = NextFlatNode(DataRow);
    // Without the innermost step a footer row right below closes the strips
    // too.
    const bool footerBelow = !grouping->GetShiftFolldataGroupRow() && next &&
                             next->GetNodeType() == dntDataGroupFooterQz && next->GetLevel() == Node->GetLevel();
    // Tree level of the first strip. A data row at level 3 with Levels 2 starts at 1, so its
    // strips stand for levels 1 and 2.
    const Integer first = Node->GetLevel() - Levels;
    for (Integer i = 0; i < Levels; ++i) {
        const Integer level = first + i;
        TGroupDataTreeNodeQz* group = AncestorAt(Node, level);
        const TRect strip(Left + i * Step, Rect.Top, Left + (i + 1) * Step, Rect.Bottom);
        // A strip without a group or a group level is left out and shows what the caller filled
        // beneath it.
        if (strip.Right <= Rect.Left || !group || !group->GetDataGroupLevel())
            continue;
        Fill(canvas, strip, group->GetDataGroupLevel()->GetColor());
        if (!lines)
            continue;
        // The vertical line takes the strip's own last pixel column: a strip from 0 to 18 has it
        // at 17, so the next strip does not paint over it.
        Line(canvas, lineParams->GetDataVertColor(), strip.Right - 1, strip.Top, strip.Right - 1, strip.Bottom);
        // A strip is closed below only where its group ends, that is, where the next row lies at
        // the strip's level or above. If a group row at level 2 follows a record at level 3, the
        // strip of level 2 gets the line and the strip of level 1 runs on.
        if (BottomLines && (!next || next->GetLevel() <= level || footerBelow))
            Line(canvas, lineParams->GetDataHorzColor(), strip.Left, strip.Bottom - 1, strip.Right,
                 strip.Bottom - 1);
    }
}

// ---------------------------------------------------------------------------
// Data and footer rows

void TDBGridGroupRowPainterQz::PaintGroupDataIndent(const TRect& Rect, TGroupDataTreeNodeQz* Node, Integer DataRow,
                                                    bool BottomLines)
{
    const Integer indent = FGrid->GetGroupingIndent();
    if (indent <= 0)
        return;
    // The whole indent gets the grid's colour first, since PaintGroupStrips may leave out a strip.
    Fill(FGrid->GetCanvas(), TRect(Rect.Left, Rect.Top, Rect.Left + indent, Rect.Bottom), FGrid->GetColor());
    const Integer levels = indent / Step;
    PaintGroupStrips(Rect, Node, DataRow, levels, Rect.Left, BottomLines);
}

void TDBGridGroupRowPainterQz::PaintGroupFooterIndent(const TRect& Rect, TGroupDataTreeNodeQz* Node,
                                                      Integer DataRow)
{
    const Integer level = Node->GetLevel();
    // A footer row is indented by level - 1 steps when data rows are shifted under their group and
    // by level - 2 otherwise: at level 3 that is 36 or 18 pixels. Zero or less means no indent.
    // PaintGroupFooterCell computes the same number of steps and must be changed together with
    // this.
    const Integer width = level * Step - (FGrid->GetDataGrouping()->GetShiftFolldataGroupRow() ? Step : 2 * Step);
    if (width <= 0)
        return;
    Fill(FGrid->GetCanvas(), TRect(Rect.Left, Rect.Top, Rect.Left + width, Rect.Bottom), FGrid->GetColor());
    PaintGroupStrips(Rect, Node, DataRow, width / Step, Rect.Left);
}

void TDBGridGroupRowPainterQz::PaintGroupFooterCell(Integer ACol, Integer ARow, TGridDrawState State,
                                                    const TRect& Rect, Integer DataRow, Integer DataCol,
                                                    TGroupDataTreeNodeQz* Node)
{
    TCanvas* canvas = FGrid->GetCanvas();
    TColumnQz* column = FGrid->GetColumns()->GetColumn(DataCol);
    // The background goes first, then the indent strips over it, then the cell's contents, so a
    // column without a footer item still shows a clean background and its strips.
    Fill(canvas, Rect, FGrid->GetColor());
    TRect cell = Rect;
    // Only the first visible column carries the indent.
    if (FGrid->IsFirstVisibleBar(column) && !FGrid->IsRowPanelActive()) {
        FGrid->PaintGroupFooterIndent(Rect, Node, DataRow);
        const Integer steps = Node->GetLevel() - (FGrid->GetDataGrouping()->GetShiftFolldataGroupRow() ? 1 : 2);
        // The contents start right of the strips. The two limits keep the cell from turning inside
        // out: a column 30 wide with two steps would start at 36 and is held at 30, leaving it
        // empty, and a negative step count adds nothing.
        cell.Left = std::min(cell.Right, cell.Left + std::max(steps, 0) * Step);
    }
    // The last pixel row is kept free for the horizontal line.
    if (FGrid->GetOptions().Contains(dgRowLines) || FGrid->GetGridLineParams()->GetDataHorzLines() ||
        FGrid->GetFooterParams()->GetHorzLines())
        cell.Bottom -= 1;
    TGridDataGroupFooterQz* footer = Node->GetFooter();
    TGridDataGroupFooterColumnItemQz* item = footer ? footer->GetColumnItems()->FindColumnItem(column) : nullptr;
    if (!item)
        return;
    const Variant value = FooterCellValue(Node, item);
    String text = item->FormatValue(value);
    // The item's font is put on the canvas first because both the highlight and the handler below
    // work on that font.
    canvas->GetFont()->Assign(item->GetFont());
    TColor color = item->GetColor();
    if (ARow == FGrid->GetRow() && DataCol == FGrid->GetSelectedIndex())
        State.Include(gdFocused);
    // The order of the two calls matters: HighlightCell has to run in any case, as it sets the
    // font and colour, and the themed state is asked only for a highlighted cell. AskFooterParams
    // comes after both, so the handler sees the highlighted colours and has the last word.
    const bool themed = FGrid->HighlightCell(DataCol, DataRow, canvas->GetFont(), color, State) &&
                        FGrid->IsThemedSelectionState(ACol, ARow, State, DataRow, DataCol);
    AskFooterParams(FGrid, Node, item, canvas->GetFont(), State, value, color, text);
    canvas->GetBrush()->SetColor(color);
    // A themed cell is filled here so that the selection frame lies over the background and under
    // the text.
    if (themed) {
        canvas->FillRect(cell);
        FGrid->PaintThemedCellFrame(ACol, ARow, State, FGrid->GetOptions().Contains(dgRowSelect), cell);
    }
    FGrid->DrawCellText(column, !themed, true, 0, 0, column->GetEndEllipsis(), false, column->GetLayout(),
                        item->GetAlignment(), text, 2, 2, cell);
}

// Looks up one total of the whole grid for a visible footer and column. The output arguments are
// written only when an item and its totals are found, so the caller has to set their defaults
// beforehand. Index is passed on without a range check.
void TDBGridGroupRowPainterQz::RootFooterCell(Integer Index, TColumnQz* Column, TFont* Font, TColor& Color,
                                              TAlignment& Alignment, String& Text,
                                              std::optional<TGridDrawState> Painting)
{
    TDBGridQzDataGroupsQz* grouping = FGrid->GetDataGrouping();
    TGridDataGroupFooterQz* footer = grouping->GetFooters()->GetVisibleFooter(Index);
    TGridDataGroupFooterColumnItemQz* item = footer->GetColumnItems()->FindColumnItem(Column);
    TGroupDataTreeNodeQz* root = grouping->GetGroupDataTree()->GetRoot();
    for (Integer i = 0; item && i < root->GetFooterCount(); ++i) {
        TGroupDataTreeNodeQz* totals = root->GetFooterNode(i);
        // The root's totals rows are matched by their footer and not by Index, because Index
        // counts visible footers only.
        if (totals->GetFooter() != footer)
            continue;
        const Variant value = FooterCellValue(totals, item);
        Text = item->FormatValue(value);
        Font->Assign(item->GetFont());
        Color = item->GetColor();
        Alignment = item->GetAlignment();
        // The handler is asked only when the cell is being painted; a caller that just wants the
        // value passes no state and gets the item's own text and colours.
        if (Painting)
            AskFooterParams(FGrid, totals, item, Font, *Painting, value, Color, Text);
        return;
    }
}

// ---------------------------------------------------------------------------
// Group rows

bool TDBGridGroupRowPainterQz::HighlightGroupDataCell(TColumnQz*, Integer Row, TFont* AFont, TColor& Background,
                                                      TGridDrawState State, const String&)
{
    if (FGrid->IsLayoutLocked())
        return false;
    const bool current = Row == FGrid->GetRow();
    const bool focused = FGrid->Focused();
    const bool shown = FGrid->GetOptions().Contains(dgAlwaysShowSelection) ||
                       (focused && FGrid->GetOptionsQz().Contains(dghHighlightFocus));
    // The current row passes with or without the focus. Another row has to be selected, and the
    // grid's options must let its selection show.
    if (!current && !(State.Contains(gdSelected) && shown))
        return false;
    TDBGridQzStyle* style = FGrid->GetStyle();
    // With a themed selection only the font colour is set and Background keeps the caller's
    // colour; PaintGroupDataCell repeats the themed test to know that it has to paint the frame.
    if (focused) {
        if (!FGrid->IsThemedSelectionState(FGrid->GetCol(), Row, State, Row - FGrid->GetTopDataOffset(),
                                           FGrid->GetSelectedIndex()))
            Background = style ? style->GetSelectionColor() : clHighlight;
        AFont->SetColor(style ? style->GetSelectionFontColor() : clHighlightText);
    } else if (current) {
        Background = style ? style->GetSelectionInactiveColor() : clBtnFace;
        AFont->SetColor(style ? style->GetSelectionFontColor() : clHighlightText);
    } else {
        // Reached only by a selected row that is not current in a grid without the focus, which
        // needs dgAlwaysShowSelection. The font colour is left alone.
        Background = clBtnFace;
    }
    return true;
}

// From the column after the first visible one that has a value cell.
Integer TDBGridGroupRowPainterQz::PaintFooterInGroupRow(TGroupDataTreeNodeQz* Node, const TRect& Band,
                                                        TGridDrawState State)
{
    // Returning the band's right edge leaves the full width to the group text.
    if (Node->GetFooterCount() == 0)
        return Band.Right;
    TGroupDataTreeNodeQz* footerRow = Node->GetFooterNode(0);
    TGridDataGroupFooterQz* footer = footerRow->GetFooter();
    TCanvas* canvas = FGrid->GetCanvas();
    Integer start = Band.Right;
    bool started = false;
    for (Integer col = FGrid->GetIndicatorColCount(); col < FGrid->GetColCount(); ++col) {
        TColumnQz* column = FGrid->GetColumns()->GetColumn(FGrid->RawToDataColumn(col));
        // The first visible column is passed over because the row's button and text begin there.
        if (!column->GetVisible() || FGrid->IsFirstVisibleBar(column))
            continue;
        TGridDataGroupFooterColumnItemQz* item = footer->GetColumnItems()->FindColumnItem(column);
        // Columns are skipped until the first one with a value. After that an item without a value
        // is painted as well, in its own colour, and only columns without an item are left out.
        if (!started && (!item || item->GetValueType() == gfvNonQz))
            continue;
        // Only the left and right edges of this rectangle count, so the current row serves for any
        // row; top and bottom come from the band.
        TRect cell = FGrid->CellRect(col, FGrid->GetRow());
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
        AskFooterParams(FGrid, footerRow, item, canvas->GetFont(), State, value, color, text);
        canvas->GetBrush()->SetColor(color);
        FGrid->DrawCellText(column, true, true, 0, 0, true, false, tlTop, item->GetAlignment(), text, 2, 2, cell);
    }
    return start;
}

// Called for single cells, but the first call for a row paints the whole band and later calls for
// that row return at once. BeginPaintPass empties the list of painted rows; without it a group row
// would not be painted again in the next pass.
void TDBGridGroupRowPainterQz::PaintGroupDataCell(Integer ACol, Integer ARow, TGridDrawState State,
                                                  const TRect& Rect, Integer DataRow, TGroupDataTreeNodeQz* Node)
{
    TCanvas* canvas = FGrid->GetCanvas();
    TDBGridQzDataGroupsQz* grouping = FGrid->GetDataGrouping();
    TDBGridQzDataGroupLevelQz* level = Node->GetDataGroupLevel();
    TGridDataGroupRowDefValuesQz* rowDefaults = grouping->GetGroupRowDefValues();
    const TColor bottomColor = GroupBottomLineColor();
    const bool bottomLine = FGrid->GetOptions().Contains(dgRowLines) ||
                            FGrid->GetGridLineParams()->GetDataHorzLines() ||
                            rowDefaults->GetBottomLine()->GetColor() != clDefault;
    const auto paintBottomLine = [&](Integer Left, Integer Right) {
        if (bottomLine)
            Line(canvas, bottomColor, Left, Rect.Bottom - 1, Right, Rect.Bottom - 1,
                 rowDefaults->GetBottomLine()->GetWidth());
    };
    // The area right of the last column has its own rectangle and is filled before the check for
    // painted rows, otherwise it would be skipped once the band is done.
    if (ACol >= FGrid->GetColCount()) {
        Fill(canvas, Rect, level ? level->GetColor() : FGrid->GetColor());
        paintBottomLine(Rect.Left, Rect.Right);
        return;
    }
    if (std::find(FPaintedRows.begin(), FPaintedRows.end(), ARow) != FPaintedRows.end())
        return;
    // The row is noted before the level is checked, so a node without a level is also dealt with
    // only once.
    FPaintedRows.push_back(ARow);
    if (!level)
        return;

    String text;
    level->GetGroupRowText(Node, text);
    const TRect band = FGrid->GetRowFullRect(ACol, ARow);

    const Integer treeLevel = Node->GetLevel();
    // A group row shows strips for the groups around it and not for itself: none at level 1, two
    // at level 3.
    PaintGroupStrips(band, Node, DataRow, treeLevel - 1, band.Left);

    // The current row counts as selected.
    if (ARow == FGrid->GetRow())
        State.Include(gdSelected);
    // The canvas takes the level's font before the highlight runs, since HighlightGroupDataCell
    // may recolour it.
    canvas->GetFont()->Assign(level->GetFont());
    TColor background = level->GetColor();
    // As the highlight asks: a themed selection leaves the background.
    const bool themed =
        FGrid->HighlightGroupDataCell(nullptr, ARow, canvas->GetFont(), background, State, text) &&
        FGrid->IsThemedSelectionState(FGrid->GetCol(), ARow, State, DataRow, FGrid->GetSelectedIndex());
    // GetGroupNodeRowHeight fills this same object when it measures, so nothing from an earlier
    // call may be relied on. With the index preset to 0, a handler gets the first image by setting
    // Images alone.
    TGroupRowParamsQz* params = FGrid->Private().GroupRowParams.get();
    params->Color = background;
    params->Font = canvas->GetFont();
    params->GroupRowText = text;
    params->ImageIndex = 0;
    params->Images = nullptr;
    params->State = State;
    if (FGrid->OnDataGroupGetRowParams)
        FGrid->OnDataGroupGetRowParams(FGrid, Node, params);
    background = params->Color;
    text = params->GroupRowText;
    const bool hasImage = params->Images && params->ImageIndex >= 0;
    // A level with its own height or line count puts button and text at the bottom of the row; an
    // image keeps them at the top.
    const bool bottomAligned = (level->GetRowHeight() > 0 || level->GetRowLines() > 0) && !hasImage;

    const Integer buttonLeft = band.Left + (treeLevel - 1) * Step;
    const TRect rest(buttonLeft, Rect.Top, band.Right, Rect.Bottom);
    Fill(canvas, rest, background);
    TRect button(buttonLeft, Rect.Top, buttonLeft + Step, Rect.Bottom);
    // The button gets a box one data row high at the bottom. In a row 40 high with data rows of 18
    // it starts at 22; a row lower than a data row keeps its own top.
    if (bottomAligned)
        button.Top = std::max(button.Top, button.Bottom - FGrid->GetDataRowHeight());
    DrawTreeElement(canvas, button, Node->GetExpanded() ? 3 : 7, FGrid->GetTreeViewParams()->GetActualGlyphStyle(),
                    false, false, 1.0, 1.0, false);
    // Under an expanded group with shifted children the line below the button takes the level's
    // colour, so the button's square joins the strip of the same colour in the rows beneath.
    const bool runsIntoChildren = Node->GetExpanded() && grouping->GetShiftFolldataGroupRow();
    Line(canvas, runsIntoChildren ? level->GetColor() : bottomColor, button.Left, Rect.Bottom - 1, button.Right,
         Rect.Bottom - 1);

    TRect textRect(button.Right, Rect.Top, band.Right, Rect.Bottom);
    // The group text ends where the first footer value begins.
    if (level->GetFooterInGroupRow() && grouping->GetFooters()->GetCount() > 0)
        textRect.Right = PaintFooterInGroupRow(Node, band, State);
    if (themed)
        FGrid->PaintThemedCellFrame(ACol, ARow, State, false, textRect);
    if (hasImage) {
        const Integer width = params->Images->GetWidth();
        // Drawn unmirrored at its mirrored place right to left.
        TRect image(textRect.Left, textRect.Top + 1, textRect.Left + width, textRect.Bottom);
        // SuspendCanvasMirror may have nothing to suspend, so mirroring is resumed only when it
        // reported that it did.
        const bool mirrored = FGrid->SuspendCanvasMirror(image);
        params->Images->Draw(canvas, image.Left, image.Top, params->ImageIndex);
        if (mirrored)
            FGrid->ResumeCanvasMirror();
        // The text follows 4 pixels after the image: a width of 16 moves it by 20.
        textRect.Left += width + 4;
    }
    // The footer values may have left their own colour in the brush.
    canvas->GetBrush()->SetColor(background);
    const Integer margin = bottomAligned ? 4 : 2;
    FGrid->DrawCellText(nullptr, false, true, 0, 0, true, false, bottomAligned ? tlBottom : tlTop, taLeftJustify,
                        text, margin, 2, textRect);
    // Drawn after the values, frame and text so that none of them covers it. It starts right of
    // the button, whose part of the line was drawn above.
    paintBottomLine(button.Right, band.Right);
    // The focus frame leaves out the indent strips and stops one pixel above the row's end, clear
    // of the bottom line.
    if (ARow == FGrid->GetRow() && FGrid->Focused() && FGrid->GetDefaultDrawFocusFrame() && !FGrid->IsLayoutLocked())
        FGrid->DrawFocusRect(canvas, TRect(buttonLeft, Rect.Top, band.Right, Rect.Bottom - 1));
}
