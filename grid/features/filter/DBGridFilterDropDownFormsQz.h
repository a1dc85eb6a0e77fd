// The data grid's title filter drop-down: the value-list filter form with
// menu-like command buttons for sorting, clearing and the custom dialog.
#pragma once

#include "DBGridQzFilter.h"
#include "FilterDropDownFormsQz.h"
#include "ObjectRef.h"

class TFilterDropDownForm;

// A flat button that looks like a menu line: highlighted while the mouse
// is over it or it has the focus; a "-" caption draws a separator.
class TMenuButtonQz : public TCustomControl {
    T_CLASS(TMenuButtonQz, TCustomControl)
public:
    explicit TMenuButtonQz(TComponent* AOwner);
    bool GetHot() const { return FHot; }
    // The caption's indent from the near edge.
    Integer GetCaptionIndent() const { return FCaptionIndent; }
    void SetCaptionIndent(Integer Value) { FCaptionIndent = Value; }

protected:
    void Paint() override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(CM_MOUSEENTER, TMessageView, CMMouseEnter)
        MESSAGE_HANDLER(CM_MOUSELEAVE, TMessageView, CMMouseLeave)
    END_MESSAGE_MAP
    void CMMouseEnter(TMessageView& Message);
    void CMMouseLeave(TMessageView& Message);

private:
    bool FHot = false;
    Integer FCaptionIndent = 0;
};

// The action of a menu button, run for the form's column.
class TDDFormListboxItemQzAction : public TPopupListboxItemQz {
    T_CLASS(TDDFormListboxItemQzAction, TPopupListboxItemQz)
public:
    explicit TDDFormListboxItemQzAction(Integer Kind = 0) : FKind(Kind) {}
    Integer GetKind() const { return FKind; }
    bool IsValueItem() override { return false; }
    virtual void Run(TColumnQz* Column) = 0;

private:
    Integer FKind;
};

// Kind 2 descending (smUpQz), kind 1 ascending (smDownQz).
class TDDFormListboxItemQzSort : public TDDFormListboxItemQzAction {
    T_CLASS(TDDFormListboxItemQzSort, TDDFormListboxItemQzAction)
public:
    using TDDFormListboxItemQzAction::TDDFormListboxItemQzAction;
    void Run(TColumnQz* Column) override;
};

// Kind 0 clears every column's filter, 1 the column's, 2 the custom
// dialog.
class TDDFormListboxItemQzSpec : public TDDFormListboxItemQzAction {
    T_CLASS(TDDFormListboxItemQzSpec, TDDFormListboxItemQzAction)
public:
    using TDDFormListboxItemQzAction::TDDFormListboxItemQzAction;
    void Run(TColumnQz* Column) override;
};

class TDBGridMenuButtonQz : public TMenuButtonQz {
    T_CLASS(TDBGridMenuButtonQz, TMenuButtonQz)
public:
    using TMenuButtonQz::TMenuButtonQz;
    TDDFormListboxItemQzAction* GetAction() const { return FAction; }
    void SetAction(TDDFormListboxItemQzAction* Value) { FAction = Value; }
    // The sort marker drawn before the caption: smNoneQz for none.
    TSortMarkerQz GetSortKind() const { return FSortKind; }
    void SetSortKind(TSortMarkerQz Value) { FSortKind = Value; }
    // The sort glyph in a square of the button's height at its near edge.
    void DrawSortMarket();

protected:
    void Paint() override;

private:
    TDDFormListboxItemQzAction* FAction = nullptr;
    TSortMarkerQz FSortKind = smNoneQz;
};

class TDBGridFilterDropDownForm : public TFilterDropDownForm, public IDBGridFilterDropDownFormQz {
    T_CLASS(TDBGridFilterDropDownForm, TFilterDropDownForm)
public:
    explicit TDBGridFilterDropDownForm(TComponent* AOwner);
    ~TDBGridFilterDropDownForm() override;

    // Nil once the grid's code freed the column while the form was open.
    TColumnQz* GetColumn() const { return FColumn; }
    // Runs the button's action for the column, then closes with Cancel so
    // the checked values are not applied.
    virtual void MenuButtonClick(TObject* Sender);
    TDBGridMenuButtonQz* MenuButton(Integer Index) const { return FMenuButtons.at(Index); }

    TCustomDropDownFormQz* GetForm() override { return this; }
    void SetColumn(TColumnQz* Column) override { FColumn = Column; }
    TStrings* GetValues() override { return TFilterDropDownForm::GetValues(); }
    std::vector<Byte>& CheckStates() override { return TFilterDropDownForm::CheckStates(); }
    void PrepareCheckStates() override { TFilterDropDownForm::PrepareCheckStates(); }

protected:
    // Under the last menu button.
    Integer SearchBoxTop() override;

private:
    TObjectRef<TColumnQz> FColumn;
    std::vector<TDBGridMenuButtonQz*> FMenuButtons;
};

TDBGridFilterDropDownForm* GetDBGridFilterDropDownForm();

void InitializeDBGridFilterDropDownFormsQz();
void FinalizeDBGridFilterDropDownFormsQz();
