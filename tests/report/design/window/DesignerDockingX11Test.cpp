// The inspector floated and docked back with a real mouse on a real X
// server (run under xvfb-run with the xcb platform; skipped on any other
// platform): xdotool presses on its caption, moves and releases over the
// workspace, then double-clicks the floating window's caption; the same
// drag right after a popup menu closed, by Esc or by the drag's own press.
#include "DesignerFixture.h"
#include "zmoDesgnCtrls.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

bool OnX11()
{
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

QStringList MoveTo(const TPoint& P)
{
    return {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(P.X), QString::number(P.Y)};
}

// Runs xdotool with Arguments while serving events, until Done holds or
// five seconds have passed.
bool XDoTool(const QStringList& Arguments, const std::function<bool()>& Done)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), Arguments);
    process.waitForStarted(5000);
    QElapsedTimer timer;
    timer.start();
    while (!Done() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    process.waitForFinished(5000);
    return Done();
}

class DesignerDockingX11 : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        new TzmoReportPage(Report.get());
    }
    // Serves events until the window is on the screen.
    void WaitExposed(TzmoDesignerForm& Form)
    {
        QElapsedTimer shown;
        shown.start();
        while (!(Form.Widget()->windowHandle() && Form.Widget()->windowHandle()->isExposed()) && shown.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        Driver.ProcessEvents();
    }
    // A press at From, moves past the threshold and a release at To.
    static QStringList DragArguments(const TPoint& From, const TPoint& To)
    {
        QStringList drag = MoveTo(From) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")};
        drag += MoveTo(Point(From.X + 20, From.Y + 20)) + MoveTo(To);
        return drag + QStringList{QStringLiteral("mouseup"), QStringLiteral("1")};
    }
};

} // namespace

TEST_F(DesignerDockingX11, TheInspectorFloatsAndDocksBackByMouse)
{
    if (!OnX11())
        GTEST_SKIP() << "needs a real X server";
    Design([&](TzmoDesignerForm& Form) {
        WaitExposed(Form);
        TForm* inspector = Form.Inspector;
        const TPoint caption = inspector->ClientToScreen(Point(30, -8));
        const TPoint workspace = Form.ScrollBox->ClientToScreen(Point(200, 200));
        EXPECT_TRUE(XDoTool(DragArguments(caption, workspace), [&] { return FloatingDockHost(inspector) != nullptr; }))
            << "floats";
        TFloatingDockForm* host = FloatingDockHost(inspector);
        if (!host)
            return;
        Driver.ProcessEvents();
        const TPoint hostCaption = Point(host->GetLeft() + 30, host->GetTop() + 10);
        const QStringList twice = MoveTo(hostCaption) + QStringList{QStringLiteral("click"), QStringLiteral("--repeat"),
                                                                     QStringLiteral("2"), QStringLiteral("--delay"),
                                                                     QStringLiteral("80"), QStringLiteral("1")};
        EXPECT_TRUE(XDoTool(twice, [&] { return inspector->GetParent() == Form.LeftDockSite2; })) << "docked back";
        Form.Close();
    });
}

TEST_F(DesignerDockingX11, ACaptionDragRightAfterAPopupMenuClosedFloatsTheWindow)
{
    if (!OnX11())
        GTEST_SKIP() << "needs a real X server";
    Design([&](TzmoDesignerForm& Form) {
        WaitExposed(Form);
        TForm* inspector = Form.Inspector;
        const TPoint workspace = Form.ScrollBox->ClientToScreen(Point(200, 200));
        Integer popups = 0;
        // xdotool's steps run while the menu is up and the program waits.
        QStringList whileUp;
        const TNotifyEvent popup = Form.PagePopup->OnPopup;
        Form.PagePopup->OnPopup = [&](TObject* Sender) {
            ++popups;
            popup(Sender);
            if (!whileUp.isEmpty())
                QTimer::singleShot(300, [steps = whileUp] { QProcess::execute(QStringLiteral("xdotool"), steps); });
        };
        // The right press on the workspace opens its menu. Esc closes it and
        // the drag follows (one run of xdotool, as the menu's own loop runs
        // while it is up); or the left press on the caption closes it, and
        // the whole drag is over before the program has seen that press.
        const QStringList openMenu = MoveTo(workspace) + QStringList{QStringLiteral("click"), QStringLiteral("3")};
        const QStringList byEsc{QStringLiteral("sleep"), QStringLiteral("0.5"), QStringLiteral("key"),
                                QStringLiteral("Escape"), QStringLiteral("sleep"), QStringLiteral("0.3")};
        for (const bool closedByPress : {false, true}) {
            popups = 0;
            const TPoint dropped = Point(workspace.X + 100, workspace.Y);
            const QStringList drag = DragArguments(inspector->ClientToScreen(Point(30, -8)), dropped);
            whileUp = closedByPress ? drag : QStringList{};
            const QStringList steps = closedByPress ? openMenu : openMenu + byEsc + drag;
            EXPECT_TRUE(XDoTool(steps, [&] { return FloatingDockHost(inspector) != nullptr; }))
                << "floats, the menu closed by " << (closedByPress ? "the press" : "Esc");
            if (const TFloatingDockForm* host = FloatingDockHost(inspector))
                EXPECT_TRUE(PtInRect(Bounds(host->GetLeft(), host->GetTop(), host->GetWidth(), host->GetHeight()), dropped))
                    << "where the mouse let it go";
            EXPECT_EQ(popups, 1);
            EXPECT_FALSE(QApplication::activePopupWidget());
            ManualDock(inspector, Form.LeftDockSite2);
            Driver.ProcessEvents();
        }
        Form.Close();
    });
}
