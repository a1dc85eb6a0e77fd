// The data grid's vocabulary: its option sets, the kinds of cells and
// selections, the small enumerations its parts share, and the event types
// of the grid and its columns.
#pragma once

#include "DBAxisGridsQzGrid.h"
#include "DBCtrlsQz.h"
#include "DBGridQzFeatures.h"
#include "DBSumLst.h"
#include "DbUtilsQz.h"
#include "ListboxesQz.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

// Options, members in bit order (the stored integer forms depend on it).
enum TDBGridOption {
    dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines,
    dgTabs, dgRowSelect, dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit, dgMultiSelect
};
using TDBGridOptions = Set<TDBGridOption>;

enum TDBGridQzOption {
    dghFixed3D, dghFrozen3D, dghFooter3D, dghData3D, dghResizeWholeRightPart, dghHighlightFocus,
    dghClearSelection, dghFitRowHeightToText, dghAutoSortMarking, dghMultiSortMarking, dghEnterAsTab,
    dghTraceColSizing, dghIncSearch, dghPreferIncSearch, dghRowHighlight, dghDblClickOptimizeColWidth,
    dghDialogFind, dghRecordMoving, dghShowRecNo, dghColumnResize, dghColumnMove, dghAutoFitRowHeight,
    dghHotTrack, dghExtendVertLines
};
using TDBGridQzOptions = Set<TDBGridQzOption>;

enum TDBGridQzIndicatorOption { gioShowRowIndicatorQz, gioShowRecNoQz, gioShowRowselCheckboxesQz };
using TDBGridQzIndicatorOptions = Set<TDBGridQzIndicatorOption>;

using TDBGridQzAllowedOperations = TAllowedOperationsQz;

enum TDBGridQzSelectionType : Byte { gstRecordBookmarks, gstRectangle, gstColumns, gstAll, gstNon };
using TDBGridQzAllowedSelections = Set<TDBGridQzSelectionType>;

// The buttons of the navigator beside the horizontal scroll bar.
enum TNavigateBtnQz {
    nbFirstQz, nbPriorQz, nbNextQz, nbLastQz, nbInsertQz, nbDeleteQz, nbEditQz, nbPostQz, nbCancelQz, nbRefreshQz
};
using TNavButtonSetQz = Set<TNavigateBtnQz>;
DECLARE_ENUM_TYPEINFO(TNavigateBtnQz, nbFirstQz, nbPriorQz, nbNextQz, nbLastQz, nbInsertQz, nbDeleteQz, nbEditQz,
                      nbPostQz, nbCancelQz, nbRefreshQz)
DECLARE_SET_TYPEINFO(TNavButtonSetQz, TNavigateBtnQz)

DECLARE_ENUM_TYPEINFO(TDBGridOption, dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize,
                      dgColLines, dgRowLines, dgTabs, dgRowSelect, dgAlwaysShowSelection, dgConfirmDelete,
                      dgCancelOnExit, dgMultiSelect)
DECLARE_SET_TYPEINFO(TDBGridOptions, TDBGridOption)
DECLARE_ENUM_TYPEINFO(TDBGridQzOption, dghFixed3D, dghFrozen3D, dghFooter3D, dghData3D, dghResizeWholeRightPart,
                      dghHighlightFocus, dghClearSelection, dghFitRowHeightToText, dghAutoSortMarking,
                      dghMultiSortMarking, dghEnterAsTab, dghTraceColSizing, dghIncSearch, dghPreferIncSearch,
                      dghRowHighlight, dghDblClickOptimizeColWidth, dghDialogFind, dghRecordMoving, dghShowRecNo,
                      dghColumnResize, dghColumnMove, dghAutoFitRowHeight, dghHotTrack, dghExtendVertLines)
DECLARE_SET_TYPEINFO(TDBGridQzOptions, TDBGridQzOption)
DECLARE_ENUM_TYPEINFO(TDBGridQzIndicatorOption, gioShowRowIndicatorQz, gioShowRecNoQz, gioShowRowselCheckboxesQz)
DECLARE_SET_TYPEINFO(TDBGridQzIndicatorOptions, TDBGridQzIndicatorOption)
DECLARE_ENUM_TYPEINFO(TDBGridQzSelectionType, gstRecordBookmarks, gstRectangle, gstColumns, gstAll, gstNon)
DECLARE_SET_TYPEINFO(TDBGridQzAllowedSelections, TDBGridQzSelectionType)
DECLARE_ENUM_TYPEINFO(TAllowedOperationQz, alopInsertQz, alopUpdateQz, alopDeleteQz, alopAppendQz)
DECLARE_SET_TYPEINFO(TAllowedOperationsQz, TAllowedOperationQz)
DECLARE_ENUM_TYPEINFO(TIncludeImageModuleQz, iimJpegImageModuleQz)
DECLARE_SET_TYPEINFO(TIncludeImageModulesQz, TIncludeImageModuleQz)

enum TGridEditActionQz { geaCutQz, geaCopyQz, geaPasteQz, geaDeleteQz, geaSelectAllQz };
using TGridEditActionsQz = Set<TGridEditActionQz>;
DECLARE_ENUM_TYPEINFO(TGridEditActionQz, geaCutQz, geaCopyQz, geaPasteQz, geaDeleteQz, geaSelectAllQz)
DECLARE_SET_TYPEINFO(TGridEditActionsQz, TGridEditActionQz)

// When the edit buttons of a cell show besides AlwaysShowEditButton: only in
// the current cell, only in the current row, only while the grid has the
// focus, only while the data set edits or inserts.
enum TEditButtonsShowOptionQz {
    sebShowOnlyForCurCellQz, sebShowOnlyForCurRowQz, sebShowOnlyWhenGridActiveQz, sebShowOnlyWhenDataEditingQz
};
using TEditButtonsShowOptionsQz = Set<TEditButtonsShowOptionQz>;
DECLARE_ENUM_TYPEINFO(TEditButtonsShowOptionQz, sebShowOnlyForCurCellQz, sebShowOnlyForCurRowQz,
                      sebShowOnlyWhenGridActiveQz, sebShowOnlyWhenDataEditingQz)
DECLARE_SET_TYPEINFO(TEditButtonsShowOptionsQz, TEditButtonsShowOptionQz)

enum TFooterValueType { fvtNon, fvtSum, fvtAvg, fvtCount, fvtFieldValue, fvtStaticText };
DECLARE_ENUM_TYPEINFO(TFooterValueType, fvtNon, fvtSum, fvtAvg, fvtCount, fvtFieldValue, fvtStaticText)

enum TSortMarkerQz : Byte { smNoneQz, smDownQz, smUpQz };
DECLARE_ENUM_TYPEINFO(TSortMarkerQz, smNoneQz, smDownQz, smUpQz)
enum TSortMarkerStyleQz : Byte {
    smstDefaultQz, smstClassicQz, smst3DFrameQz, smstFrameQz, smstSolidQz, smstThemeDefinedQz
};
enum TGridCellFillStyleQz : Byte { cfstDefaultQz, cfstThemedQz, cfstSolidQz, cfstGradientQz };
enum TSTFilterLocationQz : Byte { stflUnderTitleFilterQz, stflInTitleFilterQz };
// When the title filter button shows.
enum TDBGridFilterButtonDrawTimeQz : Byte { fbdtAlwaysQz, fbdtWhenRowHotQz, fbdtWhenCellHotQz };

class TColumnQz;
class TCustomDBGridQz;
class TDBGridQzSelection;
class TInplaceFilterEditQz;
class TBookmarkListQz;
class TGridHighlightTextParamsQz;
class IMemTreeViewQz;

// Where a grid cell lies: Area 0 indicator, 1 data; Kind 0 title, 1 filter
// row, 2 data, 4 footer.
struct TGridCellTypeQz {
    Byte Area = 0;
    Byte Kind = 0;
};

// What a context menu is asked for: the cell (-1, -1 outside the cells),
// the point relative to its top-left corner, its area and kind, its column
// (data area) and, on a data row while grouping works, its group node.
struct TDBGridCellContextQz {
    TGridCoord Cell{-1, -1};
    TPoint CellPoint{-1, -1};
    TGridCellTypeQz CellType;
    TColumnQz* Column = nullptr;
    TGroupDataTreeNodeQz* GroupNode = nullptr;
};
class TDBGridColumnsQz;
class TDBGridQzStyle;
class TDBGridQzCenter;
class TSTDBGridQzFilter;
class TSTColumnFilterQz;

using TDBGridClickEventQz = std::function<void(TColumnQz* Column)>;
// Painting events.
class TColCellParamsQz;
using TDBGridAdvDrawDataCellEventQz =
    std::function<void(TCustomDBGridQz* Sender, const TGridCoord& Cell, const TGridCoord& AreaCell,
                       TColumnQz* Column, const TRect& ARect, TColCellParamsQz* Params, bool& Processed)>;
using TDBGridDrawDataCellEventQz =
    std::function<void(TObject* Sender, const TRect& Rect, TField* Field, TGridDrawState State)>;
using TDBGridDrawColumnCellEventQz = std::function<void(TObject* Sender, const TRect& Rect, Integer DataCol,
                                                        TColumnQz* Column, TGridDrawState State)>;
using TDBGridGetCellParamsEventQz =
    std::function<void(TObject* Sender, TColumnQz* Column, TFont* AFont, TColor& Background, TGridDrawState State)>;
using TDBGridDrawFooterCellEventQz = std::function<void(TObject* Sender, Integer DataCol, Integer Row,
                                                        TColumnQz* Column, const TRect& Rect, TGridDrawState State)>;
using TDBGridGetBtnParamsEventQz = std::function<void(TObject* Sender, TColumnQz* Column, TFont* AFont,
                                                      TColor& Background, TSortMarkerQz& SortMarker, bool IsDown)>;
using TGetHideDuplicatesValueEventQz = std::function<void(TColumnQz* Column, Variant& Value)>;
// Fills a filter value list; Handled stops the defaults.
using TDBGridQzFillSTFilterListValuesEvent =
    std::function<void(TCustomDBGridQz* Grid, TColumnQz* Column, bool& Handled, TStrings* Items)>;
struct TDBGirdDrawTitleStateQz;
struct TDBGridCellFrameParamsQz;
using TGetFooterParamsEvent =
    std::function<void(TObject* Sender, Integer DataCol, Integer Row, TColumnQz* Column, TFont* AFont,
                       TColor& Background, TAlignment& Alignment, TGridDrawState State, String& Text)>;
// What a data-cell hint shows; made for one hint, handlers may change any
// field. HintPos is in the grid's client coordinates.
class TDBGridQzDataHintParams : public TObject {
    T_CLASS(TDBGridQzDataHintParams, TObject)
public:
    TPoint HintPos;
    Integer HintMaxWidth = 0;
    TColor HintColor = clInfoBk;
    TFont* CellHintFont = nullptr; // the grid's, not owned
    TRect CursorRect;
    Integer ReshowTimeout = 0;
    Integer HideTimeout = 0;
    String HintStr;
};
using TDBGridQzIndicatorTitleMouseDownEvent =
    std::function<void(TCustomDBGridQz* Grid, const TGridCoord& Cell, TMouseButton Button, TShiftState Shift,
                       Integer X, Integer Y, bool& Processed)>;
// Hint events of the grid and its columns; the grid's runs first.
using TDBGridQzHintShowPauseEvent =
    std::function<void(TCustomDBGridQz* Grid, const TPoint& MousePos, bool& Processed, Integer& HintPause,
                       TColumnQz* Column, const TPoint& PosInCell, const TGridCoord& Cell)>;
using TDBGridQzDataHintShowEvent =
    std::function<void(TCustomDBGridQz* Grid, const TPoint& MousePos, bool& Processed,
                       TDBGridQzDataHintParams*& Params, TColumnQz* Column, const TPoint& PosInCell,
                       const TGridCoord& Cell)>;

using TDBGridColumnMovedEventQz = std::function<void(TObject* Grid, Integer FromIndex, Integer ToIndex)>;
