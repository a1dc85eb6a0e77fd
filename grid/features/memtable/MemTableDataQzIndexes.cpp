// Sorted key indexes over the record list of an in-memory table.
//
// Several records may share a key in an index that allows duplicates, so
// a record's own item is found by its key and its position together.
#include "MemTableDataQz.h"

#include "ToolCtrlsQz.h"

TMTIndexQz::TMTIndexQz(TCollection* Collection) : TCollectionItem(nullptr) { JoinCollection(Collection); }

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

bool TMTIndexQz::FindKeyValueIndex(const Variant& Key, Integer& Position) const
{
    Integer low = 0;
    Integer high = Integer(FItems.size()) - 1;
    while (high >= low) {
        const Integer middle = (low + high) / 2;
        switch (CompareVarValues(FItems[std::size_t(middle)].KeyValue, Key)) {
        case vrLessThan:
            low = middle + 1;
            break;
        case vrGreaterThan:
            high = middle - 1;
            break;
        case vrEqual:
            Position = middle;
            return true;
        default:
            throw Exception(QStringLiteral("TMTIndexQz.FindKeyValueIndex: values is not comparable."));
        }
    }
    Position = low;
    return false;
}

Integer TMTIndexQz::FindRecordItem(const Variant& Key, Integer RecordIndex) const
{
    Integer found;
    if (!FindKeyValueIndex(Key, found))
        return -1;
    const auto sameKey = [&](Integer i) { return CompareVarValues(FItems[std::size_t(i)].KeyValue, Key) == vrEqual; };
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
            while (CompareVarValues(FItems[std::size_t(left)].KeyValue, FItems[std::size_t(pivot)].KeyValue) ==
                   vrLessThan)
                ++left;
            while (CompareVarValues(FItems[std::size_t(right)].KeyValue, FItems[std::size_t(pivot)].KeyValue) ==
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
        Low = left;
    }
}

void TMTIndexQz::InsertItem(Integer Position, TIndexItemQz Item)
{
    if (Position == Integer(FItems.size()))
        FItems.push_back(std::move(Item));
    else
        FItems.insert(FItems.begin() + Position, std::move(Item));
}

void TMTIndexQz::ShiftFrom(Integer Index, Integer Delta)
{
    for (TIndexItemQz& item : FItems)
        if (item.RecordIndex >= Index)
            item.RecordIndex += Delta;
}

void TMTIndexQz::AfterInsert(TMemoryRecordQz* Record, Integer Index)
{
    Variant key = KeyOf(Record, rvkCurrent);
    Integer position;
    FindKeyValueIndex(key, position);
    if (Index < Integer(FItems.size()))
        ShiftFrom(Index, 1);
    InsertItem(position, {std::move(key), Index});
}

void TMTIndexQz::AfterPost(TMemoryRecordQz* Record, Integer Index)
{
    Variant key = KeyOf(Record, rvkCurrent);
    const Integer from = FindRecordItem(OldKey, Index);
    Integer to;
    FindKeyValueIndex(key, to);
    if (from < 0) {
        // The index missed the record's insertion: it gets its item now.
        InsertItem(to, {std::move(key), Index});
        return;
    }
    if (from < to)
        --to;
    TIndexItemQz item = std::move(FItems[std::size_t(from)]);
    item.KeyValue = std::move(key);
    FItems.erase(FItems.begin() + from);
    FItems.insert(FItems.begin() + to, std::move(item));
}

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
    switch (Code) {
    case rlnBeforeInsert:
        if (RefusesDuplicates()) {
            const Variant key = KeyOf(Record, rvkCurrent);
            Integer position;
            if (FindKeyValueIndex(key, position))
                DatabaseError(QStringLiteral("Unique key violation \r FieldNames: ") + Fields +
                              QStringLiteral("\r Value: \"") + VarArrayToDisplayText(key) + u'"');
        }
        break;
    case rlnInserted:
        AfterInsert(Record, Index);
        break;
    case rlnBeforePost: {
        OldKey = KeyOf(Record, rvkBeforeEdit);
        if (!RefusesDuplicates())
            break;
        const Variant key = KeyOf(Record, rvkCurrent);
        Integer position;
        if (CompareVarValues(key, OldKey) != vrEqual && FindKeyValueIndex(key, position))
            DatabaseError(QStringLiteral("Unical key violation ") + VarArrayToDisplayText(key));
        break;
    }
    case rlnPosted:
        AfterPost(Record, Index);
        break;
    case rlnRemoved:
        RemoveRecordItem(Record, Index);
        ShiftFrom(Index, -1);
        break;
    case rlnMarkedDeleted:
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
    for (TIndexItemQz& item : FItems) {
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
    for (Integer i = 0; i < GetCount(); ++i)
        GetIndex(i)->Notify(Record, Index, Code);
}

void TMTIndexesQz::RecordMoved(TMemoryRecordQz* Record, Integer FromIndex, Integer ToIndex)
{
    for (Integer i = 0; i < GetCount(); ++i)
        GetIndex(i)->RecordMoved(Record, FromIndex, ToIndex);
}
