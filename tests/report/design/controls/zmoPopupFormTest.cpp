// The popup window of the designer's pickers and lists: its look, and
// closing when it loses the activation, with the close time it leaves.
#include "zmoPopupForm.h"

#include "GuiDriver.h"

#include <QWidget>

#include <gtest/gtest.h>

TEST(PopupForm, IsAFramelessStayOnTopToolWindowInTahoma)
{
    TGuiDriver driver;
    auto* popup = new TzmoPopupForm(nullptr);
    // Creates the window without showing it, so that its flags can be read.
    popup->HandleNeeded();
    const Qt::WindowFlags flags = popup->Widget()->windowFlags();
    // Qt::Tool is a value of several bits that other window types share, so the type is masked out
    // and compared as a whole.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(popup->GetColor(), clBtnFace);
    EXPECT_EQ(popup->GetFont()->GetName(), u"Tahoma"_qs);
    // At 96 dots per inch 11 pixels are 8.25 points, which gives the size of 8 below.
    EXPECT_EQ(popup->GetFont()->GetHeight(), -11);
    EXPECT_EQ(popup->GetFont()->GetSize(), 8);
    delete popup;
}

TEST(PopupForm, LosingTheActivationRecordsTheTimeAndFreesIt)
{
    TGuiDriver driver;
    TForm designer(nullptr);
    designer.Show();
    driver.ProcessEvents();

    auto* first = new TzmoPopupForm(nullptr);
    bool freed = false;
    first->OnDestroy = [&](TObject*) { freed = true; };
    first->Show();
    driver.ProcessEvents();
    ASSERT_EQ(Screen->GetActiveForm(), first);
    // Moves the clock on so that the closing time differs from the opening time.
    driver.Advance(700);
    // Read before the popup closes; the exact comparison below works because the test's clock
    // stands still until the next Advance.
    const DWORD closedAt = GetTickCount();
    designer.Show(); // the user clicks in the designer
    driver.ProcessEvents();
    EXPECT_TRUE(freed);
    EXPECT_EQ(LastPopupCloseTime(), closedAt);

    driver.Advance(50);
    auto* second = new TzmoPopupForm(nullptr);
    second->Show();
    driver.ProcessEvents();
    EXPECT_EQ(LastPopupCloseTime(), closedAt) << "one time for every popup";
    EXPECT_EQ(GetTickCount() - LastPopupCloseTime(), 50u);
    designer.Show();
    driver.ProcessEvents();
    EXPECT_EQ(LastPopupCloseTime(), closedAt + 50);
}

TEST(PopupForm, StaysOpenWhileItsDialogHasTheActivation)
{
    TGuiDriver driver;
    TForm designer(nullptr);
    designer.Show();
    auto* popup = new TzmoPopupForm(nullptr);
    bool freed = false;
    popup->OnDestroy = [&](TObject*) { freed = true; };
    popup->Show();
    driver.ProcessEvents();
    // Has to be set before the activation moves, since the popup decides when it loses it.
    popup->SetDialogOpen(true);
    designer.Show();
    driver.ProcessEvents();
    EXPECT_FALSE(freed);
    EXPECT_TRUE(popup->GetVisible());
    popup->SetDialogOpen(false);
    // Clearing the flag does not close the popup. It needs the activation back first, so that it
    // can lose it again below.
    popup->Show();
    driver.ProcessEvents();
    designer.Show();
    driver.ProcessEvents();
    EXPECT_TRUE(freed);
}
