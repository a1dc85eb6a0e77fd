// The scroll box: ranges measured from its children, bars that show only
// when the contents do not fit, and scrolling that moves the children.
#include "ControlFixtures.h"
#include "ExtCtrls.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A 200 x 150 scroll box with a sunken edge of 2 (196 x 146 inside) and
// one red panel in it.
struct ScrollBoxFixture : FormFixture {
    // Built by member initializers, which run after the FormFixture base is ready, so the form
    // already exists when the box and the panel ask for it.
    TScrollBox* Box = Add<TScrollBox>(0, 0, 200, 150);
    TPanel* Child = new TPanel(Form.get());

    // The child stands at top 300 and is 40 high, so its bottom is at 340, well past the 146
    // pixels inside. Each test that leaves these bounds alone therefore starts with a vertical
    // range of 340 and its bar showing.
    ScrollBoxFixture()
    {
        Form->SetBorderStyle(bsNone);
        Child->SetBevelOuter(bvNone);
        Child->SetParentBackground(false);
        Child->SetColor(clRed);
        Child->SetParent(Box);
        Child->SetBounds(10, 300, 50, 40);
        ShowForm();
    }
    TControlScrollBar* Vert() const { return Box->GetVertScrollBar(); }
    // X and Y are client coordinates. The grabbed picture starts at the box's outer corner, so the
    // 2 added to both steps over the sunken edge.
    bool RedAt(Integer X, Integer Y) { return Driver.Grab(Box).pixelColor(X + 2, Y + 2) == QColor(Qt::red); }
};

} // namespace

// A bar takes 16 pixels from the other direction, so one bar can call up the second. A child of
// 196 x 147 is one pixel too tall; the vertical bar leaves 180 of the width, 196 no longer fits,
// and the horizontal bar cuts the height to 130. A child of 180 x 147 still fits beside the
// vertical bar, so that one stays alone.
TEST(ScrollBox, ABarShowsOnePixelPastAnExactFit)
{
    struct Case {
        const char* Name;
        Integer Width, Height;
        bool Horz, Vert;
        Integer ClientWidth, ClientHeight;
    };
    const Case cases[] = {
        {"exact fit", 196, 146, false, false, 196, 146},
        {"one pixel taller", 180, 147, false, true, 180, 146},
        {"taller, full width", 196, 147, true, true, 180, 130},
        {"one pixel wider", 197, 130, true, false, 196, 130},
        {"wider, full height", 197, 146, true, true, 180, 130},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ScrollBoxFixture f;
        f.Child->SetBounds(0, 0, c.Width, c.Height);
        // The child stands at (0, 0), so its size is also its far edge. The range is that edge
        // even when the bar is hidden, as in the exact fit.
        EXPECT_EQ(f.Box->GetHorzScrollBar()->GetRange(), c.Width);
        EXPECT_EQ(f.Vert()->GetRange(), c.Height);
        EXPECT_EQ(f.Box->GetHorzScrollBar()->IsScrollBarVisible(), c.Horz);
        EXPECT_EQ(f.Vert()->IsScrollBarVisible(), c.Vert);
        EXPECT_EQ(f.Box->GetClientWidth(), c.ClientWidth);
        EXPECT_EQ(f.Box->GetClientHeight(), c.ClientHeight);
        // The bar is 16 wide and as high as the client area, so with both bars showing it ends at
        // 130, where the horizontal one begins.
        if (c.Vert)
            EXPECT_EQ(f.Vert()->GetBar()->GetBoundsRect(), Rect(c.ClientWidth, 0, c.ClientWidth + 16, c.ClientHeight))
                << "beside the client area";
    }
}

TEST(ScrollBox, ScrollingMovesTheChildrenAndAHiddenBarScrollsBack)
{
    ScrollBoxFixture f;
    ASSERT_TRUE(f.Vert()->IsScrollBarVisible());
    // Scrolling subtracts the position from the child's place: 300 - 180 = 120. The point probed
    // below, (15, 125), lies five pixels inside the moved panel both ways.
    f.Vert()->SetPosition(180);
    EXPECT_EQ(f.Child->GetTop(), 120);
    EXPECT_TRUE(f.RedAt(15, 125));
    EXPECT_EQ(f.Vert()->GetRange(), 340) << "measured from the unscrolled origin";

    // Positions past either end are clamped. The far end is the range less the client height, 340
    // - 146 = 194, which puts the child at 300 - 194 = 106, its bottom edge on the client's. A
    // negative position becomes 0.
    f.Vert()->SetPosition(1000);
    EXPECT_EQ(f.Vert()->GetPosition(), 340 - 146) << "the last position still fills the client area";
    EXPECT_EQ(f.Child->GetTop(), 146 - 40);
    EXPECT_EQ(f.Vert()->GetBar()->GetPosition(), f.Vert()->GetPosition());
    f.Vert()->SetPosition(-5);
    EXPECT_EQ(f.Child->GetTop(), 300);

    // At position 100 the bounds given to the child are scrolled ones, so top -90 means 10 from
    // the unscrolled origin. Its bottom is then at 50, inside 146: the bar goes, the position
    // falls back to 0, and the child is moved down by the 100 it had been scrolled.
    f.Vert()->SetPosition(100);
    f.Child->SetBounds(10, -90, 50, 40);
    EXPECT_FALSE(f.Vert()->IsScrollBarVisible()) << "the contents fit again";
    EXPECT_EQ(f.Vert()->GetPosition(), 0);
    EXPECT_EQ(f.Child->GetTop(), 10);
    EXPECT_EQ(f.Box->GetClientHeight(), 146);

    // With AutoScroll off the range is no longer measured from the children, so the 500 set here
    // stands although the child ends at 50.
    f.Box->SetAutoScroll(false);
    f.Vert()->SetRange(500);
    EXPECT_TRUE(f.Vert()->IsScrollBarVisible()) << "a range set by hand";
    // Visible set to false wins over a range that does not fit.
    f.Vert()->SetVisible(false);
    EXPECT_FALSE(f.Vert()->IsScrollBarVisible());
}

// A child window in sight while the box scrolls is shown where it stands
// afterwards: its pixels move with it, once.
TEST(ScrollBox, AChildInSightIsShownWhereItStandsAfterAScroll)
{
    ScrollBoxFixture f;
    // From 40 to 100 the child is in view before the first scroll and stays in view at each
    // position below. The blue strip inside it adds a nested window that has to travel along.
    f.Child->SetBounds(10, 40, 50, 60);
    auto* top = new TPanel(f.Form.get());
    top->SetParent(f.Child);
    top->SetBevelOuter(bvNone);
    top->SetParentBackground(false);
    top->SetColor(clBlue);
    top->SetBounds(0, 0, 50, 20);
    (new TPanel(f.Form.get()))->SetParent(f.Box); // far below: a range to scroll
    // The panel just parented is the last control of the box. Its bottom at 410 gives a furthest
    // position of 410 - 146 = 264, so the positions used here are not clamped.
    f.Box->Controls(f.Box->ControlCount() - 1)->SetBounds(0, 400, 10, 10);
    f.Driver.ProcessEvents();
    // Two steps down and one back up put the child at 30, 15 and then 35, so both directions of
    // movement are covered.
    for (const Integer position : {10, 25, 5}) {
        f.Vert()->SetPosition(position);
        f.Driver.ProcessEvents();
        // One picture is taken from the screen, the other from the driver's grab of the form.
        // Pixels left behind or moved twice would make them differ. The events are processed first
        // so that pending painting is done.
        const QImage shown = QGuiApplication::primaryScreen()->grabWindow(f.Form->Widget()->winId()).toImage();
        const QImage drawn = f.Driver.Grab(f.Form.get());
        ASSERT_EQ(shown.size(), drawn.size());
        // Both go to one format, so a difference in how the two grabs store their pixels does not
        // count as a difference in the picture.
        EXPECT_TRUE(shown.convertToFormat(QImage::Format_RGB32) == drawn.convertToFormat(QImage::Format_RGB32))
            << "scrolled to " << position;
    }
}

// The thumb dragged with the mouse: with Tracking the contents follow the
// drag, without it they move when the thumb is let go.
TEST(ScrollBox, DraggingTheThumbTracksOnlyWithTracking)
{
    for (bool tracking : {true, false}) {
        SCOPED_TRACE(tracking ? "tracking" : "not tracking");
        ScrollBoxFixture f;
        f.Vert()->SetTracking(tracking);
        TScrollBar* bar = f.Vert()->GetBar();
        f.Driver.ProcessEvents();
        // The thumb's place is asked for after the events have run, and the drag goes 30 pixels
        // straight down from its centre.
        const TPoint from = f.Driver.ScrollThumbCenter(bar);
        const TPoint to = Point(from.X, from.Y + 30);
        f.Driver.MouseDown(bar, from);
        f.Driver.MouseMove(bar, to, {ssLeft});
        // One line checks both cases: halfway through the drag the position has left 0 exactly
        // when tracking is on.
        EXPECT_EQ(f.Vert()->GetPosition() > 0, tracking);
        f.Driver.MouseUp(bar, to);
        EXPECT_GT(f.Vert()->GetPosition(), 0);
        // After the release both cases must agree, with the child moved by whatever position the
        // drag reached.
        EXPECT_EQ(f.Child->GetTop(), 300 - f.Vert()->GetPosition());
    }
}
