// The search and tree services of an in-memory table the data grid asks
// for, the highlighted search text, and what the grid knows of its search
// object and of the find dialog.
#pragma once

#include "DBGridQzColumns.h"

#include <functional>
#include <memory>
#include <vector>

// Search and tree services of an in-memory table, asked through
// dynamic_cast beside IMemTableQz.

// The tree of the table's view: each view record's node.
class IMemTreeViewQz {
public:
    virtual ~IMemTreeViewQz() = default;
    // 0 for a top-level node.
    virtual Integer GetViewNodeLevel(Integer Index) = 0;
    virtual bool GetViewNodeHasChildren(Integer Index) = 0;
    // A further sibling follows the node's ancestor at Level (1 .. the
    // node's level).
    virtual bool GetViewNodeHasNextSibling(Integer Index, Integer Level) = 0;
    // Expands or collapses the node; answers the record number to show, 0
    // for none.
    virtual Integer ToggleViewNode(Integer Index, bool Expand) = 0;
    // Puts the view back on the data set's current record.
    virtual void RefreshViewPosition() = 0;
    // Strips at or beyond this level keep the row line under them; -1 for
    // no limit.
    virtual Integer GetTreeLineLevelLimit() { return -1; }
};

// The table's own moving of records: the records of BookmarkList go
// before record ToRecNo of the view (1-based) at tree level Level (-1
// outside a tree); with CheckOnly it only answers whether they may.
class IMemTableRecordsMoveQz {
public:
    virtual ~IMemTableRecordsMoveQz() = default;
    virtual bool MoveRecords(TBMListQz* BookmarkList, Integer ToRecNo, bool CheckOnly, Integer Level) = 0;
};

// Record filters registered with the table; handles are above 0.
class IMemTableFilterQz {
public:
    virtual ~IMemTableFilterQz() = default;
    virtual Integer RegisterRecordFilter(const TFilterRecordEvent& Filter) = 0;
    virtual void ReapplyRecordFilter(Integer Handle) = 0;
    virtual void RemoveRecordFilter(Integer Handle) = 0;
};

// A text painted highlighted in the cells of some columns.
class TGridHighlightTextParamsQz : public TPersistent {
    T_CLASS(TGridHighlightTextParamsQz, TPersistent)
public:
    bool Active = false;
    String Text;
    TColor Color = clNone;
    TColumnsQzList* GetColumns() const { return FColumns.get(); }

private:
    std::unique_ptr<TColumnsQzList> FColumns = std::make_unique<TColumnsQzList>();
};

// The grid's search object as the grid keeps it (Private().IncSearch): the
// incremental search, the search panel's searching state, its record
// filter and the found-text highlights. A member the grid also has
// forwards from the grid's.
class IDBGridIncSearchQz {
public:
    virtual ~IDBGridIncSearchQz() = default;
    virtual void IncrementalSearch(const String& Added, Integer Timeout, Integer Direction) = 0;
    virtual void StopInplaceSearch() = 0;
    virtual bool GetInIncSearch() const = 0;
    virtual const String& GetIncSearchText() const = 0;
    virtual Integer GetIncSearchTimeout() const = 0;
    virtual bool IsIncSearchTimerOn() const = 0;
    // Timer 2 with IncSearchTimeout when that is 0 or more; its expiry ends
    // the search (also known as StartInplaceSearchTimer and
    // StopInplaceSearchTimer).
    virtual void StartIncSearchTimer() = 0;
    virtual void StopIncSearchTimer() = 0;
    // Backspace while searching: the buffer loses its last character (a
    // surrogate pair counts as one), the current row repaints and timer 2
    // starts again; nothing is searched.
    virtual void DeleteLastIncSearchChar() = 0;
    virtual bool GetSearchingState() const = 0;
    virtual void SetSearchingState(bool Value) = 0;
    virtual void ApplySearchFilter(const String& Text) = 0;
    virtual void CancelSearchFilter() = 0;
    // The record test installed as the data set's OnFilterRecord.
    virtual void SearchFilterRecord(TDataSet* DataSet, bool& Accept) = 0;
    // Gives the hooked data set its own OnFilterRecord and Filtered back
    // (also known as ReleaseFilterHook).
    virtual void RestoreFilterRecordHandler() = 0;
    // Restores when the hooked data set is no longer the grid's, or closed
    // (also known as CheckFilterDataSetChanged).
    virtual void CheckSearchFilterDataSet() = 0;
    virtual TDataSet* GetSearchFilterDataSet() const = 0;
    // The text of the applied search filter (empty: none).
    virtual const String& GetSearchText() const = 0;
    // A component is going away: a hooked data set is forgotten.
    virtual void ComponentRemoved(TComponent* AComponent) = 0;
    // The grid leaves Table: the filter registered with it goes.
    virtual void MemTableReleased(IMemTableQz* Table) = 0;

    // Found-text highlights painted in cells; the list does not own them.
    virtual void AddHighlightTextParams(TGridHighlightTextParamsQz* Params) = 0;
    virtual void RemoveHighlightTextParams(TGridHighlightTextParamsQz* Params) = 0;
    virtual const std::vector<TGridHighlightTextParamsQz*>& GetHighlightTextParamsList() const = 0;
    virtual void PaintHighlightedText(TCanvas* Canvas, TColumnQz* Column, const TRect& Rect, const String& Text,
                                      Integer DX, Integer DY, TAlignment Alignment, bool WordWrap, bool VCenter) = 0;
    // A data cell's highlights: the search panel's text while it searches,
    // then the registered highlights of the cell's column. HasCellHighlights
    // tells whether any can show.
    virtual bool HasCellHighlights() = 0;
    virtual void PaintCellHighlights(TCanvas* Canvas, TColumnQz* Column, const TRect& Rect, const String& Text,
                                     Integer DX, Integer DY, TAlignment Alignment, bool WordWrap, bool VCenter) = 0;
};

// Made by the search module for each grid.
std::unique_ptr<IDBGridIncSearchQz> NewDBGridIncSearchQz(TCustomDBGridQz* Grid);

// The find dialog: (grid, text, modal). Other shapes of the same hook:
// (grid, text) always modal, and (grid, modal) with an empty text.
using TDBGridQzFindDialogProcQz = std::function<void(TCustomDBGridQz* Grid, const String& Text, bool Modal)>;
// Set when the find dialog's module starts; a caller that finds it empty
// does nothing.
extern TDBGridQzFindDialogProcQz DBGridQzFindDialogProc;
