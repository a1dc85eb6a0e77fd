// Short answers that bind the axis grid and the base grid to the data
// grid's own settings, and a few small grid operations.
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"
#include "IDBGridRowPanelViewQz.h"

#include "Cleanup.h"
#include "Themes.h"

void TCustomDBGridQz::GetBarsPropertyName(String& Name)
{
    Name = QStringLiteral("Columns");
}

// The persistent column whose title in row 0 lies under client point
// (X, Y); in the row panel the column whose title cell holds the point.
// Nil elsewhere.
TAxisBarQz* TCustomDBGridQz::GetTitleBarAt(Integer X, Integer Y)
{
    const TGridCoord cell = MouseCoord(X, Y);
    if (!GetColumns()->IsCustomized() || !GetOptions().Contains(dgTitles) || cell.Row != 0 ||
        cell.Col < GetIndicatorColCount())
        return nullptr;
    if (IsRowPanelActive())
        return FPrivate->RowPanelView->RowPanelColumnAt(Point(X, Y));
    return DataColumnAt(cell.Col);
}

// GetDeferredLayoutParam stays the axis grid's 0: the deferred-layout
// handler reads nothing from the message's WParam, and the filter
// editor's list has no deferred state whose pending value it could carry.

bool TCustomDBGridQz::IsFixed3D()
{
    return GetOptionsQz().Contains(dghFixed3D);
}

void TCustomDBGridQz::GetBarCell(TAxisBarQz* Bar, Integer& ACol, Integer& ARow)
{
    ACol = DataToRawColumn(Bar->GetIndex());
    ARow = GetRow();
}

// A lookup column's per-record value cache gets one empty slot per
// memory-table record, or is emptied.
void TCustomDBGridQz::BarLookupChanged(TAxisBarQz* Bar)
{
    auto* column = static_cast<TColumnQz*>(Bar);
    std::vector<Variant>& cache = column->GetLookupParams()->GetValues();
    cache.clear();
    if (column->GetLookupData()->GetLookupDefined() && GetDataLink()->GetActive() && MemTableSupported())
        cache.assign(std::size_t(GetMemTable()->GetViewRecordCount()), Variant());
    Invalidate();
}

// Visible, writable columns of an active link; a lookup column counts
// only its own ReadOnly, a calculated field is no tab stop.
bool TCustomDBGridQz::GetTabStops(Integer ACol)
{
    const Integer dataCol = RawToDataColumn(ACol);
    if (dataCol < 0 || dataCol >= GetColumns()->GetCount() || !GetDataLink()->GetActive())
        return false;
    TColumnQz* column = GetColumns()->GetColumn(dataCol);
    if (!column->GetVisible() || column->GetReadOnly())
        return false;
    if (column->GetLookupData()->GetLookupDefined())
        return true;
    TField* field = column->GetField();
    return field && !field->IsCalculated() && field->CanModify();
}

// The themed selection frame of a cell; AsRow joins the cells of a row
// into one frame.
void TCustomDBGridQz::PaintThemedCellFrame(Integer ACol, Integer ARow, TGridDrawState State, bool AsRow,
                                           const TRect& Rect)
{
    TThemedElement element = teItemViewSelected;
    switch (GetSelectionDrawParams()->GetActualSelectionStyle()) {
    case gsdsListViewThemedQz:
        if ((State.Contains(gdSelected) || State.Contains(gdFocused)) && Focused())
            element = teItemViewSelected;
        else if (State.Contains(gdSelected) || State.Contains(gdFocused) || State.Contains(gdCurrent))
            element = teItemViewSelectedNotFocus;
        else
            return;
        break;
    case gsdsGridThemedQz:
        break;
    default:
        return;
    }
    TRect frame = Rect;
    TRect clip = Rect;
    if (AsRow) {
        const bool first = ACol == GetIndicatorColCount();
        const bool last = ACol == GetColCount() - 1;
        if (!first)
            frame.Left -= 10;
        if (!last) {
            frame.Right += 10;
            if (GetOptions().Contains(dgColLines))
                clip.Right += 1;
        }
    }
    const HDC dc = GetCanvas()->GetHandle();
    const Integer saved = SaveDC(dc);
    IntersectClipRect(dc, clip.Left, clip.Top, clip.Right, clip.Bottom);
    ThemeServices()->DrawElement(dc, element, tsNormal, frame);
    RestoreDC(dc, saved);
}

Integer TCustomDBGridQz::GetRowCountBelowTitle()
{
    return GetRowCount() - GetTopDataOffset();
}

// The record number of a buffered data row; 0 while the link is
// inactive.
Integer TCustomDBGridQz::GetDataRowRecNo(Integer Row)
{
    TAxisGridDataLinkQz* link = GetDataLink();
    if (!link->GetActive())
        return 0;
    if (MemTableSupported())
        return Row + 1;
    const Integer active = link->GetActiveRecord();
    link->SetActiveRecord(Row);
    return RunThen([&] { return link->GetDataSet()->GetRecNo(); }, [&] { link->SetActiveRecord(active); });
}

// OnIndicatorTitleMouseDown, then unless processed
// IndicatorTitleMouseDown.
void TCustomDBGridQz::DoIndicatorTitleMouseDown(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift,
                                                Integer X, Integer Y)
{
    bool processed = false;
    if (OnIndicatorTitleMouseDown)
        OnIndicatorTitleMouseDown(this, Cell, Button, Shift, X, Y, processed);
    if (!processed)
        IndicatorTitleMouseDown(Cell, Button, Shift, X, Y);
}
