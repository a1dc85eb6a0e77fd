// The navigator strip beside the grid's horizontal bar: which parts show,
// the record-count box, the layout and its width, the buttons' enabled
// states and actions, auto-repeat, the aggregation box, the keyboard, and
// that its buttons are not saved with the form.
#include "Clipbrd.h"
#include "ClassesStreams.h"
#include "GroupTreeFixture.h"
#include "MemTableFixtures.h"
#include "NavigatorPanelFixture.h"

#include <QMenu>
#include <gtest/gtest.h>

namespace {

using Nav = NavigatorGrid<>;

// Writes one character for each of the ten buttons in enumeration order: its digit when it is
// visible, a dash when it is not. With just Next (2) and Last (3) shown the result is
// "--23------", so one string comparison covers the whole strip and a failure shows which button
// differs.
String VisibleButtonsOf(TDBGridQzNavigatorPanel* Navigator)
{
    String shown;
    for (Integer i = 0; i < 10; ++i)
        shown += Navigator->GetButton(TNavigateBtnQz(i))->GetVisible() ? QChar('0' + i) : QChar('-');
    return shown;
}

// Uses the same ten-character form as VisibleButtonsOf, but for the enabled states. It reads the
// states as they stand and refreshes nothing, so a caller that has just changed the data or the
// grid calls UpdateButtons first.
String EnabledButtonsOf(TDBGridQzNavigatorPanel* Navigator)
{
    String enabled;
    for (Integer i = 0; i < 10; ++i)
        enabled += Navigator->GetButton(TNavigateBtnQz(i))->GetEnabled() ? QChar('0' + i) : QChar('-');
    return enabled;
}

// Measures the text on a bitmap's own canvas, so no window has to be painted. Assign copies the
// grid's font, and the size is lowered on that copy alone; lowering it on the grid's font would
// change the very layout being checked.
Integer SmallerFontWidth(TCustomDBGridQz* Grid, const String& Text)
{
    TFont font;
    font.Assign(Grid->GetFont());
    font.SetSize(font.GetSize() - 1);
    TBitmap measure;
    measure.GetCanvas()->SetFont(&font);
    return measure.GetCanvas()->TextWidth(Text);
}

} // namespace

TEST(NavigatorPanel, PartsShowByItemsAndButtons)
{
    // Shown has the form that VisibleButtonsOf returns. Mask 7 sets the three lowest bits and mask
    // 1023 the ten lowest, one for each button. The first separator is expected only where the
    // count box and at least one button show, the search separator only where a button stands
    // before the search panel.
    const struct {
        const char* Name;
        TGridSBItemsQz Items;
        TNavButtonSetQz Buttons;
        bool SearchPanel;
        bool Info, FirstSeparator, SearchSeparator;
        const char* Shown;
    } cases[] = {
        {"everything", TGridSBItemsQz::FromMask(7), TNavButtonSetQz::FromMask(1023), false, true, true, false,
         "0123456789"},
        {"next and last", TGridSBItemsQz::FromMask(7), {nbNextQz, nbLastQz}, false, true, true, false, "--23------"},
        {"count box only", {gsbiRecordsInfoQz}, TNavButtonSetQz::FromMask(1023), false, true, false, false,
         "----------"},
        {"buttons only", {gsbiNavigator}, {nbFirstQz, nbRefreshQz}, false, false, false, false, "0--------9"},
        {"no buttons chosen", TGridSBItemsQz::FromMask(7), {}, false, true, false, false, "----------"},
        {"search panel after the buttons", {gsbiNavigator}, {nbPriorQz}, true, false, false, true, "-1--------"},
        {"search panel alone", {gsbiSelAggregationInfoQz}, TNavButtonSetQz::FromMask(1023), true, false, false,
         false, "----------"},
    };
    for (const auto& c : cases) {
        // Each case gets a grid of its own, so items, buttons or a search panel set by one case
        // cannot leak into the next.
        Nav f;
        TDBGridQzNavigatorPanel* nav = f.Navigator();
        nav->SetVisibleItems(c.Items);
        nav->SetVisibleButtons(c.Buttons);
        if (c.SearchPanel)
            nav->SetEmbeddedSearchPanel(f.Grid->GetSearchPanelControl());
        EXPECT_EQ(nav->GetRecordsInfoBox()->GetVisible(), c.Info) << c.Name;
        EXPECT_EQ(nav->GetSeparator(0)->GetVisible(), c.FirstSeparator) << c.Name;
        EXPECT_EQ(nav->GetSeparator(1)->GetVisible(), c.SearchSeparator) << c.Name;
        // The navigator item governs the button set as a whole: "count box only" chooses all ten
        // buttons but leaves that item out, so the expected string is ten dashes.
        EXPECT_EQ(VisibleButtonsOf(nav), c.Shown) << c.Name;
        // Without an in-memory table there are no aggregates to show.
        EXPECT_FALSE(nav->GetAggregationBox()->GetVisible()) << c.Name;
        EXPECT_FALSE(nav->GetSeparator(2)->GetVisible()) << c.Name;
    }
}

TEST(NavigatorPanel, CountBoxShowsRecordsAndBookmarks)
{
    Nav f;
    TDBGridQzNavigatorPanel* nav = f.Navigator();
    EXPECT_EQ(nav->GetRecordsInfoText(), "25");
    // Marking moves the current record as well, but the text depends only on the totals: 25
    // records with 3 of them selected give "25 (3)".
    f.Bookmark({2, 5, 9});
    EXPECT_EQ(nav->GetRecordsInfoText(), "25 (3)");

    // One blank each side in the grid's font one point smaller; at least the
    // indicator column with the indicator.
    const Integer text = SmallerFontWidth(f.Grid, " 25 (3) ");
    // The wider of the two wins, so the box lines up with the indicator column as long as its text
    // is short enough to fit there.
    EXPECT_EQ(nav->GetRecordsInfoBox()->GetWidth(), std::max(text, f.Grid->GetIndicatorWidth()));
    // Without the indicator column the lower limit is gone and the text alone decides. UpdateInfo
    // is called so that the box is measured again under the new options.
    f.Grid->SetOptions(f.Grid->GetOptions() - TDBGridOptions{dgIndicator});
    nav->UpdateInfo();
    EXPECT_EQ(nav->GetRecordsInfoBox()->GetWidth(), text);

    // A closed data set has no count to show, so the box shrinks to nothing instead of keeping a
    // blank area. No UpdateInfo call is needed here; closing is enough.
    f.Data->Close();
    EXPECT_EQ(nav->GetRecordsInfoText(), "");
    EXPECT_EQ(nav->GetRecordsInfoBox()->GetWidth(), 0);
}

TEST(NavigatorPanel, PartsAreLaidOutInOrderAndMirrored)
{
    for (bool rightToLeft : {false, true}) {
        Nav f(25, 700, rightToLeft);
        TDBGridQzNavigatorPanel* nav = f.Navigator();
        nav->SetEmbeddedSearchPanel(f.Grid->GetSearchPanelControl());
        // The search panel has to be visible and the strip laid out again before anything is
        // measured, because the expected positions and the total width below include it.
        f.Grid->GetSearchPanelControl()->SetVisible(true);
        nav->UpdateInfo();
        f.Driver.ProcessEvents();
        const Integer h = nav->GetClientHeight();
        const Integer info = nav->GetRecordsInfoBox()->GetWidth();
        const Integer client = nav->GetClientWidth();
        ASSERT_GT(h, 0);
        ASSERT_GT(info, 0);
        // Distance of each part's leading edge from the strip's start.
        const auto start = [&](TControl* Part) {
            // In the mirrored strip the start is the right edge. With a client width of 500, a
            // part 20 wide at left 480 gives 500 - 480 - 20 = 0, the same as a part at left 0 in
            // the unmirrored strip, so one set of expectations serves both directions.
            return rightToLeft ? client - Part->GetLeft() - Part->GetWidth() : Part->GetLeft();
        };
        SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
        EXPECT_EQ(start(nav->GetRecordsInfoBox()), 0);
        EXPECT_EQ(start(nav->GetSeparator(0)), info);
        EXPECT_EQ(nav->GetSeparator(0)->GetWidth(), 7);
        const TNavigateBtnQz order[] = {nbFirstQz, nbPriorQz, nbNextQz, nbLastQz};
        for (Integer i = 0; i < 10; ++i) {
            // Mirroring turns the four movement buttons round among themselves: slot 0, at the
            // right edge side, holds Last and slot 3 holds First. On the screen they therefore
            // still read First, Prior, Next, Last from left to right. From slot 4 on, the buttons
            // follow the enumeration in both directions.
            const TNavigateBtnQz which = rightToLeft && i < 4 ? order[3 - i] : TNavigateBtnQz(i);
            TNavButtonQz* button = f.Button(which);
            // Buttons are squares with the strip's client height as their side, packed without
            // gaps after the 7 pixels of the separator. With a count box of 40 and a height of 16,
            // slot 3 starts at 40 + 7 + 3 * 16 = 95.
            EXPECT_EQ(start(button), info + 7 + i * h) << "slot " << i;
            EXPECT_EQ(button->GetWidth(), h);
            EXPECT_EQ(button->GetHeight(), h);
        }
        TControl* search = f.Grid->GetSearchPanelControl();
        EXPECT_EQ(start(search), info + 7 + 10 * h);
        // The width of the search panel grows with the strip's height: at a height of 16 it is 100
        // + 4 * 16 = 164.
        EXPECT_EQ(search->GetWidth(), 100 + 4 * h);
        // These two separators take no room here, which is why the search panel starts exactly
        // where the tenth button ends.
        EXPECT_EQ(nav->GetSeparator(1)->GetWidth(), 0);
        EXPECT_EQ(nav->GetSeparator(2)->GetWidth(), 0);
        // The strip is as wide as its parts and its one-pixel frame edge.
        EXPECT_EQ(nav->WantedWidth(), info + 7 + 10 * h + 100 + 4 * h + 1);
        EXPECT_EQ(nav->GetWidth(), nav->WantedWidth());
    }
}

TEST(NavigatorPanel, WantedWidthIsLimitedByTheRoom)
{
    // The strip must leave this much of the panel to the scroll bar beside it, twice the system's
    // height for a horizontal bar.
    const Integer bars = 2 * GetSystemMetrics(SM_CYHSCROLL);
    for (Integer width : {200, 150, 30}) {
        Nav f(25, width);
        TDBGridQzNavigatorPanel* nav = f.Navigator();
        const Integer room = f.Panel()->GetClientWidth() - bars;
        // The widths are small enough for the room to decide, not the parts. With a system height
        // of 17 and a client width of 30 the room is 30 - 34 = -4, and the strip must then ask for
        // 0, never for a negative width.
        EXPECT_EQ(nav->WantedWidth(), std::max(room, 0)) << width;
        EXPECT_EQ(nav->GetWidth(), nav->WantedWidth()) << width;
    }
}

TEST(NavigatorPanel, EnabledStatesFollowTheDataAndTheGrid)
{
    // Enabled has the form that EnabledButtonsOf returns, in the order First, Prior, Next, Last,
    // Insert, Delete, Edit, Post, Cancel, Refresh. So "012345-789" for editing means that Edit (6)
    // is off while Post (7) and Cancel (8) are on; in browse state it is the other way round.
    const struct {
        const char* Name;
        Integer Records;
        std::function<void(Nav&)> Set;
        const char* Enabled;
    } cases[] = {
        {"browsing in the middle", 25, [](Nav& f) { f.Data->SetRecNo(10); }, "0123456--9"},
        {"on the first record", 25, [](Nav& f) { f.Data->First(); }, "--23456--9"},
        {"on the last record", 25, [](Nav& f) { f.Data->Last(); }, "01--456--9"},
        {"editing", 25, [](Nav& f) { f.Data->SetRecNo(10), f.Data->Edit(); }, "012345-789"},
        // Editing an empty set inserts, so Edit stays with Insert.
        {"empty", 0, nullptr, "----4-6--9"},
        {"empty without inserting", 0,
         [](Nav& f) { f.Grid->SetAllowedOperations({alopUpdateQz, alopDeleteQz}); }, "---------9"},
        {"read-only grid", 25, [](Nav& f) { f.Data->SetRecNo(10), f.Grid->SetReadOnly(true); }, "0123-----9"},
        {"only updates allowed", 25,
         [](Nav& f) { f.Data->SetRecNo(10), f.Grid->SetAllowedOperations({alopUpdateQz}); }, "0123--6--9"},
        {"only appending allowed", 25,
         [](Nav& f) { f.Data->SetRecNo(10), f.Grid->SetAllowedOperations({alopAppendQz}); }, "01234----9"},
        {"on a group row", 25,
         [](Nav& f) {
             // Being on record 1 accounts for First and Prior being off; the group row accounts
             // for Insert, Delete and Edit, since the current row then stands for no single
             // record.
             f.Data->SetRecNo(1);
             BuildGroupTree(f.Grid->GetDataGrouping(),
                            {{dntDataGroupQz, -1}, {dntDataRecordQz, 0}, {dntDataGroupFooterQz, -1}});
             f.Grid->Grouped = true;
             // The first data row is the one the group node takes. The tree is built and the grid
             // told that it is grouped before the row is set, so that the row is read as a group
             // row.
             f.Grid->SetRow(f.Grid->GetTopDataOffset());
         },
         "--23-----9"},
        {"inactive link", 25, [](Nav& f) { f.Data->Close(); }, "----------"},
        {"disabled strip", 25, [](Nav& f) { f.Navigator()->SetEnabled(false); }, "----------"},
    };
    for (const auto& c : cases) {
        Nav f(c.Records);
        // Some cases need no preparation and leave the function empty; calling an empty
        // std::function would throw.
        if (c.Set)
            c.Set(f);
        // The states are refreshed explicitly, so the result does not hinge on which of the
        // changes above would refresh them unasked.
        f.Navigator()->UpdateButtons();
        EXPECT_EQ(EnabledButtonsOf(f.Navigator()), c.Enabled) << c.Name;
    }
}

TEST(NavigatorPanel, ButtonsActOnTheDataSet)
{
    // Each case starts on record 10 of 25 in browse state. A record being inserted has no number
    // yet, hence -1 with the count still at 25. After Delete the number stays 10 because the
    // record that followed moves up into the place, and 24 are left.
    const struct {
        TNavigateBtnQz Button;
        std::function<void(Nav&)> Before;
        Integer RecNo;
        TDataSetState State;
        Integer Records;
    } cases[] = {
        {nbFirstQz, nullptr, 1, dsBrowse, 25},
        {nbPriorQz, nullptr, 9, dsBrowse, 25},
        {nbNextQz, nullptr, 11, dsBrowse, 25},
        {nbLastQz, nullptr, 25, dsBrowse, 25},
        {nbInsertQz, nullptr, -1, dsInsert, 25},
        {nbDeleteQz, nullptr, 10, dsBrowse, 24},
        {nbEditQz, nullptr, 10, dsEdit, 25},
        {nbPostQz, [](Nav& f) { f.Data->Edit(), f.Data->FieldByName("N")->SetAsInteger(99); }, 10, dsBrowse, 25},
        {nbCancelQz, [](Nav& f) { f.Data->Edit(); }, 10, dsBrowse, 25},
        {nbRefreshQz, nullptr, 10, dsBrowse, 25},
    };
    for (const auto& c : cases) {
        Nav f;
        f.Data->SetRecNo(10);
        if (c.Before)
            c.Before(f);
        // ButtonClick runs the action directly, without the mouse, so neither the press and
        // release nor the repeat timer plays a part here.
        f.Navigator()->ButtonClick(c.Button);
        EXPECT_EQ(f.Data->GetRecNo(), c.RecNo) << c.Button;
        EXPECT_EQ(f.Data->GetState(), c.State) << c.Button;
        EXPECT_EQ(f.Data->GetRecordCount(), c.Records) << c.Button;
    }

    // Post kept the value; Insert appends when only appending is allowed.
    Nav f;
    f.Data->SetRecNo(3);
    f.Navigator()->ButtonClick(nbEditQz);
    f.Data->FieldByName("N")->SetAsInteger(99);
    f.Navigator()->ButtonClick(nbPostQz);
    // StoredRow counts from 0, so record 3 is row 2.
    EXPECT_EQ(f.Data->StoredRow(2)[0].AsInteger(), 99);
    f.Grid->SetAllowedOperations({alopAppendQz});
    f.Navigator()->ButtonClick(nbInsertQz);
    f.Data->FieldByName("N")->SetAsInteger(100);
    f.Data->Post();
    // The insert began on record 3, yet the new record must be stored after the 25 existing ones,
    // at index 25. A plain insert would have put it in the middle.
    EXPECT_EQ(f.Data->StoredRow(25)[0].AsInteger(), 100);
}

TEST(NavigatorPanel, AHandlerThatTakesTheClickStopsEveryAction)
{
    Nav f;
    f.Data->SetRecNo(10);
    std::vector<TNavigateBtnQz> told;
    // The grid's event comes before the action, and setting Handled suppresses the action. Insert,
    // Delete and Edit are among the ten clicks, so a single action slipping through would show in
    // the position, the state or the count below.
    f.Grid->OnNavigatorPanelButtonClick = [&](TCustomDBGridQz* Grid, TNavigateBtnQz Button, bool& Handled) {
        EXPECT_EQ(Grid, f.Grid);
        told.push_back(Button);
        Handled = true;
    };
    for (Integer i = 0; i < 10; ++i)
        f.Navigator()->ButtonClick(TNavigateBtnQz(i));
    EXPECT_EQ(told.size(), 10u);
    EXPECT_EQ(f.Data->GetRecNo(), 10);
    EXPECT_EQ(f.Data->GetState(), dsBrowse);
    EXPECT_EQ(f.Data->GetRecordCount(), 25);

    // A closed data set is not acted on and the handler is not asked.
    told.clear();
    // The check for an open data set comes before the event, so the list that was just cleared
    // must stay empty.
    f.Data->Close();
    f.Navigator()->ButtonClick(nbFirstQz);
    EXPECT_TRUE(told.empty());
}

TEST(NavigatorPanel, DeleteByTheSelectionKind)
{
    // Selected records and a whole selection go through the grid's
    // selection deletion, which asks its own question; otherwise the
    // current record goes after "Delete record?".
    const struct {
        // OwnQuestion marks the cases where only the current record is deleted and the question
        // reads "Delete record?". Boxes is the number of questions expected: 0 where confirmation
        // is off. Records tells the routes apart: from 25, two bookmarks leave 23, the current
        // record alone leaves 24, and everything leaves 0.
        const char* Name;
        std::function<void(Nav&)> Select;
        bool Confirm;
        Integer Answer;
        bool OwnQuestion;
        Integer Records;
        size_t Boxes;
    } cases[] = {
        {"bookmarks", [](Nav& f) { f.Bookmark({2, 3}); }, true, mrOk, false, 23, 1},
        {"bookmarks, cancelled", [](Nav& f) { f.Bookmark({2, 3}); }, true, mrCancel, false, 25, 1},
        {"all", [](Nav& f) { f.Grid->GetDataSelection()->SelectAll(); }, false, mrOk, false, 0, 0},
        {"current record, confirmed", nullptr, true, mrOk, true, 24, 1},
        {"current record, cancelled", nullptr, true, mrCancel, true, 25, 1},
        {"current record without asking", nullptr, false, mrCancel, true, 24, 0},
        {"rectangle: the current record",
         [](Nav& f) { f.Grid->GetDataSelection()->GetRect()->Select(0, f.Data->GetBookmark(), false); }, true, mrOk,
         true, 24, 1},
    };
    for (const auto& c : cases) {
        Nav f;
        TDBGridOptions options = f.Grid->GetOptions();
        // Only the confirmation option is added or removed; the grid's other options stay as they
        // were.
        f.Grid->SetOptions(c.Confirm ? options + TDBGridOptions{dgConfirmDelete}
                                     : options - TDBGridOptions{dgConfirmDelete});
        if (c.Select)
            c.Select(f);
        // The current record moves to 5 after the selection is made, so it is not one of the
        // bookmarked records 2 and 3.
        f.Data->SetRecNo(5);
        // The answer is queued before the click because the question is asked and answered inside
        // ButtonClick.
        f.Driver.AnswerMessageBoxes({c.Answer});
        f.Navigator()->ButtonClick(nbDeleteQz);
        EXPECT_EQ(f.Data->GetRecordCount(), c.Records) << c.Name;
        // A question may be recorded in either list, so both are added up.
        EXPECT_EQ(f.Driver.Dialogs.size() + f.Driver.MessageBoxes.size(), c.Boxes) << c.Name;
        // The text can only be looked at if a dialog was recorded; the case without asking leaves
        // the list empty.
        if (c.OwnQuestion && !f.Driver.Dialogs.empty())
            EXPECT_EQ(f.Driver.Dialogs[0].Text, "Delete record?") << c.Name;
    }
}

TEST(NavigatorPanel, PriorHeldRepeatsOnTheClock)
{
    Nav f;
    f.Data->SetRecNo(20);
    TNavButtonQz* prior = f.Button(nbPriorQz);
    f.Driver.MouseDown(prior, f.Centre(prior));
    EXPECT_EQ(f.Data->GetRecNo(), 20) << "the press alone does not move";
    // The first step comes 400 ms after the press and the next ones 100 ms apart. The clock is
    // stopped one millisecond short of each of the first two steps to pin down both delays:
    // nothing at 399, record 19 at 400, still 19 at 499, 18 at 500, and 15 at 800.
    f.Driver.Advance(399);
    EXPECT_EQ(f.Data->GetRecNo(), 20);
    f.Driver.Advance(1);
    EXPECT_EQ(f.Data->GetRecNo(), 19);
    f.Driver.Advance(99);
    EXPECT_EQ(f.Data->GetRecNo(), 19);
    f.Driver.Advance(1);
    EXPECT_EQ(f.Data->GetRecNo(), 18);
    f.Driver.Advance(300);
    EXPECT_EQ(f.Data->GetRecNo(), 15);
    // Letting go over the button is an ordinary click, which adds one more step to those of the
    // timer, from 15 to 14. It also ends the repeating, so another second changes nothing.
    f.Driver.MouseUp(prior, f.Centre(prior));
    EXPECT_EQ(f.Data->GetRecNo(), 14) << "the release clicks once";
    f.Driver.Advance(1000);
    EXPECT_EQ(f.Data->GetRecNo(), 14);

    // Only Prior and Next repeat.
    for (Integer i = 0; i < 10; ++i)
        EXPECT_EQ(f.Button(TNavigateBtnQz(i))->GetAutoRepeat(), i == nbPriorQz || i == nbNextQz);
}

TEST(NavigatorPanel, AnExceptionFromARepeatedClickStopsTheTimer)
{
    Nav f;
    f.Data->SetRecNo(20);
    Integer clicks = 0;
    // The handler counts before it throws, so a repeated click is noticed even though no action
    // follows it. The driver collects the exception that leaves the timer's event.
    f.Grid->OnNavigatorPanelButtonClick = [&](TCustomDBGridQz*, TNavigateBtnQz, bool&) {
        ++clicks;
        throw Exception("no more");
    };
    TNavButtonQz* next = f.Button(nbNextQz);
    f.Driver.MouseDown(next, f.Centre(next));
    f.Driver.Advance(400);
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(f.Driver.Exceptions.size(), 1u);
    EXPECT_EQ(f.Driver.Exceptions[0], "no more");
    // A timer left running would raise the same exception every 100 ms; in the 500 ms that follow
    // it would add five clicks.
    EXPECT_FALSE(next->GetRepeatTimer()->GetEnabled());
    f.Driver.Advance(500);
    EXPECT_EQ(clicks, 1);
    // The handler refers to the local counter, which is destroyed before the grid, so it is taken
    // off first.
    f.Grid->OnNavigatorPanelButtonClick = nullptr;
}

TEST(NavigatorPanel, AggregatesOfTheSelectedCells)
{
    NavigatorGrid<FakeMemTable> f;
    // The table answers with one value for each aggregate kind. Kinds that are null are left out
    // of the text, so clearing all of them first makes sure that just the three set below appear.
    for (Variant& v : f.Data->RangeValues)
        v = Null();
    f.Data->RangeValues[makSumQz] = Variant(12.5);
    f.Data->RangeValues[makCountQz] = Variant(3);
    f.Data->RangeValues[makMaxQz] = Variant(7);
    TDBGridQzNavigatorPanel* nav = f.Navigator();
    EXPECT_FALSE(nav->GetAggregationBox()->GetVisible()) << "nothing selected";

    // A rectangle: its left column over its top and bottom records.
    f.Data->SetRecNo(2);
    const String top = f.Data->GetBookmark();
    f.Data->SetRecNo(4);
    const String bottom = f.Data->GetBookmark();
    // The rectangle is drawn backwards, from the right column at the bottom record to the left
    // column at the top one. The request must still name the left column and give the range from
    // top to bottom.
    f.Grid->GetDataSelection()->GetRect()->Select(1, bottom, false);
    f.Grid->GetDataSelection()->GetRect()->Select(0, top, true);
    ASSERT_EQ(f.Grid->GetSelectionType(), gstRectangle);
    ASSERT_FALSE(f.Data->AskedRanges.empty());
    EXPECT_EQ(f.Data->AskedRanges.back(), "N " + top + ".." + bottom);
    EXPECT_EQ(nav->GetAggregationText(), " Sum: 12.5    Count: 3    Max: 7 ");
    EXPECT_TRUE(nav->GetAggregationBox()->GetVisible());
    EXPECT_TRUE(nav->GetSeparator(2)->GetVisible());
    EXPECT_GE(nav->GetAggregationBox()->GetWidth(), f.Grid->GetIndicatorWidth());

    // The rectangle counts all columns, shown or not.
    f.Grid->GetColumns()->GetColumn(0)->SetVisible(false);
    // Column index 1 still means "Amount" although the column before it is hidden. Counting only
    // the shown columns would make "Amount" index 0.
    f.Grid->GetDataSelection()->GetRect()->Select(1, bottom, false);
    f.Grid->GetDataSelection()->GetRect()->Select(1, top, true);
    EXPECT_EQ(f.Data->AskedRanges.back(), "Amount " + top + ".." + bottom);
    f.Grid->GetColumns()->GetColumn(0)->SetVisible(true);

    // Columns: the first selected column, no range.
    f.Grid->GetDataSelection()->GetColumns()->SelectColumn(f.Grid->GetColumns()->GetColumn(1), false);
    ASSERT_EQ(f.Grid->GetSelectionType(), gstColumns);
    // Whole columns cover every record, so both ends of the range are empty and only the two dots
    // remain.
    EXPECT_EQ(f.Data->AskedRanges.back(), "Amount ..");

    // Selected records show no box.
    f.Grid->GetDataSelection()->Clear();
    f.Bookmark({1});
    EXPECT_EQ(nav->GetAggregationText(), "");
    EXPECT_FALSE(nav->GetAggregationBox()->GetVisible());
}

TEST(NavigatorPanel, CopyingAnAggregateValue)
{
    NavigatorGrid<FakeMemTable> f;
    // Only Sum and Average get a value, which fixes the text and with it the pixel positions of
    // the two numbers clicked below.
    for (Variant& v : f.Data->RangeValues)
        v = Null();
    f.Data->RangeValues[makSumQz] = Variant(12.5);
    f.Data->RangeValues[makAvgQz] = Variant(4.25);
    f.Grid->GetDataSelection()->GetColumns()->SelectColumn(f.Grid->GetColumns()->GetColumn(1), false);
    TDBGridQzNavigatorPanel* nav = f.Navigator();
    ASSERT_EQ(nav->GetAggregationText(), " Sum: 12.5    Average: 4.25 ");
    TControl* box = nav->GetAggregationBox();

    // Turns a piece of text into a click position: its width in the grid's font plus one pixel,
    // halfway down the box. The prefixes passed in begin with one blank more than the box's text,
    // which moves the point a blank's width further to the right.
    const auto pointAt = [&](const String& Prefix) {
        TBitmap measure;
        measure.GetCanvas()->SetFont(f.Grid->GetFont());
        return Point(measure.GetCanvas()->TextWidth(Prefix) + 1, box->GetHeight() / 2);
    };
    Integer menus = 0;
    // The hook stands in for the user: it triggers Copy in the menu that would be shown, so the
    // click runs through to the clipboard without waiting for input.
    SetPopupMenuHook([&](TPopupMenu& Menu, QMenu& Shown) {
        ++menus;
        EXPECT_EQ(&Menu, DBGridQzRes()->PopupMenu1);
        MenuItemAction(Shown, DBGridQzRes()->Copy1)->trigger();
    });
    // A known text is put there first, so that a copy that never happens cannot pass on leftovers.
    Clipboard()->SetAsText("before");
    f.Driver.Click(box, pointAt("  Sum: 12.5    Average: "));
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(Clipboard()->GetAsText(), "4.25");
    f.Driver.Click(box, pointAt("  Sum: "));
    EXPECT_EQ(Clipboard()->GetAsText(), "12.5");
    f.Driver.Click(box, pointAt("  Sum: 12.5  "));
    EXPECT_EQ(menus, 2) << "between the values no menu shows";
    // The hook refers to locals of this test and is not tied to the grid, so it has to be removed
    // before they go out of scope.
    SetPopupMenuHook(nullptr);
}

TEST(NavigatorPanel, KeyboardFocusMovesOverVisibleButtons)
{
    Nav f;
    TDBGridQzNavigatorPanel* nav = f.Navigator();
    // Prior stays hidden between First and Next, so the first Right key below has to step over it,
    // from button 0 to button 2.
    nav->SetVisibleButtons({nbFirstQz, nbNextQz, nbLastQz});
    f.Data->SetRecNo(10);
    nav->SetFocus();
    f.Driver.ProcessEvents();
    ASSERT_TRUE(nav->Focused());
    EXPECT_EQ(nav->GetFocusedButton(), nbFirstQz);
    f.Driver.PressKey(VK_RIGHT);
    EXPECT_EQ(nav->GetFocusedButton(), nbNextQz);
    f.Driver.PressKey(VK_SPACE);
    EXPECT_EQ(f.Data->GetRecNo(), 11);
    // Two presses, but only the first can move, from Next to Last; the second finds no visible
    // button further on.
    f.Driver.PressKey(VK_RIGHT);
    f.Driver.PressKey(VK_RIGHT);
    EXPECT_EQ(nav->GetFocusedButton(), nbLastQz) << "no further than the last visible button";
    f.Driver.PressKey(VK_LEFT);
    f.Driver.PressKey(VK_LEFT);
    EXPECT_EQ(nav->GetFocusedButton(), nbFirstQz);
    f.Driver.PressKey(VK_SPACE);
    EXPECT_EQ(f.Data->GetRecNo(), 1);
    // The move to record 1 has disabled First, which still holds the focus, so a second Space has
    // nothing to click.
    f.Driver.PressKey(VK_SPACE);
    EXPECT_EQ(f.Data->GetRecNo(), 1) << "a disabled button is not clicked";
}

TEST(NavigatorPanel, HintsAreTheButtonNamesUnlessReplaced)
{
    Nav f;
    TDBGridQzNavigatorPanel* nav = f.Navigator();
    EXPECT_EQ(f.Button(nbPostQz)->GetHint(), "Post edit");
    // Replacement hints are matched to the buttons by position. The empty line for First keeps the
    // built-in name, and the second line replaces that of Prior.
    nav->GetHints()->Add("");
    nav->GetHints()->Add("Back");
    EXPECT_EQ(f.Button(nbFirstQz)->GetHint(), "First record");
    EXPECT_EQ(f.Button(nbPriorQz)->GetHint(), "Back");
}

TEST(NavigatorPanel, SavingTheFormWritesNoneOfItsButtons)
{
    Nav f;
    f.Form->SetName("NavForm");
    f.Grid->SetName("Grid1");
    TMemoryStream stream;
    stream.WriteComponent(f.Form.get());
    const QByteArray written(static_cast<const char*>(stream.GetMemory()), int(stream.GetSize()));
    // Finding the grid's name proves that the form was really written; without it the two checks
    // for absent classes would also pass on an empty stream.
    EXPECT_TRUE(written.contains("Grid1"));
    EXPECT_FALSE(written.contains("TNavButtonQz"));
    EXPECT_FALSE(written.contains("TDBGridQzNavigatorPanel"));
}

TEST(NavigatorPanel, AFontChangeGivesTheEmbeddedFindEditTheGridFontsName)
{
    Nav f;
    f.Navigator()->SetEmbeddedSearchPanel(f.Grid->GetSearchPanelControl());
    TWinControl* edit = f.Grid->GetSearchPanelControl()->GetFindEdit();
    // A size unlike the grid's makes it visible that only the font's name is passed on.
    edit->GetFont()->SetSize(20);
    f.Grid->GetFont()->SetName("Courier New");
    EXPECT_EQ(edit->GetFont()->GetName(), "Courier New");
    EXPECT_EQ(edit->GetFont()->GetSize(), 20) << "the size stays";

    // Replacing it gives the old one back.
    f.Navigator()->SetEmbeddedSearchPanel(nullptr);
    EXPECT_NE(f.Grid->GetSearchPanelControl()->GetParent(), f.Navigator());
}
