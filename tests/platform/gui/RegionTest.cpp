// Window regions and windows floating over another window's client area.
#include "ControlFixtures.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// A size grip in the bottom-right corner of its host: a triangular window
// over the host's client area, not one of the host's controls.
class TCornerGrip : public TCustomControl {
    T_CLASS(TCornerGrip, TCustomControl)
public:
    using TCustomControl::TCustomControl;
    void ApplyTriangle()
    {
        const Integer w = GetWidth(), h = GetHeight();
        const TPoint points[] = {Point(0, h), Point(w, h), Point(w, 0)};
        SetWindowRgn(GetHandle(), CreatePolygonRgn(points, 3, WINDING), true);
    }
};

} // namespace

TEST(Region, FloatingWindowStandsOverItsHostWithoutBeingItsControl)
{
    FormFixture f;
    f.Form->SetBorderStyle(bsNone);
    f.Form->SetBounds(100, 50, 200, 150);
    TCornerGrip grip(nullptr);
    grip.SetParentWindow(f.Form->GetHandle());
    grip.SetBounds(184, 134, 16, 16);
    f.ShowForm();
    grip.HandleNeeded();
    EXPECT_EQ(f.Form->ControlCount(), 0);
    EXPECT_EQ(GetParent(grip.GetHandle()), f.Form->GetHandle());
    EXPECT_EQ(grip.Widget()->parentWidget(), f.Form->Widget());
    EXPECT_TRUE(grip.Widget()->isVisible());
    EXPECT_EQ(grip.ClientToScreen(Point(0, 0)), Point(284, 184));
    TRect window;
    GetWindowRect(grip.GetHandle(), window);
    EXPECT_EQ(window, Rect(284, 184, 300, 200));

    // The host going away takes the floating window's window with it.
    f.Form->DestroyHandle();
    EXPECT_FALSE(grip.HandleAllocated());
}

TEST(Region, PolygonRegionLimitsHitTestAndMouse)
{
    FormFixture f;
    f.Form->SetBorderStyle(bsNone);
    f.Form->SetBounds(0, 0, 200, 150);
    TCornerGrip grip(nullptr);
    grip.SetParentWindow(f.Form->GetHandle());
    grip.SetBounds(100, 50, 40, 40);
    f.ShowForm();
    grip.ApplyTriangle();

    const HRGN copy = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(grip.GetHandle(), copy), ERROR);
    EXPECT_TRUE(PtInRegion(copy, 35, 35));
    EXPECT_FALSE(PtInRegion(copy, 5, 5));
    DeleteObject(copy);

    auto hitAt = [&](Integer x, Integer y) {
        const TPoint s = grip.ClientToScreen(Point(x, y));
        return grip.Perform(WM_NCHITTEST, 0, PointToLParam(s.X, s.Y));
    };
    EXPECT_EQ(hitAt(35, 35), HTCLIENT);
    EXPECT_EQ(hitAt(5, 5), HTNOWHERE) << "outside the triangle";
    // The mouse goes through where the region leaves the window out.
    EXPECT_EQ(FindVCLWindow(grip.ClientToScreen(Point(35, 35))), &grip);
    EXPECT_EQ(FindVCLWindow(grip.ClientToScreen(Point(5, 5))), f.Form.get());

    SetWindowRgn(grip.GetHandle(), 0, true);
    EXPECT_EQ(hitAt(5, 5), HTCLIENT);
}
