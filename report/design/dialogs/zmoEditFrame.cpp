/*
 * Edits a private TzmoFrame directly: each action changes FFrame at once, and the controls and the
 * sample are then redrawn from it. Buttons, combo boxes and pop-up pickers all report to
 * ControlClick, which chooses the action by the sender's tag. Colours and line styles take two
 * passes, one to open the picker and one when the picker reports its choice. FFrame is thus the
 * only state, and UpdateControls is the one way back to the screen. Cancel does not restore
 * FFrame, so the caller has to check the modal result before using it.
 */
#include "zmoEditFrame.h"

#include "zmoClassDataSets.h"
#include "zmoClassViews.h"
#include "zmoDesgnCtrls.h"
#include "zmoDialogParts.h"
#include "zmoRes.h"
#include "zmoUtils.h"

namespace {

// The tags of the controls count up from 1. The tag of a picker's answer is ten times that of the
// button that opens it: TagColor 7 gives 70, TagStyle 8 gives 80 and TagShadowColor 11 gives 110.
// A new tag in the middle shifts the later ones and breaks that pattern.
enum : Integer {
    TagTop = 1, TagBottom, TagLeft, TagRight, TagAll, TagNone, TagColor, TagStyle, TagWidth, TagShadow,
    TagShadowColor, TagShadowWidth,
    TagColorChosen = 70, TagStyleChosen = 80, TagShadowColorChosen = 110
};

TToolButton* AddButton(TzmoFrameEditorForm* Form, TToolBar* Bar, Integer Tag, Integer Image, Integer Hint,
                       TToolButtonStyle Style = tbsButton)
{
    // The form owns the button, while the bar is only its parent. Image is an index into the
    // designer's button images, which AddBar gives to the bar.
    auto* button = new TToolButton(Form);
    button->SetTag(Tag);
    button->SetImageIndex(Image);
    button->SetHint(ResourceText(Hint));
    button->SetStyle(Style);
    button->SetParent(Bar);
    button->OnClick = [Form](TObject* Sender) { Form->ControlClick(Sender); };
    return button;
}

TComboBox* AddCombo(TzmoFrameEditorForm* Form, TToolBar* Bar, Integer Tag, Integer Hint, const QStringList& Items)
{
    auto* combo = new TComboBox(Form);
    combo->SetTag(Tag);
    combo->SetHint(ResourceText(Hint));
    combo->SetParent(Bar);
    combo->SetWidth(48);
    for (const String& item : Items)
        combo->GetItems()->Add(item);
    // A choice from the list acts at once; a typed value acts when Enter is pressed.
    combo->OnSelect = [Form](TObject* Sender) { Form->ControlClick(Sender); };
    combo->OnKeyDown = [Form](TObject* Sender, Word& Key, TShiftState) {
        if (Key == VK_RETURN) {
            // Marks Enter as handled, so that it applies the typed width and is not processed
            // further as a key.
            Key = 0;
            Form->ControlClick(Sender);
        }
    };
    return combo;
}

TToolBar* AddBar(TzmoFrameEditorForm* Form)
{
    auto* bar = new TToolBar(Form);
    bar->SetParent(Form);
    // Controls aligned to the top are stacked by their Top, so starting at the bottom edge puts a
    // new bar below those already there.
    bar->SetTop(Form->GetClientHeight());
    bar->SetAlign(alTop);
    bar->SetFlat(true);
    bar->SetImages(zmoResources()->DesignerButtonImages());
    bar->SetShowHint(true);
    return bar;
}

QStringList Numbers(Integer From, Integer To)
{
    // Both ends are included: Numbers(2, 4) gives "2", "3", "4". The list is empty when From is
    // greater than To.
    QStringList numbers;
    for (Integer n = From; n <= To; ++n)
        numbers << QString::number(n);
    return numbers;
}

} // namespace

TzmoFrameEditorForm::TzmoFrameEditorForm(TComponent* AOwner) : TForm(AOwner), FFrame(std::make_unique<TzmoFrame>())
{
    zmoSetupDialog(this, 5200, 300, 200);

    FrameTB = AddBar(this);
    FrameTopB = AddButton(this, FrameTB, TagTop, 45, 5201, tbsCheck);
    FrameBottomB = AddButton(this, FrameTB, TagBottom, 46, 5202, tbsCheck);
    FrameLeftB = AddButton(this, FrameTB, TagLeft, 47, 5203, tbsCheck);
    FrameRightB = AddButton(this, FrameTB, TagRight, 48, 5204, tbsCheck);
    FrameAllB = AddButton(this, FrameTB, TagAll, 49, 5205);
    FrameNoB = AddButton(this, FrameTB, TagNone, 50, 5206);
    FrameColorB = AddButton(this, FrameTB, TagColor, 56, 5207);
    FrameStyleB = AddButton(this, FrameTB, TagStyle, 57, 5208);
    FrameWidthCB = AddCombo(this, FrameTB, TagWidth, 5209, QStringList{"0,1", "0,5", "1", "1,5"} + Numbers(2, 10));

    ShadowTB = AddBar(this);
    ShadowB = AddButton(this, ShadowTB, TagShadow, 51, 5210, tbsCheck);
    ShadowColorB = AddButton(this, ShadowTB, TagShadowColor, 56, 5211);
    ShadowWidthCB = AddCombo(this, ShadowTB, TagShadowWidth, 5212, Numbers(1, 10));

    // The sample between the bars and the buttons.
    const Integer barsHeight = FrameTB->GetHeight() + ShadowTB->GetHeight();
    SamplePB = new TPaintBox(this);
    SamplePB->SetParent(this);
    SamplePB->SetBounds(0, barsHeight, 300, 100);
    SamplePB->OnPaint = [this](TObject*) { PaintSample(); };
    zmoAddOkCancel(this, OkB, CancelB, 292, barsHeight + 108);
    OkB->SetModalResult(mrOk);
    SetClientHeight(barsHeight + 141);

    zmoMirrorDialog(this);
}

TzmoFrameEditorForm::~TzmoFrameEditorForm() = default;

void TzmoFrameEditorForm::DoShow()
{
    // The frame is filled by the caller after construction, so the controls can take their state
    // from it only now.
    FrameTB->LayoutButtons();
    ShadowTB->LayoutButtons();
    UpdateControls();
    inherited::DoShow();
}

void TzmoFrameEditorForm::ControlClick(TObject* Sender)
{
    auto* control = static_cast<TComponent*>(Sender);
    // Null when the sender is a combo box or a picker. The cases that use button or combo rely on
    // the tag having been given to that kind of control.
    auto* button = dynamic_cast<TToolButton*>(Sender);
    auto* combo = dynamic_cast<TComboBox*>(Sender);
    const auto setLine = [&](TzmoFrameType Line) {
        // Changes one line and keeps the others: with only ftLeft set, pressing the top button
        // gives ftLeft and ftTop.
        TzmoFrameTypes typ = FFrame->GetTyp();
        if (button->GetDown())
            typ.Include(Line);
        else
            typ.Exclude(Line);
        FFrame->SetTyp(typ);
    };
    switch (control->GetTag()) {
    case TagTop:
        setLine(ftTop);
        break;
    case TagBottom:
        setLine(ftBottom);
        break;
    case TagLeft:
        setLine(ftLeft);
        break;
    case TagRight:
        setLine(ftRight);
        break;
    case TagAll:
        FFrame->SetTyp(TzmoFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
        break;
    case TagNone:
        FFrame->SetTyp({});
        break;
    case TagColor:
    case TagShadowColor: {
        auto* selector = new TzmoColorSelector(button);
        selector->SetTag(control->GetTag() == TagColor ? TagColorChosen : TagShadowColorChosen);
        // The current colour is set before the handler is attached, so setting it cannot be taken
        // for a choice by the user.
        selector->SetColor(control->GetTag() == TagColor ? FFrame->GetColor() : FFrame->GetShadowColor());
        selector->OnColorChanged = [this](TObject* Picker) { ControlClick(Picker); };
        // Nothing has changed yet, so the update is skipped; the picker calls this method again
        // with itself as Sender and its own tag.
        return;
    }
    case TagStyle: {
        auto* selector = new TzmoLineSelector(button);
        selector->SetTag(TagStyleChosen);
        selector->OnStyleChanged = [this](TObject* Picker) { ControlClick(Picker); };
        return;
    }
    case TagWidth:
        // UpdateControls then rewrites the box from the stored number, so the text may change its
        // form.
        FFrame->SetWidth(zmoStrToFloat(combo->GetText()));
        break;
    case TagShadow:
        FFrame->SetDropShadow(button->GetDown());
        break;
    case TagShadowWidth:
        FFrame->SetShadowWidth(zmoStrToFloat(combo->GetText()));
        break;
    case TagColorChosen:
        // The cast is unchecked: this tag must be set on a TzmoColorSelector and on no other
        // class.
        FFrame->SetColor(static_cast<TzmoColorSelector*>(Sender)->GetColor());
        break;
    case TagStyleChosen:
        // The picker's style number is used directly as the enum value, so both must keep the same
        // order.
        FFrame->SetStyle(TzmoFrameStyle(static_cast<TzmoLineSelector*>(Sender)->GetStyle()));
        break;
    case TagShadowColorChosen:
        FFrame->SetShadowColor(static_cast<TzmoColorSelector*>(Sender)->GetColor());
        break;
    }
    UpdateControls();
}

void TzmoFrameEditorForm::UpdateControls()
{
    const TzmoFrameTypes typ = FFrame->GetTyp();
    // All four line buttons are set from the frame, because the "all" and "none" actions change
    // lines without touching these buttons.
    FrameTopB->SetDown(typ.Contains(ftTop));
    FrameBottomB->SetDown(typ.Contains(ftBottom));
    FrameLeftB->SetDown(typ.Contains(ftLeft));
    FrameRightB->SetDown(typ.Contains(ftRight));
    ShadowB->SetDown(FFrame->GetDropShadow());
    FrameWidthCB->SetText(FloatToStr(FFrame->GetWidth()));
    ShadowWidthCB->SetText(FloatToStr(FFrame->GetShadowWidth()));
    SamplePB->Invalidate();
}

// The frame around a white box in the middle of the sample.
void TzmoFrameEditorForm::PaintSample()
{
    TCanvas* canvas = SamplePB->GetCanvas();
    canvas->GetBrush()->SetColor(clBtnFace);
    canvas->FillRect(SamplePB->GetClientRect());
    // A temporary view without an owner draws the frame through the ordinary report drawing code,
    // at scale 1 and offset 0. In a 300 x 100 paint box it is 220 x 60, placed at 40, 20.
    TzmoView sample(nullptr);
    sample.SetColor(clWhite);
    sample.SetFrame(FFrame.get());
    sample.SetBounds(40, 20, SamplePB->GetWidth() - 80, SamplePB->GetHeight() - 40);
    sample.Draw(canvas, 1, 1, 0, 0);
}
