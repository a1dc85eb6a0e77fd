// The lookup list grid: the key and the special row, resolving the list,
// keys, mouse, scrolling, sizing, columns and the incremental search.
#include "LookupGridFixture.h"

#include "DB.h"
#include "DBGridQzScrollBars.h"
#include "GridFormFixture.h"
#include "MemTableFixtures.h"
#include "Themes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

#include <functional>

namespace {

using List = LookupListFixture<>;

// Puts the special row on the list with the text, value and rule a test needs. The settings sit
// between LockChanges and UnlockChanges, and the two calls must stay paired. Value is the key that
// selects the row. With ShowIfNotInKeyList true, a key that no record has selects it too: value 0
// and key 99 select the row, but with the flag false they do not.
void ShowSpecRow(TDBLookupGridQz* Grid, const Variant& Value, bool ShowIfNotInKeyList = true)
{
    TSpecRowQz* row = Grid->GetSpecRow();
    row->LockChanges();
    row->SetCellsText("（无）");
    row->SetValue(Value);
    row->SetShowIfNotInKeyList(ShowIfNotInKeyList);
    row->SetVisible(true);
    row->UnlockChanges();
}

} // namespace

// Each key set gives the special row's state, the text, the list's record
// and whether the key's row is highlighted.
TEST(LookupGrid, TheKeyChoosesTheRecordTheTextAndTheSpecialRow)
{
    // Record is where the list must stand after the case's key follows key 7. A key that nothing
    // matches sends the list to record 1. When the special row takes an unmatched key, the list
    // stays where it was, at 7. When the special row's value is also a record's key, both react:
    // the row is selected and the list moves to record 3.
    const struct {
        const char* Name;
        std::function<void(List&)> Setup;
        Variant Key;
        bool SpecSelected;
        String Text;
        Integer Record;
        bool Highlighted;
    } cases[] = {
        {"in the list", {}, Variant(5), false, "apricot", 5, true},
        {"not in the list", {}, Variant(99), false, "", 1, false},
        {"not in the list, special row", [](List& l) { ShowSpecRow(l.Grid, Variant(0)); }, Variant(99), true,
         "（无）", 7, false},
        {"not in the list, special row only for its value",
         [](List& l) { ShowSpecRow(l.Grid, Variant(0), false); }, Variant(99), false, "", 1, false},
        {"the special row's value, also a record's key", [](List& l) { ShowSpecRow(l.Grid, Variant(3)); }, Variant(3),
         true, "（无）", 3, true},
        {"Null", {}, Null(), false, "", 1, false},
        {"a memo list field",
         [](List& l) {
             // The list field changes before any key is set, so the text is read from the memo,
             // with its line break kept.
             l.Grid->SetListFieldNames("NOTE");
         },
         Variant(4), false, "备注4\n第二行", 4, true},
    };
    // Each case builds its own list, because a special row or a list field set by one case would
    // change the results of the next.
    for (const auto& c : cases) {
        List l;
        if (c.Setup)
            c.Setup(l);
        // Starting from 7 tells the outcomes apart: a key that falls back to the first record ends
        // on 1, while one that leaves the list alone ends on 7.
        l.Grid->SetKeyValue(Variant(7));
        l.Grid->SetKeyValue(c.Key);
        l.Driver.ProcessEvents();
        EXPECT_EQ(l.Grid->GetSpecRow()->GetSelected(), c.SpecSelected) << c.Name;
        EXPECT_EQ(l.Grid->SelectedText(), c.Text) << c.Name;
        EXPECT_EQ(l.CurrentId(), Variant(c.Record)) << c.Name;
        EXPECT_EQ(l.Grid->GetKeyRowVisible(), c.Highlighted) << c.Name;
    }

    // Setting the same key again leaves the list where the user put it.
    List l;
    l.Grid->SetKeyValue(Variant(5));
    // Moves the list to record 30 without touching the key, which is still 5. If setting 5 again
    // searched for the record, the list would jump back to 5.
    l.Data->Last();
    l.Grid->SetKeyValue(Variant(5));
    EXPECT_EQ(l.CurrentId(), Variant(30));
}

TEST(LookupGrid, ResolvingTheListNamesWhatIsMissing)
{
    {
        // The list resolves to the single field ID here, and the grid builds one default column
        // for it.
        List l;
        l.Grid->SetListFieldNames("");
        ASSERT_EQ(l.Grid->GetListFields().size(), 1u);
        EXPECT_EQ(l.Grid->GetListFields()[0]->GetFieldName(), "ID");
        EXPECT_EQ(l.Grid->GetColumns()->GetCount(), 1);
        EXPECT_EQ(l.Grid->GetColumns()->GetColumn(0)->GetFieldName(), "ID");
    }
    // Text is matched as a part of the message. For a list of names the message quotes the whole
    // list, so it reads 'NAME;NOPE' although NAME exists.
    const struct {
        std::function<void(List&)> Act;
        const char* Text;
    } errors[] = {
        {[](List& l) { l.Grid->SetListFieldNames("NAME;NOPE"); }, "Field 'NAME;NOPE' not found"},
        {[](List& l) { l.Grid->SetKeyFieldNames("NOKEY"); }, "Field 'NOKEY' not found"},
        {[](List& l) {
             // The lookup link is given the same source that feeds the list, which would make the
             // grid look up its values in itself.
             l.Grid->GetLookupDataLink()->SetDataSource(l.Source.get());
             l.Grid->SetListFieldNames("ID;NAME");
         },
         "Circular datalinks are not allowed"},
        {[](List& l) {
             // A fixed data source refuses both a new source, as here, and a new key field, as in
             // the next case.
             l.Grid->GetDataLink()->SetDataSourceFixed(true);
             l.Grid->SetDataSourceChecked(nullptr);
         },
         "Operation not allowed in a DBCtrlGrid"},
        {[](List& l) {
             l.Grid->GetDataLink()->SetDataSourceFixed(true);
             l.Grid->SetKeyFieldNames("NAME");
         },
         "Operation not allowed in a DBCtrlGrid"},
    };
    for (const auto& e : errors) {
        List l;
        try {
            e.Act(l);
            // Reached when Act returns without throwing. The failure is recorded and the loop goes
            // on, so the remaining cases still run.
            ADD_FAILURE() << "no error: " << e.Text;
        } catch (const EDatabaseError& error) {
            EXPECT_TRUE(error.Message().contains(e.Text)) << error.Message().toStdString();
        }
        // Undoes the flag set by the last two cases before the fixture is torn down, so that the
        // source can be changed again.
        l.Grid->GetDataLink()->SetDataSourceFixed(false);
    }
    List l;
    // The error comes out of the setter itself, and the grid must survive it in a consistent
    // state: the list is inactive rather than half resolved.
    EXPECT_THROW(l.Grid->SetListFieldNames("NOPE"), EDatabaseError);
    EXPECT_FALSE(l.Grid->GetListActive()) << "a missing list field leaves the list inactive";
}

// ---------------------------------------------------------------------------
// Keys

TEST(LookupGrid, KeysStepThroughTheListAndTheSpecialRow)
{
    // Key is the value expected after all of Keys are pressed in turn. The special row has the
    // value 0, so a key of 0 means that it is selected. A page is eight records, the rows in view:
    // PgDn takes 1 to 9 and PgUp takes 30 to 22.
    const struct {
        const char* Name;
        bool SpecRow;
        Variant Start;
        std::vector<Word> Keys;
        Variant Key;
    } cases[] = {
        {"Up on the first record selects the special row", true, Variant(1), {VK_UP}, Variant(0)},
        {"Down from the special row goes to the first record", true, Variant(0), {VK_DOWN}, Variant(1)},
        {"Up on the first record without the special row", false, Variant(1), {VK_UP}, Variant(1)},
        {"Home", false, Variant(17), {VK_HOME}, Variant(1)},
        {"End", false, Variant(3), {VK_END}, Variant(30)},
        {"PgDn moves a page", false, Variant(1), {VK_NEXT}, Variant(9)},
        {"PgUp moves a page", false, Variant(30), {VK_PRIOR}, Variant(22)},
        {"PgUp past the top selects the special row", true, Variant(3), {VK_PRIOR, VK_PRIOR}, Variant(0)},
        {"Right without the horizontal scroll bar", false, Variant(5), {VK_RIGHT}, Variant(6)},
        {"Left without the horizontal scroll bar", false, Variant(5), {VK_LEFT}, Variant(4)},
    };
    for (const auto& c : cases) {
        List l;
        // With the bar hidden there is nothing to scroll sideways, so Left and Right step through
        // the records like Up and Down. The cases that start from 5 depend on this.
        l.Grid->GetHorzScrollBar()->SetVisible(false);
        if (c.SpecRow)
            ShowSpecRow(l.Grid, Variant(0));
        // A start value of 0 begins on the special row, since ShowSpecRow has just given it that
        // value. The row must therefore be set up before the key.
        l.Grid->SetKeyValue(c.Start);
        for (Word key : c.Keys)
            l.Grid->Press(key);
        EXPECT_EQ(l.Grid->GetKeyValue(), c.Key) << c.Name;
    }

    // With the horizontal scroll bar shown Left and Right leave the key.
    List l;
    l.Grid->SetListFieldNames("ID;NAME;NOTE");
    // One column of 600 pixels gives the list something to scroll sideways, and the always-show
    // mode brings the bar up. The assertion below makes sure of it, since the key check would mean
    // nothing without the bar.
    l.Grid->GetColumns()->GetColumn(2)->SetWidth(600);
    l.Grid->GetHorzScrollBar()->SetVisibleMode(sbAlwaysShowQz);
    l.Driver.ProcessEvents();
    ASSERT_TRUE(l.Grid->GetHorzScrollBar()->IsShown());
    l.Grid->SetKeyValue(Variant(5));
    l.Grid->Press(VK_RIGHT);
    EXPECT_EQ(l.Grid->GetKeyValue(), Variant(5));
}

// A key row scrolled out of view is found again before the step; each choice
// clicks; a list that cannot change its key lets the data grid have the keys.
TEST(LookupGrid, KeysReturnToTheKeysRowAndClick)
{
    List l;
    Integer clicks = 0;
    l.Grid->OnClick = [&](TObject*) { ++clicks; };
    l.Grid->SetKeyValue(Variant(2));
    // The view starts with records 1 to 8, so the first record beyond it is 9. The wheel moves the
    // list's record there and leaves the key's row behind.
    EXPECT_TRUE(l.Grid->DoMouseWheelDown({}, TPoint()));
    EXPECT_EQ(l.CurrentId(), Variant(9)) << "the wheel moves one record past the rows in view";
    EXPECT_EQ(l.Grid->GetKeyValue(), Variant(2)) << "and keeps the key";
    // The step is counted from the key, not from the list's record: 2 becomes 3, where a step from
    // record 9 would have given 10.
    l.Grid->Press(VK_DOWN);
    EXPECT_EQ(l.Grid->GetKeyValue(), Variant(3));
    // Down and End each raise one click, which makes two. Neither SetKeyValue nor the wheel adds
    // to the count.
    l.Grid->Press(VK_END);
    EXPECT_EQ(clicks, 2);

    // Without a key field the list cannot change its key. The key stays at 30, left there by End,
    // while Down moves the record from 1 to 2 and raises no click.
    l.Grid->SetKeyFieldNames("");
    ASSERT_FALSE(l.Grid->CanModifyKey());
    l.Data->First();
    l.Grid->Press(VK_DOWN);
    EXPECT_EQ(l.CurrentId(), Variant(2)) << "the data grid moved its record";
    EXPECT_EQ(l.Grid->GetKeyValue(), Variant(30));
    EXPECT_EQ(clicks, 2);
}

// ---------------------------------------------------------------------------
// Mouse

TEST(LookupGrid, ClicksChooseTheRowUnderThePointer)
{
    List l;
    l.Grid->SetShowTitles(true);
    ShowSpecRow(l.Grid, Variant(0));
    l.Grid->SetKeyValue(Variant(4));
    l.Driver.ProcessEvents();
    // One x serves all the clicks by height below, since the rows are told apart by y alone.
    const Integer x = l.RowPoint(0).X;

    l.Driver.Click(l.Grid, TPoint(x, 2));
    EXPECT_EQ(l.Grid->GetKeyValue(), Variant(4)) << "the titles choose nothing";

    // The first height is the middle of the special row. The second is the row's top plus its full
    // height, one pixel past its last line, and it must still count as the special row.
    for (const Integer y : {l.Grid->TitleHeight() + l.Grid->SpecRowHeight() / 2,
                            l.Grid->TitleHeight() + l.Grid->SpecRowHeight()}) {
        // Puts the key back on a record, so that the second click has to select the special row
        // again and cannot pass on the state left by the first.
        l.Grid->SetKeyValue(Variant(4));
        ASSERT_FALSE(l.Grid->GetSpecRow()->GetSelected());
        l.Driver.Click(l.Grid, TPoint(x, y));
        EXPECT_TRUE(l.Grid->GetSpecRow()->GetSelected()) << "the special row at " << y;
        EXPECT_EQ(l.Grid->GetKeyValue(), Variant(0));
    }

    // RowPoint counts data rows from 0 below the titles and the special row, so index 2 is the
    // third record, key 3.
    l.Driver.Click(l.Grid, l.RowPoint(2));
    EXPECT_EQ(l.Grid->GetKeyValue(), Variant(3));
    EXPECT_FALSE(l.Grid->GetSpecRow()->GetSelected());

    Integer doubles = 0;
    l.Grid->OnDblClick = [&](TObject*) { ++doubles; };
    // The key is already 3, so the double click falls on the key's own row and must be reported
    // once.
    l.Driver.DoubleClick(l.Grid, l.RowPoint(2));
    EXPECT_EQ(doubles, 1) << "on the key's row";
}

TEST(LookupGrid, DraggingPastTheBottomScrollsOneRecordPerTick)
{
    // The interval shrinks as the argument grows. The values fit 200 - 15 * n, held at 0 from
    // below: 1 gives 185, 13 gives 5, and 14 would give -10 and so gives 0.
    EXPECT_EQ(TDBLookupGridQz::AutoScrollInterval(1), 185);
    EXPECT_EQ(TDBLookupGridQz::AutoScrollInterval(13), 5);
    EXPECT_EQ(TDBLookupGridQz::AutoScrollInterval(14), 0);
    EXPECT_EQ(TDBLookupGridQz::AutoScrollInterval(40), 0);

    List l;
    l.Grid->SetKeyValue(Variant(1));
    // Row index 6 holds record 7. The button stays down from here on, which turns the next move
    // into a drag.
    l.Driver.MouseDown(l.Grid, l.RowPoint(6));
    EXPECT_EQ(l.Grid->GetKeyValue(), Variant(7));
    // Two pixels below the client area. The last row in view is record 8, and the move itself
    // already scrolls one record on, so the key is 9 before any timer tick.
    l.Driver.MouseMove(l.Grid, TPoint(l.RowPoint(0).X, l.Grid->GetClientHeight() + 2), TShiftState{ssLeft});
    const Variant first = l.Grid->GetKeyValue();
    EXPECT_EQ(first, Variant(9)) << "the row under the edge, then one record";
    // Long enough for one tick at this distance and too short for a second, so the key moves from
    // 9 to 10 and no further.
    l.Driver.Advance(200);
    EXPECT_EQ(l.Grid->GetKeyValue(), Variant(10));
    l.Driver.MouseUp(l.Grid, TPoint(l.RowPoint(0).X, l.Grid->GetClientHeight() + 2));
    // Twice the earlier wait. A timer still running would have moved the key past 10.
    l.Driver.Advance(400);
    EXPECT_EQ(l.Grid->GetKeyValue(), Variant(10)) << "the release stops the timer";
}

// ---------------------------------------------------------------------------
// Scrolling

TEST(LookupGrid, ScrollParametersFollowTheList)
{
    // A sequenced set reports real positions: the maximum is 30 records - 1 = 29, the page is the
    // eight rows in view, and the position is the top row's record counted from 0. At record 30
    // the view starts at record 23, which gives 22. Other sets report three places on a scale of 0
    // to 4: 0 at the start, 2 in between and 4 at the end.
    const struct {
        bool Sequenced;
        Integer Record;
        Int64 Pos, Max, Page;
    } cases[] = {
        {true, 1, 0, 29, 8},  {true, 15, 7, 29, 8},  {true, 30, 22, 29, 8},
        {false, 1, 0, 4, 0}, {false, 15, 2, 4, 0}, {false, 30, 4, 4, 0},
    };
    for (const auto& c : cases) {
        List l(c.Sequenced);
        // Last goes to the end of the data itself, the state in which the unsequenced list reports
        // its bottom position.
        if (c.Record == 30)
            l.Data->Last();
        else
            l.Data->MoveBy(c.Record - 1);
        // No case expects -1, so an output that the call leaves unset shows up as a failure.
        Int64 pos = -1, min = -1, max = -1, page = -1;
        l.Grid->GetVertScrollParams(pos, min, max, page);
        const String name = QStringLiteral("sequenced %1 record %2").arg(c.Sequenced).arg(c.Record);
        EXPECT_EQ(min, 0) << name.toStdString();
        EXPECT_EQ(max, c.Max) << name.toStdString();
        EXPECT_EQ(page, c.Page) << name.toStdString();
        // The position depends on which row of the view shows the record, so it is worked out from
        // the data link. With record 15 on row 7, the bottom one, it is 15 - 7 - 1 = 7.
        if (c.Sequenced && c.Record == 15)
            EXPECT_EQ(pos, 15 - l.Grid->GetDataLink()->GetActiveRecord() - 1) << name.toStdString();
        else
            EXPECT_EQ(pos, c.Pos) << name.toStdString();
    }
}

TEST(LookupGrid, ScrollCodesMoveTheListButNotTheKey)
{
    // The view starts at records 1 to 8, so a line down brings in 9 and a page down ends on 15,
    // with record 8 now on top. ScrollThumbPosition takes places on the short scale: 0 is the
    // first record, 3 a page on and 4 the last. ScrollThumbTrack takes the top row counted from 0,
    // so 10 shows records 11 to 18 and ends on 18.
    const struct {
        Integer Code;
        Integer Pos;
        Integer Record;
    } cases[] = {
        {ScrollLineUp, 0, 1},        {ScrollLineDown, 0, 9},       {ScrollPageUp, 0, 1},
        {ScrollPageDown, 0, 15},     {ScrollThumbPosition, 0, 1},  {ScrollThumbPosition, 3, 15},
        {ScrollThumbPosition, 4, 30}, {ScrollThumbTrack, 10, 18},  {ScrollTop, 0, 1},
        {ScrollBottom, 0, 30},
    };
    for (const auto& c : cases) {
        List l;
        // The key is set to 1 first, so that any scroll code that also moved the key would be
        // noticed.
        l.Grid->SetKeyValue(Variant(1));
        l.Grid->VertScrollBarMessage(c.Code, c.Pos);
        EXPECT_EQ(l.CurrentId(), Variant(c.Record)) << "code " << c.Code << " pos " << c.Pos;
        EXPECT_EQ(l.Grid->GetKeyValue(), Variant(1)) << "code " << c.Code;
    }
    List l;
    // The list already stands on its first record. The wheel still counts as handled although
    // there is nothing above to scroll to.
    EXPECT_TRUE(l.Grid->DoMouseWheelUp({}, TPoint()));
}

// In memory-table mode the data grid's own scrolling runs.
TEST(LookupGrid, AMemoryTableScrollsAsTheDataGrid)
{
    List l;
    // The table and its source live on the stack and are declared after the list, so they are
    // destroyed before it. That is why the last line of the test takes them off the grid.
    FakeMemTable table(nullptr);
    table.AddColumn("ID", ftInteger);
    table.AddColumn("NAME", ftWideString, 20);
    for (Integer id = 1; id <= 30; ++id)
        table.AddRow({Variant(id), Variant(LookupName(id))});
    table.Open();
    TDataSource source(nullptr);
    source.SetDataSet(&table);
    l.Grid->SetDataSourceChecked(&source);
    // Confirms that the grid has switched modes. Otherwise the checks below would exercise the
    // ordinary scrolling.
    ASSERT_TRUE(l.Grid->UseMemTableScroll());
    l.Grid->SetKeyValue(Variant(20));
    EXPECT_EQ(table.FieldByName("ID")->GetValue(), Variant(20));
    // The index counts from 0, so the record with key 20 is number 19.
    EXPECT_EQ(l.Grid->GetListRecordIndex(), 19);
    EXPECT_TRUE(l.Grid->DoMouseWheelDown({}, TPoint()));
    EXPECT_EQ(l.Grid->GetKeyValue(), Variant(20));
    l.Grid->SetDataSourceChecked(nullptr);
}

// ---------------------------------------------------------------------------
// Sizing

TEST(LookupGrid, TheHeightHoldsWholeRows)
{
    List l;
    // Row counts are held to the range 1 to 100: 0 becomes 1 and 101 becomes 100.
    l.Grid->SetRowCount(0);
    EXPECT_EQ(l.Grid->GetRowCount(), 1);
    l.Grid->SetRowCount(101);
    EXPECT_EQ(l.Grid->GetRowCount(), 100);

    // The titles and the special row each take height away from the rows, so the sizing is checked
    // with neither, with each alone and with both.
    for (bool titles : {false, true})
        for (bool specialRow : {false, true}) {
            List s;
            s.Grid->SetShowTitles(titles);
            if (specialRow)
                ShowSpecRow(s.Grid, Variant(0));
            const Integer rowHeight = s.Grid->GetListRowHeight();
            // The part of the height that does not depend on the number of rows. Every height
            // expected below is this plus a whole number of rows.
            const Integer fixed = s.Grid->TitleHeight() + s.Grid->GetBorderHeight() + s.Grid->SpecRowHeight();
            // Less than even one row needs, so the grid grows back to the fixed part and a single
            // row.
            s.Grid->SetHeight(3);
            EXPECT_EQ(s.Grid->GetRowCount(), 1) << titles << specialRow;
            EXPECT_EQ(s.Grid->GetHeight(), fixed + rowHeight);
            // Room for four and a half rows. The half is dropped: the count becomes 4 and the
            // height shrinks to fit.
            s.Grid->SetHeight(fixed + 4 * rowHeight + rowHeight / 2);
            EXPECT_EQ(s.Grid->GetRowCount(), 4) << titles << specialRow;
            EXPECT_EQ(s.Grid->GetHeight(), fixed + 4 * rowHeight) << titles << specialRow;
            // The other direction: setting the count changes the height, from four rows to six.
            s.Grid->SetRowCount(6);
            EXPECT_EQ(s.Grid->GetHeight(), fixed + 6 * rowHeight) << titles << specialRow;
        }
}

TEST(LookupGrid, AutoFitHidesTheScrollBarAndKeepsTheFittedWidths)
{
    List l;
    l.Grid->SetListFieldNames("ID;NAME;NOTE");
    l.Grid->SetAutoFitColWidths(true);
    l.Driver.ProcessEvents();
    EXPECT_FALSE(l.Grid->GetHorzScrollBar()->GetVisible());
    // The qualified call asks the base grid for its own setting, which stays off although fitting
    // was switched on through the lookup grid.
    EXPECT_FALSE(l.Grid->TCustomDBGridQz::GetAutoFitColWidths()) << "the widths are kept, not refitted";
    const Integer fitted = l.Grid->GetColumnsWidth();
    EXPECT_LE(std::abs(fitted - l.Grid->GetGridClientWidth()), 3);

    // Sizing a column sets the client width to the columns.
    l.Grid->SetLookupOptions({dlgColLinesQz, dlgColumnResizeQz});
    // The titles are needed for the drag, which takes hold of the first title cell at its right
    // edge.
    l.Grid->SetShowTitles(true);
    l.Driver.ProcessEvents();
    const TRect first = l.Grid->CellRect(0, 0);
    // One pixel inside the right border of the title cell and halfway down, where a press starts
    // sizing the column instead of choosing something.
    const TPoint edge(first.Right - 1, (first.Top + first.Bottom) / 2);
    l.Driver.MouseDown(l.Grid, edge);
    l.Driver.MouseMove(l.Grid, TPoint(edge.X + 30, edge.Y), TShiftState{ssLeft});
    l.Driver.MouseUp(l.Grid, TPoint(edge.X + 30, edge.Y));
    Integer sum = 0;
    // Each column takes its width plus one pixel for the line after it, as column lines are
    // switched on above.
    for (Integer i = 0; i < l.Grid->GetColumns()->GetCount(); ++i)
        sum += l.Grid->GetColumns()->GetColumn(i)->GetWidth() + 1;
    EXPECT_EQ(l.Grid->GetClientWidth(), sum);
}

// ---------------------------------------------------------------------------
// Columns

TEST(LookupGrid, MovingADefaultColumnMovesTheListFieldsAndTheSpecialCells)
{
    List l;
    // The index picks the main list field by its place in the names, so 1 means NAME in the list
    // set next.
    l.Grid->SetListFieldIndex(1);
    l.Grid->SetListFieldNames("ID;NAME;NOTE");
    l.Grid->GetSpecRow()->SetCellsText("a;b;c");
    ASSERT_EQ(l.Grid->GetListField()->GetFieldName(), "NAME");
    // NAME moves from place 1 to place 0. The names and the special texts are reordered alike,
    // a;b;c becoming b;a;c, and the index follows NAME from 1 to 0.
    l.Grid->GetColumns()->GetColumn(1)->SetIndex(0);
    EXPECT_EQ(l.Grid->GetListFieldNames(), "NAME;ID;NOTE");
    EXPECT_EQ(l.Grid->GetListFieldIndex(), 0);
    EXPECT_EQ(l.Grid->GetSpecRow()->GetCellsText(), "b;a;c");
    // NOTE moves to the front and pushes the others back by one, so the index that follows NAME
    // goes from 0 to 1.
    l.Grid->GetColumns()->GetColumn(2)->SetIndex(0);
    EXPECT_EQ(l.Grid->GetListFieldNames(), "NOTE;NAME;ID");
    EXPECT_EQ(l.Grid->GetListFieldIndex(), 1);
    EXPECT_EQ(l.Grid->GetSpecRow()->GetCellsText(), "c;b;a");

    l.Grid->GetColumns()->GetColumn(1)->SetWidth(200);
    EXPECT_EQ(l.Grid->GetColumns()->GetColumn(1)->GetWidth(), 200);
    EXPECT_EQ(l.Data->FieldByName("NAME")->GetDisplayWidth(), 12) << "the field's display width stays";
}

TEST(LookupGrid, ASpecialCellInheritsFromTheSpecialRow)
{
    List l;
    l.Grid->SetListFieldNames("ID;NAME");
    TSpecRowQz* row = l.Grid->GetSpecRow();
    row->SetCellsText("a;b");
    row->SetColor(clYellow);
    row->GetFont()->SetSize(14);
    // The special cell belongs to the lookup grid's own column class, so the column has to be cast
    // before the cell can be reached.
    auto* column = dynamic_cast<TDBLookupGridColumnQz*>(l.Grid->GetColumns()->GetColumn(1));
    ASSERT_TRUE(column);
    TGridColumnSpecCellQz* cell = column->GetSpecCell();
    EXPECT_EQ(cell->GetText(), "b");
    EXPECT_EQ(cell->GetColor(), clYellow);
    EXPECT_EQ(cell->GetFont()->GetSize(), 14);
    // Inherited values do not count as stored. The cell shows b, the second part of the row's
    // text, yet holds nothing of its own.
    EXPECT_FALSE(cell->IsTextStored() || cell->IsColorStored() || cell->IsFontStored());

    // Equal to the value the cell already holds, so this is no change and the colour still counts
    // as inherited. Setting clRed below differs from it and is stored.
    cell->SetColor(0);
    EXPECT_FALSE(cell->IsColorStored()) << "the held colour is 0 at first";
    cell->SetText("own");
    cell->SetColor(clRed);
    // Changing the cell's font makes it the cell's own. Size 20 given to the row's font afterwards
    // no longer reaches the cell.
    cell->GetFont()->SetSize(9);
    EXPECT_EQ(cell->GetText(), "own");
    EXPECT_EQ(cell->GetColor(), clRed);
    EXPECT_TRUE(cell->IsTextStored() && cell->IsColorStored() && cell->IsFontStored());
    row->GetFont()->SetSize(20);
    EXPECT_EQ(cell->GetFont()->GetSize(), 9) << "an assigned font no longer follows";
}

// ---------------------------------------------------------------------------
// Incremental search

namespace {

// Hands the text to the search one UTF-16 unit at a time, straight to ProcessSearchKey, without
// going through key events.
void Type(TDBLookupGridQz* Grid, const String& Text)
{
    for (QChar c : Text)
        Grid->ProcessSearchKey(c);
}

} // namespace

TEST(LookupGrid, TypingNarrowsToTheFirstMatchingName)
{
    List l;
    Type(l.Grid, "a");
    EXPECT_EQ(l.Grid->GetKeyValue(), Variant(4)) << "Apple, ignoring case";
    Type(l.Grid, "pr");
    EXPECT_EQ(l.Grid->GetKeyValue(), Variant(5));
    EXPECT_EQ(l.Grid->GetSearchText(), "apr");
    // No name starts with "aprz", so the letter is refused and the text stays as it was.
    Type(l.Grid, "z");
    EXPECT_EQ(l.Grid->GetSearchText(), "apr") << "a failed search keeps the text";

    // Lets the typed text run out. Without the pause the next letter would be tried as "aprb",
    // which finds nothing, and the key would stay at 5.
    l.Driver.Advance(2001);
    Type(l.Grid, "b");
    EXPECT_EQ(l.Grid->GetKeyValue(), Variant(6)) << "a pause starts a new search";
    l.Grid->ProcessSearchKey(QChar(VK_ESCAPE));
    EXPECT_EQ(l.Grid->GetSearchText(), "");
    Type(l.Grid, "1");
    l.Grid->ProcessSearchKey(QChar(VK_BACK));
    EXPECT_EQ(l.Grid->GetSearchText(), "");

    // % and _ are plain characters.
    Type(l.Grid, "100%");
    EXPECT_EQ(l.Grid->GetKeyValue(), Variant(7));
    l.Grid->ProcessSearchKey(QChar(VK_ESCAPE));
    // As a wildcard this would match any name. Taken literally it matches none, so the letter is
    // dropped and the key stays at 7.
    Type(l.Grid, "%");
    EXPECT_EQ(l.Grid->GetSearchText(), "");
    EXPECT_EQ(l.Grid->GetKeyValue(), Variant(7));
}

TEST(LookupGrid, TheSearchTextIsCappedAndTakesSurrogatePairsWhole)
{
    List l;
    // One character more than the search holds. The 33rd is ignored and the match on record 10
    // stays.
    Type(l.Grid, String(33, u'x'));
    EXPECT_EQ(l.Grid->GetSearchText(), String(32, u'x'));
    EXPECT_EQ(l.Grid->GetKeyValue(), Variant(10));

    l.Grid->ProcessSearchKey(QChar(VK_ESCAPE));
    // The name of record 9 begins with a character outside the 16-bit range, stored as a high half
    // at index 0 and a low half at index 1.
    const String wide = LookupName(9);
    l.Grid->ProcessSearchKey(wide[1]);
    EXPECT_EQ(l.Grid->GetSearchText(), "") << "a lone low half";
    // The two halves are sent in order and enter the text together, as one character of length 2.
    l.Grid->ProcessSearchKey(wide[0]);
    l.Grid->ProcessSearchKey(wide[1]);
    EXPECT_EQ(l.Grid->GetSearchText(), wide.left(2));
    EXPECT_EQ(l.Grid->GetKeyValue(), Variant(9));

    l.Grid->SetListFieldNames("ID");
    // On a text field Escape would clear the search. Here even that key is ignored, so the earlier
    // text is still there.
    l.Grid->ProcessSearchKey(QChar(VK_ESCAPE));
    l.Grid->ProcessSearchKey(QChar(u'1'));
    EXPECT_EQ(l.Grid->GetSearchText(), wide.left(2)) << "a number field ignores keys";
    EXPECT_EQ(l.Grid->GetKeyValue(), Variant(9));
}

// ---------------------------------------------------------------------------
// Painting

TEST(LookupGrid, TheKeyRowAndTheSpecialRowPaint)
{
    List l;
    l.Grid->SetKeyValue(Variant(3));
    ShowSpecRow(l.Grid, Variant(0));
    l.Grid->GetSpecRow()->SetColor(clYellow);
    l.Driver.ProcessEvents();
    // Repaints the grid and cuts a strip four pixels high from the middle of one row, so that a
    // colour found in it belongs to that row alone. Index -1 stands for the special row.
    const auto strip = [&](Integer Index) {
        l.Grid->Invalidate();
        const QImage image = l.Driver.Grab(l.Grid);
        const TPoint p = l.RowPoint(Index);
        return image.copy(0, p.Y - 2, l.Grid->GetColumnsWidth() - 2, 4);
    };
    EXPECT_TRUE(HasColor(strip(2), Rgb(clHighlight))) << "the key row";
    EXPECT_FALSE(HasColor(strip(4), Rgb(clHighlight)));
    EXPECT_TRUE(HasColor(strip(-1), Rgb(clYellow))) << "the special row's colour";
    EXPECT_FALSE(HasColor(strip(-1), Rgb(clHighlight)));
    const QImage text = strip(-1);
    EXPECT_TRUE(HasColor(text, Rgb(clWindowText))) << "the special row's text";

    // The value 0 selects the special row and matches no record. The highlight therefore replaces
    // the yellow there and disappears from the row of record 3.
    l.Grid->SetKeyValue(Variant(0));
    l.Driver.ProcessEvents();
    EXPECT_TRUE(HasColor(strip(-1), Rgb(clHighlight))) << "the selected special row";
    EXPECT_FALSE(HasColor(strip(-1), Rgb(clYellow)));
    EXPECT_FALSE(HasColor(strip(2), Rgb(clHighlight)));
}

// With themed selection only the font changes: the theme paints the row.
TEST(LookupGrid, ThemedKeyRowColoursChangeOnlyTheFont)
{
    if (!ThemeServices()->ThemesAvailable())
        GTEST_SKIP() << "no themes here";
    List l;
    // The switch belongs to the shared theme services, not to this list. It is turned off again
    // straight after the call, so that later tests do not run with themes forced on.
    ThemeServices()->SetEnabledForTesting(true);
    l.Grid->GetSelectionDrawParams()->SetSelectionStyle(gsdsGridThemedQz);
    TFont font;
    // Red and yellow are results of neither path, so a colour that was left alone can be told from
    // one that was set.
    font.SetColor(clRed);
    TColor background = clYellow;
    l.Grid->GetKeyRowColors(1, 1, &font, background, TGridDrawState{gdFocused}, true);
    ThemeServices()->SetEnabledForTesting(false);
    EXPECT_EQ(font.GetColor(), clWindowText);
    EXPECT_EQ(background, clYellow);

    // The same call with the themes off now sets both colours, including the background, which the
    // themed call left yellow.
    l.Grid->GetKeyRowColors(1, 1, &font, background, TGridDrawState{gdFocused}, true);
    EXPECT_EQ(font.GetColor(), clHighlightText) << "themes off: the classic colours";
    EXPECT_EQ(background, clHighlight);
}

// A selected special row under a themed selection shows the theme's
// selection over its own colour, as the key row does.
TEST(LookupGrid, AThemedSelectedSpecialRowShowsTheThemesSelection)
{
    if (!ThemeServices()->ThemesAvailable())
        GTEST_SKIP() << "no themes here";
    List l;
    ShowSpecRow(l.Grid, Variant(0));
    l.Grid->GetSpecRow()->SetColor(clYellow);
    l.Grid->SetKeyValue(Variant(0));
    l.Grid->GetSelectionDrawParams()->SetSelectionStyle(gsdsGridThemedQz);
    // The themed selection is looked for in the colour that the application's palette gives an
    // active highlight.
    const QRgb selection = QApplication::palette().color(QPalette::Active, QPalette::Highlight).rgb();
    const auto specialRow = [&] {
        l.Grid->Invalidate();
        const QImage image = l.Driver.Grab(l.Grid);
        return image.copy(0, l.RowPoint(-1).Y - 2, l.Grid->GetColumnsWidth() - 2, 4);
    };
    ThemeServices()->SetEnabledForTesting(true);
    // The picture is taken while the themes are on and examined after they are off, so the switch
    // is on no longer than the painting needs.
    const QImage themed = specialRow();
    ThemeServices()->SetEnabledForTesting(false);
    EXPECT_TRUE(HasColor(themed, selection));
    EXPECT_TRUE(HasColor(themed, Rgb(clWindowText))) << "its text on the selection";
    EXPECT_FALSE(HasColor(specialRow(), selection)) << "themes off";
}
