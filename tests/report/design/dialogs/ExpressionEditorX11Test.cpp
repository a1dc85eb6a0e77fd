// Esc in the expression editor on a real X server, where the window system
// gives its text box the focus (run under xvfb-run with the xcb platform;
// skipped on any other platform): xdotool presses the key.
#include "EditorDialogsFixture.h"
#include "zmoEditExpr.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class ExpressionEditorX11 : public EditorDialogsFixture {};

// Serves events until Done holds or five seconds have passed.
bool WaitFor(const std::function<bool()>& Done)
{
    QElapsedTimer timer;
    timer.start();
    while (!Done() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return Done();
}

} // namespace

TEST_F(ExpressionEditorX11, EscInTheFocusedTextBoxClosesIt)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs a real X server";
    Design([&](TzmoDesignerForm& Form) {
        OnDialog = [&](TCustomForm& Dialog) {
            auto& editor = dynamic_cast<TzmoExprEditorForm&>(Dialog);
            ASSERT_TRUE(WaitFor([&] { return editor.Widget()->isActiveWindow() && editor.ExprMemo->Focused(); }));
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
            EXPECT_TRUE(WaitFor([&] { return editor.GetModalResult() != mrNone; }));
            EXPECT_EQ(editor.GetModalResult(), mrCancel);
            EXPECT_EQ(editor.ExprMemo->GetText(), QStringLiteral("[Date]"));
        };
        EXPECT_EQ(Form.InsertExpression(QStringLiteral("[Date]")), String());
        Form.Close();
    });
}
