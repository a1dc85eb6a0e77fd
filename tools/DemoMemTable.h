// The in-memory table of the grid demo: the layer's memory data set with
// what a data grid asks of an in-memory table to group its rows: the view
// is the stored records in their order, a record is read through a data
// link whose window holds every record, and the aggregates are computed
// from the stored rows when asked.
#pragma once

#include "DB.h"
#include "MemDataSet.h"
#include "ToolCtrlsQz.h"

#include <memory>
#include <vector>

class TDemoMemTable : public TMemDataSet, public IMemTableQz {
public:
    using TMemDataSet::TMemDataSet;

    void RecalcAggregates(Integer) override {}
    // Count of the non-null values of FieldName (the record count for an
    // empty name), sum and average of those that are numbers (a text column
    // has none); the least and the greatest value.
    void GetAggregatesValues(Pointer, Integer, TMemTableAggrKindsQz, Variant (&Values)[5],
                             const String& FieldName) override
    {
        GetRangeAggregatesValues(FieldName, String(), String(), Values);
    }
    void GetRangeAggregatesValues(const String& FieldName, const String&, const String&,
                                  Variant (&Values)[5]) override
    {
        const Integer column = FieldName.isEmpty() ? -1 : FieldByName(FieldName)->GetFieldNo() - 1;
        double sum = 0;
        int count = 0, numbers = 0;
        Variant least = Null(), greatest = Null();
        for (Integer i = 0; i < StoredRowCount(); ++i) {
            const Variant value = column < 0 ? Variant(0) : StoredRow(i)[size_t(column)];
            if (VarIsNull(value))
                continue;
            ++count;
            if (VarIsNumeric(value)) {
                sum += value.AsDouble();
                ++numbers;
            }
            if (VarIsNull(least) || value < least)
                least = value;
            if (VarIsNull(greatest) || value > greatest)
                greatest = value;
        }
        Values[makSumQz] = numbers ? Variant(sum) : Null();
        Values[makCountQz] = Variant(count);
        Values[makAvgQz] = numbers ? Variant(sum / numbers) : Null();
        Values[makMinQz] = least;
        Values[makMaxQz] = greatest;
    }
    std::shared_ptr<IMemTableDataFieldValueListQz> GetFieldValueList(const String&) override { return nullptr; }
    String GetLikeWildcard() override { return QStringLiteral("*"); }
    bool GetTreeViewMode() override { return false; }
    Integer GetCurrentRecordIndex() override { return GetState() == dsInsert ? -1 : GetRecNo() - 1; }
    Integer GetViewRecordCount() override { return GetRecordCount(); }
    void MoveToViewIndex(Integer Index) override
    {
        if (Index >= 0 && GetState() == dsBrowse)
            Window().SetActiveRecord(Index);
    }
    void RequestMoreViewRows(Integer) override {}
    void ViewScrolledTo(Integer) override {}
    void RegisterClientGrid(TObject*) override {}
    void UnregisterClientGrid(TObject*) override {}
    TObject* GetCurrentRecordObject() override { return nullptr; }
    bool GetViewNodeExpanded(Integer) override { return false; }
    void SetViewNodeExpanded(Integer, bool) override {}
    void BeginChange() override {}
    void EndChange(bool) override {}
    void EnterRecordReading(Integer Index) override
    {
        FReadingSaved.push_back(Window().GetActiveRecord());
        Window().SetActiveRecord(Index);
    }
    void LeaveRecordReading() override
    {
        Window().SetActiveRecord(FReadingSaved.back());
        FReadingSaved.pop_back();
    }

private:
    // A link whose buffer holds every record: making one of them active
    // makes the fields read it.
    TDataLink& Window()
    {
        if (!FWindow.GetDataSource()) {
            FWindowSource.SetDataSet(this);
            FWindow.SetDataSource(&FWindowSource);
        }
        FWindow.SetBufferCount(GetRecordCount());
        return FWindow;
    }

    TDataSource FWindowSource{nullptr};
    TDataLink FWindow;
    std::vector<Integer> FReadingSaved;
};
