// Sorted key indexes over the record list of an in-memory table.
//
// Several records may share a key in an index that allows duplicates, so
// a record's own item is found by its key and its position together.
#include "MemTableDataQz.h"

#include "ToolCtrlsQz.h"

#include <algorithm>

// Keeps, for each index of a table, pairs of key and record position sorted by key, so that a key
// is found by binary search. The record list reports its changes through NotifyIndexes, and each
// enabled index adjusts its pairs in Notify. Items of records appended at the end wait in FHeld
// and are merged into FItems when a step needs the whole sorted list, which keeps runs of appends
// cheap. The before codes must arrive ahead of the change: they check unique keys and save OldKey,
// by which the rlnPosted step finds the record's item.
TMTIndexQz::TMTIndexQz(TCollection* Collection) : TCollectionItem(nullptr) { JoinCollection(Collection); }

// A record list set directly on the index wins over the one of the owning collection. The result
// is null when there is neither, and Rebuild then leaves the index empty.
TRecordsListQz* TMTIndexQz::List() const
{
    if (RecordsList)
        return RecordsList;
    auto* indexes = ObjectCast<TMTIndexesQz>(GetCollection());
    return indexes ? indexes->GetRecordsList() : nullptr;
}

Variant TMTIndexQz::KeyOf(const TMemoryRecordQz* Record, Integer Kind) const
{
    return Record->GetValues(Fields, Kind);
}

namespace {

// CompareVarValues, with a pair of Integer keys, the common key, compared
// here as VarCompareValue does.
TVariantRelationship CompareKeys(const Variant& A, const Variant& B)
{
    if (A.VType() != varInteger || B.VType() != varInteger)
        return CompareVarValues(A, B);
    return A.Bits() < B.Bits() ? vrLessThan : A.Bits() == B.Bits() ? vrEqual : vrGreaterThan;
}

// CompareKeys for a search: keys that cannot be compared raise.
TVariantRelationship CompareSearchedKey(const Variant& ItemKey, const Variant& Key)
{
    const TVariantRelationship relation = CompareKeys(ItemKey, Key);
    if (relation == vrNotEqual)
        throw Exception(QStringLiteral("TMTIndexQz.FindKeyValueIndex: values is not comparable."));
    return relation;
}

// Binary search of sorted Items: Position is the matching item or the
// insertion point.
bool SearchItems(const std::vector<TIndexItemQz>& Items, const Variant& Key, Integer& Position)
{
    // With keys 10, 20, 20, 30 a search for 20 stops at position 1, the first middle. A search for
    // 25 moves low to 2 and then 3, finds 30 there and ends with Position 3. Among equal keys the
    // hit may be any of them, so callers must not take it for the first.
    Integer low = 0;
    Integer high = Integer(Items.size()) - 1;
    while (high >= low) {
        const Integer middle = (low + high) / 2;
        switch (CompareSearchedKey(Items[std::size_t(middle)].KeyValue, Key)) {
        case vrLessThan:
            low = middle + 1;
            break;
        case vrGreaterThan:
            high = middle - 1;
            break;
        default:
            Position = middle;
            return true;
        }
    }
    Position = low;
    return false;
}

// Keys that cannot be compared give vrNotEqual, which counts as not below. Ordering by this test
// therefore does not raise, while a search through CompareSearchedKey does.
bool Below(const Variant& A, const Variant& B) { return CompareKeys(A, B) == vrLessThan; }

// Whether Key sorts before Item's key.
bool KeyBelow(const Variant& Key, const TIndexItemQz& Item) { return Below(Key, Item.KeyValue); }

} // namespace

bool TMTIndexQz::TKeyBelow::operator()(const TIndexItemQz& A, const TIndexItemQz& B) const
{
    return Below(A.KeyValue, B.KeyValue);
}

bool TMTIndexQz::TKeyBelow::operator()(const TIndexItemQz& Item, const Variant& Key) const
{
    return Below(Item.KeyValue, Key);
}

bool TMTIndexQz::TKeyBelow::operator()(const Variant& Key, const TIndexItemQz& Item) const
{
    return Below(Key, Item.KeyValue);
}

bool TMTIndexQz::FindKeyValueIndex(const Variant& Key, Integer& Position) const
{
    MergeHeldItems();
    return SearchItems(FItems, Key, Position);
}

// The reference is to the live list, so a later change to the index also changes what the caller
// sees and can invalidate its iterators.
const std::vector<TIndexItemQz>& TMTIndexQz::GetItems() const
{
    MergeHeldItems();
    return FItems;
}

void TMTIndexQz::ClearItems()
{
    FItems.clear();
    FHeld.clear();
}

// Looks in both FItems and FHeld without merging them. A unique index makes this check before each
// insertion, and a merge here would undo the gain of holding appended items.
bool TMTIndexQz::HoldsKey(const Variant& Key) const
{
    Integer position;
    if (SearchItems(FItems, Key, position))
        return true;
    const auto held = FHeld.lower_bound(Key);
    return held != FHeld.end() && CompareSearchedKey(held->KeyValue, Key) == vrEqual;
}

// Merges from the back: each held item finds its place by a binary search
// and the items above it move up in one block, so a merge compares keys
// only for the held items and moves only the items after the smallest.
void TMTIndexQz::MergeHeldItems() const
{
    if (FHeld.empty())
        return;
    const std::size_t merged = FItems.size();
    // Keys 1, 5, 9 with 4 and 9 held grow to five slots. The held 9 goes to slot 4, then 5 and 9
    // move up to slots 2 and 3 and the held 4 lands in slot 1, giving 1, 4, 5, 9, 9. Working from
    // the back means no item is overwritten before it has moved.
    FItems.resize(merged + FHeld.size());
    auto items = FItems.begin() + std::ptrdiff_t(merged);
    auto end = FItems.end();
    for (auto held = FHeld.rbegin(); held != FHeld.rend(); ++held) {
        // The upper bound puts a held item after the merged items of equal key. The search stops
        // at items, since what lies above has already been placed.
        const auto from = std::upper_bound(FItems.begin(), items, held->KeyValue, KeyBelow);
        end = std::move_backward(from, items, end);
        items = from;
        *--end = *held;
    }
    FHeld.clear();
}

Integer TMTIndexQz::FindRecordItem(const Variant& Key, Integer RecordIndex) const
{
    Integer found;
    // The search also merges the held items, so a position returned from here is valid in FItems,
    // and callers may erase or move the item directly.
    if (!FindKeyValueIndex(Key, found))
        return -1;
    const auto sameKey = [&](Integer i) { return CompareKeys(FItems[std::size_t(i)].KeyValue, Key) == vrEqual; };
    // The hit can lie anywhere in a run of equal keys, so the run is walked down from it and then
    // up, until the record position matches or the key changes.
    for (Integer i = found; i >= 0 && sameKey(i); --i)
        if (FItems[std::size_t(i)].RecordIndex == RecordIndex)
            return i;
    for (Integer i = found + 1; i < Integer(FItems.size()) && sameKey(i); ++i)
        if (FItems[std::size_t(i)].RecordIndex == RecordIndex)
            return i;
    return -1;
}

void TMTIndexQz::Rebuild()
{
    // The items are cleared before the tests below, so an index with no list or no field names
    // ends up empty rather than stale.
    ClearItems();
    TRecordsListQz* list = List();
    if (!list || Fields.isEmpty())
        return;
    FItems.reserve(std::size_t(list->GetCount()));
    for (Integer i = 0; i < list->GetCount(); ++i)
        FItems.push_back({KeyOf(list->GetRecord(i), rvkCurrent), i});
    if (!FItems.empty())
        SortItems(0, Integer(FItems.size()) - 1);
}

// Quicksort on the middle element; the pivot is followed through exchanges.
void TMTIndexQz::SortItems(Integer Low, Integer High)
{
    while (Low < High) {
        Integer left = Low;
        Integer right = High;
        Integer pivot = (Low + High) / 2;
        do {
            // The pivot is compared through its position, not through a copy of its key, which is
            // why an exchange that moves it must also update pivot.
            while (CompareKeys(FItems[std::size_t(left)].KeyValue, FItems[std::size_t(pivot)].KeyValue) == vrLessThan)
                ++left;
            while (CompareKeys(FItems[std::size_t(right)].KeyValue, FItems[std::size_t(pivot)].KeyValue) ==
                   vrGreaterThan)
                --right;
            if (left <= right) {
                if (left != right) {
                    std::swap(FItems[std::size_t(left)], FItems[std::size_t(right)]);
                    if (pivot == left)
                        pivot = right;
                    else if (pivot == right)
                        pivot = left;
                }
                ++left;
                --right;
            }
        } while (left <= right);
        if (Low < right)
            SortItems(Low, right);
        // Only the left part is sorted by recursion; the loop carries on with the right part. The
        // order of items with equal keys is not kept.
        Low = left;
    }
}

void TMTIndexQz::InsertItem(Integer Position, TIndexItemQz Item)
{
    MergeHeldItems();
    if (Position == Integer(FItems.size()))
        FItems.push_back(std::move(Item));
    else
        FItems.insert(FItems.begin() + Position, std::move(Item));
}

// Changes only FItems, so held items must be merged first or their positions would go stale. Keys
// are untouched, and the sort order and any insertion point already found stay valid.
void TMTIndexQz::ShiftFrom(Integer Index, Integer Delta)
{
    for (TIndexItemQz& item : FItems)
        if (item.RecordIndex >= Index)
            item.RecordIndex += Delta;
}

// A record appended at the end moves no other record: its item is held.
void TMTIndexQz::AfterInsert(TMemoryRecordQz* Record, Integer Index)
{
    Variant key = KeyOf(Record, rvkCurrent);
    // The list already contains the record when rlnInserted arrives, so the last position is the
    // count less one.
    if (Index == List()->GetCount() - 1) {
        FHeld.insert({std::move(key), Index});
        return;
    }
    Integer position;
    FindKeyValueIndex(key, position);
    // The shift comes before the new item goes in, or that item would be shifted too. For an
    // insertion at 2, records 2 and 3 become 3 and 4, and the new item then takes 2.
    ShiftFrom(Index, 1);
    InsertItem(position, {std::move(key), Index});
}

void TMTIndexQz::AfterPost(TMemoryRecordQz* Record, Integer Index)
{
    Variant key = KeyOf(Record, rvkCurrent);
    // The item still carries the key from before the edit, so it is looked up by the OldKey saved
    // at rlnBeforePost.
    const Integer from = FindRecordItem(OldKey, Index);
    Integer to;
    FindKeyValueIndex(key, to);
    if (from < 0) {
        // The index missed the record's insertion: it gets its item now.
        InsertItem(to, {std::move(key), Index});
        return;
    }
    // The insertion point was found with the old item still in place, and erasing that item lowers
    // the places after it. With keys 10, 20, 30 and 10 changed to 25, from is 0 and to drops from
    // 2 to 1, which gives 20, 25, 30.
    if (from < to)
        --to;
    TIndexItemQz item = std::move(FItems[std::size_t(from)]);
    item.KeyValue = std::move(key);
    FItems.erase(FItems.begin() + from);
    FItems.insert(FItems.begin() + to, std::move(item));
}

// The record must still hold its indexed values here, as its key is read afresh. Nothing happens
// if the item is already gone, as after rlnMarkedDeleted.
void TMTIndexQz::RemoveRecordItem(TMemoryRecordQz* Record, Integer Index)
{
    const Integer item = FindRecordItem(KeyOf(Record, rvkCurrent), Index);
    if (item >= 0)
        FItems.erase(FItems.begin() + item);
}

void TMTIndexQz::Notify(TMemoryRecordQz* Record, Integer Index, Integer Code)
{
    if (!Enabled())
        return;
    // The two insertion codes skip the merge so that appended items can pile up in FHeld; the
    // other codes work on FItems alone.
    if (Code != rlnBeforeInsert && Code != rlnInserted)
        MergeHeldItems();
    switch (Code) {
    case rlnBeforeInsert:
        if (RefusesDuplicates()) {
            const Variant key = KeyOf(Record, rvkCurrent);
            if (HoldsKey(key))
                DatabaseError(QStringLiteral("Unique key violation \r FieldNames: ") + Fields +
                              QStringLiteral("\r Value: \"") + VarArrayToDisplayText(key) + u'"');
        }
        break;
    case rlnInserted:
        AfterInsert(Record, Index);
        break;
    case rlnBeforePost: {
        // Saved for non-unique indexes as well, because AfterPost needs it and the values from
        // before the edit are cleared by then.
        OldKey = KeyOf(Record, rvkBeforeEdit);
        if (!RefusesDuplicates())
            break;
        const Variant key = KeyOf(Record, rvkCurrent);
        Integer position;
        // An unchanged key is not searched for, since the search would find the record's own item
        // and refuse the post.
        if (CompareKeys(key, OldKey) != vrEqual && FindKeyValueIndex(key, position))
            DatabaseError(QStringLiteral("Unical key violation ") + VarArrayToDisplayText(key));
        break;
    }
    case rlnPosted:
        AfterPost(Record, Index);
        break;
    case rlnRemoved:
        RemoveRecordItem(Record, Index);
        // The record's own item is gone by now, so only the records behind it move down: after
        // removing record 2, record 3 becomes 2.
        ShiftFrom(Index, -1);
        break;
    case rlnMarkedDeleted:
        // No shift here: a record marked as deleted keeps its place in the list until it is really
        // removed.
        RemoveRecordItem(Record, Index);
        break;
    case rlnListChanged:
        Rebuild();
        break;
    default:
        break;
    }
}

void TMTIndexQz::RecordMoved(TMemoryRecordQz*, Integer FromIndex, Integer ToIndex)
{
    MergeHeldItems();
    for (TIndexItemQz& item : FItems) {
        // A move from 4 to 1 turns 4 into 1 and 1, 2, 3 into 2, 3, 4; a move from 1 to 3 turns 2,
        // 3 into 1, 2. The branches exclude each other, so an item is adjusted once. Keys do not
        // change, so no sorting is needed.
        if (item.RecordIndex == FromIndex)
            item.RecordIndex = ToIndex;
        else if (ToIndex < FromIndex && item.RecordIndex >= ToIndex && item.RecordIndex < FromIndex)
            ++item.RecordIndex;
        else if (ToIndex >= FromIndex && item.RecordIndex > FromIndex && item.RecordIndex <= ToIndex)
            --item.RecordIndex;
    }
}

// ---------------------------------------------------------------------------

TMTIndexesQz::TMTIndexesQz(TRecordsListQz* RecordsList)
    : TCollection(TMTIndexQz::StaticClass()), FRecordsList(RecordsList)
{
}

void TMTIndexesQz::NotifyIndexes(TMemoryRecordQz* Record, Integer Index, Integer Code)
{
    // An exception from one index stops the loop. For the before codes this happens while the
    // record list is still unchanged, so a refused key leaves the indexes in step with it.
    for (Integer i = 0; i < GetCount(); ++i)
        GetIndex(i)->Notify(Record, Index, Code);
}

void TMTIndexesQz::RecordMoved(TMemoryRecordQz* Record, Integer FromIndex, Integer ToIndex)
{
    for (Integer i = 0; i < GetCount(); ++i)
        GetIndex(i)->RecordMoved(Record, FromIndex, ToIndex);
}
