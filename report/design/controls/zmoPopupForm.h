// The borderless window that the designer's pickers and lists drop down in.
#pragma once

#include "Forms.h"

// A frameless stay-on-top tool window. It takes the activation when shown
// and, when it loses it, records the time of the last popup close and
// closes, freeing itself (and what it owns).
class TzmoPopupForm : public TForm {
    T_CLASS(TzmoPopupForm, TForm)
public:
    explicit TzmoPopupForm(TComponent* AOwner);

    // While a dialog opened from the popup runs, the popup stays open
    // although the dialog takes the activation.
    bool GetDialogOpen() const { return FDialogOpen; }
    void SetDialogOpen(bool Value) { FDialogOpen = Value; }

protected:
    void CreateParams(TCreateParams& Params) override;
    void Deactivate() override;
    void DoClose(TCloseAction& Action) override;

private:
    bool FDialogOpen = false;
};

// The tick count (GetTickCount) at which a popup last lost the activation,
// one value for the whole designer; 0 before any did. A drop-down button
// pressed just after it knows that the press closed its list.
DWORD LastPopupCloseTime();
