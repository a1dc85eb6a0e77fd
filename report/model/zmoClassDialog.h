// The windows of dialog pages and the controls placed on them: a dialog
// page shows itself in a TzmoDialogForm, and each TzmoDialogControl wraps
// one control of the platform.
#pragma once

#include "Forms.h"
#include "zmoClassComponent.h"

// The window of a dialog page.
class TzmoDialogForm : public TForm {
    T_CLASS(TzmoDialogForm, TForm)
public:
    // Made for AOwner, but owned by nobody: the page frees it. Locked when
    // AOwner carries the tag 318 (a page of an unattended report); a locked
    // form keeps the platform's defaults instead of its own settings.
    explicit TzmoDialogForm(TComponent* AOwner);

    // The form's own close question: it never closes by itself.
    void FormCloseQuery(TObject* Sender, bool& CanClose);

    bool LockedAccess = false;
    // Told when the user has moved or sized the window.
    TNotifyEvent OnBoundsEdited;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_EXITSIZEMOVE, TMessageView, WMExitSizeMove)
        MESSAGE_HANDLER(WM_GETDLGCODE, TWMGetDlgCode, WMGetDlgCode)
    END_MESSAGE_MAP

    void WMExitSizeMove(TMessageView& Message);
    // Arrows and Tab stay inside the dialog.
    void WMGetDlgCode(TWMGetDlgCode& Message);
};

// An object of a dialog page that wraps one control. A descendant makes
// the control and hands it over with SetControl; the object then owns it
// and passes its geometry, font and look on to it.
class TzmoDialogControl : public TzmoReportComponent {
    T_CLASS(TzmoDialogControl, TzmoReportComponent)
public:
    explicit TzmoDialogControl(TComponent* AOwner);
    ~TzmoDialogControl() override;
    static void PublishProperties(TPropPublisher& p);

    TControl* Control() const { return FControl; }

    void SetParent(TzmoComponent* AParent) override;
    void SetLeft(Extended Value) override;
    void SetTop(Extended Value) override;
    void SetWidth(Extended Value) override;
    void SetHeight(Extended Value) override;
    void SetVisible(bool Value) override;
    void SetParentFont(bool Value) override;
    void SetName(const String& NewName) override;
    bool GetEnabled() const;
    void SetEnabled(bool Value);
    String GetHint() const;
    void SetHint(const String& Value);
    String GetCaption() const;
    void SetCaption(const String& Value);
    TColor GetColor() const;
    void SetColor(TColor Value);

    // The control as it looks, at the object's place: its design picture.
    void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY) override;

protected:
    // Takes AControl over and places it under the object's parent.
    void SetControl(TControl* AControl);
    void FontChanged() override;

private:
    TWinControl* ParentControl() const;
    void UpdateControlBounds();

    TControl* FControl = nullptr;
};
