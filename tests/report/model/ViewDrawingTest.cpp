/*
 * Draws single report views on a small white bitmap and checks the pixels they leave. A test
 * places a view by its bounds, sets frame, colour, brush or shape, calls Draw with two scales and
 * two offsets, and then asks the paper which points are no longer white. Expected points follow
 * from left x scale + offset, so at scale 1 and offset 0 they are the view's own coordinates. Some
 * tests also read the view back after Draw, because drawing may adjust its bounds or frame.
 */
#include "zmoClass.h"

#include "GuiDriver.h"

#include <gtest/gtest.h>

namespace {

// A white 60 x 60 bitmap to draw views on, with pixel queries.
struct Paper {
    TBitmap Bitmap;
    Paper()
    {
        Bitmap.SetSize(60, 60);
        Bitmap.GetCanvas()->GetBrush()->SetColor(clWhite);
        Bitmap.GetCanvas()->FillRect(Rect(0, 0, 60, 60));
    }
    TCanvas* Canvas() { return Bitmap.GetCanvas(); }
    TColor At(int x, int y) { return Canvas()->GetPixel(x, y); }
    // Ink means any colour other than white, so a view painted white would count as not drawn.
    bool Inked(int x, int y) { return At(x, y) != clWhite; }
    int InkedCount()
    {
        int n = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                n += Inked(x, y);
        return n;
    }
};

void Place(TzmoView& view, Extended left, Extended top, Extended width, Extended height)
{
    view.SetBounds(left, top, width, height);
}

} // namespace

TEST(ReportViewDrawing, BackgroundAndSingleFrame)
{
    TGuiDriver driver;
    Paper paper;
    TzmoView view(nullptr);
    Place(view, 10, 10, 20, 10);
    view.Draw(paper.Canvas(), 1, 1, 0, 0);
    EXPECT_EQ(paper.InkedCount(), 0); // transparent, solid brush, no frame

    // The same paper serves again because the first Draw left it blank; the count below therefore
    // sees the frame alone.
    view.GetFrame()->SetTyp(TzmoFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
    view.Draw(paper.Canvas(), 1, 1, 0, 0);
    for (int x = 10; x <= 30; ++x) {
        EXPECT_TRUE(paper.Inked(x, 10)) << x;
        EXPECT_TRUE(paper.Inked(x, 20)) << x;
    }
    for (int y = 10; y <= 20; ++y) {
        EXPECT_TRUE(paper.Inked(10, y)) << y;
        EXPECT_TRUE(paper.Inked(30, y)) << y;
    }
    // The top and bottom rows are 21 pixels each, as both ends 10 and 30 are drawn; the two
    // columns add 9 each, 11 less the corners already counted, 60 in all.
    EXPECT_EQ(paper.InkedCount(), 2 * 21 + 2 * 9); // exactly the outline

    Paper scaled;
    view.SetColor(clRed);
    // At scale 2 and offset 1 the box starts at 10 x 2 + 1 = 21 on both axes and ends at 61 across
    // and 41 down, so (41, 31) is its centre and row 19 lies above it. The right side falls off
    // the 60-pixel bitmap and is not checked.
    view.Draw(scaled.Canvas(), 2, 2, 1, 1);
    EXPECT_EQ(scaled.At(41, 31), clRed);
    EXPECT_EQ(scaled.At(30, 30), clRed);
    EXPECT_TRUE(scaled.Inked(21, 21));
    EXPECT_FALSE(scaled.Inked(62 / 2, 19));
}

TEST(ReportViewDrawing, ShadowWithoutSides)
{
    TGuiDriver driver;
    Paper paper;
    TzmoView view(nullptr);
    Place(view, 10, 10, 30, 30);
    view.GetFrame()->SetDropShadow(true);
    view.GetFrame()->SetShadowColor(clBlue);
    view.Draw(paper.Canvas(), 1, 1, 0, 0);
    // The bounds end at 40, so a shadow pixel at 37 shows that the shadow takes its room from
    // inside the bounds.
    EXPECT_EQ(paper.At(37, 20), clBlue); // right of the shrunk box
    EXPECT_EQ(paper.At(20, 37), clBlue); // below it
    EXPECT_FALSE(paper.Inked(20, 10));   // no top side
}

TEST(ReportViewDrawing, DashedAndDoubleFrames)
{
    TGuiDriver driver;
    Paper dashed;
    TzmoView view(nullptr);
    Place(view, 5, 5, 50, 20);
    view.GetFrame()->SetTyp(TzmoFrameTypes{ftTop});
    view.GetFrame()->SetStyle(fsDash);
    view.Draw(dashed.Canvas(), 1, 1, 0, 0);
    int inked = 0;
    for (int x = 5; x < 55; ++x)
        inked += dashed.Inked(x, 5);
    // The limits leave the dash pattern open: some of the 50 pixels must be inked, and at least
    // one must stay white.
    EXPECT_GT(inked, 10);
    EXPECT_LT(inked, 50); // gaps

    Paper twin;
    TzmoView box(nullptr);
    Place(box, 10, 10, 30, 30);
    box.GetFrame()->SetTyp(TzmoFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
    box.GetFrame()->SetStyle(fsDouble);
    box.Draw(twin.Canvas(), 1, 1, 0, 0);
    // Outer lines one pixel outside, inner ones one inside; the corners meet.
    EXPECT_TRUE(twin.Inked(9, 9));
    EXPECT_TRUE(twin.Inked(9, 25));
    EXPECT_TRUE(twin.Inked(11, 25));
    EXPECT_FALSE(twin.Inked(10, 25)); // transparent middle
    // The right and bottom edges lie at 10 + 30 = 40, which puts the outer corner at 41.
    EXPECT_TRUE(twin.Inked(41, 41));
    EXPECT_TRUE(twin.Inked(11, 11));
}

TEST(ReportViewDrawing, HatchesRunAsTheirNamesSay)
{
    TGuiDriver driver;
    const struct {
        TBrushStyle Style;
        int StepX, StepY; // from an inked pixel, the next inked one along the pattern
    } cases[] = {
        {bsHorizontal, 1, 0}, {bsVertical, 0, 1}, {bsFDiagonal, 1, 1}, {bsBDiagonal, -1, 1},
    };
    for (const auto& c : cases) {
        Paper paper;
        TzmoView view(nullptr);
        Place(view, 0, 0, 40, 40);
        view.SetBrushStyle(c.Style);
        view.Draw(paper.Canvas(), 1, 1, 0, 0);
        // Counts the inked pixels and those whose neighbour along the hatch is inked too; equal
        // totals mean that no line breaks or runs another way. The window from 5 to 29 keeps each
        // neighbour inside the 40 x 40 view, clear of its edges.
        int along = 0, inked = 0;
        for (int y = 5; y < 30; ++y)
            for (int x = 5; x < 30; ++x)
                if (paper.Inked(x, y)) {
                    ++inked;
                    along += paper.Inked(x + c.StepX, y + c.StepY);
                }
        // Without this check a blank view would pass, since 0 equals 0.
        EXPECT_GT(inked, 0) << c.Style;
        EXPECT_EQ(along, inked) << c.Style;
    }
    for (TBrushStyle style : {bsCross, bsDiagCross}) {
        Paper paper;
        TzmoView view(nullptr);
        Place(view, 0, 0, 40, 40);
        view.SetBrushStyle(style);
        view.Draw(paper.Canvas(), 1, 1, 0, 0);
        // More than 40 pixels is more than one straight line across the view could ink.
        EXPECT_GT(paper.InkedCount(), 40) << style;
    }
}

TEST(ReportViewDrawing, Shapes)
{
    TGuiDriver driver;
    for (TzmoShapeKind kind : {skRectangle, skRoundRectangle, skEllipse, skTriangle, skDiamond, skDiagonal1,
                               skDiagonal2}) {
        Paper paper;
        TzmoShapeView shape(nullptr);
        Place(shape, 10, 10, 40, 40);
        shape.Shape = kind;
        shape.SetColor(clLime);
        shape.Draw(paper.Canvas(), 1, 1, 0, 0);
        // The diagonals have no interior to fill, so they are probed on the line itself. Both pass
        // the centre (30, 30); near the top, skDiagonal2 is at the left and skDiagonal1 at the
        // right, where x + y = 60.
        if (kind == skDiagonal1 || kind == skDiagonal2) {
            EXPECT_TRUE(paper.Inked(30, 30)) << kind;
            EXPECT_TRUE(paper.Inked(kind == skDiagonal2 ? 12 : 48, 12)) << kind;
        } else {
            EXPECT_EQ(paper.At(30, 35), clLime) << kind; // filled inside
        }
        EXPECT_FALSE(paper.Inked(5, 5)) << kind;
    }
    Paper doubled;
    TzmoShapeView rect(nullptr);
    Place(rect, 10, 10, 40, 40);
    rect.GetFrame()->SetStyle(fsDouble);
    rect.GetFrame()->SetWidth(2);
    rect.Draw(doubled.Canvas(), 1, 1, 0, 0);
    EXPECT_TRUE(doubled.Inked(10, 30));   // outer rectangle
    // With a width of 2 the inner rectangle starts at 10 + 2 x 2 = 14.
    EXPECT_TRUE(doubled.Inked(14, 30));   // inner one, 2w inside
    EXPECT_FALSE(doubled.Inked(12, 30) && doubled.Inked(13, 30) && doubled.Inked(16, 30));
    EXPECT_EQ(rect.GetLeft(), 10); // bounds restored
    EXPECT_EQ(rect.GetWidth(), 40);
    EXPECT_EQ(rect.GetFrame()->GetStyle(), fsDouble);
}

TEST(ReportViewDrawing, LinesAndArrows)
{
    TGuiDriver driver;
    Paper paper;
    TzmoLineView line(nullptr);
    Place(line, 5, 30, 50, 5);
    line.ArrowEnd = true;
    line.ArrowSolid = true;
    line.ArrowLength = 10;
    line.ArrowWidth = 4;
    line.Draw(paper.Canvas(), 1, 1, 0, 0);
    // A line that is not diagonal ends up flat after drawing: the height of 5 given above is gone
    // and the top side alone carries the stroke.
    EXPECT_EQ(line.GetHeight(), 0);
    EXPECT_EQ(line.GetFrame()->GetTyp(), TzmoFrameTypes{ftTop});
    for (int x = 5; x < 55; ++x)
        EXPECT_TRUE(paper.Inked(x, 30)) << x;
    // The head reaches back 10 pixels from the end at 55, so x = 50 is halfway along it. Two
    // pixels off the axis is ink that the shaft at y = 30 could not leave.
    EXPECT_TRUE(paper.Inked(50, 32)); // the solid head's body
    EXPECT_TRUE(paper.Inked(50, 28));
    EXPECT_FALSE(paper.Inked(40, 36));

    Paper open;
    TzmoLineView diagonal(nullptr);
    Place(diagonal, 10, 10, 40, 40);
    diagonal.Diagonal = true;
    diagonal.ArrowStart = true;
    diagonal.Draw(open.Canvas(), 1, 1, 0, 0);
    EXPECT_TRUE(open.Inked(30, 30));
    // A diagonal line needs its height for the slope, so drawing keeps it.
    EXPECT_EQ(diagonal.GetHeight(), 40);

    // The number passed to DesignCreate selects a variant: 4 gives a diagonal line with both
    // arrows, while a shape view takes its kind from it. With no owner given, the test deletes the
    // objects itself.
    TzmoLineView* designed = TzmoComponent::DesignCreate<TzmoLineView>(nullptr, 4);
    EXPECT_TRUE(designed->Diagonal && designed->ArrowStart && designed->ArrowEnd);
    delete designed;
    TzmoShapeView* ellipse = TzmoComponent::DesignCreate<TzmoShapeView>(nullptr, skEllipse);
    EXPECT_EQ(ellipse->Shape, skEllipse);
    delete ellipse;
}
