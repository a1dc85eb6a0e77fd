// The lookup list grid: a data grid over a list dataset that holds a key
// value, keeps the key's record current and highlighted, and changes the
// key when the user picks another row. An optional special row above the
// data stands for one value outside the list. TPopupDataGridQz is its
// drop-down window, the list of a column's lookup and data-list cells.
//
// Names used by the grid's callers: LocateKey (also called
// LocateKeyValue), SetKeyFieldNames (SetDataFieldNames), OnMouseCloseUp
// (the close callback).
#pragma once

#include "DBGridQzColumns.h"
#include "DBGridQzGrid.h"
#include "DBGridQzSearch.h"
#include "DBLookupUtilsQz.h"

class TDBLookupGridQz;

// The special row's cell of one column: its own text, colour and font, or
// those of the grid's special row while not assigned.
class TGridColumnSpecCellQz : public TPersistent {
    T_CLASS(TGridColumnSpecCellQz, TPersistent)
public:
    explicit TGridColumnSpecCellQz(TColumnQz* Column);
    ~TGridColumnSpecCellQz() override;
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() const override;

    String GetText() const;
    void SetText(const String& Value);
    TColor GetColor() const;
    void SetColor(TColor Value);
    // The own font, refreshed from the inherited one while not assigned.
    TFont* GetFont();
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    Integer GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer Value) { FImageIndex = Value; }
    bool IsTextStored() const { return FTextAssigned; }
    bool IsColorStored() const { return FColorAssigned; }
    bool IsFontStored() const { return FFontAssigned; }

private:
    TSpecRowQz* GridSpecRow() const;
    void FontChanged(TObject* Sender);

    TColumnQz* FColumn;
    String FText;
    TColor FColor = 0;
    std::unique_ptr<TFont> FFont;
    Integer FImageIndex = -1;
    bool FTextAssigned = false;
    bool FColorAssigned = false;
    bool FFontAssigned = false;
};

class TDBLookupGridColumnQz : public TDBGridColumnQz {
    T_CLASS(TDBLookupGridColumnQz, TDBGridColumnQz)
public:
    explicit TDBLookupGridColumnQz(TCollection* Collection);
    ~TDBLookupGridColumnQz() override;
    static void PublishProperties(TPropPublisher& p);
    TGridColumnSpecCellQz* GetSpecCell() const { return FSpecCell.get(); }
    void SetSpecCell(TGridColumnSpecCellQz* Value) { FSpecCell->Assign(Value); }
    // A default column also moves ListFieldIndex and the list fields; every
    // column carries its special-row cell text along.
    void SetIndex(Integer Value) override;
    // Counts as persistent for the change: the list field's display width
    // stays as it is.
    void SetWidth(Integer Value) override;

private:
    TDBLookupGridQz* LookupGrid() const;
    std::unique_ptr<TGridColumnSpecCellQz> FSpecCell;
};

class TDBLookupGridColumnDefValuesQz : public TColumnDefValuesQz {
    T_CLASS(TDBLookupGridColumnDefValuesQz, TColumnDefValuesQz)
public:
    using TColumnDefValuesQz::TColumnDefValuesQz;
};

// The link to a controlled record that would take the chosen key. Nothing
// binds it in this program, so the grid stays unbound.
class TLookupGridDataLinkQz : public TDataLink {
    T_CLASS(TLookupGridDataLinkQz, TDataLink)
public:
    explicit TLookupGridDataLinkQz(TDBLookupGridQz* Grid) : FGrid(Grid) {}
    void ClearGrid() { FGrid = nullptr; }

protected:
    void ActiveChanged() override;
    void LayoutChanged() override;
    void RecordChanged(TField* Field) override;
    void FocusControl(TField*& Field) override;

private:
    TDBLookupGridQz* FGrid;
};

class TDBLookupGridQz : public TCustomDBGridQz {
    T_CLASS(TDBLookupGridQz, TCustomDBGridQz)
public:
    explicit TDBLookupGridQz(TComponent* AOwner);
    ~TDBLookupGridQz() override;

    // --- What the owner sets, in the drop-down's calling order ---------
    const String& GetListFieldNames() const { return FListFieldNames; }
    virtual void SetListFieldNames(const String& Value);
    TSpecRowQz* GetSpecRow() const { return FSpecRow.get(); }
    virtual void AssignSpecRow(TSpecRowQz* Source) { FSpecRow->Assign(Source); }
    TDBLookupGridQzOptions GetLookupOptions() const { return FLookupOptions; }
    void SetLookupOptions(TDBLookupGridQzOptions Value);
    bool GetSortLocal() const { return FSortLocal; }
    void SetSortLocal(bool Value) { FSortLocal = Value; }
    // The list source; nil detaches the list.
    virtual void SetDataSourceChecked(TDataSource* Value);
    // Whole data rows the height holds, 1..100.
    Integer GetRowCount() const { return FRowCount; }
    virtual void SetRowCount(Integer Value);
    bool GetShowTitles() const { return GetOptions().Contains(dgTitles); }
    virtual void SetShowTitles(bool Value);
    const String& GetKeyFieldNames() const { return FKeyFieldNames; }
    virtual void SetKeyFieldNames(const String& Value);
    Integer GetListFieldIndex() const { return FListFieldIndex; }
    virtual void SetListFieldIndex(Integer Value) { FListFieldIndex = Value; }
    // Fit the columns into the width and keep the fitted widths; separate
    // from the data grid's own auto-fit switch.
    bool GetAutoFitColWidths() const { return FAutoFitColWidths; }
    virtual void SetAutoFitColWidths(bool Value);
    bool GetUseMultiTitle() const { return GetTitleParams()->GetMultiTitle(); }
    virtual void SetUseMultiTitle(bool Value);
    // The width the visible columns need, lines included.
    virtual Integer GetColumnsWidth();
    const Variant& GetKeyValue() const { return FKeyValue; }
    virtual void SetKeyValue(const Variant& Value);
    // Makes the key's record current.
    virtual bool LocateKey();
    // The text of the chosen item.
    virtual String SelectedText() { return FSelectedText; }
    // The list field at ListFieldIndex, by name.
    String GetSearchFieldName() const;
    const String& GetSearchHighlightText() const { return FSearchHighlightText; }
    virtual void SetSearchHighlightText(const String& Value) { FSearchHighlightText = Value; }
    // The cells from the special row (or the first data row) to the last
    // data row, where a drag from the editor's button may enter.
    virtual TRect GetDataRowsRect();
    // Set on every resize while shown; the editor clears it after placing
    // the list and, when set at close, takes the list's rows and width.
    bool GetSizedByUser() const { return FSizedByUser; }
    void SetSizedByUser(bool Value) { FSizedByUser = Value; }
    bool GetSizeGrip() const { return GetSizeGripAlwaysShow(); }
    void SetSizeGrip(bool Value) { SetSizeGripAlwaysShow(Value); }
    void SetSortMarkerStyle(Integer Value) { GetTitleParams()->SetSortMarkerStyle(TSortMarkerStyleQz(Value)); }

    // --- State ----------------------------------------------------------
    const TFieldsArrQz& GetKeyFields() const { return FKeyFields; }
    const TFieldsArrQz& GetListFields() const { return FListFields; }
    TField* GetListField() const { return FListField; }
    bool GetListActive() const { return FListActive; }
    const String& GetSearchText() const { return FSearchText; }
    // Pixels reserved for the special row; 0 while it is hidden.
    Integer SpecRowHeight() const { return FSpecRowHeight; }
    Integer GetListRecordIndex() const { return FListRecordIndex; }
    Integer GetListRecordCount() const { return FListRecordCount; }
    bool GetKeyRowVisible() const { return FKeyRowVisible; }
    bool GetPopup() const { return FPopup; }
    bool GetHasFocus() const { return FHasFocus; }
    TGridHighlightTextParamsQz* GetHighlightParams() const { return FHighlightParams.get(); }
    TLookupGridDataLinkQz* GetLookupDataLink() const { return FLookupDataLink.get(); }
    const String& GetDataFieldNames() const { return FDataFieldNames; }
    const TFieldsArrQz& GetMasterFields() const { return FMasterFields; }

    // --- The lookup grid's own operations --------------------------------
    virtual bool CanModifyKey();
    virtual bool CanLocateKeyValue(const TFieldsArrQz& KeyFields, const Variant& Value) { return true; }
    virtual Integer GetBorderHeight();
    virtual Integer GetSpecRowHeight();
    virtual Integer GetListRowHeight();
    virtual void KeyValueChanged();
    virtual void ListDataChanged();
    // The incremental search over ListField; not wired to typed keys.
    virtual void ProcessSearchKey(Char Key);
    virtual void SelectKeyValue(const Variant& Value);
    virtual void SpecRowChanged();
    virtual void UpdateColumnsLayout();
    virtual void UpdateDataFields();
    virtual void UpdateListFields();
    virtual void UpdateSelectedText(bool Found);
    virtual bool IsLocked() { return FLockCount > 0; }
    virtual void GetKeyRowColors(Integer ACol, Integer ARow, TFont* AFont, TColor& Background, TGridDrawState State,
                                 bool Apply);

    void SelectCurrent();
    void SelectSpecRow();
    void SelectRowAt(Integer X, Integer Y);
    // The height of the title row, 0 without titles.
    Integer TitleHeight();
    // The auto-scroll interval at a distance outside the client area.
    static Integer AutoScrollInterval(Integer Distance) { return std::max(0, 200 - 15 * Distance); }

    // --- Data grid overrides ----------------------------------------------
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
    bool CanResize(Integer& NewWidth, Integer& NewHeight) override;
    void GetVertScrollParams(Int64& Pos, Int64& Min, Int64& Max, Int64& Page) override;
    void VertScrollBarMessage(Integer ScrollCode, Integer Pos) override;
    bool IsDrawCell3D(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect) override;
    TAxisBarDefValuesQz* CreateAxisBarDefValues() override;
    TGridAxisBarsQz* CreateAxisBars() override;
    void DataChanged() override;
    void DefineFieldMap() override;
    void FillFieldList(TStrings* List) override;
    void LinkActive(bool Value) override;
    void Scroll(Integer Distance) override;
    void UpdateActive() override;
    bool HighlightCell(Integer DataCol, Integer DataRow, TFont* AFont, TColor& Background,
                       TGridDrawState State) override;
    bool IsRowFocusRectDrawn() override { return FKeyRowVisible; }
    bool UseMemTableScroll() override { return MemTableSupported(); }
    Integer GetFilterRowCount() override;
    void TimerScroll() override;
    void UpdateRowCount() override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void CreateWnd() override;
    void ColWidthsChanged() override;
    void DrawCell(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    bool DoMouseWheelDown(TShiftState Shift, const TPoint& MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, const TPoint& MousePos) override;
    void WndProc(TMessage& Message) override;

    // The special row's cells.
    void PaintSpecRowCell(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect);
    // The index among the rows in view of the record holding KeyValue; -1
    // when none does.
    Integer KeyRowIndex();
    // Moves the list by Distance records, the grid positioning it.
    Integer MoveList(Integer Distance);
    void ListFirst();
    void ListLast();
    TDataSet* ListDataSet() const;
    bool ListOpen() const;
    bool IsListPress(Integer X, Integer Y);

    bool FPopup = false;
    bool FTracking = false;

private:
    friend class TDBLookupGridColumnQz;
    friend class TLookupGridDataLinkQz;
    // The grid's own positioning of the list, counted.
    struct Lock {
        explicit Lock(TDBLookupGridQz* Grid) : FGrid(Grid) { ++FGrid->FLockCount; }
        ~Lock() { --FGrid->FLockCount; }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        TDBLookupGridQz* FGrid;
    };
    void CheckNotLookupMode();
    void ResolveKeyAndListField();
    void ReorderSpecCells(Integer FromIndex, Integer ToIndex);
    // The columns' widths become their remembered auto-fit widths.
    void RememberColumnWidths();
    void ApplySize(Integer& AHeight);
    void FollowFields(const TFieldsArrQz& Fields);
    void DataRecordChanged(TField* Field);
    void DataFocusControl(TField*& Field);
    void SetLookupMode(bool Value);
    void WMSize(TMessage& Message);

    String FKeyFieldNames;
    TFieldsArrQz FKeyFields;
    Variant FKeyValue;
    String FListFieldNames;
    TFieldsArrQz FListFields;
    TField* FListField = nullptr;
    Integer FListFieldIndex = 0;
    bool FListActive = false;
    String FSelectedText;
    String FSearchText;
    std::unique_ptr<TSpecRowQz> FSpecRow;
    Integer FSpecRowHeight = 0;
    Integer FRowCount = 1;
    Integer FListRecordIndex = 0;
    Integer FListRecordCount = 0;
    bool FKeyRowVisible = false;
    Integer FLockCount = 0;
    bool FLockPosition = false;
    bool FHasFocus = false;
    TDBLookupGridQzOptions FLookupOptions{dlgColLinesQz};
    bool FAutoFitColWidths = false;
    bool FSizing = false;
    bool FUpdatingRows = false;
    Integer FMouseY = 0;
    std::unique_ptr<TGridHighlightTextParamsQz> FHighlightParams;
    String FSearchHighlightText;
    bool FSizedByUser = false;
    bool FSortLocal = false;
    // The controlled record.
    String FDataFieldNames;
    TFieldsArrQz FDataFields;
    String FMasterFieldNames;
    TFieldsArrQz FMasterFields;
    bool FLookupMode = false;
    std::unique_ptr<TDataSource> FInternalListSource;
    std::unique_ptr<TLookupGridDataLinkQz> FLookupDataLink;
};

// The lookup grid as a drop-down window: a topmost tool window over the
// desktop that never takes the activation or the focus and follows the
// pointer while no button is held.
class TPopupDataGridQz : public TDBLookupGridQz {
    T_CLASS(TPopupDataGridQz, TDBLookupGridQz)
public:
    explicit TPopupDataGridQz(TComponent* AOwner);

    // A mouse click that ends the choice: Accept tells a row from a click
    // outside the window.
    std::function<void(TObject* Sender, bool Accept)> OnMouseCloseUp;
    // A key or mouse action on the list changed the key.
    TNotifyEvent OnUserKeyValueChange;

    bool GetInUserAction() const { return FInUserAction; }
    void KeyValueChanged() override;
    // Marks the first column's occurrences of Value; empty removes it.
    void SetSearchHighlightText(const String& Value) override;
    bool Focused() const override { return true; }
    bool CanFocus() const override { return false; }
    // The grip corner after a placement message's wParam.
    static Byte GripCornerAfterPlacement(Byte Corner, WPARAM Placement);

protected:
    void CreateParams(TCreateParams& Params) override;
    void PaintBorder() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void WndProc(TMessage& Message) override;

private:
    void WMWindowPosChanging(TMessage& Message);
    bool FInUserAction = false;
    bool FMouseDownInside = false;
};
