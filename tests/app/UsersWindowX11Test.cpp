// 用户设置 on a real X server under a window manager (run under xvfb-run with
// openbox and the xcb platform; skipped elsewhere): the modal window names
// the main window its owner, so a click on the main window, which the modal
// window disabled, leaves it on top and active; a message box over it asks
// for no minimise or maximise, and is minimised only with its owner.
#include "Dialogs.h"
#include "UsersFixture.h"
#include "X11Desktop.h"

#include <QApplication>
#include <QWindow>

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

static bool Hidden(WId Window)
{
    return WindowAtoms(Window, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_HIDDEN"));
}

// Where the window manager offers to minimise a modal box anyway, the box
// goes with the window it blocks, and both come back together: the box is
// never out of sight while its owner waits for it.
static void MinimiseTakesItsOwnerAlong(WId Box, WId Owner)
{
    const QString box = QString::number(Box);
    EXPECT_TRUE(XDoTool({QStringLiteral("windowminimize"), box}, [&] { return Hidden(Box) && Hidden(Owner); }))
        << "the owner is minimised with its box";
    EXPECT_TRUE(XDoTool({QStringLiteral("windowactivate"), box}, [&] { return !Hidden(Box) && !Hidden(Owner); }))
        << "and comes back with it";
}

// A message box over 用户设置, as the program's own boxes and the layer's
// message dialogs show: a dialog that belongs to the window it was opened
// from, asking the window manager (Motif hints) for a title bar that closes
// and moves it, without minimise or maximise. Openbox honours the fixed
// size (no maximise) but gives every dialog its minimise button whatever
// the hints ask, as it does for any program's dialogs.
TEST_F(LoggedInTest, AMessageBoxAsksOnlyToCloseAndMove)
{
    if (!OnX11() || !WindowManagerRuns())
        GTEST_SKIP() << "needs a real X server with a window manager";
    // _MOTIF_WM_HINTS: flags (1 functions, 2 decorations), functions (2
    // resize, 4 move, 8 minimise, 16 maximise, 32 close), decorations (32
    // minimise, 64 maximise).
    constexpr uint32_t functionsFlag = 1, decorationsFlag = 2;
    constexpr uint32_t moveFunction = 4, minimiseFunction = 8, maximiseFunction = 16, closeFunction = 32;
    constexpr uint32_t minimiseButton = 32, maximiseButton = 64;
    int looked = 0;
    Driver.OnModal([&](TCustomForm& Form) {
        if (&Form != Form6)
            return;
        ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == Form6->Widget(); }))
            << "a box is opened from the active window";
        const auto look = [&](QWidget& Box) {
            ++looked;
            const WId box = Box.winId();
            ASSERT_TRUE(WaitFor([&] { return !WindowAtoms(box, "_NET_WM_ALLOWED_ACTIONS").isEmpty(); }))
                << "managed by the window manager";
            EXPECT_EQ(WindowAtoms(box, "_NET_WM_WINDOW_TYPE").value(0), QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG"));
            EXPECT_EQ(Box.windowHandle()->transientParent(), Form6->Widget()->windowHandle());
            const std::vector<uint32_t> hints = WindowValues(box, "_MOTIF_WM_HINTS");
            ASSERT_GE(hints.size(), 3u);
            EXPECT_EQ(hints[0] & (functionsFlag | decorationsFlag), functionsFlag | decorationsFlag);
            EXPECT_EQ(hints[1] & (moveFunction | closeFunction), moveFunction | closeFunction);
            EXPECT_EQ(hints[1] & (minimiseFunction | maximiseFunction), 0u);
            EXPECT_EQ(hints[2] & (minimiseButton | maximiseButton), 0u);
            const QStringList allowed = WindowAtoms(box, "_NET_WM_ALLOWED_ACTIONS");
            EXPECT_TRUE(allowed.contains(QStringLiteral("_NET_WM_ACTION_CLOSE"))) << allowed.join(u' ').toStdString();
            for (const char* action : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
                EXPECT_FALSE(allowed.contains(QString::fromLatin1(action))) << action;
            if (allowed.contains(QStringLiteral("_NET_WM_ACTION_MINIMIZE")))
                MinimiseTakesItsOwnerAlong(box, Form6->Widget()->winId());
        };
        Driver.ShowNextBox(look);
        Application->MessageBox(QStringLiteral(u"已保存"), QStringLiteral(u"你好!"), MB_OK | MB_ICONASTERISK);
        Driver.ShowNextBox(look);
        MessageDlg(QStringLiteral(u"删除吗?"), mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, 0);
    });
    Driver.Click(Form1->ToolButton4, Point(5, 5));
    Driver.OnModal(nullptr);
    EXPECT_EQ(looked, 2);
}
