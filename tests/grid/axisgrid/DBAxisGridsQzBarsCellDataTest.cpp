// A bar's in-cell button widths, clearing its cell, its cell menu and the
// text filter of its data list.
#include "AxisGridFixtures.h"
#include "GridFormFixture.h"
#include "Menus.h"
#include "Themes.h"

#include <gtest/gtest.h>

TEST(AxisBarCellData, ButtonWidths)
{
    TItemsFixture items;
    GridOnForm<TLiveAxisGrid> form;
    TLiveAxisGrid& grid = *form.Grid;
    grid.SetDataSource(items.Source.get());
    TTestBar* bar = grid.Bar(1);
    // This is the lower bound for the in-cell width, and the tests below use it as the expected
    // result whenever the computed width falls under it.
    const Integer gridWidth = grid.GetEditButtonWidth();
    ASSERT_GT(gridWidth, 0);
    // A button with width 0 takes its default width, which for a grid that is not flat is expected
    // to be the system's scroll bar width.
    const Integer scrollWidth = GetSystemMetrics(SM_CXVSCROLL);

    // One in-cell button's width: the smallest button width times 3/2,
    // between the grid's button width and the row height.
    EXPECT_EQ(bar->CalcEditButtonsWidth(), gridWidth);
    bar->GetEditButton()->SetWidth(30);
    // 30 * 3 / 2 = 45, which fits in a row of 50.
    grid.SetDefaultRowHeight(50);
    EXPECT_EQ(bar->CalcEditButtonsWidth(), 45);
    // The row is now lower than 45, so its height of 40 caps the width.
    grid.SetDefaultRowHeight(40);
    EXPECT_EQ(bar->CalcEditButtonsWidth(), 40);
    // The new button has no width set, and with it in the collection the result drops back to the
    // grid's button width.
    TEditButtonQz* extra = static_cast<TEditButtonQz*>(bar->GetEditButtons()->Add());
    EXPECT_EQ(bar->CalcEditButtonsWidth(), gridWidth);

    // The width of all visible buttons.
    bar->GetEditButton()->SetWidth(0);
    bar->GetEditButton()->SetVisible(true);
    extra->SetVisible(true);
    EXPECT_EQ(bar->GetMainEditButtonWidth(), 2 * scrollWidth);
    extra->SetWidth(12);
    EXPECT_EQ(bar->GetMainEditButtonWidth(), scrollWidth + 12);
    grid.SetFlat(true);
    // In a flat grid without themes each button is one pixel wider, including one with an explicit
    // width: 12 counts as 13. With themes nothing is added.
    const Integer extraPixel = ThemesEnabledQz() ? 0 : 1;
    EXPECT_EQ(bar->GetEditButtonDefaultWidth(), DefaultEditButtonWidthQz() + extraPixel);
    EXPECT_EQ(bar->GetMainEditButtonWidth(), DefaultEditButtonWidthQz() + extraPixel + 12 + extraPixel);
    // A hidden button adds nothing to the total, so only the extra one is left.
    bar->GetEditButton()->SetVisible(false);
    EXPECT_EQ(bar->GetMainEditButtonWidth(), 12 + extraPixel);
}

TEST(AxisBarCellData, ClearingACellPutsTheRecordIntoEdit)
{
    TItemsFixture f;
    TLiveAxisGrid grid;
    grid.SetDataSource(f.Source.get());
    // The dataset is still browsing here, so the clear has to start the edit itself.
    grid.Bar(1)->ClearData();
    EXPECT_EQ(f.Items->GetState(), dsEdit);
    EXPECT_TRUE(f.Field("NAME")->IsNull());
    // Back to browse state, so that the last check can show that the bar without a field started
    // no edit.
    f.Items->Cancel();
    TTestBar* unbound = grid.AddBar("");
    grid.LayoutChanged();
    unbound->ClearData();
    EXPECT_EQ(f.Items->GetState(), dsBrowse);
}

TEST(AxisBarCellData, TheCellMenuIsTheAssignedOneOrFilledByTheGrid)
{
    TItemsFixture f;
    TLiveAxisGrid grid;
    grid.SetDataSource(f.Source.get());
    TTestBar* photo = grid.Bar(6);
    // With no menu assigned, the bar answers with one that has no owner and that is already filled
    // when it is returned.
    TPopupMenu* menu = photo->GetPopupMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetOwner(), nullptr);
    ASSERT_GT(menu->GetItems()->Count(), 0);
    EXPECT_EQ(menu->GetItems()->Items(0)->GetCaption(), "Cut");

    // Filling starts from an empty menu.
    TPopupMenu own(nullptr);
    // The old item must be gone after filling; otherwise it would still be item 0 in place of
    // "Cut".
    auto* stale = new TMenuItem(&own);
    stale->SetCaption("stale");
    own.GetItems()->Add(stale);
    photo->FillPopupMenu(&own);
    EXPECT_EQ(own.GetItems()->Items(0)->GetCaption(), "Cut");
    // An assigned menu is returned as it is, in preference to the one the grid fills.
    photo->SetPopupMenu(&own);
    EXPECT_EQ(photo->GetPopupMenu(), &own);
    // The menu is a local that is destroyed before the grid, so the bar has to drop its pointer
    // first.
    photo->SetPopupMenu(nullptr);
}

TEST(AxisBarCellData, TypedTextFiltersTheDataList)
{
    TItemsFixture f;
    TLiveAxisGrid grid;
    grid.SetDataSource(f.Source.get());
    TTestBar* bar = grid.Bar(1);
    TMemDataSet list(nullptr);
    list.AddColumn("NAME", ftWideString, 20);
    // "Brien" and "OBrien" match neither filter, so a filter that lost the quote would show up in
    // the counts.
    for (const char* name : {"O'Brien", "Brien", "OBrien", "Mary O'Brien"})
        list.AddRow({Variant(name)});
    list.Open();

    const struct {
        TLSAutoFilterTypeQz Type;
        const char* Filter;
        Integer Records;
    } cases[] = {
        {lsftContainsQz, "[NAME] like '*O''Brien*'", 2},
        {lsftBeginsWithQz, "[NAME] like 'O''Brien*'", 1},
    };
    for (const auto& c : cases) {
        // The quote in the text is doubled for the filter expression. "Contains" puts * on both
        // sides and finds "O'Brien" and "Mary O'Brien"; "begins with" puts it only at the end and
        // finds the first.
        bar->DropDownBoxApplyTextFilter(&list, "NAME", "O'Brien", c.Type);
        EXPECT_EQ(list.GetFilter(), c.Filter);
        EXPECT_TRUE(list.GetFiltered());
        EXPECT_EQ(list.GetRecordCount(), c.Records) << c.Filter;
    }
    // An empty text gives an empty filter, not one that matches nothing, so all four records are
    // back.
    bar->DropDownBoxApplyTextFilter(&list, "NAME", "", lsftContainsQz);
    EXPECT_EQ(list.GetFilter(), "");
    EXPECT_TRUE(list.GetFiltered()) << "an empty text leaves Filtered on";
    EXPECT_EQ(list.GetRecordCount(), 4);
    bar->DropDownBoxApplyTextFilter(nullptr, "NAME", "x", lsftContainsQz); // nothing to filter
}
