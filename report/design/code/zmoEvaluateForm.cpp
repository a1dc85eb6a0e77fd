/*
 * Evaluates an expression in a script and turns the value into text for display. Return in the
 * edit sends the expression through zmoEvaluateText, which first sets the script's system access
 * and then formats the value with zmoValueText. The opener sets Script, Report and IsWatch before
 * the dialog is shown, since DoShow arranges the controls by IsWatch. In watch mode nothing is
 * evaluated and the text stays in ExpressionE.
 */
#include "zmoEvaluateForm.h"

#include "kv_iinterpreter.h"
#include "zmoClass.h"
#include "zmoCtrls.h"
#include "zmoRes.h"
#include "zmoScriptRun.h"

String zmoValueText(const Variant& Value)
{
    if (VarIsNull(Value))
        return QStringLiteral("Null");
    if (VarType(Value) == varBoolean)
        return Value.AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    // The apostrophes tell the string '12' from the number 12, which comes out bare.
    if (VarIsStr(Value))
        return u'\'' + VarToStr(Value) + u'\'';
    return VarToStr(Value);
}

String zmoEvaluateText(TkvScript* Script, const TzmoReport* Report, const String& Expression)
{
    // Set before the evaluation because the access belongs to the script itself; a null Report
    // ends the test before it is read.
    Script->AllowSystemAccess = Report && Report->TrustedTemplate && !TzmoScriptRun::Untrusted();
    return zmoValueText(Script->Evaluate(Expression));
}

TzmoEvaluateForm::TzmoEvaluateForm(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("zmoEvaluateForm"));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    SetClientSize(329, 180);
    SetCaption(ResourceText(5500));
    Label1 = AddControl<TLabel>(this, this, 8, 8, 313, 13);
    Label1->SetCaption(ResourceText(5501));
    ExpressionE = AddControl<TEdit>(this, this, 8, 24, 313, 21);
    ExpressionE->OnKeyDown = [this](TObject*, Word& Key, TShiftState) { ExpressionKeyDown(Key); };
    Label2 = AddControl<TLabel>(this, this, 8, 52, 313, 13);
    Label2->SetCaption(ResourceText(5502));
    ResultM = AddControl<TMemo>(this, this, 8, 68, 313, 104);
    ResultM->SetReadOnly(true);
    ResultM->SetScrollBars(ssVertical);
    OkB = AddControl<TButton>(this, this, 166, 52, 75, 25);
    OkB->SetCaption(ResourceText(1));
    OkB->SetDefault(true);
    OkB->SetModalResult(mrOk);
    OkB->SetVisible(false);
    CancelB = AddControl<TButton>(this, this, 246, 52, 75, 25);
    CancelB->SetCaption(ResourceText(2));
    CancelB->SetCancel(true);
    CancelB->SetModalResult(mrCancel);
    CancelB->SetVisible(false);
    OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
        if (Key == VK_ESCAPE)
            SetModalResult(mrCancel);
        else if (Key == VK_F1)
            zmoResources()->Help(this);
    };
    if (UseRightToLeftAlignment())
        FlipChildren(true);
}

void TzmoEvaluateForm::DoShow()
{
    SetActiveControl(ExpressionE);
    ExpressionE->SelectAll();
    ResultM->GetLines()->Clear();
    if (IsWatch) {
        OkB->SetVisible(true);
        CancelB->SetVisible(true);
        ResultM->SetVisible(false);
        Label2->SetVisible(false);
        // Unscaled, the buttons end at 52 + 25 = 77, so the height becomes 81 and the hidden
        // memo's space goes.
        SetClientHeight(OkB->GetTop() + OkB->GetHeight() + 4);
    }
    inherited::DoShow();
}

void TzmoEvaluateForm::ExpressionKeyDown(Word& Key)
{
    // In watch mode Return is left alone, so it can press OkB, the default button.
    if (Key == VK_RETURN && !IsWatch) {
        Key = 0;
        if (Script)
            ResultM->SetText(zmoEvaluateText(Script, Report, ExpressionE->GetText()));
        ExpressionE->SelectAll();
    } else if (Key == VK_ESCAPE) {
        Key = 0;
        SetModalResult(mrCancel);
    }
}
