/*
 * Edits a group header's break condition, given either as a data set field or as a free
 * expression, along with its options. DoShow works out which kind the stored condition is and
 * fills the controls; DoHide writes them back only after OK. The field list depends on the chosen
 * data set, so ListFields must run after each change of DataSetCB and before a field is selected.
 * GroupHeader has to be set before the form is shown.
 */
#include "zmoEditGroup.h"

#include "zmoClassBands.h"
#include "zmoClassBases.h"
#include "zmoClassDataSets.h"
#include "zmoClassRoot.h"
#include "zmoCtrls.h"
#include "zmoDialogParts.h"
#include "zmoRes.h"

namespace {

TCheckBox* AddCheck(TGroupBox* Box, TForm* Form, Integer Top, const String& Caption)
{
    auto* check = AddControl<TCheckBox>(Box, Form, 12, Top, 300, 17);
    check->SetCaption(Caption);
    return check;
}

} // namespace

TzmoGroupEditorForm::TzmoGroupEditorForm(TComponent* AOwner) : TForm(AOwner)
{
    zmoSetupDialog(this, 3200, 340, 320);

    BreakGB = AddControl<TGroupBox>(this, this, 8, 4, 324, 142);
    BreakGB->SetCaption(ResourceText(3201));
    DataFieldRB = AddControl<TRadioButton>(BreakGB, this, 12, 18, 300, 17);
    DataFieldRB->SetCaption(ResourceText(3202));
    DataSetCB = AddControl<TComboBox>(BreakGB, this, 28, 38, 136, 21);
    DataSetCB->SetStyle(csDropDownList);
    DataFieldCB = AddControl<TComboBox>(BreakGB, this, 172, 38, 140, 21);
    DataFieldCB->SetStyle(csDropDownList);
    ExpressionRB = AddControl<TRadioButton>(BreakGB, this, 12, 70, 300, 17);
    ExpressionRB->SetCaption(ResourceText(3203));
    ExpressionE = AddControl<TzmoComboEdit>(BreakGB, this, 28, 90, 284, 21);
    // Checked before the handlers below are attached, so no click handler runs during
    // construction. DoShow relies on this default, since it checks a radio button only for
    // expressions.
    DataFieldRB->SetChecked(true);

    OptionsGB = AddControl<TGroupBox>(this, this, 8, 150, 324, 128);
    OptionsGB->SetCaption(ResourceText(3204));
    KeepGroupTogetherCB = AddCheck(OptionsGB, this, 18, ResourceText(3205));
    StartNewPageCB = AddCheck(OptionsGB, this, 39, ResourceText(3206));
    OutlineCB = AddCheck(OptionsGB, this, 60, ResourceText(3207));
    DrillCB = AddCheck(OptionsGB, this, 81, zmoResources()->Get(QStringLiteral("bvDrillDown")));
    ResetCB = AddCheck(OptionsGB, this, 102, zmoResources()->Get(QStringLiteral("bvResetPageNo")));

    zmoAddOkCancel(this, OkB, CancelB, 332, 287);
    OkB->SetModalResult(mrOk);

    DataSetCB->OnChange = [this](TObject*) { ListFields(); };
    DataFieldRB->OnClick = [this](TObject*) { EnableControls(); };
    ExpressionRB->OnClick = [this](TObject*) { EnableControls(); };
    ExpressionE->OnButtonClick = [this](TObject*) { ExpressionButtonClick(); };
    zmoMirrorDialog(this);
}

void TzmoGroupEditorForm::DoShow()
{
    TzmoReport* report = GroupHeader->Report();
    DataSetCB->GetItems()->Clear();
    if (report)
        report->GetDatasetList(DataSetCB->GetItems(), false);
    // Both stay empty when there is no report, so a condition that is not empty is then shown as
    // an expression.
    TzmoDataSet* dataSet = nullptr;
    String field;
    if (report)
        report->GetDatasetAndField(GroupHeader->Condition, dataSet, field);
    if (GroupHeader->Condition.isEmpty()) {
        // A new group starts on the first data set; -1 leaves nothing selected when the report has
        // none.
        DataSetCB->SetItemIndex(DataSetCB->GetItems()->GetCount() > 0 ? 0 : -1);
        ListFields();
        SetActiveControl(DataFieldCB);
    } else if (dataSet && !field.isEmpty()) {
        // The list is searched by alias, and the selection must come first because ListFields
        // reads the text of DataSetCB.
        DataSetCB->SetItemIndex(DataSetCB->GetItems()->IndexOf(report->GetAlias(dataSet)));
        ListFields();
        DataFieldCB->SetItemIndex(DataFieldCB->GetItems()->IndexOf(field));
        SetActiveControl(DataFieldCB);
    } else {
        ExpressionE->SetText(GroupHeader->Condition);
        ExpressionRB->SetChecked(true);
        SetActiveControl(ExpressionE);
    }
    KeepGroupTogetherCB->SetChecked(GroupHeader->KeepTogether);
    StartNewPageCB->SetChecked(GroupHeader->StartNewPage);
    DrillCB->SetChecked(GroupHeader->DrillDown);
    ResetCB->SetChecked(GroupHeader->ResetPageNumbers);
    // The box tells only whether there is an outline text, not what it says; blanks alone count as
    // none.
    OutlineCB->SetChecked(!GroupHeader->OutlineText.trimmed().isEmpty());
    EnableControls();
    inherited::DoShow();
}

String TzmoGroupEditorForm::Condition() const
{
    if (ExpressionRB->GetChecked())
        return ExpressionE->GetText();
    // Gives the data set's name and the quoted field: Customers and Country become
    // Customers."Country". DoShow splits this form again through GetDatasetAndField.
    return DataSetCB->GetText() + ".\"" + DataFieldCB->GetText() + "\"";
}

void TzmoGroupEditorForm::DoHide()
{
    // The band may have been freed while the dialog was open; the guarded reference is then null
    // and nothing is written.
    if (GetModalResult() == mrOk && GroupHeader) {
        GroupHeader->Condition = Condition();
        GroupHeader->KeepTogether = KeepGroupTogetherCB->GetChecked();
        GroupHeader->StartNewPage = StartNewPageCB->GetChecked();
        GroupHeader->DrillDown = DrillCB->GetChecked();
        GroupHeader->ResetPageNumbers = ResetCB->GetChecked();
        // Reads the Condition stored a few lines above, so that assignment must stay first. An
        // unchecked box clears the outline text.
        GroupHeader->OutlineText = OutlineCB->GetChecked() ? GroupHeader->Condition : String();
    }
    inherited::DoHide();
}

void TzmoGroupEditorForm::ListFields()
{
    // Cleared first, so a name that matches no data set, or a missing report, leaves an empty list
    // and not the fields of the previous data set.
    DataFieldCB->GetItems()->Clear();
    TzmoReport* report = GroupHeader ? GroupHeader->Report() : nullptr;
    if (TzmoDataSet* dataSet = report ? report->GetDataset(DataSetCB->GetText()) : nullptr)
        dataSet->GetFieldList(DataFieldCB->GetItems());
}

void TzmoGroupEditorForm::EnableControls()
{
    // Disabled controls keep their contents, so switching between the radio buttons loses neither
    // the field nor the expression.
    const bool byField = DataFieldRB->GetChecked();
    DataSetCB->SetEnabled(byField);
    DataFieldCB->SetEnabled(byField);
    ExpressionE->SetEnabled(!byField);
}

void TzmoGroupEditorForm::ExpressionButtonClick()
{
    // The expression editor belongs to the designer, which must be the owner of this form; with
    // any other owner the button does nothing.
    auto* designer = dynamic_cast<TzmoCustomDesigner*>(GetOwner());
    if (!designer)
        return;
    const String expression = designer->InsertExpression(ExpressionE->GetText());
    // An empty answer keeps the text already in the box.
    if (!expression.isEmpty())
        ExpressionE->SetText(expression);
}
