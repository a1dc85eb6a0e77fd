// The data-aware check box: three states bound to one field through two
// lists of texts, or to a Boolean value of its own.
#pragma once

#include "DBCtrlsQzFieldLinkedControl.h"

class TCustomDBCheckBoxQz : public TFieldLinkedControlQz<TButtonControl> {
    T_CLASS(TCustomDBCheckBoxQz, TFieldLinkedControlQz<TButtonControl>)
public:
    explicit TCustomDBCheckBoxQz(TComponent* AOwner);
    ~TCustomDBCheckBoxQz() override;

    // taRightJustify: the check at the left, the caption at its right.
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool GetAllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
    bool GetAlwaysShowBorder() const { return FAlwaysShowBorder; }
    void SetAlwaysShowBorder(bool Value);
    bool GetFlat() const { return FFlat; }
    void SetFlat(bool Value);
    TDynVarsQz* GetDynProps() const { return FDynProps.get(); }
    void SetDynProps(TDynVarsQz* Value) { FDynProps->Assign(Value); }
    TCheckBoxState GetState() const { return FState; }
    // Puts the dataset into edit state and writes the state at once.
    void SetState(TCheckBoxState Value);
    bool IsStateStored() const { return FDataLink->GetDataIndependent() && FState != cbUnchecked; }
    bool GetChecked() const { return FState == cbChecked; }
    void SetChecked(bool Value) override { SetState(Value ? cbChecked : cbUnchecked); }
    String GetValueChecked() const { return FValueChecked; }
    void SetValueChecked(const String& Value);
    String GetValueUnchecked() const { return FValueUnchecked; }
    void SetValueUnchecked(const String& Value);
    // The state the field's value stands for.
    TCheckBoxState GetFieldState();

    // Toggles, as a click of the user does.
    void Click() override;

    TUpdateDataEventQz OnUpdateData;

    // The slots added, in their order.
    virtual void DrawControl();
    virtual bool IsDataIndependent() { return FDataLink->GetDataIndependent(); }
    virtual void DrawCaption(const TRect& Rect, bool Focused);
    virtual void DrawCheckGlyph(const TRect& Rect, TCheckBoxState State, bool Pressed, bool Hot, bool Focused);
    virtual void DrawCheckBox(TCheckBoxState State, bool Focused, bool Pressed, bool Hot);
    virtual void InternalSetState(TCheckBoxState Value);
    virtual void WriteState();
    using TComponent::WriteState; // the stream writer's, which this one does not replace
    virtual void Toggle();
    virtual void UpdateData();

protected:
    void DefineProperties(TFiler* Filer) override;
    void CreateWnd() override;
    void PaintWindow(HDC DC) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void WndProc(TMessage& Message) override;
    // taRightJustify, but taLeftJustify for a right-justified box under
    // right-to-left reading.
    TAlignment GetControlsAlignment() const override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_ERASEBKGND, TWMEraseBkgnd, WMEraseBkgnd)
        MESSAGE_HANDLER(WM_SETFOCUS, TMessageView, WMFocusChanged)
        MESSAGE_HANDLER(WM_KILLFOCUS, TMessageView, WMFocusChanged)
        MESSAGE_HANDLER(WM_CANCELMODE, TMessageView, WMCancelMode)
        MESSAGE_HANDLER(CN_COMMAND, TMessageView, CNCommand)
        MESSAGE_HANDLER(CM_EXIT, TMessageView, CMExit)
        MESSAGE_HANDLER(CM_DIALOGCHAR, TMessageView, CMDialogChar)
        MESSAGE_HANDLER(CM_MOUSEENTER, TMessageView, CMMouseEnter)
        MESSAGE_HANDLER(CM_MOUSELEAVE, TMessageView, CMMouseLeave)
        MESSAGE_HANDLER(CM_WANTSPECIALKEY, TMessageView, CMWantSpecialKey)
        MESSAGE_HANDLER(CM_ENABLEDCHANGED, TMessageView, CMRepaint)
        MESSAGE_HANDLER(CM_TEXTCHANGED, TMessageView, CMRepaint)
        MESSAGE_HANDLER(CM_CTL3DCHANGED, TMessageView, CMCtl3DChanged)
    END_MESSAGE_MAP
    // Under visual themes the box stands on its parent's background.
    void WMEraseBkgnd(TWMEraseBkgnd& Message);
    void WMFocusChanged(TMessageView& Message);
    void WMCancelMode(TMessageView& Message);
    void CNCommand(TMessageView& Message);
    void CMExit(TMessageView& Message);
    void CMDialogChar(TMessageView& Message);
    void CMMouseEnter(TMessageView& Message);
    void CMMouseLeave(TMessageView& Message);
    void CMWantSpecialKey(TMessageView& Message);
    void CMRepaint(TMessageView& Message);
    void CMCtl3DChanged(TMessageView& Message);

private:
    void Reload(TObject*);
    bool RightToLeftReading() const { return GetBiDiMode() != bdLeftToRight; }
    bool CheckAtRight();
    // Text is one of the ';'-separated items of List, ignoring case; an
    // empty list or one ending in ';' also takes the empty text.
    static bool ValueInList(const String& List, const String& Text);

    std::unique_ptr<TDynVarsQz> FDynProps;
    std::unique_ptr<TControlCanvas> FCanvas;
    TAlignment FAlignment = taRightJustify;
    TCheckBoxState FState = cbUnchecked;
    String FValueChecked;
    String FValueUnchecked;
    bool FAllowGrayed = false;
    bool FAlwaysShowBorder = false;
    bool FFlat = false;
    bool FSettingFocus = false;
    bool FUserModified = false;
    bool FMouseInside = false;
    bool FUpdating = false;
    bool FSpacePressed = false;
};

class TDBCheckBoxQz : public TCustomDBCheckBoxQz {
    T_CLASS(TDBCheckBoxQz, TCustomDBCheckBoxQz)
public:
    using TCustomDBCheckBoxQz::TCustomDBCheckBoxQz;
    static void PublishProperties(TPropPublisher& p);
};
