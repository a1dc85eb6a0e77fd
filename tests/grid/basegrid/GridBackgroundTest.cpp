// The grid's background picture: where each placement puts it, tiling, and
// the full repaint on scroll it asks for.
#include "GridsQz.h"

#include "GuiDriver.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>

namespace {

// A background whose cell area is a fixed 300 x 300 square at (10, 20).
class TSquareBackground : public TGridBackgroundDataQz {
    T_CLASS(TSquareBackground, TGridBackgroundDataQz)
public:
    using TGridBackgroundDataQz::TGridBackgroundDataQz;
    // Pinning the area lets the expected rectangles be worked out by hand, whatever size the grid
    // has. The call needs the :: prefix because the parameter Rect hides the function of the same
    // name.
    void GetPaintRect(TRect& Rect) override { Rect = ::Rect(10, 20, 310, 320); }
};

class TSquareBackgroundGrid : public TCustomGridQz {
    T_CLASS(TSquareBackgroundGrid, TCustomGridQz)
public:
    using TCustomGridQz::TCustomGridQz;
    using TCustomGridQz::IsFullRepaintOnScroll;

protected:
    TGridBackgroundDataQz* CreateBackgroundData() override { return new TSquareBackground(this); }
};

// Bitmap and picture are locals that end with this call, while the tests read the picture's size
// afterwards, so the background must not depend on them once SetPicture has returned.
void SetPictureSize(TGridBackgroundDataQz* Background, Integer Width, Integer Height)
{
    TBitmap bitmap;
    bitmap.SetSize(Width, Height);
    TPicture picture;
    picture.SetGraphic(&bitmap);
    Background->SetPicture(&picture);
}

TEST(GridBackgroundTest, PlacementOfA200By100PictureIn300By300)
{
    struct Case {
        TImagePlacementQz Placement;
        TRect Expected; // relative to the area's top-left corner
    };
    // The free space is 300 - 200 = 100 across and 300 - 100 = 200 down, and centring takes half
    // of it, 50 and 100. Fill scales by the larger ratio, 300 / 100 = 3, to 600 x 300 and so
    // starts at -150. Fit uses the smaller, 300 / 200 = 1.5, for 300 x 150 with 75 above and
    // below. Reduce-fit leaves a picture that already fits at its own size, in the corner.
    const Case cases[] = {
        {ipTopLeftQz, Rect(0, 0, 200, 100)},        {ipTopCenterQz, Rect(50, 0, 250, 100)},
        {ipTopRightQz, Rect(100, 0, 300, 100)},     {ipCenterLeftQz, Rect(0, 100, 200, 200)},
        {ipCenterCenterQz, Rect(50, 100, 250, 200)}, {ipCenterRightQz, Rect(100, 100, 300, 200)},
        {ipBottomLeftQz, Rect(0, 200, 200, 300)},   {ipBottomCenterQz, Rect(50, 200, 250, 300)},
        {ipBottomRightQz, Rect(100, 200, 300, 300)}, {ipFillQz, Rect(-150, 0, 450, 300)},
        {ipFitQz, Rect(0, 75, 300, 225)},           {ipStretchQz, Rect(0, 0, 300, 300)},
        {ipReduceFitQz, Rect(0, 0, 200, 100)},      {ipTileQz, Rect(0, 0, 200, 100)},
    };
    TSquareBackgroundGrid grid(nullptr);
    TGridBackgroundDataQz* background = grid.GetBackgroundData();
    SetPictureSize(background, 200, 100);
    for (const Case& c : cases) {
        background->SetPlacement(c.Placement);
        TRect expected = c.Expected;
        OffsetRect(expected, 10, 20);
        EXPECT_EQ(background->GetPictureRect(), expected) << "placement " << c.Placement;
    }
}

TEST(GridBackgroundTest, MarginsShiftThePictureAndAnEmptyPictureIsSafe)
{
    TSquareBackgroundGrid grid(nullptr);
    TGridBackgroundDataQz* background = grid.GetBackgroundData();
    SetPictureSize(background, 200, 100);
    background->SetPlacement(ipTopLeftQz);
    background->SetHorzMargin(7);
    background->SetVertMargin(3);
    // The margins move the origin to 10 + 7 and 20 + 3; the size stays 200 x 100.
    EXPECT_EQ(background->GetPictureRect(), Rect(17, 23, 217, 123));

    // A picture with a zero side is empty: fit and fill take the area.
    SetPictureSize(background, 200, 0);
    EXPECT_TRUE(background->IsPictureEmpty());
    for (TImagePlacementQz placement : {ipFitQz, ipFillQz}) {
        background->SetPlacement(placement);
        // A side of zero gives no ratio to scale by, so the result is the whole 300 x 300 area.
        // The margins of 7 and 3 set above still shift it.
        EXPECT_EQ(background->GetPictureRect(), Rect(17, 23, 317, 323));
    }
}

TEST(GridBackgroundTest, DefaultsAndFullRepaintOnScroll)
{
    TSquareBackgroundGrid grid(nullptr);
    TGridBackgroundDataQz* background = grid.GetBackgroundData();
    EXPECT_EQ(background->GetPlacement(), ipCenterCenterQz);
    EXPECT_EQ(background->GetHorzMargin(), 0);
    EXPECT_FALSE(background->GetVisible());
    EXPECT_FALSE(grid.IsFullRepaintOnScroll());
    // No picture has been assigned at this point: visibility alone switches the grid to full
    // repaints.
    background->SetVisible(true);
    EXPECT_TRUE(grid.IsFullRepaintOnScroll());
}

// A grid whose cells are transparent, so the background shows.
class TTransparentGrid : public TCustomGridQz {
    T_CLASS(TTransparentGrid, TCustomGridQz)
public:
    using TCustomGridQz::TCustomGridQz;

protected:
    // The two empty painters keep cells and empty space from drawing over the tiles whose pixels
    // the test reads.
    void PaintCell(Integer, Integer, TGridDrawState, const TRect&) override {}
    void DrawEmptySpace(Integer, Integer, const TRect&) override {}
};

TEST(GridBackgroundTest, TilesStartAtTheTopLeft)
{
    // Declared before the form so that it is destroyed after it.
    TGuiDriver driver;
    std::unique_ptr<TForm> form(new TForm(nullptr));
    form->SetBounds(0, 0, 200, 120);
    auto* grid = new TTransparentGrid(form.get());
    // Without border and scroll bars, pixel (0, 0) of the grabbed image is also the corner of the
    // first tile, and the full 100 x 60 is left for tiling.
    grid->SetBorderStyle(bsNone);
    grid->GetHorzScrollBar()->SetVisible(false);
    grid->GetVertScrollBar()->SetVisible(false);
    grid->SetParent(form.get());
    grid->SetBounds(0, 0, 100, 60);
    form->Show();

    // A 30 x 20 tile, red with a blue top-left pixel.
    TBitmap tile;
    tile.SetSize(30, 20);
    tile.GetCanvas()->GetBrush()->SetColor(clRed);
    tile.GetCanvas()->FillRect(Rect(0, 0, 30, 20));
    // One odd pixel marks where a tile begins, so the grabbed image shows the tiling step as well
    // as the colour.
    tile.GetCanvas()->SetPixel(0, 0, clBlue);
    TPicture picture;
    picture.SetGraphic(&tile);
    TGridBackgroundDataQz* background = grid->GetBackgroundData();
    background->SetPicture(&picture);
    background->SetPlacement(ipTileQz);
    background->SetVisible(true);

    const QImage image = driver.Grab(grid);
    // Tiles 30 wide start at 0, 30, 60 and 90, the last one cut to 10 pixels; tiles 20 high start
    // at 0, 20 and 40 and fill the 60 exactly.
    for (int y : {0, 20, 40})
        for (int x : {0, 30, 60, 90})
            EXPECT_EQ(image.pixel(x, y), qRgb(0, 0, 255)) << x << ", " << y;
    // This is pixel (1, 1) of the tile that starts at (30, 20); red here rules out an image that
    // is simply blue all over.
    EXPECT_EQ(image.pixel(31, 21), qRgb(255, 0, 0));
}

} // namespace
