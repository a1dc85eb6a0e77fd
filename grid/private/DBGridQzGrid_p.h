// The data grid's state: what a TCustomDBGridQz keeps, shared with the
// grid's own objects (mouse, keyboard, painters, record move, hints,
// scrolling, layout) and its features, which reach it through the grid's
// Private(). Private to the grid library.
#pragma once

#include "DBGridQzGrid.h"

#include <vector>

class IDBGridFilterRowViewQz;
class IDBGridGroupPanelViewQz;
class IDBGridGroupedRowsQz;
class IDBGridGroupRowPainterQz;
class IDBGridIncSearchQz;
class IDBGridRowDetailViewQz;
class IDBGridRowPanelViewQz;
class TDBGridDataCellPainterQz;
class TDBGridHintsQz;
class TDBGridHoverQz;
class TDBGridIndicatorPainterQz;
class TDBGridKeyboardQz;
class TDBGridMouseQz;
class TDBGridRecordMoveQz;
class TDBGridSavedPositionQz;
class TDBGridScrollingQz;

struct TCustomDBGridQzPrivate {
    // A group row SelectDrawRecord selected, by its row: a handler drawing
    // the cell may free its node meanwhile, so the node is read again from
    // the rows. And whether it moved the table's view (a footer row does
    // not).
    struct TDrawGroupRow {
        Integer DataRow = -1;
        bool MovedView = false;
    };
    struct TLastTextMatchQz {
        String Bookmark;
        Integer Position = -1;
    };
    TDBGridOptions Options{dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines,
                           dgRowLines, dgTabs, dgConfirmDelete, dgCancelOnExit};
    TDBGridQzOptions OptionsQz{dghFixed3D, dghHighlightFocus, dghClearSelection, dghDialogFind,
                               dghColumnResize, dghColumnMove, dghExtendVertLines};
    TDBGridQzIndicatorOptions IndicatorOptions{gioShowRowIndicatorQz};
    bool AutoFitColWidths = false;
    std::unique_ptr<TColumnsQzList> SortMarkedColumns = std::make_unique<TColumnsQzList>();
    std::unique_ptr<TColumnsQzList> VisibleColumns = std::make_unique<TColumnsQzList>();
    TDBGridQzStyle* Style = nullptr;
    TDBGridQzCenter* Center = nullptr;
    std::unique_ptr<TSTDBGridQzFilter> STFilter;
    TStoredValueQz<TColor> EvenRowColor{clWindow};
    TStoredValueQz<TColor> OddRowColor{clWindow};
    std::unique_ptr<TDBGridFooterParamsQz> FooterParams;
    Integer FooterRowCount = 0;
    // Options.
    Integer FrozenCols = 0;
    Integer RowHeight = 0;
    Integer RowLines = 0;
    bool RowSizingAllowed = false;
    // Set when the user sized rows; RowHeightsChanged takes their height.
    bool RowsSizedByUser = false;
    TGridEditActionsQz EditActions;
    TEditButtonsShowOptionsQz EditButtonsShowOptions;
    bool SortLocal = false;
    std::unique_ptr<TDBGridQzSumList> SumList;
    // Life cycle and owned objects.
    bool InternalGrid = false;
    std::unique_ptr<TGridRowPanelQz> RowPanel;
    // The features' objects; each interface's header says what it does.
    std::unique_ptr<IDBGridRowPanelViewQz> RowPanelView;
    std::unique_ptr<IDBGridRowDetailViewQz> RowDetailView;
    std::unique_ptr<IDBGridFilterRowViewQz> FilterRowView;
    std::unique_ptr<IDBGridGroupPanelViewQz> GroupPanelView;
    std::unique_ptr<IDBGridGroupRowPainterQz> GroupRowPainter;
    std::unique_ptr<TGroupRowParamsQz> GroupRowParams;
    std::unique_ptr<TGroupFooterParamsQz> GroupFooterParams;
    std::unique_ptr<TDBGridTitleParamsQz> TitleParams;
    std::unique_ptr<TDBGridIndicatorParamsQz> IndicatorParams;
    std::unique_ptr<TBookmarkListQz> Bookmarks;
    std::unique_ptr<TDBGridQzSelection> Selection;
    std::unique_ptr<TChangeLink> TitleImageChangeLink;
    // The default data-row height since the font or options last changed;
    // the layout sets it, and the row panel to the panel's height.
    Integer DefaultDataRowHeight = 0;
    std::unique_ptr<IDBGridGroupedRowsQz> GroupedRows;
    // The group rows SelectDrawRecord selected, the innermost last.
    std::vector<TDrawGroupRow> DrawNodeStack;
    std::unique_ptr<TRowDetailPanelQz> RowDetailPanel;
    TRowDetailPanelControlQz* RowDetailPanelControl = nullptr; // owned as a component
    std::unique_ptr<TDBGridSearchPanelQz> SearchPanel;
    TDBGridSearchPanelControlQz* SearchPanelControl = nullptr; // owned as a component
    std::unique_ptr<IDBGridIncSearchQz> IncSearch;
    // The text search's last match, forgotten when the data set closes.
    TLastTextMatchQz LastTextMatch;
    String LoadingText;
    bool SumListRecalculating = false;
    std::unique_ptr<TGridEmptyDataInfoQz> EmptyDataInfo;
    std::unique_ptr<TGridTreeViewParamsQz> TreeViewParams;
    std::unique_ptr<TDBGridQzIndicatorTitle> IndicatorTitle;
    std::unique_ptr<TDBGridQzPopupMenuParams> PopupMenuParams;
    // Row model.
    Integer IndicatorWidth = 0;
    // The row-select check boxes' part of the indicator width.
    Integer IndicatorCheckBoxWidth = 0;
    bool IndicatorWidthChanged = false;
    // The record each SelectDrawRecord left, innermost last: a cell drawing
    // its record may read a neighbour's and come back to its own.
    std::vector<Integer> DrawSavedIndexes;
    // Scrolling.
    std::unique_ptr<TDBGridScrollingQz> Scrolling;
    // While set a record move does not end the incremental search.
    bool UpdatingFromIncSearch = false;
    // While set the data set follows the group tree's current node: its
    // record moves do not move the tree.
    bool PositioningGroupRecord = false;
    TDBGridQzAllowedSelections AllowedSelections{gstRecordBookmarks, gstRectangle, gstColumns, gstAll};
    // Widths.
    Integer MinAutoFitWidth = 0;
    Integer ContraColCount = 0;
    // The height of one text line of a data row, from the last layout.
    Integer DataLineHeight = 0;
    // Multi-title header tree.
    std::unique_ptr<THeadTreeNode> HeadTree;
    // Painting and hover.
    bool SnapshotShown = false;
    std::unique_ptr<TBitmap> Snapshot = std::make_unique<TBitmap>();
    std::unique_ptr<TDBGridIndicatorPainterQz> IndicatorPainter;
    std::unique_ptr<TDBGridDataCellPainterQz> DataCellPainter;
    std::unique_ptr<TDBGridHoverQz> Hover;
    std::unique_ptr<TDBGridKeyboardQz> Keyboard;
    // The presses, moves, releases, the auto-scroll and the tracking state.
    std::unique_ptr<TDBGridMouseQz> Mouse;
    // A resize inside a layout lock waits for UpdateAfterResize.
    bool ResizePending = false;
    // Record moving (tracking state 7).
    std::unique_ptr<TDBGridRecordMoveQz> RecordMove;
    std::unique_ptr<TDBGridSavedPositionQz> SavedPosition;
    std::unique_ptr<TDBGridHintsQz> Hints;
    // A tree node is being expanded or collapsed.
    bool ChangingTreeNode = false;
};
