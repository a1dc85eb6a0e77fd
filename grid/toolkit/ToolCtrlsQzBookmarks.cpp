// The sorted list of selected records' bookmarks.
#include "ToolCtrlsQz.h"

#include "Cleanup.h"

// Keeps bookmarks as strings in dataset order, so a lookup is a binary search that also gives the
// insertion point for a missing one. Selecting or deselecting the current record goes through that
// lookup and then inserts or deletes at the index it returned. The last lookup is cached, and
// changes to the string list reset the cache through OnChange. Work over the whole selection walks
// it from the end, while sorting takes a caller's comparison and swaps entries in place.
TBMListQz::TBMListQz() : FStrings(std::make_unique<TStringList>())
{
    FStrings->OnChange = [this](TObject* Sender) { StringsChanged(Sender); };
}

TBMListQz::~TBMListQz()
{
    Clear();
    UpdateSelectionState();
}

Integer TBMListQz::IndexOf(const String& Bookmark)
{
    Integer index = -1;
    return FindBookmark(Bookmark, index) ? index : -1;
}

bool TBMListQz::FindBookmark(const String& Bookmark, Integer& Index)
{
    // The index test matters because a reset cache holds an empty string, which an empty Bookmark
    // would match. Misses are cached too, with their insertion point.
    if (Bookmark == FCacheBookmark && FCacheIndex >= 0) {
        Index = FCacheIndex;
        return FCacheFound;
    }
    bool found = false;
    Integer low = 0;
    Integer high = GetCount() - 1;
    while (low <= high) {
        const Integer middle = (low + high) >> 1;
        const Integer c = CompareBookmarkStrings(GetItem(middle), Bookmark);
        if (c < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            // On a match low becomes middle while high is already middle - 1, so the loop ends
            // with low on the match. Without one, low ends at the insertion point: looking for D
            // in A, C, E gives low 2, just before E.
            if (c == 0) {
                found = true;
                low = middle;
            }
        }
    }
    Index = low;
    FCacheBookmark = Bookmark;
    FCacheIndex = low;
    FCacheFound = found;
    return found;
}

String TBMListQz::GetCurrentBookmark()
{
    if (!FLinkActive)
        RaiseListError(QString::fromLatin1(SDataSetClosed));
    return BookmarkToString(GetDataSet()->GetBookmark());
}

bool TBMListQz::GetCurrentRowSelected()
{
    Integer index = -1;
    return FindBookmark(GetCurrentBookmark(), index);
}

void TBMListQz::SetLinkActive(bool Value)
{
    // The selection is dropped on every call, even when Value is unchanged, and before the new
    // state is stored.
    Clear();
    UpdateSelectionState();
    FLinkActive = Value;
}

Integer TBMListQz::CompareBookmarkStrings(const String& A, const String& B)
{
    return DataSetCompareBookmarksQz(GetDataSet(), A, B);
}

void TBMListQz::RaiseListError(const String& Message)
{
    throw Exception(Message);
}

void TBMListQz::SetCurrentRowSelected(bool Value)
{
    const String current = GetCurrentBookmark();
    Integer index = -1;
    // Besides answering whether a change is needed, the lookup sets index: the insertion point
    // when selecting, the entry to remove when deselecting.
    if (FindBookmark(current, index) == Value)
        return;
    if (Value)
        InsertItem(index, current);
    else
        DeleteItem(index);
}

void TBMListQz::StringsChanged(TObject*)
{
    FCacheBookmark.clear();
    FCacheIndex = -1;
}

void TBMListQz::Clear()
{
    if (GetCount() == 0)
        return;
    FStrings->Clear();
    StringsChanged(FStrings.get());
    InvalidateOwner();
}

void TBMListQz::DeleteRecords()
{
    TDataSet* dataSet = GetDataSet();
    dataSet->DisableControls();
    RunThen(
        [&] {
            // Going backwards keeps the remaining indexes valid as entries go. The entry is
            // removed only after its record, so a Delete that throws leaves that bookmark in the
            // list.
            for (Integer i = GetCount() - 1; i >= 0; --i) {
                dataSet->GotoBookmark(StringToBookmark(GetItem(i)));
                dataSet->Delete();
                DeleteItem(i);
            }
        },
        [&] { dataSet->EnableControls(); });
    UpdateSelectionState();
}

bool TBMListQz::Refresh()
{
    TDataSet* dataSet = GetDataSet();
    dataSet->CheckBrowseMode();
    bool removed = false;
    // Remembered up front because the loop may empty the list, and EndUpdate must still match
    // BeginUpdate.
    const bool updating = GetCount() > 0;
    if (updating)
        FStrings->BeginUpdate();
    auto finish = [&] {
        UpdateSelectionState();
        dataSet->UpdateCursorPos();
        if (updating)
            FStrings->EndUpdate();
        if (removed)
            InvalidateOwner();
    };
    RunThen(
        [&] {
            for (Integer i = GetCount() - 1; i >= 0; --i)
                if (!DataSetBookmarkValidQz(dataSet, GetItem(i))) {
                    DeleteItem(i);
                    removed = true;
                }
        },
        [&] { finish(); });
    return removed;
}

void TBMListQz::SelectAll()
{
    if (!FLinkActive)
        return;
    TDataSet* dataSet = GetDataSet();
    dataSet->DisableControls();
    RunThen(
        [&] {
            const TBookmark current = dataSet->GetBookmark();
            dataSet->First();
            while (!dataSet->GetEof()) {
                // Records already selected are left alone, so an existing selection is extended
                // without duplicates.
                SetCurrentRowSelected(true);
                dataSet->Next();
            }
            dataSet->GotoBookmark(current);
        },
        [&] { dataSet->EnableControls(); });
}

void TBMListQz::CustomSort(Pointer Data, const TBMListSortCompareQz& Compare)
{
    if (GetCount() > 1)
        QuickSort(Data, Compare, 0, GetCount() - 1);
}

void TBMListQz::QuickSort(Pointer Data, const TBMListSortCompareQz& Compare, Integer L, Integer R)
{
    Integer i = L;
    do {
        i = L;
        Integer j = R;
        Integer pivot = (L + R) >> 1;
        do {
            while (Compare(this, Data, i, pivot) < 0)
                ++i;
            while (Compare(this, Data, j, pivot) > 0)
                --j;
            if (i <= j) {
                // Compare takes positions, not values, so when a swap moves the pivot entry its
                // index has to follow. With pivot 1, swapping 1 and 3 makes the pivot 3.
                if (i != j) {
                    Exchange(i, j);
                    if (pivot == i)
                        pivot = j;
                    else if (pivot == j)
                        pivot = i;
                }
                ++i;
                --j;
            }
        } while (i <= j);
        if (L < j)
            QuickSort(Data, Compare, L, j);
        // The left part is sorted by recursion, and the right part by going round again with L
        // moved up to i.
        L = i;
    } while (i < R);
}

void TBMListQz::Exchange(Integer Index1, Integer Index2)
{
    const String first = GetItem(Index1);
    FStrings->SetStrings(Index1, GetItem(Index2));
    FStrings->SetStrings(Index2, first);
}
