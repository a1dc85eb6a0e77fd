// The data grid's selection: records by bookmark, a rectangle of cells,
// whole columns or everything, and what each change repaints.
#include "DBGridQzSelection.h"
#include "DBGridQzBookmarks.h"
#include "DBGridQzGrid.h"
#include "DBGridQzHelpers_p.h"
#include "IDBGridGroupedRowsQz.h"
#include "DBGridQzGrid_p.h"

#include "Cleanup.h"

#include <algorithm>

namespace {

// Follows the data set's own record order: negative when A comes before B, zero when both name the
// same record.
Integer CompareBookmarkStrings(TDataSet* DataSet, const String& A, const String& B)
{
    return DataSet->CompareBookmarks(StringToBookmark(A), StringToBookmark(B));
}

bool SameCell(const TDBCell& A, const TDBCell& B)
{
    return A.Col == B.Col && A.Row == B.Row;
}

} // namespace

// ---------------------------------------------------------------------------
// TDBGridQzSelection

TDBGridQzSelection::TDBGridQzSelection(TCustomDBGridQz* Grid)
    : FGrid(Grid), FColumns(std::make_unique<TDBGridQzSelectionCols>(this, Grid)),
      FRect(std::make_unique<TDBGridQzSelectionRect>(this, Grid)), FOwnRows(std::make_unique<TBookmarkListQz>(nullptr))
{
}

TDBGridQzSelection::~TDBGridQzSelection() = default;

// With a grid this is the grid's own list, shared and not owned here; the private list serves a
// selection that has no grid.
TBookmarkListQz* TDBGridQzSelection::GetRows() const
{
    return FGrid ? FGrid->GetSelectedRows() : FOwnRows.get();
}

// Changes the kind alone and leaves the lists as they are; the caller fills or empties them.
// Setting the present kind again notifies nobody.
void TDBGridQzSelection::SetSelectionType(TDBGridQzSelectionType Value)
{
    if (Value == FSelectionType)
        return;
    FSelectionType = Value;
    if (FGrid) {
        FGrid->SelectionChanged();
        FGrid->InvalidateEditor();
    }
}

void TDBGridQzSelection::Changed()
{
    if (FGrid)
        FGrid->SelectionChanged();
}

// For record bookmarks the column is ignored, since whole records are marked. A negative column is
// never part of a rectangle or a column selection, and that test also comes before CellSelected,
// which throws when the data is not ready.
bool TDBGridQzSelection::IsDataCellSelected(Integer DataCol, const String& Bookmark)
{
    switch (FSelectionType) {
    case gstRecordBookmarks:
        return FGrid ? GetRows() && GetRows()->IndexOf(Bookmark) >= 0 : OwnRowsHold(Bookmark);
    case gstRectangle:
        return DataCol >= 0 && FRect->CellSelected(DataCol, Bookmark);
    case gstColumns:
        return DataCol >= 0 && FGrid && DataCol < FGrid->GetColumns()->GetCount() &&
               FColumns->IndexOf(FGrid->GetColumns()->GetColumn(DataCol)) >= 0;
    case gstAll:
        return true;
    case gstNon:
        return false;
    }
    return false;
}

// Without a grid there is no data set to order the list by; equal
// bookmark strings name the same record.
bool TDBGridQzSelection::OwnRowsHold(const String& Bookmark) const
{
    for (Integer i = 0; i < FOwnRows->GetCount(); ++i)
        if (FOwnRows->GetItem(i) == Bookmark)
            return true;
    return false;
}

void TDBGridQzSelection::Clear()
{
    const TDBGridQzSelectionType kind = FSelectionType;
    // The kind is reset before the lists are emptied. TDBGridQzSelectionCols::Clear looks at it:
    // finding gstNon, it reports the change itself instead of setting the kind once more.
    FSelectionType = gstNon;
    RunThen(
        [&] {
            switch (kind) {
            case gstRecordBookmarks:
                if (TBookmarkListQz* rows = GetRows())
                    rows->Clear();
                break;
            case gstRectangle:
                FRect->Clear();
                break;
            case gstColumns:
                FColumns->Clear();
                break;
            case gstAll:
                // This kind has no list to empty, so the grid is notified and repainted directly.
                if (FGrid) {
                    FGrid->SelectionChanged();
                    FGrid->Invalidate();
                }
                break;
            case gstNon:
                break;
            }
        },
        [&] { ShowEditorAgain(); });
}

void TDBGridQzSelection::ShowEditorAgain()
{
    // A grid that is being destroyed must not get an editor again.
    if (FGrid && FGrid->GetOptions().Contains(dgAlwaysShowEditor) && FGrid->AlwaysShowEditor() &&
        !FGrid->GetComponentState().Contains(csDestroying))
        FGrid->ShowEditor();
}

void TDBGridQzSelection::SelectAll()
{
    if (FSelectionType == gstAll)
        return;
    // The former kind's list or cells are emptied first; otherwise they would stay behind unseen
    // under the new kind.
    if (FSelectionType != gstNon)
        Clear();
    FSelectionType = gstAll;
    if (FGrid) {
        FGrid->Invalidate();
        FGrid->SelectionChanged();
    }
}

// Opening and closing the data both drop the selection, and the row list is told of the new state
// before it is cleared.
void TDBGridQzSelection::LinkActiveChanged(bool Active)
{
    if (TBookmarkListQz* rows = GetRows())
        rows->SetLinkActive(Active);
    Clear();
}

void TDBGridQzSelection::GetSelectedGridRect(TGridRect& Rect)
{
    // A rectangle of -1 means that there is none; gstNon and gstAll leave it so.
    Rect = TGridRect{-1, -1, -1, -1};
    switch (FSelectionType) {
    case gstRecordBookmarks:
        if (GetRows())
            GetRows()->GetSelectionRect(Rect);
        break;
    case gstRectangle:
        FRect->GetGridRect(Rect);
        break;
    case gstColumns:
        FColumns->GetGridRect(Rect);
        break;
    default:
        break;
    }
}

void TDBGridQzSelection::AssignSelection(TDBGridQzSelection* Source)
{
    // A selection of the same kind is not cleared here; its list is replaced below.
    if (Source->GetSelectionType() != FSelectionType)
        Clear();
    switch (Source->GetSelectionType()) {
    case gstRecordBookmarks:
        CopyRows(Source);
        break;
    case gstColumns: {
        // The base class's Clear empties the list alone. This class's own Clear would also repaint
        // the columns, drop the anchor and reset the kind.
        FColumns->TList::Clear();
        TDBGridQzSelectionCols* columns = Source->GetColumns();
        for (Integer i = 0; i < columns->GetCount(); ++i)
            FColumns->Add(columns->GetItems(i));
        break;
    }
    case gstAll:
        SelectAll();
        break;
    default:
        break;
    }
    FSelectionType = Source->GetSelectionType();
}

// The records of a memory table go over as record objects; otherwise the
// bookmark strings do, so that a snapshot knows the marked records while
// the source's records are filtered.
void TDBGridQzSelection::CopyRows(TDBGridQzSelection* Source)
{
    TBookmarkListQz* rows = GetRows();
    TBookmarkListQz* sourceRows = Source->GetRows();
    // Two selections of one grid share one list, and the loop below would then read from the list
    // it is appending to.
    if (!rows || !sourceRows || rows == sourceRows)
        return;
    rows->AssignSelectedNodes(sourceRows);
    TCustomDBGridQz* sourceGrid = Source->GetGrid();
    if (sourceGrid && sourceGrid->MemTableSupported())
        return;
    for (Integer i = 0; i < sourceRows->GetCount(); ++i)
        rows->AppendItem(sourceRows->GetItem(i));
}

// A list can run empty while its kind remains set; this brings the kind back to gstNon. Rectangles
// and gstAll are left alone.
void TDBGridQzSelection::DropEmptySelection()
{
    const bool noRows = FSelectionType == gstRecordBookmarks && (!GetRows() || GetRows()->GetCount() == 0);
    const bool noColumns = FSelectionType == gstColumns && FColumns->GetCount() == 0;
    if (!noRows && !noColumns)
        return;
    FSelectionType = gstNon;
    if (FGrid)
        FGrid->Invalidate();
}

// ---------------------------------------------------------------------------
// TDBGridQzSelectionCols

TDBGridQzSelectionCols::TDBGridQzSelectionCols(TDBGridQzSelection* Selection, TCustomDBGridQz* Grid)
    : FSelection(Selection), FGrid(Grid), FExtentChangedCols(std::make_unique<TColumnsQzList>())
{
}

// Keeps the list ordered by column index: with columns 1 and 4 listed, column 3 goes in before 4.
// Duplicates are not looked for, so callers check Listed first.
void TDBGridQzSelectionCols::AddSorted(TColumnQz* Column)
{
    for (Integer i = 0; i < GetCount(); ++i)
        if (GetColumn(i)->GetIndex() > Column->GetIndex()) {
            Insert(i, Column);
            return;
        }
    Add(Column);
    FSelection->Changed();
}

void TDBGridQzSelectionCols::InvalidateColumn(TColumnQz* Column)
{
    if (!FGrid)
        return;
    // The list works with data columns and the grid repaints raw ones, hence the conversion. A
    // column beyond the grid's full count has nothing to repaint.
    const Integer col = FGrid->DataToRawColumn(Column->GetIndex());
    if (col < FGrid->GetFullColCount())
        FGrid->InvalidateCol(col);
}

void TDBGridQzSelectionCols::Clear()
{
    const bool hadColumns = GetCount() > 0;
    // The columns are repainted while they are still listed, since afterwards it is no longer
    // known which ones were highlighted.
    for (Integer i = 0; i < GetCount(); ++i)
        InvalidateColumn(GetColumn(i));
    TList::Clear();
    FAnchor = nullptr;
    // SetSelectionType notifies the grid by itself. When the kind is gstNon already, as on the way
    // from TDBGridQzSelection::Clear, the change is reported here, and only if a column was
    // listed.
    if (FSelection->GetSelectionType() != gstNon)
        FSelection->SetSelectionType(gstNon);
    else if (hadColumns)
        FSelection->Changed();
}

// With Keep the column joins those already listed, else it replaces them. Clear resets the kind on
// the way, so it has to be set again after the column is in.
void TDBGridQzSelectionCols::SelectColumn(TColumnQz* Column, bool Keep)
{
    if (FSelection->GetSelectionType() != gstColumns)
        FSelection->Clear();
    if (!Keep)
        Clear();
    if (!Listed(Column))
        AddSorted(Column);
    InvalidateColumn(Column);
    FAnchor = FExtentColumn = Column;
    FSelection->SetSelectionType(gstColumns);
    // The new anchor begins a new extension, so there is nothing of an earlier one left to undo.
    FExtentChangedCols->Clear();
}

void TDBGridQzSelectionCols::ToggleColumn(TColumnQz* Column)
{
    if (FSelection->GetSelectionType() != gstColumns)
        FSelection->Clear();
    if (Listed(Column))
        Remove(Column);
    else
        AddSorted(Column);
    InvalidateColumn(Column);
    // A column that was just removed becomes the anchor too. A later ExtendToColumn sees that the
    // anchor is not listed and then removes columns instead of adding them.
    FAnchor = FExtentColumn = Column;
    FSelection->SetSelectionType(GetCount() > 0 ? gstColumns : gstNon);
    FExtentChangedCols->Clear();
}

void TDBGridQzSelectionCols::ExtendToColumn(TColumnQz* Column)
{
    if (FSelection->GetSelectionType() != gstColumns)
        FSelection->Clear();
    // Without an anchor there is no range to extend, so the column is added to the list and serves
    // as the anchor from now on.
    if (!FAnchor) {
        SelectColumn(Column, true);
        FAnchor = Column;
    } else {
        // n is the new end, a the anchor and s the previous end; only the columns between s and n
        // are visited. With a = 2 and s = 5, going to 7 applies 5 to 7. Going back to 3 undoes 5
        // and 4. Going to 0 undoes 5, 4 and 3, then switches at the anchor and applies 2, 1 and 0.
        const Integer n = Column->GetIndex();
        const Integer a = FAnchor->GetIndex();
        const Integer s = FExtentColumn ? FExtentColumn->GetIndex() : a;
        // A turn of -1 matches no column index, so the direction then stays the same for the whole
        // walk.
        Integer from = n, to = n, step = 1, turn = -1;
        bool apply = true;
        if (a < s) {
            if (n > s) {
                from = s;
            } else if (n < s) {
                from = s, step = -1, apply = false;
                turn = n < a ? a : -1;
                // Without crossing the anchor, the walk stops one short of n, because the new end
                // itself remains in the range.
                to = turn >= 0 ? n : n + 1;
            }
        } else if (a > s) {
            // The mirror image, for a previous end left of the anchor: with a = 5 and s = 2, going
            // to 4 undoes 2 and 3.
            if (n < s) {
                from = s, step = -1;
            } else if (n > s) {
                from = s, apply = false;
                turn = n > a ? a : -1;
                to = turn >= 0 ? n : n - 1;
            }
        } else {
            // The previous end is the anchor itself, so there is nothing to undo and the range
            // simply grows towards n.
            from = a;
            step = n < a ? -1 : 1;
        }
        // Listed columns are added along the range when the anchor is listed, and removed when it
        // is not. The steps leave the anchor as it is, so one reading serves the whole walk.
        const bool anchorListed = Listed(FAnchor);
        for (Integer i = from;; i += step) {
            if (i == turn)
                apply = true;
            ExtendStep(FGrid->GetColumns()->GetColumn(i), i, apply, anchorListed, a);
            if (i == to)
                break;
        }
    }
    FExtentColumn = Column;
    // An extension from an unlisted anchor may have removed the last column, which leaves no
    // selection.
    FSelection->SetSelectionType(GetCount() > 0 ? gstColumns : gstNon);
}

// Apply changes a column to match the anchor, and its absence takes such a change back.
// FExtentChangedCols remembers what this extension changed, so that shrinking restores just that.
// With 1 and 3 listed and the anchor at 1, extending to 4 adds 2 and 4; returning to 1 removes 4
// and 2 but leaves 3, which was listed before.
void TDBGridQzSelectionCols::ExtendStep(TColumnQz* Column, Integer Index, bool Apply, bool AnchorListed,
                                        Integer AnchorIndex)
{
    const bool listed = Listed(Column);
    const bool changedBefore = FExtentChangedCols->IndexOf(Column) >= 0;
    if (Apply && !AnchorListed) {
        if (!listed || Index == AnchorIndex)
            return;
        Remove(Column);
        FExtentChangedCols->Add(Column);
    } else if (Apply) {
        // Hidden columns inside the range are passed over and never join the selection.
        if (listed || !Column->GetVisible())
            return;
        AddSorted(Column);
        FExtentChangedCols->Add(Column);
    } else if (!AnchorListed) {
        if (listed || !Column->GetVisible())
            return;
        // This extension had removed the column, so it is listed again; one that was unlisted from
        // the start stays out.
        if (changedBefore) {
            AddSorted(Column);
            FExtentChangedCols->Remove(Column);
        }
    } else {
        if (!listed || Index == AnchorIndex)
            return;
        // Only a column this extension added is removed again.
        if (changedBefore) {
            Remove(Column);
            FExtentChangedCols->Remove(Column);
        }
    }
    InvalidateColumn(Column);
    FSelection->Changed();
}

// Brings the lists and both remembered columns into line with the grid's present columns, which
// may have been freed or reordered.
void TDBGridQzSelectionCols::SyncWithColumns()
{
    TDBGridColumnsQz* columns = FGrid->GetColumns();
    // A listed column may be freed already: only its address is compared.
    const auto present = [columns](const TObject* Listed) {
        for (Integer c = 0; c < columns->GetCount(); ++c)
            if (static_cast<TObject*>(columns->GetColumn(c)) == Listed)
                return true;
        return false;
    };
    // Runs backwards so that a deletion does not shift entries still to be looked at.
    for (TColumnsQzList* list : {static_cast<TColumnsQzList*>(this), FExtentChangedCols.get()})
        for (Integer i = list->GetCount() - 1; i >= 0; --i)
            if (!present(list->GetItems(i)))
                list->Delete(i);
    if (!present(FAnchor))
        FAnchor = nullptr;
    if (!present(FExtentColumn))
        FExtentColumn = nullptr;
    // Moved columns have new indices, and AddSorted relies on their order. The comparison reads
    // each column, so entries that are gone must have been deleted before this. The other list
    // needs no order, as it is only searched.
    Sort([](Pointer A, Pointer B) {
        const Integer a = static_cast<TColumnQz*>(static_cast<TObject*>(A))->GetIndex();
        const Integer b = static_cast<TColumnQz*>(static_cast<TObject*>(B))->GetIndex();
        return a < b ? -1 : (a > b ? 1 : 0);
    });
}

// Gives the span from the first to the last listed column over the full height, from row 0. Listed
// columns 2 and 5 give 2 to 5, with the unlisted ones between them included.
void TDBGridQzSelectionCols::GetGridRect(TGridRect& Rect)
{
    Integer smallest = -1, largest = -1;
    for (Integer i = 0; i < GetCount(); ++i) {
        const Integer index = GetColumn(i)->GetIndex();
        smallest = smallest < 0 ? index : std::min(smallest, index);
        largest = std::max(largest, index);
    }
    Rect.Left = FGrid->DataToRawColumn(smallest);
    Rect.Right = FGrid->DataToRawColumn(largest);
    Rect.Top = 0;
    Rect.Bottom = FGrid->GetFullRowCount() - 1;
}

// ---------------------------------------------------------------------------
// TDBGridQzSelectionRect

TDBGridQzSelectionRect::TDBGridQzSelectionRect(TDBGridQzSelection* Selection, TCustomDBGridQz* Grid)
    : FSelection(Selection), FGrid(Grid)
{
}

void TDBGridQzSelectionRect::Clear()
{
    FAnchor = TDBCell();
    FExtentCell = TDBCell();
    if (FGrid) {
        // The grid is repainted as a whole, because the old cells are already forgotten and the
        // old rectangle can no longer be worked out.
        FGrid->Invalidate();
        FSelection->Changed();
    }
}

bool TDBGridQzSelectionRect::IsDataReady()
{
    // Each link of the chain is tested before the next one is reached through it.
    return FGrid && FGrid->GetDataSource() && FGrid->GetDataSource()->GetDataSet() &&
           FGrid->GetDataLink()->GetActive();
}

void TDBGridQzSelectionRect::CheckDataReady(const char* Message)
{
    if (!IsDataReady())
        throw Exception(QString::fromLatin1(Message));
}

// Without a data set only equality can be told.
Integer TDBGridQzSelectionRect::CompareRows(const String& Row1, const String& Row2)
{
    TDataSet* dataSet = FGrid ? FGrid->GetDataLink()->GetDataSet() : nullptr;
    return dataSet ? CompareBookmarkStrings(dataSet, Row1, Row2) : Row1.compare(Row2);
}

// Sets one end of the rectangle, or both when it starts anew. Selecting column 1 and then
// extending to column 3 in the same row first gives no selection, only an anchor, and then a
// rectangle of columns 1 to 3.
void TDBGridQzSelectionRect::Select(Integer DataCol, const String& Bookmark, bool Extend)
{
    // While the kind is gstNon this empties no list, so the anchor left by an earlier single cell
    // survives and can still be extended from.
    if (FSelection->GetSelectionType() != gstRectangle)
        FSelection->Clear();
    TDBCell oldAnchor = FAnchor;
    TDBCell oldExtent = FExtentCell;
    if (FAnchor.Col == -1 || !Extend)
        FAnchor = TDBCell{DataCol, Bookmark};
    FExtentCell = TDBCell{DataCol, Bookmark};
    const bool unchanged = SameCell(FAnchor, oldAnchor) && SameCell(FExtentCell, oldExtent);

    // One cell alone does not count as a selection, so shrinking back to the anchor ends it. The
    // rows are compared by record, not by string.
    if (FAnchor.Col != FExtentCell.Col || CompareRows(FAnchor.Row, FExtentCell.Row) != 0)
        FSelection->SetSelectionType(gstRectangle);
    else if (FSelection->GetSelectionType() == gstRectangle)
        FSelection->SetSelectionType(gstNon);

    // Called after the new cells are stored, as it compares them with the old ones handed over.
    InvalidateChange(oldAnchor, oldExtent);
    if (!unchanged)
        FSelection->Changed();
}

// Repaints the symmetric difference of the old and the new rectangle. A
// single cell grows to the whole row when the new range lies in that row,
// and back, so that the row's highlight is repainted too.
void TDBGridQzSelectionRect::InvalidateChange(const TDBCell& OldAnchor, const TDBCell& OldExtent)
{
    TDBCell oldA = OldAnchor, oldS = OldExtent;
    const bool rowsNowEqual = FAnchor.Row == FExtentCell.Row;
    const bool colsNowEqual = FAnchor.Col == FExtentCell.Col;
    const bool wholeRowBefore = oldA.Col != oldS.Col && oldA.Row == oldS.Row;
    if (FGrid && ((SameCell(oldA, oldS) && rowsNowEqual && !colsNowEqual) ||
                  (wholeRowBefore && rowsNowEqual && colsNowEqual))) {
        // With six columns the old range is taken as columns 0 to 5 of its row, so the difference
        // from the new range takes in the other cells of the row.
        oldA.Col = 0;
        oldS.Col = FGrid->GetColumns()->GetCount() - 1;
    }
    // Without a window there is nothing to repaint, and asking for the handle would create one.
    if (!FGrid || !FGrid->HandleAllocated())
        return;
    // An old anchor that was never set, or a range out of view, gives an empty rectangle, so the
    // other one is repainted whole.
    const TRect oldRect = CalcBoundsRect(oldA.Col, oldA.Row, oldS.Col, oldS.Row);
    const TRect newRect = CalcBoundsRect(FAnchor.Col, FAnchor.Row, FExtentCell.Col, FExtentCell.Row);
    for (const TRect& part : RectsSymmetricDifference(oldRect, newRect))
        if (!IsRectEmpty(part))
            InvalidateRect(FGrid->GetHandle(), &part, false);
}

// The view is walked until a record of that bookmark is drawn; while
// grouping, the group tree's rows are walked, so that the answer is the
// record's row in the tree (none inside a collapsed group).
Integer TCustomDBGridQz::GetBookmarkViewIndex(const String& Bookmark)
{
    // The answer is -1 both without a memory table and when no row matches. The search is linear
    // and selects every row in turn, so it costs more the longer the view is.
    if (!MemTableSupported())
        return -1;
    TDataSet* dataSet = GetDataLink()->GetDataSet();
    const bool grouped = IsGroupingActive();
    const Integer count = grouped ? FPrivate->GroupedRows->GetFlatVisibleCount() : GetMemTable()->GetViewRecordCount();
    for (Integer i = 0; i < count; ++i) {
        SelectDrawRecord(i);
        // Restores the draw record at the end of every pass, also when the pass is left by
        // continue or return.
        const auto restore = qScopeGuard([this] { RestoreDrawRecord(); });
        // Group rows are skipped but still counted, so the index is a row of the tree and not a
        // number among the records.
        if (grouped && FPrivate->GroupedRows->GetNodeKind(GetDrawGroupNode()) != dntDataRecordQz)
            continue;
        if (BookmarkToString(dataSet->GetBookmark()) == Bookmark)
            return i;
    }
    return -1;
}

// Looks only through the records in the link's buffer. It moves the active record and leaves it
// moved, so the caller must save and restore it, as CalcBoundsRect does.
Integer TDBGridQzSelectionRect::FindRowIndexByBookmark(const String& Bookmark)
{
    TAxisGridDataLinkQz* link = FGrid->GetDataLink();
    TDataSet* dataSet = link->GetDataSet();
    for (Integer i = 0; i < link->GetRecordCount(); ++i) {
        link->SetActiveRecord(i);
        if (CompareBookmarkStrings(dataSet, BookmarkToString(dataSet->GetBookmark()), Bookmark) == 0)
            return i;
    }
    return -1;
}

// The pixel rectangle of a cell range whose corners may come in any order; empty when the data is
// not ready or the range has no visible part to measure from.
TRect TDBGridQzSelectionRect::CalcBoundsRect(Integer Col1, const String& Row1, Integer Col2, const String& Row2)
{
    if (!IsDataReady())
        return TRect();
    const Integer left = std::min(Col1, Col2), right = std::max(Col1, Col2);
    String upperRow = Row1, lowerRow = Row2;
    if (CompareRows(upperRow, lowerRow) > 0)
        std::swap(upperRow, lowerRow);
    Integer upper = -1, lower = -1;
    if (FGrid->MemTableSupported()) {
        // Rows past the grid's last row end at it.
        const Integer lastRow = FGrid->GetRowCount() - FGrid->GetTopDataOffset() - 1;
        // A row that was not found stays -1 through the minimum and leads to the empty rectangle
        // below.
        upper = std::min(FGrid->GetBookmarkViewIndex(upperRow), lastRow);
        lower = std::min(FGrid->GetBookmarkViewIndex(lowerRow), lastRow);
    } else {
        TAxisGridDataLinkQz* link = FGrid->GetDataLink();
        TDataSet* dataSet = link->GetDataSet();
        const Integer savedActive = link->GetActiveRecord();
        RunThen(
            [&] {
                // A buffer may show only part of the range, so its first and last records tell
                // where the ends lie. With records 10 to 19 in the buffer and a range from 5 to
                // 14, the upper end is cut to row 0 and the lower one is found at row 4.
                link->SetActiveRecord(0);
                const String first = BookmarkToString(dataSet->GetBookmark());
                if (CompareRows(upperRow, first) < 0)
                    upper = 0;
                else {
                    upper = FindRowIndexByBookmark(upperRow);
                    // The upper record is not in the buffer and not before it, so the range begins
                    // past the last buffered row.
                    if (upper < 0)
                        upper = link->GetRecordCount();
                }
                if (link->GetRecordCount() > 0)
                    link->SetActiveRecord(link->GetRecordCount() - 1);
                const String last = BookmarkToString(dataSet->GetBookmark());
                // A range that continues below the buffer ends at the last visible row. One that
                // ends above it is not found and gives -1, hence an empty rectangle.
                lower = CompareRows(lowerRow, last) <= 0 ? FindRowIndexByBookmark(lowerRow)
                                                          : FGrid->GetVisibleRowCount() - 1;
            },
            [&] { link->SetActiveRecord(savedActive); });
    }
    if (left < 0 || upper < 0 || lower < 0)
        return TRect();
    // Data rows count from 0, so the rows above the data are added to get grid rows.
    const Integer offset = FGrid->GetTopDataOffset();
    TRect rect;
    FGrid->GetBoxRect(FGrid->DataToRawColumn(left), upper + offset, FGrid->DataToRawColumn(right), lower + offset,
                      rect);
    return rect;
}

// Both ends belong to the rectangle, in rows and in columns. Throws when the data is not ready, so
// callers need an open data set.
bool TDBGridQzSelectionRect::CellSelected(Integer DataCol, const String& Bookmark)
{
    CheckDataReady("Error in function TDBGridQzSelectionRect.CellSelected");
    return CompareRows(Bookmark, GetTopRow()) >= 0 && CompareRows(Bookmark, GetBottomRow()) <= 0 &&
           GetLeftCol() <= DataCol && DataCol <= GetRightCol();
}

String TDBGridQzSelectionRect::GetTopRow()
{
    CheckDataReady("Error in TDBGridQzSelectionRect.GetBottomRow");
    // The extent may lie on either side of the anchor, so the upper end is determined on every
    // call and not stored.
    return CompareRows(FExtentCell.Row, FAnchor.Row) < 0 ? FExtentCell.Row : FAnchor.Row;
}

String TDBGridQzSelectionRect::GetBottomRow()
{
    CheckDataReady("Error in TDBGridQzSelectionRect.GetBottomRow");
    return CompareRows(FExtentCell.Row, FAnchor.Row) > 0 ? FExtentCell.Row : FAnchor.Row;
}

Integer TDBGridQzSelectionRect::GetLeftCol()
{
    CheckDataReady("Error in TDBGridQzSelectionRect.GetBottomRow");
    // With the anchor in column 5 and the extent in column 2, the left one is 2.
    return std::min(FAnchor.Col, FExtentCell.Col);
}

Integer TDBGridQzSelectionRect::GetRightCol()
{
    CheckDataReady("Error in TDBGridQzSelectionRect.GetBottomRow");
    return std::max(FAnchor.Col, FExtentCell.Col);
}

void TDBGridQzSelectionRect::GetGridRect(TGridRect& Rect)
{
    Rect = TGridRect{-1, -1, -1, -1};
    Rect.Left = FGrid->DataToRawColumn(GetLeftCol());
    Rect.Right = FGrid->DataToRawColumn(GetRightCol());
    TAxisGridDataLinkQz* link = FGrid->GetDataLink();
    if (!link->GetActive())
        return;
    const String topRow = GetTopRow(), bottomRow = GetBottomRow();
    Integer top = -1, bottom = -1;
    if (FGrid->MemTableSupported()) {
        top = FGrid->GetBookmarkViewIndex(topRow);
        bottom = FGrid->GetBookmarkViewIndex(bottomRow);
    } else {
        TDataSet* dataSet = link->GetDataSet();
        const Integer savedActive = link->GetActiveRecord();
        RunThen(
            [&] {
                // Takes the first buffered record not before the top row and the last one not
                // after the bottom row, so the ends themselves need not be in the buffer. With
                // records 10 to 19 buffered, a range of 5 to 14 gives rows 0 and 4, while one of 2
                // to 5 finds no bottom.
                for (Integer i = 0; i < link->GetRecordCount(); ++i) {
                    link->SetActiveRecord(i);
                    const String row = BookmarkToString(dataSet->GetBookmark());
                    if (top < 0 && CompareRows(row, topRow) >= 0)
                        top = i;
                    if (CompareRows(row, bottomRow) <= 0)
                        bottom = i;
                }
            },
            [&] { link->SetActiveRecord(savedActive); });
    }
    // No selected record is in view: the columns are filled in, but the rows stay -1.
    if (top < 0 || bottom < 0)
        return;
    const Integer offset = FGrid->GetTopDataOffset();
    Rect.Top = top + offset;
    Rect.Bottom = bottom + offset;
}

// ---------------------------------------------------------------------------
// The symmetric difference of two rectangles.

std::array<TRect, 4> RectsSymmetricDifference(const TRect& R1, const TRect& R2)
{
    std::array<TRect, 4> out{};
    TRect intersection;
    // Rectangles that do not meet differ in their whole areas; the other two parts stay empty.
    if (!IntersectRect(intersection, R1, R2)) {
        out[0] = R1;
        out[1] = R2;
        return out;
    }
    // The parts are four strips round the intersection, within the union: left, top, right and
    // bottom. For 0,0,10,10 and 5,5,15,15 they are 0,0,5,10 then 5,0,10,5 then 10,5,15,15 and
    // 5,10,10,15. Equal rectangles give four strips without area.
    TRect u;
    UnionRect(u, R1, R2);
    const TRect& i = intersection;
    // The right and bottom edges count as inside here, because the points tested lie on the
    // union's outer edges and would otherwise miss the rectangle they bound.
    auto inside = [&](const TPoint& p) {
        auto in = [&](const TRect& r) {
            return p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom;
        };
        return in(R1) || in(R2);
    };
    // The three points follow one outer edge of the union. The strip runs from the first covered
    // point to the last one, but still has no thickness; the caller then moves its inner side to
    // the intersection. False means that neither of the first two points is covered, and the strip
    // stays empty.
    auto build = [&](TRect& r, const TPoint& p1, const TPoint& p2, const TPoint& p3) {
        if (inside(p1))
            r = TRect{p1.X, p1.Y, (inside(p3) ? p3 : p2).X, (inside(p3) ? p3 : p2).Y};
        else if (inside(p2))
            r = TRect{p2.X, p2.Y, p3.X, p3.Y};
        else
            return false;
        return true;
    };
    // Each strip may take in one corner of the union: the left one the top left, the top one the
    // top right, the right one the bottom right and the bottom one the bottom left. The strips
    // therefore never overlap.
    if (build(out[0], {u.Left, u.Top}, {u.Left, i.Top}, {u.Left, i.Bottom}))
        out[0].Right = i.Left;
    if (build(out[1], {i.Left, u.Top}, {i.Right, u.Top}, {u.Right, u.Top}))
        out[1].Bottom = i.Top;
    if (build(out[2], {u.Right, i.Top}, {u.Right, i.Bottom}, {u.Right, u.Bottom}))
        out[2].Left = i.Right;
    if (build(out[3], {u.Left, u.Bottom}, {i.Left, u.Bottom}, {i.Right, u.Bottom}))
        out[3].Top = i.Bottom;
    return out;
}

// ---------------------------------------------------------------------------
// The grid's side of the selection.

TDBGridQzSelectionType TCustomDBGridQz::GetSelectionType()
{
    TDBGridQzSelection* selection = GetDataSelection();
    return selection ? selection->GetSelectionType() : gstNon;
}

// Dropping the current kind clears the selection.
void TCustomDBGridQz::SetAllowedSelections(TDBGridQzAllowedSelections Value)
{
    if (Value == FPrivate->AllowedSelections)
        return;
    FPrivate->AllowedSelections = Value;
    TDBGridQzSelection* selection = GetDataSelection();
    // gstNon is excepted because it need not be in the set: there is nothing to clear.
    if (selection && selection->GetSelectionType() != gstNon && !Value.Contains(selection->GetSelectionType()))
        selection->Clear();
}

// Having no selection is possible under any options. Every other kind needs dgMultiSelect and its
// place in the allowed set.
bool TCustomDBGridQz::CanSelectType(TDBGridQzSelectionType Kind)
{
    if (Kind == gstNon)
        return true;
    if (!FPrivate->Options.Contains(dgMultiSelect) || !FPrivate->AllowedSelections.Contains(Kind))
        return false;
    // With dgRowSelect whole rows are marked, so cell rectangles and columns are ruled out, while
    // records and gstAll remain possible.
    return !((Kind == gstRectangle || Kind == gstColumns) && FPrivate->Options.Contains(dgRowSelect));
}
