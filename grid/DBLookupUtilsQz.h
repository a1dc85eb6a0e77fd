// The lookup definition of a grid column: which key fields of the grid's
// dataset select a display value in another dataset. Present here as the
// column's view of it: an empty definition, neither defined nor active.
#pragma once

#include "DB.h"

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

private:
    TPersistent* FColumn;
    String FKeyFieldNames;
    bool FLookupCache = true;
    TDataSet* FLookupDataSet = nullptr;
    String FLookupDisplayFieldName;
    String FLookupKeyFieldNames;
};
