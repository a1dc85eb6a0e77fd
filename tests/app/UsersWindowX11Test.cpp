// 用户设置 on a real X server under a window manager (run under xvfb-run with
// openbox and the xcb platform; skipped elsewhere): the modal window names
// the main window its owner, so a click on the main window, which the modal
// window disabled, leaves it on top and active.
#include "UsersFixture.h"
#include "X11Desktop.h"

#include <QApplication>

using namespace X11Desktop;

TEST_F(LoggedInTest, AClickOnTheMainWindowLeavesTheUsersWindowOnTopAndActive)
{
    if (!OnX11() || !WindowManagerRuns())
        GTEST_SKIP() << "needs a real X server with a window manager";
    bool looked = false;
    Driver.OnModal([&](TCustomForm& Form) {
        if (&Form != Form6)
            return;
        looked = true;
        QWidget* dialog = Form6->Widget();
        QWidget* main = Form1->Widget();
        const auto onTopAndActive = [&] {
            return StackedAbove(dialog->winId(), main->winId()) && ActiveWindow() == dialog->winId() &&
                   QApplication::activeWindow() == dialog;
        };
        ASSERT_TRUE(WaitFor(onTopAndActive)) << "shown on top and active";
        const QPoint free = Uncovered(*main, *dialog);
        ASSERT_FALSE(free.isNull()) << "a part of the main window to click";
        ASSERT_TRUE(ClickOn(*main, free));
        EXPECT_TRUE(WaitFor(onTopAndActive, 3000)) << "still on top and active after the click";
    });
    Driver.Click(Form1->ToolButton4, Point(5, 5));
    Driver.OnModal(nullptr);
    EXPECT_TRUE(looked);
}
