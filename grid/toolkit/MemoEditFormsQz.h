// The popup memo editor: one multi-line text window for the whole
// application, dropped down under an edit control or shown as a modal
// dialog. The text travels in the first entry of the call's bag.
#pragma once

#include "DropDownFormQz.h"

class TMemoEditWinQz : public TCustomDropDownFormQz {
    T_CLASS(TMemoEditWinQz, TCustomDropDownFormQz)
public:
    explicit TMemoEditWinQz(TComponent* AOwner);
    ~TMemoEditWinQz() override;

    // The application's one window, made on first use and owned by the
    // application; hidden, not destroyed, between calls.
    static TMemoEditWinQz* GetInstance();

    TMemo* Memo1;
    TBevel* Bevel1;
    TPanel* Panel1;
    TSpeedButton* sbOk;
    TSpeedButton* SpeedButton2;

    // OnInitForm: the first entry's text into the memo (an empty or missing
    // bag keeps the previous text); OK and editing only when not read-only.
    void CustomDropDownFormQzInitForm(TCustomDropDownFormQz* Sender, TDynVarsQz* DynParams);
    // OnReturnParams: the memo's text into the first entry.
    void CustomDropDownFormQzReturnParams(TCustomDropDownFormQz* Sender, TDynVarsQz* DynParams);
    void sbOkClick(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);

private:
    void CloseWithResult(TModalResult Result);
};

// Edits Text in the shared memo editor as a modal dialog; True and the new
// text on OK, else False and Text unchanged.
bool EditTextInMemoEditor(String& Text, bool ReadOnly);

// Registers the window class, its shared-instance getter and the library's
// text-editing routine; the second undoes it.
void InitializeMemoEditFormsQz();
void FinalizeMemoEditFormsQz();
