// The calculator: a four-function calculator control with a one-line
// display, 23 buttons and keyboard input, and its popup that drops down
// under a numeric edit and closes through the owner's IPopupOwnerQz.
#pragma once

#include "ExtCtrls.h"
#include "ToolCtrlsQz.h"

// Closes the popup calculator (and the popup calendar) without accepting.
constexpr Cardinal PopupCancelMessage = WM_USER + 101;

// What an owner asks of a popup calculator.
class IPopupCalculatorQz {
public:
    virtual ~IPopupCalculatorQz() = default;
    // True while the equals button reads "Ok", so Enter may close it.
    virtual bool GetEnterCanClose() = 0;
    virtual bool GetFlat() = 0;
    // The shown value as a double; varError -1 in the error state.
    virtual Variant GetValue() = 0;
    virtual void SetFlat(bool Value) = 0;
    // Clears, then shows Value.
    virtual void SetValue(const Variant& Value) = 0;
};

class TCalculatorQz : public TCustomControlQz {
    T_CLASS(TCalculatorQz, TCustomControlQz)
public:
    explicit TCalculatorQz(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);

    TPanel* Panel1;
    TLabel* TextBox;
    TSpeedButtonQz* spEqual;

    // One command character (a button's, a typed one): see the .cpp.
    virtual void ProcessCommand(Char Command);
    // Sends the command of the sender's Tag.
    void SpeedButtonClick(TObject* Sender);

    String GetDisplayText() const { return TextBox->GetCaption(); }
    void SetDisplayText(const String& Value) { TextBox->SetCaption(Value); }
    // 0 in the error state, else the trimmed display text as a number.
    Extended GetDisplayValue() const;
    // General format with 15 significant digits.
    void SetDisplayValue(Extended Value);
    // State 0, display 0, pending '=', accumulator 0.
    void Clear();
    // 0 no entry under way, 1 an entry is being typed, 2 error.
    Byte GetStatus() const { return FStatus; }

    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    Integer GetStoredClientWidth() const { return FClientWidth; }
    void SetStoredClientWidth(Integer Value);
    Integer GetStoredClientHeight() const { return FClientHeight; }
    void SetStoredClientHeight(Integer Value);
    bool GetOldCreateOrder() const { return false; }
    void SetOldCreateOrder(bool) {}
    // The stored value, or the screen's when none is stored.
    Integer GetPixelsPerInch() const;
    void SetPixelsPerInch(Integer Value);
    bool GetAutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);

protected:
    // The height the window's frame adds.
    virtual Integer GetNonClientHeight();
    virtual bool CanAutoSize(Integer& NewWidth, Integer& NewHeight);
    void AdjustSize();
    void CreateParams(TCreateParams& Params) override;
    void DefineProperties(TFiler* Filer) override;
    void ReadState(TReader* Reader) override;
    void GetChildren(const TGetChildProc&, TComponent*) override {}
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(CM_BIDIMODECHANGED, TMessageView, CMBiDiModeChanged)
        MESSAGE_HANDLER(CM_PARENTBIDIMODECHANGED, TMessageView, CMBiDiModeChanged)
    END_MESSAGE_MAP
    void CMBiDiModeChanged(TMessageView& Message);

private:
    void BuildChildren();
    // The font by pixels per inch, the children by the text height of "0".
    void ScaleAfterReading();
    Integer ZeroTextHeight() const;
    void StartEntry();
    void ApplyOperator(Char Command);
    void ShowError();
    void CopyToClipboard();
    void PasteFromClipboard();

    Integer FClientHeight = 127;
    Integer FClientWidth = 184;
    Extended FAccumulator = 0;
    Char FOperation = Char(0);
    Byte FStatus = 0;
    Integer FPixelsPerInch = 96;
    Integer FTextHeight = 13;
    TBorderStyle FBorderStyle = bsNone;
    bool FAutoSize = false;
    bool FClientSizeRead = false;
};

class TPopupCalculatorQz : public TCalculatorQz, public IPopupCalculatorQz {
    T_CLASS(TPopupCalculatorQz, TCalculatorQz)
public:
    explicit TPopupCalculatorQz(TComponent* AOwner);

    bool GetEnterCanClose() override;
    bool GetFlat() override { return FFlat; }
    Variant GetValue() override;
    void SetFlat(bool Value) override;
    void SetValue(const Variant& Value) override;

    void ProcessCommand(Char Command) override;
    bool CanFocus() const override { return false; }
    virtual void DrawBorder();
    Integer GetBorderWidth() const { return FBorderWidth; }

protected:
    void CreateParams(TCreateParams& Params) override;
    bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
    void KeyDown(Word& Key, TShiftState Shift) override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(PopupCancelMessage, TMessageView, WMPopupCancel)
        MESSAGE_HANDLER(CM_WANTSPECIALKEY, TMessageView, CMWantSpecialKey)
        MESSAGE_HANDLER(WM_GETDLGCODE, TWMGetDlgCode, WMGetDlgCode)
        MESSAGE_HANDLER(WM_MOUSEACTIVATE, TMessageView, WMMouseActivate)
        MESSAGE_HANDLER(WM_NCCALCSIZE, TMessageView, WMNCCalcSize)
        MESSAGE_HANDLER(WM_NCPAINT, TWMNCPaint, WMNCPaint)
        MESSAGE_HANDLER(CM_CTL3DCHANGED, TMessageView, CMCtl3DChanged)
    END_MESSAGE_MAP
    void WMPopupCancel(TMessageView& Message);
    void CMWantSpecialKey(TMessageView& Message);
    void WMGetDlgCode(TWMGetDlgCode& Message);
    void WMMouseActivate(TMessageView& Message);
    void WMNCCalcSize(TMessageView& Message);
    void WMNCPaint(TWMNCPaint& Message);
    void CMCtl3DChanged(TMessageView& Message);

private:
    void CloseUp(bool Accept);

    Integer FBorderWidth = 2;
    bool FFlat = true;
};
