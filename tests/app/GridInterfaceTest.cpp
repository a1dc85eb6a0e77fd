/*
 * Pins down grid behaviour that needs no form or database: default option masks, click events and
 * the link to a data source. Each test builds its own grid, so none depends on another's state.
 */
#include "DBGridQz.h"

#include <gtest/gtest.h>

TEST(GridInterface, DefaultsAndStoredForms)
{
    TDBGridQz grid(nullptr);
    EXPECT_EQ(grid.GetOptions().Mask(), 3325u);
    EXPECT_EQ(grid.GetOptionsQz().Mask(), 10027105u);
    EXPECT_EQ(grid.GetIndicatorOptions(), TDBGridQzIndicatorOptions{gioShowRowIndicatorQz});
    EXPECT_EQ(grid.GetAllowedOperations().Mask(), 15u);
    EXPECT_FALSE(grid.GetFlat());
    EXPECT_EQ(grid.GetFooterRowCount(), 0);
    EXPECT_EQ(grid.GetGridLineParams()->GetVertEmptySpaceStyle(), dessGradiendQz);
    // The temporary column lives until the end of this statement, so its footer must not be kept
    // for later.
    EXPECT_EQ(TDBGridColumnQz(nullptr).GetFooter()->GetValueType(), fvtNon);
    // Bit positions the stored forms depend on.
    EXPECT_EQ(TDBGridOptions{dgMultiSelect}.Mask(), 1u << 12);
    // Bit 23 is 8388608 and is set in the default 10027105 above; bit 12 is 4096, more than 3325,
    // so dgMultiSelect starts off.
    EXPECT_EQ(TDBGridQzOptions{dghExtendVertLines}.Mask(), 1u << 23);
    EXPECT_EQ(TDBGridQzIndicatorOptions{gioShowRowselCheckboxesQz}.Mask(), 1u << 2);
}

TEST(GridInterface, ClickEventsFireThroughTheirEntryPoints)
{
    TDBGridQz grid(nullptr);
    TDBGridColumnQz* column = grid.GetColumns()->Add();
    column->SetFieldName(QStringLiteral(u"摘要"));
    TColumnQz* clicked = nullptr;
    int doubleClicks = 0;
    grid.CellClick(column, mbLeft); // no handler: nothing happens
    grid.OnCellClick = [&](TColumnQz* c) { clicked = c; };
    grid.OnDblClick = [&](TObject*) { ++doubleClicks; };
    grid.CellClick(column, mbLeft);
    grid.DblClick();
    EXPECT_EQ(clicked, column);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(grid.GetColumns()->GetCount(), 1);
    EXPECT_EQ(grid.GetColumns()->GetColumn(0)->GetFieldName(), QStringLiteral(u"摘要"));
}

TEST(GridInterface, ForgetsAFreedDataSource)
{
    TDBGridQz grid(nullptr);
    // On the heap, so the source can be destroyed while the grid still lives.
    auto* source = new TDataSource(nullptr);
    grid.SetDataSource(source);
    EXPECT_EQ(grid.GetDataSource(), source);
    delete source;
    EXPECT_EQ(grid.GetDataSource(), nullptr);
}
