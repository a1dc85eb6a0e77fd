/*
 * Keeps running sums, averages and counts over a data set, and numbers the records of one that has
 * no numbering of its own. Once active, the producer puts its handlers on the data set's events,
 * saving the application's to call them as well. A full recompute walks the records or asks a
 * memory table; afterwards edits, inserts and deletes only adjust the totals by the difference. An
 * edit must first store the record's old contribution for the post to replace. Results are
 * integers in Currency units of 1/10000, so 12.5 is held as 125000.
 */
#include "DBSumLst.h"

#include "Cleanup.h"
#include "KestrumVCL.h"

#include <cmath>

namespace {

// What one record adds to a count. Counts share the raw scale of the sums, so three records give
// 30000, which reads as 3.
constexpr Int64 OneRecord = 10000;

// The field's value in raw Currency units; a null field reads as 0.
long double ScaledValue(TField* Field)
{
    // 12.5 becomes 125000. The product isn't rounded here; AddRounded does that when the value
    // joins a total.
    return Field->IsNull() ? 0.0L : static_cast<long double>(Field->GetAsFloat()) * 10000.0L;
}

// Raw + Delta, rounded to the nearest integer, ties to even.
Int64 AddRounded(Int64 Raw, long double Delta)
{
    // Each addition is rounded by itself, so a field value of 0.00004 (0.4 raw) leaves the total
    // as it was, however many such records there are.
    return std::llrint(static_cast<long double>(Raw) + Delta);
}

// The summed field; nil for a count of records and for a name the data
// set does not have.
TField* SumField(TDataSet* DataSet, const TDBSum* Sum)
{
    // FindField gives nil for an unknown name where FieldByName would raise, so a record event
    // isn't interrupted by a badly named item.
    return Sum->GetFieldName().isEmpty() ? nullptr : DataSet->FindField(Sum->GetFieldName());
}

// An item naming a field the data set does not have: the recompute raised
// the data set's error for it, and the record events leave it at 0.
bool SumsNothing(const TDBSum* Sum, TField* Field)
{
    return !Field && !Sum->GetFieldName().isEmpty();
}

} // namespace

// ---------------------------------------------------------------------------
// TDBSum

TDBSum::TDBSum(TCollection* Collection) : TCollectionItem(nullptr)
{
    // The base is given nil and the item joins here, when its own fields exist, so a collection
    // that reacts to the join finds a complete TDBSum.
    JoinCollection(Collection);
}

void TDBSum::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TDBSum*>(Source);
    if (!source) {
        TCollectionItem::Assign(Source);
        return;
    }
    // The setters come first because a changed setting can start a recompute; the values copied
    // below then overwrite whatever it produced.
    SetGroupOperation(source->FGroupOperation);
    SetFieldName(source->FFieldName);
    FOldValue = source->FOldValue;
    FResult = source->FResult;
}

void TDBSum::SetFieldName(const String& Value)
{
    // This comparison minds case, unlike FindSum, so a name that differs only in case is stored
    // and reported as a change.
    if (FFieldName == Value)
        return;
    FFieldName = Value;
    Changed(false);
}

void TDBSum::SetGroupOperation(TGroupOperation Value)
{
    if (FGroupOperation == Value)
        return;
    FGroupOperation = Value;
    Changed(false);
}

// ---------------------------------------------------------------------------
// TDBSumCollection

TDBSumCollection::TDBSumCollection(TDBSumListProducer* Owner) : TCollection(TDBSum::StaticClass()), FOwner(Owner) {}

// Field names match without regard to case. With duplicates the lowest index wins; nil means no
// such sum.
TDBSum* TDBSumCollection::FindSum(TGroupOperation Operation, const String& FieldName) const
{
    for (Integer i = 0; i < GetCount(); ++i) {
        TDBSum* sum = SumAt(i);
        if (sum->GetGroupOperation() == Operation && AnsiCompareText(sum->GetFieldName(), FieldName) == 0)
            return sum;
    }
    return nullptr;
}

TPersistent* TDBSumCollection::GetOwner() const
{
    return FOwner;
}

// The item passed in is ignored: a change to a single sum recomputes the whole list, since the
// records have to be read again anyway.
void TDBSumCollection::Update(TCollectionItem*)
{
    FOwner->RecomputeUnlessLoading();
}

TDataSet* TSLBookmarkListQz::GetDataSet()
{
    return FOwner->GetDataSet();
}

// ---------------------------------------------------------------------------
// TDBSumListProducer: life and settings

namespace {

// Tells its owner when the component it watches is freed.
class TFreeWatcher : public TComponent {
    T_CLASS(TFreeWatcher, TComponent)
public:
    explicit TFreeWatcher(std::function<void()> OnFreed) : TComponent(nullptr), FOnFreed(std::move(OnFreed)) {}
    // Moves the watch from one component to another. Nil just ends it, and the old component is
    // told to forget this watcher.
    void Watch(TComponent* Component)
    {
        if (FWatched)
            FWatched->RemoveFreeNotification(this);
        FWatched = Component;
        if (FWatched)
            FWatched->FreeNotification(this);
    }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        // Notifications can arrive about other components too, so only the removal of the watched
        // one counts.
        if (Operation == opRemove && AComponent == FWatched) {
            // Cleared before the callback, so a Watch call made from there doesn't reach into the
            // component being freed.
            FWatched = nullptr;
            FOnFreed();
        }
    }

private:
    std::function<void()> FOnFreed;
    TComponent* FWatched = nullptr;
};

} // namespace

TDBSumListProducer::TDBSumListProducer(TComponent* Owner)
    : FActive(true), FOwner(Owner), FSumCollection(std::make_unique<TDBSumCollection>(this)),
      FVirtualRecList(std::make_unique<TSLBookmarkListQz>(this)),
      FMasterWatcher(std::make_unique<TFreeWatcher>([this] {
          // With the pointer gone, UnhookDataSetEvents skips the master instead of writing a
          // handler into a freed data set. The saved handler has nowhere to go back to and is
          // dropped too.
          FMasterDataSet = nullptr;
          FOldMasterAfterScroll = nullptr;
      }))
{
}

TDBSumListProducer::~TDBSumListProducer()
{
    // No reset is asked for, since it would call SumListChanged while the producer is being
    // destroyed.
    SwitchOff(false);
}

// Goes through the setters so that hooks and sums follow the new settings. Several of them can
// recompute on their own, with the settings copied up to that point.
void TDBSumListProducer::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TDBSumListProducer*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    ChangeActive(source->FActive);
    AttachDataSet(source->FDataSet);
    SetExternalRecalc(source->FExternalRecalc);
    FSumCollection->Assign(source->FSumCollection.get());
    SumListChanged = source->SumListChanged;
    SetVirtualRecords(source->FVirtualRecords);
    OnAfterRecalcAll = source->OnAfterRecalcAll;
    OnRecalcAll = source->OnRecalcAll;
}

bool TDBSumListProducer::OwnerLoading() const
{
    // Without an owner there is nothing to wait for, so the answer is False.
    return FOwner && FOwner->GetComponentState().Contains(csLoading);
}

bool TDBSumListProducer::OwnerDesigning() const
{
    return FOwner && FOwner->GetComponentState().Contains(csDesigning);
}

void TDBSumListProducer::AttachDataSet(TDataSet* Value)
{
    // Passing the current data set again normally does nothing. If it is being destroyed, the
    // saved handlers go back and the pointer is dropped, without a recompute.
    if (Value == FDataSet) {
        if (FDataSet && FDataSet->GetComponentState().Contains(csDestroying)) {
            UnhookDataSetEvents();
            FDataSet = nullptr;
        }
        return;
    }
    // Only the pointer is stored for now; Reactivate does the hooking and the computing later.
    if (OwnerHoldsWork()) {
        FDataSet = Value;
        return;
    }
    // Saved because SwitchOff clears FActive, and the new data set should end up in the same state
    // as the old one.
    const bool wasActive = FActive;
    {
        // Keeps SwitchOff from resetting the sums, which would report zeros halfway through the
        // change. The guard lowers the flag even if an exception leaves the block.
        FDataSetChanging = true;
        auto changed = qScopeGuard([this] { FDataSetChanging = false; });
        // Must run while FDataSet is still the old data set, because unhooking writes the saved
        // handlers back through that pointer.
        SwitchOff(true);
        FDataSet = Value;
    }
    if (wasActive)
        SwitchOn(true);
    else
        ResetSums();
}

// Carries out what SwitchOn put off. ChangeActive can't do this, as FActive is already True and it
// would return at once.
void TDBSumListProducer::Reactivate()
{
    if (FDataSet && FActive)
        SwitchOn(true);
}

void TDBSumListProducer::ChangeActive(bool Value)
{
    if (Value == FActive)
        return;
    if (Value)
        SwitchOn(true);
    else
        SwitchOff(true);
}

void TDBSumListProducer::SwitchOn(bool Recompute)
{
    // Set before the check below, so a request made while the owner holds work is remembered for
    // Reactivate.
    FActive = true;
    if (OwnerHoldsWork())
        return;
    // Hooking comes first because the walking path of RecomputeSums gives up when the events
    // aren't hooked.
    HookDataSetEvents();
    if (Recompute)
        RecomputeSums();
}

void TDBSumListProducer::SwitchOff(bool Reset)
{
    FActive = false;
    if (OwnerHoldsWork())
        return;
    UnhookDataSetEvents();
    // While the data set is being exchanged, AttachDataSet itself sees to the sums.
    if (Reset && !FDataSetChanging)
        ResetSums();
}

void TDBSumListProducer::SetExternalRecalc(bool Value)
{
    if (Value == FExternalRecalc)
        return;
    FExternalRecalc = Value;
    RecomputeSums();
}

void TDBSumListProducer::SetVirtualRecords(bool Value)
{
    if (Value == FVirtualRecords)
        return;
    FVirtualRecords = Value;
    // Switching on needs a walk to collect the bookmarks. Switching off needs none:
    // UsesVirtualList turns False and the list is no longer consulted.
    if (Value)
        RecomputeSums();
}

void TDBSumListProducer::NotifySumListChanged()
{
    if (SumListChanged)
        SumListChanged(this);
}

void TDBSumListProducer::RecomputeUnlessLoading()
{
    // The collection also changes while its owner is streamed in or torn down, when reading the
    // data set would be too early or too late.
    if (FOwner && (FOwner->GetComponentState().Contains(csLoading) ||
                   FOwner->GetComponentState().Contains(csDestroying)))
        return;
    RecomputeSums();
}

void TDBSumListProducer::ResetSums()
{
    // Clears the working values along with the results, as the walk adds to whatever is there. The
    // bookmark list is left alone.
    for (Integer i = 0; i < FSumCollection->GetCount(); ++i) {
        TDBSum* sum = FSumCollection->SumAt(i);
        sum->FResult = 0;
        sum->FOldValue = 0;
        sum->FAccumulator = 0;
        sum->FNotNullCount = 0;
    }
    NotifySumListChanged();
}

// ---------------------------------------------------------------------------
// Record numbering

bool TDBSumListProducer::UsesVirtualList() const
{
    // A sequenced data set numbers its own records, so the bookmark list serves only the others,
    // and only on request.
    return FDataSet && !FDataSet->IsSequenced() && FVirtualRecords;
}

Integer TDBSumListProducer::CurrentRecordNumber()
{
    // Record numbers start at 1 and list indexes at 0. A bookmark that isn't in the list gives -1
    // + 1 = 0, meaning no number.
    if (UsesVirtualList() && FActive)
        return LocateBookmarkIndex(BookmarkToString(FDataSet->GetBookmark())) + 1;
    return FDataSet ? FDataSet->GetRecNo() : 0;
}

void TDBSumListProducer::GotoRecordNumber(Integer RecordNumber)
{
    // Record 1 is item 0. The number isn't checked here, so callers should keep it between 1 and
    // RecordTotal.
    if (UsesVirtualList() && FActive)
        FDataSet->GotoBookmark(StringToBookmark(FVirtualRecList->GetItem(RecordNumber - 1)));
    else if (FDataSet)
        FDataSet->SetRecNo(RecordNumber);
}

Integer TDBSumListProducer::RecordTotal()
{
    if (!FDataSet)
        return 0;
    if (UsesVirtualList() && FActive)
        return FVirtualRecList->GetCount();
    return FDataSet->GetRecordCount();
}

bool TDBSumListProducer::CanNumberRecords()
{
    if (FDataSet && FDataSet->IsSequenced())
        return true;
    if (!FDataSet || !FVirtualRecords || !FActive)
        return false;
    // An empty list is acceptable only if the data set is empty as well, which Bof and Eof
    // together show; otherwise the bookmarks haven't been collected.
    return FVirtualRecList->GetCount() > 0 || (FDataSet->GetBof() && FDataSet->GetEof());
}

// Searches outwards from the last position in one direction only, which is quick for neighbouring
// records and relies on the list being in bookmark order. Returns -1 if nothing matches.
Integer TDBSumListProducer::LocateBookmarkIndex(const String& Bookmark)
{
    const Integer count = FVirtualRecList->GetCount();
    if (count == 0)
        return -1;
    Integer index = FLastVirtIndex < 0 || FLastVirtIndex >= count ? 0 : FLastVirtIndex;
    const Integer first = DataSetCompareBookmarksQz(FDataSet, FVirtualRecList->GetItem(index), Bookmark);
    // A positive comparison means the item lies after the bookmark, so the search goes down. From
    // index 4 with the match at 2, it tries 3, then 2, and stops.
    const Integer step = first > 0 ? -1 : 1;
    Integer found = first == 0 ? index : -1;
    while (found < 0) {
        index += step;
        if (index < 0 || index >= count)
            break;
        if (DataSetCompareBookmarksQz(FDataSet, FVirtualRecList->GetItem(index), Bookmark) == 0)
            found = index;
    }
    // After running off an end, index is -1 or count; it is pulled back to the nearest item so
    // that the next search starts inside the list.
    FLastVirtIndex = index < 0 ? 0 : (index >= count ? count - 1 : index);
    return found;
}

// Inserts the bookmark where the order of the list stays intact, which LocateBookmarkIndex depends
// on. An empty list takes it at index 0.
void TDBSumListProducer::PlacePendingBookmark(const String& Bookmark)
{
    const Integer count = FVirtualRecList->GetCount();
    Integer index = FLastVirtIndex < 0 || FLastVirtIndex >= count ? 0 : FLastVirtIndex;
    auto compare = [&](Integer i) { return DataSetCompareBookmarksQz(FDataSet, FVirtualRecList->GetItem(i), Bookmark); };
    // Moves down to the first item that lies after the bookmark. With items 10, 20, 30, a start at
    // index 2 and bookmark 15, it stops at index 1, between 10 and 20.
    if (count > 0 && compare(index) > 0) {
        while (index > 0 && compare(index - 1) > 0)
            --index;
    } else if (count > 0 && compare(index) < 0) {
        // Moves up past the smaller items. Index may reach count, and the bookmark is then
        // appended.
        while (index < count && compare(index) < 0)
            ++index;
    }
    FVirtualRecList->InsertItem(index, Bookmark);
    FLastVirtIndex = index;
}

// ---------------------------------------------------------------------------
// Hooking

void TDBSumListProducer::HookDataSetEvents()
{
    // Hooking twice would save the producer's own handlers as the application's, and each trap
    // would then call itself without end.
    if (!FDataSet || FEventsHooked)
        return;
    FOldAfterEdit = FDataSet->AfterEdit;
    FOldAfterInsert = FDataSet->AfterInsert;
    FOldAfterOpen = FDataSet->AfterOpen;
    FOldAfterPost = FDataSet->AfterPost;
    FOldAfterScroll = FDataSet->AfterScroll;
    FOldBeforeDelete = FDataSet->BeforeDelete;
    FOldAfterClose = FDataSet->AfterClose;
    FOldAfterCancel = FDataSet->AfterCancel;
    FDataSet->AfterEdit = [this](TDataSet* d) { TrapAfterEdit(d); };
    FDataSet->AfterInsert = [this](TDataSet* d) { TrapAfterInsert(d); };
    FDataSet->AfterOpen = [this](TDataSet* d) { TrapAfterOpen(d); };
    FDataSet->AfterPost = [this](TDataSet* d) { TrapAfterPost(d); };
    FDataSet->AfterScroll = [this](TDataSet* d) { TrapAfterScroll(d); };
    FDataSet->BeforeDelete = [this](TDataSet* d) { TrapBeforeDelete(d); };
    FDataSet->AfterClose = [this](TDataSet* d) { TrapAfterClose(d); };
    FDataSet->AfterCancel = [this](TDataSet* d) { TrapAfterCancel(d); };
    // A detail data set shows other records whenever its master moves, so the master's scroll
    // event is hooked as well, if there is a master.
    FMasterDataSet = GetDataSetFromSourcePropQz(FDataSet, GetPropInfo(FDataSet, QStringLiteral("MasterSource")));
    if (FMasterDataSet) {
        FOldMasterAfterScroll = FMasterDataSet->AfterScroll;
        FMasterDataSet->AfterScroll = [this](TDataSet* d) { TrapMasterAfterScroll(d); };
        // The master may be freed before this data set, and the pointer to it must not outlive it.
        static_cast<TFreeWatcher*>(FMasterWatcher.get())->Watch(FMasterDataSet);
    }
    FEventsHooked = true;
}

void TDBSumListProducer::UnhookDataSetEvents()
{
    if (!FDataSet || !FEventsHooked)
        return;
    // Each exchange returns the saved handler and empties its slot. The data set gets back what it
    // had when hooked, so a handler assigned to it in between is replaced.
    FDataSet->AfterEdit = std::exchange(FOldAfterEdit, nullptr);
    FDataSet->AfterInsert = std::exchange(FOldAfterInsert, nullptr);
    FDataSet->AfterOpen = std::exchange(FOldAfterOpen, nullptr);
    FDataSet->AfterPost = std::exchange(FOldAfterPost, nullptr);
    FDataSet->AfterScroll = std::exchange(FOldAfterScroll, nullptr);
    FDataSet->BeforeDelete = std::exchange(FOldBeforeDelete, nullptr);
    FDataSet->AfterClose = std::exchange(FOldAfterClose, nullptr);
    FDataSet->AfterCancel = std::exchange(FOldAfterCancel, nullptr);
    if (FMasterDataSet)
        FMasterDataSet->AfterScroll = std::exchange(FOldMasterAfterScroll, nullptr);
    static_cast<TFreeWatcher*>(FMasterWatcher.get())->Watch(nullptr);
    FMasterDataSet = nullptr;
    FEventsHooked = false;
    // The bookmarks mean nothing for another data set, and changes made while unhooked wouldn't
    // reach the list.
    FVirtualRecList->Clear();
}

// ---------------------------------------------------------------------------
// The full recompute

void TDBSumListProducer::RememberFilter()
{
    // The filter the sums were computed under; TrapAfterScroll compares against it to notice a
    // change.
    FFiltered = FDataSet->GetFiltered();
    FFilterText = FDataSet->GetFilter();
}

void TDBSumListProducer::AverageResult(TDBSum* Sum)
{
    // The accumulator is raw and the count plain, so the quotient is raw again: 100000 over 3
    // gives 33333, or 3.3333. With no values the average is 0 rather than a division by zero.
    Sum->FResult = Sum->FNotNullCount == 0
                       ? 0
                       : std::llrint(static_cast<long double>(Sum->FAccumulator) / Sum->FNotNullCount);
}

// A single calculated field makes RecomputeSums walk the records for the whole list instead of
// asking the memory table.
bool TDBSumListProducer::AnySumOfCalculatedField() const
{
    for (Integer i = 0; i < FSumCollection->GetCount(); ++i) {
        const String& name = FSumCollection->SumAt(i)->GetFieldName();
        TField* field = name.isEmpty() ? nullptr : FDataSet->FindField(name);
        if (field && field->GetFieldKind() == fkCalculated)
            return true;
    }
    return false;
}

void TDBSumListProducer::TakeSumsFromMemTable()
{
    auto* memTable = dynamic_cast<IMemTableQz*>(FDataSet);
    if (OwnerLoading() || !FActive || !FDataSet || !FDataSet->GetActive() || !memTable)
        return;
    memTable->RecalcAggregates(-1);
    if (OnRecalcAll)
        OnRecalcAll(this);
    for (Integer i = 0; i < FSumCollection->GetCount(); ++i) {
        TDBSum* sum = FSumCollection->SumAt(i);
        if (!sum->Counts())
            continue;
        // Indexed by the group operation, so the entries must keep the order of TGroupOperation.
        static constexpr TMemTableAggrKindQz KindOf[] = {makSumQz, makAvgQz, makCountQz};
        const TMemTableAggrKindQz kind = KindOf[sum->FGroupOperation];
        Variant values[5];
        memTable->GetAggregatesValues(nullptr, 0, TMemTableAggrKindsQz{kind}, values, sum->FFieldName);
        // The table answers in plain numbers, which are scaled to match the walk: a count of 3
        // becomes 30000. Null, as for no values, becomes 0.
        sum->FResult = VarIsNull(values[kind]) ? 0 : std::llrint(static_cast<long double>(values[kind].AsDouble()) * 10000.0L);
    }
    if (OnAfterRecalcAll)
        OnAfterRecalcAll(this);
    NotifySumListChanged();
}

void TDBSumListProducer::RecomputeSums()
{
    // A memory table can supply the aggregates itself, so this path neither moves the cursor nor
    // needs the events hooked.
    if (!OwnerLoading() && FActive && FDataSet && FDataSet->GetActive() && dynamic_cast<IMemTableQz*>(FDataSet) &&
        !AnySumOfCalculatedField()) {
        TakeSumsFromMemTable();
        // Without this, the next scroll would take the current filter for a new one and recompute
        // again.
        RememberFilter();
        return;
    }
    if ((!FDesignTimeWork && OwnerDesigning()) || OwnerLoading() || !FActive || !FDataSet ||
        !FDataSet->GetActive() || !FEventsHooked)
        return;
    try {
        // The walk adds onto the existing figures, so they must start from zero.
        ResetSums();
        FLastVirtIndex = -1;
        if (OnRecalcAll)
            OnRecalcAll(this);
        // With external recalculation the figures are left to the OnRecalcAll handler, which has
        // just run on cleared sums.
        if (!FExternalRecalc)
            WalkDataSet();
        if (OnAfterRecalcAll)
            OnAfterRecalcAll(this);
        RememberFilter();
    } catch (...) {
        // Partial sums must not look valid: the footers show zeros, which
        // the reset reports (SumListChanged) before the error goes on.
        FRecalculating = false;
        ResetSums();
        throw;
    }
    // Lowered only after OnAfterRecalcAll, so that a scroll made by that handler after a walk
    // doesn't start another recompute.
    FRecalculating = false;
    NotifySumListChanged();
}

void TDBSumListProducer::WalkDataSet()
{
    // The bookmark list needs a walk even when no item has anything to sum.
    bool walk = UsesVirtualList();
    for (Integer i = 0; i < FSumCollection->GetCount(); ++i)
        walk = walk || FSumCollection->SumAt(i)->Counts();
    if (!walk)
        return;
    // A name the data set lacks raises its field-not-found error.
    std::vector<std::pair<TDBSum*, TField*>> items;
    // Fields are looked up once, before the cursor moves, so an unknown name raises while the
    // position is untouched and the controls are still enabled.
    for (Integer i = 0; i < FSumCollection->GetCount(); ++i) {
        TDBSum* sum = FSumCollection->SumAt(i);
        if (sum->Counts())
            items.emplace_back(sum, sum->GetFieldName().isEmpty() ? nullptr : FDataSet->FieldByName(sum->GetFieldName()));
    }
    const TBookmark place = FDataSet->GetBookmark();
    FDataSet->DisableControls();
    RunThen(
        [&] {
            FVirtualRecList->Clear();
            // Each move below fires AfterScroll; the flag keeps the traps from recomputing inside
            // the walk.
            FRecalculating = true;
            for (FDataSet->First(); !FDataSet->GetEof(); FDataSet->Next()) {
                for (auto [sum, field] : items) {
                    const bool hasValue = field && !field->IsNull();
                    switch (sum->FGroupOperation) {
                    case goSum:
                        if (hasValue)
                            sum->FResult = AddRounded(sum->FResult, ScaledValue(field));
                        break;
                    case goAvg:
                        // Nulls add 0 and aren't counted. Values 10, null and 20 give 300000 over
                        // 2, an average of 15 and not 10.
                        sum->FNotNullCount += hasValue ? 1 : 0;
                        sum->FAccumulator = AddRounded(sum->FAccumulator, ScaledValue(field));
                        break;
                    case goCount:
                        // Without a field every record counts; with one, only records where it has
                        // a value.
                        if (!field || hasValue)
                            sum->FResult += OneRecord;
                        break;
                    }
                }
                // Appended in walking order, so the item at index n belongs to record n + 1.
                if (UsesVirtualList())
                    FVirtualRecList->AppendItem(BookmarkToString(FDataSet->GetBookmark()));
            }
            // An empty bookmark means there was no position to return to.
            if (place.isEmpty())
                FDataSet->First();
            else
                FDataSet->GotoBookmark(place);
            // Averages are worked out once at the end, from the finished accumulator and count.
            for (auto [sum, field] : items)
                if (sum->FGroupOperation == goAvg)
                    AverageResult(sum);
        },
        [&] { FDataSet->EnableControls(); });
}

// ---------------------------------------------------------------------------
// The installed handlers

void TDBSumListProducer::TrapAfterEdit(TDataSet* DataSet)
{
    // Stores what the record contributes before the user changes it; TrapAfterPost takes this away
    // when it adds the new value.
    if (FActive) {
        for (Integer i = 0; i < FSumCollection->GetCount(); ++i) {
            TDBSum* sum = FSumCollection->SumAt(i);
            if (!sum->Counts())
                continue;
            TField* field = SumField(DataSet, sum);
            if (SumsNothing(sum, field))
                continue;
            if (sum->FGroupOperation == goCount) {
                sum->FOldValue = field && field->IsNull() ? 0 : OneRecord;
            } else {
                sum->FOldValue = AddRounded(0, ScaledValue(field));
                // Null and a real zero both leave FOldValue at 0. The variant tells them apart,
                // which the average needs for its count of values.
                sum->FOldVariant = field->GetAsVariant();
            }
        }
    }
    // The application's handler runs whether or not the sums are active.
    if (FOldAfterEdit)
        FOldAfterEdit(DataSet);
}

void TDBSumListProducer::TrapAfterInsert(TDataSet* DataSet)
{
    if (FActive) {
        // A new record has counted nowhere yet, whatever default it carries.
        for (Integer i = 0; i < FSumCollection->GetCount(); ++i) {
            TDBSum* sum = FSumCollection->SumAt(i);
            sum->FOldValue = 0;
            // Makes the post treat the old value as null, so a new record with a value raises the
            // average's count by one.
            sum->FOldVariant = Null();
        }
        if (UsesVirtualList()) {
            const TBookmark bookmark = DataSet->GetBookmark();
            // Some data sets have no bookmark for a record not yet posted; its place in the list
            // is then found after the post.
            if (bookmark.isEmpty())
                FInsertPending = true;
            else
                PlacePendingBookmark(BookmarkToString(bookmark));
        }
    }
    if (FOldAfterInsert)
        FOldAfterInsert(DataSet);
}

void TDBSumListProducer::TrapAfterOpen(TDataSet* DataSet)
{
    // Done before the application's handler, which can therefore already read the new sums.
    if (FActive)
        RecomputeSums();
    if (FOldAfterOpen)
        FOldAfterOpen(DataSet);
}

void TDBSumListProducer::TrapAfterPost(TDataSet* DataSet)
{
    if (FActive) {
        for (Integer i = 0; i < FSumCollection->GetCount(); ++i) {
            TDBSum* sum = FSumCollection->SumAt(i);
            if (!sum->Counts())
                continue;
            TField* field = SumField(DataSet, sum);
            if (SumsNothing(sum, field))
                continue;
            const bool isNull = field && field->IsNull();
            switch (sum->FGroupOperation) {
            case goSum:
                // Swaps the old contribution for the new: a total of 500000 with the value going
                // from 125000 to 200000 becomes 575000.
                sum->FResult = AddRounded(sum->FResult - sum->FOldValue, ScaledValue(field));
                break;
            case goAvg:
                // The count of values moves only when the field changes between null and not null.
                // Changing one value to another touches just the accumulator.
                if (isNull && !VarIsNull(sum->FOldVariant))
                    --sum->FNotNullCount;
                else if (!isNull && VarIsNull(sum->FOldVariant))
                    ++sum->FNotNullCount;
                sum->FAccumulator = AddRounded(sum->FAccumulator - sum->FOldValue, ScaledValue(field));
                AverageResult(sum);
                break;
            case goCount:
                // A field going from null to a value adds 10000, the reverse takes 10000 away, and
                // value to value adds nothing.
                sum->FResult += (isNull ? 0 : OneRecord) - sum->FOldValue;
                break;
            }
        }
        if (UsesVirtualList() && FInsertPending)
            PlacePendingBookmark(BookmarkToString(DataSet->GetBookmark()));
        FInsertPending = false;
        NotifySumListChanged();
    }
    if (FOldAfterPost)
        FOldAfterPost(DataSet);
}

void TDBSumListProducer::TrapAfterScroll(TDataSet* DataSet)
{
    // The application's handler comes first, so a filter it changes is noticed in this same call.
    if (FOldAfterScroll)
        FOldAfterScroll(DataSet);
    if (!FActive || FRecalculating)
        return;
    // None of the hooked events reports a filter change, so it is detected at a scroll. The text
    // matters only while the filter is on; the second test catches switching it on or off.
    const bool filterChanged = DataSet->GetFiltered() && DataSet->GetFilter() != FFilterText;
    if (filterChanged || DataSet->GetFiltered() != FFiltered)
        RecomputeSums();
}

void TDBSumListProducer::TrapMasterAfterScroll(TDataSet* DataSet)
{
    if (FOldMasterAfterScroll)
        FOldMasterAfterScroll(DataSet);
    // The detail records now belong to another master record, so there is no difference to apply
    // and the sums start afresh.
    if (FActive && !FRecalculating)
        RecomputeSums();
}

void TDBSumListProducer::TrapBeforeDelete(TDataSet* DataSet)
{
    // Runs first because it may stop the delete by raising, in which case the sums must stay as
    // they are.
    if (FOldBeforeDelete)
        FOldBeforeDelete(DataSet);
    if (!FActive)
        return;
    // The contribution is taken out before the delete, while the field values can still be read.
    for (Integer i = 0; i < FSumCollection->GetCount(); ++i) {
        TDBSum* sum = FSumCollection->SumAt(i);
        if (!sum->Counts())
            continue;
        TField* field = SumField(DataSet, sum);
        if (SumsNothing(sum, field))
            continue;
        switch (sum->FGroupOperation) {
        case goSum:
            sum->FResult = AddRounded(sum->FResult, -ScaledValue(field));
            break;
        case goAvg:
            sum->FAccumulator = AddRounded(sum->FAccumulator, -ScaledValue(field));
            // A null was never counted, so only a real value lowers the count; the average is then
            // taken over what remains.
            if (!field->IsNull())
                --sum->FNotNullCount;
            AverageResult(sum);
            break;
        case goCount:
            if (!field || !field->IsNull())
                sum->FResult -= OneRecord;
            break;
        }
    }
    if (UsesVirtualList()) {
        const Integer index = LocateBookmarkIndex(BookmarkToString(DataSet->GetBookmark()));
        // The record may be missing from the list, and then there is nothing to remove.
        if (index >= 0)
            FVirtualRecList->DeleteItem(index);
    }
    NotifySumListChanged();
}

void TDBSumListProducer::TrapAfterClose(TDataSet* DataSet)
{
    if (FActive) {
        ResetSums();
        NotifySumListChanged();
        FRecalculating = false;
    }
    // Bookmarks don't survive the close; opening again collects new ones.
    FVirtualRecList->Clear();
    if (FOldAfterClose)
        FOldAfterClose(DataSet);
}

void TDBSumListProducer::TrapAfterCancel(TDataSet* DataSet)
{
    if (FOldAfterCancel)
        FOldAfterCancel(DataSet);
    // The insert was given up. Left set, the flag would make the next post of an ordinary edit add
    // a second bookmark for its record.
    FInsertPending = false;
}
