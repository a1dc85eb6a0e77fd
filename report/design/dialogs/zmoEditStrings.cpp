/*
 * Builds a window with a tool bar and a memo that fills the rest, and closes it by setting the
 * modal result from a button or a key. The text stays in Memo; nothing here stores it.
 */
#include "zmoEditStrings.h"

#include "zmoDialogParts.h"
#include "zmoRes.h"

namespace {

TToolButton* AddButton(TzmoStringsEditorForm* Form, Integer Text, TModalResult Result)
{
    auto* button = new TToolButton(Form);
    button->SetCaption(ResourceText(Text));
    button->SetParent(Form->ToolBar);
    button->OnClick = [Form, Result](TObject*) { Form->SetModalResult(Result); };
    return button;
}

} // namespace

TzmoStringsEditorForm::TzmoStringsEditorForm(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);
    SetClientSize(400, 300);
    SetCaption(ResourceText(4800));

    ToolBar = new TToolBar(this);
    ToolBar->SetParent(this);
    ToolBar->SetAlign(alTop);
    ToolBar->SetShowCaptions(true);
    ToolBar->SetButtonWidth(60);
    OkB = AddButton(this, 1, mrOk);
    CancelB = AddButton(this, 2, mrCancel);

    Memo = new TMemo(this);
    Memo->SetParent(this);
    Memo->SetAlign(alClient);
    // Without wrapping, a long line stays one line on screen and is reached with the horizontal
    // scroll bar.
    Memo->SetWordWrap(false);
    Memo->SetScrollBars(ssBoth);
    Memo->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) { MemoKeyDown(Key, Shift); };
    // The character of the key that closes the window is not typed.
    Memo->OnKeyPress = [this](TObject*, Char& Key) {
        if (GetModalResult() != mrNone)
            Key = Char();
    };
    SetActiveControl(Memo);

    zmoOpenHelpOnF1(this);
    if (UseRightToLeftAlignment())
        FlipChildren(true);
}

void TzmoStringsEditorForm::MemoKeyDown(Word& Key, TShiftState Shift)
{
    // Plain Enter is left to the memo and starts a new line. For both closing keys, Key is set to
    // 0 so the memo doesn't act on them; OnKeyPress then drops the character that follows, once
    // the modal result is set.
    if (Key == VK_RETURN && Shift.Contains(ssCtrl)) {
        Key = 0;
        SetModalResult(mrOk);
    } else if (Key == VK_ESCAPE) {
        Key = 0;
        SetModalResult(mrCancel);
    }
}
