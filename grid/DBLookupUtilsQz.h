// The lookup definition of a grid column: which key fields of the grid's
// dataset select a display value in another dataset. Present here as the
// column's view of it: an empty definition, neither defined nor active;
// and the sorted cache of a lookup dataset's (key, display) pairs.
#pragma once

#include "DB.h"

#include <vector>

class TDBLookupDataQz : public TPersistent {
    T_CLASS(TDBLookupDataQz, TPersistent)
public:
    explicit TDBLookupDataQz(TPersistent* Column) : FColumn(Column) {}
    TPersistent* GetOwner() const override { return FColumn; }
    // Another definition's values in effect.
    void Assign(TPersistent* Source) override;

    const String& GetKeyFieldNames() const { return FKeyFieldNames; }
    void SetKeyFieldNames(const String& Value) { FKeyFieldNames = Value; }
    bool GetLookupCache() const { return FLookupCache; }
    void SetLookupCache(bool Value) { FLookupCache = Value; }
    TDataSet* GetLookupDataSet() const { return FLookupDataSet; }
    void SetLookupDataSet(TDataSet* Value) { FLookupDataSet = Value; }
    const String& GetLookupDisplayFieldName() const { return FLookupDisplayFieldName; }
    void SetLookupDisplayFieldName(const String& Value) { FLookupDisplayFieldName = Value; }
    const String& GetLookupKeyFieldNames() const { return FLookupKeyFieldNames; }
    void SetLookupKeyFieldNames(const String& Value) { FLookupKeyFieldNames = Value; }

    bool GetLookupActive() const { return false; }
    bool GetLookupDefined() const { return false; }
    bool GetDefinedByField() const { return false; }
    // The grid's fields changed.
    void DataFieldsChanged() {}
    // The display value for the grid's current record; Null here.
    void GetDisplayValue(Variant& Value) const { Value = Null(); }

private:
    TPersistent* FColumn;
    String FKeyFieldNames;
    bool FLookupCache = true;
    TDataSet* FLookupDataSet = nullptr;
    String FLookupDisplayFieldName;
    String FLookupKeyFieldNames;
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
