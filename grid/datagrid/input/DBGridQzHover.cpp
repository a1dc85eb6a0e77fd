/*
 * Keeps track of what lies under the mouse inside the hot cell and invalidates what looks
 * different because of it. HotCellMoved compares the grid's hot-track cell with the previous one
 * and passes both on to the indicator, data column and title row steps. Indicator and data cells
 * share one hot part, where -1 means none. Over a row panel TrackRowPanelCell sets the grid's hot
 * cell itself, and its result tells the caller whether it took charge.
 */
#include "DBGridQzFilter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"
#include "DBGridQzHover.h"
#include "IDBGridRowPanelViewQz.h"

#include "ToolCtrlsQz.h"

void TDBGridHoverQz::HotCellMoved(const TGridCoord& Previous, Integer X, Integer Y)
{
    const TGridCoord hot = Grid.GetHotTrackCell();
    const bool sameCell = hot == Previous;
    // Parts are looked for only while the pointer stays within one cell; entering column 0 from
    // another cell just clears the part.
    if (sameCell || hot.Col == 0)
        UpdateIndicatorPart(hot, X, Y, sameCell);
    if (sameCell && hot.Col >= Grid.GetIndicatorColCount() && hot.Row >= 0)
        UpdateDataColumnPart(hot, X, Y);
    const Integer indicatorCols = Grid.GetIndicatorColCount();
    auto inIndicator = [indicatorCols](const TGridCoord& Cell) { return Cell.Col >= 0 && Cell.Col < indicatorCols; };
    auto inData = [indicatorCols](const TGridCoord& Cell) { return Cell.Col >= indicatorCols; };
    // Going from the indicator to a data cell repaints the row even if the row is the same. A step
    // between two data cells of one row does not, and a negative column belongs to neither side.
    const bool crossed = (inIndicator(Previous) && inData(hot)) || (inData(Previous) && inIndicator(hot));
    if (Grid.GetOptionsQz().Contains(dghHotTrack) && (hot.Row != Previous.Row || crossed) &&
        (Grid.GetOptionsQz().Contains(dghRowHighlight) || Grid.GetOptions().Contains(dgRowSelect))) {
        if (Previous.Row >= 0)
            Grid.InvalidateRow(Previous.Row);
        if (hot.Row >= 0)
            Grid.InvalidateRow(hot.Row);
    }
    UpdateTitleRow(hot, Previous);
}

void TDBGridHoverQz::UpdateIndicatorPart(const TGridCoord& Hot, Integer X, Integer Y, bool SameCell)
{
    if (!SameCell || Hot.Col != 0 || Hot.Row < 0 || !Grid.IsIndicatorVisible()) {
        FHotPart = -1;
        return;
    }
    const TRect cell = Grid.CellRect(Hot.Col, Hot.Row);
    const Integer marker = Grid.GetIndicatorOptions().Contains(gioShowRowIndicatorQz) ? 11 : 0;
    // The check box strip ends where the row marker begins: with the cell's right edge at 40, a
    // marker of 11 and a box width of 16 it runs from 13 to 29.
    const TRect strip{cell.Right - marker - Grid.Private().IndicatorCheckBoxWidth, cell.Top, cell.Right - marker,
                      cell.Bottom};
    const Integer part = PtInRect(strip, Point(X, Y)) ? 1 : -1;
    if (part != FHotPart) {
        FHotPart = part;
        Grid.InvalidateCell(Hot.Col, Hot.Row);
    }
}

bool TDBGridHoverQz::TrackRowPanelCell(Integer X, Integer Y)
{
    const TGridCoord cell = Grid.MouseCoord(X, Y);
    if (Grid.GetComponentState().Contains(csDesigning) || !Grid.IsRowPanelCell(cell.Col, cell.Row))
        return false;
    // A cell without hot tracking counts as (-1, -1), which RepaintCell passes over unless it is a
    // row panel cell.
    const TGridCoord hot = Grid.CellHasHotTrack(cell.Col, cell.Row) ? Grid.HotTrackCellAt(X, Y) : GridCoord(-1, -1);
    const TGridCoord old = Grid.GetHotTrackCell();
    if (hot != old) {
        RepaintCell(old);
        Grid.SetHotTrackCell(hot);
        RepaintCell(hot);
    }
    return true;
}

void TDBGridHoverQz::RepaintCell(const TGridCoord& Cell)
{
    if (Grid.IsRowPanelCell(Cell.Col, Cell.Row)) {
        const TRect rect = Grid.HotTrackCellRect(Cell.Col, Cell.Row);
        InvalidateRect(Grid.GetHandle(), &rect, false);
    } else if (Cell.Col >= 0 && Cell.Row >= 0) {
        Grid.InvalidateCell(Cell.Col, Cell.Row);
    }
}

void TDBGridHoverQz::UpdateDataColumnPart(const TGridCoord& Hot, Integer X, Integer Y)
{
    const TRect cell = Grid.HotTrackCellRect(Hot.Col, Hot.Row);
    Integer dataCol = 0;
    Integer dataRow = 0;
    const TGridCellTypeQz type = Grid.GetCellType(Hot.Col, Hot.Row, dataCol, dataRow);
    TColumnQz* column = Grid.GetColumns()->GetColumn(dataCol);
    if (Grid.IsMultiTitleActive() && type.Kind == 0) {
        // With the leaf's top at 41, a pointer at 30 is over a parent level and one at 45 over the
        // column's own title.
        const bool overParent = Y < Grid.TitleLeafRect(dataCol, cell).Top;
        if (overParent != FMouseOverParentPart) {
            FMouseOverParentPart = overParent;
            RepaintCell(Hot);
        }
    }
    // A new hot part repaints the cell only under the arrow cursor, not
    // while sizing or selecting shows another.
    const Integer part = Grid.GetCellHotPart(Hot.Col, Hot.Row, Y - cell.Top, X - cell.Left, column);
    if (part != FHotPart) {
        // The part is stored whatever the cursor is, so only the repaint is left out.
        FHotPart = part;
        if (GetCursor() == LoadCursor(0, IDC_ARROW))
            RepaintCell(Hot);
    }
}

void TDBGridHoverQz::UpdateTitleRow(const TGridCoord& Hot, const TGridCoord& Previous)
{
    if (!Grid.GetOptions().Contains(dgTitles) || Grid.GetSTFilter()->GetFilterButtonDrawTime() != fbdtWhenRowHotQz)
        return;
    const bool hot = Hot.Row == 0 && Hot.Col >= Grid.GetIndicatorColCount();
    const bool wasHot = Previous.Row == 0 && Previous.Col >= Grid.GetIndicatorColCount();
    // Moving along the title row changes nothing; only entering or leaving it repaints the titles.
    if (hot == wasHot)
        return;
    FTitleRowHot = hot;
    Grid.InvalidateTitle();
}
