// The system-text dialog: a system variable, plain text or an aggregate
// value built from a function, a data band, a data set field or an
// expression and two flags. With AggregateOnly it is the aggregate builder
// of the text object editor.
#pragma once

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

class TzmoComboEdit;
class TzmoCustomDesigner;

class TzmoSysMemoEditorForm : public TForm {
    T_CLASS(TzmoSysMemoEditorForm, TForm)
public:
    // Owner: the designer window, whose report and page it lists.
    explicit TzmoSysMemoEditorForm(TComponent* AOwner);

    // The aggregate call the controls describe, without brackets.
    String AggregateText() const;

    // In: the object's text (a trailing line break is dropped); out after
    // OK: the variable, "[" aggregate "]" or the plain text.
    String Text;
    // Only an aggregate is built: the other choices are hidden.
    bool AggregateOnly = false;

    TRadioButton* SysVariableRB;
    TGroupBox* GroupBox1;
    TComboBox* SysVariableCB;
    TRadioButton* TextRB;
    TGroupBox* GroupBox2;
    TEdit* TextE;
    TRadioButton* AggregateRB;
    TGroupBox* AggregatePanel;
    TComboBox* FunctionCB;
    TComboBox* DataBandCB;
    TComboBox* DataSetCB;
    TComboBox* DataFieldCB;
    TzmoComboEdit* ExpressionE;
    TCheckBox* CountInvisibleCB;
    TCheckBox* RunningTotalCB;
    TLabel* SampleL;
    TButton* OkB;
    TButton* CancelB;

protected:
    void DoShow() override;
    void DoHide() override;

private:
    TzmoCustomDesigner* Designer() const;
    void FillLists();
    void ShowAggregateOnly();
    void DataBandChange();
    void DataSetChange();
    void UpdateSample();
};
