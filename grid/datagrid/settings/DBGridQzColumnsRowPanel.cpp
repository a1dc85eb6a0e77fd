// The columns' cells in the row panel: each record shown as a small form
// of cells on text lines, the columns' places (InRowLinePos,
// InRowLineHeight) giving each cell's geometry.
#include "DBGridQzGrid.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>

void TDBGridColumnsQz::ArrangeRowPanelCells()
{
    TCustomDBGridQz* grid = GetGrid();
    if (!grid)
        return;
    const Integer lineWidth = grid->GetGridLineWidth();
    const Integer pitch = grid->GetDefaultTitleHeight() + lineWidth;
    const Integer dataIndent = grid->GetGroupingIndent();
    // Holds the first free x of each text line and grows as columns reach further down.
    std::vector<Integer> nextFree;
    Integer panelWidth = 0;
    Integer panelHeight = grid->GetDefaultTitleHeight();
    for (Integer i = 0; i < GetCount(); ++i) {
        TColumnQz* column = GetColumn(i);
        const Integer first = column->GetInRowLinePos();
        const Integer last = first + column->GetInRowLineHeight() - 1;
        if (Integer(nextFree.size()) <= last)
            nextFree.resize(std::size_t(last) + 1, 0);
        TColumnQz::TRowPanelCellQz cell;
        for (Integer line = first; line <= last; ++line)
            cell.Left = std::max(cell.Left, nextFree[std::size_t(line)]);
        cell.Top = first * pitch;
        cell.Height = column->GetInRowLineHeight() * pitch - 1;
        cell.Width = column->GetVisible() ? column->GetWidth() : 0;
        cell.DataLeft = cell.Left;
        cell.DataWidth = cell.Width;
        // The leftmost cells absorb the grouping indent. With an indent of 20 and a width of 100,
        // Width becomes 120 while the data keeps 100, starting at 20.
        if (cell.Left == 0) {
            cell.Width += dataIndent;
            cell.DataLeft += dataIndent;
        }
        // A hidden column takes no room, so its successor can start at the same Left and also
        // receive the indent there.
        for (Integer line = first; line <= last; ++line)
            nextFree[std::size_t(line)] = column->GetVisible() ? cell.Left + lineWidth + cell.Width : cell.Left;
        column->SetRowPanelCell(cell);
        if (column->GetVisible()) {
            panelWidth = std::max(panelWidth, cell.Left + cell.Width);
            panelHeight = std::max(panelHeight, cell.Top + cell.Height);
        }
    }
    TGridRowPanelQz* panel = grid->GetRowPanel();
    panel->SetWidth(panelWidth);
    panel->SetHeight(panelHeight);
    panel->SetLineHeight(pitch);
}

void TDBGridColumnsQz::ScaleRowPanelCells(Integer From, Integer To)
{
    TCustomDBGridQz* grid = GetGrid();
    if (!grid || From == 0)
        return;
    const Integer lineWidth = grid->GetGridLineWidth();
    const auto scaled = [&](Integer Value) { return Integer(std::lround(double(Value) * To / From)); };
    BeginUpdate();
    const auto endUpdate = qScopeGuard([this] { EndUpdate(); });
    for (Integer i = 0; i < GetCount(); ++i) {
        TColumnQz* column = GetColumn(i);
        const Integer left = column->GetRowPanelCell().Left;
        // Edges are rounded rather than widths, so errors do not add up. Halving three columns of
        // 10 with line width 1 gives 5, 4 and 5, ending at 17, the rounded half of 33. Left must
        // still be the unscaled position, so the cells are arranged again only after the loop.
        column->SetWidth(scaled(column->GetWidth() + left + lineWidth) - scaled(left) - lineWidth);
    }
    ArrangeRowPanelCells();
}
