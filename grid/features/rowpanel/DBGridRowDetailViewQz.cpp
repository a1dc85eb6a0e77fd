// The row detail panel view: the panel's window placed under the current
// row, the plus/minus button painted and pressed, the editor kept off
// them, and the focus moved into the panel.
#include "DBGridQzGrid_p.h"
#include "DBGridRowDetailViewQz.h"

#include "DBGridQzGrid.h"
#include "DBGridQzGrouping.h"
#include "DBGridQzStyle.h"
#include "IDBGridRowPanelViewQz.h"
#include "ToolCtrlsQz.h"

#include <algorithm>

namespace {

// Pixels taken by the plus/minus button's strip. The same value indents the panel, narrows the
// cell's text and editor, bounds the painting and bounds the hit test, so all of these move
// together when it changes.
constexpr Integer DetailButtonWidth = 18;

} // namespace

std::unique_ptr<IDBGridRowDetailViewQz> NewDBGridRowDetailViewQz(TCustomDBGridQz* Grid)
{
    return std::make_unique<TDBGridRowDetailViewQz>(Grid);
}

// ---------------------------------------------------------------------------
// Placing the panel

void TDBGridRowDetailViewQz::UpdateRowDetailPanelBounds()
{
    // FPanelRow is the row whose content height currently includes the panel, or -1 for none. Each
    // call first undoes the growth of the old row, then either hides the control or places it and
    // grows the current row.
    TRowDetailPanelControlQz* control = FGrid->GetRowDetailPanelControl();
    if (!control || !FGrid->HandleAllocated() || FGrid->GetComponentState().Contains(csDestroying))
        return;
    TRowDetailPanelQz* settings = FGrid->GetRowDetailPanel();
    const Integer row = FGrid->GetRow();
    const Integer rowHeight = FGrid->GetDataRowHeight();
    const TRect area = RowDetailArea(row);
    const bool show = settings->GetActive() && settings->GetVisible() && !IsRectEmpty(area);
    // Runs before FPanelRow is overwritten, or the old row would stay tall with no panel in it.
    // The range test covers a row count that has shrunk since; a row that keeps its panel gets its
    // new height at the end.
    if (FPanelRow >= 0 && FPanelRow < FGrid->GetRowCount() && (!show || FPanelRow != row))
        FGrid->SetRowContentHeight(FPanelRow, rowHeight);
    FPanelRow = -1;
    if (!show) {
        control->SetVisible(false);
        return;
    }
    PassLookToControl(control);

    const Integer room = area.Width();
    Integer width = settings->GetWidth();
    // A width of 0 means the whole room less one grid line; any other width is cut to the room.
    if (width == 0)
        width = room - FGrid->GetGridLineWidth();
    else if (width > room)
        width = room;
    const Integer height = PanelHeight(area.Height());
    // The area is measured from the leading edge, so right to left it is mirrored here: client
    // width 400, area left 60 and width 300 give 40, which leaves 60 pixels free on the right.
    const Integer left = FGrid->UseRightToLeftAlignment() ? FGrid->GetClientWidth() - area.Left - width : area.Left;
    control->SetBounds(left, area.Top, std::max(width, 0), height);
    control->SetVisible(true);
    FPanelRow = row;
    FGrid->SetRowContentHeight(row, rowHeight + height);
}

// Runs on each placement of a shown panel, before the bounds are set; while the panel is hidden
// the control keeps its earlier look.
void TDBGridRowDetailViewQz::PassLookToControl(TRowDetailPanelControlQz* Control)
{
    TRowDetailPanelQz* settings = FGrid->GetRowDetailPanel();
    Control->SetSizingBarVisible(settings->GetVertSizing());
    Control->SetSizingBarHeight(settings->GetSizingBarHeight());
    Control->SetSizingBarBeveled(settings->GetSizingBarBeveled());
    Control->SetBevelEdges(settings->GetBevelEdges());
    Control->SetBevelInner(settings->GetBevelInner());
    Control->SetBevelOuter(settings->GetBevelOuter());
    Control->SetBevelKind(settings->GetBevelKind());
    Control->SetBevelWidth(settings->GetBevelWidth());
    Control->SetBorderStyle(settings->GetBorderStyle());
    Control->SetColor(settings->GetColor());
    Control->SetParentColor(settings->GetParentColor());
}

// A height of 0 takes the room, a larger one is cut to it. The minimum then applies even beyond
// the room, and the maximum comes last and so wins: room 80, height 120, minimum 100 give 100, or
// 90 with a maximum of 90. A maximum of 0 sets no limit.
Integer TDBGridRowDetailViewQz::PanelHeight(Integer Room)
{
    TRowDetailPanelQz* settings = FGrid->GetRowDetailPanel();
    Integer height = settings->GetHeight() == 0 ? Room : std::min(settings->GetHeight(), Room);
    height = std::max(height, settings->GetMinHeight());
    if (settings->GetMaxHeight() > 0)
        height = std::min(height, settings->GetMaxHeight());
    return std::max(height, 0);
}

// The space from under the row's data line down to the end of the scrolling rows, with left and
// right counted from the leading edge in both reading directions. An empty rectangle tells the
// caller there is no place for the panel.
TRect TDBGridRowDetailViewQz::RowDetailArea(Integer Row)
{
    if (Row < FGrid->GetTopDataOffset() || Row >= FGrid->GetRowCount() || Row < FGrid->GetTopRow())
        return TRect();
    const Integer indicatorCols = FGrid->GetIndicatorColCount();
    if (FGrid->GetColCount() <= indicatorCols)
        return TRect();
    const TRect first = FGrid->CellRect(indicatorCols, Row);
    const Integer top = first.Top + FGrid->GetDataRowHeight();
    const Integer areaBottom = FGrid->GetRowsAxis()->GetContraStart();
    if (IsRectEmpty(first) || top > areaBottom)
        return TRect();
    const Integer clientWidth = FGrid->GetClientWidth();
    const Integer indicatorWidth = indicatorCols > 0 ? FGrid->GetColWidths(0) : 0;
    const bool rightToLeft = FGrid->UseRightToLeftAlignment();
    const Integer rowLeft = rightToLeft ? clientWidth - first.Right : first.Left;
    const Integer left = rowLeft + FGrid->GetCellTreeIndent() + FGrid->GetGroupingIndent() + DetailButtonWidth;
    const TRect last = FGrid->CellRect(FGrid->GetColCount() - 1, Row);
    // With the last column out of view its rectangle is empty, and the area runs to the client
    // edge instead.
    Integer right = IsRectEmpty(last) ? clientWidth : (rightToLeft ? clientWidth - last.Left : last.Right);
    right = std::max(std::min(right, clientWidth), indicatorWidth);
    // Keeps the width from going negative when the indents pass the right limit: left 90 and right
    // 70 give a width of 0.
    return TRect{left, top, std::max(left, right), areaBottom};
}

// Moves the top row down one at a time until the data line and the panel fit, or the current row
// is itself the top one.
void TDBGridRowDetailViewQz::ScrollRowDetailPanelIntoView()
{
    TRowDetailPanelQz* settings = FGrid->GetRowDetailPanel();
    const Integer row = FGrid->GetRow();
    const Integer areaBottom = FGrid->GetRowsAxis()->GetContraStart();
    // The set height is passed as its own room, so the visible space doesn't cut it. A height of 0
    // therefore asks only for the minimum height.
    const Integer wanted = FGrid->GetDataRowHeight() + PanelHeight(settings->GetHeight());
    while (FGrid->GetTopRow() < row) {
        // Read again on each pass, because the scroll just made has moved the row.
        const TRect cell = FGrid->CellRect(FGrid->GetIndicatorColCount(), row);
        if (IsRectEmpty(cell) || cell.Top + wanted <= areaBottom)
            break;
        const Integer top = FGrid->GetTopRow();
        FGrid->SetTopRow(top + 1);
        // A top row that didn't change means the grid can scroll no further; without this exit the
        // loop would not end.
        if (FGrid->GetTopRow() == top)
            break;
    }
    UpdateRowDetailPanelBounds();
}

// ---------------------------------------------------------------------------
// The button and the editor

Integer TDBGridRowDetailViewQz::RowDetailButtonOffset(TColumnQz* Column)
{
    return FGrid->IsRowDetailPanelActive() && Column && FGrid->IsFirstVisibleBar(Column) ? DetailButtonWidth : 0;
}

// Cuts the strip from the leading side. A rectangle no wider than the strip stays whole, so the
// result is never empty: a width of 18 is kept, 19 leaves 1.
void TDBGridRowDetailViewQz::LeaveRowDetailButton(TColumnQz* Column, TRect& Rect, bool RightToLeft)
{
    const Integer offset = RowDetailButtonOffset(Column);
    if (offset == 0 || Rect.Width() <= offset)
        return;
    if (RightToLeft)
        Rect.Right -= offset;
    else
        Rect.Left += offset;
}

void TDBGridRowDetailViewQz::LeaveRowDetailInEditRect(Integer ACol, Integer ARow, TRect& Rect)
{
    if (!FGrid->IsRowDetailPanelActive() || FGrid->IsRowPanelActive())
        return;
    LeaveRowDetailButton(FGrid->DataColumnAt(ACol), Rect, FGrid->UseRightToLeftAlignment());
    // The panel's row has been made taller to hold the panel, so the editor is held to the data
    // line and doesn't cover it.
    if (ARow == FPanelRow)
        Rect.Bottom = std::min(Rect.Bottom, Rect.Top + FGrid->GetDataRowHeight());
}

// Returns the width used, so that the caller can start the cell's content after it.
Integer TDBGridRowDetailViewQz::PaintRowDetailButton(const TRect& Rect, Integer ARow, bool Selected)
{
    TCanvas* canvas = FGrid->GetCanvas();
    TRect strip = Rect;
    if (FGrid->UseRightToLeftAlignment())
        strip.Left = strip.Right - DetailButtonWidth;
    else
        strip.Right = strip.Left + DetailButtonWidth;
    TColor color = FGrid->GetColor();
    if (TDBGridQzStyle* style = FGrid->GetStyle(); style && Selected)
        color = style->GetSelectionColor();
    TBrush* brush = canvas->GetBrush();
    const TColor saved = brush->GetColor();
    brush->SetColor(color);
    canvas->FillRect(strip);
    // Visibility is one setting for the whole grid, so only the current row can show as open.
    const bool open = ARow == FGrid->GetRow() && FGrid->GetRowDetailPanel()->GetVisible();
    DrawTreeElement(canvas, strip, open ? 3 : 7, FGrid->GetTreeViewParams()->GetActualGlyphStyle(), false, false,
                    1.0, 1.0, false);
    brush->SetColor(saved);
    return DetailButtonWidth;
}

// ---------------------------------------------------------------------------
// Presses and focus

bool TDBGridRowDetailViewQz::IsRowDetailButtonHit(Integer X, Integer Y)
{
    if (!FGrid->IsRowDetailPanelActive())
        return false;
    const TGridCoord coord = FGrid->MouseCoord(X, Y);
    if (coord.Col < FGrid->GetIndicatorColCount() || coord.Row < FGrid->GetTopDataOffset() ||
        coord.Row >= FGrid->GetRowCount())
        return false;
    // Under grouping, rows that aren't data records have no button.
    if (FGrid->IsGroupingActive()) {
        TDBGridQzDataGroupsQz* grouping = FGrid->GetDataGrouping();
        const Integer dataRow = coord.Row - FGrid->GetTopDataOffset();
        if (dataRow < grouping->GetFlatVisibleCount() &&
            grouping->GetFlatNode(dataRow)->GetNodeType() != dntDataRecordQz)
            return false;
    }
    TRect cell;
    if (!FirstColumnCell(coord, cell))
        return false;
    const Integer indent = FGrid->GetCellTreeIndent() + (FGrid->IsRowPanelActive() ? 0 : FGrid->GetGroupingIndent());
    // Counted from the leading edge. Right to left, a cell ending at 200 has its first pixel at X
    // 199; with no indent, X 182 gives 17 and hits, 181 gives 18 and misses.
    const Integer offset = FGrid->UseRightToLeftAlignment() ? cell.Right - 1 - X : X - cell.Left;
    if (offset < indent || offset >= indent + DetailButtonWidth || Y < cell.Top || Y >= cell.Bottom)
        return false;
    // Asked last, so the event runs only for a point that is on the button.
    return RowHasDetailPanel();
}

// Finds where the first visible column lies in the row of Coord. In the row-panel layout the
// column of Coord isn't compared, as the caller tests the point against the returned cell;
// otherwise a point in another column fails and Cell stays unset.
bool TDBGridRowDetailViewQz::FirstColumnCell(const TGridCoord& Coord, TRect& Cell)
{
    TDBGridColumnsQz* columns = FGrid->GetColumns();
    TColumnQz* first = nullptr;
    for (Integer i = 0; i < columns->GetCount() && !first; ++i)
        if (FGrid->IsFirstVisibleBar(columns->GetColumn(i)))
            first = columns->GetColumn(i);
    if (!first)
        return false;
    if (FGrid->IsRowPanelActive()) {
        Cell = FGrid->Private().RowPanelView->RowPanelDataCellRect(first, Coord.Row);
        return true;
    }
    if (Coord.Col != FGrid->DataToRawColumn(first->GetIndex()))
        return false;
    Cell = FGrid->CellRect(Coord.Col, Coord.Row);
    return true;
}

void TDBGridRowDetailViewQz::RowDetailButtonClick(Integer X, Integer Y)
{
    const TGridCoord coord = FGrid->MouseCoord(X, Y);
    // The pressed row has to be current before the toggle, since the panel belongs to the current
    // row. If the move gets nowhere, nothing is toggled.
    if (coord.Row != FGrid->GetRow() && FGrid->DataMoveBy(coord.Row - FGrid->GetRow()) == 0)
        return;
    TRowDetailPanelQz* settings = FGrid->GetRowDetailPanel();
    settings->SetVisible(!settings->GetVisible());
}

// Without a handler each row has a panel; a handler starts from true and may clear it.
bool TDBGridRowDetailViewQz::RowHasDetailPanel()
{
    bool hasPanel = true;
    if (FGrid->OnCheckRowHaveDetailPanel)
        FGrid->OnCheckRowHaveDetailPanel(FGrid, hasPanel);
    return hasPanel;
}

void TDBGridRowDetailViewQz::FocusRowDetailPanel()
{
    TRowDetailPanelQz* settings = FGrid->GetRowDetailPanel();
    settings->SetVisible(true);
    TRowDetailPanelControlQz* panel = FGrid->GetRowDetailPanelControl();
    // Visibility is read back because the setter may not have taken effect.
    if (!panel || !settings->GetVisible())
        return;
    TWinControl* active = settings->GetActiveControl();
    if (active && !FGrid->GetComponentState().Contains(csLoading) && active->CanFocus()) {
        active->SetFocus();
        return;
    }
    // Reached when there is no active control or it can't take the focus: the first tab stop in
    // the panel gets it, and without one the focus stays where it was.
    if (TWinControl* first = panel->FindNextControl(nullptr, true, true, false); first && first->CanFocus())
        first->SetFocus();
}
