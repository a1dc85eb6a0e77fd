// Modifier state, the double-click test and clicks waiting in the queue.
#include "GridFixtures.h"
#include "ToolCtrlsQz.h"

#include <gtest/gtest.h>

TEST(DoubleClick, HoldsUpToTheLayersTimeAndDistanceLimits)
{
    // The limits are read from the system, so the cases below hold under any user setting.
    const DWORD time = GetDoubleClickTime();
    const Integer dx = GetSystemMetrics(SM_CXDOUBLECLK);
    const Integer dy = GetSystemMetrics(SM_CYDOUBLECLK);
    const TPoint first = Point(100, 50);
    struct Case {
        TPoint Second;
        DWORD Interval;
        bool Expected;
    };
    // Both limits are inclusive. With limits of 4 pixels and 500 ms, a second press at (104, 46)
    // after 500 ms still counts, while one at x = 105 or after 501 ms does not. Each false row
    // breaks just one limit, so a failure points at the check responsible.
    const Case cases[] = {
        {first, 0, true},
        {first, time, true},
        {first, time + 1, false},
        {Point(100 + dx, 50 - dy), time, true},
        {Point(100 - dx, 50 + dy), 1, true},
        {Point(100 + dx + 1, 50), 1, false},
        {Point(100 - dx - 1, 50), 1, false},
        {Point(100, 50 + dy + 1), 1, false},
        {Point(100, 50 - dy - 1), 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsDoubleClickAt(first, c.Second, c.Interval), c.Expected)
            << c.Second.X << "," << c.Second.Y << " after " << c.Interval;
}

TEST(ShiftState, FollowsTheDriversModifiers)
{
    TwoSiblingsForm f;
    // The closing empty set follows the one with three modifiers and shows that none of them
    // sticks after its release.
    const TShiftState states[] = {{}, {ssShift}, {ssCtrl}, {ssAlt}, {ssShift, ssCtrl, ssAlt}, {}};
    for (const TShiftState& shift : states) {
        f.Driver.KeyDown('A', shift);
        EXPECT_EQ(CurrentShiftState(), shift) << shift.Mask();
        f.Driver.KeyUp('A', shift);
    }
}

namespace {

// The press is posted, not sent, so it waits in the queue until a peek or the event loop takes it.
// The coordinates are relative to the window's client area.
void PostPress(TWinControl* window, Cardinal msg, Integer x, Integer y)
{
    PostMessage(window->GetHandle(), msg, MK_LBUTTON, PointToLParam(x, y));
}

// Counting removes the messages, so a second call returns 0. WM_LBUTTONUP lies inside the range
// and would be counted as well.
Integer QueuedPresses(TWinControl* window)
{
    Integer count = 0;
    TMsg msg;
    while (PeekMessage(msg, window->GetHandle(), WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, PM_REMOVE))
        ++count;
    return count;
}

} // namespace

TEST(WaitingClick, APressOverTheControlIsTakenOffTheQueue)
{
    for (Cardinal msg : {Cardinal(WM_LBUTTONDOWN), Cardinal(WM_LBUTTONDBLCLK)}) {
        TwoSiblingsForm f;
        PostPress(f.Form.get(), msg, 20, 20);
        EXPECT_TRUE(PeekClickOnControl(f.Left));
        // Whatever is still queued gets delivered now, so a zero count on Left proves that the
        // peek removed the press.
        f.Driver.ProcessEvents();
        EXPECT_EQ(f.Left->Presses, 0);
        EXPECT_EQ(QueuedPresses(f.Form.get()), 0);
    }
}

TEST(WaitingClick, APressOverTheSiblingStaysAndIsDeliveredAfterwards)
{
    TwoSiblingsForm f;
    PostPress(f.Form.get(), WM_LBUTTONDOWN, 70, 20);
    // A false answer must leave the press in the queue; otherwise Right would not receive it
    // below.
    EXPECT_FALSE(PeekClickOnControl(f.Left));
    EXPECT_FALSE(PeekClickInControlRect(f.Left));
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Right->Presses, 1);
    EXPECT_EQ(f.Left->Presses, 0);
}

TEST(WaitingClick, DisabledControlsCountAndOtherMessagesDoNot)
{
    TwoSiblingsForm f;
    f.Left->SetEnabled(false);
    PostPress(f.Form.get(), WM_LBUTTONDOWN, 15, 15);
    EXPECT_TRUE(PeekClickOnControl(f.Left));

    // The release stays queued when the right-button press is added, so the last peek sees both
    // and must accept neither.
    PostPress(f.Form.get(), WM_LBUTTONUP, 15, 15);
    EXPECT_FALSE(PeekClickOnControl(f.Left));
    PostPress(f.Form.get(), WM_RBUTTONDOWN, 15, 15);
    EXPECT_FALSE(PeekClickOnControl(f.Left));
}

TEST(WaitingClick, InControlRectAcceptsTheWindowItself)
{
    TwoSiblingsForm f;
    PostPress(f.Form.get(), WM_LBUTTONDOWN, 150, 60);
    // This refusal leaves the press in place for the next call, which does accept the window
    // itself and takes it.
    EXPECT_FALSE(PeekClickOnControl(f.Form.get()));
    EXPECT_TRUE(PeekClickInControlRect(f.Form.get()));
    PostPress(f.Form.get(), WM_LBUTTONDOWN, 49, 39); // Left's last pixel
    EXPECT_TRUE(PeekClickInControlRect(f.Left));
    EXPECT_EQ(QueuedPresses(f.Form.get()), 0);
}
