/*
 * Builds the search dialog and carries its text from one showing to the next. The constructor
 * creates three panels, DoShow adds up the heights of the visible ones and fills in the remembered
 * text, and DoClose stores the text again when the dialog ended with OK. ReplacePanel therefore
 * has to be shown or hidden before the window opens.
 */
#include "zmoSearchDialog.h"

#include "zmoCtrls.h"
#include "zmoRes.h"

namespace {

// The text of the last search confirmed in this process.
String& RememberedText()
{
    static String text;
    return text;
}

TPanel* AddPanel(TzmoSearchDialog* Form, Integer Height)
{
    auto* panel = new TPanel(Form);
    panel->SetParent(Form);
    panel->SetBevelOuter(bvNone);
    panel->SetHeight(Height);
    panel->SetTop(Form->GetClientHeight());
    panel->SetAlign(alTop);
    return panel;
}

} // namespace

TzmoSearchDialog::TzmoSearchDialog(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    // Lets the form see keys before the focused control does, so F1 reaches OnKeyDown from the
    // edit as well.
    SetKeyPreview(true);
    // The height stays open here, since DoShow works it out.
    SetClientSize(329, 0);
    SetCaption(ResourceText(300));

    TextPanel = AddPanel(this, 52);
    TextL = AddControl<TLabel>(TextPanel, this, 8, 8, 313, 13);
    TextL->SetCaption(ResourceText(301));
    TextE = AddControl<TEdit>(TextPanel, this, 8, 24, 313, 21);

    ReplacePanel = AddPanel(this, 52);
    ReplaceL = AddControl<TLabel>(ReplacePanel, this, 8, 8, 313, 13);
    ReplaceL->SetCaption(ResourceText(303));
    ReplaceE = AddControl<TEdit>(ReplacePanel, this, 8, 24, 313, 21);
    ReplacePanel->SetVisible(false);

    OptionsPanel = AddPanel(this, 104);
    SearchL = AddControl<TGroupBox>(OptionsPanel, this, 8, 4, 313, 60);
    SearchL->SetCaption(ResourceText(302));
    TopCB = AddControl<TCheckBox>(SearchL, this, 12, 18, 290, 17);
    TopCB->SetCaption(ResourceText(304));
    CaseCB = AddControl<TCheckBox>(SearchL, this, 12, 38, 290, 17);
    CaseCB->SetCaption(ResourceText(305));
    OkB = AddControl<TButton>(OptionsPanel, this, 166, 72, 75, 25);
    OkB->SetCaption(ResourceText(1));
    OkB->SetDefault(true);
    OkB->SetModalResult(mrOk);
    CancelB = AddControl<TButton>(OptionsPanel, this, 246, 72, 75, 25);
    CancelB->SetCaption(ResourceText(2));
    CancelB->SetCancel(true);
    CancelB->SetModalResult(mrCancel);

    OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
        if (Key == VK_F1)
            zmoResources()->Help(this);
    };
}

// The window is as high as its shown panels.
void TzmoSearchDialog::DoShow()
{
    // 52 for the text and 104 for the options give 156; with the replace panel it is 208.
    Integer height = 0;
    for (TPanel* panel : {TextPanel, ReplacePanel, OptionsPanel})
        if (panel->GetVisible())
            height += panel->GetHeight();
    SetClientHeight(height);
    TextE->SetText(RememberedText());
    SetActiveControl(TextE);
    TextE->SelectAll();
    inherited::DoShow();
}

void TzmoSearchDialog::DoClose(TCloseAction& Action)
{
    // A cancelled dialog leaves the earlier text remembered.
    if (GetModalResult() == mrOk)
        RememberedText() = TextE->GetText();
    inherited::DoClose(Action);
}
