// The self-painted button control: the check state it keeps, a completed
// click reported as CN_COMMAND, accelerators through CM_DIALOGCHAR and the
// input method switched off by ImeMode.
#include "ControlFixtures.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"

#include <gtest/gtest.h>

namespace {

// A button control that counts its click notifications and claims its
// caption's accelerator.
class TCountingButton : public TButtonControl {
    T_CLASS(TCountingButton, TButtonControl)
public:
    using TButtonControl::TButtonControl;
    int Commands = 0;
    std::vector<Word> DialogChars;

protected:
    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(CN_COMMAND, TMessageView, CNCommand)
        MESSAGE_HANDLER(CM_DIALOGCHAR, TMessageView, CMDialogChar)
    END_MESSAGE_MAP
    void CNCommand(TMessageView& Message)
    {
        // The high word of WParam carries the notification code; other notifications are not
        // counted.
        if (Message.Message.WParamHi() == BN_CLICKED)
            ++Commands;
    }
    void CMDialogChar(TMessageView& Message)
    {
        // Records the character before deciding on it, so DialogChars shows which controls were
        // asked, including those that declined. A nonzero Result claims the character and ends the
        // search.
        DialogChars.push_back(Word(Message.Message.WParam));
        Message.Result = IsAccel(Word(Message.Message.WParam), GetCaption());
    }
};

// The base class has to be built first, since Panel's initialiser already adds to its form. First
// is created before Second, and the accelerator test relies on First being asked first. The form
// is shown only once both buttons have parent, bounds and caption.
struct ButtonFixture : FormFixture {
    TPanel* Panel = Add<TPanel>(0, 0, 200, 100);
    TCountingButton* First = nullptr;
    TCountingButton* Second = nullptr;

    ButtonFixture()
    {
        First = new TCountingButton(Form.get());
        First->SetParent(Panel);
        First->SetBounds(10, 10, 100, 17);
        First->SetCaption(QStringLiteral("&Apple"));
        Second = new TCountingButton(Form.get());
        Second->SetParent(Panel);
        Second->SetBounds(10, 40, 100, 17);
        Second->SetCaption(QStringLiteral("Ba&nana"));
        ShowForm();
    }
};

} // namespace

TEST(ButtonControl, ACompletedClickIsOneCommand)
{
    ButtonFixture f;
    f.Driver.Click(f.First, Point(5, 5));
    EXPECT_EQ(f.First->Commands, 1);
    f.Driver.MouseDown(f.First, Point(5, 5));
    // The button is 100 wide, so x = 150 lies outside it and the press is dropped.
    f.Driver.MouseUp(f.First, Point(150, 5));
    EXPECT_EQ(f.First->Commands, 1) << "released outside";
    // Both clicks of a double click count, taking the total from 1 to 3.
    f.Driver.DoubleClick(f.First, Point(5, 5));
    EXPECT_EQ(f.First->Commands, 3);
    f.First->SetFocus();
    f.Driver.PressKey(VK_SPACE);
    EXPECT_EQ(f.First->Commands, 3) << "the space bar is the descendant's";
}

TEST(ButtonControl, TheWindowKeepsTheCheckState)
{
    ButtonFixture f;
    EXPECT_EQ(f.First->Perform(BM_GETCHECK), BST_UNCHECKED);
    // The state is set and read by message alone, and setting it must not be reported as a click.
    f.First->Perform(BM_SETCHECK, BST_INDETERMINATE);
    EXPECT_EQ(f.First->Perform(BM_GETCHECK), BST_INDETERMINATE);
    EXPECT_EQ(f.First->Commands, 0);
}

TEST(ButtonControl, AnAcceleratorReachesTheControlsOfTheFormUntilOneClaimsIt)
{
    ButtonFixture f;
    f.First->SetFocus();
    // First is offered N and declines, as its accelerator is A, so the character goes on to
    // Second.
    f.Driver.PressKey('N', {ssAlt});
    EXPECT_EQ(f.First->DialogChars, std::vector<Word>{'N'});
    EXPECT_EQ(f.Second->DialogChars, std::vector<Word>{'N'});
    f.Driver.PressKey('A', {ssAlt});
    EXPECT_EQ(f.First->DialogChars.size(), 2u);
    EXPECT_EQ(f.Second->DialogChars.size(), 1u) << "claimed by the first";
    f.Driver.PressKey('A');
    EXPECT_EQ(f.First->DialogChars.size(), 2u) << "without Alt";
}

TEST(ButtonControl, IsAccel)
{
    // The letter after a single ampersand counts, in either case. A doubled ampersand is literal
    // text, so "A&&B" has no accelerator while "A&&B&c" has C, and an ampersand at the end marks
    // nothing.
    const struct {
        Word Key;
        const char16_t* Caption;
        bool Accel;
    } cases[] = {
        {'A', u"&Apple", true}, {'A', u"&apple", true},  {'P', u"&Apple", false},
        {'B', u"A&&B", false},  {'C', u"A&&B&c", true},  {'X', u"X&", false},
        {'Q', u"选项(&Q)", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAccel(c.Key, QString::fromUtf16(c.Caption)), c.Accel) << QString::fromUtf16(c.Caption).toStdString();
}

TEST(ButtonControl, ImeModeSwitchesTheInputMethodOff)
{
    ButtonFixture f;
    // Qt asks the widget itself whether it accepts an input method, so the mode has to show up in
    // this query.
    EXPECT_TRUE(f.First->Widget()->inputMethodQuery(Qt::ImEnabled).toBool());
    f.First->SetImeMode(imDisable);
    EXPECT_FALSE(f.First->Widget()->inputMethodQuery(Qt::ImEnabled).toBool());
}
