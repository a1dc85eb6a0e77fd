// The designer's editor of a list of text lines.
#pragma once

#include "ComCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

// The caller fills Memo's lines and reads them back after OK. Ctrl+Enter
// in the memo closes with OK, Esc with Cancel.
class TzmoStringsEditorForm : public TForm {
    T_CLASS(TzmoStringsEditorForm, TForm)
public:
    explicit TzmoStringsEditorForm(TComponent* AOwner);

    TToolBar* ToolBar;
    TToolButton* OkB;
    TToolButton* CancelB;
    TMemo* Memo;

private:
    void MemoKeyDown(Word& Key, TShiftState Shift);
};
