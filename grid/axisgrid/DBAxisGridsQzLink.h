// The axis grid's data link.
#pragma once

#include "DBAxisGridsQzBars.h"

// The data link: maps bars to fields and hands the dataset's notifications
// to the grid.

class TAxisGridDataLinkQz : public TDataLink {
    T_CLASS(TAxisGridDataLinkQz, TDataLink)
public:
    static constexpr Integer MaxMapCount = 0x0FFFFFFF;

    explicit TAxisGridDataLinkQz(TCustomDBAxisGridQz* Grid) : FGrid(Grid) {}
    ~TAxisGridDataLinkQz() override;

    TCustomDBAxisGridQz* GetGrid() const { return FGrid; }
    // Appends the field's index (-1 for a missing field in sparse mode).
    bool AddMapping(const String& FieldName);
    void ClearMapping();
    TField* GetFields(Integer Index) const;
    bool GetDefaultFields() const;
    Integer GetMapCount() const { return FMapCount; }
    Integer GetMapCapacity() const { return FMapCapacity; }
    bool GetSparseMap() const { return FSparseMap; }
    void SetSparseMap(bool Value) { FSparseMap = Value; }
    bool GetInUpdateData() const { return FInUpdateData; }
    void SetInUpdateData(bool Value) { FInUpdateData = Value; }
    bool GetModified() const { return FModified; }
    void SetModified() { FModified = true; }
    const String& GetLastBookmark() const { return FLastBookmark; }
    TDataSetState GetSavedState() const { return FSavedState; }
    // With pending editor changes reloads the cell; else cancels the edit.
    void Reset();

    // Public so that tests and the grid can run them as the dataset would.
    void ActiveChanged() override;
    void CheckBrowseMode() override;
    void DataEvent(TDataEvent Event, NativeInt Info) override;
    void DataSetChanged() override;
    void DataSetScrolled(Integer Distance) override;
    void EditingChanged() override;
    void FocusControl(TField*& Field) override;
    void LayoutChanged() override;
    void RecordChanged(TField* Field) override;
    void UpdateData() override;

private:
    void TakeBookmark();

    Integer FMapCount = 0;
    std::vector<Integer> FFieldMap;
    Integer FMapCapacity = 0;
    TCustomDBAxisGridQz* FGrid;
    bool FInUpdateData = false;
    bool FSparseMap = false;
    bool FModified = false;
    String FLastBookmark;
    TDataSetState FSavedState = dsInactive;
};
