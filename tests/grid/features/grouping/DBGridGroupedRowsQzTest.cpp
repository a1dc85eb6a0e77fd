// The grouped grid's rows: the indent, the table's record notices, moves
// through group, data and footer rows with the data set in step, keys and
// presses on group and footer rows, and inserting into a group.
#include "DBGridQzBookmarks.h"
#include "DBGridQzGrid_p.h"
#include "DBGridQzSelection.h"
#include "GroupingFixture.h"

#include "SysUtils.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The grid's data rows as the flat list shows them: G key, record index,
// F a footer row.
std::string Rows(GroupedGrid& G)
{
    QStringList rows;
    TGridGroupDataTreeQz* tree = G.Tree();
    for (Integer i = 0; i < tree->GetFlatVisibleCount(); ++i) {
        TGroupDataTreeNodeQz* node = tree->GetFlatVisibleNode(i);
        if (node->GetNodeType() == dntDataGroupQz)
            rows << "G" + VarToStr(node->GetKeyValue());
        else if (node->GetNodeType() == dntDataGroupFooterQz)
            rows << "F";
        else
            rows << QString::number(node->GetRecordIndex());
    }
    return rows.join(' ').toStdString();
}

// The current row as Rows names it.
std::string Current(GroupedGrid& G)
{
    TGroupDataTreeNodeQz* node = G.Grid->GetCurrentGroupNode();
    if (!node)
        return "none";
    if (node->GetNodeType() == dntDataGroupQz)
        return ("G" + VarToStr(node->GetKeyValue())).toStdString();
    if (node->GetNodeType() == dntDataGroupFooterQz)
        return "F";
    return std::to_string(node->GetRecordIndex());
}

Integer DataRows(GroupedGrid& G)
{
    return G.Grid->GetRowCount() - G.Grid->GetTopDataOffset();
}

// Groups by QTY with a visible sum footer on AMOUNT.
void GroupByQtyWithSum(GroupedGrid& G)
{
    G.AddLevel("QTY");
    TGridDataGroupFooterQz* footer = G.Grouping()->GetFooters()->Add();
    footer->SetVisible(true);
    footer->GetColumnItems()->GetItem(3)->SetValueType(gfvSumQz);
    G.Group();
}

// Moves to the flat row whose name is Name.
void GoTo(GroupedGrid& G, const std::string& Name)
{
    for (Integer i = 0; i < G.Tree()->GetFlatVisibleCount(); ++i) {
        G.Grid->SetCurrentGroupNode(G.Tree()->GetFlatVisibleNode(i), true);
        if (Current(G) == Name)
            return;
    }
    FAIL() << "no row " << Name;
}

TEST(GroupRows, TheFirstVisibleColumnCarriesTheIndent)
{
    struct Case {
        int Levels;
        bool Shift;
        Integer Indent;
    };
    const Case cases[] = {{1, true, 18}, {2, true, 36}, {3, true, 54}, {1, false, 0}, {2, false, 18}, {3, false, 36}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 levels, shift %2").arg(c.Levels).arg(c.Shift).toStdString());
        GroupedGrid g;
        const char* fields[] = {"QTY", "CAT", "NAME"};
        for (int i = 0; i < c.Levels; ++i)
            g.AddLevel(fields[i]);
        g.Grouping()->SetShiftFolldataGroupRow(c.Shift);
        g.Group();
        TColumnQz* first = g.Column("NAME");
        const Integer col = g.Grid->DataToRawColumn(first->GetIndex());
        EXPECT_EQ(g.Grid->GetGroupingIndent(), c.Indent);
        EXPECT_EQ(g.Grid->GetColContentWidth(col), first->GetWidth() + c.Indent);
        EXPECT_EQ(g.Grid->GridWidthToColumnWidth(first, first->GetWidth() + c.Indent), first->GetWidth());
        EXPECT_EQ(g.Grid->GetColContentWidth(col + 1), g.Column("QTY")->GetVisible() ? g.Column("QTY")->GetWidth() : 0);
    }
}

TEST(GroupRows, TheTablesNoticesReachTheRows)
{
    GroupedGrid g;
    GroupByQtyWithSum(g);
    ASSERT_EQ(Rows(g), "G1 1 5 9 F G3 2 4 7 F G5 0 3 6 8 F");
    EXPECT_EQ(DataRows(g), 16);
    const Integer footerRowHeight = g.Grid->GetRowHeights(g.Grid->GetTopDataOffset() + 4);
    EXPECT_GT(footerRowHeight, 0);

    // Inserted, changed and deleted records move the rows and the count.
    g.Data->AppendRecord({Variant(String("Gift")), Variant(3), Null(), Variant(1.0), Variant(String("礼"))});
    EXPECT_EQ(Rows(g), "G1 1 5 9 F G3 2 4 7 10 F G5 0 3 6 8 F");
    EXPECT_EQ(DataRows(g), 17);
    g.Data->ChangeRecord(10, "QTY", Variant(1));
    EXPECT_EQ(Rows(g), "G1 1 5 9 10 F G3 2 4 7 F G5 0 3 6 8 F");
    g.Data->DeleteRecord(0);
    EXPECT_EQ(Rows(g), "G1 0 4 8 9 F G3 1 3 6 F G5 2 5 7 F");
    EXPECT_EQ(DataRows(g), 16);

    // A change in a collapsed group changes only its footer; the row of
    // the group stays current.
    TGroupDataTreeNodeQz* group3 = g.Tree()->GetRoot()->Child(1);
    group3->SetExpanded(false);
    GoTo(g, "G3");
    const Integer row = g.Grid->GetRow();
    g.Data->ChangeRecord(3, "AMOUNT", Variant(100.0));
    EXPECT_EQ(group3->GetFooterNode(0)->GetFooterValue(3).AsDouble(), 100.0);
    EXPECT_EQ(Rows(g), "G1 0 4 8 9 F G3 G5 2 5 7 F");
    EXPECT_EQ(Current(g), "G3");
    EXPECT_EQ(g.Grid->GetRow(), row);

    // Kind 4 inside an update leaves the tree and the current row.
    g.Tree()->BeginUpdate();
    g.Data->NotifyClients(-1, 4);
    g.Tree()->EndUpdate();
    EXPECT_EQ(g.Tree()->GetRoot()->Child(1), group3);
    EXPECT_EQ(Rows(g), "G1 0 4 8 9 F G3 G5 2 5 7 F");
    EXPECT_EQ(g.Grid->GetRow(), row);

    // Deleting the table's last record (index = the new count) removes its
    // row.
    g.Data->DeleteRecord(9);
    EXPECT_EQ(Rows(g), "G1 0 4 8 F G3 G5 2 5 7 F");
    EXPECT_EQ(g.Data->ReadingDepth, 0);
}

TEST(GroupRows, IndexesOutsideTheTableAreIgnored)
{
    GroupedGrid g;
    GroupByQtyWithSum(g);
    const std::string rows = Rows(g);
    const struct {
        Integer Index, Kind, Other;
    } notices[] = {{10, 0, -1}, {-1, 0, -1}, {10, 1, -1}, {-5, 1, -1}, {10, 2, -1},
                   {-1, 2, -1}, {0, 3, 99}, {99, 3, 0},  {3, 7, -1}};
    for (const auto& n : notices) {
        SCOPED_TRACE(QString("%1 kind %2").arg(n.Index).arg(n.Kind).toStdString());
        g.Data->NotifyClients(n.Index, n.Kind, n.Other);
        EXPECT_EQ(Rows(g), rows);
    }
    EXPECT_EQ(g.Data->ReadingDepth, 0);
}

TEST(GroupRows, PlainRowsAndTreeModeFollowTheirRules)
{
    GroupedGrid g;
    g.Data->NotifyClients(-1, 4);
    EXPECT_EQ(DataRows(g), 10);
    g.Data->NotifyClients(42, 2); // no such row
    EXPECT_EQ(DataRows(g), 10);
    g.Data->NotifyClients(3, 3, 42);
    EXPECT_EQ(DataRows(g), 10);

    // A tree view without grouping or row fitting ignores every notice.
    g.Data->TreeView = true;
    g.Data->NotifyClients(4, 2);
    EXPECT_EQ(DataRows(g), 10);
    g.Data->TreeView = false;
    g.Data->NotifyClients(4, 2);
    EXPECT_EQ(DataRows(g), 9);
}

TEST(GroupRows, MovesWalkTheFlatListWithTheDataSetInStep)
{
    GroupedGrid g;
    GroupByQtyWithSum(g);
    GoTo(g, "G1");
    struct Step {
        Integer Delta;
        const char* Row;
        Integer RecNo;
        bool Bof, Eof;
    };
    const Step steps[] = {
        {1, "1", 2, false, false},   {3, "F", 10, false, false}, // a footer stands on its group's last record
        {1, "G3", 3, false, false},  {-100, "G1", 2, true, false},
        {100, "F", 9, false, true},  {-1, "8", 9, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.Row);
        g.Grid->GroupTreeMoveBy(s.Delta, false);
        EXPECT_EQ(Current(g), s.Row);
        EXPECT_EQ(g.Data->GetRecNo(), s.RecNo);
        EXPECT_EQ(g.Grid->Private().GroupedRows->GetGroupTreeBOF(), s.Bof);
        EXPECT_EQ(g.Grid->Private().GroupedRows->GetGroupTreeEOF(), s.Eof);
        EXPECT_EQ(g.Grid->GetRow() - g.Grid->GetTopDataOffset(),
                  g.Tree()->IndexOfFlatNode(g.Grid->GetCurrentGroupNode()));
    }

    // A pending edit is posted when modified, else cancelled.
    g.Data->Edit();
    g.Data->FieldByName("MEMO")->SetValue(Variant(String("改")));
    g.Grid->GroupTreeMoveBy(-1, false);
    EXPECT_EQ(g.Data->GetState(), dsBrowse);
    EXPECT_EQ(g.Data->StoredRow(8)[4].AsString(), String("改"));
    g.Data->Edit();
    g.Grid->GroupTreeMoveBy(1, false);
    EXPECT_EQ(g.Data->GetState(), dsBrowse);

    // The data set following a group row does not pull the row onto a record.
    GoTo(g, "G3");
    EXPECT_EQ(g.Data->GetRecNo(), 3);
    EXPECT_EQ(Current(g), "G3");
    // A move of the data set from outside finds its record's row.
    g.Data->SetRecNo(7);
    EXPECT_EQ(Current(g), "6");

    // An empty flat list moves nothing and reports both ends.
    while (g.Data->GetRecordCount() > 0)
        g.Data->DeleteRecord(0);
    EXPECT_EQ(g.Grid->GroupTreeMoveBy(1, false), 0);
    EXPECT_TRUE(g.Grid->Private().GroupedRows->GetGroupTreeBOF());
    EXPECT_TRUE(g.Grid->Private().GroupedRows->GetGroupTreeEOF());
}

// The grid's own grouping operations, called as a descendant or a host
// calls them.
TEST(GroupRows, TheGridsGroupingOperations)
{
    GroupedGrid g;
    GroupByQtyWithSum(g);
    ASSERT_EQ(Rows(g), "G1 1 5 9 F G3 2 4 7 F G5 0 3 6 8 F");
    TGroupDataTreeNodeQz* g3 = g.Tree()->GetFlatVisibleNode(5);
    TGroupDataTreeNodeQz* record7 = g.Tree()->GetFlatVisibleNode(8);
    EXPECT_TRUE(g.Grid->IsInsertTarget(g3));
    EXPECT_TRUE(g.Grid->IsInsertTarget(g.Tree()->GetFlatVisibleNode(9)));
    EXPECT_FALSE(g.Grid->IsInsertTarget(record7));
    EXPECT_TRUE(g3->IsInsertTarget());
    EXPECT_FALSE(record7->IsInsertTarget());
    EXPECT_EQ(g.Grid->GetGroupNodeRowHeight(g3), g3->GetRowHeight());
    EXPECT_GT(g.Grid->GetGroupNodeRowHeight(g3), 0);

    g.Grouping()->SetShiftFolldataGroupRow(false);
    g.Grid->UpdateGroupingIndent();
    EXPECT_EQ(g.Grid->GetGroupingIndent(), 0);

    // A data row in a collapsed group shows as its group.
    g3->SetExpanded(false);
    g.Grid->SetCurrentGroupNodeShown(record7, false);
    EXPECT_EQ(Current(g), "G3");
    g.Tree()->SetCurrentNode(record7);
    g.Grid->SyncDataSetToCurrentNode();
    EXPECT_EQ(g.Data->GetRecNo(), 8);

    g.Grid->InsertIntoGroup(g3);
    EXPECT_EQ(g.Data->GetState(), dsInsert);
    EXPECT_EQ(VarArrayGet(g.Grouping()->GetInsertKeys(), 0).AsInteger(), 3);
    g.Data->Cancel();
}

TEST(GroupRows, KeysOnGroupRows)
{
    GroupedGrid g;
    g.AddLevel("QTY");
    g.AddLevel("CAT");
    g.Group();
    g.Grid->SetFocus();
    g.Driver.ProcessEvents();
    GoTo(g, "G3");
    ASSERT_EQ(Rows(g), "G1 G 1 5 9 G3 GA 7 GB 2 4 G5 GA 0 3 6 GB 8");
    const Integer row = g.Grid->GetRow();

    // Left collapses an expanded group and keeps the row; a second Left
    // scrolls sideways.
    g.Grid->SetLeftCol(g.Grid->GetFixedColCount() + 1);
    g.Driver.PressKey(VK_LEFT);
    EXPECT_EQ(Rows(g), "G1 G 1 5 9 G3 G5 GA 0 3 6 GB 8");
    EXPECT_EQ(g.Grid->GetRow(), row);
    g.Driver.PressKey(VK_LEFT);
    EXPECT_EQ(g.Grid->GetLeftCol(), g.Grid->GetFixedColCount());
    EXPECT_EQ(Current(g), "G3");
    g.Driver.PressKey(VK_RIGHT);
    EXPECT_EQ(Rows(g), "G1 G 1 5 9 G3 GA 7 GB 2 4 G5 GA 0 3 6 GB 8");

    struct Case {
        Word Key;
        TShiftState Shift;
        const char* Rows;
    };
    const Case cases[] = {
        {VK_MULTIPLY, {}, "G1 G 1 5 9 G3 G5 GA 0 3 6 GB 8"},
        {VK_MULTIPLY, {}, "G1 G 1 5 9 G3 GA 7 GB 2 4 G5 GA 0 3 6 GB 8"},
        {VK_SUBTRACT, {ssCtrl}, "G1 G3 G5"},
        {VK_ADD, {}, "G1 G3 GA 7 GB 2 4 G5"},
        {VK_MULTIPLY, {ssCtrl}, "G1 G3 G5"},
        {VK_ADD, {ssCtrl}, "G1 G 1 5 9 G3 GA 7 GB 2 4 G5 GA 0 3 6 GB 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Rows);
        g.Driver.PressKey(c.Key, c.Shift);
        EXPECT_EQ(Rows(g), c.Rows);
        EXPECT_EQ(Current(g), "G3");
    }

    // Up, Down, Page Down and Tab move through the rows; Tab onto a
    // record row selects its first column.
    g.Driver.PressKey(VK_DOWN);
    EXPECT_EQ(Current(g), "GA");
    g.Driver.PressKey(VK_UP);
    EXPECT_EQ(Current(g), "G3");
    g.Driver.PressKey(VK_NEXT);
    EXPECT_EQ(Current(g), "GB");
    g.Grid->SetSelectedIndex(3);
    GoTo(g, "G1");
    g.Driver.PressKey(VK_ADD);
    g.Driver.PressKey(VK_TAB);
    g.Driver.PressKey(VK_TAB);
    EXPECT_EQ(Current(g), "1");
    EXPECT_EQ(g.Grid->GetSelectedIndex(), 0);
}

TEST(GroupRows, KeysOnFooterRows)
{
    GroupedGrid g;
    GroupByQtyWithSum(g);
    g.Grid->SetFocus();
    GoTo(g, "G1");
    g.Grid->GroupTreeMoveBy(4, false);
    ASSERT_EQ(Current(g), "F");
    g.Grid->SetSelectedIndex(0);
    g.Driver.PressKey(VK_END);
    EXPECT_EQ(g.Grid->GetSelectedIndex(), 4);
    g.Driver.PressKey(VK_LEFT);
    EXPECT_EQ(g.Grid->GetSelectedIndex(), 3);
    g.Driver.PressKey(VK_HOME);
    EXPECT_EQ(g.Grid->GetSelectedIndex(), 0);
    g.Driver.PressKey(VK_TAB);
    EXPECT_EQ(g.Grid->GetSelectedIndex(), 1);
    g.Driver.PressKey(VK_END);
    g.Driver.PressKey(VK_TAB); // past the last column: the next row
    EXPECT_EQ(Current(g), "G3");
    g.Driver.PressKey(VK_UP);
    EXPECT_EQ(Current(g), "F");
}

TEST(GroupRows, InsertingIntoAGroup)
{
    struct Case {
        const char* Start;
        bool TwoLevels;
        bool ReadOnly;
        bool Inserts;
    };
    const Case cases[] = {
        {"G3", false, false, true},
        {"F", false, false, true},
        {"G3", true, false, false}, // an outer level
        {"G3", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Start);
        GroupedGrid g;
        g.AddLevel("QTY");
        if (c.TwoLevels)
            g.AddLevel("CAT");
        TGridDataGroupFooterQz* footer = g.Grouping()->GetFooters()->Add();
        footer->SetVisible(true);
        g.Group();
        g.Grid->SetReadOnly(c.ReadOnly);
        g.Grid->SetFocus();
        GoTo(g, "G3");
        if (std::string(c.Start) == "F")
            g.Grid->GroupTreeMoveBy(4, false);
        ASSERT_EQ(Current(g), c.Start);
        g.Driver.PressKey(VK_INSERT);
        if (!c.Inserts) {
            EXPECT_EQ(g.Data->GetState(), dsBrowse);
            continue;
        }
        // The group's keys wait for the new record, which lands after the
        // group's last record (7) and is shown inside its group.
        EXPECT_EQ(g.Data->GetState(), dsInsert);
        const Variant keys = g.Grouping()->GetInsertKeys();
        ASSERT_TRUE(VarIsArray(keys));
        EXPECT_EQ(VarArrayGet(keys, 0).AsInteger(), 3);
        EXPECT_EQ(VarArrayGet(keys, 1).AsInteger(), INT_MAX);
        g.Data->FieldByName("NAME")->SetValue(Variant(String("Gift")));
        g.Data->InsertIndex = 8;
        g.Data->NotifyClients(8, 0);
        EXPECT_EQ(g.Data->FieldByName("QTY")->GetValue().AsInteger(), 3);
        EXPECT_EQ(Rows(g), "G1 1 5 10 F G3 2 4 7 8 F G5 0 3 6 9 F");
        g.Data->Cancel();
    }
}

TEST(GroupRows, DownPastTheLastRecordAppendsIntoItsGroup)
{
    GroupedGrid g;
    g.AddLevel("QTY");
    g.Group();
    g.Grid->SetFocus();
    GoTo(g, "8");
    g.Driver.PressKey(VK_DOWN);
    EXPECT_EQ(g.Data->GetState(), dsInsert);
    const Variant keys = g.Grouping()->GetInsertKeys();
    ASSERT_TRUE(VarIsArray(keys));
    EXPECT_EQ(VarArrayGet(keys, 0).AsInteger(), 5);
    EXPECT_EQ(VarArrayGet(keys, 1).AsInteger(), 9);
    g.Data->Cancel();

    // On a group row Down at the end only reports the end.
    g.Tree()->GetRoot()->Child(2)->SetExpanded(false);
    GoTo(g, "G5");
    g.Grouping()->SetInsertKeys(Unassigned());
    g.Driver.PressKey(VK_DOWN);
    EXPECT_EQ(g.Data->GetState(), dsBrowse);
    EXPECT_TRUE(g.Grid->Private().GroupedRows->GetGroupTreeEOF());
    EXPECT_TRUE(VarIsEmpty(g.Grouping()->GetInsertKeys()));
}

TEST(GroupRows, PressesOnGroupRows)
{
    GroupedGrid g;
    g.AddLevel("QTY");
    g.Group();
    g.Driver.ProcessEvents();
    // Group G3 is the fifth data row; its button is the first 18 pixels of
    // the band.
    const Integer row = g.Grid->GetTopDataOffset() + 4;
    const TRect cell = g.Grid->CellRect(g.Grid->GetIndicatorColCount(), row);
    const Integer y = (cell.Top + cell.Bottom) / 2;
    g.Driver.Click(g.Grid, Point(cell.Left + 9, y));
    EXPECT_EQ(Rows(g), "G1 1 5 9 G3 G5 0 3 6 8");
    g.Driver.Click(g.Grid, Point(cell.Left + 9, y));
    EXPECT_EQ(Rows(g), "G1 1 5 9 G3 2 4 7 G5 0 3 6 8");
    g.Driver.MouseDown(g.Grid, Point(cell.Left + 9, y), mbLeft, {ssCtrl});
    g.Driver.MouseUp(g.Grid, Point(cell.Left + 9, y), mbLeft, {ssCtrl});
    EXPECT_EQ(Rows(g), "G1 G3 G5");
    // Right of the button the row becomes current.
    const TRect g5 = g.Grid->CellRect(g.Grid->GetIndicatorColCount() + 1, g.Grid->GetTopDataOffset() + 2);
    g.Driver.Click(g.Grid, Point(g5.Left + 5, (g5.Top + g5.Bottom) / 2));
    EXPECT_EQ(Current(g), "G5");
    EXPECT_EQ(g.Data->GetRecNo(), 1);
}

// A press on a group row is the group row's alone: the grid's OnMouseDown
// fires, no cell is clicked on its release, and the strip left of a lower
// level's button does nothing.
TEST(GroupRows, APressOnAGroupRowIsItsOwn)
{
    GroupedGrid g;
    g.AddLevel("QTY");
    g.AddLevel("CAT");
    g.Group();
    g.Driver.ProcessEvents();
    std::vector<std::string> events;
    g.Grid->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { events.push_back("down"); };
    g.Grid->OnCellClick = [&](TColumnQz*) { events.push_back("cell"); };
    auto press = [&](Integer FlatRow, Integer XInBand) {
        const TRect cell = g.Grid->CellRect(g.Grid->GetIndicatorColCount(), g.Grid->GetTopDataOffset() + FlatRow);
        g.Driver.Click(g.Grid, Point(cell.Left + XInBand, (cell.Top + cell.Bottom) / 2));
    };
    ASSERT_EQ(Rows(g), "G1 G 1 5 9 G3 GA 7 GB 2 4 G5 GA 0 3 6 GB 8");
    GoTo(g, "1");
    // G3's GA: its button is the band's second 18 pixels.
    press(6, 9);
    EXPECT_EQ(Current(g), "1") << "left of the button";
    EXPECT_EQ(events, (std::vector<std::string>{"down"}));
    press(6, 27);
    EXPECT_EQ(Rows(g), "G1 G 1 5 9 G3 GA GB 2 4 G5 GA 0 3 6 GB 8") << "its button collapsed it";
    EXPECT_EQ(Current(g), "1");
    press(6, 40);
    EXPECT_EQ(Current(g), "GA");
    EXPECT_EQ(events, (std::vector<std::string>{"down", "down", "down"}));

    // Its indicator takes no press: the record behind the row is not its own.
    g.Grid->SetOptions(g.Grid->GetOptions() + TDBGridOptions{dgMultiSelect, dgRowSelect});
    ASSERT_GT(g.Grid->GetIndicatorColCount(), 0);
    const TRect g3 = g.Grid->CellRect(0, g.Grid->GetTopDataOffset() + 5);
    g.Driver.Click(g.Grid, Point((g3.Left + g3.Right) / 2, (g3.Top + g3.Bottom) / 2));
    EXPECT_EQ(Current(g), "GA");
    EXPECT_EQ(g.Grid->GetSelectedRows()->GetCount(), 0);
}

// Opening groups above the current row keeps the current row in view; an
// open detail panel closes while a whole level collapses and stays closed
// when the current row went with it.
TEST(GroupRows, TheCurrentRowStaysInViewAndTheDetailPanelFollowsIt)
{
    GroupedGrid g;
    g.AddLevel("QTY");
    g.Group();
    g.Driver.ProcessEvents();
    const Integer first = g.Grid->GetTopDataOffset();
    // The rows scrolled to the top first.
    auto pressButton = [&](Integer FlatRow, TShiftState Shift = {}) {
        g.Grid->SetTopRow(first);
        const TRect cell = g.Grid->CellRect(g.Grid->GetIndicatorColCount(), first + FlatRow);
        const TPoint p = Point(cell.Left + 9, (cell.Top + cell.Bottom) / 2);
        g.Driver.MouseDown(g.Grid, p, mbLeft, Shift);
        g.Driver.MouseUp(g.Grid, p, mbLeft, Shift);
    };
    pressButton(0);
    pressButton(1);
    ASSERT_EQ(Rows(g), "G1 G3 G5 0 3 6 8");
    GoTo(g, "8");
    // The window shows fewer rows than the thirteen of all groups open.
    ASSERT_LT(g.Grid->GetVisibleRowCount(), 13);
    pressButton(1);
    pressButton(0);
    ASSERT_EQ(Rows(g), "G1 1 5 9 G3 2 4 7 G5 0 3 6 8");
    EXPECT_EQ(Current(g), "8");
    EXPECT_GE(g.Grid->GetRow(), g.Grid->GetTopRow());
    EXPECT_LT(g.Grid->GetRow(), g.Grid->GetTopRow() + g.Grid->GetVisibleRowCount());

    g.Grid->GetRowDetailPanel()->SetActive(true);
    g.Grid->GetRowDetailPanel()->SetVisible(true);
    ASSERT_TRUE(g.Grid->GetRowDetailPanel()->GetVisible());
    pressButton(0);
    EXPECT_EQ(Current(g), "8");
    EXPECT_TRUE(g.Grid->GetRowDetailPanel()->GetVisible()) << "the current row stayed";
    pressButton(0);
    pressButton(0, {ssCtrl});
    EXPECT_EQ(Rows(g), "G1 G3 G5");
    EXPECT_FALSE(g.Grid->GetRowDetailPanel()->GetVisible()) << "the current row went";
}

} // namespace

// A record found by a text search becomes the current row, its collapsed
// group opened, whether the search ran from the grid or by typing.
TEST(GroupRows, AFoundRecordOpensItsCollapsedGroup)
{
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed" : "located");
        GroupedGrid g;
        g.AddLevel("QTY");
        g.Group();
        for (Integer i = 0; i < g.Tree()->GetRoot()->ChildCount(); ++i)
            g.Tree()->GetRoot()->Child(i)->SetExpanded(false);
        ASSERT_EQ(Rows(g), "G1 G3 G5");
        GoTo(g, "G1");
        if (typed) {
            g.Grid->SetSelectedIndex(g.Column("NAME")->GetIndex());
            g.Grid->IncrementalSearch(QStringLiteral("Ta"), -1, 2);
            EXPECT_EQ(g.Grid->GetIncSearchText(), QStringLiteral("Ta"));
        } else {
            ASSERT_TRUE(g.Grid->LocateText(g.Column("NAME"), QStringLiteral("Tax"), 0, tsdAllQz, tsmWholeFieldQz,
                                           tsrAllNodesQz, 0));
        }
        EXPECT_EQ(Current(g), "3");
        EXPECT_EQ(Rows(g), "G1 G3 G5 0 3 6 8");
        EXPECT_EQ(g.Data->GetCurrentRecordIndex(), 3);
    }
}

// A cell rectangle over grouped rows spans the records' rows in the tree,
// so that its repaints and bounds cover them.
TEST(GroupRows, ARectangleSelectionSpansTheRecordsTreeRows)
{
    GroupedGrid g;
    g.AddLevel("QTY");
    g.Group();
    ASSERT_EQ(Rows(g), "G1 1 5 9 G3 2 4 7 G5 0 3 6 8");
    g.Grid->SetOptions(g.Grid->GetOptions() + TDBGridOptions{dgMultiSelect});
    TDBGridQzSelectionRect* rect = g.Grid->GetDataSelection()->GetRect();
    GoTo(g, "2");
    const String from = BookmarkToString(g.Data->GetBookmark());
    GoTo(g, "7");
    const String to = BookmarkToString(g.Data->GetBookmark());
    rect->Select(1, from, false);
    rect->Select(2, to, true);
    ASSERT_EQ(g.Grid->GetSelectionType(), gstRectangle);

    TGridRect cells;
    rect->GetGridRect(cells);
    const Integer offset = g.Grid->GetTopDataOffset();
    EXPECT_EQ(cells.Top, 5 + offset);
    EXPECT_EQ(cells.Bottom, 7 + offset);
    TRect expected;
    g.Grid->GetBoxRect(g.Grid->DataToRawColumn(1), 5 + offset, g.Grid->DataToRawColumn(2), 7 + offset, expected);
    EXPECT_EQ(rect->CalcBoundsRect(1, from, 2, to), expected);
}
