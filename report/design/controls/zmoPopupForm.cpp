/*
 * Turns a loss of activation into a recorded time and a close that frees the form, unless a dialog
 * opened from the popup is running.
 */
#include "zmoPopupForm.h"

namespace {

// Kept outside the form, so it can still be read once the popup is gone.
DWORD LastCloseTime = 0;

} // namespace

TzmoPopupForm::TzmoPopupForm(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetColor(clBtnFace);
    GetFont()->SetName(QStringLiteral("Tahoma"));
    GetFont()->SetHeight(-11);
}

void TzmoPopupForm::CreateParams(TCreateParams& Params)
{
    inherited::CreateParams(Params);
    Params.ExStyle |= WS_EX_TOOLWINDOW;
}

void TzmoPopupForm::Deactivate()
{
    inherited::Deactivate();
    if (FDialogOpen)
        return;
    LastCloseTime = GetTickCount();
    Close();
}

void TzmoPopupForm::DoClose(TCloseAction& Action)
{
    Action = caFree;
    inherited::DoClose(Action);
}

DWORD LastPopupCloseTime()
{
    return LastCloseTime;
}
