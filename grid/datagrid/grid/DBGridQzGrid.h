// The data grid TCustomDBGridQz on the axis grid, with its columns, the
// settings objects it owns and the features' objects it drives, and the
// published TDBGridQz the application's windows place.
// Other names: BuildSortMarkedList is RebuildSortMarkedColumns; CanCut-,
// CanCopy- and CanPasteSelection are CanCut, CanCopy and CanPaste;
// OptimizeColumnsWidth is OptimizeColWidth, and OptimizeColsWidth's
// RecordLimit and TimeBudget are its UpToRecNo and TimeLimit.
#pragma once

#include "DBGridQzColumns.h"
#include "DBGridQzParams.h"

#include <memory>

class TCustomDBGridQzPrivate;
class TDBGridQzScrollBarPanelControl;
class TDBGridSearchPanelControlQz;
class THeadTreeNode;
class THorzDBGridQzScrollBar;
class TVertDBGridQzScrollBar;

// The data grid.

class TCustomDBGridQz : public TCustomDBAxisGridQz, public IInplaceEditHolderQz, public IGridDataRowsNotificationQz {
    T_CLASS(TCustomDBGridQz, TCustomDBAxisGridQz)
public:
    explicit TCustomDBGridQz(TComponent* AOwner);
    ~TCustomDBGridQz() override;

    // Life cycle and owned objects; an internal grid is a lookup's drop-down.
    struct TInternalGridQz {};
    TCustomDBGridQz(TComponent* AOwner, TInternalGridQz);
    bool IsInternalGrid() const;
    // The grid's state, which its own objects and its features share; its
    // class is private to the library.
    TCustomDBGridQzPrivate& Private() const { return *FPrivate; }
    TGridRowPanelQz* GetRowPanel() const;
    TDBGridQzDataGroupsQz* GetDataGrouping() const;
    // The grouping panel: its chips' layout, painting, presses and drags.
    void UpdateGroupPanelHeight();
    void PaintGroupPanel(const TRect& Rect);
    // Paints a grouping level's chip of the grouping panel.
    virtual void PaintGroupPanelLevel(const TRect& Rect, Integer Level);
    virtual void GroupPanelMouseDown(TShiftState Shift, Integer X, Integer Y);
    virtual void StartGroupLevelMove(TShiftState Shift, Integer X, Integer Y);
    void GroupPanelDragMove(TShiftState Shift, Integer X, Integer Y);
    void EndGroupPanelDrag(Integer X, bool Drop, Integer Y);
    // The place a drop at X takes among the chips, with the marker's
    // top-left and height.
    Integer GetGroupPanelDropPosition(Integer X, TPoint& Marker, Integer& MarkerHeight);
    TRowDetailPanelQz* GetRowDetailPanel() const;
    TRowDetailPanelControlQz* GetRowDetailPanelControl() const;
    TDBGridSearchPanelQz* GetSearchPanel() const;
    TDBGridSearchPanelControlQz* GetSearchPanelControl() const;
    // Settings objects; the setters copy.
    TDBGridTitleParamsQz* GetTitleParams() const;
    void SetTitleParams(TDBGridTitleParamsQz* Value);
    TDBGridIndicatorParamsQz* GetIndicatorParams() const;
    void SetIndicatorParams(TDBGridIndicatorParamsQz* Value);
    TGridTreeViewParamsQz* GetTreeViewParams() const;
    void SetTreeViewParams(TGridTreeViewParamsQz* Value);
    TDBGridQzIndicatorTitle* GetIndicatorTitle() const;
    void SetIndicatorTitle(TDBGridQzIndicatorTitle* Value);
    TDBGridQzPopupMenuParams* GetPopupMenuParams() const;
    void SetPopupMenuParams(TDBGridQzPopupMenuParams* Value);
    // The selected records.
    virtual TBookmarkListQz* GetSelectedRows();
    // The data column of the open filter-row editor, -1 when none.
    Integer GetFilterEditColumn() const;
    void SetFilterEditColumn(Integer Value);
    Integer CalcDefaultRowHeight();

    TDBGridColumnsQz* GetColumns() { return static_cast<TDBGridColumnsQz*>(GetAxisBars()); }
    void SetColumns(TDBGridColumnsQz* Value) { GetColumns()->Assign(Value); }
    // Only persistent columns are stored: the grid makes the others from
    // the fields again. (The columns are made on first use.)
    bool IsColumnsStored() const { return const_cast<TCustomDBGridQz*>(this)->GetColumns()->IsCustomized(); }
    TColumnDefValuesQz* GetColumnDefValues() { return static_cast<TColumnDefValuesQz*>(GetAxisBarDefValues()); }
    TDBGridLineParamsQz* GetGridLineParams() { return static_cast<TDBGridLineParamsQz*>(GetGridLineColors()); }

    TDBGridOptions GetOptions() const;
    void SetOptions(TDBGridOptions Value);
    TDBGridQzOptions GetOptionsQz() const;
    void SetOptionsQz(TDBGridQzOptions Value);
    TDBGridQzIndicatorOptions GetIndicatorOptions() const;
    void SetIndicatorOptions(TDBGridQzIndicatorOptions Value);
    bool GetAutoFitColWidths() const;
    // Off gives the columns back the widths they had when it went on.
    void SetAutoFitColWidths(bool Value);

    // The sort-marked columns in SortIndex order.
    TColumnsQzList* GetSortMarkedColumns() const;
    void BuildSortMarkedList();
    // The visible columns in display order.
    TColumnsQzList* GetVisibleColumns() const;

    // The drawing style and the behaviour centre the grid is registered with.
    TDBGridQzStyle* GetStyle() const;
    void SetStyle(TDBGridQzStyle* Value);
    void AttachGlobalStyle();
    TDBGridQzCenter* GetDBGridCenter() const;
    void SetCenter(TDBGridQzCenter* Value);

    // Grid columns in front of the data columns: 1 with the indicator.
    Integer GetIndicatorColCount() const { return IsIndicatorVisible() ? 1 : 0; }
    Integer RawToDataColumn(Integer Col) const { return Col - GetIndicatorColCount(); }
    // With the row panel active every column lives in the one data column.
    Integer DataToRawColumn(Integer Index);
    // The column of a grid column; nil on the indicator and past the last.
    TColumnQz* DataColumnAt(Integer ACol);
    // The column of the selected index; nil without one.
    TColumnQz* SelectedColumn();

    // The title and footer fonts are the settings objects' fonts.
    TFont* GetTitleFont() override;
    void SetTitleFont(TFont* Value) override;
    // TitleParams.Images.
    void SetTitleImages(TCustomImageList* Value);
    // The row colours: the grid's Color until set.
    TColor GetEvenRowColor() const;
    void SetEvenRowColor(TColor Value);
    bool IsEvenRowColorStored() const;
    TColor GetOddRowColor() const;
    void SetOddRowColor(TColor Value);
    bool IsOddRowColorStored() const;
    TDBGridFooterParamsQz* GetFooterParams() const;
    void SetFooterParams(TDBGridFooterParamsQz* Value);
    Integer GetFooterRowCount() const;
    void SetFooterRowCount(Integer Value);

    TDBGridQzSumList* GetSumList() const;
    void SetSumList(TDBGridQzSumList* Value);
    void SetDataSource(TDataSource* Value) override;

    // Option sets and property setters.
    bool IsLoading() const;
    // The base grid's options for Value and the current OptionsQz.
    TGridOptions TranslateOptions(TDBGridOptions Value);
    // Applies the current Options to the base grid again.
    void ApplyGridOptions();
    void SetExtendVertLines(bool Value);
    Integer GetFrozenCols() const;
    void SetFrozenCols(Integer Value);
    Integer GetRowHeight() const;
    void SetRowHeight(Integer Value);
    Integer GetRowLines() const;
    void SetRowLines(Integer Value);
    bool GetRowSizingAllowed() const;
    void SetRowSizingAllowed(bool Value);
    // The columns kept at the far right; checked at run time.
    void SetContraColCount(Integer Value);
    virtual void ClearSelection();
    virtual void UpdateRowHeights();
    void DrawStyleChanged() override;

    TDBGridClickEventQz OnCellClick;
    TNotifyEvent OnSumListRecalcAll;
    TNotifyEvent OnSumListAfterRecalcAll;

    Integer GetSelectedIndex() override;
    void SetSelectedIndex(Integer Value) override;

    // Selection: its objects, made by the constructor.
    virtual TDBGridQzSelection* GetDataSelection();
    // The memory table's view index of a record, -1 when unknown.
    virtual Integer GetBookmarkViewIndex(const String& Bookmark);
    TDBGridQzAllowedSelections GetAllowedSelections() const;
    void SetAllowedSelections(TDBGridQzAllowedSelections Value);
    // Whether the grid may start a selection of Kind.
    bool CanSelectType(TDBGridQzSelectionType Kind);
    virtual void SelectionChanged();
    using TCustomDBAxisGridQz::SelectionChanged;
    TNotifyEvent OnSelectionChanged;

    // Scroll bars.
    THorzDBGridQzScrollBar* GetHorzScrollBar();
    void SetHorzScrollBar(THorzDBGridQzScrollBar* Value);
    TVertDBGridQzScrollBar* GetVertScrollBar();
    void SetVertScrollBar(TVertDBGridQzScrollBar* Value);
    TDBGridQzScrollBarPanelControl* GetHorzScrollBarPanelControl();
    TDBGridQzScrollBarPanelControl* GetVertScrollBarPanelControl();
    virtual bool IsScrollBarExtraPanelVisible();
    void GetVertScrollParams(Int64& Pos, Int64& Min, Int64& Max, Int64& Page) override;
    void VertScrollBarMessage(Integer ScrollCode, Integer Pos) override;
    virtual bool UseMemTableScroll();
    virtual Integer DataMoveBy(Integer Distance);
    virtual void NavigatorPanelButtonClick(TNavigateBtnQz Button, bool& Handled);
    std::function<void(TCustomDBGridQz* Grid, TNavigateBtnQz Button, bool& Handled)> OnNavigatorPanelButtonClick;
    // The kind of grid row Row, or of the current row: a record, a group
    // row or a group footer (a record for any row without grouping).
    TGroupDataTreeNodeKindQz RowNodeKind(Integer Row);
    TGroupDataTreeNodeKindQz CurrentRowNodeKind() { return RowNodeKind(GetRow()); }

    void UpdateScrollBars() override;
    void PlaceScrollBarPanels() override;
    virtual void PlaceSearchPanel();
    void ShiftAnchorCell(Integer Directions) override;
    void FocusChanged() override;
    // Whether a cell shows as selected.
    virtual bool IsGridCellSelected(Integer ACol, Integer ARow, const String& Bookmark, Integer DataCol);
    void Scroll(Integer Distance) override;
    void UpdateActive() override;
    virtual void UpdateMemTableActive(Integer Distance);
    void SyncMemTableViewSize();
    virtual void GotoGroupDataRecord(Integer RecordIndex, bool Expand = false);
    // The row whose indicator glyph was painted last; -1 when none.
    virtual Integer GetIndicatorGlyphRow() { return -1; }
    // The field's text changed under the editor (another control edited it).
    void ReloadEditorIfFieldChanged();

    // The state the drawing style and the behaviour centre ask about.
    virtual TDBGridQzSelectionType GetSelectionType();
    virtual Integer GetTopDataOffset();
    virtual Integer GetTitleRowCount();
    virtual Integer GetFilterRowCount();
    virtual bool GetSearchingState();
    // The data column of the search panel's current match, -1 when none.
    virtual Integer GetSearchMatchColumn() { return -1; }
    virtual bool IsFilterEditing();
    virtual void SetFilterEditing(bool Value);
    // The base grid's themed-selection test.
    virtual bool IsThemedSelectionState(Integer ACol, Integer ARow, TGridDrawState State, Integer DataRow,
                                        Integer DataCol);
    // The one gate of every write the grid makes into its rows (see its
    // definition); deleting records asks alopDeleteQz alone.
    bool CanWriteData();
    virtual bool CanCutSelection();
    virtual bool CanCopySelection();
    virtual bool CanPasteSelection();
    virtual bool CanSelectAll();
    virtual bool CanDeleteSelection();
    virtual Integer ColumnWidthToGridWidth(TColumnQz* Column, Integer Width);
    // The title, footer and indicator-title settings the style and the centre read.
    virtual bool IsTitleMultiTitle();
    virtual TCustomImageList* GetTitleImages();
    virtual TGridCellFillStyleQz GetTitleActualFillStyle();
    virtual TColor GetTitleActualHorzLineColor();
    virtual TColor GetTitleActualVertLineColor();
    virtual TColor GetTitleSecondColor();
    virtual bool IsTitleSecondColorStored();
    virtual TColor GetFooterColor();
    virtual bool GetIndicatorTitleUseGlobalMenu();
    virtual TPopupMenu* GetIndicatorTitleDropdownMenu();
    // Edit actions, the panels, grouping and widths.
    virtual TGridEditActionsQz GetEditActions();
    void SetEditActions(TGridEditActionsQz Value);
    TEditButtonsShowOptionsQz GetEditButtonsShowOptions() const;
    void SetEditButtonsShowOptions(TEditButtonsShowOptionsQz Value);
    bool GetSortLocal() const;
    void SetSortLocal(bool Value);
    virtual bool IsRowPanelActive();
    virtual TRowPanelTabNavigationQz GetRowPanelTabNavigation();
    virtual bool IsGroupingActive();
    virtual Integer GetGroupingIndent();
    // The band a group row spans over the data columns, read from the
    // reading side (not mirrored); Col and Row name a cell of the row.
    TRect GetRowFullRect(Integer Col, Integer Row);
    virtual bool IsRowDetailPanelActive();
    Integer GetCellTreeIndent() override;
    virtual bool IsAutoFitColWidths();
    virtual Integer GetDataRowHeight();
    virtual void OptimizeColsWidth(TColumnsQzList* ColumnList, Integer UpToRecNo, Integer TimeLimit);
    // The base grid's column width less the line width with dgColLines.
    Integer GetColContentWidth(Integer Col);
    // What the behaviour centre forwards to.
    virtual Integer CalcRecNoWidth();
    // Menus: the menu of a right click, chosen or built for the centre.
    virtual TPopupMenu* BuildCellContextMenu(const TDBGridCellContextQz& Context);
    virtual void BuildGlobalPopupMenu(TPopupMenu*& Menu, const TDBGridCellContextQz& Context);
    virtual void FillGlobalPopupMenu(TPopupMenu* Menu, const TDBGridCellContextQz& Context);
    virtual void ShowDataGroupFooterMenu(TPopupMenu* Menu, const TDBGridCellContextQz& Context);
    virtual void FillDataGroupFooterMenu(TGridDataGroupFooterColumnItemQz* Footer, TPopupMenu*& Menu);
    virtual void DataGroupFooterMenuItemClick(TObject* Sender);
    void DoBuildIndicatorTitleMenu(TPopupMenu*& Menu);
    virtual void DefaultBuildIndicatorTitleMenu(TPopupMenu*& Menu);
    std::function<void(TCustomDBGridQz* Sender, TPopupMenu*& Menu)> OnBuildIndicatorTitleMenu;
    virtual void DoIndicatorTitleMouseDown(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift, Integer X,
                                           Integer Y);
    virtual void IndicatorTitleMouseDown(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift, Integer X,
                                         Integer Y);
    // The data set's in-memory-table interface while the link is active.
    virtual IMemTableQz* GetMemTableInterface();
    TSTDBGridQzFilter* GetSTFilter() const;
    void SetSTFilter(TSTDBGridQzFilter* Value);

    // Row model: title rows and the filter row fixed, data rows rolling,
    // footer rows (the grid's and the group footers) contra rows.
    virtual bool IsIndicatorVisible() const;
    virtual Integer GetAllFooterRowCount();
    // The rows of the visible group footers, which come first in the footer
    // area (showing the grouping's grand totals while grouping works); the
    // column footers follow them.
    Integer GetGroupFooterRowCount();
    // Area 0 indicator or 1 data; Kind 0 title, 1 filter, 2 data, 4 footer.
    TGridCellTypeQz GetCellType(Integer Col, Integer Row, Integer& DataCol, Integer& DataRow);
    virtual void UpdateRowCount();
    void UpdateMemTableRowCount();
    void SetRowCount(Integer Count);
    Integer GetDataRowCount();
    void SelectDrawRecord(Integer DataRow);
    void RestoreDrawRecord();
    // The group node of the last SelectDrawRecord while grouping, else nil.
    TGroupDataTreeNodeQz* GetDrawGroupNode();
    bool IsCurrentDataRow(Integer DataRow);
    void InvalidateFooter();
    void InvalidateTitle();
    bool HasHideDuplicatesColumns();
    Integer GetIndicatorWidth();
    bool UpdateIndicatorWidth();
    // Raises "字段名 '%s' 没有找到" when no column shows the field.
    TColumnQz* GetFieldColumn(const String& FieldName);
    void UpdateMemTableLink();
    void LinkActive(bool Value) override;
    // The grid line under each row with dgRowLines, else 0.
    Integer RowLineWidth();
    // Sizes without the grid line of dgColLines or dgRowLines.
    void SetColContentWidth(Integer Col, Integer Width);
    Integer GetRowContentHeight(Integer Row);
    void SetRowContentHeight(Integer Row, Integer Height);
    Integer GetDefaultRowContentHeight();
    void SetDefaultRowContentHeight(Integer Height);

    // Editing, focus and a change of the data.
    bool AcquireFocus() override;
    bool CanEditBar(TAxisBarQz* Bar) override;
    bool AlwaysShowEditor() override;
    void BarRemoved(TAxisBarQz* Bar) override;
    void DataChanged() override;
    // An incremental search is running.
    virtual bool GetInIncSearch();
    virtual void UpdateFilterEditPosition(bool Reload = false);
    virtual void UpdateRowDetailPanelBounds();
    void GetEditRect(Integer ACol, Integer ARow, TRect& Rect) override;
    // Asked before the panel opens and closes; a cleared flag keeps it.
    std::function<void(TCustomDBGridQz* Grid, bool& CanShow)> OnRowDetailPanelShow;
    std::function<void(TCustomDBGridQz* Grid, bool& CanHide)> OnRowDetailPanelHide;
    // Asks before records are deleted; True deletes.
    virtual bool ConfirmDelete();
    virtual void GroupingLayoutChanged();
    virtual void GroupDataTreeChanged();
    // The height of a row of the group tree.
    virtual Integer GetGroupDataNodeHeight(TGroupDataTreeNodeQz* Node);
    // Fire OnColEnter and OnColExit.
    virtual void ColEnter();
    virtual void ColExit();
    TGridEmptyDataInfoQz* GetEmptyDataInfo() const;
    void SetEmptyDataInfo(TGridEmptyDataInfoQz* Value);
    TDBGridColumnMovedEventQz OnColumnMoved;
    TNotifyEvent OnColEnter;
    TNotifyEvent OnColExit;

    // Fires OnCellClick.
    virtual void CellClick(TColumnQz* Column, TMouseButton Button);

    // Title events and edit actions.
    virtual void CheckButton(Integer ACol, bool& Enabled);
    virtual void TitleClick(TColumnQz* Column);
    virtual void TitleBtnClick(Integer ACol, TColumnQz* Column);
    virtual bool ExecuteAction(TBasicAction* Action);
    virtual bool UpdateAction(TBasicAction* Action);
    TCheckTitleQzBtnEvent OnCheckButton;
    TDBGridClickEventQz OnTitleClick;
    TTitleQzClickEvent OnTitleBtnClick;

    // Widths.
    Integer GetMinAutoFitWidth() const;
    void SetMinAutoFitWidth(Integer Value);
    void OptimizeColWidth(TColumnQz* Column, Integer TimeLimit);
    Integer GridWidthToColumnWidth(TColumnQz* Column, Integer Width);
    Integer GetTitleTextHeight();
    void InternalLayout() override;
    void SetColumnAttributes() override;
    TNotifyEvent OnColWidthsChanged;
    // The columns kept at the far right (the property).
    Integer GetContraColCount() const;
    // A data row holds two text lines, so that texts wrapping by their
    // settings may wrap.
    bool RowsCanWrapText();

    // Footers: their font, repaint and texts.
    TFont* GetFooterFont();
    void SetFooterFont(TFont* Value);
    virtual void GetFooterValueText(Integer FooterRow, TColumnQz* Column, String& Text);
    // Fires OnGetFooterParams.
    virtual void GetFooterParams(Integer DataCol, Integer Row, TColumnQz* Column, TFont* AFont, TColor& Background,
                                 TAlignment& Alignment, TGridDrawState State, String& Text);
    TGetFooterParamsEvent OnGetFooterParams;
    // Group-footer values: the column's event, then the grid's.
    void DoDataGroupFooterAggregateValue(TColumnQz* Column, TGridDataGroupFooterQz* GroupFooter,
                                         TGridDataGroupFooterColumnItemQz* FooterColumnItem, Variant& AValue,
                                         TGroupDataTreeNodeQz* Node, bool& Processed);
    void DoDataGroupFooterFinalizeValue(TColumnQz* Column, TGridDataGroupFooterQz* GroupFooter,
                                        TGridDataGroupFooterColumnItemQz* FooterColumnItem, Variant& AValue,
                                        bool& Processed);
    void DoDataGroupFooterToDisplayText(TColumnQz* Column, TGridDataGroupFooterQz* GroupFooter,
                                        TGridDataGroupFooterColumnItemQz* FooterColumnItem, Variant& AValue,
                                        String& DisplayValue, bool& Processed);
    TGridDataGroupFooterItemAggregateValueEvent OnDataGroupFooterAggregateValue;
    TGridDataGroupFooterItemFinalizeValueEvent OnDataGroupFooterFinalizeValue;
    TGridDataGroupFooterItemToDisplayTextEvent OnDataGroupFooterToDisplayText;
    // Grouping: the levels in use changed; a group row's text.
    TNotifyEvent OnActiveGroupingStructChanged;
    TDBGridQzDataGroupGetRowTextEvent OnDataGroupGetRowText;
    // Multi-title header tree.
    THeadTreeNode* GetHeadTree() const;
    // The leaf node of data column Index after the last build; nil before.
    THeadTreeNode* GetColumnLeaf(Integer Index) const;
    // The part of data column DataCol's title cell Cell that is its own:
    // the lowest band of a multi-level title, else the whole cell.
    TRect TitleLeafRect(Integer DataCol, TRect Cell);
    virtual bool IsMultiTitleActive() { return IsTitleMultiTitle() && !IsRowPanelActive(); }
    Integer CalcNodeHeights(THeadTreeNode* Node);
    void ClearPaintedMarks(THeadTreeNode* Node);

    // Painting; while shown the grid paints only the snapshot bitmap.
    bool GetSnapshotShown() const;
    void SetSnapshotShown(bool Value);
    TBitmap* GetSnapshot() const;
    virtual void PaintIndicatorCell(Integer ACol, Integer ARow, TGridCellTypeQz AreaKind, TGridDrawState State,
                                    const TRect& Rect, Integer DataRow, Integer DataCol);
    // Title cells and filter-row cells of the data columns.
    virtual void PaintTitleCell(Integer ACol, Integer ARow, TGridCellTypeQz AreaKind, TGridDrawState State,
                                const TRect& Rect, Integer DataRow, Integer DataCol);
    virtual void PaintDataCell(Integer ACol, Integer ARow, TGridCellTypeQz AreaKind, TGridDrawState State,
                               const TRect& Rect, Integer DataRow, Integer DataCol);
    virtual void PaintFooterCell(Integer ACol, Integer ARow, TGridCellTypeQz AreaKind, TGridDrawState State,
                                 const TRect& Rect, Integer DataRow, Integer DataCol);
    virtual void PaintTitleCellContent(TColumnQz* Column, const TRect& Rect, TDBGirdDrawTitleStateQz& TitleState,
                                       TGridDrawState DrawState);
    void PaintMultiTitleLevels(THeadTreeNode* Leaf, const TRect& Rect, bool EndEllipsis);
    virtual void DefaultDrawDataCell(const TGridCoord& Cell, const TGridCoord& AreaCell, TColCellParamsQz* Params,
                                     const TRect& Rect, TColumnQz* Column);
    // Fire OnDrawDataCell and OnDrawColumnCell.
    virtual void DrawDataCell(const TRect& Rect, TField* Field, TGridDrawState State);
    virtual void DrawColumnCell(const TRect& Rect, Integer DataCol, TColumnQz* Column, TGridDrawState State);
    virtual bool PaintTitleCellBackground(Integer ACol, Integer ARow, bool& ColorsChanged, TGridDrawState State,
                                          const TRect& Rect, bool UseColumnColor, Integer DataCol);
    // Index: 0 current, 1 current and selected, 2 editing, 3 inserting, 4 search.
    virtual void PaintIndicatorGlyph(Integer Index, const TRect& Rect, Integer DX, Integer DY);
    // Also known as PaintIndicatorBackground.
    virtual void PaintIndicatorDropDownSign(bool Down, const TRect& Rect);
    virtual void PaintTitleFilterArrow(const TRect& Rect, bool Down);
    void PaintTitleButtonFrame(const TRect& Rect, bool Selected);
    void CenterCheckBoxRect(TRect& Rect);
    virtual bool IsRowFocusRectDrawn();
    bool GetDefaultDrawFocusFrame() override;
    bool IsDrawCell3D(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect) override;
    void PaintBorder() override;
    bool IsCellFillThemed(Integer Area, Integer Kind);
    TColor GetDrawColor(TColumnQz* Column);
    TColor GetDrawFontColor(TColumnQz* Column, TGridDrawState State);
    bool ShowEditButtonsInCell(TAxisBarQz* Bar, Integer ACol, Integer ARow) override;
    // Across: the style's data-cell offset, one less in a 3D cell; down:
    // at most 2 of that, one less each on a flat grid, in a 3D cell and on
    // a row of the default height.
    void GetDataCellTextMargins(TAxisBarQz* Bar, Integer ARow, bool Is3D, Integer& Horz, Integer& Vert) override;
    void DrawFocusRect(TCanvas* Canvas, const TRect& Rect);
    TDBGridAdvDrawDataCellEventQz OnAdvDrawDataCell;
    TDBGridDrawDataCellEventQz OnDrawDataCell;
    TDBGridDrawColumnCellEventQz OnDrawColumnCell;
    TDBGridGetCellParamsEventQz OnGetCellParams;
    TDBGridDrawFooterCellEventQz OnDrawFooterCell;
    TDBGridGetBtnParamsEventQz OnGetBtnParams;
    // Filter-row services.
    bool IsFilterCellEditable(Integer DataCol);
    // STFilter shows its row under the titles.
    bool IsFilterRowUnderTitles();
    virtual String GetColumnFilterText(Integer DataCol);
    bool IsFilterEditorActive();
    void LoadFilterEditorValue(Integer DataCol);
    void StopFilterEdit();
    // Hides the filter editor, its text pushed into its column's filter.
    void HideFilterEditor();
    void FillSTFilterList(TSTColumnFilterQz* Filter, TStrings* Items, Integer& ListWidth);
    TDBGridQzFillSTFilterListValuesEvent OnFillSTFilterListValues;
    // The incremental-search buffer.
    virtual String GetIncSearchText();
    // Overrides the painters reach.
    Integer GetSortMarkerStyle() override;
    TColor GetFixedColor() override;
    TAlignment GetDefaultTitleAlignment() override;
    void DrawCellButtonFace(const TRect& Rect, bool Highlighted, TAxisColCellParamsQz* Params, bool Flag) override;
    void AdjustFrameRect(TRect& Rect, bool WidenRight, bool WidenBottom) override;
    Integer GetEditButtonTransparency(Integer ACol, Integer ARow, TAxisColCellParamsQz* Params,
                                      const TRect& Rect) override;
    void GetCellParams(TAxisBarQz* Bar, TFont* AFont, TGridDrawState State, TColor& Background) override;

    // Hover and cell colours.
    Integer GetCellHotPart(Integer ACol, Integer ARow, Integer YInCell, Integer XInCell, TColumnQz* Column);
    // A data column's cell the row panel paints: any row but the filter
    // row, which stays one grid cell.
    bool IsRowPanelCell(Integer ACol, Integer ARow);
    // The rectangle a cell's hot parts lie in: the grid cell; in the row
    // panel the panel cell of the column at ACol.
    TRect HotTrackCellRect(Integer ACol, Integer ARow);
    // The cell under a client point as the hot tracking names it: the grid
    // cell; over a row panel's cells the column whose panel cell holds the
    // point, by its index + the indicator columns (-1 between the cells).
    TGridCoord HotTrackCellAt(Integer X, Integer Y);
    // A held in-cell edit button of a row panel's cell is named by the
    // cell's column, as the hot cell is, and repaints the panel cell.
    TGridCoord EditButtonCellOf(TAxisBarQz* Bar, Integer ACol, Integer ARow) override;
    void InvalidateEditButtonCell(const TGridCoord& Cell) override;
    bool IsTitleRowHot() const;
    bool IsHotTrackAllowed();
    bool CellHasHotTrack(Integer ACol, Integer ARow) override;
    bool HighlightCell(Integer DataCol, Integer DataRow, TFont* AFont, TColor& Background,
                       TGridDrawState State) override;
    virtual bool GetCellDrawColors(Integer ACol, Integer ARow, TFont* AFont, TColor& Background, bool Selected,
                                   TGridDrawState State, TGridCellTypeQz AreaKind, Integer DataRow, Integer DataCol);
    void EditingChanged() override;
    Integer GetCellButtonStyle() override;
    using TCustomDBAxisGridQz::GetEditText;

    TGridAxisBarsQz* CreateAxisBars() override;
    TAxisBarDefValuesQz* CreateAxisBarDefValues() override;

    // Editing: the cell parameters, the data link and what the editor's keys reach.
    TColCellParamsQz* GetColumnCellParams() { return static_cast<TColCellParamsQz*>(GetColCellParamsObject()); }
    TAxisGridDataLinkQz* CreateDataLink() override;
    virtual void StopInplaceSearch();
    virtual void IncrementalSearch(const String& Added, Integer Timeout, Integer Direction);
    virtual void ShowFindDialog(const String& Text, const String& FieldName, bool Option);
    bool GetFindDialogOption() const { return true; }
    virtual void PaintTreeIndent(TCanvas* Canvas, const TRect& Rect, bool Highlight, bool DrawEdges);
    // The value list of a title filter is dropped down.
    virtual bool IsFilterDropDownShown();
    // Drops the title filter form down under Rect (client coordinates).
    void ShowFilterDropDownForm(TColumnQz* Column, const TRect& Rect);
    // The form's close: OK turns the checked values into the filter.
    void FilterDropDownFormClosed(TCustomForm* Form, bool Accepted);
    // Nothing: the title filter form closes itself as it loses the activation.
    virtual void CloseFilterDropDown(bool Accept) {}

protected:
    void DoExit() override;
    // Scroll bars.
    TGridScrollBarQz* CreateScrollBar(Byte Kind) override;
    TGridScrollBarPanelControlQz* CreateHorzScrollBarPanel() override;
    TGridScrollBarPanelControlQz* CreateVertScrollBarPanel() override;
    TInplaceEdit* CreateEditor() override;
    TGridLineColorsQz* CreateGridLineColors() override;
    TGridBackgroundDataQz* CreateBackgroundData() override;
    TAxisColCellParamsQz* CreateColCellParams() override;
    // The filter-row editor, owned by the grid.
    virtual TInplaceFilterEditQz* CreateFilterEditor();
    // Painting.
    void Paint() override;
    void DrawCell(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect) override;
    void GetCellBorderParams(Integer ACol, Integer ARow, bool& Extends, TColor& Color, bool& Visible,
                             Integer Side) override;
    void DrawEmptySpace(Integer ACol, Integer ARow, const TRect& Rect) override;
    void DrawOutBoundaryTop(const TRect& Rect) override;
    bool CheckColumnDrag(Integer& Origin, Integer& Destination, const TPoint& MousePt) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void DefineProperties(TFiler* Filer) override;
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
    void ReadState(TReader* Reader) override;
    void RowHeightsChanged() override;
    // Overrides that decide editing, the window and the context menu.
    bool CanEditModify() override;
    void GetEditMask(Integer ACol, Integer ARow, String& Mask) override;
    void GetEditText(Integer ACol, Integer ARow, String& Text) override;
    void ColumnMoved(Integer FromIndex, Integer ToIndex) override;
    void CreateWnd() override;
    // Widths.
    void ColWidthsChanged() override;
    void FlatChanged() override;
    void Loaded() override;
    void ChangeScale(Integer M, Integer D) override;
    void DoContextPopup(const TPoint& MousePos, bool& Handled) override;

private:
    void SumListChanged();
    // Life cycle.
    void CreateOwnedGridObjects();
    void CreateChildWindows();
    void TitleImageListChanged(TObject* Sender);
    // Menus.
    void DescribeCell(TDBGridCellContextQz& Context, const TPoint& Point);
    // Painting.
    Integer PaintUnderDataRow(Integer ACol, TGridCellTypeQz AreaKind, const TRect& Rect, Integer DataRow);
    TRect PaintDataRowIndents(const TRect& Rect, TColumnQz* Column, TGroupDataTreeNodeQz* GroupNode, Integer DataRow,
                              Integer ARow, TGridDrawState State, TColor Background);
    void WMFontChanged(TMessageView& Message);
    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(CM_FONTCHANGED, TMessageView, WMFontChanged)
        MESSAGE_HANDLER(CM_HINTSHOWPAUSE, TMessageView, CMHintShowPause)
        MESSAGE_HANDLER(CM_HINTSHOW, TMessageView, CMHintShow)
        MESSAGE_HANDLER(WM_CHAR, TWMChar, WMChar)
    END_MESSAGE_MAP
    // Row model.
    Integer NonDataRowsHeight();
    void SetFooterRowHeights();
    Integer FontSmallerTextWidth(const String& Text);
    // Options.
    void KeepFirstSortMarker();
    void SyncColumnOptions(TDBGridOptions NewOptions, TDBGridQzOptions& NewOptionsQz);
    // Painting.
    void PaintThemedTitleCellBackground(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect,
                                        TColor Color);

    void ReadLegacyFooterColor(TReader* Reader);

    // Keys and editors; MoveBySelecting is also known as MoveWithSelection.
public:
    void CheckClearSelection();
    void MoveBySelecting(bool Select, Integer Distance, bool ByRecords, bool ToEnd);
    void SelectColumnIndex(Integer Index, Integer Direction, bool Extend);
    // Makes the grid column of data column Index current; nothing when
    // there is no such column.
    void FocusDataColumn(Integer Index);
    void ShowEditor() override;
    // Shows the editor with dgAlwaysShowEditor.
    void ShowEditorIfAlways();
    void HideEditor() override;
    void InvalidateEditor() override;
    void UpdateEdit() override;
    void UpdateText() override;
    void UpdateEditorMode();
    // The filter editor's host: it hands its keys here first.
    using TCustomDBAxisGridQz::InplaceEditKeyDown;
    using TCustomDBAxisGridQz::InplaceEditKeyPress;
    using TCustomDBAxisGridQz::InplaceEditKeyUp;
    using TCustomDBAxisGridQz::InplaceEditWndProc;
    bool InplaceEditCanModify(TControl* Editor) override;
    void GetMouseDownInfo(TPoint& Pos, DWORD& Time) override;
    bool InplaceEditWndProc(TControl* Editor, TMessage& Message) override;
    void InplaceEditKeyDown(TControl* Editor, Word& Key, TShiftState Shift) override;
    void InplaceEditKeyPress(TControl* Editor, Char& Key) override;
    void InplaceEditKeyUp(TControl* Editor, Word& Key, TShiftState Shift) override;
    using TCustomDBAxisGridQz::InplaceEditCanModify;
    void CopyFromPreviousRow();
    void ShowFilterEdit(Integer DataCol);
    TInplaceFilterEditQz* GetFilterEditor() const;
    // The column's data cell inside the row panel, panel coordinates.
    virtual TRect GetRowPanelCellRect(TColumnQz* Column);
    // Features the keys reach.
    virtual void ShowFilterDropDown(Integer DataCol);
    virtual void GroupRowKeyDown(Word& Key, TShiftState Shift);
    virtual void GroupTreeKeyDown(Word& Key, TShiftState Shift);
    virtual void GroupInsertRecord();
    virtual void GroupAppendRecord();
    // Whether the row asked about has a detail panel, starting from yes.
    std::function<void(TCustomDBGridQz* Grid, bool& HasPanel)> OnCheckRowHaveDetailPanel;

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;

private:
    void WMChar(TWMChar& Message);

    // Mouse, sizing and messages; DrawDottedSizingLine is DrawTraceSizingLine.
public:
    // The mouse object's tracking state, and its end.
    Byte GetTrackingState() const;
    void StopTracking();
    virtual void SortMarkingChanged();
    virtual void TimerScroll();
    void DrawDottedSizingLine(Integer RightEnd, Integer Bottom);
    bool FrozenColSizingHit(Integer X, Integer Y, Integer& Col, Integer& Offset);
    // What the grid's mouse, keyboard, scrolling and record moves and its
    // panels' views reach of the grids below: the sizing test, the mouse
    // state, hot tracking, showing the editor, drags, scroll steps, and
    // the axis grid's own handling of the mouse and keys they fall back on.
    void CalcSizingState(Integer X, Integer Y, TGridState& State, Integer& Index, Integer& SizingPos,
                         Integer& SizingOffset) override;
    bool Sizing(Integer X, Integer Y) override;
    void CancelMouseState() override;
    void UpdateHotTrackAt(Integer X, Integer Y) override;
    bool CanEditShow() override;
    using TCustomDBAxisGridQz::CanGridAcceptKey;
    using TCustomDBAxisGridQz::CheckRowDrag;
    using TCustomDBAxisGridQz::DblClick;
    using TCustomDBAxisGridQz::DesignerModified;
    using TCustomDBAxisGridQz::GetHorzScrollParams;
    using TCustomDBAxisGridQz::GetHorzScrollStep;
    using TCustomDBAxisGridQz::SetEditText;
    using TCustomDBAxisGridQz::StartColMoving;
    void DefaultMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
    {
        TCustomDBAxisGridQz::MouseDown(Button, Shift, X, Y);
    }
    void DefaultMouseMove(TShiftState Shift, Integer X, Integer Y) { TCustomDBAxisGridQz::MouseMove(Shift, X, Y); }
    void DefaultMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
    {
        TCustomDBAxisGridQz::MouseUp(Button, Shift, X, Y);
    }
    void DefaultKeyDown(Word& Key, TShiftState Shift) { TCustomDBAxisGridQz::KeyDown(Key, Shift); }
    void DefaultKeyPress(Char& Key) { TCustomDBAxisGridQz::KeyPress(Key); }
    // A resize inside a layout lock waits for UpdateAfterResize.
    virtual void UpdateAfterResize();
    bool DataCanModify() override;
    TNotifyEvent OnSortMarkingChanged;
    // Fired after the grid scrolled.
    TNotifyEvent OnScrollNotify;
    // While searching the focus goes to the search panel's find edit.
    void SetFocus() override;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    bool DoMouseWheelDown(TShiftState Shift, const TPoint& MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, const TPoint& MousePos) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void WndProc(TMessage& Message) override;
    void DrawSizingLine() override;
    void DefaultCellMouseClick(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift, const TRect& CellRect,
                               const TPoint& ClientPt, const TPoint& CellPt) override;
    bool IsGridLinesVisible(bool Horizontal) override;
    void InvalidateHotTrackSpot(TGridHotTrackSpotQz* Spot) override;
    void ScrollBarsVisibilityChanged() override;
    void StartVisPosChanged(Int64 OldColPos, Int64 OldRowPos) override;

private:
    // Messages.
    void HandleSize(TMessage& Message);
    void HandleKillFocus(TMessage& Message);
    void HandleSetFocus(TMessage& Message);
    void HandleCommand(TMessage& Message);
    void HandleCancelMode(TMessage& Message);
    void HandleAutomaticDragPress(TMessage& Message);

    // Record moving and other operations.
public:
    virtual bool CheckStartRecordMoving(Integer X, Integer Y, bool TestOnly);
    // The last veto on a starting drag.
    virtual bool CanStartRecordMoving(Integer& SourceRow, Integer& TargetRow, const TPoint& Point) { return true; }
    virtual Integer CalcRecordMoveTarget(Integer Row, const TPoint& Point, bool NoMirror);
    virtual Integer GetRecordMoveDropPos(Integer Row, const TPoint& Point, Integer& Level);
    virtual void StopRecordMoving(Integer X, Integer Y, bool Drop);
    virtual bool MoveSelectedRecords(Integer TargetDataRow, Integer Level, bool CheckOnly);
    virtual bool MoveRecords(TBMListQz* BookmarkList, Integer TargetDataRow, bool CheckOnly, Integer Level);
    virtual bool DefaultMoveRecords(TBMListQz* BookmarkList, Integer ToRecNo, bool CheckOnly, Integer Level);
    std::function<bool(TObject* Sender, TBMListQz* BookmarkList, Integer ToRecNo, Integer TreeLevel, bool CheckOnly)>
        OnMoveRecords;
    bool IsHorzSmoothScroll() override;
    void FocusCell(Integer ACol, Integer ARow, bool MoveAnchor) override;
    Integer GetDefaultTitleHeight();
    bool FilterButtonRectHit(const TRect& Cell, const TPoint& Point);
    // Where a cell's filter drop-down button lies.
    TRect FilterButtonRect(const TRect& Cell);
    Integer TitleFilterButtonHit(Integer X, Integer Y);
    // The end and the beginning of the data, the group tree's while grouping.
    bool GetDataEOF();
    bool GetDataBOF();
    void CancelEdit() override;
    bool SelectCell(Integer ACol, Integer ARow) override;

    // Incremental search, the search panel, the search filter and hints.
public:
    virtual bool LocateText(TColumnQz* Column, const String& Text, TTextSearchOptionsQz Options,
                            TTextSearchDirectionQz Direction, TTextSearchMatchQz Matching,
                            TTreeSearchRangeQz TreeRange, Cardinal TimeLimit);

    // The search panel and the top area above the titles.
    String GetSearchingText();
    void SetSearchingText(const String& Value);
    void SetSearchingState(bool Value);
    // True when the top area's height changed.
    virtual bool UpdateTopPanels();

    // The filter row.
    void ApplyFilter();
    virtual void DefaultApplyFilter();
    void ApplyPendingFilterText();
    virtual void ApplyFilterEditorText(Integer DataCol);
    void ClearFilter();
    bool IsFilterRowCell(Integer ACol, Integer ARow, const TPoint& Point);
    virtual void DefaultApplySorting();
    TNotifyEvent OnApplyFilter;

    // The current record's screen row kept across a repositioning.
    virtual void SavePositionByBookmark();
    virtual void RestorePositionByBookmark();
    virtual void SavePositionByKeyFields(const String& KeyFields);
    virtual void RestorePositionByKeyFields(const String& KeyFields);

    // The search object's found-text highlights.
    void DrawCellTextHighlights(TAxisBarQz* Bar, const String& Text, Integer DX, Integer DY, TAlignment Alignment,
                                bool WordWrap, const TRect& Rect) override;
    // Beside the extra edit buttons too.
    bool FillsBesideEveryEditButton() const override { return true; }

    // Hints: the font of a cell's tooltip, made on first use.
    TFont* GetCellHintFont();
    TDBGridQzHintShowPauseEvent OnHintShowPause;
    TDBGridQzDataHintShowEvent OnDataHintShow;

    // Small overrides of the axis grid and small operations.
    void GetBarsPropertyName(String& Name) override;
    TAxisBarQz* GetTitleBarAt(Integer X, Integer Y) override;
    bool IsFixed3D() override;
    void GetBarCell(TAxisBarQz* Bar, Integer& ACol, Integer& ARow) override;
    void BarLookupChanged(TAxisBarQz* Bar) override;
    void PaintThemedCellFrame(Integer ACol, Integer ARow, TGridDrawState State, bool AsRow, const TRect& Rect);
    Integer GetRowCountBelowTitle();
    Integer GetDataRowRecNo(Integer Row);
    TDBGridQzIndicatorTitleMouseDownEvent OnIndicatorTitleMouseDown;

protected:
    void CMHintShowPause(TMessageView& Message);
    void CMHintShow(TMessageView& Message);
    bool GetTabStops(Integer ACol) override;

    // Tree-view node cells.
public:
    virtual void PaintTreeNodeCell(Integer DataRow, Integer Row, const TRect& Rect, TGridDrawState State);
    virtual bool CheckTreeNodeButtonClick(Integer X, Integer Y, bool TestOnly);
    // The memory table's tree view while it is in tree view mode, else nil.
    IMemTreeViewQz* TreeView();

protected:
    bool CanCellDblClick(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift, const TPoint& ClientPt,
                         const TPoint& CellPt) override;

    // Grouped rows: the group tree's flat list while grouping works.
public:
    void DataRowsChanged(Integer Index, Integer Kind, Integer OtherIndex) override;
    // A data row's height without the detail panel.
    Integer GetDataRowHeight(Integer Row);
    Integer CalcAutoFitRowHeight();
    void UpdateDataRowHeight(Integer Row);
    void UpdateDataRowHeights();
    void UpdateGroupFooterHeights();
    void UpdateFooterRowHeights();
    void UpdateGroupingIndent();
    // The height of a group or footer row.
    Integer GetGroupNodeRowHeight(TGroupDataTreeNodeQz* Node);
    // The node of the current row; nil without grouping.
    TGroupDataTreeNodeQz* GetCurrentGroupNode();
    // Makes Node current, its ancestors expanded; the data set follows.
    void SetCurrentGroupNode(TGroupDataTreeNodeQz* Node, bool Select);
    // Makes Node's nearest shown ancestor (or top-level group) current.
    void SetCurrentGroupNodeShown(TGroupDataTreeNodeQz* Node, bool Select);
    // Moves the current row by Delta rows of the flat list; the rows moved.
    Integer GroupTreeMoveBy(Integer Delta, bool AppendAllowed);
    void SyncDataSetToCurrentNode();
    // A group row of the innermost active level, or the first footer row
    // of such a group.
    bool IsInsertTarget(TGroupDataTreeNodeQz* Node);
    // Inserts a record after the group's last one, with the group's keys.
    void InsertIntoGroup(TGroupDataTreeNodeQz* Group);
    // The row of record OtherIndex moved to Index's place in the table.
    void MoveRowOfRecord(Integer Index, Integer OtherIndex);
    virtual void FooterRowKeyDown(Word& Key, TShiftState Shift);
    // Painting of grouped rows.
    virtual void PaintGroupDataIndent(const TRect& Rect, TGroupDataTreeNodeQz* Node, Integer DataRow,
                                      bool BottomLines);
    virtual void PaintGroupDataCell(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect,
                                    Integer DataRow, TGroupDataTreeNodeQz* Node);
    virtual void PaintGroupFooterIndent(const TRect& Rect, TGroupDataTreeNodeQz* Node, Integer DataRow);
    virtual void PaintGroupFooterCell(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect,
                                      Integer DataRow, Integer DataCol, TGroupDataTreeNodeQz* Node);
    // The selection colours of a group row; False when not highlighted.
    virtual bool HighlightGroupDataCell(TColumnQz* Column, Integer Row, TFont* AFont, TColor& Background,
                                        TGridDrawState State, const String& Text);
    TDBGridQzDataGroupGetGroupRowParamsEvent OnDataGroupGetRowParams;
    TDBGridQzDataGroupGetGroupFooterParamsEvent OnDataGroupGetFooterParams;
    std::function<void(TCustomDBGridQz* Sender, Integer& Height)> OnGetRowHeight;

private:
    void PlainRowsChanged(Integer Index, Integer Kind, Integer OtherIndex);
    bool IsGridDataRow(Integer Index);
    // Last, so that the state goes before the events as the grid goes.
    std::unique_ptr<TCustomDBGridQzPrivate> FPrivate;
};

// The published grid the windows place.
class TDBGridQz : public TCustomDBGridQz {
    T_CLASS(TDBGridQz, TCustomDBGridQz)
public:
    using TCustomDBGridQz::TCustomDBGridQz;
    static void PublishProperties(TPropPublisher& p);

private:
    // A mode taken from the parent is the parent's to store.
    bool IsBiDiModeStored() const { return !GetParentBiDiMode(); }
};
