// A modal form takes the user's input from the windows shown before it;
// one of them can be enabled again while the modal loop runs, and the loop's
// end enables the rest.
#include "ControlFixtures.h"
#include "StdCtrls.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

namespace {

// A click as the window system delivers it (spontaneous), unlike the test
// driver's sent events.
void UserClick(TWinControl* Control)
{
    // The point is in the widget's own coordinates, so the target must be larger than 5 x 5 for
    // the click to land inside it.
    QWidget* widget = Control->Widget();
    const QPointF at(5, 5);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The fifth argument is the buttons held after the event: left during the press, none once
        // it is released.
        QMouseEvent e(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QSpontaneKeyEvent::setSpontaneous(&e);
        QCoreApplication::instance()->notify(widget, &e); // sendEvent would clear the mark
    }
}

} // namespace

TEST(ModalWindowDisabling, AWindowEnabledDuringTheLoopTakesInputAgain)
{
    FormFixture f;
    auto* button = f.Add<TButton>(8, 8, 90, 25);
    // A running total for the whole test. Each blocked click must leave it as it was, and each one
    // let through adds one, so it ends at 4.
    Integer clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    f.ShowForm();
    UserClick(button);
    ASSERT_EQ(clicks, 1) << "a user click reaches an enabled window";

    TForm modal(nullptr);
    modal.SetCaption(QStringLiteral("Modal"));
    auto* later = new TForm(nullptr); // shown after the loop began
    f.Driver.OnModal([&](TCustomForm&) {
        const HWND main = f.Form->GetHandle();
        EXPECT_FALSE(IsWindowEnabled(main));
        EXPECT_TRUE(f.Form->GetEnabled()) << "the property is left alone";
        UserClick(button);
        EXPECT_EQ(clicks, 1) << "blocked while the modal loop runs";
        f.Driver.Click(button, Point(5, 5));
        EXPECT_EQ(clicks, 2) << "events the program sends itself still arrive";

        later->Show();
        EXPECT_TRUE(IsWindowEnabled(later->GetHandle())) << "windows made later take input";

        // EnableWindow returns whether the window was disabled before the call, not whether the
        // call worked. It is true here, and false below, where the window is enabled until that
        // call.
        EXPECT_TRUE(EnableWindow(main, true)) << "it was disabled";
        EXPECT_TRUE(IsWindowEnabled(main));
        UserClick(button);
        EXPECT_EQ(clicks, 3);
        // Disabling the window by hand leaves it disabled when the loop ends, so the check after
        // ShowModal still has something to prove.
        EXPECT_FALSE(EnableWindow(main, false));
        UserClick(button);
        EXPECT_EQ(clicks, 3) << "disabled again";
    });
    // The handler sets no modal result, and the loop still returns mrCancel.
    EXPECT_EQ(modal.ShowModal(), mrCancel);
    EXPECT_TRUE(IsWindowEnabled(f.Form->GetHandle())) << "the loop's end enables what it disabled";
    UserClick(button);
    EXPECT_EQ(clicks, 4);
    delete later;
}

TEST(ModalWindowDisabling, NestedLoopsEachGiveBackTheirOwnWindows)
{
    FormFixture f;
    f.ShowForm();
    TForm outer(nullptr), inner(nullptr);
    outer.SetCaption(QStringLiteral("Outer"));
    inner.SetCaption(QStringLiteral("Inner"));
    // This handler runs for both forms. The call for the inner one happens inside the call for the
    // outer one, while inner.ShowModal() is running.
    f.Driver.OnModal([&](TCustomForm& Form) {
        // The inner form must return here; going on would make it show itself again from its own
        // loop.
        if (&Form != &outer) {
            EXPECT_FALSE(IsWindowEnabled(outer.GetHandle()));
            EXPECT_FALSE(IsWindowEnabled(f.Form->GetHandle()));
            return;
        }
        EXPECT_TRUE(IsWindowEnabled(outer.GetHandle()));
        inner.ShowModal();
        EXPECT_TRUE(IsWindowEnabled(outer.GetHandle())) << "the inner loop gave it back";
        EXPECT_FALSE(IsWindowEnabled(f.Form->GetHandle())) << "still the outer loop's";
    });
    outer.ShowModal();
    EXPECT_TRUE(IsWindowEnabled(f.Form->GetHandle()));
}
