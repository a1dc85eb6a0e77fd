// The colour and line-style pickers that drop down under a toolbar button:
// where they show, what a click chooses, custom colours from the colour
// dialog, and the popup that goes away afterwards.
#include "zmoDesgnCtrls.h"

#include "GuiDriver.h"

#include <QImage>

#include <gtest/gtest.h>

#include <variant>

namespace {

// A designer stand-in with a toolbar button; the shared colour table is
// put back afterwards.
struct SelectorFixture {
    // Members are destroyed in reverse order, so Driver, being declared first, outlives Designer.
    TGuiDriver Driver;
    TForm Designer{nullptr};
    TPanel* Button = new TPanel(&Designer);
    // A copy made before any test code runs. The destructor writes it back, so custom colours
    // chosen in one test are not in the table when the next one starts.
    const std::array<TColor, 48> SavedColors = zmoSelectorColors();
    // Counted by the handler OpenColors installs. A test that sets its own OnColorChanged replaces
    // that handler and has to count for itself.
    int Changes = 0;
    // Nothing in the fixture sets this back to false, so a test that opens several popups has to
    // reset it before it checks the next one.
    bool PopupFreed = false;

    SelectorFixture()
    {
        Designer.SetBorderStyle(bsNone);
        Designer.SetBounds(100, 80, 400, 300);
        Button->SetParent(&Designer);
        Button->SetBounds(30, 10, 23, 22);
        Button->SetTag(20);
        Designer.Show();
        Driver.ProcessEvents();
    }
    // A popup a test left open goes with the fixture its handlers point to.
    ~SelectorFixture()
    {
        // Runs from the last form to the first because each delete shortens the list; counting up
        // would skip the form that moves into the freed place. The handlers may still write to
        // PopupFreed here, as the members live until this body ends.
        for (Integer i = Screen->FormCount() - 1; i >= 0; --i)
            if (auto* popup = ObjectCast<TzmoPopupForm>(Screen->Forms(i)))
                delete popup;
        zmoSelectorColors() = SavedColors;
    }

    template <class Selector>
    Selector* Open()
    {
        // The fixture keeps no pointer to the selector. Once PopupFreed is true the tests no
        // longer touch the one returned here.
        auto* selector = new Selector(Button);
        selector->GetPopupForm()->OnDestroy = [this](TObject*) { PopupFreed = true; };
        Driver.ProcessEvents();
        return selector;
    }
    TzmoColorSelector* OpenColors()
    {
        auto* selector = Open<TzmoColorSelector>();
        selector->OnColorChanged = [this](TObject*) { ++Changes; };
        return selector;
    }
    // The colour dialog answers Color (or is cancelled when none is given).
    void AnswerColorDialog(std::optional<TColor> Color)
    {
        // Color is captured by value because the dialog is answered only later, when a click opens
        // it and this call has long returned. Both branches return Integer so that the lambda has
        // a single return type.
        SetDialogHandler([this, Color](TDialogRequest& Request) {
            Driver.Dialogs.push_back(Request);
            if (!Color)
                return Integer(mrCancel);
            static_cast<TColorDialog*>(Request.Dialog)->SetColor(*Color);
            return Integer(mrOk);
        });
    }
    // Chooses "Other..." and answers the dialog with Color.
    void ChooseCustom(std::optional<TColor> Color)
    {
        AnswerColorDialog(Color);
        TzmoColorSelector* selector = OpenColors();
        // The cells are 18 pixels square and start at 5, so the six rows end at 5 + 6 * 18 = 113.
        // A click at 125 is below them, on "Other...".
        Driver.Click(selector, Point(70, 125));
        Driver.ProcessEvents();
    }
    Integer Count(TColor Color) const
    {
        // Searches the fixed rows as well as the custom row, so a result of 1 can also mean a
        // fixed colour that was not added again.
        return Integer(std::count(zmoSelectorColors().begin(), zmoSelectorColors().end(), Color));
    }
};

QColor Rgb(TColor Color)
{
    // ColorToRGB turns system colours such as clBtnFace into real ones. Red is in the lowest byte:
    // 0xC56A31 gives red 0x31, green 0x6A and blue 0xC5.
    const LongInt c = ColorToRGB(Color);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

} // namespace

TEST(Selectors, DropDownUnderTheButtonWithItsTag)
{
    SelectorFixture f;
    struct Case {
        bool Colors;
        TSize Size;
    };
    for (const Case c : {Case{true, {155, 143}}, Case{false, {98, 106}}}) {
        // The cast gives both branches of the conditional a common type; the line selector then
        // converts to the base class by itself.
        TzmoCustomSelector* selector = c.Colors ? static_cast<TzmoCustomSelector*>(f.Open<TzmoColorSelector>())
                                                : f.Open<TzmoLineSelector>();
        TzmoPopupForm* popup = selector->GetPopupForm();
        // The button is 22 high, so 24 leaves a gap of two pixels. With the borderless designer at
        // (100, 80) and the button at (30, 10), the popup belongs at (130, 114).
        const TPoint below = f.Button->ClientToScreen(Point(0, 24));
        EXPECT_EQ(popup->GetBoundsRect(), Bounds(below.X, below.Y, c.Size.cx, c.Size.cy));
        EXPECT_EQ(selector->GetTag(), 20);
        EXPECT_TRUE(selector->GetDoubleBuffered());
        EXPECT_EQ(Screen->GetActiveForm(), popup) << "the picker has the activation";
        // Both cases share one fixture, so in the second round the flag is still true from the
        // first popup and the check below would prove nothing.
        f.PopupFreed = false;
        f.Designer.Show(); // a click elsewhere
        f.Driver.ProcessEvents();
        EXPECT_TRUE(f.PopupFreed) << c.Colors;
    }
}

TEST(Selectors, AClickChoosesTheCellUnderIt)
{
    const std::array<TColor, 48> table = zmoSelectorColors();
    struct Case {
        bool Colors;
        TPoint At;
        // A table index is row * 8 + column, with cells of 18 pixels from 5 on: (86, 68) is column
        // 81 / 18 = 4 and row 63 / 18 = 3, so 28. Points on the frame count for the nearest cell:
        // (152, 32) would be column 8 and is held at 7. The line samples follow each other every
        // 16 pixels.
        Integer Expected; // a table index, or a line style
    } cases[] = {
        {true, {14, 14}, 0},      // clTransparent
        {true, {2, 2}, 0},        // the frame above and left of the first cell
        {true, {68, 14}, 3},
        {true, {140, 32}, 15},    // the last column
        {true, {152, 32}, 15},    // right of it
        {true, {32, 50}, 17},
        {true, {86, 68}, 28},
        {true, {14, 86}, 32},     // clBtnFace
        {true, {131, 104}, 47},   // a free custom slot
        {false, {40, 12}, 0},
        {false, {40, 2}, 0},      // above the first sample
        {false, {40, 28}, 1},
        {false, {40, 44}, 2},
        {false, {40, 60}, 3},
        {false, {40, 76}, 4},
        {false, {40, 92}, 5},
        {false, {40, 103}, 5},    // below the samples: the double line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.Colors ? "colour " : "line ") << c.At.X << "," << c.At.Y);
        // A new fixture for each case, as a choice uses up the popup and the counts must start at
        // zero.
        SelectorFixture f;
        if (c.Colors) {
            TzmoColorSelector* selector = f.OpenColors();
            f.Driver.Click(selector, c.At);
            EXPECT_EQ(selector->GetColor(), table[c.Expected]);
        } else {
            auto* selector = f.Open<TzmoLineSelector>();
            int changes = 0;
            // Open installs no change handler, so the line picker is counted here. The style is
            // read inside the handler because it must already be set when the event arrives.
            selector->OnStyleChanged = [&](TObject* Sender) {
                ++changes;
                EXPECT_EQ(static_cast<TzmoLineSelector*>(Sender)->GetStyle(), c.Expected);
            };
            f.Driver.Click(selector, c.At);
            EXPECT_EQ(changes, 1);
        }
        if (c.Colors)
            EXPECT_EQ(f.Changes, 1);
        EXPECT_FALSE(f.PopupFreed) << "freed only when the messages are handled";
        f.Driver.ProcessEvents();
        EXPECT_TRUE(f.PopupFreed);
    }
}

TEST(Selectors, AReleaseDraggedOffLeftOrAboveChoosesNothing)
{
    for (const TPoint off : {Point(-30, 20), Point(20, -40)}) {
        SelectorFixture f;
        TzmoColorSelector* colors = f.OpenColors();
        // The press at (20, 20) is on cell 0, clTransparent, so a choice made on the press would
        // show as a change from clRed. The count of 0 below also relies on SetColor raising no
        // event.
        colors->SetColor(clRed);
        f.Driver.MouseDown(colors, Point(20, 20));
        f.Driver.MouseUp(colors, off);
        EXPECT_EQ(colors->GetColor(), clRed);
        EXPECT_EQ(f.Changes, 0);
        EXPECT_TRUE(colors->GetPopupForm()->GetVisible()) << "still open for another try";
    }
    SelectorFixture f;
    auto* lines = f.Open<TzmoLineSelector>();
    lines->SetStyle(2);
    f.Driver.MouseDown(lines, Point(20, 20));
    f.Driver.MouseUp(lines, Point(20, -40));
    EXPECT_EQ(lines->GetStyle(), 2);
    EXPECT_TRUE(lines->GetPopupForm()->GetVisible());
}

TEST(Selectors, OtherAsksTheColourDialogAndRemembersTheColour)
{
    SelectorFixture f;
    f.AnswerColorDialog(TColor(0x123456));
    TzmoColorSelector* selector = f.OpenColors();
    selector->SetColor(clBlue);
    TColor announced = clNone;
    // Takes the place of the counting handler from OpenColors, hence the increment. The colour is
    // copied out while the selector still exists.
    selector->OnColorChanged = [&](TObject*) {
        ++f.Changes;
        announced = selector->GetColor();
        EXPECT_FALSE(f.PopupFreed) << "the popup is alive when the choice is announced";
    };
    f.Driver.Click(selector, Point(70, 125));
    ASSERT_EQ(f.Driver.Dialogs.size(), 1u);
    EXPECT_EQ(f.Driver.Dialogs[0].Kind, TDialogKind::Color);
    EXPECT_EQ(f.Changes, 1);
    EXPECT_EQ(announced, TColor(0x123456));
    // Slot 40 is column 0 of row 5. This holds only if the custom row is empty at the start, which
    // the fixture's restored table ensures.
    EXPECT_EQ(zmoSelectorColors()[40], TColor(0x123456)) << "the first free slot of the last row";
    f.Driver.ProcessEvents();
    EXPECT_TRUE(f.PopupFreed);

    f.ChooseCustom(TColor(0x123456));
    EXPECT_EQ(f.Count(TColor(0x123456)), 1) << "chosen twice, kept once";
    // A free slot holds clBtnFace, so this shows that the repeated colour did not take a second
    // one.
    EXPECT_EQ(zmoSelectorColors()[41], clBtnFace);
    f.ChooseCustom(TColor(0x0000FF));
    EXPECT_EQ(f.Count(TColor(0x0000FF)), 1) << "a colour of the fixed rows is not added";
}

TEST(Selectors, ANinthCustomColourDropsTheOldestOfTheLastRow)
{
    SelectorFixture f;
    // The colours run from 0x110101 for i = 1 to 0x190909 for i = 9, all different, because a
    // repeated colour would not take a slot.
    for (Integer i = 1; i <= 9; ++i)
        f.ChooseCustom(TColor(0x010101 * i + 0x100000));
    // The row has moved one slot to the left: slot 40 holds the second colour, 0x120202, and slot
    // 47 the ninth, 0x190909.
    for (Integer slot = 40; slot < 48; ++slot)
        EXPECT_EQ(zmoSelectorColors()[slot], TColor(0x010101 * (slot - 38) + 0x100000)) << slot;
    EXPECT_EQ(f.Count(TColor(0x110101)), 0) << "the first custom colour made room";
    EXPECT_EQ(zmoSelectorColors()[39], TColor(0xFFF4CC)) << "the fixed rows stay";
}

TEST(Selectors, OtherCancelledChangesNothing)
{
    SelectorFixture f;
    const std::array<TColor, 48> before = zmoSelectorColors();
    f.AnswerColorDialog(std::nullopt);
    TzmoColorSelector* selector = f.OpenColors();
    selector->SetColor(clBlue);
    f.Driver.Click(selector, Point(70, 125));
    EXPECT_EQ(selector->GetColor(), clBlue);
    EXPECT_EQ(f.Changes, 0);
    EXPECT_EQ(zmoSelectorColors(), before);
    f.Driver.ProcessEvents();
    EXPECT_TRUE(f.PopupFreed) << "the emptied popup does not linger";
}

TEST(Selectors, TheDialogTakingTheActivationDoesNotFreeThePicker)
{
    SelectorFixture f;
    TzmoColorSelector* selector = f.OpenColors();
    bool aliveInDialog = false;
    // Works inside the open dialog, which AnswerColorDialog gives no chance to do. The locals it
    // refers to outlive the click below that runs it.
    SetDialogHandler([&](TDialogRequest& Request) {
        EXPECT_EQ(selector->GetPopupForm()->GetHeight(), 0) << "the popup shrinks out of sight";
        auto* dialog = static_cast<TColorDialog*>(Request.Dialog);
        EXPECT_TRUE(dialog->GetOptions().Contains(cdFullOpen));
        EXPECT_EQ(dialog->GetColor(), clBlue);
        f.Designer.Show(); // the dialog's window is active now
        f.Driver.ProcessEvents();
        // Kept in a variable that starts as false, so the check after the click also fails if the
        // dialog never opened.
        aliveInDialog = !f.PopupFreed;
        dialog->SetColor(clRed);
        return Integer(mrOk);
    });
    selector->SetColor(clBlue);
    selector->OnColorChanged = [&](TObject*) {
        ++f.Changes;
        EXPECT_EQ(selector->GetColor(), clRed);
    };
    f.Driver.Click(selector, Point(70, 125));
    EXPECT_TRUE(aliveInDialog);
    EXPECT_EQ(f.Changes, 1);
    f.Driver.ProcessEvents();
    EXPECT_TRUE(f.PopupFreed);
}

TEST(Selectors, ColourPickerPaintsSwatchesAndTheHotCell)
{
    SelectorFixture f;
    TzmoColorSelector* selector = f.OpenColors();
    // Column 3 starts at 5 + 3 * 18 = 59 and row 2 at 5 + 2 * 18 = 41, which is the corner pixel
    // (59, 41) checked for the hot frame below.
    f.Driver.MouseMove(selector, Point(68, 50)); // row 2, column 3
    const QImage image = f.Driver.Grab(selector);
    EXPECT_EQ(image.pixelColor(14, 12), QColor(Qt::white)) << "clTransparent is white";
    // (12, 12) is on the diagonal that starts at the swatch corner (8, 8); (14, 12) above is
    // beside it and shows the plain fill.
    EXPECT_EQ(image.pixelColor(12, 12), QColor(0x80, 0x80, 0x80)) << "and crossed";
    EXPECT_EQ(image.pixelColor(8, 8), QColor(0x80, 0x80, 0x80)) << "swatch border";
    EXPECT_EQ(image.pixelColor(68, 14), Rgb(zmoSelectorColors()[3]));
    // Column 4 of row 5 is slot 44, a free custom slot.
    EXPECT_EQ(image.pixelColor(86, 104), Rgb(clBtnFace));
    EXPECT_EQ(image.pixelColor(59, 41), Rgb(TColor(0xC56A31))) << "the outer frame of the hot cell";
    EXPECT_EQ(image.pixelColor(60, 42), Rgb(TColor(0xE8E6E2)));
    EXPECT_EQ(image.pixelColor(0, 0), Rgb(clBtnShadow)) << "the picker's frame";
}
