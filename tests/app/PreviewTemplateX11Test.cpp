// "Show template" reached with the mouse on a real X server (run under
// xvfb-run with the xcb platform; skipped on any other platform): xdotool
// presses and releases the right button on the preview's 编辑页面, the
// hidden menu opens instead of the preview's own context menu, and a
// click on its item opens the template designer.
#include "JournalReportFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QTimer>

namespace {

bool OnX11()
{
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

// Starts xdotool with Arguments; the caller goes on serving events.
void XDoTool(QProcess& Process, const QStringList& Arguments)
{
    Process.start(QStringLiteral("xdotool"), Arguments);
    Process.waitForStarted(5000);
}

QStringList At(const QPoint& P)
{
    return {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(P.x()), QString::number(P.y())};
}

} // namespace

TEST_F(JournalReportTest, ShowTemplateOpensFromTheRightButtonOnEdit)
{
    if (!OnX11())
        GTEST_SKIP() << "needs a real X server";
    ShowJournal(3);
    QStringList menuItems;
    bool designerOpened = false;
    WithPreview(
        [&](TzmoPreviewForm& Preview) {
            const TPoint button =
                Preview.DesignerB->ClientToScreen(Point(Preview.DesignerB->GetWidth() / 2, Preview.DesignerB->GetHeight() / 2));
            QProcess press, choose;
            // The menu runs a loop of its own: it is looked at and chosen
            // in from a timer.
            QTimer chooser;
            chooser.setInterval(50);
            QObject::connect(&chooser, &QTimer::timeout, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu || !menuItems.isEmpty())
                    return;
                for (QAction* action : menu->actions())
                    menuItems << action->text();
                const QPoint item = menu->mapToGlobal(menu->actionGeometry(menu->actions().constFirst()).center());
                XDoTool(choose, At(item) + QStringList{QStringLiteral("click"), QStringLiteral("1")});
            });
            chooser.start();
            XDoTool(press, At(QPoint(button.X, button.Y)) + QStringList{QStringLiteral("click"), QStringLiteral("3")});
            QElapsedTimer timer;
            timer.start();
            while (!designerOpened && timer.elapsed() < 20000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            chooser.stop();
            // A menu left open (the wrong one) closes.
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            press.waitForFinished(5000);
            choose.waitForFinished(5000);
        },
        [&](TzmoDesignerForm& Designer) {
            designerOpened = true;
            EXPECT_GT(Designer.Report->PagesCount(), 1) << "the template, not the one page";
        });
    EXPECT_EQ(menuItems, QStringList{QStringLiteral(u"显示模板")}) << "the menu that opened";
    EXPECT_TRUE(designerOpened);
}
