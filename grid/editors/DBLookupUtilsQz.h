// The lookup definition of a grid column: which key fields of the grid's
// dataset select a display value in another dataset, and the sorted cache
// of that dataset's (key, display) pairs.
#pragma once

#include "DB.h"
#include "ToolCtrlsQz.h"

#include <memory>
#include <vector>

class TDBLookupDataQz;

// The lookup list's options, in bit order (the byte a column keeps).
enum TDBLookupGridQzOption { dlgColumnResizeQz, dlgColLinesQz, dlgRowLinesQz, dlgAutoSortMarkingQz,
                             dlgMultiSortMarkingQz };
using TDBLookupGridQzOptions = Set<TDBLookupGridQzOption>;
DECLARE_ENUM_TYPEINFO(TDBLookupGridQzOption, dlgColumnResizeQz, dlgColLinesQz, dlgRowLinesQz, dlgAutoSortMarkingQz,
                      dlgMultiSortMarkingQz)
DECLARE_SET_TYPEINFO(TDBLookupGridQzOptions, TDBLookupGridQzOption)

// What a lookup definition needs of its column: the column's field, the
// grid's data source, the grid (named in errors and told when the lookup
// dataset is freed) and the column's change notification.
class ILookupColumnQz {
public:
    virtual ~ILookupColumnQz() = default;
    virtual TField* GetField() = 0;
    virtual TDataSource* GetLookupGridDataSource() = 0;
    virtual TComponent* GetLookupGrid() = 0;
    virtual void NotifyLookupChanged() = 0;
};

// Follows the grid's data source: its activation and layout changes
// re-resolve the key fields.
class TDataSourceLinkQz : public TDataLink {
    T_CLASS(TDataSourceLinkQz, TDataLink)
public:
    explicit TDataSourceLinkQz(TDBLookupDataQz* Owner) : FOwner(Owner) {}

protected:
    void ActiveChanged() override;
    void LayoutChanged() override;
    void RecordChanged(TField*) override {}

private:
    TDBLookupDataQz* FOwner;
};

// Follows the lookup dataset: its activation and layout changes
// re-resolve the lookup fields.
class TListSourceLinkQz : public TDataLink {
    T_CLASS(TListSourceLinkQz, TDataLink)
public:
    explicit TListSourceLinkQz(TDBLookupDataQz* Owner);

protected:
    void ActiveChanged() override;
    void LayoutChanged() override;
    void DataSetChanged() override;

private:
    TDBLookupDataQz* FOwner;
};

// One cached pair: a key (a Variant array for a key of several fields) and
// the display value it selects.
struct TLookupPairQz {
    Variant Key;
    Variant Display;
};

// The (key, display) pairs of a lookup dataset, sorted by key so that a
// display request is one binary search.
class TLookupListQz {
public:
    void Add(const Variant& Key, const Variant& Display);
    void Clear();
    Integer Count() const { return Integer(FPairs.size()); }
    const TLookupPairQz& Pair(Integer Index) const { return FPairs[size_t(Index)]; }
    // Orders the pairs by key; keys that cannot be compared stop a scan and
    // are left where it stopped, never an error.
    void Sort();
    // True when Key is there; Index is the found place, or where Key would
    // go. A key that cannot be compared with a cached one raises.
    bool FindKeyIndex(const Variant& Key, Integer& Index) const;
    // Display becomes the display value of Key when Key is there.
    void FindDisplayValue(const Variant& Key, Variant& Display) const;

private:
    void QuickSort(Integer L, Integer R);

    std::vector<TLookupPairQz> FPairs;
};

class TDBLookupDataQz : public TPersistent {
    T_CLASS(TDBLookupDataQz, TPersistent)
    friend class TDataSourceLinkQz;
    friend class TListSourceLinkQz;

public:
    explicit TDBLookupDataQz(ILookupColumnQz* Column);
    ~TDBLookupDataQz() override;
    static void PublishProperties(TPropPublisher& p);
    TPersistent* GetOwner() const override { return dynamic_cast<TPersistent*>(FColumn); }
    // Another definition's values in effect, through the setters.
    void Assign(TPersistent* Source) override;

    // The values in effect: the column's lookup field's when the definition
    // is defined by it, else the stored ones. The setters raise when the
    // definition is defined by the field or the data source is fixed.
    String GetKeyFieldNames() const;
    void SetKeyFieldNames(const String& Value);
    bool GetLookupCache() const { return FLookupCache; }
    void SetLookupCache(bool Value);
    TDataSet* GetLookupDataSet() const;
    void SetLookupDataSet(TDataSet* Value);
    String GetLookupDisplayFieldName() const;
    void SetLookupDisplayFieldName(const String& Value);
    String GetLookupKeyFieldNames() const;
    void SetLookupKeyFieldNames(const String& Value);
    // The four definition properties are streamed only when not defined by
    // the field.
    bool IsDefinitionStored() const { return !FDefinedByField; }

    bool GetLookupActive() const { return FActive; }
    bool GetLookupDefined() const { return FDefined; }
    bool GetDefinedByField() const { return FDefinedByField; }
    TFieldsArrQz GetKeyFields() const { return FKeyFields; }
    TFieldsArrQz GetLookupKeyFields() const { return FLookupKeyFields; }
    TField* GetDisplayField() const { return FDisplayField; }
    const TLookupListQz& GetCache() const { return FCache; }
    TDataSource* GetInternalSource() const { return FInternalSource.get(); }

    // The grid's fields changed.
    void DataFieldsChanged() { UpdateDataFields(); }
    // The display value for the grid's current record; Null when the key is
    // not found or the lists are not usable.
    void GetDisplayValue(Variant& Value);
    // The grid heard that a component is freed: a stored lookup dataset
    // that is it is dropped.
    void LookupDataSetRemoved(TComponent* Component);

    // The virtual operations, in their fixed order.
    /* 1 */ virtual void Changed() { UpdateDataFields(); }
    /* 2 */ virtual void Reserved4() {}
    /* 3 */ virtual void Reserved5() {}
    /* 4 */ virtual void UpdateDataFields();
    /* 5 */ virtual void UpdateListFields();
    /* 6 */ virtual void UpdateLookupDataSet();

private:
    TField* ColumnField() const { return FColumn->GetField(); }
    TField* LookupField() const;
    void CheckPropertyChange() const;
    void CheckCircularLink();
    void SetDefinedByField(bool Value);
    bool ComputeActive() const;
    void UpdateActiveState();
    void UpdateDefinedState();
    void FillLookupCache();
    // Stores Value in Stored and runs Update; when Update raises, the old
    // value comes back.
    template <class T>
    void StoreAndUpdate(T& Stored, const T& Value, void (TDBLookupDataQz::*Update)());

    ILookupColumnQz* FColumn;
    std::unique_ptr<TDataSourceLinkQz> FKeyLink;
    std::unique_ptr<TDataSource> FInternalSource;
    TFieldsArrQz FKeyFields;
    bool FActive = false;
    TDataSet* FLookupDataSet = nullptr;
    TField* FDisplayField = nullptr;
    String FLookupDisplayFieldName;
    bool FDefined = false;
    String FLookupKeyFieldNames;
    TFieldsArrQz FLookupKeyFields;
    std::unique_ptr<TListSourceLinkQz> FListLink;
    bool FListUsable = false;
    TLookupListQz FCache;
    bool FUpdating = false;
    bool FLookupCache = true;
    bool FDefinedByField = false;
    String FKeyFieldNames;
};
