// Cell hints of the data grid: how long the hint waits, and the tooltip
// that shows a clipped cell text laid over the cell, or a title's hint.
#include "DBGridQzGrid.h"
#include "DBGridQzHints.h"
#include "IDBGridGroupRowPainterQz.h"
#include "IDBGridGroupedRowsQz.h"
#include "IDBGridRowPanelViewQz.h"
#include "DBGridQzHeadTree.h"
#include "DBGridQzHelpers_p.h"
#include "DBGridQzStyle.h"
#include "DBGridQzGrid_p.h"

#include "DBAxisGridsQzHelpers_p.h"
#include "HintWindow.h"
#include "WinGdi.h"

#include <QScopeGuard>

#include <algorithm>

namespace {

// A title's or footer's text and how it is laid out.
struct TCellHintTextQz {
    String Text;
    TAlignment Alignment = taLeftJustify;
    bool WordWrap = false;
    // TitleHintText has already transposed the rectangle when it sets this, so
    // PlaceClippedTextHint is not given the flag.
    bool Vertical = false;
};

} // namespace

// One font serves each hint in turn. Callers overwrite it with Assign, so its content lasts only
// until the next hint is built, while the pointer stays good as long as this object lives.
TFont* TDBGridHintsQz::GetCellHintFont()
{
    if (!FCellHintFont)
        FCellHintFont = std::make_unique<TFont>();
    return FCellHintFont.get();
}

// The data column under a client point; False for the indicator and
// outside the cells.
bool TDBGridHintsQz::HintCellAt(const TPoint& Point, TGridCoord& Cell, TColumnQz*& Column)
{
    // Cell is filled even when the result is False. Column is then either untouched or null, so a
    // caller may use it only after True.
    Cell = Grid.MouseCoord(Point.X, Point.Y);
    if (Cell.Col < 0 || Cell.Row < 0)
        return false;
    Integer dataCol = 0;
    Integer dataRow = 0;
    if (Grid.GetCellType(Cell.Col, Cell.Row, dataCol, dataRow).Area != 1)
        return false;
    Column = dataCol < Grid.GetColumns()->GetCount() ? Grid.GetColumns()->GetColumn(dataCol) : nullptr;
    return Column != nullptr;
}

// Zero brings a clipped-text tip up at once, since it only completes what the cell already shows.
// The column is used without a test, so the caller must have found one at this very point, as
// CMHintShowPause does.
Integer TDBGridHintsQz::HintPauseFor(const TPoint& Point)
{
    const Integer pause = Application->GetHintPause();
    TGridCoord cell;
    TColumnQz* column = nullptr;
    HintCellAt(Point, cell, column);
    Integer dataCol = 0;
    Integer dataRow = 0;
    const TGridCellTypeQz type = Grid.GetCellType(cell.Col, cell.Row, dataCol, dataRow);
    // For a footer cell the data row that GetCellType returns is used as the index of the column's
    // footer.
    if (type.Kind == 4) {
        TColumnFooterQz* footer = column->UsedFooter(dataRow);
        return footer && footer->GetToolTips() ? 0 : pause;
    }
    if (type.Kind == 2)
        return Grid.GetDataLink()->GetActive() && column->GetToolTips() ? 0 : pause;
    TColumnTitleQz* title = column->GetTitle();
    // Only the lowest title row answers. A title with its own hint text keeps the normal pause:
    // tooltips on with an empty hint gives 0, tooltips on with a hint gives the application's
    // pause.
    const bool lastTitleRow = type.Kind == 0 && cell.Row == Grid.GetTitleRowCount() - 1;
    return lastTitleRow && title->GetToolTips() && title->GetHint().isEmpty() ? 0 : pause;
}

void TDBGridHintsQz::CMHintShowPause(TMessageView& Message)
{
    // The message carries the address of the pause and the answer is written through it. With no
    // address or no data column under the pointer the sender's value stays.
    auto* pause = reinterpret_cast<Integer*>(Message.Message.LParam);
    TPoint point;
    GetCursorPos(point);
    point = Grid.ScreenToClient(point);
    TGridCoord cell;
    TColumnQz* column = nullptr;
    if (!pause || !HintCellAt(point, cell, column))
        return;
    const TRect rect = Grid.CellRect(cell.Col, cell.Row);
    const TPoint inCell{point.X - rect.Left, point.Y - rect.Top};
    bool processed = false;
    // The grid's handler is asked before the column's, and the second only if the first left
    // processed False. A value changed without setting processed is dropped in favour of
    // HintPauseFor.
    Integer value = Application->GetHintPause();
    if (Grid.OnHintShowPause)
        Grid.OnHintShowPause(&Grid, point, processed, value, column, inCell, cell);
    if (!processed && column->OnHintShowPause)
        column->OnHintShowPause(&Grid, point, processed, value, column, inCell, cell);
    *pause = processed ? value : HintPauseFor(point);
}

void TDBGridHintsQz::CMHintShow(TMessageView& Message)
{
    // The base class goes first, and a non-zero result from it ends the matter with the hint info
    // as the base left it.
    Grid.TCustomDBAxisGridQz::Dispatch(Message.Message);
    if (Message.Result != 0)
        return;
    THintInfo& info = *reinterpret_cast<THintInfo*>(Message.Message.LParam);
    TGridCoord cell;
    TColumnQz* column = nullptr;
    if (!HintCellAt(info.CursorPos, cell, column))
        return;
    Integer dataCol = 0;
    Integer dataRow = 0;
    const TGridCellTypeQz type = Grid.GetCellType(cell.Col, cell.Row, dataCol, dataRow);
    const bool lastTitleRow = type.Kind == 0 && cell.Row == Grid.GetTitleRowCount() - 1;
    TColumnTitleQz* title = column->GetTitle();
    // A title's own hint is served before the test for capture and Ctrl below, so it also appears
    // while a button is held or Ctrl is down. Clipped-text tips do not.
    if (lastTitleRow && !title->GetHint().isEmpty()) {
        info.HintStr = GetShortHint(title->GetHint());
        info.CursorRect = Grid.CellRect(cell.Col, cell.Row);
        return;
    }
    if (GetCapture() || GetKeyState(VK_CONTROL) < 0)
        return;
    TRect rect = Grid.CellRect(cell.Col, cell.Row);
    // The row panel may put several columns into one grid cell, so column and rectangle are
    // replaced here, and the title has to be read again afterwards.
    if (Grid.IsRowPanelActive() && !RowPanelHintCell(cell, info.CursorPos, lastTitleRow, column, rect))
        return;
    title = column->GetTitle();
    // Right-to-left cells are worked out in mirrored coordinates: in a client area 500 wide a cell
    // from 100 to 180 becomes 320 to 400.
    if (column->UseRightToLeftAlignment())
        rect = TRect{Grid.GetClientWidth() - rect.Right, rect.Top, Grid.GetClientWidth() - rect.Left, rect.Bottom};
    // This is where the full column would end, whereas the cell rectangle may stop earlier. With
    // Left 100 and a width of 80 it is 180, even if only the part up to 150 is visible.
    Integer textRight = rect.Left + column->GetWidth();
    GetCellHintFont();
    // Whatever string the base put there is dropped, so a cell whose text fits ends with an empty
    // hint.
    info.HintStr.clear();
    if (type.Kind == 2) {
        if (Grid.GetDataLink()->GetActive())
            DataCellHint(cell, column, info, rect);
    } else {
        TCellHintTextQz text;
        bool shown = false;
        if (lastTitleRow && title->GetToolTips())
            shown = TitleHintText(column, info.CursorPos, rect, textRight, text.Text, text.Alignment, text.WordWrap,
                                  text.Vertical);
        else if (type.Kind == 4)
            shown = FooterHintText(cell, column, text.Text, text.Alignment, text.WordWrap);
        if (shown)
            PlaceClippedTextHint(rect, textRight, text.Text, text.Alignment, text.WordWrap,
                                 column->UseRightToLeftAlignment(), info);
    }
    info.HintWindowClass = TGridToolTipsWindowQz::StaticClass();
    // The tooltip gets the shared font, which the title, footer or data branch above has filled by
    // now.
    info.HintData = GetCellHintFont();
}

// In the row-panel layout the hint is the cell of the column under the
// point: its title cell in the title row, its data cell below. False when
// no column's cell lies there.
bool TDBGridHintsQz::RowPanelHintCell(const TGridCoord& Cell, const TPoint& Point, bool TitleRow, TColumnQz*& Column,
                                      TRect& Rect)
{
    IDBGridRowPanelViewQz* panel = Grid.Private().RowPanelView.get();
    TRect cellRect;
    TColumnQz* found = TitleRow ? panel->RowPanelTitleCellAt(Point.X, Point.Y, cellRect)
                                : panel->RowPanelCellColumnAt(Point.X, Point.Y, Cell.Row);
    if (!found)
        return false;
    // Both outputs change only on success; on False the caller's column and rectangle are as they
    // were.
    Column = found;
    Rect = TitleRow ? cellRect : panel->RowPanelDataCellRect(found, Cell.Row);
    return true;
}

// A title's text and the part of the cell it may use; False when the
// pointer lies beside that part.
bool TDBGridHintsQz::TitleHintText(TColumnQz* Column, const TPoint& Point, TRect& Rect, Integer& TextRight,
                                   String& Text, TAlignment& Alignment, bool& WordWrap, bool& Vertical)
{
    TColumnTitleQz* title = Column->GetTitle();
    Alignment = title->GetAlignment();
    Integer margin = 3;
    if (Alignment == taCenter)
        margin = 0;
    else if (Grid.GetOptionsQz().Contains(dghFixed3D) && !Grid.IsCellFillThemed(1, 0))
        margin = 2;
    // The right side gives way to the margin, sort marker and filter button. With margin 3, marker
    // 16 and button 18 in a cell 100 wide the cut is 3 + 14 + 18 = 35. The button counts for at
    // most half the cell, so in a cell 30 wide it takes 15.
    Integer cut = margin;
    if (const Integer marker = title->GetSortMarkerWidth(); marker > 2)
        cut += marker - 2;
    cut += std::min(title->GetFilterButtonWidth(), Rect.Width() / 2);
    Rect.Right -= cut;
    // Moved by the same amount as Rect.Right, so their difference still tells how much of the
    // column is hidden.
    TextRight -= cut;
    Rect.Left += title->GetImageWidth();
    if (Point.X > Rect.Right)
        return false;
    GetCellHintFont()->Assign(title->GetFont());
    WordWrap = Grid.IsMultiTitleActive() || Grid.GetTitleParams()->GetRowHeight() != 0 ||
               Grid.GetTitleParams()->GetRowLines() != 0;
    Text = title->GetCaption();
    if (Grid.IsMultiTitleActive()) {
        // On a multi-level title only the leaf's band counts, with the leaf's caption. A cell
        // bottom of 60 and a leaf height of 20 put the top at 41, and a pointer above it, over the
        // parent levels, gets no tip.
        THeadTreeNode* leaf = Grid.GetColumnLeaf(Column->GetIndex());
        if (leaf) {
            Text = leaf->Caption;
            Rect.Top = Rect.Bottom - leaf->Height + 1;
            if (Point.Y < Rect.Top)
                return false;
        }
    }
    Vertical = title->GetOrientation() == tohVertical;
    // Vertical text is measured as one unwrapped line along the transposed rectangle.
    if (Vertical) {
        WordWrap = false;
        TransposeRect(Rect);
    }
    return true;
}

bool TDBGridHintsQz::FooterHintText(const TGridCoord& Cell, TColumnQz* Column, String& Text, TAlignment& Alignment,
                                    bool& WordWrap)
{
    // Footer rows follow the grid's ordinary rows. With 10 rows, cell row 12 is footer row 2; if
    // one group footer row comes first, it shows the column's footer with index 1.
    const Integer footerRow = Cell.Row - Grid.GetRowCount();
    if (footerRow < 0)
        return false;
    // The grouping's grand totals come first, as they are painted; they
    // take the group footer item's text and look.
    const Integer groupFooters = Grid.GetGroupFooterRowCount();
    if (Grid.IsGroupingActive() && footerRow < groupFooters) {
        TFont* font = GetCellHintFont();
        font->Assign(Grid.GetFont());
        TColor color = Grid.GetFooterColor();
        Alignment = taLeftJustify;
        WordWrap = false;
        Text.clear();
        // Without active data the text stays empty, yet the row still counts as handled and does
        // not fall through to the column's footers.
        if (Grid.GetDataLink()->GetActive())
            Grid.Private().GroupRowPainter->RootFooterCell(footerRow, Column, font, color, Alignment, Text,
                                                           std::nullopt);
        return true;
    }
    const Integer footerIndex = footerRow - groupFooters;
    TColumnFooterQz* footer = Column->UsedFooter(footerIndex);
    if (!footer || !footer->GetToolTips())
        return false;
    TFont* font = GetCellHintFont();
    font->Assign(footer->GetFont());
    WordWrap = footer->GetWordWrap();
    Alignment = footer->GetAlignment();
    Grid.GetFooterValueText(footerIndex, Column, Text);
    TColor color = footer->GetColor();
    // Called last, because it is handed the footer's font, colour, alignment and text, which must
    // be set by then.
    Grid.GetFooterParams(Column->GetIndex(), Cell.Row, Column, font, color, Alignment, TGridDrawState(), Text);
    return true;
}

// Shows Text over Rect when it does not fit there, or when a right-aligned
// text ends beyond the visible part of the cell.
void TDBGridHintsQz::PlaceClippedTextHint(const TRect& Rect, Integer TextRight, const String& Text,
                                          TAlignment Alignment, bool WordWrap, bool Mirror, THintInfo& Info)
{
    TCanvas* canvas = Grid.GetCanvas();
    // The text must be measured in the font the tooltip will use, or the test below would compare
    // the wrong widths.
    canvas->GetFont()->Assign(GetCellHintFont());
    const Integer margin = Grid.GetFlat() ? 2 : 4;
    // DrawText only measures here: wrapped text keeps this width and grows in height, a single
    // line takes the width it needs.
    TRect measured{0, 0, std::max(0, Rect.Width() - 4), 0};
    UINT flags = DT_CALCRECT | DT_NOPREFIX | (WordWrap ? DT_WORDBREAK : DT_SINGLELINE);
    DrawText(canvas->GetHandle(), Text, -1, measured, flags);
    // In a cell 100 by 20 a text up to 96 wide fits; it may be 17 high, or 19 in a flat grid.
    const bool fits = measured.Width() <= Rect.Width() - 4 && measured.Height() <= Rect.Height() + 1 - margin;
    if (fits && !(Alignment == taRightJustify && Rect.Right < TextRight - 2))
        return;
    const Integer u = Grid.GetFlat() ? 2 : 1;
    const Integer width = measured.Width();
    Integer x = Rect.Left - 1;
    // The tip is set so that its text lies over the cell's text. For Left 100, TextRight 180 and a
    // text 120 wide, right alignment gives x = 54 and centring gives 180 + 60 - 120 - 38 - 5 = 77,
    // so the overhang falls on both sides.
    if (Alignment == taRightJustify)
        x = TextRight - width - 6;
    else if (Alignment == taCenter)
        x = TextRight + width / 2 - width - (TextRight - Rect.Left - 4) / 2 - 5;
    if (Mirror)
        x = Grid.GetClientWidth() - x;
    Info.HintStr = Text;
    Info.CursorRect = Rect;
    Info.HintPos = Grid.ClientToScreen(TPoint{x, Rect.Top - u});
    // The same width as in the measuring, so the tip wraps as the text was measured.
    if (WordWrap)
        Info.HintMaxWidth = Rect.Width() - 4;
}

void TDBGridHintsQz::DataCellHint(const TGridCoord& Cell, TColumnQz* Column, THintInfo& Info, TRect Rect)
{
    Integer dataCol = 0;
    Integer dataRow = 0;
    Grid.GetCellType(Cell.Col, Cell.Row, dataCol, dataRow);
    // An open detail panel makes the current row taller; the hint concerns only the data part at
    // its top.
    if (Grid.GetRowDetailPanel()->GetVisible() && Grid.IsCurrentDataRow(dataRow))
        Rect.Bottom = std::min(Rect.Bottom, Rect.Top + Grid.GetDataRowHeight());
    Grid.SelectDrawRecord(dataRow);
    // The drawn record is switched only for this call. The guard puts it back on every way out,
    // including the return for group rows and an exception from a handler.
    const auto restore = qScopeGuard([&] { Grid.RestoreDrawRecord(); });
    if (TGroupDataTreeNodeQz* node = Grid.GetDrawGroupNode();
        node && Grid.Private().GroupedRows->GetNodeKind(node) != dntDataRecordQz)
        return;
    TDBGridQzDataHintParams params;
    // Handlers work with a position in client coordinates; it is converted back to the screen at
    // the end.
    params.HintPos = Grid.ScreenToClient(Info.HintPos);
    params.HintMaxWidth = Info.HintMaxWidth;
    params.HintColor = Info.HintColor;
    params.ReshowTimeout = Info.ReshowTimeout;
    params.HideTimeout = Info.HideTimeout;
    params.CursorRect = Rect;
    params.CellHintFont = GetCellHintFont();
    // Handlers start from the screen's hint font. The column's font replaces it only when neither
    // handler processed the hint and the built-in tip is made.
    params.CellHintFont->Assign(Screen->GetHintFont());
    const TRect cellRect = Grid.CellRect(Cell.Col, Cell.Row);
    const TPoint inCell{Info.CursorPos.X - cellRect.Left, Info.CursorPos.Y - cellRect.Top};
    TDBGridQzDataHintParams* shown = &params;
    bool processed = false;
    if (Grid.OnDataHintShow)
        Grid.OnDataHintShow(&Grid, Info.CursorPos, processed, shown, Column, inCell, Cell);
    if (!processed && Column->OnDataHintShow)
        Column->OnDataHintShow(&Grid, Info.CursorPos, processed, shown, Column, inCell, Cell);
    if (!processed && Column->GetToolTips()) {
        // The built-in tip is filled in on a copy, and only its text, rectangle, position and
        // maximum width are taken over.
        THintInfo built = Info;
        built.CursorRect = Rect;
        Grid.FillCellHintParams(Info.CursorPos, built, Column);
        params.CellHintFont->Assign(Column->GetFont());
        params.HintStr = built.HintStr;
        params.CursorRect = built.CursorRect;
        params.HintPos = built.HintPos;
        params.HintMaxWidth = built.HintMaxWidth;
    }
    Info.HintPos = Grid.ClientToScreen(shown->HintPos);
    Info.HintMaxWidth = shown->HintMaxWidth;
    Info.HintColor = shown->HintColor;
    Info.CursorRect = shown->CursorRect;
    Info.ReshowTimeout = shown->ReshowTimeout;
    Info.HideTimeout = shown->HideTimeout;
    Info.HintStr = shown->HintStr;
}
