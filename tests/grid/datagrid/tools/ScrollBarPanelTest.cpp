// The tool controls' resource module and the data grid's scroll-bar panel
// controls.
#include "Clipbrd.h"
#include "NavigatorPanelFixture.h"
#include "Themes.h"

#include <QImage>
#include <gtest/gtest.h>

// The lists come in pairs of enabled and disabled pictures, and the size expected for each is the
// number in its name. Images are fetched by a button's enumeration value, so the order of the
// pictures in a list has to follow the buttons.
TEST(ToolCtrlsResources, ImageListsHoldFifteenImagesOfTheirSize)
{
    TDBGridQzRes* res = DBGridQzRes();
    ASSERT_TRUE(res);
    const struct {
        TImageList* List;
        const char* Name;
        Integer Size;
    } lists[] = {{res->IMList10, "IMList10", 10},        {res->IMList10D, "IMList10D", 10},
                 {res->IMList12_D, "IMList12_D", 12},    {res->IMList12, "IMList12", 12},
                 {res->IMList10Bmp, "IMList10Bmp", 10},  {res->IMList10DBmp, "IMList10DBmp", 10}};
    for (const auto& l : lists) {
        EXPECT_EQ(l.List->GetName(), QString::fromLatin1(l.Name));
        EXPECT_EQ(l.List->GetWidth(), l.Size) << l.Name;
        EXPECT_EQ(l.List->GetHeight(), l.Size) << l.Name;
        EXPECT_EQ(l.List->Count(), 15) << l.Name;
    }
    // Enabled and disabled pictures differ, and so do the themed and
    // classic ones.
    TBitmap enabled, disabled, classic;
    res->IMList10->GetBitmap(nbFirstQz, &enabled);
    res->IMList10D->GetBitmap(nbFirstQz, &disabled);
    res->IMList10Bmp->GetBitmap(nbFirstQz, &classic);
    EXPECT_NE(enabled.Image(), disabled.Image());
    EXPECT_NE(enabled.Image(), classic.Image());
}

TEST(ToolCtrlsResources, CopyPutsTheMenuItemsHintOnTheClipboard)
{
    TDBGridQzRes* res = DBGridQzRes();
    ASSERT_EQ(res->PopupMenu1->GetItems()->Count(), 1);
    EXPECT_EQ(res->PopupMenu1->GetItems()->Items(0), res->Copy1);
    EXPECT_EQ(res->Copy1->GetCaption(), "Copy");
    // The menu item's hint carries the text to be copied, while its caption stays "Copy". Whoever
    // shows the menu must therefore set the hint first.
    res->Copy1->SetHint(QStringLiteral("1,234.50"));
    res->Copy1->Click();
    EXPECT_EQ(Clipboard()->GetAsText(), "1,234.50");
}

TEST(ToolCtrlsResources, NavigatorHintsAreKeptExactly)
{
    const char* const hints[] = {"First record", "Prior record", "Next record", "Last record", "Insert record",
                                 "Delete record", "Edit record", "Post edit", "Cancel edit", "Refresh data"};
    // The hints are indexed by the enumeration value, so a reordered enumeration fails here as
    // much as a changed text does.
    for (Integer i = 0; i < 10; ++i)
        EXPECT_EQ(NavigatorButtonHintQz(TNavigateBtnQz(i)), hints[i]);
}

TEST(ScrollBarPanel, TheNavigatorTakesItsWidthAtTheStartAndTheBarTheRest)
{
    for (bool rightToLeft : {false, true}) {
        NavigatorGrid<> f(25, 700, rightToLeft);
        SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
        TDBGridQzScrollBarPanelControl* panel = f.Panel();
        TDBGridQzNavigatorPanel* nav = f.Navigator();
        TControlScrollBarQz* bar = panel->GetScrollBar();
        const Integer width = nav->WantedWidth();
        const Integer client = panel->GetClientWidth();
        ASSERT_GT(width, 0);
        EXPECT_EQ(nav->GetWidth(), width);
        EXPECT_EQ(nav->GetHeight(), panel->GetClientHeight());
        // With a client width of 700 and a strip of 300, the strip stands at 0 and the bar at 300;
        // mirrored, the strip stands at 700 - 300 = 400 and the bar at 0. The bar is 400 wide both
        // times.
        EXPECT_EQ(nav->GetLeft(), rightToLeft ? client - width : 0);
        EXPECT_EQ(bar->GetLeft(), rightToLeft ? 0 : width);
        EXPECT_EQ(bar->GetWidth(), client - width);
    }

    // Hidden, the bar keeps the whole width; the vertical panel's navigator
    // never shows.
    NavigatorGrid<> f;
    f.Grid->GetHorzScrollBar()->GetExtraPanel()->SetVisible(false);
    // The bar is forced to show, so that the panel is there to be measured even if the columns fit
    // the grid's width.
    f.Grid->GetHorzScrollBar()->SetVisibleMode(sbAlwaysShowQz);
    f.Driver.ProcessEvents();
    ASSERT_TRUE(f.Panel()->GetVisible());
    EXPECT_FALSE(f.Navigator()->GetVisible());
    EXPECT_EQ(f.Panel()->GetScrollBar()->GetLeft(), 0);
    EXPECT_EQ(f.Panel()->GetScrollBar()->GetWidth(), f.Panel()->GetClientWidth());
    EXPECT_FALSE(f.Grid->GetVertScrollBarPanelControl()->GetNavigator()->GetVisible());
}

TEST(ScrollBarPanel, ThemesChooseTheImageLists)
{
    TDBGridQzRes* res = DBGridQzRes();
    for (bool themed : {true, false}) {
        // The theme setting is changed before the grid is made, so the strip is built under it
        // from the start.
        ThemeServices()->SetEnabledForTesting(themed);
        NavigatorGrid<> f;
        TDBGridQzNavigatorPanel* nav = f.Navigator();
        EXPECT_EQ(nav->GetImages(), themed ? res->IMList10 : res->IMList10Bmp);
        EXPECT_EQ(nav->GetDisabledImages(), themed ? res->IMList10D : res->IMList10DBmp);
        EXPECT_TRUE(f.Button(nbNextQz)->GetFlat());
    }
    // The setting belongs to the whole process and not to the grid, so it is switched off again
    // for the tests that follow.
    ThemeServices()->SetEnabledForTesting(false);
}

TEST(ScrollBarPanel, InvalidateReachesTheChildren)
{
    NavigatorGrid<> f;
    // Paints still pending from showing the form are worked off before the handler is attached;
    // otherwise they could be counted as the result of Invalidate.
    f.Driver.ProcessEvents();
    Integer paints = 0;
    f.Navigator()->GetButton(nbFirstQz)->OnCustomPaint = [&](TNavButtonQz*, TCanvas*) { ++paints; };
    f.Panel()->Invalidate();
    f.Driver.ProcessEvents();
    // Only that the button is painted matters, not how often.
    EXPECT_GT(paints, 0);
}
