// The data grid's filter row settings and the items of the title-filter
// value lists.
#pragma once

#include "DBGridQzParams.h"
#include "DbUtilsQz.h"

// The filter row's settings (the grid's STFilter) and the items of the
// title-filter value lists.

// A column's filter: the field it filters on, an optional list data set
// that turns shown values into keys, whether the column has a filter cell,
// the filter text and its parsed expression, and the state of the column's
// filter value list.
class TSTColumnFilterQz : public TPersistent {
    T_CLASS(TSTColumnFilterQz, TPersistent)
public:
    explicit TSTColumnFilterQz(TColumnQz* Column);
    ~TSTColumnFilterQz() override;
    static void PublishProperties(TPropPublisher& p);
    // Copies DataField, Visible, KeyField, ListField and ListSource.
    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() const override;
    TColumnQz* GetColumn() const { return FColumn; }

    String GetDataField() const { return FDataField; }
    void SetDataField(const String& Value) { FDataField = Value; }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    String GetKeyField() const { return FKeyField; }
    void SetKeyField(const String& Value) { FKeyField = Value; }
    String GetListField() const { return FListField; }
    void SetListField(const String& Value) { FListField = Value; }
    TDataSource* GetListSource() const;
    void SetListSource(TDataSource* Value);
    TSTFilterExpressionQz& Expression() { return FExpression; }
    TSTFilterExpressionQz GetExpression() const { return FExpression; }
    String GetExpressionText() const { return FExpressionText; }
    Variant GetKeyValue() const { return FKeyValue; }
    void SetKeyValue(const Variant& Value) { FKeyValue = Value; }

    // Always True: the filter cell shows a drop-down button.
    virtual bool HasDropDownButton() { return true; }
    // Parses Text into the expression (the value kind from the column, the
    // bare-operand operator from the grid's centre), translates pick-list
    // texts and list texts into keys, and keeps the text. A malformed text
    // raises and leaves the expression and the text as they were.
    virtual void SetExpressionText(const String& Text);
    // DataField; else the key fields of a lookup field or lookup column in
    // the grid's data set; else the column's FieldName.
    virtual String GetFilterFieldName();
    // The key value when the filter has a key field, else the first operand.
    virtual Variant GetCurrentValue();
    virtual Variant GetSecondValue() { return FExpression.SecondValue; }
    // Replaces the operands found in the column's pick list by the key-list
    // entries at the same index (Forward) or the other way round.
    virtual void TranslateSTFilterPickList(TSTFilterExpressionQz& Expression, bool Forward);

    // KeyField, else the lookup key fields of the lookup field or column.
    String GetKeyFieldName();
    // ListField, else the result field of the lookup field or column.
    String GetListFieldName();
    // The ListSource data set, else the lookup field's or column's.
    TDataSet* GetListDataSet();
    // Key and list field names set and a list data set there.
    bool TranslatesKeys();
    // The kind of the column's values: string for lookups and pick lists,
    // else the field's.
    TSTFilterValueKindQz ColumnValueKind() const;

    // SetExpressionText, then the grid repaints and its filter editor
    // follows.
    void SetFilterText(const String& Text);
    void Clear();
    // The filter text of the checked value items: "=v" for one, "in (..)"
    // for several; then applied when the grid applies at once.
    void SetFilterFromCheckedValues(TStrings* Items, const std::vector<Byte>& States);
    // 1 for each value item the expression selects, else 0.
    void GetCheckedStates(TStrings* Items, std::vector<Byte>& States);
    // An operand as the two-condition dialog shows it: list texts, quoted
    // where the text would not read back as one operand.
    void ValueToDialogText(TSTFilterOperatorQz Operator, const Variant& Value, String& Text);

    // A new value list over the list data set's ListField (the column's
    // FieldName when empty); nil unless the grid's link is active and the
    // list data set is open.
    std::shared_ptr<IMemTableDataFieldValueListQz> GetListValues();
    // The value list the column's title-filter list was filled from.
    std::shared_ptr<IMemTableDataFieldValueListQz> GetValueListSource() const { return FValueListSource; }
    void SetValueListSource(std::shared_ptr<IMemTableDataFieldValueListQz> Value) { FValueListSource = Value; }

    // The state of the column's filter value list.
    Integer GetDropDownRows() const { return FDropDownRows; }
    void SetDropDownRows(Integer Value) { FDropDownRows = Value; }
    Integer GetDropDownWidth() const { return FDropDownWidth; }
    void SetDropDownWidth(Integer Value) { FDropDownWidth = Value; }
    TDropDownFormCallParamsQz* GetFormParams() const { return FFormParams.get(); }
    std::vector<Byte>& CheckStates() { return FCheckStates; }
    Integer GetMouseDownRow() const { return FMouseDownRow; }
    void SetMouseDownRow(Integer Value) { FMouseDownRow = Value; }
    Integer GetRangeEnd() const { return FRangeEnd; }
    void SetRangeEnd(Integer Value) { FRangeEnd = Value; }
    bool GetKeepOthers() const { return FKeepOthers; }
    void SetKeepOthers(bool Value) { FKeepOthers = Value; }
    bool GetItemActionRunning() const { return FItemActionRunning; }
    void SetItemActionRunning(bool Value) { FItemActionRunning = Value; }

private:
    class TListLink;
    // The key for a list text, Null when the list data set lacks it.
    Variant ListKeyOf(const Variant& Text);
    // The list text for a key.
    Variant ListTextOf(const Variant& Key);
    void TranslateToKeys(TSTFilterExpressionQz& Expression);
    void ListSourceChanged();

    TColumnQz* FColumn;
    String FDataField;
    bool FVisible = true;
    String FKeyField;
    String FListField;
    std::unique_ptr<TListLink> FListLink;
    TSTFilterExpressionQz FExpression;
    String FExpressionText;
    Variant FKeyValue = Null();
    std::shared_ptr<IMemTableDataFieldValueListQz> FValueListSource;
    Integer FDropDownRows = 15;
    Integer FDropDownWidth = 0;
    std::unique_ptr<TDropDownFormCallParamsQz> FFormParams;
    std::vector<Byte> FCheckStates;
    Integer FMouseDownRow = -1;
    Integer FRangeEnd = -1;
    bool FKeepOthers = false;
    bool FItemActionRunning = false;
    bool FWalkingList = false;
};

DECLARE_ENUM_TYPEINFO(TSTFilterLocationQz, stflUnderTitleFilterQz, stflInTitleFilterQz)
DECLARE_ENUM_TYPEINFO(TDBGridFilterButtonDrawTimeQz, fbdtAlwaysQz, fbdtWhenRowHotQz, fbdtWhenCellHotQz)

class TSTDBGridQzFilter : public TPersistent {
    T_CLASS(TSTDBGridQzFilter, TPersistent)
public:
    explicit TSTDBGridQzFilter(TCustomDBGridQz* Grid);
    static void PublishProperties(TPropPublisher& p);
    // Copies Visible and Local.
    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() const override;

    bool GetVisible() const { return FVisible; }
    // Off ends filter-cell editing; the layout follows.
    void SetVisible(bool Value);
    TSTFilterLocationQz GetLocation() const { return FLocation; }
    // A change ends filter-cell editing; the layout follows.
    void SetLocation(TSTFilterLocationQz Value);
    bool GetLocal() const { return FLocal; }
    void SetLocal(bool Value) { FLocal = Value; }
    TDBGridFilterButtonDrawTimeQz GetFilterButtonDrawTime() const { return FFilterButtonDrawTime; }
    void SetFilterButtonDrawTime(TDBGridFilterButtonDrawTimeQz Value);
    // The assigned value, else Local.
    bool GetInstantApply() const { return FInstantApplyAssigned ? FInstantApply : FLocal; }
    void SetInstantApply(bool Value);
    bool IsInstantApplyStored() const { return FInstantApplyAssigned; }
    // The filter row's content height: RowHeight plus RowLines lines of the
    // filter font when either is set; else the data-row height while the
    // filter font has the grid font's size, or one line of the filter font
    // with the grid's text margin.
    Integer GetRowHeight() const;
    // The RowHeight property: pixels added to the RowLines lines.
    Integer GetRowHeightValue() const { return FRowHeight; }
    void SetRowHeight(Integer Value);
    Integer GetRowLines() const { return FRowLines; }
    void SetRowLines(Integer Value);
    // clDefault until set: the window colour blended 8/255 toward the
    // grid's FixedColor.
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    // The owning grid's font.
    virtual TFont* GetGridFont() const;
    virtual TColor GetActualColor() const;
    // A copy of the grid's font in clBlue while ParentFont.
    TFont* GetFont() const { return FFont.GetFont(); }
    void SetFont(TFont* Value) { FFont.SetFont(Value); }
    bool GetParentFont() const { return FFont.GetParentFont(); }
    void SetParentFont(bool Value);
    bool IsFontStored() const { return !GetParentFont(); }
    void RefreshParentFont();
    // clDefault until set: the grid's data-line colours.
    virtual TColor GetHorzLineColor() const;
    void SetHorzLineColor(TColor Value);
    virtual TColor GetVertLineColor() const;
    void SetVertLineColor(TColor Value);
    bool IsHorzLineColorStored() const { return FHorzLineColor != clDefault; }
    bool IsVertLineColorStored() const { return FVertLineColor != clDefault; }
    // The height of the drop-down button in the filter cells.
    Integer GetButtonHeight() const { return FButtonHeight; }
    // From the row height and the grid's edit-button width.
    void UpdateButtonHeight();
    // While locked the grid neither moves nor closes the filter editor.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate() { --FUpdateCount; }
    bool IsUpdating() const { return FUpdateCount > 0; }
    // Set while a title-filter list takes its values: the grid ignores the
    // data changes this causes.
    bool IsFillingList() const { return FFillingList; }
    void SetFillingList(bool Value) { FFillingList = Value; }

private:
    TCustomDBGridQz* FGrid;
    bool FVisible = false;
    bool FFillingList = false;
    TSTFilterLocationQz FLocation = stflUnderTitleFilterQz;
    TDBGridFilterButtonDrawTimeQz FFilterButtonDrawTime = fbdtAlwaysQz;
    bool FLocal = false;
    bool FInstantApply = false;
    bool FInstantApplyAssigned = false;
    Integer FUpdateCount = 0;
    TColor FColor = clDefault;
    TDBGridParamsFontQz FFont;
    TColor FHorzLineColor = clDefault;
    TColor FVertLineColor = clDefault;
    Integer FButtonHeight = 0;
    Integer FRowHeight = 0;
    Integer FRowLines = 0;
};

// The filter editor a filter list drops down from, as the list's lines
// reach it: its grid, the values of its list, and the custom filter dialog
// of its column.
class IDBGridFilterListOwnerQz {
public:
    virtual ~IDBGridFilterListOwnerQz() = default;
    virtual TCustomDBGridQz* GetFilterGrid() const = 0;
    virtual TStrings* GetFilterValues() const = 0;
    // True when the dialog was closed with OK.
    virtual bool ShowCustomFilterDialog(TColumnQz* Column) = 0;
};

// The base of the items the filter-row lists carry with their lines; none
// of them takes the focus. They act on the grid's edited filter column.
class TDBGridFilterPopupListboxItemQz : public TPopupListboxItemQz {
    T_CLASS(TDBGridFilterPopupListboxItemQz, TPopupListboxItemQz)
public:
    explicit TDBGridFilterPopupListboxItemQz(Integer Kind = 0) : FKind(Kind) {}
    Integer GetKind() const { return FKind; }
    bool CanFocus() override { return false; }

private:
    Integer FKind;
};

// Kind 2 descending, kind 1 ascending.
class TPopupListboxItemQzSort : public TDBGridFilterPopupListboxItemQz {
    T_CLASS(TPopupListboxItemQzSort, TDBGridFilterPopupListboxItemQz)
public:
    using TDBGridFilterPopupListboxItemQz::TDBGridFilterPopupListboxItemQz;
    bool IsValueItem() override { return false; }
    // The title's sort marker, then the grid's sorting.
    void Execute(TCustomListboxQz* Listbox, Integer Index, const TPoint& Point) override;
};

class TPopupListboxItemQzLine : public TDBGridFilterPopupListboxItemQz {
    T_CLASS(TPopupListboxItemQzLine, TDBGridFilterPopupListboxItemQz)
public:
    using TDBGridFilterPopupListboxItemQz::TDBGridFilterPopupListboxItemQz;
    bool IsValueItem() override { return false; }
    // A grey line across the middle.
    void DrawItem(TCustomListboxQz* Listbox, Integer Index, TGridDrawState State, const TRect& Rect) override;
};

// Kind 0 clear the filter, 1 all, 2 empty, 3 not empty, 4 custom, 5 apply.
class TPopupListboxItemQzSpec : public TDBGridFilterPopupListboxItemQz {
    T_CLASS(TPopupListboxItemQzSpec, TDBGridFilterPopupListboxItemQz)
public:
    using TDBGridFilterPopupListboxItemQz::TDBGridFilterPopupListboxItemQz;
    bool IsValueItem() override { return false; }
    void Execute(TCustomListboxQz* Listbox, Integer Index, const TPoint& Point) override;
};

// A value line; the list stays open after it is chosen.
class TPopupListboxItemQzData : public TDBGridFilterPopupListboxItemQz {
    T_CLASS(TPopupListboxItemQzData, TDBGridFilterPopupListboxItemQz)
public:
    using TDBGridFilterPopupListboxItemQz::TDBGridFilterPopupListboxItemQz;
    bool CloseOnExecute(TCustomListboxQz*, Integer) override { return false; }
    // "(空)" for the empty value.
    void GetDisplayText(TCustomListboxQz* Listbox, Integer Index, String& Text) override;
    // A check box before the text; a mouse range in the highlight colours.
    void DrawItem(TCustomListboxQz* Listbox, Integer Index, TGridDrawState State, const TRect& Rect) override;
    void MouseDown(TCustomListboxQz* Listbox, Integer Index, TShiftState Shift, TMouseButton Button,
                   const TPoint& Point) override;
    void MouseMove(TCustomListboxQz* Listbox, Integer Index, TShiftState Shift, const TPoint& Point) override;
    // Toggles the pressed value, or gives a dragged range the opposite of
    // the pressed value's state; the list stays open.
    void PopupMouseUp(TCustomListboxQz* Listbox, Integer Index, bool& CloseUp, TShiftState Shift,
                      TMouseButton Button, const TPoint& Point) override;
    // Toggles the value (alone unless keeping the others) and rebuilds the
    // column filter.
    void Execute(TCustomListboxQz* Listbox, Integer Index, const TPoint& Point) override;
};

// The title filter drop-down form as the grid drives it: the column it
// serves, the column's values and their check states (1 checked).
class IDBGridFilterDropDownFormQz {
public:
    virtual ~IDBGridFilterDropDownFormQz() = default;
    virtual TCustomDropDownFormQz* GetForm() = 0;
    virtual void SetColumn(TColumnQz* Column) = 0;
    virtual TStrings* GetValues() = 0;
    virtual std::vector<Byte>& CheckStates() = 0;
    // Gives every value the value item and clears the check states.
    virtual void PrepareCheckStates() = 0;
};

// The shared title filter drop-down form, set when its module starts; the
// grid shows no drop-down while it is empty.
using TDBGridQzFilterDropDownFormProcQz = IDBGridFilterDropDownFormQz* (*)();
extern TDBGridQzFilterDropDownFormProcQz DBGridQzFilterDropDownFormProc;

// The side of a value line's check box.
constexpr Integer FilterListCheckBoxSize = 13;

// The shared items, made with the library: the sort item of a kind (2
// descending, 1 ascending), the line, the special item of a kind (0 to 5)
// and the value item.
TPopupListboxItemQzSort* GetPopupListboxItemQzSort(Integer Kind);
TPopupListboxItemQzLine* GetPopupListboxItemQzLine();
TPopupListboxItemQzSpec* GetPopupListboxItemQzSpec(Integer Kind);
TPopupListboxItemQzData* GetPopupListboxItemQzData();
