// Group footers: aggregates, their texts and the cells' match to the
// grid's columns; the grouping settings' defaults and texts.
#include "GroupingFixture.h"
#include "WinGdi.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// The footer text of the AMOUNT cell of the group with key Key (the
// root's totals for an empty key).
String FooterText(GroupedGrid& G, TGridDataGroupFooterColumnItemQz* Cell, const String& Key)
{
    // Groups are matched by the text of their key. The root stays chosen for an empty key, and
    // also when no group has the key.
    TGroupDataTreeNodeQz* group = G.Tree()->GetRoot();
    for (Integer i = 0; !Key.isEmpty() && i < G.Tree()->GetRoot()->GetGroupChildCount(); ++i)
        if (VarToStr(G.Tree()->GetRoot()->Child(i)->GetKeyValue()) == Key)
            group = G.Tree()->GetRoot()->Child(i);
    // Node 0 belongs to the first footer, and the cell's index picks its value in that row. The
    // cell also formats it, so its current type and display format shape the text.
    return Cell->FormatValue(group->GetFooterNode(0)->GetFooterValue(Cell->GetIndex()));
}

TEST(GroupFooters, AggregatesSkipNullsAndFormatByType)
{
    // By NAME: Rent holds AMOUNT 2, Null, 1; Food 3, 4.5, 6; Tax 10 and
    // Null, made all Null below; the whole table 18.5 over 7 values.
    struct Case {
        TGroupFooterValueTypeQz Type;
        bool ShowFunctionName;
        const char* Format;
        const char* Rent;
        const char* Food;
        const char* Tax;
        const char* Total;
    };
    // With every AMOUNT of Tax Null, sum, average and extremes come out empty, though the function
    // name is still written, as in "Sum = ". A count gives 0 instead. Nulls don't enter the
    // divisor either: Rent averages 3 / 2 = 1.5, and the total 18.5 / 7 shows as 2.6429.
    const Case cases[] = {
        {gfvNonQz, false, "", "", "", "", ""},
        {gfvSumQz, false, "", "3", "13.5", "", "18.5"},
        {gfvSumQz, true, "0.00", "Sum = 3.00", "Sum = 13.50", "Sum = ", "Sum = 18.50"},
        {gfvAvgQz, false, "", "1.5", "4.5", "", "2.6429"},
        {gfvAvgQz, true, "0.0", "Avg = 1.5", "Avg = 4.5", "Avg = ", "Avg = 2.6"},
        {gfvCountQz, false, "", "2", "3", "0", "7"},
        {gfvCountQz, true, "", "Cnt = 2", "Cnt = 3", "Cnt = 0", "Cnt = 7"},
        {gfvMaxQz, false, "", "2", "6", "", "6"},
        {gfvMinQz, true, "", "Min = 1", "Min = 3", "Min = ", "Min = 0.5"},
        {gfvStaticTextQz, true, "", "StaticText", "StaticText", "StaticText", "StaticText"},
        {gfvCustomQz, false, "", "Custom", "Custom", "Custom", "Custom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(int(c.Type)).arg(c.ShowFunctionName).toStdString());
        // Each case needs its own grid, since the record changed below would otherwise stay
        // changed for the next one.
        GroupedGrid g;
        g.AddLevel("NAME");
        TGridDataGroupFooterQz* footer = g.Grouping()->GetFooters()->Add();
        footer->SetVisible(true);
        TGridDataGroupFooterColumnItemQz* cell = footer->GetColumnItems()->FindColumnItem(g.Column("AMOUNT"));
        ASSERT_NE(cell, nullptr);
        cell->SetValueType(c.Type);
        cell->SetDisplayFormat(c.Format);
        // Neither the footer nor the cell sets this option itself, so the cell takes it from the
        // shared defaults.
        g.Grouping()->GetFootersDefValues()->SetShowFunctionName(c.ShowFunctionName);
        g.Group();
        // Record 3 holds the 10, Tax's one amount. Changing it after grouping means the totals
        // must follow an edit: the overall maximum drops from 10 to 6.
        g.Data->ChangeRecord(3, "AMOUNT", Null());
        EXPECT_EQ(FooterText(g, cell, "Rent"), c.Rent);
        EXPECT_EQ(FooterText(g, cell, "Food"), c.Food);
        EXPECT_EQ(FooterText(g, cell, "Tax"), c.Tax);
        EXPECT_EQ(FooterText(g, cell, ""), c.Total);
        // A depth of zero shows that every record entered for reading was left again.
        EXPECT_EQ(g.Data->ReadingDepth, 0);
    }
}

// The average over an integer column keeps its fraction: "0.####" formats
// the value, not its rounded integer. Sum, Max and Min stay integers.
TEST(GroupFooters, AverageOfAnIntegerColumnKeepsItsFraction)
{
    // QTY by NAME: Rent 5, 3, 1; Tax 5, 3; the whole table 32 over 10.
    GroupedGrid g;
    g.AddLevel("NAME");
    TGridDataGroupFooterQz* footer = g.Grouping()->GetFooters()->Add();
    footer->SetVisible(true);
    TGridDataGroupFooterColumnItemQz* cell = footer->GetColumnItems()->FindColumnItem(g.Column("QTY"));
    ASSERT_NE(cell, nullptr);
    g.Group();
    // The first entry fixes the tuple type, and the braced ones after it are converted to it.
    for (const auto& [type, format, rent, tax, total] :
         {std::tuple{gfvAvgQz, "", "3", "4", "3.2"}, {gfvAvgQz, "0.00", "3.00", "4.00", "3.20"},
          {gfvSumQz, "", "9", "8", "32"}, {gfvMaxQz, "", "5", "5", "5"}}) {
        SCOPED_TRACE(QStringLiteral("%1 '%2'").arg(int(type)).arg(format).toStdString());
        // Type and format change while the grid is already grouped; the footer values must follow
        // without another call to Group.
        cell->SetValueType(type);
        cell->SetDisplayFormat(format);
        EXPECT_EQ(FooterText(g, cell, "Rent"), rent);
        EXPECT_EQ(FooterText(g, cell, "Tax"), tax);
        EXPECT_EQ(FooterText(g, cell, ""), total);
    }
    g.Data->ChangeRecord(0, "QTY", Variant(4)); // Rent 4, 3, 1
    cell->SetValueType(gfvAvgQz);
    cell->SetDisplayFormat("");
    // Rent is now 8 / 3, rounded to four places, and the whole table 31 / 10.
    EXPECT_EQ(FooterText(g, cell, "Rent"), "2.6667");
    EXPECT_EQ(FooterText(g, cell, ""), "3.1");
}

// A cell reads its column's value of the record entered for reading
// itself, as a handler or a host adds records up through it.
TEST(GroupFooters, ACellAddsUpTheRecordItReads)
{
    // AMOUNT: 2, 3, Null, 10, 4.5, 1, 0.5, Null, 6, 1.5.
    GroupedGrid g;
    // No level is added and Group isn't called here: the cell does its adding up without any group
    // rows.
    TGridDataGroupFooterQz* footer = g.Grouping()->GetFooters()->Add();
    TGridDataGroupFooterColumnItemQz* cell = footer->GetColumnItems()->FindColumnItem(g.Column("AMOUNT"));
    ASSERT_NE(cell, nullptr);
    for (const auto& [type, text] : {std::pair{gfvSumQz, "28.5"}, {gfvCountQz, "8"}, {gfvMaxQz, "10"},
                                     {gfvMinQz, "0.5"}, {gfvAvgQz, "3.5625"}}) {
        SCOPED_TRACE(int(type));
        cell->SetValueType(type);
        // A fresh, unset total for each type keeps one function's running value out of the next.
        Variant total;
        for (g.Data->First(); !g.Data->GetEof(); g.Data->Next())
            cell->AccumulateValue(total, nullptr);
        // Finalizing comes after the last record and before formatting. The average then reads
        // 28.5 / 8 = 3.5625, with the two Null amounts left out of both numbers.
        cell->FinalizeValue(total);
        EXPECT_EQ(cell->FormatValue(total), text);
    }
}

TEST(GroupFooters, CellsFollowTheGridsColumns)
{
    GroupedGrid g;
    TGridDataGroupFooterQz* footer = g.Grouping()->GetFooters()->Add();
    EXPECT_FALSE(footer->GetVisible());
    EXPECT_EQ(g.Grouping()->GetVisibleGroupFooterCount(), 0);
    TGridDataGroupFooterColumnItemsQz* cells = footer->GetColumnItems();
    // A new footer already has one cell for each of the five grid columns, in their order, so item
    // 3 is AMOUNT's.
    ASSERT_EQ(cells->GetCount(), 5);
    cells->GetItem(3)->SetValueType(gfvSumQz);
    // The result tells whether the cells had to change. Giving a cell a value type doesn't put it
    // out of step with the columns.
    EXPECT_FALSE(footer->SyncColumnItems());

    auto fields = [&] {
        QStringList names;
        for (Integer i = 0; i < cells->GetCount(); ++i)
            names << cells->GetItem(i)->GetColumn()->GetFieldName();
        return names.join(' ');
    };
    // A cell belongs to its column, not to a position: the sum set on item 3 must turn up on item
    // 0 after the move.
    g.Column("AMOUNT")->SetIndex(0);
    EXPECT_TRUE(footer->SyncColumnItems());
    EXPECT_EQ(fields(), "AMOUNT NAME QTY CAT MEMO");
    EXPECT_EQ(cells->GetItem(0)->GetValueType(), gfvSumQz);

    delete g.Column("QTY");
    EXPECT_TRUE(footer->SyncColumnItems());
    EXPECT_EQ(fields(), "AMOUNT NAME CAT MEMO");

    // The column is new even though its field was shown before, so its cell comes last and starts
    // with no function.
    g.Grid->GetColumns()->Add()->SetFieldName("QTY");
    EXPECT_TRUE(footer->SyncColumnItems());
    EXPECT_EQ(fields(), "AMOUNT NAME CAT MEMO QTY");
    EXPECT_EQ(cells->GetItem(4)->GetValueType(), gfvNonQz);
    EXPECT_EQ(footer->GetDisplayName(), ".DataGrouping.Footers[0]");
}

// Switching grouping off and on, and removing footers in either state,
// leave a tree whose footer rows are the footers' and a flat list of live
// rows that the next paint reads.
TEST(GroupFooters, SwitchingGroupingAndRemovingFootersKeepsTheTreeWhole)
{
    const struct {
        const char* Steps;
        std::function<void(GroupedGrid&, TGridDataGroupFooterQz*)> Act;
        // The same number is expected in the root and in each group, as every footer has a row in
        // both.
        Integer RootFooters;
    } cases[] = {
        {"off and on again",
         [](GroupedGrid& G, TGridDataGroupFooterQz*) {
             G.Grouping()->SetActive(false);
             G.Grouping()->SetActive(true);
         },
         1},
        {"off, then the footer deleted",
         [](GroupedGrid& G, TGridDataGroupFooterQz* Footer) {
             G.Grouping()->SetActive(false);
             delete Footer;
             G.Grouping()->SetActive(true);
         },
         0},
        {"the footers cleared while grouped",
         [](GroupedGrid& G, TGridDataGroupFooterQz*) { G.Grouping()->GetFooters()->Clear(); }, 0},
        {"off, the footers cleared, on again",
         [](GroupedGrid& G, TGridDataGroupFooterQz*) {
             G.Grouping()->SetActive(false);
             G.Grouping()->GetFooters()->Clear();
             G.Grouping()->SetActive(true);
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Steps);
        GroupedGrid g;
        g.AddLevel("NAME");
        TGridDataGroupFooterQz* footer = g.Grouping()->GetFooters()->Add();
        footer->SetVisible(true);
        footer->GetColumnItems()->FindColumnItem(g.Column("AMOUNT"))->SetValueType(gfvSumQz);
        g.Group();
        // Painting before the steps makes the grid read the first tree's rows, so the second paint
        // would meet any that were left behind.
        g.Grid->Repaint();
        // The step may delete the footer, so the pointer must not be used after this call.
        c.Act(g, footer);
        g.Grid->Repaint();
        // The root's footer row is counted here but adds nothing to the flat list: with one footer
        // that list has 4 + 10 + 4 = 18 rows, without any 14.
        EXPECT_EQ(g.Tree()->GetRoot()->GetFooterCount(), c.RootFooters);
        // Four groups of NAME over ten records, each group with its footers.
        EXPECT_EQ(g.Grouping()->GetFlatVisibleCount(), 4 + 10 + 4 * c.RootFooters);
        for (Integer i = 0; i < g.Tree()->GetRoot()->GetGroupChildCount(); ++i)
            EXPECT_EQ(g.Tree()->GetRoot()->Child(i)->GetFooterCount(), c.RootFooters);
    }
}

TEST(GroupingSettings, StoredValuesFallBackToTheDefaults)
{
    GroupedGrid g;
    TDBGridQzDataGroupLevelQz* level = g.AddLevel("NAME");
    TGridDataGroupRowDefValuesQz* rows = g.Grouping()->GetGroupRowDefValues();
    // The level has no height of its own yet, so it reports the default while counting as not
    // stored.
    rows->SetRowHeight(30);
    EXPECT_EQ(level->GetRowHeight(), 30);
    EXPECT_FALSE(level->GetRowHeightStored());
    level->SetRowHeight(40);
    EXPECT_TRUE(level->GetRowHeightStored());
    rows->SetRowHeight(31);
    EXPECT_EQ(level->GetRowHeight(), 40);
    // Clearing the stored flag drops the level's 40 and returns it to the default as it is now,
    // 31, not to the 30 it showed earlier.
    level->SetRowHeightStored(false);
    EXPECT_EQ(level->GetRowHeight(), 31);

    TGridDataGroupFooterQz* footer = g.Grouping()->GetFooters()->Add();
    TGridDataGroupFooterColumnItemQz* cell = footer->GetColumnItems()->GetItem(0);
    // The option is looked up from the cell to its footer and then to these defaults; the nearest
    // stored value wins.
    g.Grouping()->GetFootersDefValues()->SetShowFunctionName(true);
    EXPECT_TRUE(cell->GetShowFunctionName());
    footer->SetShowFunctionName(false);
    EXPECT_TRUE(footer->GetShowFunctionNameStored());
    EXPECT_FALSE(cell->GetShowFunctionName());
    cell->SetShowFunctionName(true);
    // With its own value given up, the footer reads true from the defaults again, while the cell's
    // stored value is left alone.
    footer->SetShowFunctionNameStored(false);
    EXPECT_TRUE(footer->GetShowFunctionName());
    EXPECT_TRUE(cell->GetShowFunctionNameStored());

    // Colours follow the parent chain until set.
    g.Grid->SetColor(clYellow);
    EXPECT_EQ(level->GetColor(), clYellow);
    // The grouping stands between the grid and its levels, so its red hides the grid's yellow.
    // Setting a colour also switches ParentColor off.
    g.Grouping()->SetColor(clRed);
    EXPECT_EQ(level->GetColor(), clRed);
    EXPECT_FALSE(g.Grouping()->GetParentColor());
    level->SetColor(clBlue);
    EXPECT_EQ(level->GetColor(), clBlue);
    // Footer cells take another path: they show the grid's footer colour and not the grouping's
    // red.
    EXPECT_EQ(cell->GetColor(), g.Grid->GetFooterColor());
    g.Grid->GetFont()->SetSize(14);
    EXPECT_EQ(level->GetFont()->GetSize(), 14);
    // Changing the level's font detaches it from its parent, so the size 9 must not reach the
    // grouping's font, which stays at 14.
    level->GetFont()->SetSize(9);
    EXPECT_FALSE(level->GetParentFont());
    EXPECT_EQ(g.Grouping()->GetFont()->GetSize(), 14);
}

TEST(GroupingSettings, EachPartPublishesItsColourAndOptions)
{
    GroupedGrid g;
    TDBGridQzDataGroupLevelQz* level = g.AddLevel("NAME");
    TGridDataGroupFooterQz* footer = g.Grouping()->GetFooters()->Add();
    TGridDataGroupFooterColumnItemQz* cell = footer->GetColumnItems()->GetItem(0);
    // The order matters: the grouping turns red before its level is looked at, and the footer
    // before its cell. A colour that is merely inherited must not count as stored.
    for (TObject* part : std::initializer_list<TObject*>{g.Grouping(), level, footer, cell}) {
        SCOPED_TRACE(part->ClassName().toStdString());
        EXPECT_FALSE(IsStoredProp(part, "Color"));
        SetOrdProp(part, "Color", clRed);
        EXPECT_EQ(GetOrdProp(part, "Color"), clRed);
        EXPECT_EQ(GetOrdProp(part, "ParentColor"), 0);
        EXPECT_TRUE(IsStoredProp(part, "Color"));
        EXPECT_FALSE(IsStoredProp(part, "Font"));
    }
    for (TObject* part : std::initializer_list<TObject*>{footer, cell}) {
        SCOPED_TRACE(part->ClassName().toStdString());
        EXPECT_FALSE(IsStoredProp(part, "ShowFunctionName"));
        // The footer is set first, so the cell's turn also shows that an inherited option isn't
        // stored.
        SetOrdProp(part, "ShowFunctionName", 1);
        EXPECT_TRUE(IsStoredProp(part, "ShowFunctionName"));
        EXPECT_EQ(GetOrdProp(part, "ShowFunctionNameStored"), 1);
    }
}

TEST(GroupingSettings, LevelsAndFootersAreStoredOnlyWithItems)
{
    GroupedGrid g;
    // An empty collection isn't written out; a single item is enough to make it stored.
    EXPECT_FALSE(IsStoredProp(g.Grouping(), "GroupLevels"));
    EXPECT_FALSE(IsStoredProp(g.Grouping(), "Footers"));
    g.AddLevel("NAME");
    g.Grouping()->GetFooters()->Add();
    EXPECT_TRUE(IsStoredProp(g.Grouping(), "GroupLevels"));
    EXPECT_TRUE(IsStoredProp(g.Grouping(), "Footers"));
}

TEST(GroupingSettings, AssignCopiesOnlyTheListedProperties)
{
    GroupedGrid from;
    // The source sets more than is copied. Levels and the panel's visibility arrive in the target,
    // the colour and the footers don't.
    from.AddLevel("QTY", soDescQz);
    from.Grouping()->SetGroupPanelVisible(true);
    from.Grouping()->SetColor(clRed);
    from.Grouping()->GetFooters()->Add();
    GroupedGrid to;
    to.Grouping()->Assign(from.Grouping());
    ASSERT_EQ(to.Grouping()->GetGroupLevels()->GetCount(), 1);
    EXPECT_EQ(to.Grouping()->GetGroupLevels()->GetItem(0)->GetSortOrder(), soDescQz);
    // The copied level must point to the target grid's own QTY column, not to the source's.
    EXPECT_EQ(to.Grouping()->GetGroupLevels()->GetItem(0)->GetColumn(), to.Column("QTY"));
    EXPECT_TRUE(to.Grouping()->GetGroupPanelVisible());
    EXPECT_TRUE(to.Grouping()->GetParentColor());
    EXPECT_EQ(to.Grouping()->GetFooters()->GetCount(), 0);
}

TEST(GroupingSettings, GroupRowTextNamesTheColumnAndCountsTheRows)
{
    GroupedGrid g;
    g.Column("NAME")->GetTitle()->SetCaption("Summary");
    TDBGridQzDataGroupLevelQz* level = g.AddLevel("NAME");
    // A level without a column has no caption to show, so its text is just the key and the count.
    TDBGridQzDataGroupLevelQz* unbound = g.AddLevel(nullptr);
    g.Grouping()->GetFooters()->Add()->SetVisible(true);
    g.Group();
    // Groups are ordered by key as Bus, Food, Rent, Tax, which puts Rent at index 2. Its count of
    // 3 covers the records only, not the visible footer's row.
    TGroupDataTreeNodeQz* rent = g.Tree()->GetRoot()->Child(2);
    String text;
    level->GetGroupRowText(rent, text);
    EXPECT_EQ(text, "Summary: Rent (3)");
    unbound->GetGroupRowText(rent, text);
    EXPECT_EQ(text, "Rent (3)");
}

} // namespace

// The grand-total row, above the grid's own footer rows, hints its text
// when the cell cuts it off, with or without footer rows of the grid.
TEST(GroupFooters, TheGrandTotalRowHintsItsClippedText)
{
    for (Integer ownFooters : {0, 1}) {
        SCOPED_TRACE(ownFooters);
        GroupedGrid g;
        g.Grid->SetShowHint(true);
        g.Grid->SetFooterRowCount(ownFooters);
        g.AddLevel("NAME");
        TGridDataGroupFooterQz* footer = g.Grouping()->GetFooters()->Add();
        footer->SetVisible(true);
        TGridDataGroupFooterColumnItemQz* cell = footer->GetColumnItems()->FindColumnItem(g.Column("AMOUNT"));
        cell->SetValueType(gfvSumQz);
        cell->SetDisplayFormat("0.00");
        g.Grouping()->GetFootersDefValues()->SetShowFunctionName(true);
        g.Group();
        // At this width "Sum = 28.50" doesn't fit in the cell, which is the condition for a hint.
        g.Column("AMOUNT")->SetWidth(20);
        g.Driver.ProcessEvents();
        // Footer rows are numbered on from the grid's own rows, so the row count is the index of
        // the first. The grand total has that place whether or not the grid has a footer row
        // itself.
        const TRect rect = g.Grid->CellRect(g.Grid->DataToRawColumn(g.Column("AMOUNT")->GetIndex()),
                                            g.Grid->GetRowCount());
        THintInfo info;
        info.HintControl = g.Grid;
        // The point lies just inside the cell, in client coordinates, while HintPos needs the same
        // point on the screen.
        info.CursorPos = TPoint{rect.Left + 3, rect.Top + 3};
        info.HintPos = g.Grid->ClientToScreen(info.CursorPos);
        info.CursorRect = g.Grid->GetClientRect();
        info.HintMaxWidth = 1000;
        // The handler writes its answer into the structure passed by address, so the text can be
        // read as soon as Perform returns.
        g.Grid->Perform(CM_HINTSHOW, 0, LPARAM(&info));
        EXPECT_EQ(info.HintStr, "Sum = 28.50");
    }
}

// The footer area shows the grouping's grand totals first, through the
// grid's group footer event, and the column's own footer after them.
TEST(GroupFooters, GrandTotalsArePaintedAboveTheColumnFooters)
{
    GroupedGrid g;
    g.Grid->SetFooterRowCount(1);
    TColumnFooterQz* own = g.Column("AMOUNT")->GetFooter();
    own->SetValueType(fvtStaticText);
    own->SetValue(QStringLiteral("合计"));
    g.AddLevel("NAME");
    TGridDataGroupFooterQz* footer = g.Grouping()->GetFooters()->Add();
    footer->SetVisible(true);
    footer->GetColumnItems()->FindColumnItem(g.Column("AMOUNT"))->SetValueType(gfvSumQz);
    // The handler gets the text already formatted and changes it in place. Finding the prefix in
    // the painted text proves that the total went through this event.
    g.Grid->OnDataGroupGetFooterParams = [](TCustomDBGridQz*, TGroupDataTreeNodeQz*, TGridDataGroupFooterColumnItemQz*,
                                            TGroupFooterParamsQz* Params) {
        Params->DisplayValue = QStringLiteral("总计 ") + Params->DisplayValue;
    };
    g.Group();
    g.Driver.ProcessEvents();

    // Pending events are handled before the recorder is made, so the runs looked at come from the
    // repaint asked for below.
    TGdiCallRecorder recorder;
    g.Grid->Invalidate();
    g.Driver.Grab(g.Grid);
    // An empty value means that the text was never painted; both are checked before they are read.
    std::optional<Integer> totalY;
    std::optional<Integer> ownY;
    for (const TGdiCall& run : recorder.Of(TGdiCall::TextRun)) {
        if (run.Text == QStringLiteral("总计 28.5"))
            totalY = run.From.Y;
        if (run.Text == QStringLiteral("合计"))
            ownY = run.From.Y;
    }
    ASSERT_TRUE(totalY && ownY);
    const Integer firstFooter = g.Grid->GetRowCount();
    // Just the top and bottom of this rectangle are used, so the choice of column 1 has no effect
    // on the result.
    const TRect totalRow = g.Grid->CellRect(1, firstFooter);
    EXPECT_GE(*totalY, totalRow.Top);
    EXPECT_LT(*totalY, totalRow.Bottom);
    EXPECT_GE(*ownY, totalRow.Bottom) << "the column footer comes second";
}
