// The date-time edit on a form: patterns and kinds, typing, stepping,
// leaving, writing the field and the popup calendar, on a fixed clock
// (today 2024-05-17) and the program's settings record.
#include "DBCtrlsQzDateTime.h"
#include "DateUtils.h"
#include "EditFixtures.h"

namespace {

// Restoring happens in the destructor, so it also runs when a failed ASSERT leaves a test early.
struct FixedToday {
    FixedToday()
    {
        FormatSettings = TFormatSettings();
        SetClockForTesting([] { return EncodeDateTime(2024, 5, 17, 9, 0, 0, 0); });
    }
    ~FixedToday()
    {
        FormatSettings = TFormatSettings();
        SetClockForTesting({});
    }
};

// Counts the popup-closed messages that reach it.
class TProbeDateEdit : public TDBDateTimeEditQz {
    T_CLASS(TProbeDateEdit, TDBDateTimeEditQz)
public:
    using TDBDateTimeEditQz::TDBDateTimeEditQz;
    Integer ClosedMessages = 0;

protected:
    // The message is counted first and then passed on, so the edit handles it as usual.
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == PopupClosedMessageQz)
            ++ClosedMessages;
        TDBDateTimeEditQz::WndProc(Message);
    }
};

// The order of the bases matters. FixedToday is built first, so the settings are in place when the
// edit is constructed and derives its default pattern from them, and it is destroyed last.
struct DateEditForm : FixedToday, TControlOnForm<TProbeDateEdit> {
    TEditButtonControlQz* MainButton() { return Control->GetButtonsBox()->Entry(0).Control; }
    TPoint ButtonCenter() { return Point(MainButton()->GetWidth() / 2, MainButton()->GetHeight() / 2); }
    // The popup-closed messages posted to the edit so far.
    Integer ClosedMessages()
    {
        // The messages are posted, not sent, so the queue has to run before the counter is right.
        Driver.ProcessEvents();
        return Control->ClosedMessages;
    }
    // Start counts from 0, unlike the positions of the pattern routines: in "2024-03-05" the month
    // is at 5, the day at 8.
    void Select(Integer Start, Integer Length)
    {
        Control->SetSelStart(Start);
        Control->SetSelLength(Length);
    }
};

Variant At(Word Y, Word M, Word D, Word H = 0, Word N = 0, Word S = 0)
{
    return VarFromDateTime(EncodeDateTime(Y, M, D, H, N, S, 0));
}

String Text(const Variant& Value)
{
    return VarIsNull(Value) ? QStringLiteral("Null")
                            : FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), VarToDateTime(Value));
}

// Property names stand as plain text in the component stream, so a test can search the bytes for
// one. The array copies the memory and outlives the local stream.
QByteArray Stored(TComponent* Component)
{
    TMemoryStream stream;
    stream.WriteComponent(Component);
    return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
}

} // namespace

TEST(DBDateTimeEdit, PatternsFollowTheLocaleAndTheKind)
{
    DateEditForm f;
    EXPECT_EQ(f.Control->GetKind(), dtkDateQz);
    EXPECT_EQ(f.Control->GetEditFormat(), QStringLiteral("YYYY/MM/DD"));
    f.Control->SetValue(At(2024, 3, 5));
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("2024-03-05"));

    f.Control->SetKind(dtkDateTimeQz);
    EXPECT_EQ(f.Control->GetEditFormat(), QStringLiteral("YYYY/MM/DD HH:NN:SS"));
    // Setting a pattern switches the kind to custom, and the value is kept and shown again in the
    // new form.
    f.Control->SetEditFormat(QStringLiteral("DD.MM.YYYY"));
    EXPECT_EQ(f.Control->GetKind(), dtkCustomQz);
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("05.03.2024"));
    EXPECT_THROW(f.Control->SetEditFormat(QStringLiteral("DDD")), Exception);
    // Choosing a kind again drops the custom pattern for the locale's own.
    f.Control->SetKind(dtkDateQz);
    EXPECT_EQ(f.Control->GetEditFormat(), QStringLiteral("YYYY/MM/DD"));

    // The form's edit already has its pattern, so a new edit is built to pick up the changed short
    // date. Its "yy" leads to two year digits.
    FormatSettings.ShortDateFormat = QStringLiteral("d/m/yy");
    std::unique_ptr<TDBDateTimeEditQz> shortYears{new TDBDateTimeEditQz(nullptr)};
    EXPECT_EQ(shortYears->GetEditFormat(), QStringLiteral("DD/MM/YY"));
}

TEST(DBDateTimeEdit, OnlyACustomPatternIsStored)
{
    FixedToday today;
    // There is no owner, so the smart pointer alone deletes the edit.
    std::unique_ptr<TDBDateTimeEditQz> plain{new TDBDateTimeEditQz(nullptr)};
    EXPECT_FALSE(Stored(plain.get()).contains("EditFormat"));
    std::unique_ptr<TDBDateTimeEditQz> custom{new TDBDateTimeEditQz(nullptr)};
    custom->SetEditFormat(QStringLiteral("HH:NN"));
    EXPECT_TRUE(Stored(custom.get()).contains("EditFormat"));
}

TEST(DBDateTimeEdit, TypingKeepsTheValueInStepAndLeavingCompletesTheText)
{
    DateEditForm f;
    f.Enter();
    f.Select(0, 0);
    f.Driver.TypeText(QStringLiteral("2024"));
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("2024-  -  "));
    // While an element is blank the text makes no date, and the value is Null without an error.
    EXPECT_EQ(Text(f.Control->GetValue()), QStringLiteral("Null"));
    // Typing moves past the separators by itself, so four digits fill month and day.
    f.Driver.TypeText(QStringLiteral("0305"));
    EXPECT_EQ(Text(f.Control->GetValue()), QStringLiteral("2024-03-05 00:00:00"));
    // The day is typed before the month. 31 March is still a date, and the month typed next turns
    // it into 31 February.
    f.Select(8, 2);
    f.Driver.TypeText(QStringLiteral("31"));
    f.Select(5, 2);
    f.Driver.TypeText(QStringLiteral("02"));
    EXPECT_EQ(Text(f.Control->GetValue()), QStringLiteral("Null")); // 31 February
    // Leaving completes the text as the pattern routines do with Fill, so the day drops to 29 in
    // the leap year 2024.
    f.Leave();
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("2024-02-29"));
    EXPECT_EQ(Text(f.Control->GetValue()), QStringLiteral("2024-02-29 00:00:00"));

    // Missing parts come from today.
    f.Enter();
    f.Control->SelectAll();
    f.Driver.PressKey(VK_DELETE);
    // With just the month typed, year 2024 and day 17 come from the fixed today.
    f.Select(5, 0);
    f.Driver.TypeText(QStringLiteral("03"));
    f.Leave();
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("2024-03-17"));
}

TEST(DBDateTimeEdit, SteppingTheMonthIntoAShorterOneShowsTheTextAndLeavingClampsTheDay)
{
    DateEditForm f;
    f.Control->SetEditFormat(QStringLiteral("DD/MM/YYYY"));
    f.Control->SetValue(At(2024, 1, 31));
    f.Enter();
    // Index 3 is the first digit of the month in this pattern.
    f.Select(3, 0);
    f.Driver.PressKey(VK_UP);
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("31-02-2024"));
    EXPECT_EQ(Text(f.Control->GetValue()), QStringLiteral("Null"));
    EXPECT_EQ(f.Control->GetSelStart(), 3);
    EXPECT_EQ(f.Control->GetSelLength(), 2);
    // The wheel steps the element under the caret too.
    f.Select(7, 0);
    // One notch down takes the year from 2024 to 2023. The impossible day stays in the text until
    // the edit is left, when it becomes 28 because 2023 is no leap year.
    f.Driver.Wheel(f.Control, Point(20, 5), -120);
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("31-02-2023"));
    f.Leave();
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("28-02-2023"));
}

TEST(DBDateTimeEdit, TypingTheDateSeparatorSelectsTheNextElement)
{
    DateEditForm f;
    std::vector<Char> seen;
    f.Control->OnKeyPress = [&seen](TObject*, Char& Key) { seen.push_back(Key); };
    f.Control->SetValue(At(2024, 3, 5));
    f.Enter();
    // The caret stands inside the year. The separator isn't inserted but moves the selection to
    // the month, and the key handler still sees the key.
    f.Select(1, 0);
    f.Driver.TypeText(QStringLiteral("-"));
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("2024-03-05"));
    EXPECT_EQ(f.Control->GetSelStart(), 5);
    EXPECT_EQ(f.Control->GetSelLength(), 2);
    EXPECT_EQ(seen, std::vector<Char>{u'-'});
}

TEST(DBDateTimeEdit, AnUnreadableTextRaisesAndKeepsTheValue)
{
    DateEditForm f;
    f.Control->SetValue(At(2024, 3, 5));
    try {
        // Text set by code is stricter than typed text: an impossible date raises at once, where
        // typing it would just make the value Null.
        f.Control->SetText(QStringLiteral("2024-02-31"));
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid datetime: \"2024-02-31\""));
    }
    EXPECT_EQ(Text(f.Control->GetValue()), QStringLiteral("2024-03-05 00:00:00"));
}

TEST(DBDateTimeEdit, WritingKeepsTheFieldsTimeAndClearingWritesNull)
{
    DateEditForm f;
    f.Customers->Edit();
    // The time is written to the field before binding, because the date pattern can't show or
    // enter one.
    f.Field("BORN")->SetAsDateTime(VarToDateTime(At(2024, 3, 5, 10, 30)));
    f.Customers->Post();
    f.Bind("BORN");
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("2024-03-05"));
    f.Control->SetValue(At(2024, 4, 1));
    // The pattern has no time elements, so the field's 10:30 is kept although the new value was
    // set without a time.
    EXPECT_EQ(Text(f.Field("BORN")->GetAsVariant()), QStringLiteral("2024-04-01 10:30:00"));

    f.Enter();
    f.Control->SelectAll();
    f.Driver.PressKey(VK_DELETE);
    EXPECT_EQ(Text(f.Control->GetValue()), QStringLiteral("Null"));
    f.Leave();
    EXPECT_TRUE(f.Field("BORN")->IsNull());
}

TEST(DBDateTimeEdit, TheCalendarOpensAtTheValueAndAcceptingKeepsTheTime)
{
    DateEditForm f;
    f.Control->SetKind(dtkDateTimeQz);
    f.Control->SetValue(At(2024, 3, 5, 10, 30));
    f.Enter();
    f.Driver.PressKey(VK_DOWN, TShiftState{ssAlt});
    ASSERT_TRUE(f.Control->GetDroppedDown());
    // The edit keeps the focus while the calendar is open, so the keys pressed below reach the
    // calendar through the edit.
    EXPECT_TRUE(f.Control->Focused());
    EXPECT_TRUE(f.Control->GetCalendar()->GetVisible());
    EXPECT_EQ(f.Control->GetCalendar()->GetCalendarDate(), EncodeDate(2024, 3, 5));
    // Arrows and the wheel move the calendar's date, not the edit's.
    f.Driver.PressKey(VK_RIGHT);
    f.Driver.Wheel(f.Control, Point(20, 5), -120);
    // The right arrow adds a day and one notch down adds another, from 5 to 7 March.
    EXPECT_EQ(f.Control->GetCalendar()->GetCalendarDate(), EncodeDate(2024, 3, 7));
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("2024-03-05 10:30:00"));
    f.Driver.PressKey(VK_RETURN);
    EXPECT_FALSE(f.Control->GetDroppedDown());
    EXPECT_FALSE(f.Control->GetCalendar()->GetVisible());
    // Accepting replaces just the date; the time 10:30 stays.
    EXPECT_EQ(Text(f.Control->GetValue()), QStringLiteral("2024-03-07 10:30:00"));
    EXPECT_EQ(f.ClosedMessages(), 1);
}

// A data set that refuses the edit when the calendar accepts leaves the
// button free: the calendar opens again.
TEST(DBDateTimeEdit, ARefusedEditOnAcceptingReleasesTheButton)
{
    DateEditForm f;
    f.Bind("BORN");
    // The handler raises as soon as the edit tries to put the data set into edit mode, which
    // happens when the calendar accepts its date.
    f.Customers->BeforeEdit = [](TDataSet*) { throw Exception(QStringLiteral("locked")); };
    f.Enter();
    f.Driver.PressKey(VK_DOWN, TShiftState{ssAlt});
    ASSERT_TRUE(f.Control->GetDroppedDown());
    // The driver collects exceptions, so the list is emptied to hold just those raised by the
    // Return key.
    f.Driver.Exceptions.clear();
    f.Driver.PressKey(VK_RETURN);
    EXPECT_EQ(f.Driver.Exceptions, (std::vector<String>{QStringLiteral("locked")}));
    EXPECT_FALSE(f.Control->GetDroppedDown());
    EXPECT_FALSE(f.Control->GetButtonPressed());
    EXPECT_FALSE(f.MainButton()->GetAlwaysDown());
    f.Driver.PressKey(VK_DOWN, TShiftState{ssAlt});
    EXPECT_TRUE(f.Control->GetDroppedDown()) << "the button opens the calendar again";
}

TEST(DBDateTimeEdit, EscapeAndFocusLossCloseTheCalendarChangingNothing)
{
    DateEditForm f;
    f.Control->SetValue(At(2024, 3, 5));
    f.Enter();
    f.Driver.PressKey(VK_DOWN, TShiftState{ssAlt});
    f.Driver.PressKey(VK_RIGHT);
    f.Driver.PressKey(VK_ESCAPE);
    EXPECT_FALSE(f.Control->GetDroppedDown());
    f.Driver.PressKey(VK_DOWN, TShiftState{ssAlt});
    f.Driver.PressKey(VK_RIGHT);
    f.Leave();
    EXPECT_FALSE(f.Control->GetDroppedDown());
    EXPECT_EQ(Text(f.Control->GetValue()), QStringLiteral("2024-03-05 00:00:00"));
    // Escape and the loss of focus each post one message, and both leave the edit at 5 March
    // although the arrow had moved the calendar to the 6th.
    EXPECT_EQ(f.ClosedMessages(), 2);
}

TEST(DBDateTimeEdit, TheButtonOpensTheCalendarAtTodayOverNullAndASecondClickClosesIt)
{
    DateEditForm f;
    f.Enter();
    f.Driver.Click(f.MainButton(), f.ButtonCenter());
    ASSERT_TRUE(f.Control->GetDroppedDown());
    EXPECT_EQ(f.Control->GetCalendar()->GetCalendarDate(), EncodeDate(2024, 5, 17));
    // This click on the button of an open calendar must close it without opening it again; the
    // single message counted below confirms one closing.
    f.Driver.Click(f.MainButton(), f.ButtonCenter());
    EXPECT_FALSE(f.Control->GetDroppedDown());
    EXPECT_EQ(Text(f.Control->GetValue()), QStringLiteral("Null"));
    EXPECT_EQ(f.ClosedMessages(), 1);
}

TEST(DBDateTimeEdit, AnEmptyPatternReadsAndWritesFreeText)
{
    DateEditForm f;
    // Without a pattern there is no mask, and the text is read as a whole by the settings' date
    // format, with a time if there is one.
    f.Control->SetEditFormat(String());
    EXPECT_TRUE(f.Control->GetEditMask().isEmpty());
    f.Control->SetText(QStringLiteral("2024-03-05 10:30"));
    EXPECT_EQ(Text(f.Control->GetValue()), QStringLiteral("2024-03-05 10:30:00"));
    EXPECT_THROW(f.Control->SetText(QStringLiteral("not a date")), EConvertError);
    // Clearing the text gives Null, while text that can't be read raises.
    f.Control->SetText(QString());
    EXPECT_EQ(Text(f.Control->GetValue()), QStringLiteral("Null"));
    f.Enter();
    f.Control->SelectAll();
    f.Driver.TypeText(QStringLiteral("2024-03-06"));
    EXPECT_EQ(Text(f.Control->GetValue()), QStringLiteral("2024-03-06 00:00:00"));
}

TEST(DBDateTimeEdit, ArrowsOverASelectedElementStartFromItsEnds)
{
    DateEditForm f;
    f.Control->SetValue(At(2024, 3, 5));
    f.Enter();
    // The month is selected, indexes 5 and 6. Right drops the selection and puts the caret at its
    // end, 7, while Left goes one place before its start, to 4. Both are the separators beside the
    // month.
    f.Select(5, 2);
    f.Driver.PressKey(VK_RIGHT);
    EXPECT_EQ(f.Control->GetSelStart(), 7);
    EXPECT_EQ(f.Control->GetSelLength(), 0);
    f.Select(5, 2);
    f.Driver.PressKey(VK_LEFT);
    EXPECT_EQ(f.Control->GetSelStart(), 4);
}
