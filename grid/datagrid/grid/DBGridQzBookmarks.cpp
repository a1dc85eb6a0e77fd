// The data grid's list of selected records: the sorted bookmark list bound
// to its grid, the grid rows its records occupy on screen, and copying the
// selected records of another grid's in-memory table.
#include "DBGridQzBookmarks.h"
#include "DBGridQzGrid.h"
#include "DBGridQzSelection.h"

#include <QScopeGuard>

TBookmarkListQz::TBookmarkListQz(TCustomDBGridQz* Grid) : FGrid(Grid), FNodes(std::make_unique<TObjectList>(false)) {}

// The grid goes first, so that emptying the list reaches no grid.
TBookmarkListQz::~TBookmarkListQz()
{
    FGrid = nullptr;
    Clear();
}

TDataSet* TBookmarkListQz::GetDataSet()
{
    TDataSource* source = FGrid ? FGrid->GetDataSource() : nullptr;
    return source ? source->GetDataSet() : nullptr;
}

void TBookmarkListQz::InvalidateOwner()
{
    if (FGrid)
        FGrid->Invalidate();
}

void TBookmarkListQz::SetCurrentRowSelected(bool Value)
{
    TDataSet* dataSet = GetDataSet();
    if (Value && dataSet && dataSet->IsEmpty())
        return;
    TBMListQz::SetCurrentRowSelected(Value);
    if (FGrid)
        FGrid->InvalidateRow(FGrid->GetRow());
}

TDBGridQzSelection* TBookmarkListQz::GridSelection() const
{
    return FGrid ? FGrid->GetDataSelection() : nullptr;
}

// Gaining entries turns a selection of another kind into one of records;
// every change lets the selection drop an empty kind and tell the grid.
void TBookmarkListQz::StringsChanged(TObject* Sender)
{
    TBMListQz::StringsChanged(Sender);
    TDBGridQzSelection* selection = GridSelection();
    if (!selection)
        return;
    if (selection->GetSelectionType() != gstRecordBookmarks && GetCount() > 0) {
        selection->Clear();
        selection->SetSelectionType(gstRecordBookmarks);
    }
    selection->DropEmptySelection();
    selection->Changed();
}

void TBookmarkListQz::UpdateSelectionState()
{
    if (TDBGridQzSelection* selection = GridSelection())
        selection->DropEmptySelection();
}

void TBookmarkListQz::Clear()
{
    FNodes->Clear();
    TBMListQz::Clear();
}

bool TBookmarkListQz::IsCurrentRecordListed()
{
    return IndexOf(BookmarkToString(GetDataSet()->GetBookmark())) >= 0;
}

namespace {

// Runs Action with data row DataRow of Grid as the drawing record.
template <class F>
void AtDrawRecord(TCustomDBGridQz* Grid, Integer DataRow, F Action)
{
    Grid->SelectDrawRecord(DataRow);
    const auto restore = qScopeGuard([Grid] { Grid->RestoreDrawRecord(); });
    Action();
}

} // namespace

// A memory table's visible view rows, else the link's buffered records.
void TBookmarkListQz::GetSelectionRect(TGridRect& Rect)
{
    Integer first = -1;
    Integer last = -1;
    const auto check = [&](Integer DataRow) {
        if (!IsCurrentRecordListed())
            return;
        if (first < 0)
            first = DataRow;
        last = DataRow;
    };
    TAxisGridDataLinkQz* link = FGrid ? FGrid->GetDataLink() : nullptr;
    if (link && link->GetActive() && FGrid->MemTableSupported()) {
        const Integer offset = FGrid->GetTopDataOffset();
        const Integer from = FGrid->GetTopRow() - offset;
        const Integer to = std::min(from + FGrid->GetVisibleRowCount(), FGrid->GetRowCount() - offset - 1);
        for (Integer i = from; i <= to; ++i)
            AtDrawRecord(FGrid, i, [&] { check(i); });
    } else if (link && link->GetActive()) {
        const Integer saved = link->GetActiveRecord();
        const auto restore = qScopeGuard([&] { link->SetActiveRecord(saved); });
        for (Integer i = 0; i < link->GetRecordCount(); ++i) {
            link->SetActiveRecord(i);
            check(i);
        }
    }
    if (first < 0) {
        Rect = TGridRect{-1, -1, -1, -1};
        return;
    }
    const Integer offset = FGrid->GetTopDataOffset();
    Rect = TGridRect{0, offset + first, FGrid->GetColCount() - 1, offset + last};
}

// The record objects of Source's selected rows, when Source's grid works
// on an in-memory table.
void TBookmarkListQz::AssignSelectedNodes(TBookmarkListQz* Source)
{
    Clear();
    TCustomDBGridQz* grid = Source->FGrid;
    if (!grid || !grid->MemTableSupported())
        return;
    IMemTableQz* table = grid->GetMemTable();
    const Integer count = table->GetViewRecordCount();
    for (Integer i = 0; i < count; ++i)
        AtDrawRecord(grid, i, [&] {
            if (Source->GetCurrentRowSelected())
                FNodes->Add(table->GetCurrentRecordObject());
        });
}
