// The data grid's search object: the incremental search with its buffer
// and timer 2, the search panel's searching state, and the search panel's
// record filter hooked into the data set or the memory table, and the
// found-text highlights painted in cells. The grid owns one and forwards
// its operations of the same names to it.
#pragma once

#include "DBGridQzSearch.h"

#include "DB.h"
#include "ObjectRef.h"

#include <memory>

class TCustomDBGridQz;
class TColumnQz;
class TDBGridQzSelection;

class TDBGridIncSearchQz : public IDBGridIncSearchQz {
public:
    explicit TDBGridIncSearchQz(TCustomDBGridQz* Grid);
    ~TDBGridIncSearchQz() override;

    void IncrementalSearch(const String& Added, Integer Timeout, Integer Direction) override;
    void StopInplaceSearch() override;
    bool GetInIncSearch() const override { return FInIncSearch; }
    const String& GetIncSearchText() const override { return FIncSearchText; }
    Integer GetIncSearchTimeout() const override { return FIncSearchTimeout; }
    bool IsIncSearchTimerOn() const override { return FIncSearchTimerOn; }
    void StartIncSearchTimer() override;
    void StopIncSearchTimer() override;
    void DeleteLastIncSearchChar() override;

    bool GetSearchingState() const override;
    void SetSearchingState(bool Value) override;

    void ApplySearchFilter(const String& Text) override;
    void CancelSearchFilter() override;
    void SearchFilterRecord(TDataSet* DataSet, bool& Accept) override;
    void RestoreFilterRecordHandler() override;
    void CheckSearchFilterDataSet() override;
    TDataSet* GetSearchFilterDataSet() const override { return FSearchFilterDataSet; }
    const String& GetSearchText() const override { return FSearchText; }
    void ComponentRemoved(TComponent* AComponent) override;
    void MemTableReleased(IMemTableQz* Table) override;

    void AddHighlightTextParams(TGridHighlightTextParamsQz* Params) override;
    void RemoveHighlightTextParams(TGridHighlightTextParamsQz* Params) override;
    const std::vector<TGridHighlightTextParamsQz*>& GetHighlightTextParamsList() const override
    {
        return FHighlightTextParamsList;
    }
    void PaintHighlightedText(TCanvas* Canvas, TColumnQz* Column, const TRect& Rect, const String& Text, Integer DX,
                              Integer DY, TAlignment Alignment, bool WordWrap, bool VCenter) override;
    bool HasCellHighlights() override;
    void PaintCellHighlights(TCanvas* Canvas, TColumnQz* Column, const TRect& Rect, const String& Text, Integer DX,
                             Integer DY, TAlignment Alignment, bool WordWrap, bool VCenter) override;

private:
    void SearchStep(const String& Candidate, Integer Direction, String& Found);
    TColumnQz* IncSearchColumn();
    String FoundCellText(TColumnQz* Column, bool DisplayText);
    void RefilterHookedDataSet(TDataSet* DataSet);
    String SearchedColumnText(TColumnQz* Column);
    bool IsSearchSelectedRecord(TDataSet* DataSet);

    TCustomDBGridQz* FGrid;
    // The incremental search.
    String FIncSearchText;
    bool FInIncSearch = false;
    Integer FIncSearchTimeout = -1;
    bool FIncSearchTimerOn = false;
    // The searching state of a search panel inside the grid.
    bool FSearching = false;
    // The search filter: its text, the hooked data set with its own record
    // test and filtering, or the memory table's filter handle.
    String FSearchText;
    // The grid's selection when the filter began, held without a grid, and
    // its selected columns, which the grid's code may free while the
    // filter stays.
    std::unique_ptr<TDBGridQzSelection> FSelectionSnapshot;
    std::vector<TObjectRef<TColumnQz>> FSnapshotColumns;
    TDataSet* FSearchFilterDataSet = nullptr;
    TFilterRecordEvent FSavedFilterRecord;
    bool FSavedFiltered = false;
    Integer FMemTableFilterHandle = 0;
    std::vector<TGridHighlightTextParamsQz*> FHighlightTextParamsList;
};
