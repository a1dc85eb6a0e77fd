// The date-time edit: its pattern routines (default patterns, the parser
// into an edit mask and element table, display formats, reading, applying
// and stepping the date-time parts of a text) and the data-aware control
// with its popup calendar.
#pragma once

#include "DBCtrlsQz.h"

#include <array>

// ---------------------------------------------------------------------------
// Pattern routines. Element letters (upper or lower case): Y year (2 or 4),
// M month, D day, H hour, N minute, S second (2 each); a backslash makes
// the next character a literal.

// Indexes into the element table and the parts, in their fixed order.
enum TDateTimeElementIndexQz { dteYearQz, dteMonthQz, dteDayQz, dteHourQz, dteMinuteQz, dteSecondQz };

struct TDateTimeFormatElementQz {
    // 1-based position in the edit text, and the number of characters;
    // -1 when the pattern lacks the element.
    Integer Pos = -1;
    Integer Len = -1;
    bool Present = false;
};
using TDateTimeFormatElementsQz = std::array<TDateTimeFormatElementQz, 6>;
// Year, month, day, hour, minute, second; -1 is no value.
using TDateTimePartsQz = std::array<Integer, 6>;

// Two-digit years fall into the 60 years before and 40 after this year.
constexpr Integer DateTimeCenturyWindowQz = 60;

Integer GetCurrentYear();
Integer ExpandTwoDigitYear(Integer Year);
Integer DaysOfMonth(Integer Year, Integer Month);
// 0 month first, 1 day first (also when the format names neither), 2 year
// first.
Integer LocaleDateOrder(const String& ShortDateFormat);
String DefaultDateEditFormat(bool FourDigitYear);
String DefaultTimeEditFormat();
// The mask for the mask edit and the element table. A bad pattern raises
// Exception and hands nothing out.
void ParseDateTimeEditFormat(const String& EditFormat, String& EditMask, TDateTimeFormatElementsQz& Elements);
// The pattern as a FormatDateTime format: literals quoted, "/" and ":"
// left for the locale's separators.
String EditFormatToDisplayFormat(const String& EditFormat);
// One character per edit-text position: the upper-case element letter,
// "/" or ":", or a blank for any other literal.
String EditFormatToElementTemplate(const String& EditFormat);
// The number of one element's text (blanks ignored), -1 when blank or not
// a number.
Integer ParseElementNumber(const String& Text);
// True when every present element holds a number.
bool ExtractDateTimeParts(const String& Text, const TDateTimeFormatElementsQz& Elements, TDateTimePartsQz& Parts);
bool TryEncodeDateParts(Integer Year, Integer Month, Integer Day, TDateTime& Date);
bool TryEncodeTimeParts(Integer Hour, Integer Minute, Integer Second, Integer MilliSecond, TDateTime& Time);
// Year, month and day all negative mean no date (the date part is 0).
bool TryEncodeDateTimeParts(Integer Year, Integer Month, Integer Day, Integer Hour, Integer Minute, Integer Second,
                            TDateTime& Value);
TDateTime EncodeDateTimeParts(Integer Year, Integer Month, Integer Day, Integer Hour, Integer Minute, Integer Second,
                              Integer MilliSecond);
// Missing parts from today, out-of-range ones clamped.
void FillDatePartsFromToday(Integer& Year, Integer& Month, Integer& Day);
void ClampTimeParts(Integer& Hour, Integer& Minute, Integer& Second);
// Puts the parts of the present elements onto Value; the other parts keep
// Value's (1 January 1900 and midnight over Null). Fill completes and
// clamps what is missing or out of range; without it an invalid date
// answers False with Value Null. All parts -1 give Null. Never raises.
bool ApplyDateTimeParts(const TDateTimePartsQz& Parts, const TDateTimeFormatElementsQz& Elements, Variant& Value,
                        bool Fill);
TDateTimePartsQz DecodeDateTimeParts(TDateTime Value);
TDateTimePartsQz VariantToDateTimeParts(const Variant& Value);
// Keeps the date of DateTime and takes the time of day of Time.
void ReplaceTimePart(TDateTime& DateTime, TDateTime Time);
// Steps the element of Template at the 1-based caret Pos up or down with
// wrap-around; Pos and Len come back as the stepped element's. A caret on
// a separator steps the element to its right; elsewhere off an element the
// text comes back unchanged.
String StepDateTimeElement(const String& Text, const String& Template, bool Up, Integer& Pos, Integer& Len);
// The element of the default date pattern at Pos, the same way.
void FindDateElementAt(Integer& Pos, Integer& Len, bool FourDigitYear);

// ---------------------------------------------------------------------------
// The control

// Posted to an edit's own window when its popup closes; WParam is the main
// button's index.
constexpr Cardinal PopupClosedMessageQz = WM_USER + 102;

enum TDateTimeKindQz { dtkDateQz, dtkTimeQz, dtkDateTimeQz, dtkCustomQz };
DECLARE_ENUM_TYPEINFO(TDateTimeKindQz, dtkDateQz, dtkTimeQz, dtkDateTimeQz, dtkCustomQz)

// A data-aware edit of date, time or date-time values through a masked
// pattern (or free text when the pattern is empty), with element stepping
// and the popup month calendar as its drop-down.
class TCustomDBDateTimeEditQz : public TCustomDBEditQz {
    T_CLASS(TCustomDBDateTimeEditQz, TCustomDBEditQz)
public:
    explicit TCustomDBDateTimeEditQz(TComponent* AOwner);
    ~TCustomDBDateTimeEditQz() override;

    TDateTimeKindQz GetKind() const { return FKind; }
    void SetKind(TDateTimeKindQz Value);
    String GetEditFormat() const { return FEditFormat; }
    void SetEditFormat(const String& Value);
    String GetDisplayFormat() const { return FDisplayFormat; }
    bool GetDroppedDown() const { return FDroppedDown; }
    TPopupMonthCalendarQz* GetCalendar();
    // Steps the element under the caret.
    void StepElement(bool Up);

    virtual void UpdateFourDigitYear();
    virtual void DropDown();
    virtual void UpdateFormat();

    TCloseUpEventQz OnCloseUp;
    TNotifyEvent OnDropDown;

    void CloseUp(bool Accept) override;
    TEditButtonQz* CreateEditButton() override;
    String GetDisplayText() override;
    Variant GetValue() override;
    void DataChanged() override { LoadDataValue(); }
    void EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled) override;
    void DropDownFormAccepted(TEditButtonQz* Button, TEditButtonControlQz* Control, bool& Handled,
                              bool TopButton) override;
    void DropDownFormCancelled(TEditButtonQz*, TEditButtonControlQz*, bool&) override {}
    void ButtonNotification(TObject* Sender, TShiftState Shift, Integer X, Integer Y) override;
    void IsMRUItemMatching(const String& Item, bool& Accept) override;
    void SetControlText(const String& Value) override;
    void InternalSetValue(const Variant& Value) override;
    void WriteDataText() override;
    bool IsEmpty() override;

protected:
    void DefineProperties(TFiler* Filer) override;
    void WndProc(TMessage& Message) override;
    void ValidateEdit() override;
    void Change() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(CM_CANCELMODE, TMessageView, CMCancelMode)
        MESSAGE_HANDLER(CM_ENTER, TMessageView, CMEnter)
        MESSAGE_HANDLER(CM_WANTSPECIALKEY, TWMKey, CMWantSpecialKey)
        MESSAGE_HANDLER(WM_KILLFOCUS, TWMKillFocus, WMKillFocus)
    END_MESSAGE_MAP
    void CMCancelMode(TMessageView& Message);
    void CMEnter(TMessageView& Message);
    void CMWantSpecialKey(TWMKey& Message);
    void WMKillFocus(TWMKillFocus& Message);

private:
    void TextToValue();
    // Puts Text in without Change re-reading it.
    void SetTextNoChange(const String& Text);
    void ShowValueText();
    void RefreshFromData();
    bool IsCalendarWindow(HWND Wnd);
    bool IsInsideCalendar(TControl* Control);
    // The popup's routing of keys and the wheel; True when the message ends.
    bool CalendarMessage(TMessage& Message);
    bool CanStep();

    TPopupMonthCalendarQz* FCalendar = nullptr;
    bool FDroppedDown = false;
    bool FValidating = false;
    TDateTimeKindQz FKind = dtkDateQz;
    Variant FValue;
    String FEditFormat;
    String FDisplayFormat;
    TDateTimeFormatElementsQz FElements;
    bool FFourDigitYear = false;
};

class TDBDateTimeEditQz : public TCustomDBDateTimeEditQz {
    T_CLASS(TDBDateTimeEditQz, TCustomDBDateTimeEditQz)
public:
    using TCustomDBDateTimeEditQz::TCustomDBDateTimeEditQz;
    static void PublishProperties(TPropPublisher& p);
    bool IsKindStored() const { return GetKind() != dtkCustomQz; }
};
