/*
 * Edits the highlight of a memo view: its condition, three font styles, a font colour and a
 * background. The two colours live in FFontColor and FBackColor, not in the controls; the buttons
 * only show them as swatches. LoadValues fills everything from MemoView, and ApplyResult writes it
 * back when the result is OK. As a dialog the form calls these from DoShow and DoHide; embedded,
 * it loads in EmbedIn and the host calls ApplyResult with its own result.
 */
#include "zmoEditHighlight.h"

#include "zmoClassBases.h"
#include "zmoClassMemo.h"
#include "zmoCtrls.h"
#include "zmoDialogParts.h"
#include "zmoRes.h"

TzmoHighlightEditorForm::TzmoHighlightEditorForm(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    SetClientSize(297, 193);
    SetCaption(ResourceText(4600));
    zmoOpenHelpOnF1(this);

    ConditionL = AddControl<TGroupBox>(this, this, 8, 4, 281, 49);
    ConditionL->SetCaption(ResourceText(4603));
    ConditionE = AddControl<TzmoComboEdit>(ConditionL, this, 8, 18, 265, 21);
    ConditionE->OnButtonClick = [this](TObject*) {
        auto* designer = dynamic_cast<TzmoCustomDesigner*>(GetOwner());
        // Without a designer as owner the result is empty, and an empty result leaves the
        // condition as it was.
        const String expr = designer ? designer->InsertExpression(ConditionE->GetText()) : String();
        if (!expr.isEmpty())
            ConditionE->SetText(expr);
    };

    FontL = AddControl<TGroupBox>(this, this, 8, 58, 136, 97);
    FontL->SetCaption(ResourceText(4601));
    BoldCB = AddControl<TCheckBox>(FontL, this, 8, 18, 120, 17);
    BoldCB->SetCaption(ResourceText(4606));
    ItalicCB = AddControl<TCheckBox>(FontL, this, 8, 36, 120, 17);
    ItalicCB->SetCaption(ResourceText(4607));
    UnderlineCB = AddControl<TCheckBox>(FontL, this, 8, 54, 120, 17);
    UnderlineCB->SetCaption(ResourceText(4608));
    FontColorB = AddControl<TSpeedButton>(FontL, this, 8, 72, 120, 21);
    FontColorB->SetCaption(ResourceText(4609));
    FontColorB->OnClick = [this](TObject*) {
        // The field changes only when the colour dialog is confirmed, and the swatch is redrawn
        // just then.
        if (ChooseColor(FFontColor))
            ShowSwatch(FontColorB, FFontColor);
    };

    BackgroundL = AddControl<TGroupBox>(this, this, 152, 58, 137, 97);
    BackgroundL->SetCaption(ResourceText(4602));
    TransparentRB = AddControl<TRadioButton>(BackgroundL, this, 8, 18, 120, 17);
    TransparentRB->SetCaption(ResourceText(4604));
    TransparentRB->SetChecked(true);
    OtherRB = AddControl<TRadioButton>(BackgroundL, this, 8, 36, 120, 17);
    OtherRB->SetCaption(ResourceText(4605));
    // Both radio buttons share one handler, which reads the checked state and does not care which
    // of them was clicked.
    for (TRadioButton* radio : {TransparentRB, OtherRB})
        radio->OnClick = [this](TObject*) { TransparencyClick(); };
    BackColorB = AddControl<TSpeedButton>(BackgroundL, this, 8, 72, 120, 21);
    BackColorB->SetCaption(ResourceText(4610));
    BackColorB->OnClick = [this](TObject*) {
        if (ChooseColor(FBackColor))
            ShowSwatch(BackColorB, FBackColor);
    };

    ColorDialog1 = new TColorDialog(this);

    zmoAddDialogButtons(this, 135, 162, OkB, CancelB);
    if (UseRightToLeftAlignment())
        FlipChildren(true);
}

void TzmoHighlightEditorForm::EmbedIn(TWinControl* Sheet)
{
    // The buttons and the colour dialog stay with this form, which must therefore live as long as
    // the sheet uses the boxes.
    for (TGroupBox* box : {ConditionL, FontL, BackgroundL})
        box->SetParent(Sheet);
    LoadValues();
}

void TzmoHighlightEditorForm::DoShow()
{
    LoadValues();
    inherited::DoShow();
}

void TzmoHighlightEditorForm::DoHide()
{
    ApplyResult(GetModalResult());
    inherited::DoHide();
}

void TzmoHighlightEditorForm::LoadValues()
{
    // Without a memo view the controls and both colours keep their present values.
    if (!MemoView)
        return;
    TzmoHighlight* highlight = MemoView->GetHighlight();
    FBackColor = highlight->GetColor();
    FFontColor = highlight->GetFont()->GetColor();
    ConditionE->SetText(highlight->GetCondition());
    const TFontStyles style = highlight->GetFont()->GetStyle();
    BoldCB->SetChecked(style.Contains(fsBold));
    ItalicCB->SetChecked(style.Contains(fsItalic));
    UnderlineCB->SetChecked(style.Contains(fsUnderline));
    ShowSwatch(FontColorB, FFontColor);
    // There is no separate flag for a transparent background: the colour value clTransparent
    // stands for it, here and in ApplyResult.
    if (FBackColor == clTransparent)
        TransparentRB->SetChecked(true);
    else
        OtherRB->SetChecked(true);
    ShowSwatch(BackColorB, FBackColor);
    // Called directly so that the colour button is enabled or disabled to match, even if the radio
    // button was already in the right state.
    TransparencyClick();
}

void TzmoHighlightEditorForm::ApplyResult(TModalResult Result)
{
    // Stored before the check, so the modal result is kept for Cancel and for a missing memo view
    // too.
    SetModalResult(Result);
    if (Result != mrOk || !MemoView)
        return;
    TzmoHighlight* highlight = MemoView->GetHighlight();
    highlight->SetCondition(ConditionE->GetText());
    TFont* font = highlight->GetFont();
    // Copies the whole font of the memo first, so the highlight takes over its name and size; the
    // style and colour set below must come after this or they would be overwritten.
    font->Assign(MemoView->GetFont());
    // Built from an empty set, so the result depends on the three check boxes alone: bold and
    // underline checked give exactly fsBold and fsUnderline, whatever the memo's own font has.
    TFontStyles style;
    if (BoldCB->GetChecked())
        style.Include(fsBold);
    if (ItalicCB->GetChecked())
        style.Include(fsItalic);
    if (UnderlineCB->GetChecked())
        style.Include(fsUnderline);
    font->SetStyle(style);
    font->SetColor(FFontColor);
    highlight->SetColor(FBackColor);
}

void TzmoHighlightEditorForm::TransparencyClick()
{
    BackColorB->SetEnabled(OtherRB->GetChecked());
    // Drops the colour chosen before, because FBackColor is what ApplyResult stores.
    if (TransparentRB->GetChecked())
        FBackColor = clTransparent;
}

bool TzmoHighlightEditorForm::ChooseColor(TColor& Color)
{
    // The dialog opens on the current colour; on cancel Color is left untouched.
    ColorDialog1->SetColor(Color);
    if (!ColorDialog1->Execute())
        return false;
    Color = ColorDialog1->GetColor();
    return true;
}

// A 14 x 15 glyph: the colour in a grey frame on the button face.
void TzmoHighlightEditorForm::ShowSwatch(TSpeedButton* Button, TColor Color)
{
    TBitmap glyph;
    glyph.SetSize(14, 15);
    TCanvas* canvas = glyph.GetCanvas();
    canvas->GetBrush()->SetColor(clBtnFace);
    canvas->FillRect(Rect(0, 0, 14, 15));
    canvas->GetPen()->SetColor(TColor(0x808080));
    canvas->GetBrush()->SetColor(Color);
    // One row shorter than the bitmap: the frame fills rows 0 to 13, and row 14 keeps the button
    // face colour.
    canvas->Rectangle(0, 0, 14, 14);
    Button->SetGlyph(&glyph);
}
