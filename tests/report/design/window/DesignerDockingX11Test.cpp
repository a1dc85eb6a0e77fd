// The inspector floated and docked back with a real mouse on a real X
// server (run under xvfb-run with the xcb platform; skipped on any other
// platform): xdotool presses on its caption, moves and releases over the
// workspace, then double-clicks the floating window's caption.
#include "DesignerFixture.h"
#include "zmoDesgnCtrls.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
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
};

} // namespace

TEST_F(DesignerDockingX11, TheInspectorFloatsAndDocksBackByMouse)
{
    if (!OnX11())
        GTEST_SKIP() << "needs a real X server";
    Design([&](TzmoDesignerForm& Form) {
        // The window is on the screen before the mouse comes.
        QElapsedTimer shown;
        shown.start();
        while (!(Form.Widget()->windowHandle() && Form.Widget()->windowHandle()->isExposed()) && shown.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        Driver.ProcessEvents();
        TForm* inspector = Form.Inspector;
        const TPoint caption = inspector->ClientToScreen(Point(30, -8));
        const TPoint workspace = Form.ScrollBox->ClientToScreen(Point(200, 200));
        QStringList drag = MoveTo(caption) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")};
        drag += MoveTo(Point(caption.X + 20, caption.Y + 20)) + MoveTo(workspace);
        drag += QStringList{QStringLiteral("mouseup"), QStringLiteral("1")};
        EXPECT_TRUE(XDoTool(drag, [&] { return FloatingDockHost(inspector) != nullptr; })) << "floats";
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
