// The calculator and the popup calculator: commands, display, wheel,
// clipboard, scaling, and how the popup closes.
#include "CalculatorQz.h"
#include "Clipbrd.h"
#include "ClassesFiler.h"
#include "Math.h"
#include "PopupFixtures.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Driver is declared before Calc, so it is built first and destroyed last, and the calculator
// lives wholly within the driver's lifetime. Calc gets no parent here; tests that need focus,
// mouse or wheel input put it on a shown form themselves.
struct CalculatorFixture {
    TGuiDriver Driver;
    std::unique_ptr<TCalculatorQz> Calc{new TCalculatorQz(nullptr)};

    // Feeds the characters straight to ProcessCommand, bypassing focus and the event queue, so the
    // display can be read as soon as Run returns.
    void Run(const String& Commands)
    {
        for (Char c : Commands)
            Calc->ProcessCommand(c);
    }
};

} // namespace

// Operations apply strictly from left to right: 2+3*4= gives (2+3)*4 = 20. A percentage after plus
// or minus is taken of the left operand, so 200+10% adds 20 and shows 220, while after * or / it
// is a plain fraction: 200/10% is 200/0.1 = 2000. Entry stops at 15 digits, and the minus sign
// does not count towards them.
TEST(Calculator, ProcessCommandTable)
{
    struct Case {
        const char* Commands; // \b Backspace, \r Enter
        const char* Display;
        // Caption of the equals button: "=" while an operation waits with its right operand typed,
        // "Ok" once nothing is left to compute.
        const char* Equal;
        // 1 while a number is being typed, 0 after a result or a clear, 2 after an error. In state
        // 2 digits, operators, sign change, Backspace and the point are ignored until C resets it.
        Byte Status;
    } cases[] = {
        {"", "0", "Ok", 0},
        {"1.2.3", "1.23", "Ok", 1},
        {",5", "0.5", "Ok", 1},
        {"12\b", "1", "Ok", 1},
        {"5\b", "0", "Ok", 1},
        {"5I\b", "0", "Ok", 1},
        {"2+3", "3", "=", 1},
        {"2+3\r", "5", "Ok", 0},
        {"7-2=", "5", "Ok", 0},
        {"6*7=", "42", "Ok", 0},
        {"8/2=", "4", "Ok", 0},
        {"2+3*4=", "20", "Ok", 0},
        {"200+10%", "220", "Ok", 0},
        {"200-10%", "180", "Ok", 0},
        {"200*10%", "20", "Ok", 0},
        {"200/10%", "2000", "Ok", 0},
        {"1/0=", "Error", "Ok", 2},
        {"1/0=5+I\b.", "Error", "Ok", 2},
        {"1/0=C", "0", "Ok", 0},
        {"0R", "Error", "Ok", 2},
        {"4R", "0.25", "Ok", 0},
        {"9S", "3", "Ok", 0},
        {"9IS", "Error", "Ok", 2},
        {"1234567890123456", "123456789012345", "Ok", 1},
        {"1I234567890123456", "-123456789012345", "Ok", 1},
        {"12c", "0", "Ok", 0},
        {"12\x1b", "0", "Ok", 0},
        {"A", "0", "Ok", 0},
        // After a 0 left operand the pending operation still applies.
        {"0-5", "5", "=", 1},
        {"0-5\r", "-5", "Ok", 0},
        {"0*5=", "0", "Ok", 0},
        {"3=", "3", "Ok", 0},
    };
    // Each case gets a new calculator, so a pending operation or an error cannot carry over into
    // the next one.
    for (const Case& c : cases) {
        CalculatorFixture f;
        f.Run(QString::fromLatin1(c.Commands));
        EXPECT_EQ(f.Calc->GetDisplayText(), QString::fromLatin1(c.Display)) << c.Commands;
        EXPECT_EQ(f.Calc->spEqual->GetCaption(), QString::fromLatin1(c.Equal)) << c.Commands;
        EXPECT_EQ(f.Calc->GetStatus(), c.Status) << c.Commands;
    }
}

TEST(Calculator, ButtonsKeysAndTheDeleteKey)
{
    CalculatorFixture f;
    std::unique_ptr<TForm> form{new TForm(nullptr)};
    // Keys typed through the driver need a focused control, which needs a parent on a visible
    // form.
    f.Calc->SetParent(form.get());
    form->Show();
    f.Calc->SetFocus();
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Calc->ControlCount(), 24); // the display panel and 23 buttons
    // The display panel fails the cast and is skipped, leaving the buttons.
    for (Integer i = 0; i < f.Calc->ControlCount(); ++i)
        if (auto* b = dynamic_cast<TSpeedButtonQz*>(f.Calc->Controls(i))) {
            EXPECT_EQ(b->GetStyle(), ebsGlyphQz);
            EXPECT_TRUE(b->GetActive());
        }
    // The sum is begun with keys and finished with a click, so both inputs must act on the same
    // pending operation.
    f.Driver.TypeText(QStringLiteral("12+3"));
    f.Driver.Click(f.Calc->spEqual, TPoint(5, 5));
    EXPECT_EQ(f.Calc->GetDisplayText(), QStringLiteral("15"));
    f.Driver.PressKey(VK_DELETE);
    EXPECT_EQ(f.Calc->GetDisplayText(), QStringLiteral("0"));
}

TEST(Calculator, ErrorStateAndLargeNumbers)
{
    CalculatorFixture f;
    f.Run(QStringLiteral("1/0="));
    EXPECT_EQ(f.Calc->GetStatus(), 2);
    f.Calc->ProcessCommand(u'c');
    EXPECT_EQ(f.Calc->GetStatus(), 0);

    // 1e20 has more digits than the display takes, so it appears in exponent form. The value
    // counts as finished: the 9 typed next replaces it instead of being appended.
    f.Calc->SetDisplayValue(1e20);
    EXPECT_EQ(f.Calc->GetDisplayText(), QStringLiteral("1E20"));
    f.Run(QStringLiteral("9"));
    EXPECT_EQ(f.Calc->GetDisplayText(), QStringLiteral("9"));
    Clipboard()->SetAsText(QStringLiteral(" 1E20 "));
    // Character 22 is Ctrl+V. Blanks around the pasted number are dropped, and unlike after
    // SetDisplayValue, a digit typed next does not start a new number: the 5 leaves 1E20 standing.
    f.Calc->ProcessCommand(Char(22));
    f.Run(QStringLiteral("5"));
    EXPECT_EQ(f.Calc->GetDisplayText(), QStringLiteral("1E20"));
}

TEST(Calculator, WheelChangesByWholeUnitsExceptInTheErrorState)
{
    CalculatorFixture f;
    std::unique_ptr<TForm> form{new TForm(nullptr)};
    f.Calc->SetParent(form.get());
    form->Show();
    f.Driver.ProcessEvents();
    f.Run(QStringLiteral("2.5"));
    // 120 is one wheel notch and adds 1, keeping the fraction: 2.5 becomes 3.5, and two notches
    // down give 1.5.
    f.Driver.Wheel(f.Calc.get(), TPoint(50, 60), 120);
    EXPECT_EQ(f.Calc->GetDisplayText(), QStringLiteral("3.5"));
    f.Driver.Wheel(f.Calc.get(), TPoint(50, 60), -120);
    f.Driver.Wheel(f.Calc.get(), TPoint(50, 60), -120);
    EXPECT_EQ(f.Calc->GetDisplayText(), QStringLiteral("1.5"));
    // C clears the entry, then the reciprocal of 0 brings on the error state, which the wheel must
    // not turn back into a number.
    f.Run(QStringLiteral("C0R"));
    f.Driver.Wheel(f.Calc.get(), TPoint(50, 60), 120);
    EXPECT_EQ(f.Calc->GetDisplayText(), QStringLiteral("Error"));
}

TEST(Calculator, CopyAndPasteGoThroughTheClipboard)
{
    CalculatorFixture f;
    f.Run(QStringLiteral("42.5"));
    // Character 3 is Ctrl+C.
    f.Calc->ProcessCommand(Char(3));
    EXPECT_EQ(Clipboard()->GetAsText(), QStringLiteral("42.5"));
    EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
    EXPECT_TRUE(Clipboard()->HasFormat(CF_UNICODETEXT));
    EXPECT_TRUE(Clipboard()->HasFormat(CF_OEMTEXT));

    Clipboard()->SetAsText(QStringLiteral("  -7.25\n"));
    f.Calc->ProcessCommand(Char(22));
    EXPECT_EQ(f.Calc->GetDisplayText(), QStringLiteral("-7.25"));
    Clipboard()->SetAsText(QStringLiteral("abc"));
    // Text that is no number raises the error before the display changes, so the earlier -7.25
    // survives.
    EXPECT_THROW(f.Calc->ProcessCommand(Char(22)), EConvertError);
    EXPECT_EQ(f.Calc->GetDisplayText(), QStringLiteral("-7.25"));
}

TEST(Calculator, ATallerZeroScalesTheChildrenByMulDiv)
{
    CalculatorFixture f;
    // Measures on a bitmap's canvas, so the result depends on the font alone and not on a window.
    auto zeroHeight = [](TFont* Font) {
        TBitmap measure;
        measure.GetCanvas()->GetFont()->Assign(Font);
        return measure.GetCanvas()->TextHeight(QStringLiteral("0"));
    };
    const Integer designed = zeroHeight(f.Calc->GetFont());
    EXPECT_EQ(f.Calc->GetWidth(), MulDiv(184, designed, 13));
    // Bounds and width are taken before the font changes, as the base for the expected sizes.
    // These use MulDiv because it rounds to the nearest integer; plain integer division could be
    // one pixel off.
    const TRect before = f.Calc->spEqual->GetBoundsRect();
    const Integer width = f.Calc->GetWidth();
    f.Calc->GetFont()->SetHeight(-22);
    TMemoryStream stream;
    stream.WriteComponent(f.Calc.get());
    stream.SetPosition(0);
    std::unique_ptr<TCalculatorQz> read{new TCalculatorQz(nullptr)};
    stream.ReadComponent(read.get());

    const Integer zero = zeroHeight(read->GetFont());
    // Without a taller zero the size checks below would hold even if nothing were scaled.
    ASSERT_GT(zero, designed);
    EXPECT_EQ(read->GetFont()->GetHeight(), -22);
    EXPECT_EQ(read->spEqual->GetWidth(), MulDiv(before.Width(), zero, designed));
    EXPECT_EQ(read->spEqual->GetLeft(), MulDiv(before.Left, zero, designed));
    EXPECT_EQ(read->GetWidth(), MulDiv(width, zero, designed));
    // Reading must reuse the children the constructor made, not add a second set.
    EXPECT_EQ(read->ControlCount(), 24);
}

namespace {

// The edit is the popup's owner as well as its parent, so the raw pointer is not deleted here.
struct PopupCalculatorFixture : PopupOwnerForm {
    TPopupCalculatorQz* Popup = new TPopupCalculatorQz(Edit);

    PopupCalculatorFixture()
    {
        // Hidden first, so that setting the parent does not show the popup before it is placed.
        // SetWindowPos then shows it topmost without activating it; SWP_NOSIZE makes it ignore the
        // two zero sizes.
        Popup->SetVisible(false);
        Popup->SetParent(Edit);
        Popup->SetBounds(110, 140, Popup->GetWidth(), Popup->GetHeight());
        SetWindowPos(Popup->GetHandle(), HWND_TOPMOST, 110, 140, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        Driver.ProcessEvents();
    }
    void Run(const String& Commands)
    {
        for (Char c : Commands)
            Popup->ProcessCommand(c);
    }
};

} // namespace

// Enter and = compute first if an operation is pending, and close only when the button already
// reads Ok. Thus 2+3 and one Enter shows 5 and stays open, a second Enter closes it, and 7 with a
// single Enter closes at once.
TEST(PopupCalculator, EnterAndEqualsCloseAcceptingOnlyUnderOk)
{
    struct Case {
        const char* Commands;
        // One entry for each close-up the edit received, true when the value was accepted.
        std::vector<bool> CloseUps;
        const char* Display;
    } cases[] = {
        {"2+3\r", {}, "5"},
        {"2+3\r\r", {true}, "5"},
        {"2+3==", {true}, "5"},
        {"0+5\r", {}, "5"},
        {"0-5\r\r", {true}, "-5"},
        {"7\r", {true}, "7"},
    };
    for (const Case& c : cases) {
        PopupCalculatorFixture f;
        f.Run(QString::fromLatin1(c.Commands));
        EXPECT_EQ(f.Edit->CloseUps, c.CloseUps) << c.Commands;
        EXPECT_EQ(f.Popup->GetDisplayText(), QString::fromLatin1(c.Display)) << c.Commands;
    }
}

TEST(PopupCalculator, EscapeTheCancelMessageAndTheCancelButtonCloseWithoutAccepting)
{
    PopupCalculatorFixture f;
    f.Popup->Perform(WM_KEYDOWN, VK_ESCAPE);
    PostMessage(f.Popup->GetHandle(), PopupCancelMessage, 0, 0);
    // The cancel message was posted, not sent, so it arrives only when the queue is processed.
    f.Driver.ProcessEvents();
    TControl* cancel = nullptr;
    for (Integer i = 0; i < f.Popup->ControlCount(); ++i)
        if (f.Popup->Controls(i)->GetTag() == 12)
            cancel = f.Popup->Controls(i);
    f.Driver.Click(cancel, TPoint(5, 5));
    EXPECT_EQ(f.Edit->CloseUps, (std::vector<bool>{false, false, false}));
    // An answer of 1 claims the key for the popup: Enter and Escape are claimed, Tab is left to
    // the form. Asking alone closes nothing, as the unchanged count shows.
    EXPECT_EQ(f.Popup->Perform(CM_WANTSPECIALKEY, VK_RETURN), 1);
    EXPECT_EQ(f.Popup->Perform(CM_WANTSPECIALKEY, VK_ESCAPE), 1);
    EXPECT_EQ(f.Popup->Perform(CM_WANTSPECIALKEY, VK_TAB), 0);
    EXPECT_EQ(f.Edit->CloseUps.size(), 3u);
    f.Popup->Perform(WM_CHAR, 13);
    EXPECT_EQ(f.Edit->CloseUps.back(), true);
}

TEST(PopupCalculator, NeverTakesTheActivationOrTheFocus)
{
    PopupCalculatorFixture f;
    EXPECT_FALSE(f.Popup->CanFocus());
    EXPECT_EQ(f.Popup->Perform(WM_MOUSEACTIVATE), MA_NOACTIVATE);
    // All three bits must be set, hence the comparison with the whole mask rather than a test for
    // non-zero.
    EXPECT_EQ(f.Popup->Perform(WM_GETDLGCODE) & (DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS),
              DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS);
    f.Driver.Click(f.Popup->spEqual, TPoint(5, 5));
    f.Driver.ProcessEvents();
    EXPECT_TRUE(f.Edit->Focused());
    EXPECT_EQ(Screen->GetActiveForm(), f.Form.get());
    // Beyond the edit: a top-level window owned by it.
    EXPECT_EQ(f.Popup->GetClientOrigin(), TPoint(112, 142));
    // SetWindowPos made the window visible; the fixture had set Visible to false. The origin
    // checked above is the position 110, 140 plus the border of 2.
    EXPECT_TRUE(f.Popup->Widget()->isVisible());
    EXPECT_TRUE(f.Popup->Widget()->isWindow());
}

TEST(PopupCalculator, ValueFlatAndBorder)
{
    PopupCalculatorFixture f;
    f.Popup->SetValue(Variant(12.5));
    EXPECT_EQ(f.Popup->GetValue(), Variant(12.5));
    f.Run(QStringLiteral("/0="));
    // An error is handed out as an error variant, not as a number or text; setting a new value
    // also ends the error state.
    EXPECT_EQ(VarType(f.Popup->GetValue()), varError);
    f.Popup->SetValue(Variant(3));
    EXPECT_EQ(f.Popup->GetDisplayText(), QStringLiteral("3"));
    EXPECT_EQ(f.Popup->GetStatus(), 0);

    EXPECT_TRUE(f.Popup->GetFlat());
    f.Popup->SetFlat(false);
    EXPECT_FALSE(f.Popup->spEqual->GetFlat());
    EXPECT_EQ(f.Popup->GetBorderWidth(), 2);
    EXPECT_EQ(f.Popup->GetClientWidth() + 4, f.Popup->GetWidth());

    const QImage image = f.Driver.Grab(f.Popup);
    const Integer w = f.Popup->GetWidth();
    // Converts control coordinates to image pixels, since the grabbed image may be larger on a
    // scaled display. One factor serves both axes, and the mask drops the alpha byte.
    auto at = [&](Integer x, Integer y) { return image.pixelColor(x * image.width() / w, y * image.width() / w).rgb() & 0xFFFFFF; };
    // ColorToRGB keeps red in the lowest byte, the reverse of QRgb, so the channels are passed to
    // QColor one by one.
    EXPECT_EQ(at(0, 0), QColor(ColorToRGB(cl3DDkShadow) & 0xFF, (ColorToRGB(cl3DDkShadow) >> 8) & 0xFF,
                               (ColorToRGB(cl3DDkShadow) >> 16) & 0xFF).rgb() & 0xFFFFFF);
}
