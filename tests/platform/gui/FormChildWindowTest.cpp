// A top-level form put into another window as a child and back.
#include "ControlFixtures.h"

#include <gtest/gtest.h>

namespace {

// Puts a top-level form into another form as a child window and takes it out again, checking that
// its bounds, frame and visibility hold and that it outlives its host. The form class used for
// this logs move, size and end-of-drag messages in order; the log is cleared before each action to
// be checked.
class TNoticedForm : public TForm {
    T_CLASS(TNoticedForm, TForm)
public:
    using TForm::TForm;
    std::vector<String> Heard;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_MOVE, TMessageView, WMMove)
        MESSAGE_HANDLER(WM_SIZE, TMessageView, WMSize)
        MESSAGE_HANDLER(WM_EXITSIZEMOVE, TMessageView, WMExitSizeMove)
    END_MESSAGE_MAP

private:
    void Note(TMessageView& Message, const char* What)
    {
        Heard.push_back(QString::fromLatin1(What));
        // Passes the message on after logging it; otherwise the form's normal handling would not
        // run.
        inherited::Dispatch(Message.Message);
    }
    void WMMove(TMessageView& Message) { Note(Message, "move"); }
    void WMSize(TMessageView& Message) { Note(Message, "size"); }
    void WMExitSizeMove(TMessageView& Message) { Note(Message, "end"); }
};

} // namespace

TEST(FormChildWindow, GoesIntoAnotherWindowAndBackKeepingItsBounds)
{
    TGuiDriver driver;
    TForm host(nullptr);
    host.SetBounds(100, 100, 800, 600);
    host.Show();
    TNoticedForm dialog(nullptr);
    dialog.SetBorderStyle(bsSizeable);
    dialog.SetBounds(265, 150, 300, 200);
    dialog.Show();

    dialog.SetParent(&host);
    ASSERT_TRUE(dialog.Widget());
    EXPECT_FALSE(dialog.Widget()->isWindow());
    EXPECT_EQ(dialog.Widget()->parentWidget(), host.Widget());
    EXPECT_TRUE(dialog.Widget()->isVisible());
    EXPECT_EQ(dialog.GetBoundsRect(), Rect(265, 150, 565, 350));
    // The sizeable frame takes 8 pixels across and 27 down.
    EXPECT_EQ(dialog.GetClientWidth(), 292);
    EXPECT_EQ(dialog.GetClientHeight(), 173);
    // The frame is the form's own: its client area lies inside the host's.
    const TPoint hostOrigin = host.ClientToScreen(Point(0, 0));
    // 265 + 4 for the left edge, and 150 + 23 for the edge and caption above the client area.
    EXPECT_EQ(dialog.ClientToScreen(Point(0, 0)), Point(hostOrigin.X + 269, hostOrigin.Y + 173));

    // Moved in code: the move notice; dragged by its caption: moves, then
    // one end notice when the button goes up.
    dialog.Heard.clear();
    dialog.SetBounds(20, 30, 300, 200);
    EXPECT_EQ(dialog.Heard, std::vector<String>{"move"});
    dialog.Heard.clear();
    // A negative y lies above the client area, on the caption. The pointer moves by 30 and 15,
    // which takes the form from (20, 30) to (50, 45).
    driver.MouseDown(&dialog, Point(100, -10));
    driver.MouseMove(&dialog, Point(130, 5), {ssLeft});
    // The form has followed: the pointer is on its caption again.
    driver.MouseUp(&dialog, Point(100, -10));
    EXPECT_EQ(dialog.GetBoundsRect(), Rect(50, 45, 350, 245));
    ASSERT_FALSE(dialog.Heard.empty());
    EXPECT_EQ(dialog.Heard.back(), "end");
    EXPECT_EQ(std::count(dialog.Heard.begin(), dialog.Heard.end(), "end"), 1);
    dialog.Heard.clear();
    // The position stays the same, so no move is reported.
    dialog.SetBounds(50, 45, 320, 210);
    EXPECT_EQ(dialog.Heard, std::vector<String>{"size"});

    dialog.SetParent(nullptr);
    ASSERT_TRUE(dialog.Widget());
    EXPECT_TRUE(dialog.Widget()->isWindow());
    EXPECT_TRUE(dialog.Widget()->isVisible());
    EXPECT_EQ(dialog.GetBoundsRect(), Rect(50, 45, 370, 255));
    EXPECT_EQ(dialog.ClientToScreen(Point(0, 0)), Point(54, 68));
    dialog.Hide();
    EXPECT_FALSE(dialog.Widget()->isVisible());
}

TEST(FormChildWindow, AHiddenFormStaysHiddenAndGoesWithItsHost)
{
    TGuiDriver driver;
    // Held by pointer so that the host can be destroyed while the dialog still lives.
    auto host = std::make_unique<TForm>(nullptr);
    host->SetBounds(0, 0, 400, 300);
    host->Show();
    TForm dialog(nullptr);
    dialog.SetBounds(10, 10, 100, 80);
    dialog.SetParent(host.get());
    EXPECT_FALSE(dialog.GetVisible());
    dialog.Show();
    EXPECT_TRUE(dialog.Widget()->isVisible());
    EXPECT_EQ(dialog.Widget()->parentWidget(), host->Widget());
    // The dialog is a local object: the host must let go of it, not delete it.
    host.reset();
    EXPECT_EQ(dialog.GetParent(), nullptr);
}
