// The number edit: a data-aware edit that filters, cleans and groups its
// text as the user types, clamps and rounds its value, steps it by an
// increment and drops down the popup calculator.
#pragma once

#include "CalculatorQz.h"
#include "DBCtrlsQzDateTime.h"

// The text with only what a number reads: the first decimal separator, a
// leading sign, the first exponent letter and the digits.
String CleanNumberText(const String& Text);
// Thousands separators put into the integer part when Grouping is on.
String GroupThousands(const String& Text, bool Grouping);
// The characters of a FormatFloat pattern that the editing text keeps:
// # , . 0 up to a section end or an exponent; quoted text is left out.
String DisplayFormatToEditFormat(const String& DisplayFormat);

class TCustomDBNumberEditQz : public TCustomDBEditQz {
    T_CLASS(TCustomDBNumberEditQz, TCustomDBEditQz)
public:
    explicit TCustomDBNumberEditQz(TComponent* AOwner);
    ~TCustomDBNumberEditQz() override;

    Cardinal GetDecimalPlaces() const { return FDecimalPlaces; }
    void SetDecimalPlaces(Cardinal Value);
    String GetDisplayFormat();
    void SetDisplayFormat(const String& Value);
    bool IsDisplayFormatStored() const { return FDisplayFormatAssigned; }
    bool GetCurrency();
    bool FieldCurrency();
    Extended FieldMinValue();
    Extended FieldMaxValue();
    void SetCurrency(bool Value);
    bool IsCurrencyStored() const { return FCurrencyAssigned; }
    Extended GetMinValue();
    void SetMinValue(Extended Value);
    bool IsMinValueStored() const { return FMinValueAssigned; }
    Extended GetMaxValue();
    void SetMaxValue(Extended Value);
    bool IsMaxValueStored() const { return FMaxValueAssigned; }
    Extended GetIncrement() const { return FIncrement; }
    void SetIncrement(Extended Value) { FIncrement = Value; }
    bool IsIncrementStored() const { return FIncrement != 1; }
    bool GetDroppedDown() const { return FDroppedDown; }
    // The pattern of the text while focused.
    String GetNumberEditFormat() const { return FNumberEditFormat; }

    // X limited by the own MinValue and MaxValue and rounded to
    // DecimalPlaces, half to even.
    Extended ClampAndRound(Extended X);
    void StepValue(bool Up);

    // The text shown without the focus.
    virtual String GetDisplayValueText();
    virtual TPopupCalculatorQz* GetCalculator();
    virtual void DropDown();
    virtual void ReformatEditText(const String& Text);

    TCloseUpEventQz OnCloseUp;
    TNotifyEvent OnDropDown;

    void CloseUp(bool Accept) override;
    TEditButtonQz* CreateEditButton() override;
    TAlignment DefaultAlignment() override;
    Variant GetValue() override;
    bool IsValidChar(Char InputChar) override;
    void DataChanged() override;
    void TakeFieldAlignment() override;
    void EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled) override;
    void DropDownFormAccepted(TEditButtonQz* Button, TEditButtonControlQz* Control, bool& Handled,
                              bool TopButton) override;
    void DropDownFormCancelled(TEditButtonQz*, TEditButtonControlQz*, bool&) override {}
    void SetControlText(const String& Value) override;
    void InternalSetValue(const Variant& Value) override;
    void WriteDataText() override;

protected:
    void WndProc(TMessage& Message) override;
    void CreateParams(TCreateParams& Params) override;
    void Change() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_PASTE, TMessageView, WMPaste)
        MESSAGE_HANDLER(WM_KILLFOCUS, TWMKillFocus, WMKillFocus)
        MESSAGE_HANDLER(CM_CANCELMODE, TMessageView, CMCancelMode)
        MESSAGE_HANDLER(CM_WANTSPECIALKEY, TWMKey, CMWantSpecialKey)
    END_MESSAGE_MAP
    void WMPaste(TMessageView& Message);
    void WMKillFocus(TWMKillFocus& Message);
    void CMCancelMode(TMessageView& Message);
    void CMWantSpecialKey(TWMKey& Message);

private:
    void TextToValue();
    void SetTextGuarded(const String& Text);
    String FormatDisplayValue(Extended X);
    bool IsInsideCalculator(TControl* Control);
    bool CalculatorMessage(TMessage& Message);
    void RefreshFromData();

    bool FDisplayFormatAssigned = false;
    bool FCurrencyAssigned = false;
    bool FMaxValueAssigned = false;
    bool FMinValueAssigned = false;
    bool FDroppedDown = false;
    bool FOwnCurrency = false;
    Cardinal FDecimalPlaces = 2;
    String FOwnDisplayFormat;
    TPopupCalculatorQz* FCalculator = nullptr;
    String FNumberEditFormat;
    TAlignment FWindowAlignment = taRightJustify; // the alignment the window was made with
    Extended FIncrement = 1;
    Extended FOwnMinValue = 0;
    Extended FOwnMaxValue = 0;
    Variant FValue;
};

class TDBNumberEditQz : public TCustomDBNumberEditQz {
    T_CLASS(TDBNumberEditQz, TCustomDBNumberEditQz)
public:
    using TCustomDBNumberEditQz::TCustomDBNumberEditQz;
    static void PublishProperties(TPropPublisher& p);
};
