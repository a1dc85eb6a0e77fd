// The group data tree over an in-memory table: building, keeping up with
// record changes, and the flat list of rows shown.
#include "GroupingFixture.h"

#include "SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(GroupingTree, GroupsAreOrderedByKeyAndRowsByRecord)
{
    struct Case {
        const char* Field;
        TSortOrderQz Order;
        const char* Expected;
    };
    const Case cases[] = {
        {"QTY", soAscQz, "1(1 5 9) 3(2 4 7) 5(0 3 6 8)"},
        {"QTY", soDescQz, "5(0 3 6 8) 3(2 4 7) 1(1 5 9)"},
        {"CAT", soAscQz, "null(1 5 9) A(0 3 6 7) B(2 4 8)"},
        {"CAT", soDescQz, "B(2 4 8) A(0 3 6 7) null(1 5 9)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Field);
        GroupedGrid g;
        g.AddLevel(c.Field, c.Order);
        g.Group();
        EXPECT_TRUE(g.Grouping()->IsGroupingWorks());
        EXPECT_EQ(TreeShape(g.Tree()->GetRoot()), c.Expected);
        EXPECT_EQ(g.Data->ReadingDepth, 0);
    }
}

TEST(GroupingTree, UnboundLevelsAreSkipped)
{
    GroupedGrid g;
    g.AddLevel("QTY");
    g.AddLevel(nullptr);
    g.AddLevel("NAME", soDescQz);
    g.Group();
    EXPECT_EQ(g.Grouping()->GetActiveLevelCount(), 2);
    EXPECT_EQ(TreeShape(g.Tree()->GetRoot()),
              "1(Rent(5) Food(1) Bus(9)) 3(Tax(7) Rent(2) Food(4)) 5(Tax(3) Rent(0) Food(8) Bus(6))");
    TGroupDataTreeNodeQz* inner = g.Tree()->GetRoot()->Child(0)->Child(0);
    EXPECT_EQ(inner->GetLevel(), 2);
    EXPECT_EQ(inner->GetDataGroupLevel(), g.Grouping()->GetGroupLevels()->GetItem(2));

    // Removing the outer level's column regroups by the remaining level.
    g.Grid->GetColumns()->GetColumn(1)->Free(g.Grid->GetColumns()->GetColumn(1));
    EXPECT_EQ(g.Grouping()->GetGroupLevels()->GetItem(0)->GetColumn(), nullptr);
    EXPECT_EQ(g.Grouping()->GetActiveLevelCount(), 1);
    EXPECT_EQ(TreeShape(g.Tree()->GetRoot()), "Tax(3 7) Rent(0 2 5) Food(1 4 8) Bus(6 9)");
}

TEST(GroupingTree, ALevelBoundToAnotherColumnRegroups)
{
    GroupedGrid g;
    g.AddLevel("QTY");
    TDBGridQzDataGroupLevelQz* inner = g.AddLevel("NAME", soDescQz);
    g.Group();
    TGroupDataTreeNodeQz* outer = g.Tree()->GetRoot()->Child(0);
    outer->SetExpanded(false);

    // The inner level keeps its place among the levels in use; only its
    // groups are made again, by the new column's keys.
    inner->SetColumnName(g.Column("CAT")->GetDesignName());
    EXPECT_EQ(g.Grouping()->GetActiveLevelCount(), 2);
    EXPECT_EQ(TreeShape(g.Tree()->GetRoot()), "1(null(1 5 9)) 3(B(2 4) A(7)) 5(B(8) A(0 3 6))");
    EXPECT_EQ(g.Tree()->GetRoot()->Child(0), outer);
    EXPECT_FALSE(outer->GetExpanded());
}

TEST(GroupingTree, RecordEditsMoveRowsBetweenGroups)
{
    GroupedGrid g;
    g.AddLevel("QTY");
    g.Group();
    TGroupDataTreeNodeQz* group3 = g.Tree()->GetRoot()->Child(1);
    group3->SetExpanded(false);

    // A changed key moves the row; the emptied group goes.
    g.Data->ChangeRecord(1, "QTY", Variant(7));
    EXPECT_EQ(TreeShape(g.Tree()->GetRoot()), "1(5 9) 3(2 4 7) 5(0 3 6 8) 7(1)");
    EXPECT_FALSE(group3->GetExpanded());
    g.Data->ChangeRecord(5, "QTY", Variant(7));
    g.Data->ChangeRecord(9, "QTY", Variant(7));
    EXPECT_EQ(TreeShape(g.Tree()->GetRoot()), "3(2 4 7) 5(0 3 6 8) 7(1 5 9)");

    // A change that keeps the key keeps the row.
    g.Data->ChangeRecord(5, "AMOUNT", Variant(8.0));
    EXPECT_EQ(TreeShape(g.Tree()->GetRoot()), "3(2 4 7) 5(0 3 6 8) 7(1 5 9)");

    // An appended record joins its group in record order; later indexes
    // follow a deletion.
    g.Data->AppendRecord({Variant(String("Gift")), Variant(3), Null(), Variant(1.0), Variant(String("礼"))});
    EXPECT_EQ(TreeShape(g.Tree()->GetRoot()), "3(2 4 7 10) 5(0 3 6 8) 7(1 5 9)");
    g.Data->DeleteRecord(0);
    EXPECT_EQ(TreeShape(g.Tree()->GetRoot()), "3(1 3 6 9) 5(2 5 7) 7(0 4 8)");
    for (Integer i : {2, 5, 7})
        g.Data->DeleteRecord(i - (i > 2) - (i > 5));
    EXPECT_EQ(TreeShape(g.Tree()->GetRoot()), "3(1 2 4 6) 7(0 3 5)");
    EXPECT_EQ(g.Data->ReadingDepth, 0);

    // The full rebuild keeps the user's collapsed group collapsed.
    EXPECT_TRUE(g.Tree()->GetRoot()->Child(0) == group3);
    g.Data->NotifyClients(-1, 4);
    EXPECT_EQ(g.Tree()->GetRoot()->Child(0), group3);
    EXPECT_FALSE(group3->GetExpanded());
}

TEST(GroupingTree, DeletingTheLastRecordsRemovesGroupsButNotTheRoot)
{
    GroupedGrid g;
    g.AddLevel("NAME");
    g.AddLevel("QTY");
    g.Group();
    EXPECT_EQ(TreeShape(g.Tree()->GetRoot()->Child(3)), "3(7) 5(3)"); // Tax
    g.Data->DeleteRecord(7);
    g.Data->DeleteRecord(3);
    EXPECT_EQ(g.Tree()->GetRoot()->GetGroupChildCount(), 3);
    while (g.Data->GetRecordCount() > 0)
        g.Data->DeleteRecord(0);
    EXPECT_EQ(TreeShape(g.Tree()->GetRoot()), "");
    EXPECT_EQ(g.Tree()->GetFlatVisibleCount(), 0);
}

TEST(GroupingTree, AKeyReadThatRaisesLeavesTheRecordAgain)
{
    GroupedGrid g;
    g.AddLevel("QTY");
    g.Column("QTY")->OnGroupGetKeyValue = [](TCustomDBGridQz*, TColumnQz*, Variant& Key) {
        if (Key.AsInteger() == 3)
            throw Exception("bad key");
    };
    g.Grouping()->SetDefaultStateExpanded(true);
    EXPECT_THROW(g.Grouping()->SetActive(true), Exception);
    EXPECT_EQ(g.Data->ReadingDepth, 0);
    EXPECT_THROW(g.Grouping()->GetRecordKeys(2), Exception);
    EXPECT_EQ(g.Data->ReadingDepth, 0);
    EXPECT_EQ(g.Tree()->GetUpdateCount(), 0);
}

// Flat rows as the tree shows them: G key, record index, F footer index.
String FlatRows(GroupedGrid& G)
{
    QStringList rows;
    TGridGroupDataTreeQz* tree = G.Tree();
    for (Integer i = 0; i < tree->GetFlatVisibleCount(); ++i) {
        TGroupDataTreeNodeQz* node = tree->GetFlatVisibleNode(i);
        if (node->GetNodeType() == dntDataGroupQz)
            rows << "G" + VarToStr(node->GetKeyValue());
        else if (node->GetNodeType() == dntDataGroupFooterQz)
            rows << "F" + QString::number(node->GetFooter()->GetIndex());
        else
            rows << QString::number(node->GetRecordIndex());
    }
    return rows.join(' ');
}

TEST(GroupingTree, TheFlatListSkipsCollapsedChildrenAndHiddenFooters)
{
    GroupedGrid g;
    g.AddLevel("QTY");
    TGridDataGroupFooterQz* first = g.Grouping()->GetFooters()->Add();
    TGridDataGroupFooterQz* second = g.Grouping()->GetFooters()->Add();
    EXPECT_FALSE(first->GetVisible());
    second->SetVisible(true);
    g.Group();
    EXPECT_EQ(FlatRows(g), "G1 1 5 9 F1 G3 2 4 7 F1 G5 0 3 6 8 F1");
    EXPECT_EQ(g.Tree()->FlatIndexOfRecord(4), 7);

    g.Tree()->GetRoot()->Child(0)->SetExpanded(false);
    EXPECT_EQ(FlatRows(g), "G1 G3 2 4 7 F1 G5 0 3 6 8 F1");
    EXPECT_EQ(g.Tree()->FlatIndexOfRecord(1), -1);

    // The first footer's values go in the group row.
    first->SetVisible(true);
    g.Grouping()->GetGroupRowDefValues()->SetFooterInGroupRow(true);
    EXPECT_EQ(FlatRows(g), "G1 G3 2 4 7 F1 G5 0 3 6 8 F1");
    g.Grouping()->GetGroupRowDefValues()->SetFooterInGroupRow(false);
    EXPECT_EQ(FlatRows(g), "G1 G3 2 4 7 F0 F1 G5 0 3 6 8 F0 F1");

    g.Grouping()->GetGroupLevels()->GetItem(0)->CollapseAllNodes();
    EXPECT_EQ(FlatRows(g), "G1 G3 G5");
    const int sortMarkings = g.Grid->SortMarkings;
    g.Grouping()->GetGroupLevels()->GetItem(0)->SetSortOrder(soDescQz);
    EXPECT_EQ(FlatRows(g), "G5 G3 G1");
    EXPECT_EQ(g.Grid->SortMarkings, sortMarkings + 1);
    // The root's footer rows carry the grand totals, never shown as rows.
    EXPECT_EQ(g.Tree()->GetRoot()->GetFooterCount(), 2);
}

// A footer value with its type, reals to the last bit.
String ExactText(const Variant& V)
{
    if (VarIsNull(V))
        return "null";
    const String text = V.VType() == varDouble ? QString::number(V.AsDouble(), 'g', 17) : VarToStr(V);
    return QString::number(V.VType()) + ":" + text;
}

// Everything a changed record may touch: the tree, the shown rows, every
// footer row's values and the data row found for each record.
String TreeState(GroupedGrid& G)
{
    QStringList footers;
    for (TBaseTreeNodeQz* b = G.Tree()->GetFirst(); b; b = G.Tree()->GetNext(b)) {
        auto* n = static_cast<TGroupDataTreeNodeQz*>(b);
        if (n->GetNodeType() != dntDataGroupFooterQz)
            continue;
        QStringList values;
        for (const Variant& v : n->FooterValues())
            values << ExactText(v);
        footers << values.join(',');
    }
    for (Integer f = 0; f < G.Tree()->GetRoot()->GetFooterCount(); ++f) {
        QStringList values;
        for (const Variant& v : G.Tree()->GetRoot()->GetFooterNode(f)->FooterValues())
            values << ExactText(v);
        footers << "root " + values.join(',');
    }
    QStringList found;
    for (Integer i = 0; i < G.Data->GetRecordCount(); ++i) {
        TGroupDataTreeNodeQz* node = G.Tree()->FindDataNode(i);
        found << (node ? QString::number(node->GetRecordIndex()) : String("-"));
    }
    return TreeShape(G.Tree()->GetRoot()) + " | " + FlatRows(G) + " | " + footers.join(' ') + " | " + found.join(' ');
}

// A record edit, told to the grid.
struct RecordChange {
    const char* What;
    Integer Record;
    const char* Field;
    Variant Value;
};

// Each change moves rows in place: the tree is then what a rebuild of the
// whole tree makes, and every shown row is found at its place.
void ExpectChangesMatchARebuild(GroupedGrid& G, const std::vector<RecordChange>& Changes)
{
    for (const RecordChange& change : Changes) {
        SCOPED_TRACE(change.What);
        G.Data->ChangeRecord(change.Record, change.Field, change.Value);
        const std::string moved = TreeState(G).toStdString();
        for (Integer i = 0; i < G.Tree()->GetFlatVisibleCount(); ++i)
            ASSERT_EQ(G.Tree()->IndexOfFlatNode(G.Tree()->GetFlatVisibleNode(i)), i);
        G.Data->NotifyClients(-1, 4);
        EXPECT_EQ(moved, TreeState(G).toStdString());
    }
}

// A changed record moves its row in place; the result is what a rebuild of
// the whole tree gives, whether the row joins or leaves a group, opens or
// empties one, or changes its values as well; totals follow it, down to
// the last bit of a real sum and the extreme that leaves or ties.
TEST(GroupingTree, AChangedRecordLeavesTheTreeARebuildWouldMake)
{
    const std::vector<RecordChange> changes = {
        {"inner key to a present group", 0, "QTY", Variant(3)},
        {"outer key to a present group", 4, "CAT", Variant("A")},
        {"outer key to a new group", 6, "CAT", Variant("C")},
        {"outer key empties a group", 6, "CAT", Variant("A")},
        {"key to Null", 3, "CAT", Null()},
        {"amount only", 8, "AMOUNT", Variant(7.25)},
        {"amount to Null", 0, "AMOUNT", Null()},
        {"name only, no footer field", 2, "NAME", Variant("Gift")},
        {"the largest amount leaves its group", 3, "CAT", Variant("B")},
        {"the smallest quantity leaves its group", 2, "CAT", Variant("A")},
        {"an amount ties the largest", 6, "AMOUNT", Variant(10.0)},
        {"the first of two largest leaves", 3, "AMOUNT", Variant(1.0)},
        {"a real that sums differently in each order", 0, "AMOUNT", Variant(0.1)},
        {"another one", 5, "AMOUNT", Variant(0.2)},
        {"a third one", 9, "AMOUNT", Variant(0.3)},
        {"a large real beside small ones", 6, "AMOUNT", Variant(1e16)},
        {"and it leaves", 6, "CAT", Null()},
    };
    GroupedGrid g;
    g.AddLevel("CAT");
    g.AddLevel("QTY");
    TGridDataGroupFooterQz* footer = g.Grouping()->GetFooters()->Add();
    footer->SetVisible(true);
    footer->GetColumnItems()->FindColumnItem(g.Column("AMOUNT"))->SetValueType(gfvSumQz);
    footer->GetColumnItems()->FindColumnItem(g.Column("QTY"))->SetValueType(gfvAvgQz);
    footer->GetColumnItems()->FindColumnItem(g.Column("NAME"))->SetValueType(gfvCountQz);
    TGridDataGroupFooterQz* extremes = g.Grouping()->GetFooters()->Add();
    extremes->GetColumnItems()->FindColumnItem(g.Column("AMOUNT"))->SetValueType(gfvMaxQz);
    extremes->GetColumnItems()->FindColumnItem(g.Column("QTY"))->SetValueType(gfvMinQz);
    extremes->GetColumnItems()->FindColumnItem(g.Column("MEMO"))->SetValueType(gfvMaxQz);
    g.Group();
    // A collapsed group keeps its rows out of the flat list.
    g.Tree()->GetRoot()->Child(1)->SetExpanded(false);
    ExpectChangesMatchARebuild(g, changes);
    // Records found after others came and went before them.
    g.Data->DeleteRecord(1);
    g.Data->AppendRecord({Variant(String("Gift")), Variant(3), Variant("B"), Variant(1.0), Variant(String("礼"))});
    g.Data->ChangeRecord(7, "CAT", Variant("A"));
    const std::string shifted = TreeState(g).toStdString();
    g.Data->NotifyClients(-1, 4);
    EXPECT_EQ(shifted, TreeState(g).toStdString());
    EXPECT_EQ(g.Data->ReadingDepth, 0);
}

// Over a flat list longer than one block, a changed key moves the row to
// where a rebuild puts it: to a group's first or last place, into a new
// group, out of one it empties.
TEST(GroupingTree, MovesInALongFlatListLeaveWhatARebuildMakes)
{
    GroupedGrid g;
    g.Data->Close();
    for (int i = 0; i < 700; ++i)
        g.Data->AddRow({Variant(String("Row")), Variant(1 + 2 * (i % 3)), Variant(i % 2 ? "A" : "B"),
                        Variant(double(i % 7)), Variant(String("行"))});
    g.Data->Open();
    const Integer last = g.Data->GetRecordCount() - 1;
    const std::vector<RecordChange> changes = {
        {"to a present group's first place", 0, "CAT", Variant("B")},
        {"to a present group's last place", last, "QTY", Variant(3)},
        {"into a new group", 5, "CAT", Variant("C")},
        {"out of the group it empties", 5, "CAT", Variant("A")},
        {"the last record into a new last group", last, "CAT", Variant("D")},
        {"and back", last, "CAT", Variant("A")},
    };
    g.AddLevel("CAT");
    g.AddLevel("QTY");
    TGridDataGroupFooterQz* footer = g.Grouping()->GetFooters()->Add();
    footer->SetVisible(true);
    footer->GetColumnItems()->FindColumnItem(g.Column("AMOUNT"))->SetValueType(gfvSumQz);
    g.Group();
    g.Tree()->GetRoot()->Child(0)->SetExpanded(false);
    ExpectChangesMatchARebuild(g, changes);
    EXPECT_GT(g.Tree()->GetFlatVisibleCount(), 700);
}

// The tree's state with each group row's key to the type, text and record.
String GroupedState(GroupedGrid& G)
{
    QStringList groups;
    for (TBaseTreeNodeQz* b = G.Tree()->GetFirst(); b; b = G.Tree()->GetNext(b))
        if (auto* n = static_cast<TGroupDataTreeNodeQz*>(b); n->GetNodeType() == dntDataGroupQz)
            groups << ExactText(n->GetKeyValue()) + "/" + n->GetKeyValueAsText() + "/" +
                          QString::number(n->GetRecordIndex());
    return TreeState(G) + " | " + groups.join(' ');
}

// Keys of every kind grouped at once and as records arrive one by one: the
// same groups in the same order, each opened by its first record with that
// record's key and text. Where the keys order totally, a rebuild over the
// groups kept gives the same again, with a collapsed group kept collapsed.
TEST(GroupingTree, GroupingAtOnceMatchesRecordsArrivingOneByOne)
{
    const Variant null = Null();
    const struct {
        const char* What;
        std::vector<Variant> Keys;
        bool Ordered;
    } cases[] = {
        {"texts differing in case", {Variant("b"), Variant("B"), null, Variant("a"), Variant("A"), Variant("b")}, true},
        {"reals and a negative zero", {Variant(1.5), Variant(-0.0), null, Variant(0.0), Variant(-2.25)}, true},
        {"dates", {VarFromDateTime(46000.5), VarFromDateTime(45000.0), null, VarFromDateTime(46000.5)}, true},
        {"Booleans", {Variant(true), null, Variant(false)}, true},
        {"a NaN among reals", {Variant(2.0), Variant(std::nan("")), Variant(1.0), null}, false},
        {"integers of two types", {Variant(Int64(3)), Variant(3), Variant(1), Variant(Int64(1))}, false},
        {"numbers and texts of numbers", {Variant(2), Variant("10"), Variant(3), Variant("2")}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // The record's place in the key list travels in MEMO.
        const auto group = [&c](GroupedGrid& G) {
            for (Integer r = 0; r < G.Data->GetRecordCount(); ++r)
                G.Data->ChangeRecord(r, "MEMO", Variant(String::number(r)));
            G.AddLevel("CAT")->OnGetKeyValue = [&c, &G](TCustomDBGridQz*, TDBGridQzDataGroupLevelQz*, Variant& Key) {
                Key = c.Keys[std::size_t(G.Data->FieldByName("MEMO")->GetAsInteger()) % c.Keys.size()];
            };
            G.AddLevel("QTY", soDescQz);
            TGridDataGroupFooterQz* footer = G.Grouping()->GetFooters()->Add();
            footer->SetVisible(true);
            footer->GetColumnItems()->FindColumnItem(G.Column("AMOUNT"))->SetValueType(gfvSumQz);
            G.Group();
        };
        GroupedGrid atOnce, arriving;
        group(atOnce);
        group(arriving);
        std::vector<std::vector<Variant>> rows;
        for (Integer r = 0; r < arriving.Data->GetRecordCount(); ++r) {
            arriving.Data->SetRecNo(r + 1);
            rows.push_back({});
            for (const char* field : {"NAME", "QTY", "CAT", "AMOUNT", "MEMO"})
                rows.back().push_back(arriving.Data->FieldByName(field)->GetValue());
        }
        while (arriving.Data->GetRecordCount() > 0)
            arriving.Data->DeleteRecord(0);
        for (const auto& row : rows)
            arriving.Data->AppendRecord(row);
        EXPECT_EQ(GroupedState(atOnce).toStdString(), GroupedState(arriving).toStdString());
        if (c.Ordered) {
            arriving.Tree()->GetRoot()->Child(1)->SetExpanded(false);
            const std::string kept = GroupedState(arriving).toStdString();
            arriving.Data->NotifyClients(-1, 4);
            EXPECT_EQ(kept, GroupedState(arriving).toStdString());
        }
        EXPECT_EQ(atOnce.Data->ReadingDepth + arriving.Data->ReadingDepth, 0);
    }
}

// A rebuild after records went unannounced: the records left are grouped
// afresh with every row shown, and the records gone leave no row behind.
TEST(GroupingTree, ARebuildAfterRecordsWentUnannounced)
{
    GroupedGrid g;
    g.AddLevel("CAT");
    g.Group();
    g.Tree()->FindDataNode(4)->SetVisible(false);
    for (Integer record : {9, 2}) {
        g.Data->SetRecNo(record + 1);
        g.Data->Delete();
    }
    g.Data->NotifyClients(-1, 4);
    EXPECT_EQ(TreeShape(g.Tree()->GetRoot()), "null(1 4) A(0 2 5 6) B(3 7)");
    EXPECT_EQ(g.Tree()->GetFlatVisibleCount(), 11);
    EXPECT_EQ(g.Tree()->FindDataNode(8), nullptr);
    EXPECT_EQ(g.Tree()->FindDataNode(9), nullptr);
    for (Integer record = 0; record < 8; ++record)
        EXPECT_EQ(g.Tree()->FindDataNode(record)->GetRecordIndex(), record);
}

TEST(GroupingTree, AGroupInsertTakesThePrefilledKeysAndOpensItsPath)
{
    GroupedGrid g;
    g.AddLevel("NAME");
    g.Grouping()->SetActive(true);
    ASSERT_EQ(FlatRows(g), "GBus GFood GRent GTax");
    g.Grouping()->SetInsertKeys(VarArrayOf({Variant(String("Food")), Variant(-1)}));
    g.Data->Append();
    g.Data->FieldByName("QTY")->SetValue(Variant(9));
    g.Data->InsertIndex = 10;
    g.Data->NotifyClients(10, 0);
    EXPECT_EQ(g.Data->FieldByName("NAME")->GetValue().AsString(), "Food");
    EXPECT_EQ(FlatRows(g), "GBus GFood 1 4 8 10 GRent GTax");
    EXPECT_TRUE(VarIsEmpty(g.Grouping()->GetInsertKeys()));
    g.Data->Cancel();
}

TEST(GroupingTree, GroupingNeedsAnInMemoryTable)
{
    GroupedGrid g;
    TMemDataSet plain(nullptr);
    plain.AddColumn("QTY", ftInteger);
    plain.AddRow({Variant(1)});
    plain.Open();
    g.Source->SetDataSet(&plain);
    g.AddLevel("QTY");
    g.Group();
    EXPECT_TRUE(g.Grouping()->GetActive());
    EXPECT_FALSE(g.Grouping()->IsGroupingWorks());
    EXPECT_FALSE(g.Grid->IsGroupingActive());
    EXPECT_EQ(g.Tree()->GetFlatVisibleCount(), 0);
    g.Source->SetDataSet(g.Data.get());
}

} // namespace
