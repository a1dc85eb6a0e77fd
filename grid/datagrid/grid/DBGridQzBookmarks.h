// The data grid's list of selected records.
#pragma once

#include "DBGridQzTypes.h"

// The grid's list of selected records. The grid's selection works through
// it; it tells the selection when it gains or loses entries (the
// selection's DropEmptySelection is UpdateState of other documents).
class TBookmarkListQz : public TBMListQz {
    T_CLASS(TBookmarkListQz, TBMListQz)
public:
    explicit TBookmarkListQz(TCustomDBGridQz* Grid);
    ~TBookmarkListQz() override;

    // Nil while the list is being destroyed.
    TCustomDBGridQz* GetGrid() const { return FGrid; }
    // The in-memory table's records copied by AssignSelectedNodes; not owned.
    TObjectList* GetNodes() const { return FNodes.get(); }

    // The grid rows of the selected records on screen, all columns; (-1, -1,
    // -1, -1) when none shows.
    void GetSelectionRect(TGridRect& Rect);
    // Empties the list, then takes the records Source marks as selected in
    // the current view of Source's in-memory table.
    void AssignSelectedNodes(TBookmarkListQz* Source);

    TDataSet* GetDataSet() override;
    void InvalidateOwner() override;
    // Selecting in an empty dataset does nothing; else the current row
    // repaints.
    void SetCurrentRowSelected(bool Value) override;
    void StringsChanged(TObject* Sender) override;
    void UpdateSelectionState() override;
    void Clear() override;

private:
    bool IsCurrentRecordListed();
    // The grid's selection; nil without a grid.
    TDBGridQzSelection* GridSelection() const;

    TCustomDBGridQz* FGrid;
    std::unique_ptr<TObjectList> FNodes;
};
