// Input the layer holds but has not dispatched: a press that closed a
// popup waits for the window under it, where it can be peeked and removed;
// so do keys waiting for delivery.
#include "ControlFixtures.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"

#include <QApplication>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct PopupFixture : FormFixture {
    TTestButton* Button = Add<TTestButton>(10, 10, 60, 25);
    int Presses = 0;

    PopupFixture()
    {
        Button->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++Presses; };
        ShowForm();
    }
    // Opens a popup away from the button and presses the button, which
    // closes the popup.
    void PressButtonOverPopup()
    {
        auto* popup = new QWidget(nullptr, Qt::Popup);
        popup->setAttribute(Qt::WA_DeleteOnClose);
        popup->setGeometry(600, 500, 40, 40);
        popup->show();
        Driver.MouseDown(Button, Point(5, 6));
    }
};

} // namespace

TEST(InputPeek, PressClosingAPopupCanBeFoundAndRemoved)
{
    PopupFixture f;
    f.PressButtonOverPopup();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the press closed the popup";
    EXPECT_EQ(f.Presses, 0) << "held, not dispatched";

    TMsg msg;
    ASSERT_TRUE(PeekMessage(msg, f.Button->GetHandle(), WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_LBUTTONDOWN);
    const TSmallPoint p = LParamToSmallPoint(msg.lParam);
    EXPECT_EQ(f.Form->ControlAtPos(Point(p.x + 10, p.y + 10), true), f.Button);
    EXPECT_EQ(Point(p.x, p.y), Point(5, 6));
    ASSERT_TRUE(PeekMessage(msg, f.Button->GetHandle(), WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, PM_REMOVE));
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Presses, 0) << "removed: the button is not pressed again";
}

TEST(InputPeek, HeldPressNotRemovedReachesTheControlThroughItsInputPath)
{
    PopupFixture f;
    f.PressButtonOverPopup();
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Presses, 1);
    EXPECT_EQ(GetCaptureControl(), f.Button);
    TMsg msg;
    EXPECT_FALSE(PeekMessage(msg, 0, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE));
    f.Driver.MouseUp(f.Button, Point(5, 6));
}

TEST(InputPeek, WaitingKeyDownIsSeenWithoutBeingRemoved)
{
    PopupFixture f;
    PostMessage(f.Button->GetHandle(), WM_KEYDOWN, 'A', 0);
    TMsg msg;
    EXPECT_TRUE(PeekMessage(msg, 0, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    EXPECT_TRUE(PeekMessage(msg, 0, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE)) << "still there";
    f.Driver.ProcessEvents();
    EXPECT_FALSE(PeekMessage(msg, 0, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
}

// A double click reaching a control that has dropped csDoubleClicks is a
// plain press.
TEST(InputPeek, DoubleClickWithoutDoubleClicksStyleIsAPlainPress)
{
    FormFixture f;
    auto* panel = f.Add<TPanel>(10, 10, 60, 25);
    f.ShowForm();
    std::vector<bool> doubles;
    panel->OnMouseDown = [&](TObject*, TMouseButton, TShiftState Shift, Integer, Integer) {
        doubles.push_back(Shift.Contains(ssDouble));
    };
    panel->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, PointToLParam(5, 5));
    panel->Perform(WM_LBUTTONUP, 0, PointToLParam(5, 5));
    panel->ControlStyle().Exclude(csDoubleClicks);
    panel->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, PointToLParam(5, 5));
    panel->Perform(WM_LBUTTONUP, 0, PointToLParam(5, 5));
    EXPECT_EQ(doubles, (std::vector<bool>{true, false}));
}

// A key pressed while the program is busy has not reached its window yet:
// a look for key messages finds it without handling it, and it is typed
// later, in order, through the control's own key path.
TEST(InputPeek, KeysWaitingForDeliveryAreSeenWithoutBeingHandled)
{
    FormFixture f;
    TEdit* edit = f.Add<TEdit>(10, 10, 80, 21);
    std::vector<Word> keys;
    edit->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { keys.push_back(Key); };
    f.ShowForm();
    edit->SetFocus();
    f.Driver.ProcessEvents();

    f.Driver.QueueKey('A');
    f.Driver.QueueKey(VK_ESCAPE);
    TMsg msg;
    EXPECT_FALSE(PeekMessage(msg, edit->GetHandle(), WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessage(msg, edit->GetHandle(), WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, WPARAM('A'));
    EXPECT_TRUE(keys.empty()) << "seen, not handled";
    ASSERT_TRUE(PeekMessage(msg, edit->GetHandle(), WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, WPARAM('A')) << "still there";

    f.Driver.ProcessEvents();
    EXPECT_EQ(keys, (std::vector<Word>{'A', VK_ESCAPE}));
    EXPECT_EQ(edit->GetText(), "a");
    EXPECT_FALSE(PeekMessage(msg, 0, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
}

// A key press waits for one control, not for its neighbour, whether it was
// posted or is still on its way; a key release alone is no press.
TEST(InputPeek, AKeyPressWaitsForItsControlOnly)
{
    FormFixture f;
    TEdit* edit = f.Add<TEdit>(10, 10, 80, 21);
    TEdit* other = f.Add<TEdit>(10, 40, 80, 21);
    f.ShowForm();
    edit->SetFocus();
    f.Driver.ProcessEvents();

    const struct {
        const char* Source;
        std::function<void()> Send;
        bool Waits;
    } cases[] = {
        {"a key on its way", [&] { f.Driver.QueueKey('A'); }, true},
        {"a posted key-down", [&] { PostMessage(edit->GetHandle(), WM_KEYDOWN, 'B', 0); }, true},
        {"a posted character", [&] { PostMessage(edit->GetHandle(), WM_CHAR, WPARAM(u'c'), 0); }, true},
        {"a posted key release", [&] { PostMessage(edit->GetHandle(), WM_KEYUP, 'D', 0); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source);
        c.Send();
        EXPECT_EQ(KeyPressWaiting(edit->GetHandle()), c.Waits);
        EXPECT_EQ(KeyPressWaiting(0), c.Waits);
        EXPECT_FALSE(KeyPressWaiting(other->GetHandle()));
        f.Driver.ProcessEvents();
        EXPECT_FALSE(KeyPressWaiting(edit->GetHandle())) << "delivered";
    }
    EXPECT_EQ(edit->GetText(), "ac") << "the key on its way was typed once";
}
