// The row panel view: the cells' layout and order, their geometry, the
// focused cell kept in view with the editor over it, and the painting of
// the title, data and footer rows.
#include "DBGridQzGrid_p.h"
#include "DBGridRowPanelViewQz.h"

#include "DBGridQzGrid.h"
#include "DBGridQzGrouping.h"
#include "IDBGridRowDetailViewQz.h"

#include <QScopeGuard>

#include <algorithm>

std::unique_ptr<IDBGridRowPanelViewQz> NewDBGridRowPanelViewQz(TCustomDBGridQz* Grid)
{
    return std::make_unique<TDBGridRowPanelViewQz>(Grid);
}

// ---------------------------------------------------------------------------
// Layout

// The title row and the data rows are as tall as the panel.
void TDBGridRowPanelViewQz::LayoutRowPanel()
{
    FGrid->GetColumns()->ArrangeRowPanelCells();
    const Integer height = FGrid->GetRowPanel()->GetHeight();
    FGrid->Private().DefaultDataRowHeight = height;
    if (FGrid->GetOptions().Contains(dgTitles) && FGrid->GetRowCount() > 0)
        FGrid->SetRowContentHeight(0, height);
}

void TDBGridRowPanelViewQz::SortRowPanelColumns()
{
    if (!FGrid->IsRowPanelActive())
        return;
    TDBGridColumnsQz* columns = FGrid->GetColumns();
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
    // The layout sorts on every pass: columns already in order are left
    // alone, so that the collection reports no change.
    Integer index = 0;
    const auto inPlace = [&index](TColumnQz* Column) { return Column->GetIndex() == index++; };
    if (std::all_of(sorted.begin(), sorted.end(), inPlace))
        return;
    columns->BeginUpdate();
    const auto endUpdate = qScopeGuard([columns] { columns->EndUpdate(); });
    for (Integer i = 0; i < Integer(sorted.size()); ++i)
        sorted[std::size_t(i)]->SetIndex(i);
}

// ---------------------------------------------------------------------------
// Cell geometry

namespace {

TRect TitleCellRect(TColumnQz* Column)
{
    const TColumnQz::TRowPanelCellQz& cell = Column->GetRowPanelCell();
    return TRect{cell.Left, cell.Top, cell.Left + cell.Width, cell.Top + cell.Height};
}

} // namespace

// The client point of the panel's leading top corner in grid row Row,
// moved by the sideways scrolling: titles scroll with the records.
TPoint TDBGridRowPanelViewQz::RowPanelOrigin(Integer Row)
{
    const TRect cell = FGrid->CellRect(FGrid->GetIndicatorColCount(), Row);
    const Integer scroll = Integer(FGrid->GetColsStartVisPos());
    return FGrid->UseRightToLeftAlignment() ? Point(cell.Right + scroll, cell.Top)
                                            : Point(cell.Left - scroll, cell.Top);
}

// A rectangle of panel pixels placed at a client point of the panel's
// corner, mirrored right to left.
TRect TDBGridRowPanelViewQz::RowPanelToClient(const TRect& Rect, const TPoint& Origin)
{
    if (FGrid->UseRightToLeftAlignment())
        return TRect{Origin.X - Rect.Right, Origin.Y + Rect.Top, Origin.X - Rect.Left, Origin.Y + Rect.Bottom};
    TRect result = Rect;
    OffsetRect(result, Origin.X, Origin.Y);
    return result;
}

// The client rectangle of a column's cell in the title panel.
TRect TDBGridRowPanelViewQz::RowPanelTitleCellRect(TColumnQz* Column)
{
    return RowPanelToClient(TitleCellRect(Column), RowPanelOrigin());
}

TRect TDBGridRowPanelViewQz::RowPanelDataCellRect(TColumnQz* Column, Integer Row)
{
    return RowPanelToClient(FGrid->GetRowPanelCellRect(Column), RowPanelOrigin(Row));
}

TColumnQz* TDBGridRowPanelViewQz::RowPanelColumnAt(const TPoint& PanelPoint, bool TitleLayout)
{
    const TDBGridOptions options = FGrid->GetOptions();
    const Integer grow = options.Contains(dgColLines) || options.Contains(dgRowLines) ? FGrid->GetGridLineWidth() : 0;
    TDBGridColumnsQz* columns = FGrid->GetColumns();
    for (Integer i = 0; i < columns->GetCount(); ++i) {
        TColumnQz* column = columns->GetColumn(i);
        if (!column->GetVisible())
            continue;
        TRect rect = TitleLayout ? TitleCellRect(column) : FGrid->GetRowPanelCellRect(column);
        rect.Right += grow;
        rect.Bottom += grow;
        if (PtInRect(rect, PanelPoint))
            return column;
    }
    return nullptr;
}

TColumnQz* TDBGridRowPanelViewQz::RowPanelColumnAt(const TPoint& PanelPoint, TRect& CellRect)
{
    TColumnQz* column = RowPanelColumnAt(PanelPoint, true);
    CellRect = column ? TitleCellRect(column) : TRect();
    return column;
}

TColumnQz* TDBGridRowPanelViewQz::RowPanelColumnAt(const TPoint& Point)
{
    const TPoint origin = RowPanelOrigin();
    const Integer x = FGrid->UseRightToLeftAlignment() ? origin.X - Point.X : Point.X - origin.X;
    return RowPanelColumnAt(TPoint{x, Point.Y - origin.Y}, true);
}

bool TDBGridRowPanelViewQz::IsRecordRow(Integer Row)
{
    Integer dataCol = 0, dataRow = 0;
    return FGrid->GetCellType(FGrid->GetIndicatorColCount(), Row, dataCol, dataRow).Kind == 2;
}

TRect TDBGridRowPanelViewQz::RowPanelCellRect(TColumnQz* Column, Integer Row)
{
    if (IsRecordRow(Row))
        return RowPanelDataCellRect(Column, Row);
    return RowPanelToClient(TitleCellRect(Column), RowPanelOrigin(Row));
}

TColumnQz* TDBGridRowPanelViewQz::RowPanelCellColumnAt(Integer X, Integer Y, Integer Row)
{
    TDBGridColumnsQz* columns = FGrid->GetColumns();
    for (Integer i = 0; i < columns->GetCount(); ++i) {
        TColumnQz* column = columns->GetColumn(i);
        if (column->GetVisible() && PtInRect(RowPanelCellRect(column, Row), Point(X, Y)))
            return column;
    }
    return nullptr;
}

TColumnQz* TDBGridRowPanelViewQz::RowPanelTitleCellAt(Integer X, Integer Y, TRect& ClientRect)
{
    const TPoint origin = RowPanelOrigin();
    const Integer x = FGrid->UseRightToLeftAlignment() ? origin.X - X : X - origin.X;
    TColumnQz* column = RowPanelColumnAt(Point(x, Y - origin.Y), ClientRect);
    if (column)
        ClientRect = RowPanelToClient(ClientRect, origin);
    return column;
}

// ---------------------------------------------------------------------------
// Focus and editor

// The panel column's part of the client area: right of the indicator.
void TDBGridRowPanelViewQz::MakeColumnVisible(TColumnQz* Column)
{
    if (!Column || !FGrid->IsRowPanelActive())
        return;
    const TRect cell = FGrid->GetRowPanelCellRect(Column);
    const Integer indicator = FGrid->GetIndicatorColCount() > 0 ? FGrid->GetColWidths(0) : 0;
    const Integer view = std::max(0, FGrid->GetClientWidth() - indicator);
    const Int64 pos = FGrid->GetColsStartVisPos();
    Int64 wanted = pos;
    if (cell.Right > pos + view)
        wanted = cell.Width() > view ? cell.Left : cell.Right - view;
    else if (cell.Left < pos)
        wanted = cell.Left;
    if (wanted == pos)
        return;
    Int64 scrollPos = 0, min = 0, max = 0, page = 0;
    FGrid->GetHorzScrollParams(scrollPos, min, max, page);
    FGrid->SetColsStartVisPos(std::clamp(wanted, min, std::max(min, max - page + 1)));
    FGrid->UpdateScrollBars();
    FGrid->Invalidate();
}

Integer TDBGridRowPanelViewQz::GetRowPanelFocusColumn() const
{
    TColumnQz* column = FFocusColumn;
    return column ? column->GetIndex() : 0;
}

// The editor follows the new focus column, which scrolls into view, and
// the current record's panel repaints.
void TDBGridRowPanelViewQz::SetRowPanelFocusColumn(Integer DataCol)
{
    TDBGridColumnsQz* columns = FGrid->GetColumns();
    TColumnQz* column = DataCol >= 0 && DataCol < columns->GetCount() ? columns->GetColumn(DataCol) : nullptr;
    if (column && column == FFocusColumn.Get())
        return;
    MakeColumnVisible(column);
    FFocusColumn = column;
    FGrid->InvalidateEditor();
    FGrid->InvalidateRow(FGrid->GetRow());
}

void TDBGridRowPanelViewQz::ForgetRowPanelEditorCell()
{
    FEditorColumn = nullptr;
    FEditorRow = -1;
}

// A new editor, or one over another cell, takes the cell's contents.
void TDBGridRowPanelViewQz::UpdateRowPanelEdit()
{
    if (!FGrid->CanEditShow()) {
        FGrid->HideEdit();
        return;
    }
    const bool created = FGrid->CreateEditorIfNone();
    TColumnQz* column = FGrid->SelectedColumn();
    if (created || column != FEditorColumn.Get() || FGrid->GetRow() != FEditorRow) {
        if (!created)
            FGrid->HideEdit();
        FEditorColumn = column;
        FEditorRow = FGrid->GetRow();
        FGrid->GetInplaceEditor()->UpdateContents();
        FGrid->GetInplaceEditor()->SelectAll();
    }
    PlaceRowPanelEditor();
}

// The selected column's panel cell moved onto the grid cell of the current
// row, mirrored inside it when reading right to left; the first visible
// column leaves room for the detail button.
void TDBGridRowPanelViewQz::PlaceRowPanelEditor()
{
    TColumnQz* column = FGrid->SelectedColumn();
    if (!column)
        return;
    TRect rect = RowPanelDataCellRect(column, FGrid->GetRow());
    FGrid->Private().RowDetailView->LeaveRowDetailButton(column, rect, FGrid->UseRightToLeftAlignment());
    if (FGrid->CanEditShow())
        FGrid->GetInplaceEditor()->Move(rect);
}

// The text of an editor whose column was freed goes nowhere.
bool TDBGridRowPanelViewQz::UpdateRowPanelText()
{
    if (FEditorRow < 0 || !FGrid->GetInplaceEditor())
        return false;
    if (TColumnQz* column = FEditorColumn)
        FGrid->SetEditText(FGrid->DataToRawColumn(column->GetIndex()), FEditorRow,
                           FGrid->GetInplaceEditor()->GetText());
    return true;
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

// The group tree's node of data row DataRow while grouping with levels
// works; nil otherwise.
TGroupDataTreeNodeQz* GroupNodeOfRow(TCustomDBGridQz* Grid, Integer DataRow)
{
    TDBGridQzDataGroupsQz* grouping = Grid->GetDataGrouping();
    if (!Grid->IsGroupingActive() || grouping->GetActiveLevelCount() == 0 || DataRow >= grouping->GetFlatVisibleCount())
        return nullptr;
    return grouping->GetFlatNode(DataRow);
}

} // namespace

void TDBGridRowPanelViewQz::PaintRowPanelRow(Integer ACol, Integer ARow, TGridCellTypeQz AreaKind,
                                             TGridDrawState State, const TRect& Rect, Integer DataRow)
{
    TCanvas* canvas = FGrid->GetCanvas();
    const bool data = AreaKind.Kind == 2;
    const bool rightToLeft = FGrid->UseRightToLeftAlignment();
    // Under grouping a group row is the grouping's alone; a record's row
    // starts with the levels' indent, its cells after it.
    TRect area = Rect;
    if (TGroupDataTreeNodeQz* node = data ? GroupNodeOfRow(FGrid, DataRow) : nullptr) {
        if (node->GetNodeType() != dntDataRecordQz) {
            FGrid->PaintDataCell(ACol, ARow, AreaKind, State, Rect, DataRow, 0);
            return;
        }
        const Integer indent = std::min(FGrid->GetGroupingIndent(), Rect.Width());
        TRect strips = Rect;
        if (rightToLeft)
            strips.Left = area.Right = Rect.Right - indent;
        else
            area.Left = Rect.Left + indent;
        FGrid->PaintGroupDataIndent(strips, node, DataRow, true);
    }
    const TColor fill = AreaKind.Kind == 0 ? FGrid->GetColumnDefValues()->GetTitle()->GetColor() : FGrid->GetColor();
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(fill);
    canvas->FillRect(area);
    const TColor lineColor = AreaKind.Kind == 0   ? FGrid->GetTitleActualHorzLineColor()
                             : AreaKind.Kind == 4 ? FGrid->GetFooterParams()->GetActualHorzLineColor()
                                                  : FGrid->GetGridLineParams()->GetDataHorzColor();
    const TPoint origin = rightToLeft ? Point(Rect.Right, Rect.Top) : Rect.TopLeft();
    const bool current = ARow == FGrid->GetRow();
    const Integer lineWidth = FGrid->GetGridLineWidth();
    const TGridCoord hot = FGrid->GetHotTrackCell();
    const TDBGridOptions options = FGrid->GetOptions();
    const bool showsSelection = FGrid->Focused() || options.Contains(dgAlwaysShowSelection);
    const Integer saved = SaveDC(canvas->GetHandle());
    const auto restore = qScopeGuard([&] { RestoreDC(canvas->GetHandle(), saved); });
    IntersectClipRect(canvas->GetHandle(), Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    TDBGridColumnsQz* columns = FGrid->GetColumns();
    for (Integer i = 0; i < columns->GetCount(); ++i) {
        TColumnQz* column = columns->GetColumn(i);
        if (!column->GetVisible())
            continue;
        const TRect cell =
            RowPanelToClient(data ? FGrid->GetRowPanelCellRect(column) : TitleCellRect(column), origin);
        if (lineWidth > 0)
            DrawPanelCellLines(canvas, cell, Rect, lineColor, lineWidth, rightToLeft);
        TGridDrawState state = State;
        state.Exclude(gdFocused);
        state.Exclude(gdSelected);
        state.Exclude(gdHotTrack);
        const bool currentColumn = i == FGrid->GetSelectedIndex();
        if (current && currentColumn)
            state.Include(gdFocused);
        if (current && (currentColumn || options.Contains(dgRowSelect)) && showsSelection)
            state.Include(gdSelected);
        if (hot.Row == ARow && FGrid->RawToDataColumn(hot.Col) == i)
            state.Include(gdHotTrack);
        switch (AreaKind.Kind) {
        case 0: FGrid->PaintTitleCell(ACol, ARow, AreaKind, state, cell, DataRow, i); break;
        case 4: FGrid->PaintFooterCell(ACol, ARow, AreaKind, state, cell, DataRow, i); break;
        default: FGrid->PaintDataCell(ACol, ARow, AreaKind, state, cell, DataRow, i); break;
        }
    }
}
