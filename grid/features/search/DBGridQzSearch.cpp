// The data grid's text search: the incremental search with its timer, the
// locate entry every search goes through, the search panel and its
// placing, the search-panel record filter, the filter row's application,
// keeping the current record's screen row, and found-text highlights.
#include "DBGridQzSearch.h"
#include "DBGridQzBookmarks.h"
#include "DBGridQzCenter.h"
#include "DBGridQzFilter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzSelection.h"
#include "DBGridQzStyle.h"
#include "DBGridQzHelpers_p.h"

#include "Cleanup.h"
#include "DBLookupUtilsQz.h"
#include "StdCtrls.h"
#include "ToolCtrlsQz.h"

#include <algorithm>

namespace {

// StartIncSearchTimer and StopIncSearchTimer must use the same id, or the timer would not be found
// when it is to be killed.
constexpr UINT_PTR IncSearchTimerId = 2;
constexpr TColor FoundTextHighlightColor = TColor(0x96FFFF); // RGB(255, 255, 150)

// The grid's record test as a data set's OnFilterRecord; recognisable, so
// that applying twice never chains the grid to itself.
struct TSearchFilterHookQz {
    TCustomDBGridQz* Grid;
    void operator()(TDataSet* DataSet, bool& Accept) const { Grid->SearchFilterRecord(DataSet, Accept); }
};

// True only if Handler holds this grid's own hook. Another kind of handler yields a null target,
// and the hook of another grid fails the comparison, so both are treated as foreign handlers to be
// saved.
bool IsHookOf(const TFilterRecordEvent& Handler, TCustomDBGridQz* Grid)
{
    const auto* hook = Handler.target<TSearchFilterHookQz>();
    return hook && hook->Grid == Grid;
}

} // namespace

// ---------------------------------------------------------------------------
// Locate and the incremental search

bool TCustomDBGridQz::LocateText(TColumnQz* Column, const String& Text, TTextSearchOptionsQz Options,
                                 TTextSearchDirectionQz Direction, TTextSearchMatchQz Matching,
                                 TTreeSearchRangeQz TreeRange, Cardinal TimeLimit)
{
    TDBGridQzCenter* centre = GetDBGridCenter();
    if (!centre)
        return false;
    // A null Column goes on as an empty field name; the incremental search and the search panel
    // both call it that way.
    const String fieldName = Column ? Column->GetFieldName() : String();
    StartWaitCursor();
    return RunThen(
        [&] { return centre->LocateText(this, fieldName, Text, Options, Direction, Matching, TreeRange, TimeLimit); },
        [this] { StopWaitCursor(); });
}

// The column the incremental search reads: the first visible one under
// dgRowSelect, else the current one.
TColumnQz* TCustomDBGridQz::IncSearchColumn()
{
    if (!GetOptions().Contains(dgRowSelect))
        return SelectedColumn();
    TDBGridColumnsQz* columns = GetColumns();
    for (Integer i = 0; i < columns->GetCount(); ++i)
        if (columns->GetColumn(i)->GetVisible())
            return columns->GetColumn(i);
    // Reached under dgRowSelect when no column is visible; SearchStep and FoundCellText both
    // accept the null.
    return nullptr;
}

// The current record's text of Column: the displayed text, or the edit
// text (the pick-list text of a column with a key list).
String TCustomDBGridQz::FoundCellText(TColumnQz* Column, bool DisplayText)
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

// Looks for a record whose text begins with Candidate. Found is written only on a hit; after a
// miss it keeps the caller's value, which IncrementalSearch relies on.
void TCustomDBGridQz::SearchStep(const String& Candidate, Integer Direction, String& Found)
{
    TColumnQz* column = IncSearchColumn();
    TDBGridQzCenter* centre = GetDBGridCenter();
    TTextSearchOptionsQz options = column && column->GetCaseInsensitiveTextSearch() ? tsoCaseInsensitiveQz : 0;
    // A numeric column is compared by its edit text when the centre asks for that, so that digits
    // can be typed without the display format's separators. Other columns are compared by their
    // displayed text.
    const bool numeric = column && dynamic_cast<TNumericField*>(column->GetField()) && centre &&
                         centre->GetSearchNumericEditText();
    options |= numeric ? tsoStopOnEscapeQz : tsoStopOnEscapeQz | tsoDisplayTextQz;
    if (!LocateText(nullptr, Candidate, options, TTextSearchDirectionQz(Direction), tsmFromBeginningQz,
                    tsrAllNodesQz, 0))
        return;
    // The text is taken from the cell, not from the typing, so it gets the record's own case: "ab"
    // typed on a cell "Abc" gives "Ab".
    Found = FoundCellText(IncSearchColumn(), options & tsoDisplayTextQz).left(Candidate.size());
    // Puts the hit in the middle of the view. With row 20 and 10 visible rows the top row becomes
    // 15; it never goes above the first row below the fixed ones.
    if (MemTableSupported())
        SafeSetTopRow(std::max(GetFixedRowCount(), GetRow() - GetVisibleRowCount() / 2));
}

// Extends the search text by Added and looks for it. An empty Added repeats the search for the
// present text, in the given Direction.
void TCustomDBGridQz::IncrementalSearch(const String& Added, Integer Timeout, Integer Direction)
{
    if (!GetDataLink()->GetActive())
        return;
    const String candidate = FIncSearchText + Added;
    const String old = FIncSearchText;
    String found;
    if (!candidate.isEmpty()) {
        LockPainting();
        // The guard ends with this block, so painting is unlocked before the Invalidate below, and
        // also if the search throws.
        auto unlock = qScopeGuard([this] { UnlockPainting(); });
        SearchStep(candidate, Direction, found);
    }
    HideEditor();
    FInIncSearch = true;
    // A character without a match is dropped: with "ab" found so far and "x" added, a miss leaves
    // "ab" standing.
    FIncSearchText = found.isEmpty() ? old : found;
    Invalidate();
    FIncSearchTimeout = Timeout;
    // Starts the time-out anew with each step, so it counts from the last key.
    StartIncSearchTimer();
}

void TCustomDBGridQz::StopInplaceSearch()
{
    if (!FInIncSearch)
        return;
    StopIncSearchTimer();
    FInIncSearch = false;
    FIncSearchText.clear();
    Invalidate();
    // IncrementalSearch hid the editor; a grid that shows it permanently gets it back here.
    if (AlwaysShowEditor())
        ShowEditorIfAlways();
}

// Shortens the search text without searching again: the current record stays, and so does the
// search mode, even if the text becomes empty.
void TCustomDBGridQz::DeleteLastIncSearchChar()
{
    if (FIncSearchText.isEmpty())
        return;
    const qsizetype size = FIncSearchText.size();
    // A character outside the basic plane takes two UTF-16 units. Both have to go, or half a
    // character would remain in the search text.
    const bool pair = size >= 2 && FIncSearchText.at(size - 1).isLowSurrogate() &&
                      FIncSearchText.at(size - 2).isHighSurrogate();
    FIncSearchText.chop(pair ? 2 : 1);
    InvalidateRow(GetRow());
    StartIncSearchTimer();
}

void TCustomDBGridQz::StartIncSearchTimer()
{
    // The running timer is stopped first, so that the full interval starts over.
    StopIncSearchTimer();
    // A negative time-out means no timer: the search then lasts until StopInplaceSearch is called.
    if (FIncSearchTimeout < 0 || !HandleAllocated())
        return;
    SetTimer(GetHandle(), IncSearchTimerId, UINT(FIncSearchTimeout));
    FIncSearchTimerOn = true;
}

void TCustomDBGridQz::StopIncSearchTimer()
{
    if (!FIncSearchTimerOn)
        return;
    // The flag is cleared even if the window is already gone, since there is then no timer left to
    // kill.
    FIncSearchTimerOn = false;
    if (HandleAllocated())
        KillTimer(GetHandle(), IncSearchTimerId);
}

// ---------------------------------------------------------------------------
// The search panel

String TCustomDBGridQz::GetSearchingText()
{
    return FSearchPanel->GetSearchingText();
}

void TCustomDBGridQz::SetSearchingText(const String& Value)
{
    FSearchPanel->SetSearchingText(Value);
    // The panel's visibility depends on whether there is a text, so it is worked out again after
    // each change.
    FSearchPanel->UpdateShowing();
}

// An external panel keeps the searching flag itself; for the other locations the grid's FSearching
// counts. SetSearchingStateByLocation makes the matching choice when writing.
bool TCustomDBGridQz::GetSearchingState()
{
    return FSearchPanel->GetLocation() == splExternal ? FSearchPanel->GetSearching() : FSearching;
}

void TCustomDBGridQz::SetSearchingState(bool Value)
{
    if (FSearching == Value)
        return;
    // Must be set before UpdateShowing, which reads the state back through GetSearchingState.
    FSearching = Value;
    FSearchPanel->UpdateShowing();
    if (FSearchPanel->GetShown())
        FSearchPanel->SetCurrentColumnIndex(GetSelectedIndex());
}

// Brings the panel control in line with the panel's state and location. It ends in one of three
// ways: hidden with empty bounds, embedded in the navigator of the horizontal scroll bar, or laid
// across the top of the grid.
void TCustomDBGridQz::PlaceSearchPanel()
{
    TDBGridSearchPanelControlQz* control = FSearchPanelControl;
    if (!control)
        return;
    const TSearchPanelLocationQz location = FSearchPanel->GetLocation();
    if (!FSearchPanel->GetShown() || location == splExternal) {
        // Has to be read before the next lines change the bounds and the visibility.
        const bool changed = control->GetVisible() || control->GetBoundsRect() != TRect();
        control->SetBounds(0, 0, 0, 0);
        control->SetVisible(false);
        // UpdateTopPanels stands first on purpose: it also stores the new margin, and with the
        // operands swapped a true changed would skip it.
        if (UpdateTopPanels() || changed)
            LayoutChanged();
        return;
    }
    // Without a window there is no client width to place the panel by.
    if (!HandleAllocated())
        return;
    control->SetLocation(location);
    TDBGridQzNavigatorPanel* navigator = GetHorzScrollBarPanelControl()->GetNavigator();
    if (location == splHorzScrollBarExtraPanelQz) {
        control->SetVisible(true);
        navigator->SetEmbeddedSearchPanel(control);
        if (UpdateTopPanels())
            LayoutChanged();
        return;
    }
    // Released from the navigator first, then given back to the grid as its parent.
    navigator->SetEmbeddedSearchPanel(nullptr);
    if (control->GetParent() != this)
        control->SetParent(this);
    control->GetFindEdit()->GetFont()->Assign(GetFont());
    const Integer vertBar = GetVertScrollBarPanelControl() && GetVertScrollBarPanelControl()->GetVisible()
                                ? GetVertScrollBarPanelControl()->GetWidth()
                                : 0;
    // The panel stops short of the right margin and a visible vertical scroll bar. With a client
    // width of 500, no margin and a bar of 17 it is 483 wide, and starts at 17 in a right-to-left
    // grid, at 0 otherwise.
    const Integer width = GetClientWidth() - GetOutBoundaryData()->RightMargin - vertBar;
    const Integer left = UseRightToLeftAlignment() ? GetClientWidth() - width : 0;
    const TRect bounds{left, 0, left + width, control->GetPanelHeight()};
    const bool changed = control->GetBoundsRect() != bounds;
    if (changed)
        control->SetBoundsRect(bounds);
    control->SetVisible(true);
    if (UpdateTopPanels() || changed)
        LayoutChanged();
}

// Recomputes the margin above the grid from the group panel's top and height. True means that the
// margin changed and the caller has to lay the grid out again.
bool TCustomDBGridQz::UpdateTopPanels()
{
    if (!HandleAllocated())
        return false;
    const Integer height = GetGroupPanelTop() + GetGroupPanelHeight();
    if (height == GetOutBoundaryData()->TopMargin)
        return false;
    GetOutBoundaryData()->TopMargin = height;
    return true;
}

void TDBGridSearchPanelQz::SetEnabled(bool Value)
{
    FEnabled = Value;
    UpdateShowing();
}

void TDBGridSearchPanelQz::SetFilterEnabled(bool Value)
{
    FFilterEnabled = Value;
    FGrid->PlaceSearchPanel();
}

void TDBGridSearchPanelQz::SetLocation(TSearchPanelLocationQz Value)
{
    FLocation = Value;
    FGrid->PlaceSearchPanel();
}

void TDBGridSearchPanelQz::SetPersistentShowing(bool Value)
{
    FPersistentShowing = Value;
    UpdateShowing();
}

void TDBGridSearchPanelQz::SetShown(bool Value)
{
    // Leaving early on an unchanged value keeps repeated UpdateShowing calls from placing the
    // panel again.
    if (FShown == Value)
        return;
    FShown = Value;
    FGrid->PlaceSearchPanel();
}

void TDBGridSearchPanelQz::UpdateShowing()
{
    // A disabled panel stays hidden whatever else holds. An enabled one shows if it is persistent,
    // has a text or is being searched in.
    SetShown(FEnabled && (FPersistentShowing || !FSearchingText.isEmpty() || GetSearchingState()));
}

void TDBGridSearchPanelQz::SetCurrentColumnIndex(Integer Index)
{
    if (Index == FCurrentColumnIndex)
        return;
    // Stored before the move, so that a call coming back with the same index ends at the test
    // above.
    FCurrentColumnIndex = Index;
    if (FGrid->GetOptions().Contains(dgRowSelect))
        FGrid->MoveColRow(FGrid->DataToRawColumn(Index), FGrid->GetRow(), true, true);
    else
        FGrid->SetSelectedIndex(Index);
    FGrid->InvalidateRow(FGrid->GetRow());
}

bool TDBGridSearchPanelQz::IsFindEditFocused()
{
    // Outside the grid there is no edit of the grid's own to ask, so the flag stands in for the
    // focus.
    if (!InsideGrid())
        return FSearching;
    TWinControl* edit = FGrid->GetSearchPanelControl()->GetFindEdit();
    return edit->GetVisible() && edit->Focused();
}

void TDBGridSearchPanelQz::SetSearching(bool On)
{
    // Compared with the real focus, not with FSearching, as the user can move the focus without
    // this method being called.
    if (On == IsFindEditFocused())
        return;
    TDBGridSearchPanelControlQz* control = FGrid->GetSearchPanelControl();
    if (On && InsideGrid()) {
        // Shown first, because a hidden edit cannot take the focus.
        SetShown(true);
        if (control->GetVisible() && control->GetFindEdit()->CanFocus())
            control->GetFindEdit()->SetFocus();
    } else if (InsideGrid()) {
        if (FGrid->HandleAllocated() && FGrid->CanFocus())
            FGrid->SetFocus();
        // Once the focus is back in the grid, a panel that is neither persistent nor holds a text
        // has no reason to stay.
        if (!FPersistentShowing && FSearchingText.isEmpty())
            SetShown(false);
    }
    FSearching = On;
    FGrid->Invalidate();
}

void TDBGridSearchPanelQz::SetSearchingStateByLocation(bool On)
{
    if (InsideGrid())
        FGrid->SetSearchingState(On);
    else
        SetSearching(On);
}

bool TDBGridSearchPanelQz::GetSearchingState()
{
    return FGrid->GetSearchingState();
}

bool TDBGridSearchPanelQz::Find(Byte Direction, Cardinal TimeLimit)
{
    // An empty text is matched against the whole field, in line with SearchFilterRecord, where it
    // stands for empty cells.
    const TTextSearchMatchQz matching = FSearchingText.isEmpty() ? tsmWholeFieldQz : tsmAnyPartQz;
    return FGrid->LocateText(nullptr, FSearchingText, 0x6B, TTextSearchDirectionQz(Direction), matching,
                             tsrAllNodesQz, TimeLimit);
}

bool TDBGridSearchPanelQz::FindNext()
{
    return Find(tsdDownQz, 0);
}

bool TDBGridSearchPanelQz::FindPrior()
{
    return Find(tsdUpQz, 0);
}

bool TDBGridSearchPanelQz::FindWhileTyping(Cardinal TimeLimit)
{
    // Passes on the caller's time limit, where FindNext and FindPrior pass 0.
    return Find(tsdAllQz, TimeLimit);
}

// ---------------------------------------------------------------------------
// The search-panel record filter

void TCustomDBGridQz::ApplySearchFilter(const String& Text)
{
    // Must be set before a filter is registered or reapplied, because SearchFilterRecord tests the
    // records against it.
    FSearchText = Text;
    TDBGridQzSelection* selection = GetDataSelection();
    // The selection is copied before it is cleared; SearchFilterRecord reads the copy to limit the
    // search to the selected records or columns. A column selection is left in place.
    GetScratchSelection()->AssignSelection(selection);
    const TDBGridQzSelectionType kind = selection->GetSelectionType();
    if (kind == gstRecordBookmarks || kind == gstRectangle)
        selection->Clear();
    if (MemTableSupported()) {
        // A memory table takes the grid's test as an additional filter. The handle shows whether
        // it is registered already; if so, it only has to run again with the new text.
        if (auto* filters = dynamic_cast<IMemTableFilterQz*>(GetMemTable())) {
            if (FMemTableFilterHandle)
                filters->ReapplyRecordFilter(FMemTableFilterHandle);
            else
                FMemTableFilterHandle = filters->RegisterRecordFilter(TSearchFilterHookQz{this});
        }
    } else if (GetDataLink()->GetActive()) {
        // Lets go of a data set hooked earlier that has since been replaced or closed, before the
        // saved fields are used for the present one.
        CheckSearchFilterDataSet();
        TDataSet* dataSet = GetDataLink()->GetDataSet();
        // Without this test a second call would save the grid's own hook as the previous handler,
        // and SearchFilterRecord would call itself endlessly.
        if (!IsHookOf(dataSet->OnFilterRecord, this)) {
            FSavedFilterRecord = dataSet->OnFilterRecord;
            FSavedFiltered = dataSet->GetFiltered();
            dataSet->OnFilterRecord = TSearchFilterHookQz{this};
            FSearchFilterDataSet = dataSet;
            // Has the grid told when the data set is destroyed while it is hooked.
            dataSet->FreeNotification(this);
        }
        RefilterHookedDataSet(dataSet);
    }
    // The set of records has changed, and the sums with it.
    if (GetSumList()->GetActive())
        GetSumList()->RecomputeSums();
}

void TCustomDBGridQz::RefilterHookedDataSet(TDataSet* DataSet)
{
    // An unfiltered data set only needs switching on. One that is filtered already is switched off
    // and on to test its records against the new text, with its controls disabled so that they
    // don't follow the unfiltered state in between.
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
String TCustomDBGridQz::SearchedColumnText(TColumnQz* Column)
{
    TDBLookupDataQz* lookup = Column->GetLookupData();
    if (!lookup || !lookup->GetLookupActive())
        return DataCellText(Column);
    TDataSet* lookupSet = lookup->GetLookupDataSet();
    // A closed lookup data set yields an empty text, so the column then matches only an empty
    // search.
    if (!lookupSet || !lookupSet->GetActive())
        return String();
    const Variant keys = GetDataLink()->GetDataSet()->GetFieldValues(lookup->GetKeyFieldNames());
    // Without a matching key Lookup returns Null, which VarToStr turns into an empty string.
    return VarToStr(lookupSet->Lookup(lookup->GetLookupKeyFieldNames(), keys, lookup->GetLookupDisplayFieldName()));
}

// Whether the record under test is among the records selected when the
// search began: by record object on a memory table, by bookmark elsewhere.
bool TCustomDBGridQz::IsSearchSelectedRecord(TDataSet* DataSet)
{
    TBookmarkListQz* rows = GetScratchSelection()->GetRows();
    if (MemTableSupported())
        return rows->GetNodes()->IndexOf(GetMemTable()->GetCurrentRecordObject()) >= 0;
    // The snapshot knows no data set to order bookmarks by: compared as
    // they are.
    const String bookmark = BookmarkToString(DataSet->GetBookmark());
    for (Integer i = 0; i < rows->GetCount(); ++i)
        if (rows->GetItem(i) == bookmark)
            return true;
    return false;
}

void TCustomDBGridQz::SearchFilterRecord(TDataSet* DataSet, bool& Accept)
{
    // The data set's own handler runs first, and its refusal is final: the search can only narrow
    // what that handler lets through.
    if (FSavedFilterRecord) {
        FSavedFilterRecord(DataSet, Accept);
        if (!Accept)
            return;
    }
    Accept = false;
    TDBGridQzSelection* snapshot = GetScratchSelection();
    // Selected records may be held as bookmarks or as nodes, so both counts are asked. With
    // neither, the search is not limited to a selection.
    const bool recordsSelected = snapshot->GetSelectionType() == gstRecordBookmarks &&
                                 (snapshot->GetRows()->GetCount() > 0 || snapshot->GetRows()->GetNodes()->GetCount() > 0);
    if (recordsSelected && !IsSearchSelectedRecord(DataSet))
        return;
    std::vector<TColumnQz*> columns;
    // Selected columns are searched alone; otherwise all visible ones are.
    if (snapshot->GetSelectionType() == gstColumns) {
        TDBGridQzSelectionCols* selected = snapshot->GetColumns();
        for (Integer i = 0; i < selected->GetCount(); ++i)
            columns.push_back(static_cast<TColumnQz*>(selected->GetItems(i)));
    } else {
        for (Integer i = 0; i < GetColumns()->GetCount(); ++i)
            if (GetColumns()->GetColumn(i)->GetVisible())
                columns.push_back(GetColumns()->GetColumn(i));
    }
    // Both sides are put in upper case, so the search ignores case.
    const String searched = FSearchText.toUpper();
    for (TColumnQz* column : columns) {
        const String text = SearchedColumnText(column).toUpper();
        // A string contains the empty string at all times, so an empty search would accept every
        // record; instead it accepts those with an empty cell in a searched column. Otherwise "ab"
        // accepts a cell "Cab 7".
        if (searched.isEmpty() ? text.isEmpty() : text.contains(searched)) {
            Accept = true;
            return;
        }
    }
}

void TCustomDBGridQz::CancelSearchFilter()
{
    // Both rows are read before the filter goes, as the rows are renumbered when hidden records
    // come back.
    const Integer oldTopRow = GetTopRow();
    const Integer oldRow = GetRow();
    if (!MemTableSupported())
        RestoreFilterRecordHandler();
    auto* filters = dynamic_cast<IMemTableFilterQz*>(GetMemTable());
    if (MemTableSupported() && filters && FMemTableFilterHandle) {
        {
            LockPainting();
            auto unlock = qScopeGuard([this] { UnlockPainting(); });
            TDataSet* dataSet = GetDataLink()->GetDataSet();
            const TBookmark current = dataSet->GetBookmark();
            filters->RemoveRecordFilter(FMemTableFilterHandle);
            FMemTableFilterHandle = 0;
            // Removing the filter may move the current record, so it is looked up again if its
            // bookmark is still valid.
            if (!current.isEmpty() && dataSet->BookmarkValid(current))
                dataSet->GotoBookmark(current);
        }
        // Keeps the record's distance from the top: with row 12 and top row 10 before, and row 40
        // afterwards, the top row becomes 38.
        SafeSetTopRow(std::max(GetFixedRowCount(), GetRow() + oldTopRow - oldRow));
        Invalidate();
    }
    if (GetSumList()->GetActive())
        GetSumList()->RecomputeSums();
}

void TCustomDBGridQz::RestoreFilterRecordHandler()
{
    TDataSet* dataSet = FSearchFilterDataSet;
    if (!dataSet)
        return;
    // Cleared first, so that a further call arriving while the data set refilters finds nothing to
    // undo.
    FSearchFilterDataSet = nullptr;
    // The old handler has to be back before SetFiltered below runs the filter again.
    dataSet->OnFilterRecord = FSavedFilterRecord;
    FSavedFilterRecord = nullptr;
    // A data set that is closed or being destroyed gets its handler back, but its filtering is not
    // touched.
    if (dataSet->GetComponentState().Contains(csDestroying) || !dataSet->GetActive())
        return;
    // Exactly the filtering the data set had before the search hooked it.
    dataSet->SetFiltered(false);
    if (FSavedFiltered)
        dataSet->SetFiltered(true);
}

void TCustomDBGridQz::CheckSearchFilterDataSet()
{
    if (!FSearchFilterDataSet)
        return;
    TDataSet* current = GetDataLink()->GetDataSet();
    // A null current data set differs from the hooked one, so the first test settles it before
    // GetActive would be called.
    if (FSearchFilterDataSet != current || !current->GetActive())
        RestoreFilterRecordHandler();
}

// ---------------------------------------------------------------------------
// The filter row

void TCustomDBGridQz::ApplyFilter()
{
    // Text still in the filter editor is taken over first, or the filter would run without it. The
    // column is -1 when no filter cell is being edited.
    if (GetFilterEditColumn() != -1)
        ApplyFilterEditorText(GetFilterEditColumn());
    // Applying the filter can disturb the horizontal scroll position, so it is remembered here and
    // put back in finish.
    const Int64 horzPos = GetColsStartVisPos();
    auto finish = [&] {
        SetColsStartVisPos(horzPos);
        if (GetSumList()->GetActive())
            GetSumList()->RecomputeSums();
        Invalidate();
    };
    RunThen(
        [&] {
            // A handler replaces the default entirely; one that wants it as well has to call
            // DefaultApplyFilter itself.
            if (OnApplyFilter)
                OnApplyFilter(this);
            else
                DefaultApplyFilter();
        },
        [&] { finish(); });
}

void TCustomDBGridQz::DefaultApplyFilter()
{
    TDBGridQzCenter* centre = GetDBGridCenter();
    LockPainting();
    auto finish = [&] {
        UnlockPainting();
        UpdateScrollBars();
        Invalidate();
    };
    RunThen(
        [&] {
            if (centre)
                centre->ApplyFilter(this);
        },
        [&] { finish(); });
}

void TCustomDBGridQz::DefaultApplySorting()
{
    if (TDBGridQzCenter* centre = GetDBGridCenter())
        centre->ApplySorting(this);
}

void TCustomDBGridQz::ApplyPendingFilterText()
{
    if (GetFilterEditColumn() != -1)
        ApplyFilterEditorText(GetFilterEditColumn());
}

// Empties the filters of all columns, hidden ones included. It does not call ApplyFilter, so that
// is left to the caller.
void TCustomDBGridQz::ClearFilter()
{
    SetFilterEditing(false);
    TDBGridColumnsQz* columns = GetColumns();
    for (Integer i = 0; i < columns->GetCount(); ++i)
        columns->GetColumn(i)->GetSTFilter()->Clear();
    Invalidate();
}

bool TCustomDBGridQz::IsFilterRowCell(Integer ACol, Integer ARow, const TPoint& Point)
{
    // The filter row lies directly above the first data row: with a data offset of 2 it is row 1.
    return ARow == GetTopDataOffset() - 1;
}

// ---------------------------------------------------------------------------
// Keeping the screen row

// The offset of the buffered record standing where the active record
// stands in the middle of the buffer.
Integer TCustomDBGridQz::BufferedRowOffset()
{
    TAxisGridDataLinkQz* link = GetDataLink();
    const Integer active = link->GetActiveRecord();
    const Integer count = link->GetRecordCount();
    // With 10 records the middle is row 4, so active row 7 gives 3; with 9 records the middle is
    // row 4 too. Active minus offset is thus the middle row, whatever the active one is.
    return active + ((count + 1) % 2) - count / 2;
}

// Scrolls the buffer so that the active record stands in its middle row,
// where a data set that centres on a jump leaves it; this one's jumps
// scroll only as far as needed.
void TCustomDBGridQz::CentreActiveRecord()
{
    TAxisGridDataLinkQz* link = GetDataLink();
    const Integer count = link->GetRecordCount();
    const Integer middle = count / 2 - (count + 1) % 2;
    const Integer row = link->GetActiveRecord();
    // Going to the far edge of the buffer and back scrolls it. With 10 records, middle 4 and row
    // 7, moving 5 down scrolls by 3, and moving 5 back leaves the record in row 4. The way back
    // uses the count the first move returns, so near the end of the data the same record is
    // reached again.
    if (row > middle)
        DataMoveBy(-DataMoveBy(count - 1 - middle));
    else if (row < middle)
        DataMoveBy(-DataMoveBy(-middle));
}

// Offset is the number of rows between the top row and the current one: row 12 with an offset of 3
// gives top row 9, limited by the fixed rows.
void TCustomDBGridQz::ScrollCurrentRowTo(Integer Offset)
{
    LockPainting();
    try {
        SafeSetTopRow(std::max(GetFixedRowCount(), GetRow() - Offset));
    } catch (...) {
        // On failure painting is unlocked and the layout rebuilt before the exception goes on, so
        // the grid is not left locked.
        UnlockPainting();
        LayoutChanged();
        throw;
    }
    UnlockPainting();
    Invalidate();
}

// Remembers a record and a row distance for RestorePositionByBookmark. A memory table saves the
// current record and its distance from the top row; other data sets save the record in the middle
// of the buffer and the distance from there to the active one.
void TCustomDBGridQz::SavePositionByBookmark()
{
    TDataSet* dataSet = GetDataLink()->GetDataSet();
    if (MemTableSupported()) {
        FSavedBookmark = BookmarkToString(dataSet->GetBookmark());
        FSavedRowOffset = GetRow() - GetTopRow();
        return;
    }
    TAxisGridDataLinkQz* link = GetDataLink();
    const Integer active = link->GetActiveRecord();
    Integer offset = BufferedRowOffset();
    // In a buffer of one or two records the middle falls on row 0, outside this range; then the
    // active record itself is saved, with offset 0.
    if (active - offset >= 1 && active - offset <= link->GetRecordCount() - 1)
        link->SetActiveRecord(active - offset);
    else
        offset = 0;
    FSavedBookmark = BookmarkToString(dataSet->GetBookmark());
    FSavedRowOffset = offset;
    link->SetActiveRecord(active);
}

void TCustomDBGridQz::RestorePositionByBookmark()
{
    TDataSet* dataSet = GetDataLink()->GetDataSet();
    const TBookmark bookmark = StringToBookmark(FSavedBookmark);
    // An empty data set saved no record to come back to.
    if (FSavedBookmark.isEmpty() || !dataSet->BookmarkValid(bookmark))
        return;
    if (MemTableSupported()) {
        dataSet->GotoBookmark(bookmark);
        ScrollCurrentRowTo(FSavedRowOffset);
        return;
    }
    // Retraces the saving: the middle record is made current and centred, then the offset leads to
    // the former active record on its old screen row. With 10 records and an offset of 3 that is
    // from row 4 to row 7.
    dataSet->GotoBookmark(bookmark);
    CentreActiveRecord();
    DataMoveBy(FSavedRowOffset);
}

void TCustomDBGridQz::SavePositionByKeyFields(const String& KeyFields)
{
    TDataSet* dataSet = GetDataLink()->GetDataSet();
    if (MemTableSupported()) {
        FSavedKeyValues = dataSet->GetFieldValues(KeyFields);
        FSavedRowOffset = GetRow() - GetTopRow();
        return;
    }
    const Integer offset = BufferedRowOffset();
    // Really moves the data set to the middle record, as the key values are read from its fields,
    // and then moves it back by the same offset.
    DataMoveBy(-offset);
    FSavedKeyValues = dataSet->GetFieldValues(KeyFields);
    DataMoveBy(offset);
    FSavedRowOffset = offset;
}

void TCustomDBGridQz::RestorePositionByKeyFields(const String& KeyFields)
{
    TDataSet* dataSet = GetDataLink()->GetDataSet();
    // The empty options ask for a full match of the key values. If the record is gone, the
    // position stays as it is.
    if (!dataSet->Locate(KeyFields, FSavedKeyValues, {}))
        return;
    if (MemTableSupported()) {
        ScrollCurrentRowTo(FSavedRowOffset);
        return;
    }
    CentreActiveRecord();
    DataMoveBy(FSavedRowOffset);
}

// ---------------------------------------------------------------------------
// Found-text highlights

void TCustomDBGridQz::AddHighlightTextParams(TGridHighlightTextParamsQz* Params)
{
    // The list holds each pointer once, so that a text is not drawn twice. It keeps the pointer,
    // not a copy, so the object must live for as long as it is listed.
    if (std::ranges::find(FHighlightTextParamsList, Params) != FHighlightTextParamsList.end())
        return;
    FHighlightTextParamsList.push_back(Params);
    Invalidate();
}

void TCustomDBGridQz::RemoveHighlightTextParams(TGridHighlightTextParamsQz* Params)
{
    // Repaints only if something was removed; an unknown pointer is ignored.
    if (std::erase(FHighlightTextParamsList, Params) > 0)
        Invalidate();
}

void TCustomDBGridQz::PaintHighlightedText(TCanvas* Canvas, TColumnQz* Column, const TRect& Rect, const String& Text,
                                           Integer DX, Integer DY, TAlignment Alignment, bool WordWrap, bool VCenter)
{
    for (TGridHighlightTextParamsQz* params : FHighlightTextParamsList)
        if (params->GetColumns()->IndexOf(Column) >= 0)
            DrawFoundTextHighlights(Canvas, Rect, DX, DY, Text, Alignment, VCenter, WordWrap, params->Text, true,
                                    FoundTextHighlightColor);
}

// Drawn the way the cell's text was: unmirrored, with the alignment turned
// for right-to-left reading.
void TCustomDBGridQz::DrawCellTextHighlights(TAxisBarQz* Bar, const String& Text, Integer DX, Integer DY,
                                             TAlignment Alignment, bool WordWrap, const TRect& Rect)
{
    const bool searching = GetSearchingState() && !GetSearchingText().isEmpty();
    // Leaves early for the usual cell without any highlights, before the canvas is touched.
    if ((!searching && FHighlightTextParamsList.empty()) || Text.isEmpty())
        return;
    TRect r = Rect;
    const bool mirrored = SuspendCanvasMirror(r);
    // Turns mirroring back on at each exit, but only if it was on before.
    const auto resume = qScopeGuard([this, mirrored] {
        if (mirrored)
            ResumeCanvasMirror();
    });
    if (Bar->UseRightToLeftReading() && Alignment != taCenter)
        Alignment = Alignment == taLeftJustify ? taRightJustify : taLeftJustify;
    // Wrapped text is not centred vertically here, whatever the layout says.
    const bool vCenter = !WordWrap && Bar->GetLayout() == tlCenter;
    if (searching)
        DrawFoundTextHighlights(GetCanvas(), r, DX, DY, Text, Alignment, vCenter, WordWrap, GetSearchingText(), true,
                                FoundTextHighlightColor);
    // Comes after the search text, so these highlights lie on top where both cover the same
    // characters.
    PaintHighlightedText(GetCanvas(), static_cast<TColumnQz*>(Bar), r, Text, DX, DY, Alignment, WordWrap, vCenter);
}
