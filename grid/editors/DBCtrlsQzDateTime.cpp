// The date-time edit: its pattern and kind, the value kept in step with
// the text, element stepping, and the popup calendar.
#include "DBCtrlsQzDateTime.h"

#include "ClassesFiler.h"
#include "DateUtils.h"
#include "Forms.h"
#include "KestrumVCL.h"

#include <QScopeGuard>

namespace {

// Null and empty variants both count as no date here, so the rest of the code need not tell them
// apart.
bool IsNoValue(const Variant& Value)
{
    return VarIsNull(Value) || VarIsEmpty(Value);
}

bool IsLocaleSeparator(Char C)
{
    TFormatSettingsProxyQz* locale = FormatSettingsProxyQz();
    return C == locale->GetDateSeparator() || C == locale->GetTimeSeparator();
}

// Mouse button flags in the shift state are ignored; Shift, Ctrl or Alt each keep a key or wheel
// turn from stepping an element.
bool HasModifier(TShiftState Shift)
{
    return Shift.Contains(ssShift) || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt);
}

// Keys the open calendar takes instead of the edit.
bool IsCalendarKey(Word Key)
{
    switch (Key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: return true;
    // Plain Home and End stay with the edit's caret; with Ctrl held they go to the calendar. The
    // live keyboard state is read because the message's key code carries no modifiers.
    case VK_END:
    case VK_HOME: return KeyboardStateToShiftState().Contains(ssCtrl);
    default: return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and the pattern

TCustomDBDateTimeEditQz::TCustomDBDateTimeEditQz(TComponent* AOwner) : TCustomDBEditQz(AOwner)
{
    // Without this flag the VCL copies a new component name into the text, which here would be
    // taken for a date.
    FControlStyle.Exclude(csSetCaption);
    UpdateFourDigitYear();
    // UpdateFourDigitYear returns early when the flag already matches the locale, so the pattern
    // and mask are built here in either case.
    UpdateFormat();
}

TCustomDBDateTimeEditQz::~TCustomDBDateTimeEditQz()
{
    // The calendar is created on demand, so the pointer may still be null, which delete accepts.
    delete FCalendar;
    FCalendar = nullptr;
}

TEditButtonQz* TCustomDBDateTimeEditQz::CreateEditButton()
{
    return TVisibleEditButtonQz::CreateForControl(this);
}

void TCustomDBDateTimeEditQz::UpdateFourDigitYear()
{
    // Three letters in a row are enough: "dd.mm.yyyy" contains "YYY" once uppercased, "dd.mm.yy"
    // does not.
    const bool fourDigits = AnsiUpperCaseQz(FormatSettingsProxyQz()->GetShortDateFormat()).contains(QStringLiteral("YYY"));
    if (fourDigits == FFourDigitYear)
        return;
    FFourDigitYear = fourDigits;
    UpdateFormat();
}

// Derives the edit pattern from the kind, then the display format, the element list and the input
// mask from that pattern. A custom kind keeps the pattern it has, and an empty pattern leaves an
// empty mask.
void TCustomDBDateTimeEditQz::UpdateFormat()
{
    switch (FKind) {
    case dtkDateQz: FEditFormat = DefaultDateEditFormat(FFourDigitYear); break;
    case dtkTimeQz: FEditFormat = DefaultTimeEditFormat(); break;
    case dtkDateTimeQz: FEditFormat = DefaultDateEditFormat(FFourDigitYear) + u' ' + DefaultTimeEditFormat(); break;
    case dtkCustomQz: break;
    }
    String mask;
    if (FEditFormat.isEmpty()) {
        FDisplayFormat.clear();
    } else {
        FDisplayFormat = EditFormatToDisplayFormat(FEditFormat);
        ParseDateTimeEditFormat(FEditFormat, mask, FElements);
    }
    // Setting the mask can rewrite the text; the flag keeps Change from parsing that text back
    // into FValue. The scope guard clears it even if the mask is refused with an exception.
    FSettingText = true;
    const auto done = qScopeGuard([this] { FSettingText = false; });
    TCustomMaskEdit::SetEditMask(mask);
}

void TCustomDBDateTimeEditQz::SetKind(TDateTimeKindQz Value)
{
    if (FKind == Value)
        return;
    FKind = Value;
    UpdateFormat();
    RefreshFromData();
}

void TCustomDBDateTimeEditQz::SetEditFormat(const String& Value)
{
    // Set before the comparison, so assigning even the current pattern makes the kind custom. From
    // then on UpdateFormat no longer replaces the pattern with a default one.
    FKind = dtkCustomQz;
    if (FEditFormat == Value)
        return;
    FEditFormat = Value;
    UpdateFormat();
    RefreshFromData();
}

void TCustomDBDateTimeEditQz::RefreshFromData()
{
    GetDataLink()->Reset();
    UpdateEditButtonsState();
}

void TCustomDBDateTimeEditQz::DefineProperties(TFiler* Filer)
{
    TCustomDBEditQz::DefineProperties(Filer);
    // Only a custom pattern is written, as the other kinds rebuild theirs from the locale. Reading
    // goes through SetEditFormat and so also makes the kind custom.
    Filer->DefineProperty(
        "EditFormat", [this](TReader* Reader) { SetEditFormat(Reader->ReadString()); },
        [this](TWriter* Writer) { Writer->WriteString(FEditFormat); }, FKind == dtkCustomQz);
}

// ---------------------------------------------------------------------------
// The value and the text

Variant TCustomDBDateTimeEditQz::GetValue()
{
    return FValue;
}

bool TCustomDBDateTimeEditQz::IsEmpty()
{
    // A masked edit is empty when only the mask's blanks and literals remain, so the text is
    // compared with the mask filled from an empty string, not with an empty string.
    return GetText() == FormatMaskText(GetEditMask(), String());
}

// Shows text without having it parsed. The earlier flag value is restored rather than cleared, so
// a call made while the flag is already set does not end that protection early. The base
// SetControlText is named explicitly because this class's own one would parse the text.
void TCustomDBDateTimeEditQz::SetTextNoChange(const String& Text)
{
    const bool wasSetting = FSettingText;
    FSettingText = true;
    const auto done = qScopeGuard([this, wasSetting] { FSettingText = wasSetting; });
    TCustomDBEditQz::SetControlText(Text);
}

// Rebuilds the text from FValue: blank for no value, the display format under a mask, otherwise
// the general date-time form.
void TCustomDBDateTimeEditQz::ShowValueText()
{
    if (IsNoValue(FValue))
        SetTextNoChange(String());
    else if (IsMasked())
        SetTextNoChange(FormatDateTime(FDisplayFormat, VarToDateTime(FValue)));
    else
        SetTextNoChange(DateTimeToStr(VarToDateTime(FValue)));
}

void TCustomDBDateTimeEditQz::InternalSetValue(const Variant& Value)
{
    // An empty variant becomes Null, and another value is converted to a date-time variant first,
    // so FValue is unchanged if the conversion throws.
    FValue = IsNoValue(Value) ? Null() : VarFromDateTime(VarToDateTime(Value));
    ShowValueText();
}

void TCustomDBDateTimeEditQz::SetControlText(const String& Value)
{
    // Parsing works on a copy: text that is rejected throws before FValue or the shown text
    // changes.
    Variant value = FValue;
    if (IsMasked()) {
        TDateTimePartsQz parts;
        ExtractDateTimeParts(Value, FElements, parts);
        if (!ApplyDateTimeParts(parts, FElements, value, false))
            throw Exception(QStringLiteral("Invalid datetime: \"%1\"").arg(Value));
    } else {
        value = Value.isEmpty() ? Null() : VarFromDateTime(StrToDateTime(Value));
    }
    FValue = value;
    SetTextNoChange(Value);
}

// Brings FValue in line with text being typed. Unlike SetControlText it raises no error, since
// half-typed text is normal: the masked branch ignores the result, and unmasked text that is no
// date gives Null.
void TCustomDBDateTimeEditQz::TextToValue()
{
    if (IsMasked()) {
        TDateTimePartsQz parts;
        ExtractDateTimeParts(GetText(), FElements, parts);
        ApplyDateTimeParts(parts, FElements, FValue, false);
    } else {
        TDateTime value = 0;
        FValue = TryStrToDateTime(GetText(), value) ? VarFromDateTime(value) : Null();
    }
    UpdateImageIndex();
}

void TCustomDBDateTimeEditQz::Change()
{
    // When the flag is set, the text was produced from the value or is about to be matched by the
    // caller, so parsing is skipped; the base notification still runs.
    if (!FSettingText)
        TextToValue();
    TCustomDBEditQz::Change();
}

// Leaving completes the text: missing date parts from today, a day past the
// month's end clamped.
void TCustomDBDateTimeEditQz::ValidateEdit()
{
    // ShowValueText and the base call may lead back here, so a nested call returns at once.
    if (FValidating)
        return;
    FValidating = true;
    const auto done = qScopeGuard([this] { FValidating = false; });
    TCustomDBEditQz::ValidateEdit();
    if (!IsMasked())
        return;
    TDateTimePartsQz parts;
    ExtractDateTimeParts(GetText(), FElements, parts);
    // The last argument is true here and false while typing: only now are missing parts filled in.
    ApplyDateTimeParts(parts, FElements, FValue, true);
    ShowValueText();
}

// Parts the pattern lacks keep the field's: a date-only edit keeps the
// field's time of day.
void TCustomDBDateTimeEditQz::WriteDataText()
{
    TFieldDataLinkQz* link = GetDataLink();
    Variant value;
    if (IsMasked()) {
        TField* field = GetField();
        // The starting value is the link's own or the field's current one, not FValue. With a
        // date-only pattern, a field holding 5 March 14:30 and an edit showing 7 March, 7 March
        // 14:30 is written.
        value = link->GetDataIndependent() ? link->GetOwnValue() : field ? field->GetAsVariant() : Null();
        ApplyDateTimeParts(VariantToDateTimeParts(FValue), FElements, value, true);
    } else {
        // StrToDateTime throws on text that is no date, so nothing is written to the field in that
        // case.
        value = GetText().isEmpty() ? Null() : VarFromDateTime(StrToDateTime(GetText()));
    }
    link->SetFieldValue(value);
}

String TCustomDBDateTimeEditQz::GetDisplayText()
{
    TField* field = GetField();
    // The field takes precedence over FValue, so a value typed but not yet written does not show
    // here.
    const Variant value = field ? field->GetAsVariant() : FValue;
    if (IsNoValue(value))
        return String();
    const TDateTime dateTime = VarToDateTime(value);
    return IsMasked() ? FormatDateTime(FDisplayFormat, dateTime) : DateTimeToStr(dateTime);
}

void TCustomDBDateTimeEditQz::IsMRUItemMatching(const String& Item, bool& Accept)
{
    // Drops the unfilled tail of the mask before comparing prefixes. With a dot as separator,
    // "12.0 .    " shrinks to "12.0" and matches "12.03.2024". Text that shrinks to nothing
    // matches every item.
    String text = GetText();
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == FormatSettingsProxyQz()->GetDateSeparator()))
        text.chop(1);
    Accept = AnsiCompareTextQz(Item.left(text.size()), text) == 0;
}

// ---------------------------------------------------------------------------
// Stepping and keys

bool TCustomDBDateTimeEditQz::CanStep()
{
    // Edit comes last because it can put the data set into edit state; an unmasked or read-only
    // control must not cause that.
    return IsMasked() && !GetReadOnly() && GetDataLink()->Edit();
}

// The value follows the stepped text, which may be no date (31 February)
// until leaving completes it.
void TCustomDBDateTimeEditQz::StepElement(bool Up)
{
    // The stepping helper counts positions from 1, the selection from 0, hence the added one here
    // and the subtracted one below. Callers must have entered edit state first.
    Integer pos = GetSelStart() + 1;
    Integer len = GetSelLength();
    const String text = StepDateTimeElement(GetText(), EditFormatToElementTemplate(FEditFormat), Up, pos, len);
    SetTextNoChange(text);
    // SetTextNoChange suppressed the parsing that Change would do, so it is done explicitly. The
    // selection is restored last, because setting the text can move it.
    TextToValue();
    SetSelStart(pos - 1);
    SetSelLength(len);
}

void TCustomDBDateTimeEditQz::KeyDown(Word& Key, TShiftState Shift)
{
    const bool plain = IsMasked() && !HasModifier(Shift);
    if (plain && (Key == VK_UP || Key == VK_DOWN) && !GetReadOnly()) {
        // This branch never reaches the base KeyDown, so the event and the hosting grid are called
        // here. Either can set Key to zero to stop the step.
        if (OnKeyDown)
            OnKeyDown(this, Key, Shift);
        if (Key)
            if (auto* holder = dynamic_cast<IInplaceEditHolderQz*>(GetInplaceEditHolder()))
                holder->InplaceEditKeyDown(this, Key, Shift);
        if (Key && GetDataLink()->Edit()) {
            StepElement(Key == VK_UP);
            Key = 0;
        }
        return;
    }
    // Collapses a selected element to its first or last character before the base moves the caret.
    // With a selection starting at 3 and 2 long, Left starts from 3 and Right from 4.
    if (plain && (Key == VK_LEFT || Key == VK_RIGHT) && GetSelLength() > 1)
        SetSelStart(Key == VK_LEFT ? GetSelStart() : GetSelStart() + GetSelLength() - 1);
    TCustomDBEditQz::KeyDown(Key, Shift);
}

// A typed date or time separator selects the next element.
void TCustomDBDateTimeEditQz::KeyPress(Char& Key)
{
    // With the calendar open, Enter accepts and Escape cancels; the key is used up and goes no
    // further.
    if (FDroppedDown && (Key == u'\r' || Key == Char(VK_ESCAPE))) {
        CloseUp(Key == u'\r');
        Key = Char(0);
        return;
    }
    if (!IsMasked() || !IsLocaleSeparator(Key)) {
        TCustomDBEditQz::KeyPress(Key);
        return;
    }
    // The mask would refuse the separator, so the hosting grid and
    // OnKeyPress see it here.
    if (auto* holder = dynamic_cast<IInplaceEditHolderQz*>(GetInplaceEditHolder()))
        holder->InplaceEditKeyPress(this, Key);
    if (Key.unicode() && OnKeyPress)
        OnKeyPress(this, Key);
    // The grid or the event may have cleared or replaced the key, so it is tested again.
    if (!IsLocaleSeparator(Key))
        return;
    const Integer start = GetSelStart();
    const Integer found = Integer(GetText().mid(start, 255).indexOf(Key));
    // Adding 3 turns the zero-based index into a one-based position on the next element's second
    // character. In "05.12.2024" with the caret at 0 the separator is at 2, giving 5, inside "12".
    // With no separator ahead, it goes back to the first element.
    Integer pos = found >= 0 ? start + found + 3 : 1;
    Integer len = 0;
    FindDateElementAt(pos, len, FFourDigitYear);
    SetSelStart(pos - 1);
    SetSelLength(len);
    Key = Char(0);
}

bool TCustomDBDateTimeEditQz::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos)
{
    if (TCustomDBEditQz::DoMouseWheel(Shift, WheelDelta, MousePos))
        return true;
    // CanStep is tested after the modifiers, so a wheel turn with Shift, Ctrl or Alt does not
    // start an edit.
    if (HasModifier(Shift) || !CanStep())
        return false;
    StepElement(WheelDelta > 0);
    return true;
}

// ---------------------------------------------------------------------------
// The calendar

TPopupMonthCalendarQz* TCustomDBDateTimeEditQz::GetCalendar()
{
    if (!FCalendar) {
        FCalendar = new TPopupMonthCalendarQz(this);
        FCalendar->SetVisible(false);
    }
    return FCalendar;
}

bool TCustomDBDateTimeEditQz::IsInsideCalendar(TControl* Control)
{
    // False for a null control and as long as the calendar has not been created.
    return FCalendar && Control && (Control == FCalendar || FCalendar->ContainsControl(Control));
}

bool TCustomDBDateTimeEditQz::IsCalendarWindow(HWND Wnd)
{
    return Wnd && IsInsideCalendar(FindControl(Wnd));
}

void TCustomDBDateTimeEditQz::DropDown()
{
    if (FDroppedDown)
        return;
    // The handler runs before the calendar is dated, so a value it sets is the one shown.
    if (OnDropDown)
        OnDropDown(this);
    TPopupMonthCalendarQz* calendar = GetCalendar();
    calendar->SetCalendarDate(IsNoValue(FValue) ? Date() : VarToDateTime(FValue));
    const TPoint at = PlaceDropDownUnderControl(this, calendar, UseRightToLeftAlignment() ? daRight : daLeft);
    // Shown without activation, so the edit keeps the focus and goes on receiving the keys that
    // WndProc offers to the calendar.
    SetWindowPos(calendar->GetHandle(), HWND_TOP, at.X, at.Y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    calendar->SetVisible(true);
    FDroppedDown = true;
}

// An accepted date keeps the edit's time of day.
void TCustomDBDateTimeEditQz::CloseUp(bool Accept)
{
    if (!FDroppedDown)
        return;
    // Cleared first: cancelling the capture and moving the focus below can lead back into CloseUp,
    // which must then return at once. It also stops WndProc from routing messages to the calendar.
    FDroppedDown = false;
    if (TControl* capture = GetCaptureControl())
        capture->Perform(WM_CANCELMODE);
    // Focus is taken back before the calendar is hidden, otherwise Windows would be left with the
    // focus on a hidden window.
    if (IsCalendarWindow(GetFocus()))
        SetFocus();
    SetWindowPos(FCalendar->GetHandle(), 0, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    FCalendar->SetVisible(false);
    TEditButtonControlQz* mainControl = GetButtonsBox()->GetButtonCount() > 0 ? GetButtonsBox()->Entry(0).Control : nullptr;
    // Posted rather than sent, so it is handled only after the current message is finished.
    PostMessage(GetHandle(), PopupClosedMessageQz, WPARAM(mainControl ? mainControl->GetTag() : 0), 0);
    {
        // A data set that refuses the edit must not leave the button latched.
        const auto release = qScopeGuard([this] { EndButtonPress(); });
        if (Accept && !GetReadOnly() && GetDataLink()->Edit()) {
            TDateTime day = DateOf(FCalendar->GetCalendarDate());
            // The picked day starts at midnight. With a value of 5 March 14:30 and 20 March
            // picked, it becomes 20 March 14:30; with no value it stays at midnight.
            if (!IsNoValue(FValue))
                ReplaceTimePart(day, VarToDateTime(FValue));
            Variant value = FValue;
            if (IsMasked())
                ApplyDateTimeParts(DecodeDateTimeParts(day), FElements, value, true);
            else
                value = VarFromDateTime(day);
            InternalSetValue(value);
            if (Focused())
                SelectAll();
        }
    }
    if (OnCloseUp)
        OnCloseUp(this, Accept);
}

void TCustomDBDateTimeEditQz::EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled)
{
    auto* control = dynamic_cast<TEditButtonControlQz*>(Sender);
    // The button is latched before the calendar opens, to stay pressed while it is down; CloseUp
    // ends the press.
    if (control)
        control->SetAlwaysDown(true);
    TCustomDBEditQz::EditButtonDown(Sender, TopButton, AutoRepeat, Handled);
    DropDown();
    if (FDroppedDown)
        BeginButtonPress(0, control);
    Handled = true;
}

void TCustomDBDateTimeEditQz::DropDownFormAccepted(TEditButtonQz* Button, TEditButtonControlQz* Control, bool& Handled,
                                                   bool TopButton)
{
    const TEditButtonStyleQz style = Button->GetStyle();
    // Up-down buttons step the element at the caret instead of opening the calendar, the top half
    // upwards. They count as handled even when stepping is not allowed.
    if (style == ebsUpDownQz || style == ebsAltUpDownQz) {
        if (CanStep())
            StepElement(TopButton);
        Handled = true;
        return;
    }
    if (GetButtonPressed())
        return;
    bool autoRepeat = false;
    EditButtonDown(Control, TopButton, autoRepeat, Handled);
    FSkipNextClick = true;
}

// Dragging from the pressed button into the calendar goes on as a press in
// the calendar.
void TCustomDBDateTimeEditQz::ButtonNotification(TObject* Sender, TShiftState, Integer X, Integer Y)
{
    auto* control = dynamic_cast<TControl*>(Sender);
    // Only a drag that began on the first button, which still holds the mouse capture, is passed
    // on.
    if (!FDroppedDown || !control || !control->GetMouseCapture() || GetButtonsBox()->GetButtonCount() == 0 ||
        control != GetButtonsBox()->Entry(0).Control)
        return;
    const TPoint inCalendar = FCalendar->ScreenToClient(control->ClientToScreen(Point(X, Y)));
    if (!PtInRect(FCalendar->GetClientRect(), inCalendar))
        return;
    // The button has to give up its capture before the calendar gets the press, or it would go on
    // receiving the mouse moves.
    control->Perform(WM_CANCELMODE);
    FCalendar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(inCalendar.X, inCalendar.Y));
}

bool TCustomDBDateTimeEditQz::CalendarMessage(TMessage& Message)
{
    return RouteToPopup(FCalendar, Message, IsCalendarKey(Word(Message.WParam)));
}

void TCustomDBDateTimeEditQz::WndProc(TMessage& Message)
{
    // A message the calendar takes ends here, so the edit's own handlers do not see it.
    if (FDroppedDown && CalendarMessage(Message))
        return;
    TCustomDBEditQz::WndProc(Message);
}

void TCustomDBDateTimeEditQz::CMWantSpecialKey(TWMKey& Message)
{
    const Word key = Message.CharCode();
    if (FDroppedDown && (key == VK_RETURN || key == VK_ESCAPE)) {
        // A nonzero result claims the key for this control, so the form's default or cancel button
        // does not act on it and KeyPress can close the calendar.
        Message.Message.Result = 1;
        return;
    }
    inherited::Dispatch(Message.Message);
}

void TCustomDBDateTimeEditQz::WMKillFocus(TWMKillFocus& Message)
{
    // Focus moving into the calendar keeps it open; a move to any other window, or to none, closes
    // it without accepting.
    if (FDroppedDown && !IsCalendarWindow(Message.FocusedWnd()))
        CloseUp(false);
    inherited::Dispatch(Message.Message);
}

void TCustomDBDateTimeEditQz::CMCancelMode(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    if (!FDroppedDown)
        return;
    auto* sender = dynamic_cast<TControl*>(TryHandleToObject(Integer(Message.Message.LParam)));
    // A click in the edit, in its child controls such as the buttons, or in the calendar leaves it
    // open. An unknown sender is null and closes it.
    if (sender == this || IsInsideCalendar(sender) || (sender && ContainsControl(sender)))
        return;
    CloseUp(false);
}

void TCustomDBDateTimeEditQz::CMEnter(TMessageView& Message)
{
    // The locale's short date format may have changed since the last visit, so the year width is
    // checked before the base handles entry.
    UpdateFourDigitYear();
    inherited::Dispatch(Message.Message);
}

// ---------------------------------------------------------------------------
// Publishing

void TDBDateTimeEditQz::PublishProperties(TPropPublisher& p)
{
    using E = TDBDateTimeEditQz;
    TDBEditQz::PublishProperties(p);
    // The pattern is not added here: DefineProperties streams it for the custom kind.
    p.Add("Kind", &E::GetKind, &E::SetKind).Stored(&E::IsKindStored);
    p.Event("OnCloseUp", "TCloseUpEventQz", &E::OnCloseUp);
    p.Event("OnDropDown", "TNotifyEvent", &E::OnDropDown);
}
