// The number edit: clamping and rounding, typing, stepping, paste, the
// popup calculator and the display formats, on the program's settings
// record.
#include "DBCtrlsQzNumber.h"
#include "EditFixtures.h"

#include "Clipbrd.h"

#include <QPlainTextEdit>

#include <cmath>

namespace {

// The settings record is global, so it is put back to its defaults on entry and again on exit. A
// test may change the separators without the next test seeing them.
struct DefaultLocale {
    DefaultLocale() { FormatSettings = TFormatSettings(); }
    ~DefaultLocale() { FormatSettings = TFormatSettings(); }
};

// Counts the popup-closed messages that reach it.
class TProbeNumberEdit : public TDBNumberEditQz {
    T_CLASS(TProbeNumberEdit, TDBNumberEditQz)
public:
    using TDBNumberEditQz::TDBNumberEditQz;
    // Counts each popup-closed message as it arrives. Cancelling and accepting are both expected
    // to send one per closed calculator.
    Integer ClosedMessages = 0;

protected:
    // Counts before passing the message on, so the inherited handling still runs for it as for all
    // other messages.
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == PopupClosedMessageQz)
            ++ClosedMessages;
        TDBNumberEditQz::WndProc(Message);
    }
};

// DefaultLocale comes first among the bases, so the settings are reset before the control is built
// and are reset again only after the form has been destroyed. Swapping the bases would let the
// control start under whatever settings were there before.
struct NumberEditForm : DefaultLocale, TControlOnForm<TProbeNumberEdit> {
    // Runs the event loop first, so a message still waiting in the queue is counted too. Reading
    // the field directly could miss the last one.
    Integer ClosedMessages()
    {
        Driver.ProcessEvents();
        return Control->ClosedMessages;
    }
    // The text is read as Latin-1, so only such characters can be typed through this helper.
    void Type(const char* Text) { Driver.TypeText(QString::fromLatin1(Text)); }
    // Gives a plain number, which is handy for comparing. Tests that have to tell "no value" from
    // 0 check the variant itself with VarIsNull.
    double Value() { return Control->GetValue().AsDouble(); }
    // Entry 0 is the edit's main button; buttons added through GetEditButtons() follow from 1.
    TEditButtonControlQz* ButtonControl(Integer Index) { return Control->GetButtonsBox()->Entry(Index).Control; }
};

} // namespace

// Calls ClampAndRound directly on a fresh edit for each row, so no window, focus or typing rule
// takes part in the result.
TEST(DBNumberEdit, ClampAndRoundOverTheLimitsAndThePlaces)
{
    DefaultLocale locale;
    // With Min < Max both limits count. Otherwise a 0 means "not set", and the other limit counts
    // alone: {10, 0} raises 5 to 10 but lets 1e6 through. The rounding ties are exact in binary:
    // 0.125 scales to 12.5 and goes to the even 12, while 0.375 scales to 37.5 and goes to 38. For
    // the size rule, 1.5 with 19 places would scale to 1.5e19, above the signed 64-bit maximum of
    // about 9.22e18, whereas 5.25 with 18 places still fits.
    const struct {
        Extended Min, Max;
        Cardinal Places;
        Extended X, Expected;
    } cases[] = {
        {0, 0, 2, 0.125, 0.12},         // no limits; ties to even
        {0, 0, 2, 0.375, 0.38},
        {0, 0, 0, 2.5, 2},
        {0, 0, 0, -3.5, -4},
        {0, 100, 2, 150, 100},          // Min < Max
        {0, 100, 2, -5, 0},
        {10, 0, 2, 5, 10},              // no upper limit
        {10, 0, 2, 1e6, 1e6},
        {0, -10, 2, 5, -10},            // no lower limit
        {0, -10, 2, -1e6, -1e6},
        {10, 5, 2, -100, -100},         // neither 0: no limit
        {7, 7, 2, 100, 100},            // Min = Max: no limit
        {0, 0, 40, 0.123456789, 0.123456789},
        // Beyond what 64 bits hold once scaled: unchanged, and no overflow.
        {0, 0, 19, 1.5, 1.5},
        {0, 0, 37, 1, 1},
        {0, 0, 2, 1e18L + 0.25L, 1e18L + 0.25L},
        {0, 0, 18, 5.25, 5.25},
    };
    for (const auto& c : cases) {
        TDBNumberEditQz edit(nullptr);
        edit.SetMinValue(c.Min);
        edit.SetMaxValue(c.Max);
        edit.SetDecimalPlaces(c.Places);
        // Both sides are narrowed to double, so the rows compare at that precision. The quarter in
        // 1e18 + 0.25 is below what a double can hold there, so that row checks the size of the
        // result and not its fraction.
        EXPECT_EQ(double(edit.ClampAndRound(c.X)), double(c.Expected)) << double(c.X) << " " << c.Places << " places";
    }
}

TEST(DBNumberEdit, TheDigitLimitAndTheDecimalPlaces)
{
    NumberEditForm f;
    f.Enter();
    // Sixteen digits are typed and the last is dropped, which leaves fifteen.
    f.Type("1234567890123456");
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("123456789012345"));
    f.Control->SelectAll();
    // The third decimal is refused as it is typed. The value is therefore 1.23 and not the 1.24
    // that rounding 1.239 would give.
    f.Type("1.239");
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("1.23"));
    EXPECT_EQ(f.Value(), 1.23);

    // Without decimal places the separator itself is refused, so the keys 1, 2, point, 5 leave
    // 125.
    f.Control->SetDecimalPlaces(0);
    f.Control->SelectAll();
    f.Type("12.5");
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("125"));

    // With 17 places and more no digit goes in without a selection.
    for (Cardinal places : {17u, 40u}) {
        f.Control->SetDecimalPlaces(places);
        f.Control->SetText(QString());
        f.Type("5");
        EXPECT_EQ(f.Control->GetText(), QString()) << places;
        f.Control->SetText(QStringLiteral("1"));
        // The selected digit is replaced, so the new one is accepted under the same number of
        // places that refused it in an empty edit.
        f.Control->SelectAll();
        f.Type("7");
        EXPECT_EQ(f.Control->GetText(), QStringLiteral("7")) << places;
    }
}

TEST(DBNumberEdit, ANegativeReadingIsRefusedUnderANonNegativeRange)
{
    NumberEditForm f;
    f.Control->SetMinValue(0);
    f.Control->SetMaxValue(100);
    f.Enter();
    // A lone minus is accepted as text although the range starts at 0, because it is not a
    // negative number yet. The 5 typed next would make it -5, so that key is refused and the minus
    // stays.
    f.Type("-");
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("-"));
    EXPECT_EQ(f.Value(), 0);
    f.Type("5");
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("-"));
    f.Control->SelectAll();
    // A value above the maximum is not refused while typing, unlike a negative one. It is limited
    // when the value is read.
    f.Type("150");
    EXPECT_EQ(f.Value(), 100); // the text reads clamped
}

TEST(DBNumberEdit, BothPointsTypeTheDecimalSeparatorOfACommaRecord)
{
    NumberEditForm f;
    // The separators change after the control has been built, so the edit must not rely on the
    // ones it was created under.
    FormatSettings.DecimalSeparator = u',';
    FormatSettings.ThousandSeparator = u'.';
    f.Enter();
    // The point is the thousands separator of this record, yet typing it enters the decimal comma.
    f.Type("1.5");
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("1,5"));
    EXPECT_EQ(f.Value(), 1.5);
    f.Control->SelectAll();
    f.Type("2,25");
    EXPECT_EQ(f.Value(), 2.25);
}

TEST(DBNumberEdit, GroupingWhileTypingAndTheDisplayFormatAfterLeaving)
{
    NumberEditForm f;
    f.Control->SetDisplayFormat(QStringLiteral("#,##0.00"));
    f.Enter();
    f.Type("1234567");
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("1,234,567"));
    EXPECT_EQ(f.Control->GetSelStart(), 9);
    // A digit typed in front keeps the caret's distance from the end.
    f.Control->SetSelStart(1);
    // The caret stands after the 1, with 8 of the 9 characters behind it. The new text has 10
    // characters, and 10 - 8 puts the caret at 2.
    f.Type("9");
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("19,234,567"));
    EXPECT_EQ(f.Control->GetSelStart(), 2);
    // Backspace right after a thousands separator only moves the caret.
    f.Control->SetSelStart(3);
    // Position 3 is just behind the first comma of 19,234,567. Deleting the comma would achieve
    // nothing, since grouping would put it back, so the caret steps over it to 2.
    f.Driver.PressKey(VK_BACK);
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("19,234,567"));
    EXPECT_EQ(f.Control->GetSelStart(), 2);
    // While the edit has the focus the format only contributes its grouping. Its two fixed
    // decimals appear once the focus is gone.
    f.Leave();
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("19,234,567.00"));
    EXPECT_EQ(f.Value(), 19234567);
}

TEST(DBNumberEdit, KeysWheelAndTheUpDownButtonStepUpToTheLimit)
{
    NumberEditForm f;
    f.Control->SetMaxValue(3);
    // With Min < Max both limits are in force, and -100 is far enough away that only the maximum
    // of 3 can stop a step.
    f.Control->SetMinValue(-100);
    TEditButtonQz* spin = f.Control->GetEditButtons()->Add();
    spin->SetStyle(ebsUpDownQz);
    spin->SetVisible(true);
    f.Enter();
    f.Driver.PressKey(VK_DOWN); // down from no value gives +Increment
    EXPECT_EQ(f.Value(), 1);
    // Up steps with Ctrl held as well, here from 1 to 2.
    f.Driver.PressKey(VK_UP, TShiftState{ssCtrl});
    EXPECT_EQ(f.Value(), 2);
    // A delta of 120 is one wheel notch and makes one step, from 2 to 3.
    f.Driver.Wheel(f.Control, Point(20, 5), 120);
    EXPECT_EQ(f.Value(), 3);
    // Already at the maximum, so the step changes nothing.
    f.Driver.PressKey(VK_UP);
    EXPECT_EQ(f.Value(), 3);
    TEditButtonControlQz* control = f.ButtonControl(1);
    // The up-down button is split by height: a click 2 pixels above its bottom edge steps down,
    // and one 1 pixel below its top steps up.
    f.Driver.Click(control, Point(control->GetWidth() / 2, control->GetHeight() - 2));
    EXPECT_EQ(f.Value(), 2);
    f.Driver.Click(control, Point(control->GetWidth() / 2, 1));
    EXPECT_EQ(f.Value(), 3);
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("3"));
}

TEST(DBNumberEdit, APasteKeepsTheNumbersCharactersAndAnUnreadableOneRestoresTheText)
{
    NumberEditForm f;
    f.Control->SetMaxValue(100);
    f.Enter();
    f.Type("42");
    // Dropping the characters that belong to no number leaves 12,3.5, and without the thousands
    // separator that reads 123.5.
    Clipboard()->SetAsText(QStringLiteral("x1a2,3.5元"));
    f.Control->SetSelStart(1);
    f.Control->Perform(WM_PASTE);
    EXPECT_EQ(f.Value(), 100); // 123.5 clamped
    // Three ways to have no number: nothing at all, no usable character, and an exponent without
    // digits. Each must bring back the old text, select all of it (2 characters) and leave the
    // value at 42.
    for (const char* unreadable : {"", "abc", "1E"}) {
        f.Control->SetText(QStringLiteral("42"));
        Clipboard()->SetAsText(QString::fromLatin1(unreadable));
        f.Control->Perform(WM_PASTE);
        EXPECT_EQ(f.Control->GetText(), QStringLiteral("42")) << unreadable;
        EXPECT_EQ(f.Control->GetSelLength(), 2) << unreadable;
        EXPECT_EQ(f.Value(), 42) << unreadable;
    }
}

TEST(DBNumberEdit, TheCalculatorOpensWithTheValueAndItsResultArrivesClamped)
{
    NumberEditForm f;
    f.Control->SetMaxValue(100);
    // Set before the calculator opens, so that the popup can be seen to take over the edit's flat
    // look.
    f.Control->SetFlat(true);
    f.Control->GetEditButton()->SetVisible(true);
    f.Control->SetValue(Variant(12.0));
    f.Enter();
    f.Driver.PressKey(VK_DOWN, TShiftState{ssAlt});
    ASSERT_TRUE(f.Control->GetDroppedDown());
    TPopupCalculatorQz* calculator = f.Control->GetCalculator();
    EXPECT_TRUE(calculator->GetVisible());
    EXPECT_EQ(calculator->GetDisplayText().trimmed(), QStringLiteral("12"));
    EXPECT_TRUE(calculator->GetFlat());
    // The popup does not take the focus. The edit keeps it and hands the keys on, which is why its
    // own caret is hidden meanwhile.
    EXPECT_TRUE(f.Control->Focused());
    auto* text = qobject_cast<QPlainTextEdit*>(f.Control->Widget());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->cursorWidth(), 0); // the caret is hidden
    // Typed keys go to the calculator while it is shown.
    f.Type("*10=");
    EXPECT_EQ(calculator->GetDisplayText().trimmed(), QStringLiteral("120"));
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("12"));
    // The calculation 12 * 10 stays in the calculator until Return accepts it. Only then does 120
    // reach the edit, where the maximum makes it 100.
    f.Driver.PressKey(VK_RETURN);
    EXPECT_FALSE(f.Control->GetDroppedDown());
    EXPECT_FALSE(calculator->GetVisible());
    EXPECT_EQ(text->cursorWidth(), 1);
    EXPECT_EQ(f.Value(), 100);
    EXPECT_EQ(f.ClosedMessages(), 1);
}

// A data set that refuses the edit when the calculator accepts leaves the
// button free: the calculator opens again.
TEST(DBNumberEdit, ARefusedEditOnAcceptingReleasesTheButton)
{
    NumberEditForm f;
    f.Bind("PRICE");
    f.Control->GetEditButton()->SetVisible(true);
    // Throwing here stops the data set from entering edit mode, which accepting a result needs on
    // a bound edit.
    f.Customers->BeforeEdit = [](TDataSet*) { throw Exception(QStringLiteral("locked")); };
    f.Enter();
    f.Driver.PressKey(VK_DOWN, TShiftState{ssAlt});
    ASSERT_TRUE(f.Control->GetDroppedDown());
    // Emptied so that the comparison below sees only what accepting raised.
    f.Driver.Exceptions.clear();
    f.Driver.PressKey(VK_RETURN);
    EXPECT_EQ(f.Driver.Exceptions, (std::vector<String>{QStringLiteral("locked")}));
    EXPECT_FALSE(f.Control->GetDroppedDown());
    // The pressed state is kept by the edit and the held-down look by the button control. Either
    // one left set would mean the button is still taken, so both are checked.
    EXPECT_FALSE(f.Control->GetButtonPressed());
    EXPECT_FALSE(f.ButtonControl(0)->GetAlwaysDown());
    f.Driver.PressKey(VK_DOWN, TShiftState{ssAlt});
    EXPECT_TRUE(f.Control->GetDroppedDown()) << "the button opens the calculator again";
}

TEST(DBNumberEdit, EscapeAndFocusLossCancelTheCalculator)
{
    NumberEditForm f;
    f.Control->GetEditButton()->SetVisible(true);
    f.Enter();
    f.Driver.Click(f.ButtonControl(0), Point(5, 5));
    ASSERT_TRUE(f.Control->GetDroppedDown());
    // An edit without a value opens the calculator at 0.
    EXPECT_EQ(f.Control->GetCalculator()->GetDisplayText().trimmed(), QStringLiteral("0"));
    f.Type("7");
    f.Driver.PressKey(VK_ESCAPE);
    EXPECT_FALSE(f.Control->GetDroppedDown());
    f.Driver.Click(f.ButtonControl(0), Point(5, 5));
    f.Type("8");
    // Losing the focus cancels just as Escape does. The 7 and the 8 were typed into the
    // calculator, so neither may show up in the value, which is still Null.
    f.Leave();
    EXPECT_FALSE(f.Control->GetDroppedDown());
    EXPECT_TRUE(VarIsNull(f.Control->GetValue()));
    // Two messages also prove that the second click opened the calculator, since nothing checks
    // that directly.
    EXPECT_EQ(f.ClosedMessages(), 2);
}

// Only a button that does the default action opens the calculator: one
// with a click handler of its own, or whose default action is switched off,
// leaves it closed.
TEST(DBNumberEdit, OnlyTheDefaultActionOfAButtonOpensTheCalculator)
{
    // Entry picks the button that is clicked, and the flags say how it is set up. Opens is the
    // expected outcome, checked through both the OnDropDown event and the dropped-down state.
    const struct {
        const char* Name;
        Integer Entry;
        bool ClickHandler, DefaultActionOff, Opens;
    } cases[] = {
        {"main button", 0, false, false, true},
        {"main button without default action", 0, false, true, false},
        {"extra button with a click handler", 1, true, false, false},
        {"extra button with default action", 1, false, false, true},
    };
    for (const auto& c : cases) {
        NumberEditForm f;
        f.Control->GetEditButton()->SetVisible(true);
        // Added in every row, also where the main button is tested, so that the layout is the same
        // and entry 1 exists.
        TEditButtonQz* extra = f.Control->GetEditButtons()->Add();
        extra->SetVisible(true);
        int clicks = 0;
        if (c.ClickHandler)
            extra->OnClick = [&clicks](TObject*, bool&) { ++clicks; };
        TEditButtonQz* button = c.Entry == 0 ? f.Control->GetEditButton() : extra;
        // The row with a click handler leaves the default action as it is: there the handler alone
        // must keep the calculator closed.
        if (c.DefaultActionOff)
            button->SetDefaultAction(false);
        else if (!c.ClickHandler)
            button->SetDefaultAction(true);
        extra->SetWidth(16); // lays the buttons out again
        int dropDowns = 0;
        f.Control->OnDropDown = [&dropDowns](TObject*) { ++dropDowns; };
        f.Enter();
        f.Driver.Click(f.ButtonControl(c.Entry), Point(5, 5));
        EXPECT_EQ(dropDowns, c.Opens ? 1 : 0) << c.Name;
        EXPECT_EQ(f.Control->GetDroppedDown(), c.Opens) << c.Name;
        EXPECT_EQ(clicks, c.ClickHandler ? 1 : 0) << c.Name;
    }
}

TEST(DBNumberEdit, CurrencyAndDisplayFormats)
{
    NumberEditForm f;
    // The display text is only shown without the focus, so it is given up before the value is set.
    f.Leave();
    f.Control->SetCurrency(true);
    f.Control->SetValue(Variant(1234.5));
    EXPECT_EQ(f.Control->GetText(), CurrToStrF(FloatToCurr(1234.5), ffCurrency, FormatSettings.CurrencyDecimals));
    f.Enter();
    // With the focus the currency text gives way to a grouped number with two decimals.
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("1,234.50"));
    f.Leave();

    // The exponent and the quoted text belong to the display only, so 0.00 is left for editing.
    // That format has no comma, so 1234.5 is edited as 1234.50 without grouping.
    f.Control->SetDisplayFormat(QStringLiteral("0.00E+00 '元'"));
    EXPECT_EQ(f.Control->GetNumberEditFormat(), QStringLiteral("0.00"));
    EXPECT_EQ(f.Control->GetText(), FormatFloat(QStringLiteral("0.00E+00 '元'"), 1234.5));
    f.Enter();
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("1234.50"));
    // Only the section before the semicolon is used, and its quoted text and the blank before it
    // go as well.
    EXPECT_EQ(DisplayFormatToEditFormat(QStringLiteral("#,##0.00 \"yuan\";-#,##0.00")), QStringLiteral("#,##0.00"));
}

TEST(DBNumberEdit, TextHelpers)
{
    DefaultLocale locale;
    // A sign is kept only as the first character, only the first decimal point stays, and
    // thousands separators and other characters go. In "+-1,234.5.6" this removes the minus, the
    // comma and the second point, which gives +1234.56.
    const std::pair<const char*, const char*> cleaned[] = {
        {"+-1,234.5.6", "+1234.56"}, {"12-3", "123"}, {"1.5E-05", "1.5E05"}, {"a1b", "1"}, {"", ""}};
    for (auto [text, clean] : cleaned)
        EXPECT_EQ(CleanNumberText(QString::fromLatin1(text)), QString::fromLatin1(clean)) << text;
    // Only the integer digits are grouped. The sign, the decimals and the exponent stay as they
    // are, and false as the second argument returns the text unchanged.
    EXPECT_EQ(GroupThousands(QStringLiteral("-1234567.5"), true), QStringLiteral("-1,234,567.5"));
    EXPECT_EQ(GroupThousands(QStringLiteral("123456E7"), true), QStringLiteral("123,456E7"));
    EXPECT_EQ(GroupThousands(QStringLiteral("1234567"), false), QStringLiteral("1234567"));
}

// Without a field the text is right-aligned; with one the window follows
// the field's alignment, also when it changes while the edit has the focus,
// until Alignment is set.
TEST(DBNumberEdit, TheWindowAlignsByTheFieldUntilAlignmentIsSet)
{
    NumberEditForm f;
    // Asks the Qt document for the alignment it really uses, not the control's property, and masks
    // out the vertical bits so that it can be compared with one horizontal flag.
    auto alignment = [&f] {
        return qobject_cast<QPlainTextEdit*>(f.Control->Widget())->document()->defaultTextOption().alignment() &
               Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(f.Control->GetAlignment(), taRightJustify);
    EXPECT_EQ(alignment(), Qt::AlignRight);
    f.Field("PRICE")->SetAlignment(taLeftJustify);
    f.Bind("PRICE");
    EXPECT_EQ(f.Control->GetAlignment(), taLeftJustify);
    EXPECT_EQ(alignment(), Qt::AlignLeft);
    f.Enter();
    f.Field("PRICE")->SetAlignment(taCenter);
    // The reset tells the control that the field's properties changed. The edit has to realign
    // without losing the focus.
    f.Control->GetDataLink()->Reset();
    EXPECT_EQ(alignment(), Qt::AlignHCenter);
    EXPECT_TRUE(f.Control->Focused());
    // From here the edit has an alignment of its own, so the field's next change must have no
    // effect even after a reset.
    f.Control->SetAlignment(taRightJustify);
    f.Field("PRICE")->SetAlignment(taLeftJustify);
    f.Control->GetDataLink()->Reset();
    EXPECT_EQ(alignment(), Qt::AlignRight);
}

TEST(DBNumberEdit, ATextLeftWithoutExponentDigitsReadsAsNoValue)
{
    NumberEditForm f;
    f.Enter();
    f.Type("15");
    f.Control->SetSelStart(1);
    // Typed between the 1 and the 5, the E turns 15 into 1E5, which is 1 * 10^5 = 100000.
    f.Type("E");
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("1E5"));
    EXPECT_EQ(f.Value(), 100000);
    f.Control->SetSelStart(3);
    // Removing the last exponent digit is allowed, though 1E is no number. It then reads as Null
    // and not as 1.
    f.Driver.PressKey(VK_BACK);
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("1E"));
    EXPECT_TRUE(VarIsNull(f.Control->GetValue()));
}

TEST(DBNumberEdit, TheCurrencyFlagAndTheLimitsDefaultToTheFields)
{
    NumberEditForm f;
    // The casts rely on PRICE being a float column and ID an integer column, since these limits
    // are set through the concrete field classes.
    auto* price = static_cast<TFloatField*>(f.Field("PRICE"));
    price->SetCurrency(true);
    price->SetMinValue(1.5);
    price->SetMaxValue(99);
    auto* id = static_cast<TIntegerField*>(f.Field("ID"));
    id->SetMinValue(-3);
    id->SetMaxValue(7);

    f.Bind("PRICE");
    EXPECT_TRUE(f.Control->GetCurrency());
    EXPECT_EQ(f.Control->GetMinValue(), 1.5);
    EXPECT_EQ(f.Control->GetMaxValue(), 99);
    // A flag that comes from the field is not the control's own, so it is not stored with the
    // control.
    EXPECT_FALSE(f.Control->IsCurrencyStored());
    // Binding to another field replaces all the defaults; nothing of PRICE may linger.
    f.Bind("ID");
    EXPECT_FALSE(f.Control->GetCurrency());
    EXPECT_EQ(f.Control->GetMinValue(), -3);
    EXPECT_EQ(f.Control->GetMaxValue(), 7);

    // An own value wins, and clamping uses only the own limits.
    f.Bind("PRICE");
    f.Control->SetCurrency(false);
    f.Control->SetMaxValue(50);
    EXPECT_FALSE(f.Control->GetCurrency());
    EXPECT_EQ(f.Control->GetMinValue(), 1.5);
    EXPECT_EQ(f.Control->GetMaxValue(), 50);
    // GetMinValue reports the field's 1.5, but the edit's own minimum is still 0 and its own
    // maximum is 50, so 0.5 lies within the range and stays.
    EXPECT_EQ(f.Control->ClampAndRound(0.5), 0.5);
}
