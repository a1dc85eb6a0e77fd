// The evaluate dialog: an expression computed in the running script's
// current state. Asked with IsWatch, it only takes an expression for the
// watch list.
#pragma once

#include "Forms.h"
#include "StdCtrls.h"

class TkvScript;
class TzmoReport;

// The text of an evaluated value: True or False, a string in apostrophes,
// Null, else the value's own text.
String zmoValueText(const Variant& Value);
// Expression computed in Script and shown as zmoValueText. The script may
// reach files and automation objects only when Report's template is
// trusted (no report: never); a compile error gives the compiler's message.
String zmoEvaluateText(TkvScript* Script, const TzmoReport* Report, const String& Expression);

class TzmoEvaluateForm : public TForm {
    T_CLASS(TzmoEvaluateForm, TForm)
public:
    explicit TzmoEvaluateForm(TComponent* AOwner);

    // The script to evaluate in, and the report whose trust decides its
    // access; both set by the opener.
    TkvScript* Script = nullptr;
    const TzmoReport* Report = nullptr;
    // Only an expression is asked: OK and Cancel shown, no result.
    bool IsWatch = false;

    TLabel* Label1;
    TEdit* ExpressionE;
    TLabel* Label2;
    TMemo* ResultM;
    TButton* OkB;
    TButton* CancelB;

protected:
    void DoShow() override;

private:
    void ExpressionKeyDown(Word& Key);
};
