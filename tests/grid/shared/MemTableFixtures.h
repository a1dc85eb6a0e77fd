// An in-memory table for the grid tests: the layer's memory dataset that
// also keeps aggregates and value lists, computed from its stored rows
// when asked. It logs the record moves it is asked for and may refuse them.
#pragma once

#include "DBGridQzGrid.h"
#include "DBGridQzSearch.h"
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

class FakeMemTable : public TMemDataSet, public IMemTableQz, public IMemTableRecordsMoveQz {
public:
    using TMemDataSet::TMemDataSet;

    // "<records> to <ToRecNo> level <Level> check|move"
    std::vector<String> Moves;
    bool MoveAllowed = true;
    bool MoveRecords(TBMListQz* BookmarkList, Integer ToRecNo, bool CheckOnly, Integer Level) override
    {
        Moves.push_back(QStringLiteral("%1 to %2 level %3 %4")
                            .arg(BookmarkList->GetCount())
                            .arg(ToRecNo)
                            .arg(Level)
                            .arg(CheckOnly ? "check" : "move"));
        return MoveAllowed;
    }

    int Recalcs = 0;
    std::vector<String> AskedFields;
    bool TreeView = false;

    bool GetTreeViewMode() override { return TreeView; }
    // RecNo - 1, or InsertIndex while inserting (-1 unless a test places
    // the new record).
    Integer InsertIndex = -1;
    Integer GetCurrentRecordIndex() override { return GetState() == dsInsert ? InsertIndex : GetRecNo() - 1; }

    Integer GetViewRecordCount() override { return GetRecordCount(); }
    std::vector<Integer> ViewMoves;
    // A real table shows another view record for drawing without ending an
    // edit and without scrolling its grids; this one moves the record the
    // fields read (as a grid's link does) only while browsing.
    void MoveToViewIndex(Integer Index) override
    {
        ViewMoves.push_back(Index);
        if (Index < 0 || GetState() != dsBrowse)
            return;
        if (!ViewLink.GetDataSource()) {
            ViewSource.SetDataSet(this);
            ViewLink.SetDataSource(&ViewSource);
        }
        ViewLink.SetBufferCount(GetRecordCount()); // its window starts at the first record
        ViewLink.SetActiveRecord(Index);
    }
    // The counts of more view rows each request asked for.
    std::vector<Integer> ViewRowRequests;
    void RequestMoreViewRows(Integer Count) override { ViewRowRequests.push_back(Count); }
    // The first visible view index of each scroll of a grid.
    std::vector<Integer> ViewScrolls;
    void ViewScrolledTo(Integer Index) override { ViewScrolls.push_back(Index); }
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
    TDataSource ViewSource{nullptr};
    TDataLink ViewLink;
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

    // The change bracket: its depth, and each end's Refresh.
    int ChangeDepth = 0;
    std::vector<bool> EndChanges;
    void BeginChange() override { ++ChangeDepth; }
    void EndChange(bool Refresh) override
    {
        --ChangeDepth;
        EndChanges.push_back(Refresh);
    }
    // Record reading moves the record the fields read and puts it back;
    // ReadingDepth is 0 whenever every enter was left.
    int ReadingDepth = 0;
    int Readings = 0;
    std::vector<Integer> ReadingSaved;
    void EnterRecordReading(Integer Index) override
    {
        ++ReadingDepth;
        ++Readings;
        if (!ViewLink.GetDataSource()) {
            ViewSource.SetDataSet(this);
            ViewLink.SetDataSource(&ViewSource);
        }
        ViewLink.SetBufferCount(GetRecordCount());
        ReadingSaved.push_back(ViewLink.GetActiveRecord());
        ViewLink.SetActiveRecord(Index);
    }
    void LeaveRecordReading() override
    {
        --ReadingDepth;
        ViewLink.SetActiveRecord(ReadingSaved.back());
        ReadingSaved.pop_back();
    }
    // Tells the registered clients that take data-rows notifications.
    void NotifyClients(Integer Index, Integer Kind, Integer OtherIndex = -1)
    {
        for (TObject* client : std::vector<TObject*>(ClientGrids))
            if (auto* receiver = dynamic_cast<IGridDataRowsNotificationQz*>(client))
                receiver->DataRowsChanged(Index, Kind, OtherIndex);
    }
    // Record edits through the data set, each told to the clients after.
    void AppendRecord(const std::vector<Variant>& Values)
    {
        Append();
        for (std::size_t i = 0; i < Values.size(); ++i)
            Fields().GetField(Integer(i))->SetValue(Values[i]);
        Post();
        NotifyClients(GetRecNo() - 1, 0);
    }
    void ChangeRecord(Integer Index, const String& FieldName, const Variant& Value)
    {
        SetRecNo(Index + 1);
        Edit();
        FieldByName(FieldName)->SetValue(Value);
        Post();
        NotifyClients(Index, 1);
    }
    void DeleteRecord(Integer Index)
    {
        SetRecNo(Index + 1);
        Delete();
        NotifyClients(Index, 2);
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

    // "<field> <from>..<to>" of each range asked; the answer is RangeValues.
    std::vector<String> AskedRanges;
    Variant RangeValues[5];
    void GetRangeAggregatesValues(const String& FieldName, const String& FromBookmark, const String& ToBookmark,
                                  Variant (&Values)[5]) override
    {
        AskedRanges.push_back(FieldName + " " + FromBookmark + ".." + ToBookmark);
        std::copy(std::begin(RangeValues), std::end(RangeValues), std::begin(Values));
    }

    String LikeWildcard = QStringLiteral("*");
    String GetLikeWildcard() override { return LikeWildcard; }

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

// A memory table whose view is a tree: each record's node level is set by
// the test; children are the records right below with a deeper level.
class TreeMemTable : public FakeMemTable, public IMemTreeViewQz {
public:
    using FakeMemTable::FakeMemTable;
    std::vector<Integer> Levels;
    std::vector<std::pair<Integer, bool>> Toggles;
    Integer ToggleAnswer = 0;
    int Refreshes = 0;

    Integer GetViewNodeLevel(Integer Index) override { return Levels.at(Index); }
    bool GetViewNodeHasChildren(Integer Index) override
    {
        return Index + 1 < Integer(Levels.size()) && Levels[Index + 1] > Levels[Index];
    }
    bool GetViewNodeHasNextSibling(Integer Index, Integer Level) override
    {
        for (std::size_t i = Index + 1; i < Levels.size(); ++i) {
            if (Levels[i] < Level)
                return false;
            if (Levels[i] == Level)
                return true;
        }
        return false;
    }
    Integer ToggleViewNode(Integer Index, bool Expand) override
    {
        Toggles.push_back({Index, Expand});
        SetViewNodeExpanded(Index, Expand);
        return ToggleAnswer;
    }
    void RefreshViewPosition() override { ++Refreshes; }
};
