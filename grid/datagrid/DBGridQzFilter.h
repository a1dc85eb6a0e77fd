// The data grid's filter row settings and the items of the title-filter
// value lists.
#pragma once

#include "DBGridQzParams.h"

// The filter row's settings (the grid's STFilter) and the items of the
// title-filter value lists.

// The operators of a column filter's conditions.
enum TSTFilterOperatorQz : Byte {
    stfoNoneQz, stfoEqualQz, stfoNotEqualQz, stfoGreaterQz, stfoLessQz, stfoGreaterOrEqualQz, stfoLessOrEqualQz,
    stfoLikeQz, stfoNotLikeQz, stfoInQz, stfoNotInQz, stfoNullQz, stfoNotNullQz, stfoAndQz, stfoOrQz, stfoValueQz,
    stfoEqualNullQz, stfoNotEqualNullQz
};

// The parsed filter of one column: at most two conditions joined by AND
// or OR.
struct TSTFilterExpressionQz {
    Byte DataKind = 0;
    TSTFilterOperatorQz FirstOp = stfoNoneQz;
    Variant FirstValue = Null();
    TSTFilterOperatorQz Connective = stfoNoneQz;
    TSTFilterOperatorQz SecondOp = stfoNoneQz;
    Variant SecondValue = Null();
};

// A column's filter: the field it filters on, an optional list source of
// its values and the parsed expression. The parser and the filter row
// come later; the expression is set directly until then.
class TSTColumnFilterQz : public TPersistent {
    T_CLASS(TSTColumnFilterQz, TPersistent)
public:
    explicit TSTColumnFilterQz(TColumnQz* Column);
    ~TSTColumnFilterQz() override;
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
    TDataSource* GetListSource() const { return FListLink->GetDataSource(); }
    void SetListSource(TDataSource* Value) { FListLink->SetDataSource(Value); }
    TSTFilterExpressionQz& Expression() { return FExpression; }

    // A new value list over the list data set's ListField (the column's
    // FieldName when empty); nil unless the grid's link is active and the
    // list source has a data set with that field.
    std::shared_ptr<IMemTableDataFieldValueListQz> GetListValues();
    // The value list the column's title-filter list was filled from.
    std::shared_ptr<IMemTableDataFieldValueListQz> GetValueListSource() const { return FValueListSource; }
    void SetValueListSource(std::shared_ptr<IMemTableDataFieldValueListQz> Value) { FValueListSource = Value; }

private:
    TColumnQz* FColumn;
    String FDataField;
    bool FVisible = true;
    String FKeyField;
    String FListField;
    std::unique_ptr<TDataLink> FListLink;
    TSTFilterExpressionQz FExpression;
    std::shared_ptr<IMemTableDataFieldValueListQz> FValueListSource;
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
    void SetVisible(bool Value) { FVisible = Value; }
    TSTFilterLocationQz GetLocation() const { return FLocation; }
    void SetLocation(TSTFilterLocationQz Value) { FLocation = Value; }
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
    TColor GetActualColor() const;
    // A copy of the grid's font in clBlue while ParentFont.
    TFont* GetFont() const { return FFont.GetFont(); }
    void SetFont(TFont* Value) { FFont.SetFont(Value); }
    bool GetParentFont() const { return FFont.GetParentFont(); }
    void SetParentFont(bool Value);
    bool IsFontStored() const { return !GetParentFont(); }
    void RefreshParentFont();
    // clDefault until set: the grid lines' dark colour.
    TColor GetHorzLineColor() const;
    void SetHorzLineColor(TColor Value);
    TColor GetVertLineColor() const;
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

private:
    TCustomDBGridQz* FGrid;
    bool FVisible = false;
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

// The base of the items the title-filter lists carry with their lines;
// none of them takes the focus. Their actions come with the filter row.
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
};

class TPopupListboxItemQzLine : public TDBGridFilterPopupListboxItemQz {
    T_CLASS(TPopupListboxItemQzLine, TDBGridFilterPopupListboxItemQz)
public:
    using TDBGridFilterPopupListboxItemQz::TDBGridFilterPopupListboxItemQz;
    bool IsValueItem() override { return false; }
};

// Kind 0 clear the filter, 1 all, 2 empty, 3 not empty, 4 custom, 5 apply.
class TPopupListboxItemQzSpec : public TDBGridFilterPopupListboxItemQz {
    T_CLASS(TPopupListboxItemQzSpec, TDBGridFilterPopupListboxItemQz)
public:
    using TDBGridFilterPopupListboxItemQz::TDBGridFilterPopupListboxItemQz;
    bool IsValueItem() override { return false; }
};

// A value line; the list stays open after it is chosen.
class TPopupListboxItemQzData : public TDBGridFilterPopupListboxItemQz {
    T_CLASS(TPopupListboxItemQzData, TDBGridFilterPopupListboxItemQz)
public:
    using TDBGridFilterPopupListboxItemQz::TDBGridFilterPopupListboxItemQz;
    bool CloseOnExecute(TCustomListboxQz*, Integer) override { return false; }
};

// The shared items, made with the library: the sort item of a kind (2
// descending, 1 ascending), the line, the special item of a kind (0 to 5)
// and the value item.
TPopupListboxItemQzSort* GetPopupListboxItemQzSort(Integer Kind);
TPopupListboxItemQzLine* GetPopupListboxItemQzLine();
TPopupListboxItemQzSpec* GetPopupListboxItemQzSpec(Integer Kind);
TPopupListboxItemQzData* GetPopupListboxItemQzData();
