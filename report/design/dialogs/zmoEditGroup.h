// The designer's dialog editing a group header's break condition and
// options.
#pragma once

#include "Forms.h"
#include "ObjectRef.h"
#include "StdCtrls.h"

class TzmoComboEdit;
class TzmoGroupHeader;

// The caller sets GroupHeader; OK writes its Condition, KeepTogether,
// StartNewPage, OutlineText, DrillDown and ResetPageNumbers. A condition
// naming a field of one of the report's data sets opens on the data field
// radio, any other on the expression radio.
class TzmoGroupEditorForm : public TForm {
    T_CLASS(TzmoGroupEditorForm, TForm)
public:
    explicit TzmoGroupEditorForm(TComponent* AOwner);

    // Guarded: the band may be freed while the dialog is open.
    TObjectRef<TzmoGroupHeader> GroupHeader;

    TGroupBox* BreakGB;
    TRadioButton* DataFieldRB;
    TRadioButton* ExpressionRB;
    TComboBox* DataSetCB;
    TComboBox* DataFieldCB;
    TzmoComboEdit* ExpressionE;
    TGroupBox* OptionsGB;
    TCheckBox* KeepGroupTogetherCB;
    TCheckBox* StartNewPageCB;
    TCheckBox* OutlineCB;
    TCheckBox* DrillCB;
    TCheckBox* ResetCB;
    TButton* OkB;
    TButton* CancelB;

    // The condition the controls give.
    String Condition() const;

protected:
    void DoShow() override;
    void DoHide() override;

private:
    void ListFields();
    void EnableControls();
    void ExpressionButtonClick();
};
