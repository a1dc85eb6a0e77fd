// The data grid demo's navigator strip, used as a person would: the count
// box shows the rows, and Last, Prior and First move the current row;
// Prior held down repeats.
#include "DataGridDemoFixture.h"
#include "DBGridQzToolCtrls.h"
#include "GuiDriver.h"

#include <gtest/gtest.h>

TEST(NavigatorPanelDemo, TheStripCountsAndMovesTheRows)
{
    DataGridDemoFixture demo;
    TGuiDriver& driver = demo.Driver;
    TDBGridQz* grid = demo.Grid;

    TDBGridQzNavigatorPanel* nav = grid->GetHorzScrollBarPanelControl()->GetNavigator();
    ASSERT_TRUE(nav->GetVisible());
    EXPECT_EQ(nav->GetRecordsInfoText(), "200");
    EXPECT_GT(nav->GetRecordsInfoBox()->GetWidth(), 0);
    TDataSet* data = grid->GetDataSource()->GetDataSet();
    const auto press = [&](TNavigateBtnQz Which) {
        TNavButtonQz* button = nav->GetButton(Which);
        const TPoint centre = Point(button->GetWidth() / 2, button->GetHeight() / 2);
        driver.Click(button, centre);
    };
    press(nbLastQz);
    EXPECT_EQ(data->GetRecNo(), 200);
    press(nbPriorQz);
    EXPECT_EQ(data->GetRecNo(), 199);
    press(nbFirstQz);
    EXPECT_EQ(data->GetRecNo(), 1);
    EXPECT_FALSE(nav->GetButton(nbPriorQz)->GetEnabled());

    // Holding Prior: one step after 400 ms, then one every 100 ms.
    press(nbLastQz);
    TNavButtonQz* prior = nav->GetButton(nbPriorQz);
    const TPoint centre = Point(prior->GetWidth() / 2, prior->GetHeight() / 2);
    driver.MouseDown(prior, centre);
    driver.Advance(400 + 5 * 100);
    EXPECT_EQ(data->GetRecNo(), 194);
    driver.MouseUp(prior, centre);
    EXPECT_EQ(data->GetRecNo(), 193);
    driver.Advance(500);
    EXPECT_EQ(data->GetRecNo(), 193);
}
