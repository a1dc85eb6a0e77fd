// Fixtures of the popup tests: an edit that owns popups and records the
// CloseUp calls they make, on a shown form.
#pragma once

#include "GridFixtures.h"
#include "StdCtrls.h"
#include "ToolCtrlsQz.h"

class TPopupOwnerEdit : public TEdit, public IPopupOwnerQz {
    T_CLASS(TPopupOwnerEdit, TEdit)
public:
    using TEdit::TEdit;
    std::vector<bool> CloseUps;
    void CloseUp(bool Accept) override { CloseUps.push_back(Accept); }
};

// A shown form with the owner edit at (10, 10), 120 x 22, focused.
struct PopupOwnerForm {
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TPopupOwnerEdit* Edit = new TPopupOwnerEdit(Form.get());

    PopupOwnerForm()
    {
        Form->SetBounds(100, 100, 300, 200);
        Edit->SetParent(Form.get());
        Edit->SetBounds(10, 10, 120, 22);
        Form->Show();
        Edit->SetFocus();
        Driver.ProcessEvents();
    }
};
