// The number edit: its text helpers, the value kept clamped and rounded in
// step with the text, typing, paste, stepping and the popup calculator.
#include "DBCtrlsQzNumber.h"

#include "Clipbrd.h"
#include "WinCaret.h"
#include "Forms.h"
#include "KestrumVCL.h"

#include <QScopeGuard>

#include <cmath>

namespace {

// Keeps the text of a number edit and its FValue in step. Typing passes KeyPress and IsValidChar,
// then Change regroups the text and reads it into FValue; stepping and the calculator go the other
// way, through InternalSetValue, which writes the text from the value. FSettingText marks text set
// by code, so that Change does not read it back. Typed, pasted, stepped and calculated numbers
// pass ClampAndRound, and WriteDataText hands FValue to the data link. The calculator is created
// on first use, and FDroppedDown tells whether it sees messages first.
Char DecimalSeparator()
{
    return FormatSettingsProxyQz()->GetDecimalSeparator();
}

Char ThousandSeparator()
{
    return FormatSettingsProxyQz()->GetThousandSeparator();
}

bool IsDigit(Char C)
{
    return C >= u'0' && C <= u'9';
}

// Null and Empty both count as no value; the edit itself stores Null.
bool IsNoValue(const Variant& Value)
{
    return VarIsNull(Value) || VarIsEmpty(Value);
}

bool HasModifier(TShiftState Shift)
{
    return Shift.Contains(ssShift) || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt);
}

// A lone sign reads as 0; any character outside a number's fails.
bool TryTextToExtended(const String& Text, Extended& Value)
{
    for (const Char c : Text)
        if (c != DecimalSeparator() && !IsDigit(c) && !String(QStringLiteral("+-Ee")).contains(c))
            return false;
    if (Text == QStringLiteral("+") || Text == QStringLiteral("-")) {
        Value = 0;
        return true;
    }
    return TryStrToFloat(Text.left(63), Value);
}

// Group separators are not counted: with a point as decimal separator "1,234.56" gives 4.
Integer IntegerDigitCount(const String& Text)
{
    const Integer separator = Integer(Text.indexOf(DecimalSeparator()));
    const String integerPart = separator < 0 ? Text : Text.left(separator);
    return Integer(std::count_if(integerPart.begin(), integerPart.end(), IsDigit));
}

// Two currency decimals give ",#.00". The comma matters beyond formatting, since ReformatEditText
// groups the digits only when the format contains one.
String CurrencyEditFormat()
{
    return QStringLiteral(",#.") + String(FormatSettingsProxyQz()->GetCurrencyDecimals(), u'0');
}

Extended PowerOfTen(Cardinal N)
{
    Extended result = 1;
    for (Cardinal i = 0; i < N; ++i)
        result *= 10;
    return result;
}

// The WParam codes of keys the open calculator takes: Backspace, Enter and
// the printable characters.
bool IsCalculatorKey(WPARAM Key)
{
    return Key == 8 || Key == 13 || (Key >= 32 && Key <= 126);
}

} // namespace

// Keeps digits, the first decimal separator, the first exponent letter and a sign that comes
// before any digit or other sign; the rest is dropped. With a point as separator "1,234.5" becomes
// "1234.5", "-12-3" becomes "-123" and "1.2.3" becomes "1.23". The result can be empty or still
// not be a number, so callers must be ready for a failed conversion.
String CleanNumberText(const String& Text)
{
    String result;
    bool separator = false;
    bool exponent = false;
    bool signOrDigit = false;
    for (const Char c : Text) {
        if (c == DecimalSeparator() && !separator) {
            separator = true;
            result += c;
        } else if ((c == u'+' || c == u'-') && !signOrDigit) {
            signOrDigit = true;
            result += c;
        } else if ((c == u'E' || c == u'e') && !exponent) {
            exponent = true;
            result += c;
        } else if (IsDigit(c)) {
            signOrDigit = true;
            result += c;
        }
    }
    return result;
}

// Expects text without group separators, as CleanNumberText leaves it, because existing ones would
// be kept beside the new ones. The sign and all from the decimal separator or exponent letter
// onward are set aside: with a comma for groups "-1234567.5" becomes "-1,234,567.5".
String GroupThousands(const String& Text, bool Grouping)
{
    Integer end = Integer(Text.size());
    for (Integer i = 0; i < Text.size(); ++i)
        if (Text.at(i) == DecimalSeparator() || Text.at(i).toUpper() == u'E') {
            end = i;
            break;
        }
    String integerPart = Text.left(end);
    String sign;
    if (!integerPart.isEmpty() && (integerPart.front() == u'+' || integerPart.front() == u'-')) {
        sign = integerPart.front();
        integerPart.remove(0, 1);
    }
    String grouped;
    Integer digits = 0;
    for (Integer i = Integer(integerPart.size()) - 1; i >= 0; --i) {
        grouped.prepend(integerPart.at(i));
        // Counting runs from the right, and the test on i keeps a separator from being put before
        // the first digit, so "123" stays as it is.
        if (IsDigit(integerPart.at(i)) && ++digits % 3 == 0 && Grouping && i > 0)
            grouped.prepend(ThousandSeparator());
    }
    return sign + grouped + Text.mid(end);
}

// An exponent part does not carry over: the editing text reads back through
// CleanNumberText, which drops a sign after digits.
String DisplayFormatToEditFormat(const String& DisplayFormat)
{
    // Only the first section's placeholders, commas and points survive: #,##0.00 "kg";(0) gives
    // #,##0.00. Quoted text is skipped whole, so a semicolon or a zero inside quotes neither ends
    // the format nor adds a digit.
    String result;
    Char quote;
    for (Integer i = 0; i < DisplayFormat.size(); ++i) {
        const Char c = DisplayFormat.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = Char();
            continue;
        }
        if (c == u'"' || c == u'\'')
            quote = c;
        else if (c == u';')
            break;
        else if ((c == u'E' || c == u'e') && i + 1 < DisplayFormat.size() &&
                 (DisplayFormat.at(i + 1) == u'+' || DisplayFormat.at(i + 1) == u'-'))
            break;
        else if (String(QStringLiteral("#,.0")).contains(c))
            result += c;
    }
    return result;
}

// ---------------------------------------------------------------------------
// Construction and properties

TCustomDBNumberEditQz::TCustomDBNumberEditQz(TComponent* AOwner) : TCustomDBEditQz(AOwner)
{
    // With csSetCaption a control can take its component name as its text, and a name is not a
    // number.
    FControlStyle.Exclude(csSetCaption);
    // 0 means no length limit; IsValidChar bounds the number of digits instead.
    SetMaxLength(0);
    RefreshFromData();
}

TCustomDBNumberEditQz::~TCustomDBNumberEditQz()
{
    // The calculator goes first, while the edit it was created for is still whole.
    delete FCalculator;
    FCalculator = nullptr;
}

TEditButtonQz* TCustomDBNumberEditQz::CreateEditButton()
{
    return TDropDownEditButtonQz::CreateForControl(this);
}

void TCustomDBNumberEditQz::RefreshFromData()
{
    GetDataLink()->Reset();
    UpdateEditButtonsState();
}

void TCustomDBNumberEditQz::SetDecimalPlaces(Cardinal Value)
{
    if (FDecimalPlaces == Value)
        return;
    FDecimalPlaces = Value;
    RefreshFromData();
    Invalidate();
}

String TCustomDBNumberEditQz::GetDisplayFormat()
{
    // The flag decides, not the text, so an own format that is empty still hides the field's.
    if (FDisplayFormatAssigned)
        return FOwnDisplayFormat;
    TField* field = GetField();
    if (auto* numeric = dynamic_cast<TNumericField*>(field))
        return numeric->GetDisplayFormat();
    if (auto* dateTime = dynamic_cast<TDateTimeField*>(field))
        return dateTime->GetDisplayFormat();
    return String();
}

void TCustomDBNumberEditQz::SetDisplayFormat(const String& Value)
{
    // The flag is part of the test: assigning the very format the field supplies must still make
    // it the edit's own. SetCurrency and the limit setters follow the same rule.
    if (FDisplayFormatAssigned && FOwnDisplayFormat == Value)
        return;
    FOwnDisplayFormat = Value;
    FDisplayFormatAssigned = true;
    Invalidate();
    RefreshFromData();
}

// Without an own value the currency flag and the limits are the bound
// field's, where its class has them.
bool TCustomDBNumberEditQz::FieldCurrency()
{
    TField* field = GetField();
    if (auto* bcd = dynamic_cast<TBCDField*>(field))
        return bcd->GetCurrency();
    if (auto* real = dynamic_cast<TFloatField*>(field))
        return real->GetCurrency();
    return false;
}

namespace {

// A field's MinValue (Max false) or MaxValue; 0 for classes without limits.
Extended FieldLimit(TField* field, bool Max)
{
    if (auto* whole = dynamic_cast<TIntegerField*>(field))
        return Max ? whole->GetMaxValue() : whole->GetMinValue();
    if (auto* bcd = dynamic_cast<TBCDField*>(field))
        return CurrToFloat(Max ? bcd->GetMaxValue() : bcd->GetMinValue());
    if (auto* real = dynamic_cast<TFloatField*>(field))
        return Max ? real->GetMaxValue() : real->GetMinValue();
    return 0;
}

} // namespace

Extended TCustomDBNumberEditQz::FieldMinValue()
{
    return FieldLimit(GetField(), false);
}

Extended TCustomDBNumberEditQz::FieldMaxValue()
{
    return FieldLimit(GetField(), true);
}

bool TCustomDBNumberEditQz::GetCurrency()
{
    return FCurrencyAssigned ? FOwnCurrency : FieldCurrency();
}

void TCustomDBNumberEditQz::SetCurrency(bool Value)
{
    if (FCurrencyAssigned && FOwnCurrency == Value)
        return;
    FOwnCurrency = Value;
    FCurrencyAssigned = true;
    Invalidate();
    RefreshFromData();
}

Extended TCustomDBNumberEditQz::GetMinValue()
{
    return FMinValueAssigned ? FOwnMinValue : FieldMinValue();
}

void TCustomDBNumberEditQz::SetMinValue(Extended Value)
{
    if (FMinValueAssigned && FOwnMinValue == Value)
        return;
    FOwnMinValue = Value;
    if (!GetComponentState().Contains(csLoading) && IsDataIndependent())
        UpdateData();
    FMinValueAssigned = true;
}

Extended TCustomDBNumberEditQz::GetMaxValue()
{
    return FMaxValueAssigned ? FOwnMaxValue : FieldMaxValue();
}

void TCustomDBNumberEditQz::SetMaxValue(Extended Value)
{
    if (FMaxValueAssigned && FOwnMaxValue == Value)
        return;
    FOwnMaxValue = Value;
    if (!GetComponentState().Contains(csLoading) && IsDataIndependent())
        UpdateData();
    FMaxValueAssigned = true;
}

TAlignment TCustomDBNumberEditQz::DefaultAlignment()
{
    // Without a field there is no field alignment to follow, and numbers go to the right.
    return GetField() ? TCustomDBEditQz::DefaultAlignment() : taRightJustify;
}

// The window aligns the text itself, mirrored under right-to-left reading.
void TCustomDBNumberEditQz::CreateParams(TCreateParams& Params)
{
    TCustomDBEditQz::CreateParams(Params);
    // The alignment is remembered before mirroring, because TakeFieldAlignment compares it with
    // GetAlignment, which is not mirrored here either.
    FWindowAlignment = GetAlignment();
    TAlignment alignment = FWindowAlignment;
    if (UseRightToLeftAlignment() && alignment != taCenter)
        alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
    // All alignment bits are cleared first, so that a style set by the base class cannot combine
    // with the new one.
    Params.Style &= ~(ES_LEFT | ES_RIGHT | ES_CENTER);
    Params.Style |= alignment == taRightJustify ? ES_RIGHT : alignment == taCenter ? ES_CENTER : ES_LEFT;
}

// The window aligns the focused text by its style: a field alignment that
// changed (and is not overridden by Alignment) makes the window again.
void TCustomDBNumberEditQz::TakeFieldAlignment()
{
    if (HandleAllocated() && GetAlignment() != FWindowAlignment)
        RecreateWnd();
    else
        Invalidate();
}

// ---------------------------------------------------------------------------
// Clamping and rounding

// Rounding stays in Extended: a value whose scaled magnitude reaches 2^63
// cannot be rounded at that precision and comes back as it is.
Extended TCustomDBNumberEditQz::ClampAndRound(Extended X)
{
    const Extended low = FOwnMinValue;
    const Extended high = FOwnMaxValue;
    // Equal limits, such as 0 and 0, do not clamp. When the limits are in reverse order and one is
    // 0, that one counts as absent: 5 and 0 mean at least 5, while 0 and -5 mean at most -5.
    if (low < high)
        X = std::clamp(X, low, high);
    else if (low > high && high == 0)
        X = std::max(X, low);
    else if (low > high && low == 0)
        X = std::min(X, high);
    // Beyond 37 places the value comes back clamped but not rounded.
    if (FDecimalPlaces > 37)
        return X;
    const Extended scale = PowerOfTen(FDecimalPlaces);
    // The scaled value is what counts: with 2 places, numbers from about 9.22e16 upward are left
    // unrounded.
    if (std::fabs(X) * scale >= std::ldexp(Extended(1), 63))
        return X;
    // With 2 places 1.237 becomes 123.7, then 124, then 1.24. In the default rounding mode a tie
    // goes to the even neighbour, so 0.125 becomes 12.5, then 12, then 0.12.
    return std::nearbyint(X * scale) / scale;
}

// ---------------------------------------------------------------------------
// The value and the text

Variant TCustomDBNumberEditQz::GetValue()
{
    return FValue;
}

void TCustomDBNumberEditQz::SetTextGuarded(const String& Text)
{
    // The former state is put back rather than false, so a nested call does not end the guard of
    // the outer one; the scope guard does this also when an exception passes through.
    const bool wasSetting = FSettingText;
    FSettingText = true;
    const auto done = qScopeGuard([this, wasSetting] { FSettingText = wasSetting; });
    // The base method is called by name, since this class's own SetControlText would parse the
    // text as a number and come back here.
    TCustomDBEditQz::SetControlText(Text);
}

String TCustomDBNumberEditQz::FormatDisplayValue(Extended X)
{
    const String format = GetDisplayFormat();
    if (!format.isEmpty())
        return FormatFloat(format, X);
    // Rounds to four decimals, the precision of the currency type, before converting: 1.23456
    // becomes 12345.6, then 12346, then 1.2346. The currency decimals then decide how many of them
    // are shown.
    if (GetCurrency())
        return CurrToStrF(FloatToCurr(std::nearbyint(X * 10000) / 10000), ffCurrency,
                          FormatSettingsProxyQz()->GetCurrencyDecimals());
    return FloatToStr(X);
}

String TCustomDBNumberEditQz::GetDisplayValueText()
{
    return IsNoValue(FValue) ? String() : FormatDisplayValue(FValue.AsDouble());
}

void TCustomDBNumberEditQz::InternalSetValue(const Variant& Value)
{
    if (IsNoValue(Value)) {
        SetTextGuarded(String());
        FValue = Null();
        return;
    }
    // Stored before the text is set, because GetDisplayValueText formats FValue.
    FValue = Variant(Value.AsDouble());
    GetDataLink()->Modified();
    // A focused edit that may be changed shows the plain editing format; otherwise the full
    // display format is used, with its literals or currency sign.
    if (GetFocusedMode() && GetDataLink()->CanModify())
        ReformatEditText(FormatFloat(FNumberEditFormat, FValue.AsDouble()));
    else
        SetTextGuarded(GetDisplayValueText());
}

void TCustomDBNumberEditQz::SetControlText(const String& Value)
{
    // An empty text means no value. Text that is not empty but holds no readable number makes
    // StrToFloat throw to the caller.
    if (Value.isEmpty())
        InternalSetValue(Null());
    else
        InternalSetValue(Variant(double(StrToFloat(CleanNumberText(Value)))));
}

void TCustomDBNumberEditQz::WriteDataText()
{
    GetDataLink()->SetFieldValue(GetValue());
}

void TCustomDBNumberEditQz::DataChanged()
{
    const String displayFormat = GetDisplayFormat();
    // The currency format serves only when no display format is given. With neither, the editing
    // format is empty and digits are not grouped.
    FNumberEditFormat = !displayFormat.isEmpty() || !GetCurrency() ? DisplayFormatToEditFormat(displayFormat)
                                                                   : CurrencyEditFormat();
    LoadDataValue();
}

// A text that no longer reads as a number (an exponent letter left without
// digits) gives no value.
void TCustomDBNumberEditQz::TextToValue()
{
    const String cleaned = CleanNumberText(GetText());
    Extended number = 0;
    if (cleaned.isEmpty()) {
        // Text may hold only characters that CleanNumberText drops; those are wiped, so the edit
        // does not show something while its value is Null.
        FValue = Null();
        if (!GetText().isEmpty())
            SetTextGuarded(String());
    } else if (cleaned == QStringLiteral("+") || cleaned == QStringLiteral("-")) {
        // A lone sign counts as 0 but still obeys the limits: with 5 and 10 the value is 5.
        FValue = Variant(double(ClampAndRound(0)));
    } else if (TryStrToFloat(cleaned, number)) {
        // Only the value is clamped and rounded here; the text stays as typed, so the caret and
        // the half-finished number are not disturbed.
        FValue = Variant(double(ClampAndRound(number)));
    } else {
        FValue = Null();
    }
}

void TCustomDBNumberEditQz::ReformatEditText(const String& Text)
{
    const Integer selStart = GetSelStart();
    const Integer oldLength = Integer(Text.size());
    String text = Text;
    if (!text.isEmpty() && text != QStringLiteral("-"))
        text = CleanNumberText(text);
    text = GroupThousands(text, FNumberEditFormat.contains(u','));
    // Equal text is left alone, which spares a needless change and keeps the caret where it is.
    if (text == GetText())
        return;
    SetTextGuarded(text);
    // Keeps the caret's distance from the end, as separators come and go to its left. Typing 4
    // after "1,23" gives "1,234" from "1,234" and nothing moves; for "1234" with the caret at 4
    // the new text is one longer and the caret goes to 5 + 4 - 4 = 5.
    if (Focused())
        SetSelStart(std::max(0, Integer(text.size()) + selStart - oldLength));
}

void TCustomDBNumberEditQz::Change()
{
    // Only changes made by the user are reformatted and read. The order matters: the text is
    // tidied first, then its value is taken; the base class is told in either case.
    if (!FSettingText) {
        ReformatEditText(GetText());
        TextToValue();
    }
    TCustomDBEditQz::Change();
}

// ---------------------------------------------------------------------------
// Typing

// The digit limit is worked out signed: with 17 or more decimal places no
// digit goes in without a selection.
bool TCustomDBNumberEditQz::IsValidChar(Char InputChar)
{
    const String text = GetText();
    const Integer selStart = GetSelStart();
    const Integer selLength = GetSelLength();
    // With 2 places the limit is 15 integer digits. A selection lifts the test, because the new
    // digit replaces something.
    if (IsDigit(InputChar) && selLength == 0 && Int64(IntegerDigitCount(text)) >= 17 - Int64(FDecimalPlaces))
        return false;
    if (InputChar == DecimalSeparator() && FDecimalPlaces == 0)
        return false;
    // The key is judged by the text it would lead to, with the selection replaced and group
    // separators removed. With 2 places, typing 4 at the end of "1,234.56" gives "1234.564", which
    // has three decimals and is refused.
    const String prospective = CleanNumberText(text.left(selStart) + InputChar + text.mid(selStart + selLength));
    const Integer separator = Integer(prospective.indexOf(DecimalSeparator()));
    if (separator >= 0) {
        // Decimals are counted up to the exponent letter, so the digits of the exponent do not use
        // up places.
        Integer end = Integer(prospective.indexOf(u'E', separator + 1, Qt::CaseInsensitive));
        if (end < 0)
            end = Integer(prospective.size());
        if (Int64(end - separator - 1) > Int64(FDecimalPlaces))
            return false;
    }
    if (prospective.isEmpty())
        return true;
    Extended number = 0;
    if (!TryTextToExtended(prospective, number))
        return false;
    // Negative numbers are refused only if the limits rule them out. With 0 and 100 a lone "-"
    // still passes, as it reads as 0, but "-5" does not. Other limits are not enforced key by key,
    // since "1" may be on its way to "15"; ClampAndRound sees to them.
    return !(FOwnMinValue >= 0 && FOwnMaxValue > 0 && number < 0);
}

void TCustomDBNumberEditQz::KeyPress(Char& Key)
{
    // While the calculator is open, Enter closes it with the result and Escape without it; neither
    // key goes on to the edit.
    if (FDroppedDown && (Key == u'\r' || Key == Char(VK_ESCAPE))) {
        CloseUp(Key == u'\r');
        Key = Char(0);
        return;
    }
    const Integer selStart = GetSelStart();
    // Deleting a group separator would achieve nothing, as regrouping puts it back. Backspace
    // steps over it instead: in "1,234" with the caret at 2 it moves to 1, and the next Backspace
    // deletes the 1.
    if (Key == u'\b' && GetSelLength() == 0 && selStart > 0 && GetText().at(selStart - 1) == ThousandSeparator()) {
        SetSelStart(selStart - 1);
        Key = Char(0);
        return;
    }
    // The base class runs first, so the tests below judge the key as it left it.
    TCustomDBEditQz::KeyPress(Key);
    // Both characters type the locale's decimal separator, whatever the keyboard gives. Group
    // separators are therefore never typed; ReformatEditText inserts them.
    if (Key == u',' || Key == u'.')
        Key = DecimalSeparator();
    if (Key.unicode() >= 32 && !IsValidChar(Key)) {
        Key = Char(0);
    } else if (Key == Char(VK_ESCAPE)) {
        Reset();
        Key = Char(0);
    }
}

void TCustomDBNumberEditQz::KeyDown(Word& Key, TShiftState Shift)
{
    TCustomDBEditQz::KeyDown(Key, Shift);
    if ((Key == VK_UP || Key == VK_DOWN) && !GetReadOnly()) {
        StepValue(Key == VK_UP);
        // The key is used up, so the arrow does not move the caret as well.
        Key = 0;
    }
}

bool TCustomDBNumberEditQz::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos)
{
    if (TCustomDBEditQz::DoMouseWheel(Shift, WheelDelta, MousePos))
        return true;
    // Edit comes last in the test, so the data set is not put into edit mode for a wheel turn that
    // would be ignored anyway.
    if (HasModifier(Shift) || GetReadOnly() || !GetDataLink()->Edit())
        return false;
    StepValue(WheelDelta > 0);
    return true;
}

void TCustomDBNumberEditQz::StepValue(bool Up)
{
    if (FIncrement == 0 || !EditCanModify())
        return;
    const Variant value = GetValue();
    const Extended next = IsNoValue(value) ? FIncrement : value.AsDouble() + (Up ? FIncrement : -FIncrement);
    // The sum is clamped before it is stored, so stepping stops at a limit: with a maximum of 10,
    // a step of 3 from 9 gives 10.
    InternalSetValue(Variant(double(ClampAndRound(next))));
    if (Focused())
        SelectAll();
}

// A paste replaces the whole value; what cannot be read leaves the old text
// selected, silently.
void TCustomDBNumberEditQz::WMPaste(TMessageView&)
{
    if (!EditCanModify())
        return;
    const String kept = GetText();
    try {
        // Text without digits cleans to nothing and makes StrToFloat throw, which leads to the
        // same handler as any other unreadable paste.
        const Extended number = StrToFloat(CleanNumberText(Clipboard()->GetAsText()));
        SetValue(Variant(double(ClampAndRound(number))));
        TextToValue();
    } catch (const Exception&) {
        SetTextGuarded(kept);
        SelectAll();
        if (CanFocus())
            SetFocus();
    }
}

// ---------------------------------------------------------------------------
// The calculator

TPopupCalculatorQz* TCustomDBNumberEditQz::GetCalculator()
{
    if (!FCalculator) {
        FCalculator = new TPopupCalculatorQz(this);
        FCalculator->SetVisible(false);
        // If the edit already has a window, the calculator's is made now as well, so that it is
        // ready to be placed.
        if (HandleAllocated())
            FCalculator->HandleNeeded();
    }
    return FCalculator;
}

bool TCustomDBNumberEditQz::IsInsideCalculator(TControl* Control)
{
    // Accepts a null control and a calculator not yet created; both give false, so callers can
    // pass a failed lookup straight in.
    return FCalculator && Control && (Control == FCalculator || FCalculator->ContainsControl(Control));
}

void TCustomDBNumberEditQz::DropDown()
{
    // Together with the same test in CloseUp this keeps HideCaret and ShowCaret in pairs. Windows
    // counts the hides, so a second HideCaret would leave the caret hidden after closing.
    if (FDroppedDown)
        return;
    if (OnDropDown)
        OnDropDown(this);
    TPopupCalculatorQz* calculator = GetCalculator();
    // A calculator needs a number to start from, so no value is shown as 0; the edit's own value
    // stays empty unless a result is accepted.
    calculator->SetValue(IsNoValue(GetValue()) ? Variant(0) : GetValue());
    calculator->SetFlat(GetFlat());
    const TPoint at = PlaceDropDownUnderControl(this, calculator, UseRightToLeftAlignment() ? daRight : daLeft);
    // The window is shown without being activated, so the edit keeps the focus and can pass keys
    // on through WndProc.
    SetWindowPos(calculator->GetHandle(), HWND_TOP, at.X, at.Y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    calculator->SetVisible(true);
    FDroppedDown = true;
    HideCaret(GetHandle());
    SetSelLength(0);
}

// The accepted result goes through ClampAndRound like every other entry.
void TCustomDBNumberEditQz::CloseUp(bool Accept)
{
    if (!FDroppedDown)
        return;
    // Whatever control holds the mouse capture is told to let go before the window disappears
    // under it.
    if (TControl* capture = GetCaptureControl())
        capture->Perform(WM_CANCELMODE);
    SetWindowPos(FCalculator->GetHandle(), 0, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    FCalculator->SetVisible(false);
    ShowCaret(GetHandle());
    // Cleared before the data link and the events run, so that a nested CloseUp, for instance from
    // a focus change, returns at once.
    FDroppedDown = false;
    TEditButtonControlQz* mainControl =
        GetButtonsBox()->GetButtonCount() > 0 ? GetButtonsBox()->Entry(0).Control : nullptr;
    // Posted rather than sent, so it is handled only after this method has finished.
    PostMessage(GetHandle(), PopupClosedMessageQz, WPARAM(mainControl ? mainControl->GetTag() : 0), 0);
    // The button is released after the close-up event, also when the data
    // set refuses the edit.
    const auto release = qScopeGuard([this] { EndButtonPress(); });
    if (Accept && !GetReadOnly() && GetDataLink()->Edit()) {
        const Variant result = FCalculator->GetValue();
        // Only plain numeric results are taken; any other variant type leaves the value as it was.
        switch (VarType(result)) {
        case varSmallint:
        case varInteger:
        case varSingle:
        case varDouble:
        case varCurrency:
            // The result keeps the edit's limits and places, as a typed,
            // stepped or pasted value does: no value outside them reaches
            // the field.
            InternalSetValue(Variant(double(ClampAndRound(result.AsDouble()))));
            if (Focused())
                SelectAll();
            break;
        default: break;
        }
    }
    // The event receives the user's choice, and so can report Accept as true even though a
    // read-only edit kept its old value.
    if (OnCloseUp)
        OnCloseUp(this, Accept);
}

void TCustomDBNumberEditQz::EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled)
{
    auto* control = dynamic_cast<TEditButtonControlQz*>(Sender);
    if (control)
        control->SetAlwaysDown(true);
    TCustomDBEditQz::EditButtonDown(Sender, TopButton, AutoRepeat, Handled);
    DropDown();
    // The press begins only if the calculator really opened; EndButtonPress in CloseUp is its
    // counterpart.
    if (FDroppedDown)
        BeginButtonPress(0, control);
    Handled = true;
}

void TCustomDBNumberEditQz::DropDownFormAccepted(TEditButtonQz* Button, TEditButtonControlQz* Control, bool& Handled,
                                                 bool TopButton)
{
    const TEditButtonStyleQz style = Button->GetStyle();
    // Up and down buttons step the value and never open the calculator; TopButton gives the
    // direction.
    if (style == ebsUpDownQz || style == ebsAltUpDownQz) {
        if (!GetReadOnly() && GetDataLink()->Edit())
            StepValue(TopButton);
        Handled = true;
        return;
    }
    // A button that is already pressed means this opening is under way, so it is not started
    // again.
    if (GetButtonPressed())
        return;
    bool autoRepeat = false;
    EditButtonDown(Control, TopButton, autoRepeat, Handled);
    FSkipNextClick = true;
}

bool TCustomDBNumberEditQz::CalculatorMessage(TMessage& Message)
{
    return RouteToPopup(FCalculator, Message, IsCalculatorKey(Message.WParam));
}

void TCustomDBNumberEditQz::WndProc(TMessage& Message)
{
    // While open, the calculator gets each message first; what it does not take goes the usual
    // way.
    if (FDroppedDown && CalculatorMessage(Message))
        return;
    TCustomDBEditQz::WndProc(Message);
}

void TCustomDBNumberEditQz::CMWantSpecialKey(TWMKey& Message)
{
    const Word key = Message.CharCode();
    // Claims both keys for the edit, since the form would otherwise use them for its default and
    // cancel buttons and KeyPress would not get to close the calculator.
    if (FDroppedDown && (key == VK_RETURN || key == VK_ESCAPE)) {
        Message.Message.Result = 1;
        return;
    }
    inherited::Dispatch(Message.Message);
}

void TCustomDBNumberEditQz::WMKillFocus(TWMKillFocus& Message)
{
    // FocusedWnd is the window about to receive the focus. Moving into the calculator keeps it
    // open; any other target, including a window that FindControl does not know, closes it without
    // taking the result.
    if (FDroppedDown && !IsInsideCalculator(FindControl(Message.FocusedWnd())))
        CloseUp(false);
    inherited::Dispatch(Message.Message);
}

void TCustomDBNumberEditQz::CMCancelMode(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    if (!FDroppedDown)
        return;
    // LParam carries the sender as a handle. A sender in the calculator or among the edit's own
    // child controls leaves the calculator open; the edit itself, any other control or an unknown
    // sender closes it.
    auto* sender = dynamic_cast<TControl*>(TryHandleToObject(Integer(Message.Message.LParam)));
    if (IsInsideCalculator(sender) || (sender && sender != this && ContainsControl(sender)))
        return;
    CloseUp(false);
}

// ---------------------------------------------------------------------------
// Publishing

void TDBNumberEditQz::PublishProperties(TPropPublisher& p)
{
    using E = TDBNumberEditQz;
    TDBEditQz::PublishProperties(p);
    // Default only tells streaming which value to leave out and does not set it, so it has to
    // agree with the value a new edit starts with.
    p.Add("DecimalPlaces", &E::GetDecimalPlaces, &E::SetDecimalPlaces).Default(2);
    // This and the next three properties can show the field's value, so a Stored predicate, not a
    // fixed default, decides whether they are written.
    p.Add("DisplayFormat", &E::GetDisplayFormat, &E::SetDisplayFormat).Stored(&E::IsDisplayFormatStored);
    p.Add("currency", &E::GetCurrency, &E::SetCurrency).Stored(&E::IsCurrencyStored);
    p.Add("MinValue", &E::GetMinValue, &E::SetMinValue).Stored(&E::IsMinValueStored);
    p.Add("MaxValue", &E::GetMaxValue, &E::SetMaxValue).Stored(&E::IsMaxValueStored);
    p.Add("Increment", &E::GetIncrement, &E::SetIncrement).Stored(&E::IsIncrementStored);
}
