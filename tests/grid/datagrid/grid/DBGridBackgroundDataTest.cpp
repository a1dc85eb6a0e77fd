// The data grid's background picture: the area it is placed in leaves out
// the titles, the indicator and the footer rows on request, and painting
// keeps the picture off them.
#include "AxisGridFixtures.h"
#include "DBGridQzGrid.h"
#include "GridFormFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A shown data grid with titles, indicator and one footer row, whose
// titles, indicator and footer take the grid's colour and so let the
// background through, under a red picture stretched over its area.
struct BackgroundGrid {
    // Members go in reverse order of declaration, so the form and the grid it owns are destroyed
    // first, then the data and last the driver.
    TGuiDriver Driver;
    TItemsFixture Items;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    // Owned by Form, which frees it; nothing here deletes it.
    TDBGridQz* Grid = nullptr;

    BackgroundGrid()
    {
        Form->SetBounds(0, 0, 340, 220);
        Grid = new TDBGridQz(Form.get());
        Grid->SetBorderStyle(bsNone);
        for (const char* name : {"ID", "NAME"})
            Grid->GetColumns()->Add()->SetFieldName(name);
        Grid->SetFooterRowCount(1);
        Grid->GetTitleParams()->SetColor(Grid->GetColor());
        Grid->GetIndicatorParams()->SetColor(Grid->GetColor());
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 320, 200);
        Grid->SetDataSource(Items.Source.get());
        TBitmap bitmap;
        bitmap.SetSize(8, 8);
        bitmap.GetCanvas()->GetBrush()->SetColor(clRed);
        bitmap.GetCanvas()->FillRect(Rect(0, 0, 8, 8));
        TPicture picture;
        picture.SetGraphic(&bitmap);
        Background()->SetPicture(&picture);
        Background()->SetPlacement(ipStretchQz);
        Background()->SetVisible(true);
        // The areas below are read from the grid's axes, so the form is shown and its events are
        // handled before a test asks for them.
        Form->Show();
        Driver.ProcessEvents();
    }

    // Gives null when the grid's background object is of another class. The first test asserts on
    // that; the other callers use the result unchecked.
    TDBGridBackgroundDataQz* Background()
    {
        return dynamic_cast<TDBGridBackgroundDataQz*>(Grid->GetBackgroundData());
    }
    // The whole cell area in the grid's client coordinates, from the start to the stop of both
    // axes. The three areas below are cut from it by moving one edge each, so they overlap in the
    // corners.
    TRect CellArea()
    {
        TGridAxisDataQz* cols = Grid->GetColsAxis();
        TGridAxisDataQz* rows = Grid->GetRowsAxis();
        return Rect(cols->GetGridClientStart(), rows->GetGridClientStart(), cols->GetGridClientStop(),
                    rows->GetGridClientStop());
    }
    TRect TitleArea()
    {
        TRect r = CellArea();
        r.Bottom = Grid->GetRowsAxis()->GetFixedBoundary();
        return r;
    }
    // Column 0 is taken as the indicator, which holds only while the grid has an indicator column;
    // the first test asserts that it does.
    TRect IndicatorArea()
    {
        TRect r = CellArea();
        r.Right = r.Left + Grid->GetColWidths(0);
        return r;
    }
    // The footer rows are the contra part of the rows axis, so the area runs from the contra start
    // down to the end of the cells.
    TRect FooterArea()
    {
        TRect r = CellArea();
        r.Top = Grid->GetRowsAxis()->GetContraStart();
        return r;
    }
    TRect PaintRect()
    {
        TRect r;
        Background()->GetPaintRect(r);
        return r;
    }
};

// Counts exact matches with pure red. Right and bottom edges are left out, so Rect(0, 0, 8, 8)
// covers 64 pixels, and an empty area gives 0.
Integer RedPixelsIn(const QImage& Image, const TRect& Area)
{
    Integer count = 0;
    for (Integer y = Area.Top; y < Area.Bottom; ++y)
        for (Integer x = Area.Left; x < Area.Right; ++x)
            count += Image.pixel(x, y) == Rgb(clRed) ? 1 : 0;
    return count;
}

} // namespace

TEST(DBGridBackgroundData, ExcludedPartsLeaveTheArea)
{
    BackgroundGrid f;
    ASSERT_NE(f.Background(), nullptr) << "the data grid makes its own background object";
    ASSERT_GT(f.Grid->GetIndicatorColCount(), 0);
    // Taken from the axes and not from the background, so it stays a fixed yardstick while the
    // exclusions below add up, each one moving a further edge of the paint rectangle.
    const TRect cells = f.CellArea();
    EXPECT_EQ(f.PaintRect(), cells);

    f.Background()->SetExcludeTitle(true);
    EXPECT_EQ(f.PaintRect(), Rect(cells.Left, f.TitleArea().Bottom, cells.Right, cells.Bottom));
    f.Background()->SetExcludeIndicator(true);
    EXPECT_EQ(f.PaintRect(), Rect(f.IndicatorArea().Right, f.TitleArea().Bottom, cells.Right, cells.Bottom));
    f.Background()->SetExcludeFooter(true);
    EXPECT_EQ(f.PaintRect(),
              Rect(f.IndicatorArea().Right, f.TitleArea().Bottom, cells.Right, f.FooterArea().Top));

    // Assign copies the exclusions with the rest.
    TDBGridBackgroundDataQz copy(f.Grid);
    copy.Assign(f.Background());
    EXPECT_TRUE(copy.GetExcludeTitle() && copy.GetExcludeIndicator() && copy.GetExcludeFooter());
    EXPECT_EQ(copy.GetPlacement(), ipStretchQz);
}

TEST(DBGridBackgroundData, PaintingKeepsThePictureOffTheExcludedParts)
{
    BackgroundGrid f;
    f.Background()->SetExcludeTitle(true);
    f.Background()->SetExcludeIndicator(true);
    f.Background()->SetExcludeFooter(true);
    f.Driver.ProcessEvents();
    const QImage image = f.Driver.Grab(f.Grid);
    // Titles, indicator and footer share the grid's colour, so a picture painted beneath them
    // would show here as red.
    EXPECT_EQ(RedPixelsIn(image, f.TitleArea()), 0);
    EXPECT_EQ(RedPixelsIn(image, f.IndicatorArea()), 0);
    EXPECT_EQ(RedPixelsIn(image, f.FooterArea()), 0);
    // Without this check the three zeros above would also pass if no picture were painted at all.
    EXPECT_GT(RedPixelsIn(image, f.PaintRect()), 0) << "the data cells still show it";
}
