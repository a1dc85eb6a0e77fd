// The grid text search: walks the rows of the grid's data set (or of its
// selection) cell by cell from the current cell, wrapping once at the end,
// until a cell's text matches.
#include "DbUtilsQz.h"
#include "DBGridQzBookmarks.h"
#include "DBGridQzCenter.h"
#include "DBGridQzFeatures.h"
#include "DBGridQzGrid.h"
#include "DBGridQzSelection.h"
#include "DBGridQzGrid_p.h"

#include "Cleanup.h"
#include "Messages.h"
#include "Windows.h"

namespace {

// The rows a search walks: every record of the data set, the selected
// bookmarks in their list's order, or the records of a selected rectangle.
class TSearchRowsQz {
public:
    enum TKind { AllRecords, SelectedBookmarks, SelectedRectangle };

    // Any selection that is neither a rectangle nor a non-empty bookmark list, such as selected
    // columns, leaves the kind at AllRecords, so the whole data set is walked.
    TSearchRowsQz(TDataSet* DataSet, TDBGridQzSelection* Selection, bool InSelection) : FDataSet(DataSet)
    {
        if (!InSelection)
            return;
        const TDBGridQzSelectionType type = Selection->GetSelectionType();
        // An empty list must not become SelectedBookmarks: First and Last read an item at index 0
        // or count - 1 without a check.
        if (type == gstRecordBookmarks && Selection->GetRows()->GetCount() > 0) {
            FKind = SelectedBookmarks;
            FRows = Selection->GetRows();
        } else if (type == gstRectangle) {
            FKind = SelectedRectangle;
            FRect = Selection->GetRect();
        }
    }

    // A bookmark range starts at the current record, or at the first
    // selected one when the current record is not selected.
    void StartAtCurrent()
    {
        if (FKind != SelectedBookmarks)
            return;
        // The index in the list, not the data set's order, drives the later steps, so it has to be
        // known before the first Next or Prior.
        FPosition = FRows->IndexOf(BookmarkToString(FDataSet->GetBookmark()));
        if (FPosition < 0)
            GoToPosition(0);
    }

    void First()
    {
        switch (FKind) {
        case AllRecords: FDataSet->First(); break;
        case SelectedBookmarks: GoToPosition(0); break;
        case SelectedRectangle: FDataSet->GotoBookmark(StringToBookmark(FRect->GetTopRow())); break;
        }
    }

    void Last()
    {
        switch (FKind) {
        case AllRecords: FDataSet->Last(); break;
        case SelectedBookmarks: GoToPosition(FRows->GetCount() - 1); break;
        case SelectedRectangle: FDataSet->GotoBookmark(StringToBookmark(FRect->GetBottomRow())); break;
        }
    }

    // Stepping off the last selected row only raises FEnd and leaves the record alone. With three
    // bookmarks and FPosition 2, the position stays 2 and Ended(true) answers true.
    void Next()
    {
        switch (FKind) {
        case AllRecords: FDataSet->Next(); break;
        case SelectedBookmarks:
            if (FPosition < FRows->GetCount() - 1)
                GoToPosition(FPosition + 1);
            else
                FEnd = true;
            break;
        case SelectedRectangle:
            // Compared before moving, so the bottom row is itself searched and only the step away
            // from it ends the walk.
            if (IsCurrent(FRect->GetBottomRow())) {
                FEnd = true;
            } else {
                FDataSet->Next();
                // The data set's own end stops the walk too, for a start that lies past the bottom
                // row.
                FEnd = FDataSet->GetEof();
            }
            break;
        }
    }

    void Prior()
    {
        switch (FKind) {
        case AllRecords: FDataSet->Prior(); break;
        case SelectedBookmarks:
            if (FPosition > 0)
                GoToPosition(FPosition - 1);
            else
                FBeginning = true;
            break;
        case SelectedRectangle:
            if (IsCurrent(FRect->GetTopRow())) {
                FBeginning = true;
            } else {
                FDataSet->Prior();
                FBeginning = FDataSet->GetBof();
            }
            break;
        }
    }

    // The whole data set reports its own ends; the two selection kinds rely on the flags that Next
    // and Prior raise.
    bool Ended(bool Forward) const
    {
        if (FKind == AllRecords)
            return Forward ? FDataSet->GetEof() : FDataSet->GetBof();
        return Forward ? FEnd : FBeginning;
    }

    // Needed after a wrap: First and Last leave the flags as they are, and a flag still raised
    // would end the second pass at its first step.
    void ClearEnds() { FEnd = FBeginning = false; }

private:
    // Position must lie within the list. The index and the data set's record move together here.
    void GoToPosition(Integer Position)
    {
        FPosition = Position;
        FDataSet->GotoBookmark(StringToBookmark(FRows->GetItem(Position)));
    }

    bool IsCurrent(const String& Bookmark) const
    {
        return FDataSet->CompareBookmarks(FDataSet->GetBookmark(), StringToBookmark(Bookmark)) == 0;
    }

    TDataSet* FDataSet;
    TKind FKind = AllRecords;
    // FRows and FRect belong to the grid's selection, and each is set only for its own kind.
    // FPosition has a meaning for SelectedBookmarks alone.
    TBMListQz* FRows = nullptr;
    TDBGridQzSelectionRect* FRect = nullptr;
    Integer FPosition = 0;
    bool FEnd = false;
    bool FBeginning = false;
};

// The columns searched, in the order a forward search visits them.
void CollectSearchColumns(TCustomDBGridQz* Grid, const String& FieldName, TTextSearchOptionsQz Options,
                          std::vector<TColumnQz*>& Columns)
{
    // A named field is the only column searched and skips the visibility and searchable tests
    // below.
    if (!FieldName.isEmpty()) {
        Columns.push_back(Grid->GetFieldColumn(FieldName));
        return;
    }
    TDBGridQzCenter* centre = Grid->GetDBGridCenter();
    auto searchable = [&](TColumnQz* Column) { return !centre || centre->IsColumnSearchable(Grid, Column); };
    TDBGridQzSelection* selection = Grid->GetDataSelection();
    const TDBGridQzSelectionType type = selection->GetSelectionType();
    // The selection takes precedence over tsoAllColumnsQz; other selection types fall through to
    // the later branches.
    if ((Options & tsoInSelectionQz) && type == gstRectangle) {
        TDBGridColumnsQz* all = Grid->GetColumns();
        TDBGridQzSelectionRect* rect = selection->GetRect();
        // The bounds are tested against the present columns: a rectangle over columns 2 to 5 in a
        // grid of four gives only 2 and 3.
        for (Integer i = rect->GetLeftCol(); i <= rect->GetRightCol() && i < all->GetCount(); ++i)
            if (i >= 0 && all->GetColumn(i)->GetVisible() && searchable(all->GetColumn(i)))
                Columns.push_back(all->GetColumn(i));
    } else if ((Options & tsoInSelectionQz) && type == gstColumns) {
        TDBGridQzSelectionCols* selected = selection->GetColumns();
        for (Integer i = 0; i < selected->GetCount(); ++i)
            if (searchable(selected->GetColumn(i)))
                Columns.push_back(selected->GetColumn(i));
    } else if (Options & tsoAllColumnsQz) {
        TColumnsQzList* visible = Grid->GetVisibleColumns();
        for (Integer i = 0; i < visible->GetCount(); ++i)
            if (searchable(visible->GetColumn(i)))
                Columns.push_back(visible->GetColumn(i));
    } else {
        // An index out of range leaves the list empty, which makes the search return false before
        // it moves anything.
        const Integer index = Grid->GetSelectedIndex();
        if (index >= 0 && index < Grid->GetColumns()->GetCount())
            Columns.push_back(Grid->GetColumns()->GetColumn(index));
    }
}

// Text is already upper-cased when the comparison ignores case.
bool CellMatches(String Cell, const String& Text, TTextSearchMatchQz Matching, bool IgnoreCase)
{
    if (IgnoreCase)
        Cell = AnsiUpperCase(Cell);
    // An empty Text never matches as any part, matches only empty cells as a whole field, and
    // matches every cell from the beginning, since left(0) is empty as well.
    switch (Matching) {
    case tsmAnyPartQz: return !Text.isEmpty() && Cell.contains(Text);
    case tsmWholeFieldQz: return Cell == Text;
    case tsmFromBeginningQz: return Cell.left(Text.size()) == Text;
    default: return false;
    }
}

// PM_NOREMOVE leaves the key in the queue for normal handling. Only the first waiting key-down is
// looked at, so an Escape queued behind another key is not noticed yet.
bool EscapeWaiting(TCustomDBGridQz* Grid)
{
    TMsg msg;
    return Grid->HandleAllocated() && PeekMessage(msg, Grid->GetHandle(), WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) &&
           msg.wParam == VK_ESCAPE;
}

// A column that is not in the list, or a null one, gives 0, so the search starts from the first
// column collected.
Integer PositionOf(const std::vector<TColumnQz*>& Columns, TColumnQz* Column)
{
    const auto it = std::find(Columns.begin(), Columns.end(), Column);
    return it == Columns.end() ? 0 : Integer(it - Columns.begin());
}

} // namespace

// Steps from the current cell through rows and columns until CellMatches accepts one. On success
// the data set stays on the matching record and its column becomes current; no match, Escape and
// the time limit all restore the saved record and return false.
bool LocateTextInGrid(TCustomDBGridQz* Grid, const String& FieldName, const String& Text, TTextSearchOptionsQz Options,
                      TTextSearchDirectionQz Direction, TTextSearchMatchQz Matching, Cardinal TimeLimit)
{
    const DWORD started = GetTickCount();
    std::vector<TColumnQz*> columns;
    CollectSearchColumns(Grid, FieldName, Options, columns);
    TDataSource* source = Grid->GetDataSource();
    TDataSet* dataSet = source ? source->GetDataSet() : nullptr;
    if (!dataSet || !dataSet->GetActive() || dataSet->IsEmpty())
        return false;

    // Checked before a bookmark range may move the data set: a grid with
    // nothing to search leaves the record where it is.
    if (Grid->GetVisibleColumns()->GetCount() == 0 || columns.empty())
        return false;

    TDBGridSearchPanelQz* panel = Grid->GetSearchPanel();
    const bool panelSearching = panel->GetSearchingState();
    TDBGridColumnsQz* all = Grid->GetColumns();
    const Integer startIndex = std::max(0, panelSearching ? panel->GetCurrentColumnIndex() : Grid->GetSelectedIndex());
    Integer position = PositionOf(columns, startIndex < all->GetCount() ? all->GetColumn(startIndex) : nullptr);

    // Saved before a bookmark range moves to its first record: a search
    // that finds nothing ends where it began.
    Grid->SavePositionByBookmark();
    TSearchRowsQz rows(dataSet, Grid->GetDataSelection(), Options & tsoInSelectionQz);
    rows.StartAtCurrent();

    // A row-select grid shows no current column: the search goes on past
    // its last match while the record is still the matched one.
    if (!panelSearching && Grid->GetOptions().Contains(dgRowSelect) && FieldName.isEmpty()) {
        // Position is an index into the collected columns, which may differ from one search to the
        // next, hence the range test. The bookmark is checked for validity before it is compared,
        // as its record may be gone.
        const auto& last = Grid->Private().LastTextMatch;
        const bool onLastMatch = last.Position >= 0 && last.Position < Integer(columns.size()) &&
            dataSet->BookmarkValid(StringToBookmark(last.Bookmark)) &&
            dataSet->CompareBookmarks(dataSet->GetBookmark(), StringToBookmark(last.Bookmark)) == 0;
        position = onLastMatch ? last.Position : 0;
    }

    const bool forward = Direction != tsdUpQz;
    const bool allColumns = Options & tsoAllColumnsQz;
    const bool ignoreCase = Options & tsoCaseInsensitiveQz;
    const String searched = ignoreCase ? AnsiUpperCase(Text) : Text;
    const Integer lastPosition = Integer(columns.size()) - 1;
    // Moves one cell on. With three columns and tsoAllColumnsQz, a forward search goes through
    // positions 0, 1 and 2, then to the next row at 0; an upward one goes from 0 to the row before
    // at 2. Without that option only the row changes.
    auto step = [&] {
        if (forward && allColumns && position < lastPosition) {
            ++position;
        } else if (!forward && allColumns && position > 0) {
            --position;
        } else if (forward) {
            rows.Next();
            position = allColumns ? 0 : position;
        } else {
            rows.Prior();
            position = allColumns ? lastPosition : position;
        }
    };

    TColumnQz* matched = nullptr;
    dataSet->DisableControls();
    {
        // Controls are enabled again on every way out of this block, an exception included, and
        // before the position is restored or a column focused.
        const auto enable = qScopeGuard([dataSet] { dataSet->EnableControls(); });
        // tsdAllQz tests the very first cell, so it takes no step. The other directions step off
        // the current cell first, or repeated searches would keep finding the same match.
        if (Direction == tsdAllQz) {
            rows.First();
            position = 0;
        } else {
            step();
        }
        bool wrapped = false;
        for (;;) {
            // The first end wraps, the second gives up. A downward search from record 8 of 10
            // tests up to 10, then 1 to 10, so the starting cell is covered as well.
            if (rows.Ended(forward)) {
                if (wrapped)
                    break;
                if (forward)
                    rows.First();
                else
                    rows.Last();
                position = forward ? 0 : lastPosition;
                wrapped = true;
                rows.ClearEnds();
            }
            TColumnQz* column = columns[position];
            const String cell = (Options & tsoDisplayTextQz) ? column->GetPickListText() : column->GetDisplayText();
            if (CellMatches(cell, searched, Matching, ignoreCase)) {
                matched = column;
                break;
            }
            // Escape and the time limit are looked at after the comparison, so at least one cell
            // is tested and a match just found is not lost.
            if ((Options & tsoStopOnEscapeQz) && EscapeWaiting(Grid))
                break;
            // A limit of 0 means none. The unsigned subtraction holds when the tick count wraps:
            // from 0xFFFFFF00 to 0x00000100 gives 512 milliseconds.
            if (TimeLimit > 0 && GetTickCount() - started > TimeLimit)
                break;
            step();
        }
    }
    if (!matched) {
        Grid->RestorePositionByBookmark();
        return false;
    }
    // Stores the position in the collected columns, while the calls below take the column's own
    // index in the grid; the two differ when columns were left out.
    Grid->Private().LastTextMatch = {BookmarkToString(dataSet->GetBookmark()), position};
    if (panelSearching)
        panel->SetCurrentColumnIndex(matched->GetIndex());
    else if (Grid->IsRowPanelActive()) // the panel's focused cell: the next search goes on past it
        Grid->SetSelectedIndex(matched->GetIndex());
    else // also a row-select grid's column: the next search goes on past this match
        Grid->FocusDataColumn(matched->GetIndex());
    return true;
}
