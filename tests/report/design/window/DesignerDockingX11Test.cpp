// The inspector floated and docked back with a real mouse on a real X
// server (run under xvfb-run with the xcb platform; skipped on any other
// platform): xdotool presses on its caption, moves and releases over the
// workspace, then double-clicks the floating window's caption; the same
// drag right after a popup menu closed, by a click elsewhere, by Esc or by
// the drag's own press.
#include "DesignerFixture.h"
#include "zmoDesgnCtrls.h"
#include "X11Desktop.h"

#include <QApplication>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using X11Desktop::OnX11;
using X11Desktop::XDoTool;

QStringList MoveTo(const TPoint& P)
{
    return X11Desktop::MoveTo(P.X, P.Y);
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
        X11Desktop::WaitFor(
            [&] { return Form.Widget()->windowHandle() && Form.Widget()->windowHandle()->isExposed(); });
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
        // The right press on the workspace opens its menu. A left click
        // elsewhere on the workspace closes it, its release sent before the
        // program has seen its press, and the drag follows; or Esc closes it
        // and the drag follows (one run of xdotool, as the menu's own loop
        // runs while it is up); or the left press on the caption closes it,
        // and the whole drag is over before the program has seen that press.
        enum class TClosedBy { ClickElsewhere, Esc, TheDragsPress };
        const QStringList openMenu = MoveTo(workspace) + QStringList{QStringLiteral("click"), QStringLiteral("3")};
        const QStringList byEsc{QStringLiteral("sleep"), QStringLiteral("0.5"), QStringLiteral("key"),
                                QStringLiteral("Escape"), QStringLiteral("sleep"), QStringLiteral("0.3")};
        // Above and left of the menu, which opens below and right of the press.
        const QStringList clickElsewhere =
            MoveTo(Point(workspace.X - 80, workspace.Y - 60)) + QStringList{QStringLiteral("click"), QStringLiteral("1")};
        for (const TClosedBy closedBy : {TClosedBy::ClickElsewhere, TClosedBy::Esc, TClosedBy::TheDragsPress}) {
            const char* const how = closedBy == TClosedBy::ClickElsewhere ? "a click elsewhere"
                                    : closedBy == TClosedBy::Esc          ? "Esc"
                                                                          : "the press";
            popups = 0;
            const TPoint dropped = Point(workspace.X + 100, workspace.Y);
            const QStringList drag = DragArguments(inspector->ClientToScreen(Point(30, -8)), dropped);
            const auto floats = [&] { return FloatingDockHost(inspector) != nullptr; };
            switch (closedBy) {
            case TClosedBy::ClickElsewhere:
                whileUp = clickElsewhere;
                EXPECT_TRUE(XDoTool(openMenu, [&] { return popups == 1 && !QApplication::activePopupWidget(); }))
                    << "the menu opened and closed";
                Driver.ProcessEvents();
                EXPECT_TRUE(XDoTool(drag, floats)) << "floats, the menu closed by " << how;
                break;
            case TClosedBy::Esc:
                whileUp = {};
                EXPECT_TRUE(XDoTool(openMenu + byEsc + drag, floats)) << "floats, the menu closed by " << how;
                break;
            case TClosedBy::TheDragsPress:
                whileUp = drag;
                EXPECT_TRUE(XDoTool(openMenu, floats)) << "floats, the menu closed by " << how;
                break;
            }
            if (const TFloatingDockForm* host = FloatingDockHost(inspector))
                EXPECT_TRUE(PtInRect(Bounds(host->GetLeft(), host->GetTop(), host->GetWidth(), host->GetHeight()), dropped))
                    << "where the mouse let it go, the menu closed by " << how;
            EXPECT_EQ(popups, 1);
            EXPECT_FALSE(QApplication::activePopupWidget());
            ManualDock(inspector, Form.LeftDockSite2);
            Driver.ProcessEvents();
        }
        Form.Close();
    });
}
