/*
 * Shows a text as a system variable, plain text or an aggregate, and turns the controls back into
 * a text when the dialog closes with OK. DoShow fills the lists before it picks a choice, and
 * DoHide writes Text for mrOk alone, so a cancelled dialog leaves the caller's string as it was.
 * Inside the aggregate panel a band can bring its data set, and a new data set refills the field
 * list. The sample label and the stored aggregate both come from AggregateText. Bands and data
 * sets are read through the owning designer; without one their lists stay empty.
 */
#include "zmoEditSysMemo.h"

#include "zmoClassBands.h"
#include "zmoClassBases.h"
#include "zmoClassDataSets.h"
#include "zmoClassPages.h"
#include "zmoClassRoot.h"
#include "zmoCtrls.h"
#include "zmoDialogParts.h"
#include "zmoRes.h"

namespace {

constexpr Integer SystemVariableCount = 6;
constexpr Integer EditLeft = 96;
constexpr Integer EditWidth = 250;

// Top is the top of the edit in the same row; the label sits 4 lower to line up with the edit's
// text. It spans 8 to 92, which leaves 4 pixels before EditLeft.
TLabel* AddLabel(TWinControl* Parent, TComponent* Owner, Integer Top, Integer Text)
{
    auto* label = AddControl<TLabel>(Parent, Owner, 8, Top + 4, EditLeft - 12, 13);
    label->SetCaption(ResourceText(Text));
    return label;
}

// A text without the line break that ends a memo's last line; a text
// without one stays whole.
String WithoutTrailingLineBreak(const String& Text)
{
    // Tested before the lone line feed, which a CR LF pair ends with too; the other order would
    // leave the carriage return behind. One break goes at most, so of two trailing breaks the
    // first stays.
    if (Text.endsWith(QStringLiteral("\r\n")))
        return Text.chopped(2);
    if (Text.endsWith(u'\n'))
        return Text.chopped(1);
    return Text;
}

} // namespace

TzmoSysMemoEditorForm::TzmoSysMemoEditorForm(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    SetCaption(ResourceText(3300));
    zmoOpenHelpOnF1(this);

    SysVariableRB = AddControl<TRadioButton>(this, this, 8, 4, 354, 17);
    SysVariableRB->SetCaption(ResourceText(3307));
    SysVariableRB->SetChecked(true);
    GroupBox1 = AddControl<TGroupBox>(this, this, 8, 22, 354, 42);
    SysVariableCB = AddControl<TComboBox>(GroupBox1, this, 8, 12, 338, 21);
    // The resource names are vt1 to vt6, so the loop counts from 1, and a further variable needs
    // both a string and a higher count.
    for (Integer i = 1; i <= SystemVariableCount; ++i)
        SysVariableCB->GetItems()->Add(zmoResources()->Get(QStringLiteral("vt%1").arg(i)));

    TextRB = AddControl<TRadioButton>(this, this, 8, 70, 354, 17);
    TextRB->SetCaption(ResourceText(3309));
    GroupBox2 = AddControl<TGroupBox>(this, this, 8, 88, 354, 42);
    TextE = AddControl<TEdit>(GroupBox2, this, 8, 12, 338, 21);

    AggregateRB = AddControl<TRadioButton>(this, this, 8, 136, 354, 17);
    AggregateRB->SetCaption(ResourceText(3306));
    AggregatePanel = AddControl<TGroupBox>(this, this, 8, 154, 354, 196);
    AddLabel(AggregatePanel, this, 16, 3304);
    FunctionCB = AddControl<TComboBox>(AggregatePanel, this, EditLeft, 16, 120, 21);
    FunctionCB->GetItems()->SetCommaText(QStringLiteral("SUM,MIN,MAX,AVG,COUNT"));
    AddLabel(AggregatePanel, this, 42, 3301);
    DataBandCB = AddControl<TComboBox>(AggregatePanel, this, EditLeft, 42, EditWidth, 21);
    // A pure drop-down list takes listed names alone, as for the data set and field below;
    // FunctionCB keeps the default style, so another function can be typed.
    DataBandCB->SetStyle(csDropDownList);
    AddLabel(AggregatePanel, this, 68, 3302);
    DataSetCB = AddControl<TComboBox>(AggregatePanel, this, EditLeft, 68, EditWidth, 21);
    DataSetCB->SetStyle(csDropDownList);
    AddLabel(AggregatePanel, this, 94, 3303);
    DataFieldCB = AddControl<TComboBox>(AggregatePanel, this, EditLeft, 94, EditWidth, 21);
    DataFieldCB->SetStyle(csDropDownList);
    AddLabel(AggregatePanel, this, 120, 3305);
    ExpressionE = AddControl<TzmoComboEdit>(AggregatePanel, this, EditLeft, 120, EditWidth, 21);
    CountInvisibleCB = AddControl<TCheckBox>(AggregatePanel, this, 8, 148, 338, 17);
    CountInvisibleCB->SetCaption(ResourceText(3308));
    RunningTotalCB = AddControl<TCheckBox>(AggregatePanel, this, 8, 166, 338, 17);
    RunningTotalCB->SetCaption(ResourceText(3310));
    SampleL = AddControl<TLabel>(AggregatePanel, this, 8, 184, 338, 13);
    SampleL->SetAutoSize(false);

    const Integer buttonsTop = AggregatePanel->GetTop() + AggregatePanel->GetHeight() + 8;
    zmoAddDialogButtons(this, 208, buttonsTop, OkB, CancelB);
    SetClientSize(370, buttonsTop + 33);

    DataBandCB->OnChange = [this](TObject*) { DataBandChange(); };
    DataSetCB->OnChange = [this](TObject*) { DataSetChange(); };
    // A typed expression wins over the field in AggregateText, so it is cleared here; otherwise
    // the newly chosen field would have no effect.
    DataFieldCB->OnChange = [this](TObject*) {
        ExpressionE->SetText(String());
        UpdateSample();
    };
    ExpressionE->OnButtonClick = [this](TObject*) {
        // An empty result, also the one for a missing designer, keeps the expression already
        // there.
        const String expr = Designer() ? Designer()->InsertExpression(ExpressionE->GetText()) : String();
        if (!expr.isEmpty())
            ExpressionE->SetText(expr);
        UpdateSample();
    };
    FunctionCB->OnChange = [this](TObject*) { UpdateSample(); };
    for (TCheckBox* flag : {CountInvisibleCB, RunningTotalCB})
        flag->OnClick = [this](TObject*) { UpdateSample(); };
    for (TRadioButton* radio : {SysVariableRB, TextRB, AggregateRB})
        radio->OnClick = [this](TObject*) { UpdateSample(); };

    // Mirrors the children made so far, so it has to follow the last AddControl.
    if (UseRightToLeftAlignment())
        FlipChildren(true);
}

TzmoCustomDesigner* TzmoSysMemoEditorForm::Designer() const
{
    return dynamic_cast<TzmoCustomDesigner*>(GetOwner());
}

void TzmoSysMemoEditorForm::DoShow()
{
    FillLists();
    const String text = WithoutTrailingLineBreak(Text);
    if (AggregateOnly) {
        ShowAggregateOnly();
    } else if (!text.isEmpty() && SysVariableCB->GetItems()->IndexOf(text) < 0) {
        // An aggregate stored earlier lands here too: "[SUM(...)]" is not parsed back into the
        // panel but shown as plain text, since it is no entry of the variable list.
        TextRB->SetChecked(true);
        TextE->SetText(text);
        SetActiveControl(TextE);
    } else {
        SysVariableRB->SetChecked(true);
        SysVariableCB->SetText(text);
    }
    UpdateSample();
    inherited::DoShow();
}

void TzmoSysMemoEditorForm::DoHide()
{
    if (GetModalResult() == mrOk) {
        if (SysVariableRB->GetChecked())
            Text = SysVariableCB->GetText();
        else if (AggregateRB->GetChecked())
            Text = QStringLiteral("[") + AggregateText() + QStringLiteral("]");
        else
            Text = TextE->GetText();
    }
    inherited::DoHide();
}

// The data bands among the designer's objects and the report's data sets.
void TzmoSysMemoEditorForm::FillLists()
{
    DataBandCB->GetItems()->Clear();
    DataSetCB->GetItems()->Clear();
    TzmoCustomDesigner* designer = Designer();
    if (!designer)
        return;
    TList* objects = designer->Objects();
    for (Integer i = 0; i < objects->GetCount(); ++i)
        if (auto* band = dynamic_cast<TzmoDataBand*>(static_cast<TObject*>(objects->GetItems(i))))
            DataBandCB->GetItems()->Add(band->GetName());
    if (designer->Report)
        designer->Report->GetDatasetList(DataSetCB->GetItems(), false);
}

// The aggregate panel alone at the top, the buttons under it.
void TzmoSysMemoEditorForm::ShowAggregateOnly()
{
    SetCaption(zmoResources()->Get(QStringLiteral("agAggregate")));
    // Checked although it gets hidden: UpdateSample and DoHide read this button to decide that the
    // aggregate is wanted.
    AggregateRB->SetChecked(true);
    for (TControl* control : std::initializer_list<TControl*>{SysVariableRB, AggregateRB, TextRB, SysVariableCB,
                                                              TextE, GroupBox1, GroupBox2})
        control->SetVisible(false);
    AggregatePanel->SetTop(4);
    // The panel now ends at 4 + 196 = 200 and the buttons start at 196 + 18 = 214.
    const Integer buttonsTop = AggregatePanel->GetHeight() + 18;
    OkB->SetTop(buttonsTop);
    CancelB->SetTop(buttonsTop);
    SetClientHeight(buttonsTop + 33);
}

// A band bound to a report data set brings that data set along.
void TzmoSysMemoEditorForm::DataBandChange()
{
    TzmoCustomDesigner* designer = Designer();
    if (!designer || !designer->Page || !designer->Report)
        return;
    auto* band = dynamic_cast<TzmoDataBand*>(designer->Page->FindObject(DataBandCB->GetText()));
    // A user data set is passed over, as is a band with none, and the data set chosen before
    // stays.
    if (!band || !band->GetDataSet() || dynamic_cast<TzmoUserDataSet*>(band->GetDataSet()))
        return;
    DataSetCB->SetText(designer->Report->GetAlias(band->GetDataSet()));
    DataSetChange();
}

void TzmoSysMemoEditorForm::DataSetChange()
{
    TStrings* fields = DataFieldCB->GetItems();
    fields->Clear();
    TzmoCustomDesigner* designer = Designer();
    if (TzmoDataSet* dataSet = designer && designer->Report ? designer->Report->GetDataset(DataSetCB->GetText())
                                                             : nullptr)
        dataSet->GetFieldList(fields);
    ExpressionE->SetText(String());
    UpdateSample();
}

void TzmoSysMemoEditorForm::UpdateSample()
{
    SampleL->SetCaption(AggregateRB->GetChecked() ? AggregateText() : String());
}

// FUNC(expression or <ds."field">[,band][,flags]), or COUNT(band[,flags])
// with the band even when empty; the function as typed.
String TzmoSysMemoEditorForm::AggregateText() const
{
    // The flags add up as bits: the first box gives 1, the second 2, both 3. For example, SUM of
    // field Amount in Orders with band Band1 and the second box gives
    // SUM(<Orders."Amount">,Band1,2), and COUNT with both boxes gives COUNT(Band1,3).
    const Integer flags = (CountInvisibleCB->GetChecked() ? 1 : 0) + (RunningTotalCB->GetChecked() ? 2 : 0);
    const String function = FunctionCB->GetText();
    const String band = DataBandCB->GetText();
    String text = function + QStringLiteral("(");
    if (function == QStringLiteral("COUNT")) {
        text += band;
    } else {
        const String expression = ExpressionE->GetText();
        // Both names go in through one arg call, which substitutes them in a single pass; with two
        // chained calls a "%2" inside the data set name would be replaced as well.
        text += !expression.isEmpty() ? expression
                                      : QStringLiteral("<%1.\"%2\">").arg(DataSetCB->GetText(), DataFieldCB->GetText());
        if (!band.isEmpty())
            text += QStringLiteral(",") + band;
    }
    if (flags != 0)
        text += QStringLiteral(",") + String::number(flags);
    return text + QStringLiteral(")");
}
