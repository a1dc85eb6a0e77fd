// The data grid's selection: records, a rectangle of cells, whole columns
// or everything.
#pragma once

#include "DBGridQzColumns.h"
#include "ObjectRef.h"

#include <array>

// Selection: records, a rectangle of cells, whole columns or everything.
//
// Other names of the same operations: SelectColumn is Select,
// ExtendToColumn SelectShift, ToggleColumn InvertSelect, Rect.Select
// SetCorner, DropEmptySelection UpdateState, AssignSelection Assign,
// IsDataCellSelected IsCellSelected, SyncWithColumns Refresh and
// LinkActiveChanged the selection's LinkActive (the grid's LinkActive
// calls it).

// A data cell: a data column index (-1 none) and a record's bookmark
// string (empty none).
struct TDBCell {
    Integer Col = -1;
    String Row;
};

class TDBGridQzSelection;
class TBookmarkListQz;

// The whole columns of a selection, in ascending collection index.
class TDBGridQzSelectionCols : public TColumnsQzList {
    T_CLASS(TDBGridQzSelectionCols, TColumnsQzList)
public:
    TDBGridQzSelectionCols(TDBGridQzSelection* Selection, TCustomDBGridQz* Grid);

    TCustomDBGridQz* GetGrid() const { return FGrid; }
    // Both nil once their column is freed.
    TColumnQz* GetAnchor() const { return FAnchor; }
    TColumnQz* GetExtentColumn() const { return FExtentColumn; }
    // The columns the running Shift-extension changed.
    TColumnsQzList* GetExtentChangedCols() const { return FExtentChangedCols.get(); }

    // Inserts in collection-index order; appending notifies the selection.
    void AddSorted(TColumnQz* Column);
    // Repaints the listed columns, empties the list and drops the kind.
    void Clear();
    // Keep adds Column to the listed ones instead of replacing them.
    void SelectColumn(TColumnQz* Column, bool Keep);
    void ToggleColumn(TColumnQz* Column);
    // Extends from the anchor to Column with the anchor's state, undoing
    // what the previous extension changed beyond Column.
    void ExtendToColumn(TColumnQz* Column);
    // Drops columns that left the grid, also as the anchor, the extent or
    // a changed column, and restores the order.
    void SyncWithColumns();
    void GetGridRect(TGridRect& Rect);

private:
    bool Listed(TColumnQz* Column) const { return IndexOf(Column) >= 0; }
    void InvalidateColumn(TColumnQz* Column);
    void ExtendStep(TColumnQz* Column, Integer Index, bool Apply, bool AnchorListed, Integer AnchorIndex);

    TDBGridQzSelection* FSelection;
    TCustomDBGridQz* FGrid;
    // The grid's code may free them between two presses.
    TObjectRef<TColumnQz> FAnchor;
    TObjectRef<TColumnQz> FExtentColumn;
    std::unique_ptr<TColumnsQzList> FExtentChangedCols;
};

// A rectangle of data cells between an anchor and the cell the last
// extension reached; its rows are ordered by the data set.
class TDBGridQzSelectionRect : public TObject {
    T_CLASS(TDBGridQzSelectionRect, TObject)
public:
    TDBGridQzSelectionRect(TDBGridQzSelection* Selection, TCustomDBGridQz* Grid);

    TDBCell GetAnchor() const { return FAnchor; }
    TDBCell GetExtentCell() const { return FExtentCell; }
    void Clear();
    // Extend keeps the anchor; repaints only what changed.
    void Select(Integer DataCol, const String& Bookmark, bool Extend);
    bool CellSelected(Integer DataCol, const String& Bookmark);
    String GetTopRow();
    String GetBottomRow();
    Integer GetLeftCol();
    Integer GetRightCol();
    // Client pixels of the cells between the two corners; rows outside
    // the buffered records are clamped to the first or last visible row.
    TRect CalcBoundsRect(Integer Col1, const String& Row1, Integer Col2, const String& Row2);
    void GetGridRect(TGridRect& Rect);
    // The grid has a data set and an active link.
    bool IsDataReady();

private:
    void CheckDataReady(const char* Message);
    Integer CompareRows(const String& Row1, const String& Row2);
    Integer FindRowIndexByBookmark(const String& Bookmark);
    void InvalidateChange(const TDBCell& OldAnchor, const TDBCell& OldExtent);

    TDBGridQzSelection* FSelection;
    TCustomDBGridQz* FGrid;
    TDBCell FAnchor;
    TDBCell FExtentCell;
};

// One kind of selection at a time. Without a grid (the search snapshot)
// it touches no grid at all.
class TDBGridQzSelection : public TObject {
    T_CLASS(TDBGridQzSelection, TObject)
public:
    explicit TDBGridQzSelection(TCustomDBGridQz* Grid);
    ~TDBGridQzSelection() override;

    TCustomDBGridQz* GetGrid() const { return FGrid; }
    TDBGridQzSelectionType GetSelectionType() const { return FSelectionType; }
    void SetSelectionType(TDBGridQzSelectionType Value);
    TDBGridQzSelectionCols* GetColumns() const { return FColumns.get(); }
    TDBGridQzSelectionRect* GetRect() const { return FRect.get(); }
    // The grid's selected records, or the own list without a grid.
    TBookmarkListQz* GetRows() const;

    bool IsDataCellSelected(Integer DataCol, const String& Bookmark);
    void Clear();
    void SelectAll();
    void LinkActiveChanged(bool Active);
    void GetSelectedGridRect(TGridRect& Rect);
    void AssignSelection(TDBGridQzSelection* Source);
    // The records or the columns ran out: the kind becomes gstNon.
    void DropEmptySelection();

    virtual void Changed();

private:
    void CopyRows(TDBGridQzSelection* Source);
    bool OwnRowsHold(const String& Bookmark) const;
    void ShowEditorAgain();

    TCustomDBGridQz* FGrid;
    TDBGridQzSelectionType FSelectionType = gstRecordBookmarks;
    std::unique_ptr<TDBGridQzSelectionCols> FColumns;
    std::unique_ptr<TDBGridQzSelectionRect> FRect;
    std::unique_ptr<TBookmarkListQz> FOwnRows;
};
