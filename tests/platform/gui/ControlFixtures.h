// Small controls for the window tests: a push button with the Default and
// Cancel behaviour of a dialog, and an edit over Qt's line edit.
#pragma once

#include "ControlsWidget_p.h"
#include "Forms.h"
#include "GuiDriver.h"

#include <QLineEdit>

// A button for dialog key tests that counts its clicks. Return clicks it while it is the active
// button, Escape when Cancel is set, and Space when it receives the key itself.
class TTestButton : public TCustomControl {
    T_CLASS(TTestButton, TCustomControl)
public:
    explicit TTestButton(TComponent* AOwner) : TCustomControl(AOwner) { SetTabStop(true); }
    bool Default = false;
    bool Cancel = false;
    TModalResult ModalResult = mrNone;
    int Clicks = 0;

    void Click() override
    {
        ++Clicks;
        // The modal result is given to the form before the inherited Click runs, so code called
        // from there already finds it set.
        if (ModalResult != mrNone)
            if (TCustomForm* form = GetParentForm(this))
                form->SetModalResult(ModalResult);
        TCustomControl::Click();
    }

protected:
    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(CM_DIALOGKEY, TCMDialogKey, CMDialogKey)
        MESSAGE_HANDLER(CM_FOCUSCHANGED, TMessageView, CMFocusChanged)
        MESSAGE_HANDLER(WM_KEYDOWN, TWMKey, WMKeyDown)
    END_MESSAGE_MAP

    void CMDialogKey(TCMDialogKey& Message)
    {
        if ((Message.CharCode() == VK_RETURN && FActive) || (Message.CharCode() == VK_ESCAPE && Cancel)) {
            Click();
            // A result other than zero tells the sender that the key has been used.
            Message.Result = 1;
        }
    }
    void CMFocusChanged(TMessageView& Message)
    {
        // LParam carries the control that took the focus. If it is a test button, only that one
        // becomes active; for any other control the button marked Default does.
        auto* sender = reinterpret_cast<TWinControl*>(Message.Message.LParam);
        FActive = dynamic_cast<TTestButton*>(sender) ? sender == this : Default;
    }
    void WMKeyDown(TWMKey& Message)
    {
        if (Message.CharCode() == VK_SPACE)
            Click();
        TCustomControl::Dispatch(Message.Message);
    }

private:
    // Whether Return clicks this button. Only CMFocusChanged sets it, so it stays false until the
    // first focus message.
    bool FActive = false;
};

class TTestEdit : public TWinControl {
    T_CLASS(TTestEdit, TWinControl)
public:
    explicit TTestEdit(TComponent* AOwner) : TWinControl(AOwner) { SetTabStop(true); }
    // The handle is created first, because the cast relies on the line edit made in CreateWidget.
    String Text() { HandleNeeded(); return static_cast<QLineEdit*>(Widget())->text(); }
    void SetEditText(const String& t) { HandleNeeded(); static_cast<QLineEdit*>(Widget())->setText(t); }

protected:
    bool CustomDrawn() const override { return false; }
    QWidget* CreateWidget(const TCreateParams& Params) override
    {
        // Needs a parent control, whose widget becomes the Qt parent and so deletes the line edit
        // along with itself.
        auto* edit = new QLineEdit(FindControl(Params.WndParent)->Widget());
        return edit;
    }
    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_GETDLGCODE, TWMGetDlgCode, WMGetDlgCode)
    END_MESSAGE_MAP
    void WMGetDlgCode(TWMGetDlgCode& Message) { Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }
};

// A visible form of the given client size with its controls, freed at the end.
struct FormFixture {
    // Declared before Form, so it is built first and outlives the form and its controls.
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};

    template <class T>
    T* Add(Integer left, Integer top, Integer width, Integer height)
    {
        // The form owns the control, so callers must not delete the returned pointer.
        auto* c = new T(Form.get());
        c->SetParent(Form.get());
        c->SetBounds(left, top, width, height);
        return c;
    }
    void ShowForm()
    {
        Form->Show();
        Driver.ProcessEvents();
    }
};
