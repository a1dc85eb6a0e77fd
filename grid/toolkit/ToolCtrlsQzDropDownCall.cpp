// One asynchronous drop-down call: choosing the form, opening it with a
// fresh bag, and writing the results back when it closes.
#include "DropDownFormQz.h"
#include "DynVarsQz.h"

namespace {

// The close marker's LParam: the object handle of the button, or of the
// edit control when the call has no button.
LPARAM CloseMarker(TWinControl* EditControl, TEditButtonQz* Button)
{
    return Button ? LPARAM(ObjectToHandle(Button)) : LPARAM(ObjectToHandle(EditControl));
}

// True while the marker of a drop-down of this control that just closed is
// still queued: the click that closed it must not open it again.
bool CloseMarkerQueued(TWinControl* EditControl, TEditButtonQz* Button)
{
    if (!EditControl || !EditControl->HandleAllocated())
        return false;
    TMsg msg;
    return PeekMessage(msg, EditControl->GetHandle(), WM_USER, WM_USER, PM_NOREMOVE) &&
           msg.wParam == WPARAM(EditControl->GetHandle()) && msg.lParam == CloseMarker(EditControl, Button);
}

} // namespace

TCustomForm* TDropDownFormCallParamsQz::GetDropDownForm(bool& FreeFormOnClose)
{
    if (OnGetDropDownForm) {
        TCustomForm* form = nullptr;
        OnGetDropDownForm(form, FreeFormOnClose);
        return form;
    }
    FreeFormOnClose = false;
    if (FDropDownForm)
        return FDropDownForm;
    if (FDropDownFormClassName.isEmpty())
        return nullptr;
    const TClass cls = GetClass(FDropDownFormClassName);
    if (!cls)
        throw Exception(QStringLiteral("Class '") + FDropDownFormClassName + QStringLiteral("' is not registered"));
    if (TCustomDropDownFormQz* shared = TCustomDropDownFormQz::GetSharedInstance(cls))
        return shared;
    TObject* made = CreateInstance(cls, GetEditControl());
    auto* form = dynamic_cast<TCustomForm*>(made);
    if (!form) {
        delete made;
        return nullptr;
    }
    if (!TCustomDropDownFormQz::GetSharedInstance(cls))
        FreeFormOnClose = true;
    return form;
}

// Everything the call made is undone when a step raises: the bag and the
// system parameters are freed, the form gets its size back, the button is
// released and a form made for this call is freed; the exception goes on.
void TDropDownFormCallParamsQz::ShowDropDownForm(bool& Handled)
{
    TWinControl* control = GetEditControl();
    TEditButtonQz* button = GetEditButton();
    TEditButtonControlQz* buttonControl = GetEditButtonControl();
    if (buttonControl && buttonControl->GetAlwaysDown())
        return;
    if (CloseMarkerQueued(control, button)) {
        Handled = true;
        return;
    }
    bool freeForm = false;
    TCustomForm* const made = GetDropDownForm(freeForm);
    TCustomForm* form = made;
    auto bag = std::make_unique<TDynVarsQz>(control);
    auto sysParams = std::make_unique<TEditControlDropDownFormSysParams>();
    sysParams->FreeFormOnClose = freeForm;
    sysParams->EditControl = control;
    sysParams->EditButton = button;
    bool sized = false;
    try {
        FillDynParams(bag.get());
        if (auto* intf = dynamic_cast<IDropDownFormQz*>(form)) {
            intf->SetReadOnly(false);
            intf->SetReadOnly(GetDropDownReadOnly());
        }
        if (const auto open = GetOnOpenDropDownForm())
            open(control, button, form, bag.get());
        auto* intf = dynamic_cast<IDropDownFormQz*>(form);
        if (!intf)
            return;
        if (FSaveFormSize) {
            FSavedFormWidth = form->GetWidth();
            FSavedFormHeight = form->GetHeight();
            sized = true;
            if (FFormWidth > 0)
                form->SetWidth(FFormWidth);
            if (FFormHeight > 0)
                form->SetHeight(FFormHeight);
        }
        if (buttonControl)
            buttonControl->SetAlwaysDown(true);
        intf->ExecuteNomodal(
            control ? GetControlScreenRect(control) : TRect(),
            [this](TCustomForm* Form, bool Accept, TDropDownFormSysParams* SysParams, TDynVarsQz* DynParams) {
                DropDownFormClosed(Form, Accept, SysParams, DynParams);
            },
            sysParams.get(), bag.get(), FAlign);
    } catch (...) {
        if (sized) {
            if (FSavedFormWidth > 0)
                form->SetWidth(FSavedFormWidth);
            if (FSavedFormHeight > 0)
                form->SetHeight(FSavedFormHeight);
        }
        if (buttonControl)
            buttonControl->SetAlwaysDown(false);
        if (freeForm)
            delete made;
        throw;
    }
    sysParams.release(); // the close callback frees both
    bag.release();
    Handled = true;
}

void TDropDownFormCallParamsQz::DropDownFormClosed(TCustomForm* Form, bool Accept, TDropDownFormSysParams* SysParams,
                                                   TDynVarsQz* DynParams)
{
    const std::unique_ptr<TDropDownFormSysParams> sysParams(SysParams);
    const std::unique_ptr<TDynVarsQz> bag(DynParams);
    auto* callSys = dynamic_cast<TEditControlDropDownFormSysParams*>(SysParams);
    TWinControl* control = callSys ? callSys->EditControl : GetEditControl();
    try {
        if (OnReleaseButtonControls)
            OnReleaseButtonControls();
        if (Accept)
            AssignBackDynParams(DynParams);
        Form->Hide();
        if (FSaveFormSize) {
            FFormWidth = Form->GetWidth();
            if (FSavedFormWidth > 0)
                Form->SetWidth(FSavedFormWidth);
            FFormHeight = Form->GetHeight();
            if (FSavedFormHeight > 0)
                Form->SetHeight(FSavedFormHeight);
        }
        if (const auto close = GetOnCloseDropDownForm())
            close(control, nullptr, Accept, Form, DynParams);
        if (control)
            PostMessage(control->GetHandle(), WM_USER, WPARAM(control->GetHandle()),
                        CloseMarker(control, callSys ? callSys->EditButton : nullptr));
    } catch (...) {
        auto* dropDown = dynamic_cast<TCustomDropDownFormQz*>(Form);
        if (dropDown)
            dropDown->SetErrorDialogShowing(true);
        Application->HandleException(control);
        if (dropDown)
            dropDown->SetErrorDialogShowing(false);
    }
}
