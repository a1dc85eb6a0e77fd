// The row panel's settings and the columns' cells: each record shown as a
// small form of cells on text lines, the columns' places (InRowLinePos,
// InRowLineHeight) giving each cell's geometry; the view object
// (DBGridRowPanelViewQz) lays them out. Beside them a few grid operations
// of the same family: the default title height, the filter-button hit
// tests, the ends of the data and cancelling an insert under grouping.
#include "DBGridQzFilter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzHelpers_p.h"
#include "DBGridQzGrouping.h"
#include "DBGridQzHeadTree.h"
#include "IDBGridRowPanelViewQz.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// Settings

void TGridRowPanelQz::PublishProperties(TPropPublisher& p)
{
    using T = TGridRowPanelQz;
    p.Add("Active", &T::GetActive, &T::SetActive).Default(false);
    p.Add("NavKeysNavigationType", &T::GetNavKeysNavigationType, &T::SetNavKeysNavigationType)
        .Default(rpntRowToRowQz);
    p.Add("TabNavigationType", &T::GetTabNavigationType, &T::SetTabNavigationType).Default(rpntUpToDownPriorityQz);
}

TPersistent* TGridRowPanelQz::GetOwner() const
{
    return FGrid;
}

void TGridRowPanelQz::Assign(TPersistent* Source)
{
    if (auto* other = dynamic_cast<TGridRowPanelQz*>(Source)) {
        SetActive(other->GetActive());
        return;
    }
    TPersistent::Assign(Source);
}

void TGridRowPanelQz::SetActive(bool Value)
{
    if (FActive == Value)
        return;
    FActive = Value;
    if (!FGrid)
        return;
    FGrid->GetRowPanelView()->SetRowPanelFocusColumn(0);
    FGrid->LayoutChanged();
    if (Value && FGrid->GetColCount() > FGrid->GetIndicatorColCount())
        FGrid->SetCol(FGrid->GetIndicatorColCount());
}

// ---------------------------------------------------------------------------
// Layout

void TDBGridColumnsQz::ArrangeRowPanelCells()
{
    TCustomDBGridQz* grid = GetGrid();
    if (!grid)
        return;
    const Integer lineWidth = grid->GetGridLineWidth();
    const Integer pitch = grid->GetDefaultTitleHeight() + lineWidth;
    const Integer dataIndent = grid->GetGroupingIndent();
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
        if (cell.Left == 0) {
            cell.Width += dataIndent;
            cell.DataLeft += dataIndent;
        }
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
        column->SetWidth(scaled(column->GetWidth() + left + lineWidth) - scaled(left) - lineWidth);
    }
    ArrangeRowPanelCells();
}

// The row panel scrolls sideways pixel by pixel.
bool TCustomDBGridQz::IsHorzSmoothScroll()
{
    return IsRowPanelActive() || TCustomDBAxisGridQz::IsHorzSmoothScroll();
}

// The height of "Wg" in the title font + 4, one more when not Flat.
Integer TCustomDBGridQz::GetDefaultTitleHeight()
{
    Integer height = 0;
    MeasureOnGridCanvas(this, [&](TCanvas* Canvas) {
        Canvas->SetFont(GetTitleFont());
        height = Canvas->TextHeight(QStringLiteral("Wg"));
    });
    return height + 4 + (GetFlat() ? 0 : 1);
}

// ---------------------------------------------------------------------------
// Cell geometry

TRect TCustomDBGridQz::GetRowPanelCellRect(TColumnQz* Column)
{
    const TColumnQz::TRowPanelCellQz& cell = Column->GetRowPanelCell();
    return TRect{cell.DataLeft, cell.Top, cell.DataLeft + cell.DataWidth, cell.Top + cell.Height};
}

// ---------------------------------------------------------------------------
// Other operations

// Filter-row cells take the selection only where the column's filter shows.
bool TCustomDBGridQz::SelectCell(Integer ACol, Integer ARow)
{
    Integer dataCol = 0, dataRow = 0;
    if (ACol >= GetIndicatorColCount() && ARow < GetRowCount() && GetCellType(ACol, ARow, dataCol, dataRow).Kind == 1 &&
        dataCol < GetColumns()->GetCount())
        return GetColumns()->GetColumn(dataCol)->GetSTFilter()->GetVisible();
    return TCustomDBAxisGridQz::SelectCell(ACol, ARow);
}

// The filter drop-down button of a cell holds the point.
bool TCustomDBGridQz::FilterButtonRectHit(const TRect& Cell, const TPoint& Point)
{
    TRect cell = Cell;
    if (FOptionsQz.Contains(dghFixed3D))
        InflateRect(cell, -1, -1);
    Integer width = GetFlat() ? FlatButtonWidth(GetSystemMetrics(SM_CXVSCROLL), true) + (ThemesEnabledQz() ? 0 : 1)
                              : GetSystemMetrics(SM_CXVSCROLL);
    width = std::min(width, cell.Width() / 2);
    TRect button = cell;
    if (UseRightToLeftAlignment())
        button.Right = button.Left + width;
    else
        button.Left = button.Right - width;
    const Integer height = FSTFilter->GetButtonHeight();
    if (height > 0 && cell.Height() > height) {
        button.Top = cell.Top + (cell.Height() - height) / 2;
        button.Bottom = button.Top + height;
    }
    return PtInRect(button, Point);
}

// 8 when the point lies on the title filter button of a data column
// (the filter row in the title), else 0.
Integer TCustomDBGridQz::TitleFilterButtonHit(Integer X, Integer Y)
{
    constexpr Integer FilterButtonHit = 8;
    if (!FOptions.Contains(dgTitles) || !FSTFilter->GetVisible() || FSTFilter->GetLocation() != stflInTitleFilterQz)
        return 0;
    const TGridCoord coord = MouseCoord(X, Y);
    if (coord.Row < 0 || coord.Row >= GetTitleRowCount() || coord.Col < GetIndicatorColCount())
        return 0;
    TColumnQz* column = nullptr;
    TRect cell;
    if (IsRowPanelActive()) {
        column = FRowPanelView->RowPanelTitleCellAt(X, Y, cell);
    } else {
        const Integer dataCol = RawToDataColumn(coord.Col);
        column = dataCol >= 0 && dataCol < GetColumns()->GetCount() ? GetColumns()->GetColumn(dataCol) : nullptr;
        cell = CellRect(coord.Col, coord.Row);
        if (column && IsMultiTitleActive())
            if (THeadTreeNode* leaf = GetColumnLeaf(dataCol))
                cell.Top = cell.Bottom - leaf->Height;
    }
    if (!column || !column->GetSTFilter()->GetVisible())
        return 0;
    return FilterButtonRectHit(cell, Point(X, Y)) ? FilterButtonHit : 0;
}

namespace {

// Whether a data record's row lies in Step's direction from flat row Row.
bool RecordRowBeyond(TDBGridQzDataGroupsQz* Grouping, Integer Row, Integer Step)
{
    for (Integer i = Row + Step; i >= 0 && i < Grouping->GetFlatVisibleCount(); i += Step)
        if (Grouping->GetFlatNode(i)->GetNodeType() == dntDataRecordQz)
            return true;
    return false;
}

} // namespace

// The group tree's end and beginning while grouping works, else the data
// link's.
bool TCustomDBGridQz::GetDataEOF()
{
    if (IsGroupingActive())
        return !RecordRowBeyond(GetDataGrouping(), GetRow() - GetTopDataOffset(), 1);
    return !GetDataLink()->GetActive() || GetDataLink()->GetDataSet()->GetEof();
}

bool TCustomDBGridQz::GetDataBOF()
{
    if (IsGroupingActive())
        return !RecordRowBeyond(GetDataGrouping(), GetRow() - GetTopDataOffset(), -1);
    return !GetDataLink()->GetActive() || GetDataLink()->GetDataSet()->GetBof();
}

// Moving off an inserted record would post it, and an insert inside a
// group always carries the group's keys: the insert is cancelled first,
// then the record before it becomes current and the group tree follows.
void TCustomDBGridQz::CancelEdit()
{
    TAxisGridDataLinkQz* link = GetDataLink();
    if (!link->GetActive())
        return;
    TDataSet* dataSet = link->GetDataSet();
    const bool insertInGroup = dataSet->GetState() == dsInsert && IsGroupingActive() &&
                               GetDataGrouping()->GetFlatVisibleCount() > 0 && !dataSet->GetEof();
    dataSet->Cancel();
    if (!insertInGroup)
        return;
    dataSet->Prior();
    if (IMemTableQz* table = GetMemTable())
        GotoGroupDataRecord(table->GetCurrentRecordIndex());
}
