// The two-condition filter dialog: a column's filter built from at most two
// conditions (an operator and a value each) joined by AND or OR.
#pragma once

#include "DBCtrlsQzCombo.h"
#include "DBCtrlsQzDateTime.h"
#include "DBCtrlsQzNumber.h"
#include "DbUtilsQz.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "ObjectRef.h"
#include "StdCtrls.h"

class TColumnQz;

class TDBGridQzSimpleFilterDialog : public TForm {
    T_CLASS(TDBGridQzSimpleFilterDialog, TForm)
public:
    explicit TDBGridQzSimpleFilterDialog(TComponent* AOwner);

    // Nil once the column is freed while the dialog is open.
    TColumnQz* GetColumn() const { return FColumn; }
    void SetColumn(TColumnQz* Value) { FColumn = Value; }
    // Fills the operator lists and the value boxes and loads both
    // conditions from the column's filter.
    void Prepare();
    // One condition as filter text.
    String ConditionText(TComboBox* Operators, TDBComboBoxQz* ValueBox);

    void FormCreate(TObject* Sender);
    // On OK the conditions become the column's filter; a rejected text
    // keeps the dialog open.
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void DBComboBoxQz1Change(TObject*) {}

    TLabel* Label1;
    TBevel* Bevel1;
    TComboBox* ComboBox1;
    TComboBox* ComboBox2;
    // Hidden: the two edits give the value boxes their places; the date
    // and number edits are never shown.
    TEdit* Edit1;
    TEdit* Edit2;
    TDBDateTimeEditQz* DBDateTimeEditQz1;
    TDBDateTimeEditQz* DBDateTimeEditQz2;
    TDBNumberEditQz* DBNumberEditQz1;
    TDBNumberEditQz* DBNumberEditQz2;
    TDBComboBoxQz* DBComboBoxQz1;
    TDBComboBoxQz* DBComboBoxQz2;
    TRadioButton* rbAnd;
    TRadioButton* rbOr;
    TLabel* Label2;
    TLabel* Label3;
    TButton* bOk;
    TButton* bCancel;

private:
    void FillOperators(TComboBox* Operators, bool LikeFamily);
    void PlaceValueBox(TDBComboBoxQz* ValueBox, TEdit* Place, TStrings* Values);
    void LoadCondition(TSTFilterOperatorQz Operator, const Variant& Value, TDBComboBoxQz* ValueBox,
                       TComboBox* Operators);

    TObjectRef<TColumnQz> FColumn;
};

// Shows the dialog for the column; True when it was closed with OK.
bool ShowSTFilterSimpleDialog(TColumnQz* Column);
