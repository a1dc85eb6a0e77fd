// The grid text search: directions, wrapping, matching, letter case, the
// column list, selections, Esc and the time limit, and a row-select grid
// going on past its last match.
#include "LocateGridFixture.h"
#include "DBGridQzBookmarks.h"
#include "DBGridQzFeatures.h"
#include "DBGridQzSelection.h"
#include "DbUtilsQz.h"
#include "Messages.h"
#include "Windows.h"
#include "DBGridQzGrid_p.h"

#include <gtest/gtest.h>

namespace {

constexpr TTextSearchOptionsQz Display = tsoDisplayTextQz;
// All carries the display text flag too. A case that wants the text as edited passes
// tsoAllColumnsQz alone, so "1,234" finds the amount with All but not without the display flag.
constexpr TTextSearchOptionsQz All = tsoAllColumnsQz | tsoDisplayTextQz;
constexpr TTextSearchOptionsQz IgnoreCase = tsoCaseInsensitiveQz;
// Column positions in the grid, counted from 0, while record numbers count from 1.
constexpr Integer NAME = 0, AMOUNT = 1, NOTE = 2;

} // namespace

TEST(LocateTextInGrid, DirectionsMatchingCaseAndColumns)
{
    struct Case {
        const char* What;
        Integer StartRec, StartCol;
        const char16_t* Text;
        const char* FieldName;
        TTextSearchOptionsQz Options;
        TTextSearchDirectionQz Direction;
        TTextSearchMatchQz Matching;
        // A miss is told by FoundRec alone, since 0 is no record number but is a real column,
        // NAME.
        Integer FoundRec, FoundCol; // 0, 0: not found
    };
    // A search starts with the cell after the current one: from record 1 in NAME, which holds
    // "pen" itself, "pen" in all columns is found in record 3, NOTE. Only tsdAllQz begins at the
    // first row wherever the grid stands. With an empty FieldName and no tsoAllColumnsQz, the
    // current column is searched.
    const Case cases[] = {
        {"forward wraps to the top", 2, NAME, u"pen", "", Display, tsdDownQz, tsmWholeFieldQz, 1, NAME},
        {"backward wraps to the bottom", 2, NAME, u"paper", "", Display, tsdUpQz, tsmWholeFieldQz, 5, NAME},
        {"all columns, left to right", 1, NAME, u"pen", "", All, tsdDownQz, tsmAnyPartQz, 3, NOTE},
        {"all columns upward, right to left", 3, NOTE, u"pen", "", All, tsdUpQz, tsmAnyPartQz, 1, NAME},
        {"'all' starts at the first row", 4, NAME, u"pen", "", Display, tsdAllQz, tsmAnyPartQz, 1, NAME},
        {"case ignored", 1, NOTE, u"ABC", "", All | IgnoreCase, tsdDownQz, tsmWholeFieldQz, 2, NAME},
        {"case kept", 1, NOTE, u"ABC", "", Display, tsdDownQz, tsmWholeFieldQz, 0, 0},
        {"case ignored in the current column", 1, NOTE, u"ABC", "", Display | IgnoreCase, tsdDownQz,
         tsmWholeFieldQz, 2, NOTE},
        {"from the beginning", 3, NAME, u"pe", "", All, tsdDownQz, tsmFromBeginningQz, 3, NOTE},
        {"Chinese text by field name", 1, NOTE, u"钢", "NAME", Display, tsdDownQz, tsmAnyPartQz, 3, NAME},
        {"a field name ignores the current column", 1, NAME, u"蓝色", "NOTE", Display, tsdDownQz,
         tsmWholeFieldQz, 4, NOTE},
        {"display text has the separators", 5, NAME, u"1,234", "", All, tsdDownQz, tsmAnyPartQz, 1, AMOUNT},
        {"edit text has none", 5, NAME, u"1,234", "", tsoAllColumnsQz, tsdDownQz, tsmAnyPartQz, 0, 0},
        {"edit text as stored", 5, NAME, u"1234.5", "", tsoAllColumnsQz, tsdDownQz, tsmWholeFieldQz, 1, AMOUNT},
        {"an empty text never matches any part", 1, NAME, u"", "", All, tsdDownQz, tsmAnyPartQz, 0, 0},
        {"an empty text matches the first empty cell", 2, NAME, u"", "", All, tsdDownQz, tsmWholeFieldQz, 3,
         AMOUNT},
        {"an empty beginning matches the first cell compared", 1, NAME, u"", "", All, tsdDownQz,
         tsmFromBeginningQz, 1, AMOUNT},
        {"a blob column is not searched", 1, NAME, u"PEN", "", All | IgnoreCase, tsdDownQz, tsmWholeFieldQz, 5,
         NOTE},
        {"another matching value never matches", 1, NAME, u"pen", "", Display, tsdDownQz, TTextSearchMatchQz(3),
         0, 0},
    };
    LocateGrid g;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // All cases share one grid, and a hit moves it, so each has to set its own starting cell
        // first.
        g.GoTo(c.StartRec, c.StartCol);
        // The last argument is the time limit in milliseconds; 0 sets none.
        const bool found = LocateTextInGrid(g.Grid, c.FieldName, String::fromUtf16(c.Text), c.Options, c.Direction,
                                            c.Matching, 0);
        EXPECT_EQ(found, c.FoundRec != 0);
        // After a miss both the record and the column have to be those the search started from.
        EXPECT_EQ(g.RecNo(), found ? c.FoundRec : c.StartRec);
        EXPECT_EQ(g.Col(), found ? c.FoundCol : c.StartCol);
    }
}

TEST(LocateTextInGrid, AFullScanEndsOnTheRecordAndTopRowItStartedFrom)
{
    LocateGrid g;
    g.Grid->SetBounds(0, 0, 460, 90); // fewer rows than records
    g.Driver.ProcessEvents();
    // Going to the end and one back leaves record 4 current with the view scrolled down and the
    // current row not the last one shown. Restoring only the record could bring it back on another
    // row of the view, which the checks of top row and row would catch.
    g.Data->Last();
    g.Data->Prior();
    const Integer top = g.Grid->GetTopRow();
    const Integer row = g.Grid->GetRow();
    EXPECT_FALSE(LocateTextInGrid(g.Grid, "", "absent", All, tsdDownQz, tsmAnyPartQz, 0));
    EXPECT_EQ(g.RecNo(), 4);
    EXPECT_EQ(g.Grid->GetTopRow(), top);
    EXPECT_EQ(g.Grid->GetRow(), row);
}

TEST(LocateTextInGrid, FieldNamesAndEmptyGrids)
{
    LocateGrid g;
    // A second column shows NOTE: the first one is searched.
    g.Grid->GetColumns()->Add()->SetFieldName("NOTE");
    // Starting in column 4, away from the first NOTE column, shows that the search moves to the
    // column it finds by name. The name is given in lower case, so field names match without
    // regard to case.
    g.GoTo(1, 4);
    EXPECT_TRUE(LocateTextInGrid(g.Grid, "note", "abc", Display, tsdDownQz, tsmWholeFieldQz, 0));
    EXPECT_EQ(g.Col(), NOTE);
    EXPECT_THROW(LocateTextInGrid(g.Grid, "NOSUCH", "abc", Display, tsdDownQz, tsmAnyPartQz, 0), Exception);

    g.GoTo(3, NAME);
    g.Data->Close();
    // A closed data set is a plain miss, not an error, unlike the unknown field name above.
    EXPECT_FALSE(LocateTextInGrid(g.Grid, "", "pen", All, tsdAllQz, tsmAnyPartQz, 0));
    g.Data->Open();

    TMemDataSet empty(nullptr);
    empty.AddColumn("NAME", ftWideString, 20);
    empty.Open();
    g.Source->SetDataSet(&empty);
    // An empty text with tsmFromBeginningQz matches the first cell compared, as the table of cases
    // shows, so the miss here can only come from there being no records.
    EXPECT_FALSE(LocateTextInGrid(g.Grid, "", "", All, tsdAllQz, tsmFromBeginningQz, 0));
    // The grid goes back to the fixture's data set, since the steps below need its records.
    g.Source->SetDataSet(g.Data.get());

    g.GoTo(3, NAME);
    // With no visible column there is nothing to search, even when the field is named. The record
    // has to stay at 3 although tsdAllQz would begin at the first.
    for (Integer i = 0; i < g.Grid->GetColumns()->GetCount(); ++i)
        g.Grid->GetColumns()->GetColumn(i)->SetVisible(false);
    EXPECT_FALSE(LocateTextInGrid(g.Grid, "NAME", "pen", Display, tsdAllQz, tsmAnyPartQz, 0));
    EXPECT_EQ(g.RecNo(), 3);
    // Nor does a selection the current record is not in move it.
    g.Data->SetRecNo(5);
    g.Grid->GetSelectedRows()->SetCurrentRowSelected(true);
    g.Data->SetRecNo(3);
    EXPECT_FALSE(LocateTextInGrid(g.Grid, "NAME", "pen", Display | tsoInSelectionQz, tsdDownQz, tsmAnyPartQz, 0));
    EXPECT_EQ(g.RecNo(), 3);
}

TEST(LocateTextInGrid, SelectedBookmarksAreSearchedInTheirListsOrder)
{
    LocateGrid g;
    auto* rows = g.Grid->GetSelectedRows();
    // The rows are selected out of order on purpose. Record 5 also begins with "p", so if the list
    // kept the order of selection, the first search below would end on 5 and not on 1.
    for (Integer rec : {5, 1, 3}) {
        // SetCurrentRowSelected acts on the current record, so the data set has to be moved before
        // each call.
        g.Data->SetRecNo(rec);
        rows->SetCurrentRowSelected(true);
    }
    const TTextSearchOptionsQz options = Display | tsoInSelectionQz;
    g.GoTo(3, NAME);
    EXPECT_TRUE(LocateTextInGrid(g.Grid, "", "p", options, tsdAllQz, tsmFromBeginningQz, 0));
    EXPECT_EQ(g.RecNo(), 1) << "the list's first";
    EXPECT_TRUE(LocateTextInGrid(g.Grid, "", "p", options, tsdDownQz, tsmFromBeginningQz, 0));
    EXPECT_EQ(g.RecNo(), 5) << "record 3 is 钢笔";
    EXPECT_TRUE(LocateTextInGrid(g.Grid, "", "p", options, tsdDownQz, tsmFromBeginningQz, 0));
    EXPECT_EQ(g.RecNo(), 1) << "wrapped within the selection";

    // Outside the selection the search starts at its first record; ink
    // (record 4) is not selected.
    g.GoTo(2, NAME);
    // The miss puts the grid back on record 2, although that record lies outside the selection
    // that was searched.
    EXPECT_FALSE(LocateTextInGrid(g.Grid, "", "ink", options, tsdDownQz, tsmWholeFieldQz, 0));
    EXPECT_EQ(g.RecNo(), 2);
}

TEST(LocateTextInGrid, ARectangleIsSearchedColumnsLeftToRightRowsTopToBottom)
{
    LocateGrid g;
    TDBGridQzSelection* selection = g.Grid->GetDataSelection();
    g.Data->SetRecNo(2);
    // The first call sets one corner and the second, with true, extends the rectangle to the
    // other: records 2 to 4, columns AMOUNT and NOTE. Rows are held as bookmark texts, so the data
    // set has to stand on the row when its bookmark is taken.
    selection->GetRect()->Select(AMOUNT, BookmarkToString(g.Data->GetBookmark()), false);
    g.Data->SetRecNo(4);
    selection->GetRect()->Select(NOTE, BookmarkToString(g.Data->GetBookmark()), true);
    ASSERT_EQ(selection->GetSelectionType(), gstRectangle);
    const TTextSearchOptionsQz options = All | tsoInSelectionQz;

    // The starting cell is itself the only match inside the rectangle. The search goes on past it,
    // wraps from the lower right corner to the upper left one, and compares the starting cell
    // last.
    g.GoTo(3, NOTE);
    EXPECT_TRUE(LocateTextInGrid(g.Grid, "", "pen", options, tsdDownQz, tsmAnyPartQz, 0));
    EXPECT_EQ(g.RecNo(), 3) << "records 1 and 5 and NAME lie outside";
    EXPECT_EQ(g.Col(), NOTE);
    // Upward from record 3, NOTE, the order is AMOUNT of record 3, which is empty, then NOTE and
    // AMOUNT of record 2, where the 5 is found.
    EXPECT_TRUE(LocateTextInGrid(g.Grid, "", "5", options, tsdUpQz, tsmAnyPartQz, 0));
    EXPECT_EQ(g.RecNo(), 2);
    EXPECT_EQ(g.Col(), AMOUNT);
    // An empty text as a beginning matches whatever is compared first, so the result shows the
    // cell where tsdAllQz starts within a rectangle.
    EXPECT_TRUE(LocateTextInGrid(g.Grid, "", "", options, tsdAllQz, tsmFromBeginningQz, 0));
    EXPECT_EQ(g.RecNo(), 2) << "the rectangle's top row";
    EXPECT_EQ(g.Col(), AMOUNT) << "its left column";
    EXPECT_FALSE(LocateTextInGrid(g.Grid, "", "paper", options, tsdAllQz, tsmAnyPartQz, 0));
}

TEST(LocateTextInGrid, EscapeAndTheTimeLimitStopTheScan)
{
    LocateGrid g;
    const TTextSearchOptionsQz options = All | tsoStopOnEscapeQz;
    g.GoTo(2, NAME);
    // The key is in the queue before the search begins, so the search has to look at the queue
    // itself: no message is dispatched in between.
    PostMessage(g.Grid->GetHandle(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(LocateTextInGrid(g.Grid, "", "pen", options, tsdDownQz, tsmAnyPartQz, 0));
    EXPECT_EQ(g.RecNo(), 2) << "stopped after the first cell, back where it began";
    TMsg msg;
    EXPECT_TRUE(PeekMessage(msg, g.Grid->GetHandle(), WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE)) << "the Esc stays";
    EXPECT_TRUE(LocateTextInGrid(g.Grid, "", "pen", All, tsdDownQz, tsmAnyPartQz, 0)) << "without the flag";
    // The search only peeks at the Esc, so it is still waiting here. Left in the queue, it would
    // end the next search at once.
    RemovePostedMessages(g.Grid->GetHandle(), WM_KEYDOWN, VK_ESCAPE, 0);

    // Esc pressed while the scan runs: the key is still on its way to the
    // grid when the search looks.
    g.GoTo(2, NAME);
    // The key queued below goes through the driver and not straight to a window handle, so the
    // grid has to hold the focus to receive it.
    g.Grid->SetFocus();
    g.Driver.ProcessEvents();
    Integer moves = 0;
    // AfterScroll runs at each record move, which makes it a hook into the running scan: the Esc
    // is pressed at the second move, when the search is already under way.
    g.Data->AfterScroll = [&](TDataSet*) {
        if (++moves == 2)
            g.Driver.QueueKey(VK_ESCAPE);
    };
    EXPECT_FALSE(LocateTextInGrid(g.Grid, "", "absent", options, tsdDownQz, tsmAnyPartQz, 0));
    EXPECT_LT(moves, 6) << "stopped before the wrap";
    // The handler holds a reference to moves, which is destroyed before g, so it must not stay
    // attached.
    g.Data->AfterScroll = nullptr;
    EXPECT_EQ(g.RecNo(), 2);
    EXPECT_TRUE(PeekMessage(msg, g.Grid->GetHandle(), WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, WPARAM(VK_ESCAPE));
    g.Driver.ProcessEvents(); // the held Esc reaches the grid

    // The manual clock moves 10 ms per record: 25 ms end the scan before
    // it wraps round to record 2.
    g.GoTo(3, NAME);
    g.Data->AfterScroll = [&](TDataSet*) { g.Driver.Advance(10); };
    // From record 3 the moves to 4 and 5 bring the clock to 10 and 20 ms, and the wrap to record 1
    // to at least 30, past the limit of 25. The same search without a limit then succeeds, so the
    // text was there to be found.
    EXPECT_FALSE(LocateTextInGrid(g.Grid, "", "abc", All, tsdDownQz, tsmWholeFieldQz, 25));
    EXPECT_EQ(g.RecNo(), 3);
    EXPECT_TRUE(LocateTextInGrid(g.Grid, "", "abc", All, tsdDownQz, tsmWholeFieldQz, 0));
    g.Data->AfterScroll = nullptr;
}

TEST(LocateTextInGrid, ControlsAreEnabledAgainAfterAnError)
{
    LocateGrid g;
    g.Data->FieldByName("NOTE")->OnGetText = [](TField* Field, String& Text, bool) {
        if (Field->GetDataSet()->GetRecNo() == 4)
            throw Exception("unreadable");
        // The handler replaces the field's own text, so it has to fill Text for the other records;
        // otherwise their cells would be searched as something else.
        Text = Field->GetAsString();
    };
    g.GoTo(1, NAME);
    // "zzz" is in no cell, so the scan goes on from record 1 until it reads NOTE of record 4 and
    // the handler throws.
    EXPECT_THROW(LocateTextInGrid(g.Grid, "", "zzz", All, tsdDownQz, tsmAnyPartQz, 0), Exception);
    g.Data->FieldByName("NOTE")->OnGetText = nullptr;
    EXPECT_FALSE(g.Data->ControlsDisabled());
    const Integer row = g.Grid->GetRow();
    g.Data->SetRecNo(1);
    // The error leaves the data set on record 4, so going to record 1 takes the grid's row up by
    // three. With the controls still disabled the row would not follow.
    EXPECT_EQ(g.Grid->GetRow(), row - 3) << "the grid follows the data set again";
}

TEST(LocateTextInGrid, TheSearchPanelsColumnIsUsedAndSetWhileItSearches)
{
    LocateGrid g;
    TDBGridSearchPanelQz* panel = g.Grid->GetSearchPanel();
    panel->SetEnabled(true);
    g.GoTo(1, NAME);
    g.Grid->SetSearchingState(true);
    // The panel's column is made to differ from the grid's. In NAME "pen" would be found only in
    // record 1, so ending on record 3 shows that NOTE was searched.
    panel->SetCurrentColumnIndex(NOTE);
    ASSERT_TRUE(panel->GetSearchingState());
    EXPECT_TRUE(LocateTextInGrid(g.Grid, "", "pen", Display, tsdDownQz, tsmAnyPartQz, 0));
    EXPECT_EQ(g.RecNo(), 3) << "searched in NOTE, the panel's column";
    EXPECT_TRUE(LocateTextInGrid(g.Grid, "", "ink", All, tsdDownQz, tsmWholeFieldQz, 0));
    EXPECT_EQ(g.RecNo(), 4);
    // The match "ink" lies in NAME, so the search over all columns has moved the panel's column
    // there from NOTE.
    EXPECT_EQ(panel->GetCurrentColumnIndex(), NAME);
    g.Grid->SetSearchingState(false);
}

namespace {

// Searching "p" from record 4 visits each match in turn: record 5 has paper
// and pen, record 1 pen, record 3 pen holder.
void ExpectEachMatchOfPInTurn(LocateGrid& g)
{
    // The callers have to put the grid on record 4, NAME, first. Record 5 holds two matches: a
    // search that remembered only the record would skip the second or find the first again. The
    // last pair repeats the first to show the wrap.
    const std::pair<Integer, Integer> expected[] = {{5, NAME}, {5, NOTE}, {1, NAME}, {3, NOTE}, {5, NAME}};
    for (auto [rec, col] : expected) {
        ASSERT_TRUE(LocateTextInGrid(g.Grid, "", "p", All, tsdDownQz, tsmFromBeginningQz, 0));
        EXPECT_EQ(g.RecNo(), rec);
        EXPECT_EQ(g.Col(), col);
    }
}

} // namespace

// In the row panel the match becomes the panel's focused cell, and each
// search goes on past it.
TEST(LocateTextInGrid, TheRowPanelsFocusedCellFollowsTheMatches)
{
    LocateGrid g;
    g.Grid->GetRowPanel()->SetActive(true);
    g.Driver.ProcessEvents();
    g.GoTo(4, NAME);
    ExpectEachMatchOfPInTurn(g);
}

// A row-select grid shows no current column: each search goes on past the
// last match, in the same record, then in the next ones.
TEST(LocateTextInGrid, ARowSelectGridVisitsEachMatchOfARowInTurn)
{
    LocateGrid g;
    // The option is added to those already set, so the grid differs from the one in the other
    // tests only by its row selection.
    g.Grid->SetOptions(g.Grid->GetOptions() + TDBGridOptions{dgRowSelect});
    g.GoTo(4, NAME);
    ExpectEachMatchOfPInTurn(g);
    // Moved to another record, the next search starts over in its row.
    g.Data->SetRecNo(2);
    EXPECT_TRUE(LocateTextInGrid(g.Grid, "", "p", All, tsdDownQz, tsmFromBeginningQz, 0));
    EXPECT_EQ(g.RecNo(), 3);
    // A closed data set forgets the last match.
    g.Data->Close();
    // -1 stands for no last match. A position kept over the close could make a search after
    // reopening go on from a cell of the old records.
    EXPECT_EQ(g.Grid->Private().LastTextMatch.Position, -1);
    g.Data->Open();
}
