// An in-memory table for the grid tests: the layer's memory dataset that
// also keeps aggregates and value lists, computed from its stored rows
// when asked.
#pragma once

#include "MemDataSet.h"
#include "ToolCtrlsQz.h"

#include <memory>
#include <set>

// The sorted distinct texts of one stored column; remembers the filter
// text it was given.
class FakeValueList : public IMemTableDataFieldValueListQz {
public:
    std::unique_ptr<TStringList> Values = std::make_unique<TStringList>();
    String FilterText;
    TStringList* GetValues() override { return Values.get(); }
    void SetFilterText(const String& Value) override { FilterText = Value; }
};

class FakeMemTable : public TMemDataSet, public IMemTableQz {
public:
    using TMemDataSet::TMemDataSet;

    int Recalcs = 0;
    std::vector<String> AskedFields;
    bool TreeView = false;

    bool GetTreeViewMode() override { return TreeView; }
    // RecNo - 1, or -1 while inserting.
    Integer GetCurrentRecordIndex() override { return GetState() == dsInsert ? -1 : GetRecNo() - 1; }

    Integer GetViewRecordCount() override { return GetRecordCount(); }
    std::vector<Integer> ViewMoves;
    void MoveToViewIndex(Integer Index) override
    {
        ViewMoves.push_back(Index);
        // A real table shows another view record without ending an edit;
        // this one moves only while browsing.
        if (Index >= 0 && GetState() == dsBrowse)
            SetRecNo(Index + 1);
    }
    std::vector<TObject*> ClientGrids;
    void RegisterClientGrid(TObject* Grid) override { ClientGrids.push_back(Grid); }
    void UnregisterClientGrid(TObject* Grid) override { std::erase(ClientGrids, Grid); }
    // One object per stored row, made on first use.
    TObject* GetCurrentRecordObject() override
    {
        const Integer index = GetRecNo() - 1;
        if (Integer(RecordObjects.size()) <= index)
            RecordObjects.resize(index + 1);
        if (!RecordObjects[index])
            RecordObjects[index] = std::make_unique<TObject>();
        return RecordObjects[index].get();
    }
    std::vector<std::unique_ptr<TObject>> RecordObjects;
    // The view indexes whose node is expanded.
    std::set<Integer> Expanded;
    bool GetViewNodeExpanded(Integer Index) override { return Expanded.count(Index) > 0; }
    void SetViewNodeExpanded(Integer Index, bool Value) override
    {
        if (Value)
            Expanded.insert(Index);
        else
            Expanded.erase(Index);
    }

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

    std::shared_ptr<FakeValueList> LastValueList;
    std::shared_ptr<IMemTableDataFieldValueListQz> GetFieldValueList(const String& FieldName) override
    {
        LastValueList = std::make_shared<FakeValueList>();
        const Integer column = FieldByName(FieldName)->GetFieldNo() - 1;
        LastValueList->Values->SetSorted(true);
        LastValueList->Values->SetDuplicates(dupIgnore);
        for (Integer i = 0; i < StoredRowCount(); ++i)
            LastValueList->Values->Add(VarToStr(StoredRow(i)[column]));
        return LastValueList;
    }
};
