// Running aggregates of one dataset for the data grid's footers: sums,
// averages and counts of named fields, computed once by a walk and kept
// current through the dataset's After/Before events. Can also number the
// records of a dataset that has none of its own (a list of bookmarks).
#pragma once

#include "ClassesComponents.h"
#include "DB.h"
#include "ToolCtrlsQz.h"

#include <memory>

enum TGroupOperation { goSum, goAvg, goCount };

class TDBSumListProducer;

// One aggregate. Values are raw Currency units (value x 10000).
class TDBSum : public TCollectionItem {
    T_CLASS(TDBSum, TCollectionItem)
public:
    explicit TDBSum(TCollection* Collection);

    void Assign(TPersistent* Source) override;

    const String& GetFieldName() const { return FFieldName; }
    void SetFieldName(const String& Value);
    TGroupOperation GetGroupOperation() const { return FGroupOperation; }
    void SetGroupOperation(TGroupOperation Value);
    Currency GetSumValue() const { return Currency::FromRaw(FResult); }

private:
    friend class TDBSumListProducer;
    // Walked by the producer: goCount always, the others only with a field.
    bool Counts() const { return FGroupOperation == goCount || !FFieldName.isEmpty(); }

    String FFieldName;
    TGroupOperation FGroupOperation = goSum;
    Int64 FOldValue = 0;
    Integer FNotNullCount = 0;
    Int64 FAccumulator = 0;
    Variant FOldVariant;
    Int64 FResult = 0;
};

class TDBSumCollection : public TCollection {
    T_CLASS(TDBSumCollection, TCollection)
public:
    explicit TDBSumCollection(TDBSumListProducer* Owner);

    TDBSum* Add() { return static_cast<TDBSum*>(TCollection::Add()); }
    TDBSum* SumAt(Integer Index) const { return static_cast<TDBSum*>(GetItem(Index)); }
    // The first item of Operation whose field name equals FieldName ignoring
    // case; nil when none. An empty name is the count of all records.
    TDBSum* FindSum(TGroupOperation Operation, const String& FieldName) const;
    TPersistent* GetOwner() const override;

protected:
    void Update(TCollectionItem* Item) override;

private:
    TDBSumListProducer* FOwner;
};

// The record list of a dataset without record numbers.
class TSLBookmarkListQz : public TBMListQz {
    T_CLASS(TSLBookmarkListQz, TBMListQz)
public:
    explicit TSLBookmarkListQz(TDBSumListProducer* Owner) : FOwner(Owner) {}
    TDataSet* GetDataSet() override;

private:
    TDBSumListProducer* FOwner;
};

// Piece names in other documents: SetDataSetEvents = HookDataSetEvents,
// ReturnEvents = UnhookDataSetEvents, RecalcAll = RecomputeSums.
class TDBSumListProducer : public TPersistent {
    T_CLASS(TDBSumListProducer, TPersistent)
public:
    explicit TDBSumListProducer(TComponent* Owner);
    ~TDBSumListProducer() override;

    void Assign(TPersistent* Source) override;

    TDataSet* GetDataSet() const { return FDataSet; }
    // Replaces the dataset: unhooks the old one and recomputes on the new.
    void AttachDataSet(TDataSet* Value);
    bool GetActive() const { return FActive; }
    void ChangeActive(bool Value);
    void Reactivate();
    bool GetExternalRecalc() const { return FExternalRecalc; }
    void SetExternalRecalc(bool Value);
    bool GetVirtualRecords() const { return FVirtualRecords; }
    void SetVirtualRecords(bool Value);
    TDBSumCollection* GetSumCollection() const { return FSumCollection.get(); }
    TSLBookmarkListQz* GetVirtualRecordList() const { return FVirtualRecList.get(); }
    bool GetEventsHooked() const { return FEventsHooked; }

    void SwitchOn(bool Recompute);
    void SwitchOff(bool Reset);
    void NotifySumListChanged();
    // A recompute unless the owner loads or is being destroyed.
    void RecomputeUnlessLoading();

    virtual Integer CurrentRecordNumber();
    // The bookmark's index in the virtual list, or -1.
    virtual Integer LocateBookmarkIndex(const String& Bookmark);
    virtual void GotoRecordNumber(Integer RecordNumber);
    virtual void TrapAfterCancel(TDataSet* DataSet);
    virtual void TrapAfterClose(TDataSet* DataSet);
    virtual void TrapAfterEdit(TDataSet* DataSet);
    virtual void TrapAfterInsert(TDataSet* DataSet);
    virtual void TrapAfterOpen(TDataSet* DataSet);
    virtual void TrapAfterPost(TDataSet* DataSet);
    virtual void TrapAfterScroll(TDataSet* DataSet);
    virtual void TrapBeforeDelete(TDataSet* DataSet);
    // The master data set scrolled: a full recompute.
    virtual void TrapMasterAfterScroll(TDataSet* DataSet);
    virtual void UnhookDataSetEvents();
    virtual bool CanNumberRecords();
    virtual Integer RecordTotal();
    virtual void ResetSums();
    virtual void RecomputeSums();
    // Reads the results from a dataset that keeps its own aggregates.
    virtual void TakeSumsFromMemTable();
    virtual void HookDataSetEvents();

    TNotifyEvent SumListChanged;
    TNotifyEvent OnRecalcAll;
    TNotifyEvent OnAfterRecalcAll;

private:
    bool OwnerLoading() const;
    bool OwnerDesigning() const;
    bool OwnerHoldsWork() const { return OwnerLoading() || (OwnerDesigning() && !FDesignTimeWork); }
    bool UsesVirtualList() const;
    bool AnySumOfCalculatedField() const;
    void WalkDataSet();
    void RememberFilter();
    void PlacePendingBookmark(const String& Bookmark);
    static void AverageResult(TDBSum* Sum);

    bool FVirtualRecords = false;
    bool FRecalculating = false;
    bool FActive = false;
    TDataSet* FDataSet = nullptr;
    bool FDesignTimeWork = false;
    bool FEventsHooked = false;
    bool FExternalRecalc = false;
    String FFilterText;
    bool FFiltered = false;
    Integer FLastVirtIndex = -1;
    TComponent* FOwner;
    std::unique_ptr<TDBSumCollection> FSumCollection;
    bool FInsertPending = false;
    std::unique_ptr<TSLBookmarkListQz> FVirtualRecList;
    bool FDataSetChanging = false;
    TDataSetNotifyEvent FOldAfterCancel, FOldAfterClose, FOldAfterEdit, FOldAfterInsert;
    TDataSetNotifyEvent FOldAfterOpen, FOldAfterPost, FOldAfterScroll, FOldBeforeDelete;
    // The master behind the data set's "MasterSource", while hooked; the
    // watcher forgets it when it is freed.
    TDataSet* FMasterDataSet = nullptr;
    TDataSetNotifyEvent FOldMasterAfterScroll;
    std::unique_ptr<TComponent> FMasterWatcher;
};
