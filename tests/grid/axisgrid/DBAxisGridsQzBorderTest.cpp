// The axis grid's extended border: when it is drawn, the window it makes
// again, the client area it takes and its pixels.
#include "AxisGridFixtures.h"

#include <gtest/gtest.h>

namespace {

class TBorderGrid : public TTestAxisGrid {
    T_CLASS(TBorderGrid, TTestAxisGrid)
public:
    using TTestAxisGrid::TTestAxisGrid;
    int WindowsMade = 0;

protected:
    void CreateWnd() override
    {
        ++WindowsMade;
        TTestAxisGrid::CreateWnd();
    }
};

struct BorderForm {
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TBorderGrid* Grid = new TBorderGrid(Form.get());

    BorderForm()
    {
        Form->SetBounds(0, 0, 300, 200);
        Grid->SetParent(Form.get());
        Grid->SetBounds(10, 10, 120, 80);
        Form->Show();
        Driver.ProcessEvents();
    }

    // The grid's window as it is on screen.
    QImage Shot()
    {
        Driver.ProcessEvents();
        return Driver.Grab(Grid);
    }
};

} // namespace

TEST(AxisGridBorder, ColourSwitchesTheExtendedBorderOn)
{
    BorderForm f;
    TBorderGrid* grid = f.Grid;
    grid->SetFlat(true);
    grid->SetCtl3D(false);
    TControlBorderQz* border = grid->GetBorder();
    EXPECT_FALSE(border->GetExtendedDraw());
    EXPECT_FALSE(border->GetExtendedDrawStored());
    const int made = grid->WindowsMade;
    border->SetColor(clRed);
    EXPECT_TRUE(border->GetExtendedDraw());
    EXPECT_EQ(grid->WindowsMade, made + 1);
    border->SetColor(clBlue); // the default stays on: no new window
    EXPECT_EQ(grid->WindowsMade, made + 1);
    EXPECT_EQ(grid->GetBorderWidth(), 1);

    // The stored flag copies the default either way.
    border->SetExtendedDrawStored(true);
    EXPECT_TRUE(border->GetExtendedDraw());
    border->SetExtendedDraw(false);
    EXPECT_EQ(grid->WindowsMade, made + 2);
    EXPECT_FALSE(border->GetExtendedDraw());
    EXPECT_EQ(grid->GetBorderWidth(), 0);
    border->SetExtendedDrawStored(false);
    EXPECT_TRUE(border->GetExtendedDraw());

    // Ctl3D and Style pass through to the grid.
    border->SetCtl3D(true);
    EXPECT_TRUE(grid->GetCtl3D());
    border->SetStyle(bsNone);
    EXPECT_EQ(grid->GetBorderStyle(), bsNone);
}

TEST(AxisGridBorder, ClientAreaShrinksOnTheListedSides)
{
    BorderForm f;
    TBorderGrid* grid = f.Grid;
    grid->SetFlat(true);
    grid->SetCtl3D(false);
    grid->GetBorder()->SetEdgeBorders({ebLeft, ebTop});
    ASSERT_TRUE(grid->GetBorder()->GetExtendedDraw());
    f.Driver.ProcessEvents();
    const TRect client = grid->GetClientRect();
    EXPECT_EQ(client.Width(), 120 - 1);
    EXPECT_EQ(client.Height(), 80 - 1);
    grid->GetBorder()->SetEdgeBorders(AllEdgeBordersQz);
    grid->GetBorder()->SetColor(clRed);
    f.Driver.ProcessEvents();
    EXPECT_EQ(grid->GetClientRect().Width(), 120 - 2);
    EXPECT_EQ(grid->GetClientRect().Height(), 80 - 2);
}

TEST(AxisGridBorder, Pixels)
{
    BorderForm f;
    TBorderGrid* grid = f.Grid;
    grid->SetFlat(true);
    grid->SetCtl3D(false);
    grid->GetBorder()->SetEdgeBorders({ebLeft, ebBottom});
    grid->GetBorder()->SetColor(clRed);
    QImage shot = f.Shot();
    const QRgb red = qRgb(255, 0, 0);
    EXPECT_EQ(shot.pixel(0, 40), red);                    // left
    EXPECT_EQ(shot.pixel(60, shot.height() - 1), red);    // bottom
    EXPECT_NE(shot.pixel(60, 0), red);                    // top
    EXPECT_NE(shot.pixel(shot.width() - 1, 40), red);     // right

    // clDefault: the sunken outer edge, shadow on the left and highlight on
    // the right; one colour without Ctl3D.
    grid->GetBorder()->SetColor(clDefault);
    grid->GetBorder()->SetEdgeBorders({ebLeft, ebTop, ebRight});
    grid->SetCtl3D(true);
    shot = f.Shot();
    const QRgb shadow = shot.pixel(0, 40);
    EXPECT_NE(shadow, red);
    EXPECT_NE(shadow, shot.pixel(shot.width() - 1, 40)); // shadow left, highlight right
    grid->SetCtl3D(false);
    shot = f.Shot();
    EXPECT_EQ(shot.pixel(0, 40), shot.pixel(shot.width() - 1, 40)); // one colour all round
}
