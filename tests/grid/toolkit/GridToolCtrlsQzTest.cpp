// The floating drag windows: the move line's place, size and shape sets,
// the shared instances, showing without activation, and the layered
// attributes (opacity and the white colour key).
#include "GridFormFixture.h"
#include "GridToolCtrlsQz.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Gives the grid the focus at the start, so a test can tell whether showing a drag window takes it
// away.
struct LineOnGrid : GridOnForm<> {
    LineOnGrid()
    {
        Grid->SetFocus();
        Driver.ProcessEvents();
    }
    // The move line is shared and outlives the fixture, so it has to be hidden here or the next
    // test would start with it showing.
    ~LineOnGrid() { GridMoveLineQz()->SetVisible(false); }
    TGridMoveLineQz* Line() const { return GridMoveLineQz(); }
    // Inside this struct the name hides the global Screen object.
    TPoint Screen(Integer X, Integer Y) const { return Grid->ClientToScreen(Point(X, Y)); }
    // The names of the visible shapes.
    std::vector<String> VisibleShapes() const
    {
        std::vector<String> names;
        for (Integer i = 0; i < Line()->ControlCount(); ++i)
            if (Line()->Controls(i)->GetVisible())
                names.push_back(Line()->Controls(i)->GetName());
        return names;
    }
};

TEST(GridDragWinTest, ShowMoveLinePlacesAndSizesTheMarkByOrientation)
{
    LineOnGrid f;
    f.Line()->ShowMoveLine(f.Grid, Point(100, 20), 80, true);
    EXPECT_TRUE(f.Line()->IsShown());
    // The window starts 3 left of and 4 above the point, so (100, 20) becomes (97, 16). It is 7
    // wide and 8 longer than the line: 80 + 8 = 88.
    EXPECT_EQ(f.Line()->GetBoundsRect(), Bounds(f.Screen(97, 16).X, f.Screen(97, 16).Y, 7, 88));
    EXPECT_EQ(f.VisibleShapes(),
              (std::vector<String>{"sHigh7", "sHigh5", "sHigh3", "sLine", "sLow3", "sLow5", "sLow7"}));
    EXPECT_EQ(f.Line()->FindComponent("sLine")->GetComponentIndex(), 3);
    auto* line = static_cast<TControl*>(f.Line()->FindComponent("sLine"));
    // Three rows at each end hold the triangles, which leaves 88 - 6 = 82 for the line. The last
    // triangle row is 87.
    EXPECT_EQ(line->GetBoundsRect(), Bounds(3, 3, 1, 82)) << "the line follows its anchors";
    auto* low = static_cast<TControl*>(f.Line()->FindComponent("sLow7"));
    EXPECT_EQ(low->GetBoundsRect(), Bounds(0, 87, 7, 1));

    // Hidden before it is shown in the other direction. The same offsets apply there: (10, 60)
    // gives (7, 56), and 200 gives a width of 208.
    f.Line()->SetVisible(false);
    f.Line()->ShowMoveLine(f.Grid, Point(10, 60), 200, false);
    EXPECT_EQ(f.Line()->GetBoundsRect(), Bounds(f.Screen(7, 56).X, f.Screen(7, 56).Y, 208, 7));
    EXPECT_EQ(f.VisibleShapes(),
              (std::vector<String>{"hLeft7", "hLeft5", "hLeft3", "hLine", "hRight3", "hRight5", "hRight7"}));
    auto* right = static_cast<TControl*>(f.Line()->FindComponent("hRight7"));
    EXPECT_EQ(right->GetBoundsRect(), Bounds(207, 0, 1, 7));

    // Moves with the same offset but keeps size and direction from the last ShowMoveLine.
    f.Line()->MoveToPoint(f.Grid, Point(150, 20));
    EXPECT_EQ(f.Line()->GetBoundsRect(), Bounds(f.Screen(147, 16).X, f.Screen(147, 16).Y, 208, 7));
    EXPECT_FALSE(f.Line()->GetVertical());
}

TEST(GridDragWinTest, TheFirstShowPutsTheWindowOnTheScreen)
{
    LineOnGrid f;
    // A fresh instance, since the shared one may already have been shown by an earlier test.
    TGridMoveLineQz line(nullptr);
    line.ShowMoveLine(f.Grid, Point(100, 20), 80, true);
    ASSERT_TRUE(line.HandleAllocated());
    EXPECT_TRUE(line.Widget()->isVisible());
    line.SetVisible(false);
    EXPECT_FALSE(line.Widget()->isVisible());
}

TEST(GridDragWinTest, GridsShareOneMoveLineOwnedByTheApplication)
{
    LineOnGrid f;
    TCustomGridQz* second = new TPaintGrid(f.Form.get());
    second->SetParent(f.Form.get());
    second->SetBounds(0, 150, 300, 100);
    EXPECT_EQ(GridMoveLineQz(), GridMoveLineQz());
    EXPECT_EQ(GridMoveLineQz()->GetOwner(), Application);
    EXPECT_EQ(GridDragBoxQz()->GetOwner(), Application);
    EXPECT_NE(static_cast<TGridDragWinQz*>(GridDragBoxQz()), static_cast<TGridDragWinQz*>(GridMoveLineQz()));
    for (TCustomGridQz* grid : {static_cast<TCustomGridQz*>(f.Grid), second}) {
        // Without column moving enabled, the press on the title would not start a drag and no line
        // would appear.
        grid->SetOptions(grid->GetOptions() + TGridOptions{goColMoving});
        f.Driver.MouseDown(grid, Point(75, 10));
        EXPECT_TRUE(GridMoveLineQz()->IsShown());
        f.Driver.MouseUp(grid, Point(75, 10));
    }
    // Counted after both grids have dragged, so a second line created by either would show up
    // here.
    Integer lines = 0;
    for (Integer i = 0; i < Application->GetComponentCount(); ++i)
        lines += dynamic_cast<TGridMoveLineQz*>(Application->GetComponent(i)) != nullptr;
    EXPECT_EQ(lines, 1);
}

TEST(GridDragWinTest, ShowingNeverTakesTheActivationOrTheFocus)
{
    LineOnGrid f;
    QWidget* active = QApplication::activeWindow();
    f.Line()->ShowMoveLine(f.Grid, Point(100, 20), 80, true);
    f.Driver.ProcessEvents();
    EXPECT_TRUE(f.Grid->Focused());
    EXPECT_EQ(QApplication::activeWindow(), active);
    EXPECT_EQ(f.Line()->GetParent(), nullptr);
    // With no parent control, the application's window serves as the parent window, so the line
    // does not depend on the form under it.
    EXPECT_EQ(f.Line()->GetParentWindow(), Application->GetHandle()) << "floats without belonging to a form";
}

TEST(GridDragWinTest, LayeredAttributesFollowAlphaAndTheColourKey)
{
    TGridDragBoxQz box(nullptr);
    box.SetAlpha(255);
    box.HandleNeeded();
    // At full opacity the window has no layered attributes at all, so the query itself fails.
    EXPECT_FALSE(GetLayeredWindowAttributes(box.GetHandle(), nullptr, nullptr, nullptr)) << "opaque, no key";

    box.SetAlpha(200);
    COLORREF key = 1;
    Byte alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(box.GetHandle(), &key, &alpha, &flags));
    EXPECT_EQ(alpha, 200);
    // Only the alpha flag may be set: this window is translucent as a whole and has no colour key.
    EXPECT_EQ(flags, DWORD(LWA_ALPHA));
    EXPECT_DOUBLE_EQ(box.Widget()->windowOpacity(), 200 / 255.0);
}

TEST(GridDragWinTest, TheWhiteKeyLeavesOnlyTheRedShapesOfTheMoveLine)
{
    LineOnGrid f;
    f.Line()->ShowMoveLine(f.Grid, Point(100, 20), 20, true);
    const QImage image = f.Driver.Grab(f.Line());
    // An empty region to receive the copy made by GetWindowRgn. The test owns it and deletes it at
    // the end.
    const HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(f.Line()->GetHandle(), region), ERROR);
    const QRgb red = qRgb(255, 0, 0);
    int shown = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool opaque = PtInRegion(region, x, y);
            // Checked in both directions: each red pixel is inside the region and each other pixel
            // outside it.
            EXPECT_EQ(opaque, image.pixel(x, y) == red) << x << "," << y;
            shown += opaque;
        }
    DeleteObject(region);
    // A length of 20 gives a window 28 high. Less the six triangle rows, 22 pixels of line remain,
    // and with 15 for each triangle the sum is 52.
    EXPECT_EQ(shown, 7 + 5 + 3 + 22 + 3 + 5 + 7) << "the triangles and the line between them";
}

} // namespace
