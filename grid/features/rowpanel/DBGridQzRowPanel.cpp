// The row-panel layout: each record shown as a small form of cells on text
// lines. The columns' places (InRowLinePos, InRowLineHeight) give each
// cell's geometry; the title, data and footer rows paint their cells in it;
// the focused cell is scrolled into view. Beside it a few grid operations
// of the same family: the default title height, the filter-button hit
// tests, the ends of the data and cancelling an insert under grouping.
#include "DBGridQzFilter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzHelpers_p.h"
#include "DBGridQzGrouping.h"
#include "DBGridQzHeadTree.h"
#include "GridToolCtrlsQz.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <map>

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
    FGrid->SetRowPanelFocusColumn(0);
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

void TCustomDBGridQz::SortRowPanelColumns()
{
    if (!IsRowPanelActive())
        return;
    TDBGridColumnsQz* columns = GetColumns();
    std::vector<TColumnQz*> sorted;
    for (Integer i = 0; i < columns->GetCount(); ++i)
        sorted.push_back(columns->GetColumn(i));
    std::stable_sort(sorted.begin(), sorted.end(), [](TColumnQz* A, TColumnQz* B) {
        const TColumnQz::TRowPanelCellQz& a = A->GetRowPanelCell();
        const TColumnQz::TRowPanelCellQz& b = B->GetRowPanelCell();
        if (a.Left != b.Left)
            return a.Left < b.Left;
        if (a.Top != b.Top)
            return a.Top < b.Top;
        return !A->GetVisible() && B->GetVisible();
    });
    columns->BeginUpdate();
    const auto endUpdate = qScopeGuard([columns] { columns->EndUpdate(); });
    for (Integer i = 0; i < Integer(sorted.size()); ++i)
        sorted[std::size_t(i)]->SetIndex(i);
}

bool TCustomDBGridQz::IsHorzSmoothScroll()
{
    return IsRowPanelActive() || TCustomDBAxisGridQz::IsHorzSmoothScroll();
}

// The row panel's title row and data rows are as tall as the panel.
void TCustomDBGridQz::LayoutRowPanel()
{
    GetColumns()->ArrangeRowPanelCells();
    FDefaultDataRowHeight = FRowPanel->GetHeight();
    if (FOptions.Contains(dgTitles) && GetRowCount() > 0)
        SetRowContentHeight(0, FRowPanel->GetHeight());
}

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

namespace {

TRect TitleCellRect(TColumnQz* Column)
{
    const TColumnQz::TRowPanelCellQz& cell = Column->GetRowPanelCell();
    return TRect{cell.Left, cell.Top, cell.Left + cell.Width, cell.Top + cell.Height};
}

} // namespace

TColumnQz* TCustomDBGridQz::RowPanelColumnAt(const TPoint& PanelPoint, bool TitleLayout)
{
    const Integer lineWidth = GetGridLineWidth();
    const Integer grow = FOptions.Contains(dgColLines) || FOptions.Contains(dgRowLines) ? lineWidth : 0;
    for (Integer i = 0; i < GetColumns()->GetCount(); ++i) {
        TColumnQz* column = GetColumns()->GetColumn(i);
        if (!column->GetVisible())
            continue;
        TRect rect = TitleLayout ? TitleCellRect(column) : GetRowPanelCellRect(column);
        rect.Right += grow;
        rect.Bottom += grow;
        if (PtInRect(rect, PanelPoint))
            return column;
    }
    return nullptr;
}

TColumnQz* TCustomDBGridQz::RowPanelColumnAt(const TPoint& PanelPoint, TRect& CellRect)
{
    TColumnQz* column = RowPanelColumnAt(PanelPoint, true);
    CellRect = column ? TitleCellRect(column) : TRect();
    return column;
}

TColumnQz* TCustomDBGridQz::RowPanelColumnAt(const TPoint& Point)
{
    const TPoint origin = RowPanelOrigin();
    const Integer x = UseRightToLeftAlignment() ? origin.X - Point.X : Point.X - origin.X;
    return RowPanelColumnAt(TPoint{x, Point.Y - origin.Y}, true);
}

// The panel column's part of the client area: right of the indicator.
void TCustomDBGridQz::MakeColumnVisible(TColumnQz* Column)
{
    if (!Column || !IsRowPanelActive())
        return;
    const TRect cell = GetRowPanelCellRect(Column);
    const Integer indicator = GetIndicatorColCount() > 0 ? GetColWidths(0) : 0;
    const Integer view = std::max(0, GetClientWidth() - indicator);
    const Int64 pos = GetColsStartVisPos();
    Int64 wanted = pos;
    if (cell.Right > pos + view)
        wanted = cell.Width() > view ? cell.Left : cell.Right - view;
    else if (cell.Left < pos)
        wanted = cell.Left;
    if (wanted == pos)
        return;
    Int64 scrollPos = 0, min = 0, max = 0, page = 0;
    GetHorzScrollParams(scrollPos, min, max, page);
    SetColsStartVisPos(std::clamp(wanted, min, std::max(min, max - page + 1)));
    UpdateScrollBars();
    Invalidate();
}

// The editor follows the new focus column, which scrolls into view, and
// the current record's panel repaints.
void TCustomDBGridQz::SetRowPanelFocusColumn(Integer DataCol)
{
    if (DataCol == FRowPanelFocusColumn)
        return;
    if (DataCol >= 0 && DataCol < GetColumns()->GetCount())
        MakeColumnVisible(GetColumns()->GetColumn(DataCol));
    FRowPanelFocusColumn = DataCol;
    InvalidateEditor();
    InvalidateRow(GetRow());
}

// ---------------------------------------------------------------------------
// Painting

namespace {

// The lines under and right of a panel cell, where they fall inside the
// row.
void DrawPanelCellLines(TCanvas* Canvas, const TRect& Cell, const TRect& Row, TColor Color, Integer LineWidth,
                        bool RightToLeft)
{
    Canvas->GetPen()->SetColor(Color);
    Canvas->GetPen()->SetWidth(1);
    for (Integer i = 0; i < LineWidth; ++i) {
        const Integer y = Cell.Bottom + i;
        if (y < Row.Bottom) {
            Canvas->MoveTo(Cell.Left, y);
            Canvas->LineTo(Cell.Right + LineWidth, y);
        }
        const Integer x = RightToLeft ? Cell.Left - i : Cell.Right + i;
        if (x >= Row.Left && x < Row.Right) {
            Canvas->MoveTo(x, Cell.Top);
            Canvas->LineTo(x, std::min(Cell.Bottom + LineWidth, Row.Bottom));
        }
    }
}

} // namespace

// Kind 0 title, 2 data, 4 footer: each visible column's cell, its lines
// and its ordinary painting.
void TCustomDBGridQz::PaintRowPanelRow(Integer ACol, Integer ARow, TGridCellTypeQz AreaKind, TGridDrawState State,
                                       const TRect& Rect, Integer DataRow)
{
    TCanvas* canvas = GetCanvas();
    TRect area = Rect;
    const bool data = AreaKind.Kind == 2;
    if (data && IsGroupingActive() && FDataGrouping->GetActiveLevelCount() > 0) {
        TGroupDataTreeNodeQz* node = DataRow < FDataGrouping->GetFlatVisibleCount()
                                         ? FDataGrouping->GetFlatNode(DataRow)
                                         : nullptr;
        if (node && node->GetNodeType() != dntDataRecordQz) {
            PaintDataCell(ACol, ARow, AreaKind, State, Rect, DataRow, 0);
            return;
        }
    }
    const TColor fill = AreaKind.Kind == 0 ? GetColumnDefValues()->GetTitle()->GetColor() : GetColor();
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(fill);
    canvas->FillRect(area);
    const TColor lineColor = AreaKind.Kind == 0   ? GetTitleActualHorzLineColor()
                             : AreaKind.Kind == 4 ? GetFooterParams()->GetActualHorzLineColor()
                                                  : GetGridLineParams()->GetDataHorzColor();
    const bool rightToLeft = UseRightToLeftAlignment();
    const TPoint origin = rightToLeft ? Point(Rect.Right, Rect.Top) : Rect.TopLeft();
    const bool current = ARow == GetRow();
    const Integer lineWidth = GetGridLineWidth();
    const TGridCoord hot = GetHotTrackCell();
    TPoint pointer;
    GetCursorPos(pointer);
    pointer = ScreenToClient(pointer);
    const Integer saved = SaveDC(canvas->GetHandle());
    const auto restore = qScopeGuard([&] { RestoreDC(canvas->GetHandle(), saved); });
    IntersectClipRect(canvas->GetHandle(), Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    for (Integer i = 0; i < GetColumns()->GetCount(); ++i) {
        TColumnQz* column = GetColumns()->GetColumn(i);
        if (!column->GetVisible())
            continue;
        const TRect cell = RowPanelToClient(data ? GetRowPanelCellRect(column) : TitleCellRect(column), origin);
        if (lineWidth > 0)
            DrawPanelCellLines(canvas, cell, Rect, lineColor, lineWidth, rightToLeft);
        TGridDrawState state = State;
        state.Exclude(gdFocused);
        state.Exclude(gdSelected);
        state.Exclude(gdHotTrack);
        const bool currentColumn = i == GetSelectedIndex();
        if (current && currentColumn)
            state.Include(gdFocused);
        if (current && (currentColumn || FOptions.Contains(dgRowSelect)) &&
            (Focused() || FOptions.Contains(dgAlwaysShowSelection)))
            state.Include(gdSelected);
        if (hot.Row == ARow && hot.Col == ACol && PtInRect(cell, pointer))
            state.Include(gdHotTrack);
        switch (AreaKind.Kind) {
        case 0: PaintTitleCell(ACol, ARow, AreaKind, state, cell, DataRow, i); break;
        case 4: PaintFooterCell(ACol, ARow, AreaKind, state, cell, DataRow, i); break;
        default: PaintDataCell(ACol, ARow, AreaKind, state, cell, DataRow, i); break;
        }
    }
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
        const TPoint origin = RowPanelOrigin();
        const bool rightToLeft = UseRightToLeftAlignment();
        column = RowPanelColumnAt(Point(rightToLeft ? origin.X - X : X - origin.X, Y - origin.Y), cell);
        if (column)
            cell = RowPanelToClient(cell, origin);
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

bool TCustomDBGridQz::GetDataEOF()
{
    if (IsGroupingActive())
        return !RecordRowBeyond(FDataGrouping.get(), GetRow() - GetTopDataOffset(), 1);
    return !GetDataLink()->GetActive() || GetDataLink()->GetDataSet()->GetEof();
}

bool TCustomDBGridQz::GetDataBOF()
{
    if (IsGroupingActive())
        return !RecordRowBeyond(FDataGrouping.get(), GetRow() - GetTopDataOffset(), -1);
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
                               FDataGrouping->GetFlatVisibleCount() > 0 && !dataSet->GetEof();
    dataSet->Cancel();
    if (!insertInGroup)
        return;
    dataSet->Prior();
    if (IMemTableQz* table = GetMemTable())
        GotoGroupDataRecord(table->GetCurrentRecordIndex());
}
