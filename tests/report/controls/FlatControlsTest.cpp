// The flat combo box and the combo edit of the preview and designer
// toolbars.
#include "zmoCtrls.h"

#include "GuiDriver.h"

#include <gtest/gtest.h>

namespace {

// The form is a plain member and owns Combo and Other, so they are not deleted here. Driver comes
// first because the form needs it.
struct ComboFixture {
    TGuiDriver Driver;
    TForm Form{nullptr};
    TzmoComboBox* Combo = new TzmoComboBox(&Form);
    TEdit* Other = new TEdit(&Form);
    // FormTop lets a test put the form close to the bottom of the screen, where the list has no
    // room below.
    ComboFixture(Integer FormTop = 100)
    {
        Other->SetParent(&Form);
        Other->SetBounds(150, 10, 100, 21);
        Form.SetBorderStyle(bsNone);
        Form.SetBounds(100, FormTop, 300, 60);
        Combo->SetParent(&Form);
        Combo->SetBounds(10, 10, 100, 21);
        // Five items, so a list that shows them in full is five rows high.
        for (const char* item : {"50%", "75%", "100%", "150%", "200%"})
            Combo->GetItems()->Add(QString::fromLatin1(item));
        Form.Show();
        Driver.ProcessEvents();
    }
    QColor Pixel(Integer X, Integer Y)
    {
        // Invalidated first, so that the pixel shows the present state and not an earlier paint.
        Combo->Invalidate();
        return QColor(Driver.Grab(Combo).pixel(X, Y));
    }
};

// Resolves system colours first. Red is in the lowest byte of the number, so the bytes are taken
// from the low end upwards.
QColor Rgb(TColor Color)
{
    const LongInt c = ColorToRGB(Color);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

} // namespace

TEST(FlatCombo, BlendMixesResolvedColours)
{
    struct Case {
        TColor C1, C2;
        Integer A;
        TColor Expected;
    };
    // Up to 50, A is the percentage of C1, rounded: (255 * 30 + 50) / 100 = 77, and 255 * 50 gives
    // 128 in the same way. From 100 on the scale is another one: 100 gives 25 and not 255, and 150
    // gives 38, about 10 and 15 percent of white.
    for (const Case& c : {Case{clWhite, clBlack, 30, TColor(RGB(77, 77, 77))},
                          Case{clWhite, clBlack, 0, clBlack},
                          Case{TColor(RGB(200, 100, 0)), TColor(RGB(0, 50, 255)), 50, TColor(RGB(100, 75, 128))},
                          Case{clWhite, clBlack, 100, TColor(RGB(25, 25, 25))},
                          Case{clWhite, clBlack, 150, TColor(RGB(38, 38, 38))}}) {
        EXPECT_EQ(Blend(c.C1, c.C2, c.A), c.Expected) << c.A;
    }
    const LongInt highlight = ColorToRGB(clHighlight);
    const LongInt window = ColorToRGB(clWindow);
    // The expected red is worked out with the same rounding from the resolved colours, so the test
    // holds for whatever palette is set.
    const Integer red = ((highlight & 0xFF) * 30 + (window & 0xFF) * 70 + 50) / 100;
    EXPECT_EQ(Blend(clHighlight, clWindow, 30) & 0xFF, red) << "system colours are resolved first";
}

TEST(FlatCombo, TheListTakesListWidthAndOpensUpwardNearTheBottom)
{
    {
        // The block ends this fixture before the next one starts, so there is one driver at a
        // time.
        ComboFixture f;
        f.Combo->SetListWidth(300);
        f.Combo->SetDroppedDown(true);
        f.Driver.ProcessEvents();
        const TRect list = f.Combo->ListWindowRect();
        const TPoint origin = f.Combo->ClientToScreen(Point(0, 0));
        EXPECT_EQ(list.Width(), 300);
        // Five rows and 2 pixels more.
        EXPECT_EQ(list.Height(), f.Combo->GetItemHeight() * 5 + 2);
        EXPECT_EQ(list.Left, origin.X);
        // The control is 21 high, so the list starts right below it.
        EXPECT_EQ(list.Top, origin.Y + 21);
        EXPECT_FALSE(f.Combo->ListAbove());
        f.Combo->SetDroppedDown(false);
    }
    // The control starts 10 below the form's top and is 21 high, which leaves 50 - 31 = 19 pixels
    // under it, too few for the list.
    ComboFixture f(Screen->GetHeight() - 50);
    f.Combo->SetDropDownCount(3);
    f.Combo->SetDroppedDown(true);
    f.Driver.ProcessEvents();
    const TRect list = f.Combo->ListWindowRect();
    EXPECT_TRUE(f.Combo->ListAbove());
    EXPECT_EQ(list.Width(), 100) << "0 takes the control's width";
    EXPECT_EQ(list.Height(), f.Combo->GetItemHeight() * 3 + 2);
    // Opened upward, the list ends where the control begins.
    EXPECT_EQ(list.Bottom, f.Combo->ClientToScreen(Point(0, 0)).Y);
    f.Combo->SetDroppedDown(false);
}

TEST(FlatCombo, ReadOnlyRefusesTypingAndTheEditSitsRightOfTheImage)
{
    ComboFixture f;
    f.Combo->TextIndent = 16;
    f.Combo->SetBounds(10, 10, 120, 21);
    // The indent moves the left edge to 3 + 16 = 19 and is also taken from the width: 120 - 11 -
    // 16 - 8 = 85.
    EXPECT_EQ(f.Combo->EditPartRect(), Bounds(19, 3, 120 - 11 - 16 - 8, 15));
    // Typed keys go to the focused control, so the focus is needed for both attempts.
    f.Combo->SetFocus();
    f.Combo->SetReadOnly(true);
    f.Driver.TypeText(QStringLiteral("80%"));
    EXPECT_EQ(f.Combo->GetText(), "");
    f.Combo->SetReadOnly(false);
    // The same keys now arrive, so it was the read-only state that kept them out before.
    f.Driver.TypeText(QStringLiteral("80%"));
    EXPECT_EQ(f.Combo->GetText(), "80%");
}

TEST(FlatCombo, TheButtonPaintsNormalHotAndPressed)
{
    ComboFixture f;
    // Inside the button (x 86..98 of a 100-wide box), clear of its frame,
    // its separator and its arrow; the arrow's top line starts at (91, 9).
    const TPoint fill(88, 4);
    const TPoint arrow(93, 9);
    // The focus alone makes the button hot, so it is parked elsewhere to see the normal state.
    f.Other->SetFocus();
    EXPECT_EQ(f.Pixel(fill.X, fill.Y), Rgb(clBtnFace));
    EXPECT_EQ(f.Pixel(arrow.X, arrow.Y), Rgb(clBtnText));
    EXPECT_EQ(f.Pixel(0, 0), Rgb(clBtnFace)) << "the border is plain while not hot";

    // The message is sent straight to the control, so the result does not depend on where the
    // pointer is.
    f.Combo->Perform(CM_MOUSEENTER);
    EXPECT_TRUE(f.Combo->PointerInside());
    EXPECT_EQ(f.Pixel(fill.X, fill.Y), Rgb(Blend(clHighlight, clWindow, 30)));
    EXPECT_EQ(f.Pixel(0, 0), Rgb(clHighlight));
    f.Combo->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(f.Pixel(fill.X, fill.Y), Rgb(clBtnFace));
    f.Combo->SetFocus();
    EXPECT_EQ(f.Pixel(fill.X, fill.Y), Rgb(Blend(clHighlight, clWindow, 30))) << "the focus makes it hot";

    f.Combo->SetDroppedDown(true);
    f.Driver.ProcessEvents();
    // An open list counts as pressed and mixes in 50 percent of the highlight instead of 30.
    EXPECT_EQ(f.Pixel(fill.X, fill.Y), Rgb(Blend(clHighlight, clWindow, 50)));
    EXPECT_EQ(f.Pixel(arrow.X, arrow.Y), Rgb(clCaptionText));
    f.Combo->SetDroppedDown(false);

    // The combo was focused and hot just before; being disabled takes precedence over that.
    f.Combo->SetEnabled(false);
    EXPECT_EQ(f.Pixel(fill.X, fill.Y), Rgb(clBtnFace));
    EXPECT_EQ(f.Pixel(0, 0), Rgb(clBtnShadow));
    EXPECT_EQ(f.Pixel(arrow.X, arrow.Y), Rgb(clGrayText));
}

TEST(FlatCombo, ListRowsAreOwnerDrawnAtTheItemHeight)
{
    ComboFixture f;
    std::vector<Integer> drawn;
    f.Combo->OnDrawItem = [&](TWinControl*, Integer Index, TRect Rect, TOwnerDrawState) {
        drawn.push_back(Index);
        EXPECT_EQ(Rect.Height(), f.Combo->GetItemHeight());
    };
    f.Combo->SetDroppedDown(true);
    f.Driver.ProcessEvents();
    f.Driver.Grab(f.Combo);
    f.Combo->SetDroppedDown(false);
    // How many rows are drawn, and how often, is left open; at least one must come through the
    // handler.
    EXPECT_FALSE(drawn.empty());
}

TEST(ComboEdit, TheButtonFocusesFirstAndEnterAndEscReachTheForm)
{
    TGuiDriver driver;
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 120);
    auto* edit = new TzmoComboEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 10, 150, 21);
    auto* other = new TEdit(&form);
    other->SetParent(&form);
    other->SetBounds(10, 40, 100, 21);
    auto* ok = new TButton(&form);
    ok->SetParent(&form);
    ok->SetBounds(10, 80, 75, 25);
    // The default button answers Enter and the cancel button answers Esc, so their counts show
    // whether the keys got as far as the form.
    ok->SetDefault(true);
    auto* cancel = new TButton(&form);
    cancel->SetParent(&form);
    cancel->SetBounds(100, 80, 75, 25);
    cancel->SetCancel(true);
    int oks = 0;
    int cancels = 0;
    ok->OnClick = [&](TObject*) { ++oks; };
    cancel->OnClick = [&](TObject*) { ++cancels; };
    form.Show();
    driver.ProcessEvents();

    // The button sits in a container of its own, whose bounds are measured: it starts at 150 - 21
    // + 2 = 131 and is 21 - 4 = 17 on both sides.
    EXPECT_EQ(edit->Button()->GetParent()->GetBoundsRect(), Bounds(150 - 21 + 2, 2, 17, 17));
    // The focus starts elsewhere, so it can reach the edit through the click alone.
    other->SetFocus();
    bool focusedAtClick = false;
    // Noted inside the handler, because a look after the click could not tell whether the focus
    // came before it.
    edit->OnButtonClick = [&](TObject*) { focusedAtClick = edit->Focused(); };
    driver.Click(edit->Button(), Point(5, 5));
    EXPECT_TRUE(focusedAtClick);

    // The focus is in the combo edit since the click, so the edit has to pass both keys on.
    driver.PressKey(VK_RETURN);
    EXPECT_EQ(oks, 1);
    driver.PressKey(VK_ESCAPE);
    EXPECT_EQ(cancels, 1);

    edit->SetEnabled(false);
    EXPECT_FALSE(edit->Button()->GetEnabled());
    // Enabled again first, so that the last check depends on SetButtonEnabled and not on the state
    // of the edit.
    edit->SetEnabled(true);
    edit->SetButtonEnabled(false);
    EXPECT_FALSE(edit->Button()->GetEnabled());
}
