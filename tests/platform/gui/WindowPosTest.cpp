// SetWindowPos, the displays and their work areas, the system version.
#include "ControlFixtures.h"

#include <QScopeGuard>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A window that counts its paints and takes a frame of FrameWidth pixels
// through WM_NCCALCSIZE.
class TCountingWindow : public TCustomControl {
    T_CLASS(TCountingWindow, TCustomControl)
public:
    using TCustomControl::TCustomControl;
    // Tests set this back to 0 before the step they measure.
    int Paints = 0;
    // Changing this alone moves nothing; the frame is read when WM_NCCALCSIZE arrives.
    Integer FrameWidth = 0;

protected:
    void Paint() override { ++Paints; }
    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_NCCALCSIZE, TMessageView, WMNCCalcSize)
    END_MESSAGE_MAP
    void WMNCCalcSize(TMessageView& Message)
    {
        // The rectangle is used as four widths, one for each side, so FrameWidth is added to right
        // and bottom as well and not subtracted from them.
        auto* inset = reinterpret_cast<TRect*>(Message.Message.LParam); // frame widths
        *inset = Rect(inset->Left + FrameWidth, inset->Top + FrameWidth, inset->Right + FrameWidth,
                      inset->Bottom + FrameWidth);
    }
};

// Popup has no owner, so the unique_ptr frees it, and as a member of the derived struct it goes
// before the form and the driver of the base.
struct WindowPosFixture : FormFixture {
    TTestEdit* Edit = Add<TTestEdit>(10, 10, 100, 20);
    std::unique_ptr<TCountingWindow> Popup{new TCountingWindow(nullptr)};

    // The form is shown and Edit focused before Popup gets its handle, so a test can tell whether
    // placing Popup took the focus away.
    WindowPosFixture()
    {
        ShowForm();
        Edit->SetFocus();
        Popup->HandleNeeded();
        Driver.ProcessEvents();
    }
    void Place(HWND insertAfter, Integer x, Integer y, Integer cx, Integer cy, UINT flags)
    {
        SetWindowPos(Popup->GetHandle(), insertAfter, x, y, cx, cy, flags);
        // Paints and focus changes that wait in the queue are carried out here, so a test can
        // check them as soon as Place returns.
        Driver.ProcessEvents();
    }
};

} // namespace

TEST(SetWindowPos, AShowWithoutActivationLeavesTheFocusWhereItWas)
{
    WindowPosFixture f;
    const HWND focused = GetFocus();
    // Without the focus on Edit at the start, the comparison after the call would prove nothing.
    ASSERT_EQ(focused, f.Edit->GetHandle());
    f.Place(HWND_TOPMOST, 200, 150, 80, 60, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    EXPECT_TRUE(IsWindowVisible(f.Popup->GetHandle()));
    EXPECT_EQ(f.Popup->GetBoundsRect(), Bounds(200, 150, 80, 60));
    EXPECT_EQ(GetFocus(), focused);
    EXPECT_EQ(Screen->GetActiveForm(), f.Form.get());

}

TEST(SetWindowPos, AMoveWithoutRedrawPaintsNothing)
{
    WindowPosFixture f;
    f.Place(HWND_TOP, 10, 10, 50, 40, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // The window must have painted once, or the zero below could come from a window that does not
    // paint at all.
    ASSERT_GT(f.Popup->Paints, 0);
    f.Popup->Paints = 0;
    // The size grows from 50 x 40 to 70 x 50, which would normally call for a paint; SWP_NOREDRAW
    // has to hold it back.
    f.Place(HWND_TOP, 30, 20, 70, 50, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    EXPECT_EQ(f.Popup->GetBoundsRect(), Bounds(30, 20, 70, 50));
    EXPECT_EQ(f.Popup->Paints, 0);
    // The counter-check: another change of size, this time without SWP_NOREDRAW, does paint.
    f.Place(HWND_TOP, 30, 20, 90, 60, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_GT(f.Popup->Paints, 0);
}

TEST(SetWindowPos, AHideKeepsPlaceAndSize)
{
    WindowPosFixture f;
    f.Place(HWND_TOP, 40, 50, 60, 70, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // The zeros are ignored because of SWP_NOMOVE and SWP_NOSIZE, so the bounds set by the call
    // before must survive.
    f.Place(HWND_TOP, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_FALSE(IsWindowVisible(f.Popup->GetHandle()));
    EXPECT_EQ(f.Popup->GetBoundsRect(), Bounds(40, 50, 60, 70));
}

TEST(SetWindowPos, ATopmostWindowStaysAboveANormalOne)
{
    WindowPosFixture f;
    f.Place(HWND_TOPMOST, 40, 50, 60, 70, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    TCountingWindow normal(nullptr);
    normal.HandleNeeded();
    // Same rectangle and shown later, so this window would cover Popup if the topmost state did
    // not count.
    SetWindowPos(normal.GetHandle(), HWND_TOP, 40, 50, 60, 70, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    f.Driver.ProcessEvents();
    // The stacking is checked through the widget's flag, not by looking at pixels.
    EXPECT_TRUE(f.Popup->Widget()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(normal.Widget()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(f.Popup->Widget()->isVisible());
    EXPECT_EQ(f.Popup->GetBoundsRect(), Bounds(40, 50, 60, 70));
}

TEST(SetWindowPos, AChangedFrameIsAskedForAgain)
{
    WindowPosFixture f;
    f.Place(HWND_TOP, 0, 0, 50, 40, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    EXPECT_EQ(f.Popup->GetClientRect(), Rect(0, 0, 50, 40));
    f.Popup->FrameWidth = 3;
    // SWP_FRAMECHANGED sends WM_NCCALCSIZE again although neither place nor size changes. A frame
    // of 3 on both sides leaves 50 - 6 = 44 by 40 - 6 = 34, and the client origin moves to (3, 3).
    f.Place(HWND_TOP, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(f.Popup->GetClientRect(), Rect(0, 0, 44, 34));
    EXPECT_EQ(f.Popup->ClientToScreen(Point(0, 0)), Point(3, 3));
}

TEST(Monitors, WorkAreasFollowTheMonitorARectangleLiesOn)
{
    TGuiDriver driver;
    // Two displays side by side, each given as its full rectangle and its work area. The first
    // loses 28 rows at the bottom (768 - 740), the second 30 at the top, so the two work areas
    // cannot be mistaken for each other.
    SetMonitorsForTesting({{Rect(0, 0, 1024, 768), Rect(0, 0, 1024, 740)},
                           {Rect(1024, 0, 2304, 1024), Rect(1024, 30, 2304, 1024)}});
    EXPECT_EQ(Screen->GetWorkAreaRect(), Rect(0, 0, 1024, 740));
    EXPECT_EQ(Screen->GetWidth(), 1024);
    // The third case has 24 columns on the first display (1000 to 1024) and 76 on the second, so
    // the larger share decides. The last two touch neither display and go to the nearest: the
    // fourth is 132 rows below the first but 824 columns left of the second.
    struct Case {
        TRect R;
        TRect Expected;
    } cases[] = {
        {Rect(100, 100, 200, 120), Rect(0, 0, 1024, 740)},      // on the primary one
        {Rect(1100, 500, 1200, 520), Rect(1024, 30, 2304, 1024)}, // on the second
        {Rect(1000, 10, 1100, 30), Rect(1024, 30, 2304, 1024)},   // mostly on the second
        {Rect(100, 900, 200, 920), Rect(0, 0, 1024, 740)},        // below the primary one
        {Rect(2400, 900, 2500, 920), Rect(1024, 30, 2304, 1024)}, // right of the second
    };
    for (const Case& c : cases)
        EXPECT_EQ(Screen->WorkAreaNear(c.R), c.Expected) << c.R.Left << "," << c.R.Top;
    // The list is set apart from the driver, so it is emptied here for the tests that follow.
    SetMonitorsForTesting({});
    EXPECT_EQ(Screen->WorkAreaNear(Rect(0, 0, 10, 10)), Screen->GetWorkAreaRect());
}

TEST(SystemVersion, IsSixOrLater)
{
    EXPECT_TRUE(CheckWin32Version(6, 0));
    EXPECT_TRUE(CheckWin32Version(5, 1));
    // With the two checks above this places the version at 6.0 or later but below 7.
    EXPECT_FALSE(CheckWin32Version(7));
}

TEST(SetWindowPos, NoRedrawLeavesTheWindowAndTheParentUnpainted)
{
    FormFixture f;
    auto* child = f.Add<TCountingWindow>(10, 10, 50, 20);
    f.ShowForm();
    QRegion painted;
    // The hook is told of paints in other windows too, hence the test on the form's handle. QRect
    // takes a width and a height where TRect holds edges, hence the conversion.
    SetPaintHook([&](HWND Wnd, const std::vector<TRect>& Rects) {
        if (Wnd == f.Form->GetHandle())
            for (const TRect& r : Rects)
                painted += QRect(r.Left, r.Top, r.Width(), r.Height());
    });
    // The hook refers to locals of this test. The guard is declared after them and so runs first,
    // also when an assertion leaves early.
    const auto unhook = qScopeGuard([] { SetPaintHook(nullptr); });
    SetWindowPos(child->GetHandle(), HWND_TOP, 100, 40, 60, 20, SWP_SHOWWINDOW | SWP_NOREDRAW);
    // Moving and then hiding the child uncovers parts of the form twice, and with SWP_NOREDRAW
    // neither may cause a paint there.
    SetWindowPos(child->GetHandle(), 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
    f.Driver.ProcessEvents();
    EXPECT_TRUE(painted.isEmpty());
    // Shows the child again without the flag; its size stays 60 x 20 because SWP_NOSIZE ignores
    // the zeros.
    SetWindowPos(child->GetHandle(), 0, 10, 10, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOZORDER);
    f.Driver.ProcessEvents();
    EXPECT_FALSE(painted.isEmpty()) << "without the flag the parent repaints";
}

TEST(WindowLayer, ThePaintHookReportsEachPaintsRegionInClientCoordinates)
{
    FormFixture f;
    auto* window = f.Add<TCountingWindow>(10, 10, 80, 60);
    f.ShowForm();
    std::vector<TRect> reported;
    SetPaintHook([&](HWND Wnd, const std::vector<TRect>& Rects) {
        if (Wnd == window->GetHandle())
            reported.insert(reported.end(), Rects.begin(), Rects.end());
    });
    const auto unhook = qScopeGuard([] { SetPaintHook(nullptr); });
    // The window stands at (10, 10) in the form, so the same area would start at (15, 16) in form
    // coordinates. Getting (5, 6) back shows that the report is relative to the window.
    const TRect part = Rect(5, 6, 25, 16);
    InvalidateRect(window->GetHandle(), &part, false);
    f.Driver.ProcessEvents();
    EXPECT_EQ(reported, std::vector<TRect>{part});
}

TEST(WindowLayer, RedrawWindowRepaintsTheWindowAndWithAllChildrenItsChildren)
{
    FormFixture f;
    auto* parent = f.Add<TCountingWindow>(10, 10, 120, 80);
    auto* child = new TCountingWindow(f.Form.get());
    child->SetParent(parent);
    child->SetBounds(5, 5, 30, 20);
    f.ShowForm();
    // Showing the form has painted both windows, so the counts start afresh.
    parent->Paints = child->Paints = 0;
    // RDW_UPDATENOW paints inside the call, so the parent's count is checked before events are
    // processed. Without RDW_ALLCHILDREN the child stays at 0 even afterwards.
    RedrawWindow(parent->GetHandle(), nullptr, 0, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(parent->Paints, 1) << "painted at once";
    f.Driver.ProcessEvents();
    EXPECT_EQ(child->Paints, 0);
    // No RDW_UPDATENOW here, so the paints wait for ProcessEvents.
    RedrawWindow(parent->GetHandle(), nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    f.Driver.ProcessEvents();
    EXPECT_EQ(parent->Paints, 2);
    EXPECT_EQ(child->Paints, 1);
}

TEST(WindowLayer, TheApplicationWindowOwnsFloatingWindowsWithoutShowing)
{
    TGuiDriver driver;
    const HWND app = Application->GetHandle();
    // Asking again must give the same window, not a new one.
    EXPECT_EQ(Application->GetHandle(), app);
    EXPECT_FALSE(IsWindowVisible(app));
    std::unique_ptr<TCountingWindow> popup(new TCountingWindow(nullptr));
    popup->SetParentWindow(app);
    popup->SetBounds(150, 120, 40, 30);
    popup->HandleNeeded();
    // The application window is the parent, yet the bounds count from the corner of the screen.
    EXPECT_EQ(popup->ClientToScreen(Point(0, 0)), Point(150, 120)) << "stands on the screen";
}

namespace {

// White with a red square on its left half.
class TSquareWindow : public TCustomControl {
public:
    using TCustomControl::TCustomControl;

protected:
    void Paint() override
    {
        GetCanvas()->GetBrush()->SetColor(clWhite);
        // White goes first over the whole area, then red over columns 0 to 9. Right and bottom
        // edges are exclusive, so (9, 9) is red and (10, 3) is white.
        GetCanvas()->FillRect(GetClientRect());
        GetCanvas()->GetBrush()->SetColor(clRed);
        GetCanvas()->FillRect(Rect(0, 0, 10, 10));
    }
};

} // namespace

TEST(WindowLayer, LayeredAttributesGiveOpacityAndAColourKeyRegion)
{
    TGuiDriver driver;
    std::unique_ptr<TSquareWindow> popup(new TSquareWindow(nullptr));
    popup->SetBounds(100, 100, 20, 10);
    popup->HandleNeeded();
    // Fails as long as no attributes have been set.
    EXPECT_FALSE(GetLayeredWindowAttributes(popup->GetHandle(), nullptr, nullptr, nullptr));
    SetLayeredWindowAttributes(popup->GetHandle(), RGB(255, 255, 255), 128, LWA_ALPHA | LWA_COLORKEY);
    popup->Invalidate();
    // The region follows from what Paint drew, so the window is painted before the region is read.
    driver.Grab(popup.get());
    EXPECT_DOUBLE_EQ(popup->Widget()->windowOpacity(), 128 / 255.0);
    const HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(popup->GetHandle(), region), ERROR);
    EXPECT_TRUE(PtInRegion(region, 3, 3));
    EXPECT_TRUE(PtInRegion(region, 9, 9));
    EXPECT_FALSE(PtInRegion(region, 10, 3)) << "the keyed white";
    // Flags of 0 drop both the opacity and the key, whatever the other arguments say.
    SetLayeredWindowAttributes(popup->GetHandle(), 0, 255, 0);
    EXPECT_FALSE(GetLayeredWindowAttributes(popup->GetHandle(), nullptr, nullptr, nullptr));
    EXPECT_EQ(GetWindowRgn(popup->GetHandle(), region), ERROR) << "no key, no region";
    EXPECT_DOUBLE_EQ(popup->Widget()->windowOpacity(), 1.0);
    // GetWindowRgn fills a region that belongs to the caller, so the test deletes it.
    DeleteObject(region);
}

TEST(GetDC, ReleasingAWindowsContextLeavesTheWindowPainting)
{
    TGuiDriver driver;
    std::unique_ptr<TForm> form{new TForm(nullptr)};
    form->SetBounds(100, 100, 200, 120);
    auto* panel = new TTestButton(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(10, 10, 60, 40);
    panel->SetColor(clRed);
    form->Show();
    driver.ProcessEvents();

    const HDC dc = GetDC(panel->GetHandle());
    ASSERT_NE(dc, HDC(0));
    EXPECT_EQ(ReleaseDC(panel->GetHandle(), dc), 1);
    // The new colour forces a paint after the release; a window still tied to the released context
    // would not show blue at its centre.
    panel->SetColor(clBlue);
    driver.ProcessEvents();
    EXPECT_EQ(driver.Grab(panel).pixelColor(30, 20), QColor(Qt::blue));
}
