/*
 * Creates the standard pieces of a settings dialog and reads its edits with checks. A dialog sets
 * up its window first, adds the controls and mirrors them last. The reading functions return only
 * for acceptable input; otherwise zmoRefuseEdit throws, which ends the caller's work too, so there
 * is no error result to test.
 */
#include "zmoDialogParts.h"

#include "zmoCtrls.h"
#include "zmoRes.h"
#include "zmoUtils.h"

void zmoSetupDialog(TForm* Form, Integer CaptionKey, Integer ClientWidth, Integer ClientHeight)
{
    Form->SetBorderStyle(bsDialog);
    Form->SetPosition(poScreenCenter);
    Form->SetClientSize(ClientWidth, ClientHeight);
    Form->SetCaption(ResourceText(CaptionKey));
    zmoOpenHelpOnF1(Form);
}

void zmoOpenHelpOnF1(TForm* Form)
{
    Form->SetKeyPreview(true);
    // Takes the form's OnKeyDown, so a form that assigns its own handler afterwards replaces this
    // one and must serve F1 itself.
    Form->OnKeyDown = [Form](TObject*, Word& Key, TShiftState) {
        if (Key == VK_F1)
            zmoResources()->Help(Form);
    };
}

void zmoMirrorDialog(TForm* Form)
{
    if (Form->UseRightToLeftAlignment())
        Form->FlipChildren(true);
}

TLabel* zmoAddLabel(TWinControl* Parent, Integer Left, Integer Top, const String& Caption)
{
    // The zero width is only a start: a label sizes itself to its caption by default.
    auto* label = AddControl<TLabel>(Parent, Parent, Left, Top, 0, 13);
    label->SetCaption(Caption);
    return label;
}

TLabel* zmoAddKeyLabel(TWinControl* Parent, Integer Left, Integer Top, Integer Key)
{
    return zmoAddLabel(Parent, Left, Top, ResourceText(Key));
}

TTabSheet* zmoAddTab(TPageControl* PageControl, Integer Key)
{
    // The sheet is owned by the page control's owner, not by the page control.
    auto* sheet = new TTabSheet(PageControl->GetOwner());
    sheet->SetPageControl(PageControl);
    sheet->SetCaption(ResourceText(Key));
    return sheet;
}

TGroupBox* zmoAddGroup(TWinControl* Parent, Integer Left, Integer Top, Integer Width, Integer Height,
                       Integer Key)
{
    auto* group = AddControl<TGroupBox>(Parent, Parent, Left, Top, Width, Height);
    group->SetCaption(ResourceText(Key));
    return group;
}

TCheckBox* zmoAddCheck(TWinControl* Parent, Integer Left, Integer Top, Integer Width, Integer Key)
{
    auto* check = AddControl<TCheckBox>(Parent, Parent, Left, Top, Width, 17);
    check->SetCaption(ResourceText(Key));
    return check;
}

TRadioButton* zmoAddRadio(TWinControl* Parent, Integer Left, Integer Top, Integer Width, Integer Key)
{
    auto* radio = AddControl<TRadioButton>(Parent, Parent, Left, Top, Width, 17);
    radio->SetCaption(ResourceText(Key));
    return radio;
}

TEdit* zmoAddEdit(TWinControl* Parent, Integer Left, Integer Top, Integer Width)
{
    return AddControl<TEdit>(Parent, Parent, Left, Top, Width, 21);
}

void zmoAddOkCancel(TForm* Form, TButton*& OKB, TButton*& CancelB, Integer Right, Integer Top)
{
    // With Right at 232, OK spans 76 to 151 and Cancel 157 to 232, leaving 6 pixels between them.
    OKB = AddControl<TButton>(Form, Form, Right - 156, Top, 75, 25);
    OKB->SetCaption(ResourceText(1));
    OKB->SetDefault(true);
    CancelB = AddControl<TButton>(Form, Form, Right - 75, Top, 75, 25);
    CancelB->SetCaption(ResourceText(2));
    CancelB->SetCancel(true);
    CancelB->SetModalResult(mrCancel);
}

void zmoRefuseEdit(TWinControl* Edit)
{
    // SetFocus raises an error of its own on a hidden or disabled control, which would hide the
    // conversion error below.
    if (Edit->CanFocus())
        Edit->SetFocus();
    throw EConvertError(zmoResources()->Get(QStringLiteral("prInvProp")));
}

Extended zmoEditNumber(TCustomEdit* Edit)
{
    try {
        return zmoStrToFloat(Edit->GetText());
    } catch (const EConvertError&) {
        // Replaces the parser's error with the dialog's own; exceptions of other types pass
        // through.
        zmoRefuseEdit(Edit);
    }
}

Integer zmoEditInteger(TWinControl* Edit, Integer Min, Integer Max)
{
    Integer value = 0;
    // With Min 1 and Max 10, "10" is returned, while "11", "2.5" and an empty text are refused.
    if (!TryStrToInt(Edit->GetText(), value) || value < Min || value > Max)
        zmoRefuseEdit(Edit);
    return value;
}
