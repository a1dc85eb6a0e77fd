// An in-memory table for the grid tests: the layer's memory dataset that
// also keeps aggregates, computed from its stored rows when asked.
#pragma once

#include "MemDataSet.h"
#include "ToolCtrlsQz.h"

class FakeMemTable : public TMemDataSet, public IMemTableQz {
public:
    using TMemDataSet::TMemDataSet;

    int Recalcs = 0;
    std::vector<String> AskedFields;

    void RecalcAggregates(Integer) override { ++Recalcs; }
    // Sum, count and average of the non-null values of FieldName (the
    // record count for an empty name); min and max stay Null.
    void GetAggregatesValues(Pointer, Integer, TMemTableAggrKindsQz, Variant (&Values)[5],
                             const String& FieldName) override
    {
        AskedFields.push_back(FieldName);
        const Integer column = FieldName.isEmpty() ? -1 : FieldByName(FieldName)->GetFieldNo() - 1;
        double sum = 0;
        int count = 0;
        for (Integer i = 0; i < StoredRowCount(); ++i) {
            const Variant value = column < 0 ? Variant(0) : StoredRow(i)[column];
            if (!VarIsNull(value)) {
                sum += value.AsDouble();
                ++count;
            }
        }
        for (Variant& value : Values)
            value = Null();
        Values[makSumQz] = count ? Variant(sum) : Null();
        Values[makCountQz] = Variant(count);
        Values[makAvgQz] = count ? Variant(sum / count) : Null();
    }
};
