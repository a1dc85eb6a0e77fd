// The data-aware rich edit: formatted text of a blob field (RTF or plain
// text) or the text of any other field, with a row of edit buttons at its
// right edge that open the rich-text editor, and an attached label.
#pragma once

#include "ComCtrls.h"
#include "DBCtrlsQzFieldLinkedControl.h"
#include "RichEdit.h"

class TCustomDBRichEditQz;

// The default action of the rich edit's buttons; installed when the library
// starts.
using TRichButtonActionHookQz = std::function<void(TCustomDBRichEditQz* RichEdit, TEditButtonQz* Button,
                                                   TEditButtonControlQz* Control, bool& Handled, bool Down)>;
extern TRichButtonActionHookQz RichButtonActionHookQz;
// The rich-text editor window class, set when the library starts.
extern TClass RichDropDownFormClassQz;

// A drop-down style opens the rich-text editor under the button; an
// ellipsis runs it modally.
void RichButtonActionHook(TCustomDBRichEditQz* RichEdit, TEditButtonQz* Button, TEditButtonControlQz* Control,
                          bool& Handled, bool Down);

// The rich edit: ReadOnly is the link's, while the window's read-only
// state follows editing.
class TCustomDBRichEditQz : public TLabeledControlQz<TFieldLinkedControlQz<TCustomRichEdit>> {
    T_CLASS(TCustomDBRichEditQz, TLabeledControlQz<TFieldLinkedControlQz<TCustomRichEdit>>)
public:
    explicit TCustomDBRichEditQz(TComponent* AOwner);
    ~TCustomDBRichEditQz() override;

    bool GetAutoDisplay() const { return FAutoDisplay; }
    void SetAutoDisplay(bool Value);
    bool GetMemoLoaded() const { return FMemoLoaded; }
    TEditButtonsQz* GetEditButtons() const { return FEditButtons.get(); }
    void SetEditButtons(TEditButtonsQz* Value) { FEditButtons->Assign(Value); }
    TEditButtonsBoxQz* GetButtonsBox() const { return FButtonsBox; }

    // The content as RTF.
    String GetRtfText();
    // Data-independent: loads S (kept while the window does not exist) and
    // writes it. Bound: loads S and marks the link modified when editing can
    // start, so that the next update writes it; else nothing changes.
    void SetRtfText(const String& S);
    // RTF for a text with an RTF header, plain text otherwise.
    void LoadRtf(const String& S);
    // Puts the link into editing without reloading the text being edited.
    bool BeginEditing();
    void UpdateButtons();

    // The field's display label, else the control's name.
    String GetDisplayName() override;

    TEditControlShowDropDownFormEventQz OnOpenDropDownForm;
    TEditControlCloseDropDownFormEventQz OnCloseDropDownForm;

    // The virtual operations, in their fixed order.
    virtual TEditButtonsQz* CreateEditButtons();
    virtual TRect GetButtonsBoxRect();
    virtual void EditButtonClick(TObject* Sender);
    virtual void ShowDropDownForm(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled);
    virtual void ButtonNotification(TObject* Sender, TShiftState Shift, Integer X, Integer Y) {}
    virtual void EditButtonMouseMove(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    virtual void RunButtonDropDown(TEditButtonQz* Button, TEditButtonControlQz* Control, bool& Handled);
    virtual void CreateButtonControl(TEditButtonControlQz*& Control);
    virtual void ReleaseMainButton();
    virtual TRect GetEditRect();
    virtual void CreateRichDropDownForm(TCustomForm*& Form, bool& FreeFormOnClose);
    virtual void SetChangeNotify(bool Value);
    virtual bool IsDataIndependent();
    virtual void LoadMemo();

    // Fills a button's call context: this control's RTF text goes in and
    // comes back through SetRtfText.
    void FillCallContext(TEditButtonQz* Button, TEditButtonControlQz* Control);
    void ReleaseButtonControls();
    void RichDropDownClosed(TControl* EditControl, TEditButtonQz* Button, bool Accept, TCustomForm* Form,
                            TDynVarsQz* DynParams);

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void DefineProperties(TFiler* Filer) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void Change() override;
    void WndProc(TMessage& Message) override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_CUT, TMessageView, WMEditCommand)
        MESSAGE_HANDLER(WM_PASTE, TMessageView, WMEditCommand)
        MESSAGE_HANDLER(WM_CLEAR, TMessageView, WMEditCommand)
        MESSAGE_HANDLER(EM_SETCHARFORMAT, TMessageView, EMSetCharFormat)
        MESSAGE_HANDLER(EM_SETPARAFORMAT, TMessageView, EMSetParaFormat)
        MESSAGE_HANDLER(EM_GETEVENTMASK, TMessageView, EMGetEventMask)
        MESSAGE_HANDLER(EM_SETEVENTMASK, TMessageView, EMSetEventMask)
        MESSAGE_HANDLER(WM_LBUTTONDBLCLK, TMessageView, WMLButtonDblClk)
        MESSAGE_HANDLER(WM_SIZE, TMessageView, WMSize)
        MESSAGE_HANDLER(CM_ENTER, TMessageView, CMEnter)
        MESSAGE_HANDLER(CM_EXIT, TMessageView, CMExit)
    END_MESSAGE_MAP
    void WMEditCommand(TMessageView& Message);
    void EMSetCharFormat(TMessageView& Message);
    void EMSetParaFormat(TMessageView& Message);
    void EMGetEventMask(TMessageView& Message);
    void EMSetEventMask(TMessageView& Message);
    void WMLButtonDblClk(TMessageView& Message);
    void WMSize(TMessageView& Message);
    void CMEnter(TMessageView& Message);
    void CMExit(TMessageView& Message);

private:
    void RichDataChange(TObject*);
    void RichEditingChange(TObject*);
    void RichUpdateData(TObject*);
    void LayoutButtonsBox();
    void UpdateButtonStates();
    void UpdateEditRect();
    TEditButtonQz* ButtonOfControl(TObject* Control);

    bool FAutoDisplay = true;
    bool FFocused = false;
    bool FMemoLoaded = false;
    String FEditStartText;
    bool FEditStarting = false;
    Integer FCreatingWnd = 0;
    bool FSkipNextClick = false;
    TEditButtonsBoxQz* FButtonsBox = nullptr;
    std::unique_ptr<TEditButtonsQz> FEditButtons;
    String FPendingRtf;
    bool FHasPendingRtf = false;
    DWORD FEventMask = ENM_CHANGE;
    bool FDestroying = false;
};
