// The data grid's search object: the incremental search with its timer,
// the search panel's searching state and the search panel's record filter.
#include "DBGridIncSearchQz.h"
#include "DBGridQzBookmarks.h"
#include "DBGridQzCenter.h"
#include "DBGridQzDataCellPainter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"
#include "DBGridQzSelection.h"

#include "Cleanup.h"
#include "DBLookupUtilsQz.h"
#include "ToolCtrlsQz.h"

#include <algorithm>
#include <vector>

namespace {

// SetTimer and KillTimer find a timer by window and id together, so starting and stopping must
// both use this one id on the grid's window.
constexpr UINT_PTR IncSearchTimerId = 2;
// TColor keeps blue in the high byte: 0x96FFFF is blue 0x96 = 150, green 255, red 255.
constexpr TColor FoundTextHighlightColor = TColor(0x96FFFF); // RGB(255, 255, 150)

// The search object's record test as a data set's OnFilterRecord;
// recognisable, so that applying twice never chains the search to itself.
struct TSearchFilterHookQz {
    // Not owned: a data set or memory table that holds a copy of the hook may call it only while
    // this search object lives.
    TDBGridIncSearchQz* Search;
    void operator()(TDataSet* DataSet, bool& Accept) const { Search->SearchFilterRecord(DataSet, Accept); }
};

// An empty handler or one of another type yields a null target, hence false. The object is
// compared too, so the hook of another grid's search on the same data set counts as a foreign
// handler and is chained like any other.
bool IsHookOf(const TFilterRecordEvent& Handler, TDBGridIncSearchQz* Search)
{
    const auto* hook = Handler.target<TSearchFilterHookQz>();
    return hook && hook->Search == Search;
}

} // namespace

std::unique_ptr<IDBGridIncSearchQz> NewDBGridIncSearchQz(TCustomDBGridQz* Grid)
{
    return std::make_unique<TDBGridIncSearchQz>(Grid);
}

TDBGridIncSearchQz::TDBGridIncSearchQz(TCustomDBGridQz* Grid)
    : FGrid(Grid), FSelectionSnapshot(std::make_unique<TDBGridQzSelection>(nullptr))
{
}

// Defined here, where TDBGridQzSelection is complete. The header only forward-declares it, and the
// unique_ptr needs the full type to delete the snapshot.
TDBGridIncSearchQz::~TDBGridIncSearchQz() = default;

// ---------------------------------------------------------------------------
// The incremental search

// The column the incremental search reads: the first visible one under
// dgRowSelect, else the current one.
TColumnQz* TDBGridIncSearchQz::IncSearchColumn()
{
    if (!FGrid->GetOptions().Contains(dgRowSelect))
        return FGrid->SelectedColumn();
    TDBGridColumnsQz* columns = FGrid->GetColumns();
    for (Integer i = 0; i < columns->GetCount(); ++i)
        if (columns->GetColumn(i)->GetVisible())
            return columns->GetColumn(i);
    // With no visible column there is nothing to search in. Callers must expect null.
    return nullptr;
}

// The current record's text of Column: the displayed text, or the edit
// text (the pick-list text of a column with a key list).
String TDBGridIncSearchQz::FoundCellText(TColumnQz* Column, bool DisplayText)
{
    if (!Column)
        return String();
    if (DisplayText)
        return Column->GetPickListText();
    TField* field = Column->GetField();
    if (Column->GetKeyList() && Column->GetKeyList()->GetCount() > 0)
        return Column->GetPickListText();
    return field ? field->GetText() : String();
}

void TDBGridIncSearchQz::SearchStep(const String& Candidate, Integer Direction, String& Found)
{
    // Found is written only after a successful locate, so the caller reads an empty Found as "no
    // match".
    TColumnQz* column = IncSearchColumn();
    TDBGridQzCenter* centre = FGrid->GetDBGridCenter();
    TTextSearchOptionsQz options = column && column->GetCaseInsensitiveTextSearch() ? tsoCaseInsensitiveQz : 0;
    const bool numeric = column && dynamic_cast<TNumericField*>(column->GetField()) && centre &&
                         centre->GetSearchNumericEditText();
    // A numeric column under the numeric edit-text setting is searched by its edit text, hence no
    // display-text flag. The same flag later picks which text FoundCellText reads, so search and
    // result agree.
    options |= numeric ? tsoStopOnEscapeQz : tsoStopOnEscapeQz | tsoDisplayTextQz;
    if (!FGrid->LocateText(nullptr, Candidate, options, TTextSearchDirectionQz(Direction), tsmFromBeginningQz,
                           tsrAllNodesQz, 0))
        return;
    // The text is taken from the cell rather than from what was typed, so it gets the cell's own
    // letter case: a case-insensitive search for "sm" that lands on "Smith" gives "Sm".
    Found = FoundCellText(IncSearchColumn(), options & tsoDisplayTextQz).left(Candidate.size());
    // Puts the found row about halfway down. With 1 fixed row and 10 visible ones, row 12 gives
    // top row 7, while row 3 gives -2, which is raised to 1 so that the top never falls within the
    // fixed rows.
    if (FGrid->MemTableSupported())
        FGrid->SafeSetTopRow(
            std::max(FGrid->GetFixedRowCount(), FGrid->GetRow() - FGrid->GetVisibleRowCount() / 2));
}

void TDBGridIncSearchQz::IncrementalSearch(const String& Added, Integer Timeout, Integer Direction)
{
    if (!FGrid->GetDataLink()->GetActive())
        return;
    // Added may be empty: the present text is then searched again in the given direction. If both
    // are empty, no locate runs, but the grid still enters the search state below.
    const String candidate = FIncSearchText + Added;
    const String old = FIncSearchText;
    String found;
    if (!candidate.isEmpty()) {
        // The locate moves the record: that move must not end this search.
        FGrid->LockPainting();
        FGrid->Private().UpdatingFromIncSearch = true;
        // Runs on every way out of the block, an exception included, so neither the flag nor the
        // paint lock can stay set.
        auto unlock = qScopeGuard([this] {
            FGrid->Private().UpdatingFromIncSearch = false;
            FGrid->UnlockPainting();
        });
        SearchStep(candidate, Direction, found);
    }
    FGrid->HideEditor();
    FInIncSearch = true;
    // A failed step drops the added characters: with "Sm" found and "x" typed, no match for "Smx"
    // leaves "Sm".
    FIncSearchText = found.isEmpty() ? old : found;
    FGrid->Invalidate();
    // Must be stored before the timer starts, because StartIncSearchTimer reads the interval from
    // this field.
    FIncSearchTimeout = Timeout;
    StartIncSearchTimer();
}

void TDBGridIncSearchQz::StopInplaceSearch()
{
    // Outside a search this does nothing, so it can be called freely, and the editor is not
    // brought back without need.
    if (!FInIncSearch)
        return;
    StopIncSearchTimer();
    FInIncSearch = false;
    FIncSearchText.clear();
    FGrid->Invalidate();
    if (FGrid->AlwaysShowEditor())
        FGrid->ShowEditorIfAlways();
}

void TDBGridIncSearchQz::DeleteLastIncSearchChar()
{
    if (FIncSearchText.isEmpty())
        return;
    // A character beyond the 16-bit range takes two code units. Both halves go together, since a
    // lone high surrogate would be invalid text: "a" plus such a character has size 3 and shrinks
    // to 1.
    const qsizetype size = FIncSearchText.size();
    const bool pair = size >= 2 && FIncSearchText.at(size - 1).isLowSurrogate() &&
                      FIncSearchText.at(size - 2).isHighSurrogate();
    FIncSearchText.chop(pair ? 2 : 1);
    FGrid->InvalidateRow(FGrid->GetRow());
    // Deleting counts as activity and restarts the full interval. Even when the text becomes empty
    // the search state stays on, until StopInplaceSearch ends it.
    StartIncSearchTimer();
}

void TDBGridIncSearchQz::StartIncSearchTimer()
{
    StopIncSearchTimer();
    // A negative timeout, the initial -1 included, means the search has no time limit. Without a
    // window handle there is nothing to attach the timer to, and reading the handle could create
    // one.
    if (FIncSearchTimeout < 0 || !FGrid->HandleAllocated())
        return;
    SetTimer(FGrid->GetHandle(), IncSearchTimerId, UINT(FIncSearchTimeout));
    FIncSearchTimerOn = true;
}

void TDBGridIncSearchQz::StopIncSearchTimer()
{
    if (!FIncSearchTimerOn)
        return;
    // Cleared even when the window is gone: its timers went with it, and a flag left set would
    // report a timer that no longer exists.
    FIncSearchTimerOn = false;
    if (FGrid->HandleAllocated())
        KillTimer(FGrid->GetHandle(), IncSearchTimerId);
}

// ---------------------------------------------------------------------------
// The searching state

bool TDBGridIncSearchQz::GetSearchingState() const
{
    // An external panel keeps the searching state itself. FSearching counts only for a panel
    // inside the grid.
    TDBGridSearchPanelQz* panel = FGrid->GetSearchPanel();
    return panel->GetLocation() == splExternal ? panel->GetSearching() : FSearching;
}

void TDBGridIncSearchQz::SetSearchingState(bool Value)
{
    if (FSearching == Value)
        return;
    // Stored before the panel updates, so that code asking for the state of an inner panel during
    // the update gets the new value.
    FSearching = Value;
    TDBGridSearchPanelQz* panel = FGrid->GetSearchPanel();
    panel->UpdateShowing();
    if (panel->GetShown())
        panel->SetCurrentColumnIndex(FGrid->GetSelectedIndex());
}

// ---------------------------------------------------------------------------
// The search filter

void TDBGridIncSearchQz::ApplySearchFilter(const String& Text)
{
    // Set before any filter is applied, because refiltering calls SearchFilterRecord, which reads
    // this text.
    FSearchText = Text;
    TDBGridQzSelection* selection = FGrid->GetDataSelection();
    // The copy must come before the Clear below, or the limit to the selected records or columns
    // would be lost.
    FSelectionSnapshot->AssignSelection(selection);
    FSnapshotColumns.clear();
    TDBGridQzSelectionCols* selected = FSelectionSnapshot->GetColumns();
    for (Integer i = 0; i < selected->GetCount(); ++i)
        FSnapshotColumns.emplace_back(selected->GetColumn(i));
    const TDBGridQzSelectionType kind = selection->GetSelectionType();
    // Selected records and rectangles are cleared once copied. A column selection stays on the
    // grid.
    if (kind == gstRecordBookmarks || kind == gstRectangle)
        selection->Clear();
    if (FGrid->MemTableSupported()) {
        if (auto* filters = dynamic_cast<IMemTableFilterQz*>(FGrid->GetMemTable())) {
            // A handle of 0 means no filter is registered. Later calls only have the table run the
            // registered test again, now with the new text.
            if (FMemTableFilterHandle)
                filters->ReapplyRecordFilter(FMemTableFilterHandle);
            else
                FMemTableFilterHandle = filters->RegisterRecordFilter(TSearchFilterHookQz{this});
        }
    } else if (FGrid->GetDataLink()->GetActive()) {
        // Takes the hook out of a former or closed data set first, since the saved handler and
        // filtering have room for one data set only.
        CheckSearchFilterDataSet();
        TDataSet* dataSet = FGrid->GetDataLink()->GetDataSet();
        // Saved only on first hooking. Saving our own hook as the data set's handler would make
        // SearchFilterRecord call itself without end.
        if (!IsHookOf(dataSet->OnFilterRecord, this)) {
            FSavedFilterRecord = dataSet->OnFilterRecord;
            FSavedFiltered = dataSet->GetFiltered();
            dataSet->OnFilterRecord = TSearchFilterHookQz{this};
            FSearchFilterDataSet = dataSet;
            dataSet->FreeNotification(FGrid);
        }
        RefilterHookedDataSet(dataSet);
    }
    if (FGrid->GetSumList()->GetActive())
        FGrid->GetSumList()->RecomputeSums();
}

void TDBGridIncSearchQz::RefilterHookedDataSet(TDataSet* DataSet)
{
    // Switching the filter on is enough to test the records. If it is already on, it must go off
    // and on again for the new text to take effect, with the controls disabled so that they don't
    // show the unfiltered state in between.
    if (!DataSet->GetFiltered()) {
        DataSet->SetFiltered(true);
        return;
    }
    DataSet->DisableControls();
    RunThen(
        [&] {
            DataSet->SetFiltered(false);
            DataSet->SetFiltered(true);
        },
        [&] { DataSet->EnableControls(); });
}

// The searched text of Column for the record under test: a lookup's
// display value found in its open lookup data set, else the cell's text.
String TDBGridIncSearchQz::SearchedColumnText(TColumnQz* Column)
{
    TDBLookupDataQz* lookup = Column->GetLookupData();
    if (!lookup || !lookup->GetLookupActive())
        return FGrid->Private().DataCellPainter->CellText(Column);
    TDataSet* lookupSet = lookup->GetLookupDataSet();
    // With the lookup data set closed the display value can't be found, so the column counts as
    // empty and matches only an empty search text.
    if (!lookupSet || !lookupSet->GetActive())
        return String();
    const Variant keys = FGrid->GetDataLink()->GetDataSet()->GetFieldValues(lookup->GetKeyFieldNames());
    return VarToStr(lookupSet->Lookup(lookup->GetLookupKeyFieldNames(), keys, lookup->GetLookupDisplayFieldName()));
}

// Whether the record under test is among the records selected when the
// search began: by record object on a memory table, by bookmark elsewhere.
bool TDBGridIncSearchQz::IsSearchSelectedRecord(TDataSet* DataSet)
{
    TBookmarkListQz* rows = FSelectionSnapshot->GetRows();
    if (FGrid->MemTableSupported())
        return rows->GetNodes()->IndexOf(FGrid->GetMemTable()->GetCurrentRecordObject()) >= 0;
    // The snapshot knows no data set to order bookmarks by: compared as
    // they are.
    const String bookmark = BookmarkToString(DataSet->GetBookmark());
    // The list is scanned for each record tested, so the cost grows with records times selected
    // rows.
    for (Integer i = 0; i < rows->GetCount(); ++i)
        if (rows->GetItem(i) == bookmark)
            return true;
    return false;
}

void TDBGridIncSearchQz::SearchFilterRecord(TDataSet* DataSet, bool& Accept)
{
    // The data set's own handler decides first, and its rejection is final: the search can only
    // narrow what it lets through.
    if (FSavedFilterRecord) {
        FSavedFilterRecord(DataSet, Accept);
        if (!Accept)
            return;
    }
    Accept = false;
    TDBGridQzSelection* snapshot = FSelectionSnapshot.get();
    // Rows may be held as bookmarks or as record objects, so either count will do. A record
    // selection with neither sets no limit.
    const bool recordsSelected = snapshot->GetSelectionType() == gstRecordBookmarks &&
        (snapshot->GetRows()->GetCount() > 0 || snapshot->GetRows()->GetNodes()->GetCount() > 0);
    if (recordsSelected && !IsSearchSelectedRecord(DataSet))
        return;
    std::vector<TColumnQz*> columns;
    if (snapshot->GetSelectionType() == gstColumns) {
        // A column freed since the snapshot reads as null and is skipped. If none is left, no text
        // can match and the record is rejected.
        for (TColumnQz* column : FSnapshotColumns)
            if (column)
                columns.push_back(column);
    } else {
        TDBGridColumnsQz* all = FGrid->GetColumns();
        for (Integer i = 0; i < all->GetCount(); ++i)
            if (all->GetColumn(i)->GetVisible())
                columns.push_back(all->GetColumn(i));
    }
    // Both sides are upper-cased, so the match ignores case and may lie anywhere in the text: "an"
    // finds "Banana" as "AN" in "BANANA".
    const String searched = FSearchText.toUpper();
    for (TColumnQz* column : columns) {
        const String text = SearchedColumnText(column).toUpper();
        // An empty search text accepts records with at least one empty searched cell. Without this
        // case, contains would be true for every text.
        if (searched.isEmpty() ? text.isEmpty() : text.contains(searched)) {
            Accept = true;
            return;
        }
    }
}

void TDBGridIncSearchQz::CancelSearchFilter()
{
    // Read before the filter goes, because removing it can change both the rows and the current
    // position.
    const Integer oldTopRow = FGrid->GetTopRow();
    const Integer oldRow = FGrid->GetRow();
    if (!FGrid->MemTableSupported())
        RestoreFilterRecordHandler();
    auto* filters = dynamic_cast<IMemTableFilterQz*>(FGrid->GetMemTable());
    if (FGrid->MemTableSupported() && filters && FMemTableFilterHandle) {
        {
            FGrid->LockPainting();
            auto unlock = qScopeGuard([this] { FGrid->UnlockPainting(); });
            TDataSet* dataSet = FGrid->GetDataLink()->GetDataSet();
            // Removing the filter may move the current record, so its place is kept in a bookmark
            // and restored only if that is still valid.
            const TBookmark current = dataSet->GetBookmark();
            filters->RemoveRecordFilter(FMemTableFilterHandle);
            FMemTableFilterHandle = 0;
            if (!current.isEmpty() && dataSet->BookmarkValid(current))
                dataSet->GotoBookmark(current);
        }
        // Keeps the current record at the same height on screen: top row 5 with current row 8,
        // then current row 20, gives 20 + 5 - 8 = 17, still three rows below the top.
        FGrid->SafeSetTopRow(std::max(FGrid->GetFixedRowCount(), FGrid->GetRow() + oldTopRow - oldRow));
        FGrid->Invalidate();
    }
    if (FGrid->GetSumList()->GetActive())
        FGrid->GetSumList()->RecomputeSums();
}

void TDBGridIncSearchQz::RestoreFilterRecordHandler()
{
    TDataSet* dataSet = FSearchFilterDataSet;
    if (!dataSet)
        return;
    // Forgotten before the data set is touched, so a nested call during the refiltering below
    // returns at once.
    FSearchFilterDataSet = nullptr;
    dataSet->OnFilterRecord = FSavedFilterRecord;
    FSavedFilterRecord = nullptr;
    // The handler is given back in any case, but a data set that is closed or being destroyed must
    // not be made to refilter.
    if (dataSet->GetComponentState().Contains(csDestroying) || !dataSet->GetActive())
        return;
    // Exactly the filtering the data set had before the search hooked it.
    dataSet->SetFiltered(false);
    if (FSavedFiltered)
        dataSet->SetFiltered(true);
}

void TDBGridIncSearchQz::CheckSearchFilterDataSet()
{
    if (!FSearchFilterDataSet)
        return;
    TDataSet* current = FGrid->GetDataLink()->GetDataSet();
    // A null current data set differs from the hooked one, so the first test succeeds and
    // GetActive is not called on null.
    if (FSearchFilterDataSet != current || !current->GetActive())
        RestoreFilterRecordHandler();
}

void TDBGridIncSearchQz::ComponentRemoved(TComponent* AComponent)
{
    // Only the pointer is dropped. Nothing is restored on a data set that is going away.
    if (AComponent == FSearchFilterDataSet)
        FSearchFilterDataSet = nullptr;
}

void TDBGridIncSearchQz::MemTableReleased(IMemTableQz* Table)
{
    auto* filters = dynamic_cast<IMemTableFilterQz*>(Table);
    // The handle is already 0 when RemoveRecordFilter runs, so it can't be removed twice. Unlike
    // CancelSearchFilter, no position is restored.
    if (filters && FMemTableFilterHandle)
        filters->RemoveRecordFilter(std::exchange(FMemTableFilterHandle, 0));
}

// ---------------------------------------------------------------------------
// Found-text highlights

void TDBGridIncSearchQz::AddHighlightTextParams(TGridHighlightTextParamsQz* Params)
{
    // Each object is listed once, so its text isn't drawn twice. The list doesn't own the objects:
    // they must be removed from it before they are freed.
    if (std::ranges::find(FHighlightTextParamsList, Params) != FHighlightTextParamsList.end())
        return;
    FHighlightTextParamsList.push_back(Params);
    FGrid->Invalidate();
}

void TDBGridIncSearchQz::RemoveHighlightTextParams(TGridHighlightTextParamsQz* Params)
{
    if (std::erase(FHighlightTextParamsList, Params) > 0)
        FGrid->Invalidate();
}

void TDBGridIncSearchQz::PaintHighlightedText(TCanvas* Canvas, TColumnQz* Column, const TRect& Rect,
                                              const String& Text, Integer DX, Integer DY, TAlignment Alignment,
                                              bool WordWrap, bool VCenter)
{
    for (TGridHighlightTextParamsQz* params : FHighlightTextParamsList)
        if (params->GetColumns()->IndexOf(Column) >= 0)
            DrawFoundTextHighlights(Canvas, Rect, DX, DY, Text, Alignment, VCenter, WordWrap, params->Text, true,
                                    FoundTextHighlightColor);
}

bool TDBGridIncSearchQz::HasCellHighlights()
{
    // A test for the whole grid: true means that some cell may have highlights, not that a given
    // one does.
    return !FHighlightTextParamsList.empty() || (FGrid->GetSearchingState() && !FGrid->GetSearchingText().isEmpty());
}

void TDBGridIncSearchQz::PaintCellHighlights(TCanvas* Canvas, TColumnQz* Column, const TRect& Rect,
                                             const String& Text, Integer DX, Integer DY, TAlignment Alignment,
                                             bool WordWrap, bool VCenter)
{
    // The panel's text is highlighted in whichever column is painted. The listed highlights
    // follow, limited to their own columns, and are drawn over it.
    if (FGrid->GetSearchingState() && !FGrid->GetSearchingText().isEmpty())
        DrawFoundTextHighlights(Canvas, Rect, DX, DY, Text, Alignment, VCenter, WordWrap, FGrid->GetSearchingText(),
                                true, FoundTextHighlightColor);
    PaintHighlightedText(Canvas, Column, Rect, Text, DX, DY, Alignment, WordWrap, VCenter);
}
