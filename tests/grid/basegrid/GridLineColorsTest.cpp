// The grid-line colours: unset colours fall back to the bright and dark
// base colours, and the published setters repaint only on a change.
#include "GridsQz.h"

#include <gtest/gtest.h>

namespace {

TEST(GridLineColorsTest, UnsetColoursFallBackToTheBaseColours)
{
    TCustomGridQz grid(nullptr);
    grid.SetContraColCount(1);
    grid.SetContraRowCount(1);
    TGridLineColorsQz* colors = grid.GetGridLineColors();
    EXPECT_EQ(colors->BrightColor, clDefault);
    EXPECT_EQ(colors->GetBrightColor(), TColor(0xC0C0C0));
    EXPECT_EQ(colors->GetDarkColor(), TColor(0x808080));

    const Integer firstContraRow = grid.GetRowCount();
    EXPECT_EQ(colors->GetHorzLineColor(1, firstContraRow), TColor(0x808080));
    colors->ContraRowsLineColor = clRed;
    EXPECT_EQ(colors->GetHorzLineColor(1, firstContraRow), clRed);
    EXPECT_EQ(colors->GetHorzLineColor(1, 2), TColor(0xC0C0C0));

    colors->SetDarkColor(clNavy);
    EXPECT_EQ(colors->GetCellColor(0, 0), clNavy) << "fixed cells";
    EXPECT_EQ(colors->GetCellColor(2, 2), TColor(0xC0C0C0)) << "data cells";
    colors->ContraColsAreaColor = clLime;
    colors->ContraRowsAreaColor = clAqua;
    EXPECT_EQ(colors->GetCellColor(grid.GetColCount(), 2), clLime);
    EXPECT_EQ(colors->GetCellColor(2, firstContraRow), clAqua);
}

} // namespace
