/*
 * Drives an in-memory dataset through the general dataset interface and checks cursor moves,
 * bookmarks, edits, data links, fields, filters and searches. The helpers build a small open set
 * of numbered rows, and the tests then act on it through field objects looked up by name and
 * compare the visible records with the stored rows. Notifications are observed by links attached
 * through a data source, which record what reaches them. Most checks depend on where the cursor
 * stands, so the order of the moves, edits and posts within a test matters. Record numbers count
 * from 1, while stored rows, columns and window positions count from 0.
 */
#include "DB.h"
#include "DBFilter.h"
#include "MemDataSet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// A journal-like dataset: 序号, 摘要, 余额; rows given as (n, summary, balance).
std::unique_ptr<TMemDataSet> MakeJournal(const std::vector<std::tuple<int, QString, QString>>& rows)
{
    // The columns come first because each row lists its values in column order. The balance is a
    // text column, so the filter tests can compare stored text with numbers.
    auto ds = std::make_unique<TMemDataSet>(nullptr);
    ds->AddColumn("序号", ftInteger);
    ds->AddColumn("摘要", ftWideString, 50);
    ds->AddColumn("余额", ftWideString, 20);
    for (const auto& [n, summary, balance] : rows)
        ds->AddRow({Variant(n), Variant(summary), Variant(balance)});
    // Opening comes last, after the rows are in place, and leaves the cursor on the first row,
    // where callers expect it.
    ds->Open();
    return ds;
}

// Row i holds i, the text "r" plus i, and ten times i as text, so a count of 3 gives balances
// "10", "20" and "30". A count of 0 skips the loop and yields an open set without rows.
std::unique_ptr<TMemDataSet> MakeRows(int count)
{
    std::vector<std::tuple<int, QString, QString>> rows;
    for (int i = 1; i <= count; ++i)
        rows.emplace_back(i, QString("r%1").arg(i), QString::number(i * 10));
    return MakeJournal(rows);
}

// The 序号 of the records the filter lets through; the filter stays on.
std::vector<int> FilteredNumbers(TDataSet& ds, const QString& filter)
{
    // The text is set before filtering is switched on, so a text that SetFilter refuses raises
    // while the filter switch is still as the caller left it. Callers switch the filter off again
    // before they try the next text.
    ds.SetFilter(filter);
    ds.SetFiltered(true);
    std::vector<int> seen;
    // The walk starts with First because the cursor may stand anywhere. When no row passes, Eof is
    // true at once and the result is an empty list.
    for (ds.First(); !ds.GetEof(); ds.Next())
        seen.push_back(ds.FieldByName("序号")->GetAsInteger());
    return seen;
}

// Records what a data link hears.
class TRecordingLink : public TDataLink {
public:
    // Gets one entry for each change of the disabled state that reaches the link, in order of
    // arrival.
    std::vector<QString> Log;
    // Signed distances by which the link's window of records moved; 0 stands for a move that
    // stayed inside the window.
    std::vector<Integer> Scrolls;
    // Counts the change notifications, so a test can tell one combined notification from several.
    int Changes = 0;

protected:
    // The state change is logged here because it has no overridable method of its own in this
    // class; the other two notifications are caught by the overrides below.
    void DataEvent(TDataEvent Event, NativeInt Info) override
    {
        if (Event == deDisabledStateChange)
            Log.push_back(Info ? "enabled" : "disabled");
        // The event must still go on to the base class, which does the link's own handling of it.
        TDataLink::DataEvent(Event, Info);
    }
    void DataSetChanged() override { ++Changes; }
    void DataSetScrolled(Integer Distance) override { Scrolls.push_back(Distance); }
};

} // namespace

// ---------------------------------------------------------------------------
// Navigation

struct NavigationCase {
    // One row of the navigation table: the size of the set, the moves made on it and the cursor
    // state expected afterwards.
    int Rows;
    // Runs on a freshly opened set, so the moves start from the first row, if there is one.
    std::function<void(TDataSet&)> Moves;
    // Counts from 1, and is -1 when the set has no rows.
    int RecNo;
    bool Bof;
    bool Eof;
};

TEST(DataSetNavigation, MovesStopAtTheEndsAndSetBofEof)
{
    // A move that finds no row leaves the cursor on the end row and sets the flag for that end.
    // With three rows, First and two Next reach row 3, and the third Next stays there and sets
    // Eof; MoveBy(-10) from row 3 stops at row 1 with Bof. Last sets Eof at once. On a single row
    // Next clears Bof although the record stays the same, and an empty set has both flags set.
    const std::vector<NavigationCase> cases = {
        {3, [](TDataSet& d) { d.First(); }, 1, true, false},
        {3, [](TDataSet& d) { d.First(); d.Prior(); }, 1, true, false},
        {3, [](TDataSet& d) { d.Last(); }, 3, false, true},
        {3, [](TDataSet& d) { d.Last(); d.Next(); }, 3, false, true},
        {3, [](TDataSet& d) { d.First(); d.Next(); d.Next(); d.Next(); }, 3, false, true},
        {3, [](TDataSet& d) { d.Last(); d.Prior(); }, 2, false, false},
        {3, [](TDataSet& d) { d.MoveBy(10); }, 3, false, true},
        {3, [](TDataSet& d) { d.Last(); d.MoveBy(-10); }, 1, true, false},
        {3, [](TDataSet& d) { d.SetRecNo(2); }, 2, false, false},
        {1, [](TDataSet& d) { d.Next(); }, 1, false, true},
        {1, [](TDataSet& d) { d.Prior(); }, 1, true, false},
        {0, [](TDataSet& d) {}, -1, true, true},
        {0, [](TDataSet& d) { d.Next(); d.Prior(); d.Last(); }, -1, true, true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // Each case gets its own set, so neither position nor flags carry over from the case
        // before.
        auto ds = MakeRows(cases[i].Rows);
        cases[i].Moves(*ds);
        EXPECT_EQ(ds->GetRecNo(), cases[i].RecNo);
        EXPECT_EQ(ds->GetBof(), cases[i].Bof);
        EXPECT_EQ(ds->GetEof(), cases[i].Eof);
        // Emptiness follows the number of rows and not the flags, since Bof or Eof can also be set
        // while the cursor stands on a record.
        EXPECT_EQ(ds->IsEmpty(), cases[i].Rows == 0);
        EXPECT_EQ(ds->GetRecordCount(), cases[i].Rows);
    }
}

// The journal's forward balance walk: from a row, read the previous
// balance, step on and rewrite each balance as previous + 10.
static void ForwardWalk(TDataSet& ds)
{
    // Starting on row 1 of three rows of 1000, Prior cannot move, so 1000 is read there and Next
    // leads to row 2, which becomes 1010. The closing Next goes to row 3, Prior steps back to read
    // the fresh 1010, and row 3 becomes 1020.
    for (;;) {
        ds.Prior();
        double previous = ds.FieldByName("余额")->GetAsFloat();
        ds.Next();
        // With a single row this Next finds nothing and the cursor stays on that row. Leaving here
        // keeps Edit from rewriting the row whose balance was just read.
        if (ds.GetEof())
            return;
        ds.Edit();
        ds.FieldByName("余额")->SetAsString(FloatToStr(previous + 10));
        ds.Post();
        ds.Next();
        // Ends the walk after the last row has been rewritten; going on would step back and add to
        // that same row again.
        if (ds.GetEof())
            return;
    }
}

TEST(DataSetNavigation, ForwardWalkVisitsEveryFollowingRow)
{
    for (int rows = 1; rows <= 3; ++rows) {
        SCOPED_TRACE(rows);
        auto ds = MakeJournal({});
        // The helper hands over an open set, which is closed again so that the rows are added
        // before the opening that reads them.
        ds->Close();
        for (int i = 1; i <= rows; ++i)
            ds->AddRow({Variant(i), Variant(QString("r%1").arg(i)), Variant(QString("1000"))});
        ds->Open();
        ds->First();
        ForwardWalk(*ds);
        std::vector<QString> balances;
        for (ds->First(); !ds->GetEof(); ds->Next())
            balances.push_back(ds->FieldByName("余额")->GetAsString());
        std::vector<QString> expected = {"1000", "1010", "1020"};
        // The list is cut to the number of rows: two rows expect "1000" and "1010". The first row
        // keeps its balance because the walk writes from the second row on.
        expected.resize(rows);
        EXPECT_EQ(balances, expected);
    }
}

// ---------------------------------------------------------------------------
// Bookmarks

TEST(DataSetBookmarks, SurviveEditsAndOtherDeletesAndCompareInRecordOrder)
{
    // The bookmarks are taken in the order 2, 4, 3, so a comparison by the time of taking would
    // not give the record order expected below.
    auto ds = MakeRows(4);
    ds->SetRecNo(2);
    TBookmark second = ds->GetBookmark();
    ds->SetRecNo(4);
    TBookmark fourth = ds->GetBookmark();
    ds->SetRecNo(3);
    TBookmark third = ds->GetBookmark();

    // The edit is made on the very row that the third bookmark names, to show that posting does
    // not detach a bookmark from its record.
    ds->Edit();
    ds->FieldByName("摘要")->SetAsString("changed");
    ds->Post();
    ds->SetRecNo(1);
    // Deleting row 1 shifts the record numbers, so the row numbered 2 becomes record 1. A bookmark
    // that merely kept a record number would now lead to the wrong row.
    ds->Delete();

    EXPECT_TRUE(ds->BookmarkValid(second));
    ds->GotoBookmark(second);
    EXPECT_EQ(ds->FieldByName("序号")->GetAsInteger(), 2);
    // A bookmark taken again on the same record equals the earlier one, so callers may compare
    // bookmarks for equality.
    EXPECT_EQ(ds->GetBookmark(), second);
    // The checks look at the sign of the result and not its size: negative when the first bookmark
    // comes earlier, zero for the same record.
    EXPECT_LT(ds->CompareBookmarks(second, fourth), 0);
    EXPECT_GT(ds->CompareBookmarks(fourth, second), 0);
    EXPECT_EQ(ds->CompareBookmarks(third, third), 0);

    ds->GotoBookmark(third);
    EXPECT_EQ(ds->FieldByName("摘要")->GetAsString(), "changed");
    ds->Delete();
    // Once its row is gone a bookmark is reported as invalid, and going to it raises an error
    // instead of landing on a neighbour.
    EXPECT_FALSE(ds->BookmarkValid(third));
    EXPECT_THROW(ds->GotoBookmark(third), EDatabaseError);
    // The text form must give back an equal bookmark, so that bookmarks can be kept as strings.
    EXPECT_EQ(StringToBookmark(BookmarkToString(fourth)), fourth);
}

// ---------------------------------------------------------------------------
// Editing

TEST(DataSetEditing, DeleteMakesTheNextRowCurrentBeforeAfterDelete)
{
    auto ds = MakeRows(3);
    ds->SetRecNo(2);
    std::vector<int> seen;
    // The handler runs with the cursor already on the row after the deleted one, here the row
    // numbered 3, and with the set back in browse state so that it may edit.
    ds->AfterDelete = [&](TDataSet* d) {
        seen.push_back(d->FieldByName("序号")->GetAsInteger());
        EXPECT_EQ(d->GetState(), dsBrowse);
        // Renumber from the first row, as the journal does.
        int n = 0;
        // The two remaining rows get 0 and 1, and the loop leaves the cursor at Eof on record 2.
        // The checks after Delete find it there, so Delete does not move the cursor again once the
        // handler has returned.
        for (d->First(); !d->GetEof(); d->Next()) {
            d->Edit();
            d->FieldByName("序号")->SetAsInteger(n++);
            d->Post();
        }
    };
    ds->Delete();
    EXPECT_THAT(seen, ElementsAre(3));
    EXPECT_TRUE(ds->GetEof());
    EXPECT_EQ(ds->GetRecNo(), 2);
    EXPECT_EQ(ds->StoredRowCount(), 2);
    EXPECT_EQ(ds->StoredRow(0)[0].AsInteger(), 0);
    EXPECT_EQ(ds->StoredRow(1)[0].AsInteger(), 1);

    // Without this the second delete would run the renumbering too, and its walk would decide
    // which row is current at the end.
    ds->AfterDelete = nullptr;
    ds->Last();
    ds->Delete();
    // After the first delete rows r1 and r3 were left, and r3 has just gone.
    EXPECT_EQ(ds->FieldByName("摘要")->GetAsString(), "r1"); // the new last row
}

TEST(DataSetEditing, EmptySetReadsNullAndEditCancelLeavesItEmpty)
{
    auto ds = MakeRows(0);
    // The field object is kept across Edit and Cancel; it reads whatever the current record holds,
    // and with no record it is null.
    TField* field = ds->FieldByName("摘要");
    EXPECT_TRUE(field->IsNull());
    EXPECT_EQ(field->GetAsString(), "");
    // A null reads as zero through the integer getter and as an empty string through the text
    // getter, so callers who must tell them apart have to ask IsNull.
    EXPECT_EQ(ds->FieldByName("序号")->GetAsInteger(), 0);

    // With no record to change, Edit begins a new one, hence the insert state.
    ds->Edit();
    EXPECT_EQ(ds->GetState(), dsInsert);
    field->SetAsString("x");
    ds->Cancel();
    // Cancel drops the row that Edit had begun, so nothing reaches the store and Delete still has
    // no record to work on.
    EXPECT_TRUE(ds->IsEmpty());
    EXPECT_EQ(ds->StoredRowCount(), 0);
    EXPECT_THROW(ds->Delete(), EDatabaseError);
}

TEST(DataSetEditing, AppendPostsAtTheEndAndStateErrorsCarryTheirTexts)
{
    auto ds = MakeRows(2);
    ds->First();
    // Append is called from the first row to show that the place of the new row does not depend on
    // the cursor.
    ds->Append();
    // Text given to an integer field is converted, so the value reads back below as the number 7.
    ds->FieldByName("序号")->SetAsString("7");
    ds->FieldByName("摘要")->SetAsString("new");
    EXPECT_TRUE(ds->GetModified());
    ds->Post();
    ds->Last();
    EXPECT_EQ(ds->FieldByName("序号")->GetAsInteger(), 7);
    EXPECT_EQ(ds->GetRecordCount(), 3);
    // Both indexes count from 0: the third stored row and its second column.
    EXPECT_EQ(ds->StoredRow(2)[1].AsString(), "new");

    try {
        // Post ended the insert, so the set is in browse state again and a field refuses a new
        // value.
        ds->FieldByName("摘要")->SetAsString("y");
        // Reached if no exception came; it records the failure and leaves the test.
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Dataset not in edit or insert mode");
    }
    ds->Close();
    try {
        // On a closed set even a plain move is refused, with a text different from the one for a
        // wrong edit state.
        ds->Next();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Cannot perform this operation on a closed dataset");
    }
}

TEST(DataSetEditing, NullStoresFromEmptyNumericText)
{
    auto ds = MakeRows(1);
    ds->Edit();
    // An empty text in a numeric field means no value: Null is stored and not 0, and it reads back
    // as an empty text.
    ds->FieldByName("序号")->SetAsString("");
    ds->Post();
    EXPECT_TRUE(ds->FieldByName("序号")->IsNull());
    EXPECT_EQ(ds->FieldByName("序号")->GetAsString(), "");
}

// A posted change reaches the source as the row with exactly the edited
// columns flagged, whatever an earlier edit or a cancelled one set.
class TPostLog : public TMemDataSet {
public:
    using TMemDataSet::TMemDataSet;
    // One entry for each post, holding one flag for each column in column order.
    std::vector<std::vector<bool>> Flags;

protected:
    // The flags are noted and the call is then passed on, because the base class does the storing
    // that the tests read back.
    void InternalPost(Int64& Id, const TRowValues& Values, bool Inserting, const std::vector<bool>& Changed) override
    {
        Flags.push_back(Changed);
        TMemDataSet::InternalPost(Id, Values, Inserting, Changed);
    }
};

// One editing scenario, with the row and the flags it must leave behind.
struct PostCase {
    const char* Name;
    std::function<void(TDataSet&)> Edits; // on a set of rows (1, "a", 1.5) and (2, "b", 2.5)
    std::vector<Variant> Second;          // the second row as stored afterwards
    // Flags of the final post in the order n, t, r, so {false, true, false} means that the text
    // alone was edited. Flags of earlier posts in a case are not compared.
    std::vector<bool> LastFlags;
};

TEST(DataSetEditing, PostsWriteTheEditedValuesAndFlagOnlyThem)
{
    // Makes one complete edit of the current record. The table's lambdas hold it by reference, so
    // it has to stay alive while the cases run.
    auto set = [](TDataSet& ds, const char* field, const Variant& value) {
        ds.Edit();
        ds.FieldByName(field)->SetAsVariant(value);
        ds.Post();
    };
    const std::vector<PostCase> cases = {
        {"text", [&](TDataSet& ds) { set(ds, "t", "changed"); }, {2, "changed", 2.5}, {false, true, false}},
        {"null", [&](TDataSet& ds) { set(ds, "t", Null()); }, {2, Null(), 2.5}, {false, true, false}},
        {"real", [&](TDataSet& ds) { set(ds, "r", 7.25); }, {2, "b", 7.25}, {false, false, true}},
        {"a field an earlier post set stays",
         [&](TDataSet& ds) {
             // Steps from row 2 to row 1, posts a text there and comes back. The later post of r
             // must be flagged {false, false, true}; a flag left from row 1 would show up as a set
             // flag for t.
             ds.Prior();
             set(ds, "t", "first");
             ds.Next();
             set(ds, "r", 9.0);
         },
         {2, "b", 9.0}, {false, false, true}},
        {"a cancelled edit leaves nothing behind",
         [&](TDataSet& ds) {
             // While the edit is open the field reads "dropped", and after Cancel it reads the
             // stored "b". The post of n that follows must carry neither the dropped text nor its
             // flag.
             ds.Edit();
             ds.FieldByName("t")->SetAsString("dropped");
             EXPECT_EQ(ds.FieldByName("t")->GetAsString(), "dropped");
             ds.Cancel();
             EXPECT_EQ(ds.FieldByName("t")->GetAsString(), "b");
             set(ds, "n", 5);
         },
         {5, "b", 2.5}, {true, false, false}},
        {"a post written over the block of the one before",
         [&](TDataSet& ds) {
             set(ds, "t", "longer");
             set(ds, "t", "abc");
         },
         {2, "abc", 2.5}, {false, true, false}},
        {"a text longer than the block of the post before",
         [&](TDataSet& ds) {
             set(ds, "t", "x");
             set(ds, "t", "a text longer than x");
         },
         {2, "a text longer than x", 2.5}, {false, true, false}},
        {"a cancel after a post written over its block",
         [&](TDataSet& ds) {
             set(ds, "t", "one");
             set(ds, "t", "two");
             // Here the record has been posted twice before, so Cancel must bring back the latest
             // posted text "two" and neither "one" nor the original "b".
             ds.Edit();
             ds.FieldByName("t")->SetAsString("dropped");
             ds.Cancel();
             EXPECT_EQ(ds.FieldByName("t")->GetAsString(), "two");
             set(ds, "n", 5);
         },
         {5, "two", 2.5}, {true, false, false}},
    };
    for (const PostCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPostLog ds(nullptr);
        ds.AddColumn("n", ftInteger);
        ds.AddColumn("t", ftWideString, 20);
        ds.AddColumn("r", ftFloat);
        ds.AddRow({1, "a", 1.5});
        ds.AddRow({2, "b", 2.5});
        ds.Open();
        // The cases assume the cursor on row 2, and one of them steps back from there.
        ds.Last();
        c.Edits(ds);
        // The field values below belong to the second row only if the cursor is still there, so
        // the test stops here otherwise.
        ASSERT_EQ(ds.GetRecNo(), 2);
        // The stored row and the values read through the fields are compared separately, because
        // the one could be updated without the other.
        EXPECT_EQ(ds.StoredRow(1), c.Second);
        std::vector<Variant> read;
        for (const char* field : {"n", "t", "r"})
            read.push_back(ds.FieldByName(field)->GetAsVariant());
        EXPECT_EQ(read, c.Second);
        // Taking the last entry needs at least one post, and every case in the table makes one.
        EXPECT_EQ(ds.Flags.back(), c.LastFlags);
    }
}

// A set of (n, t) rows with the calculated field c = t + "!".
struct TCalculatedSet {
    // Declared before the fields so that it is destroyed after them: members go in reverse order,
    // and each field is still attached to the set when it is freed.
    TMemDataSet DataSet{nullptr};
    // The fields are created without an owner, so this list frees them.
    std::vector<std::unique_ptr<TField>> Fields;

    // Leaves the set closed, so a test can add filters or handlers before it opens the set.
    explicit TCalculatedSet(const std::vector<std::vector<Variant>>& Rows)
    {
        DataSet.AddColumn("n", ftInteger);
        DataSet.AddColumn("t", ftWideString, 20);
        for (const std::vector<Variant>& row : Rows)
            DataSet.AddRow(row);
        for (const char* name : {"n", "t", "c"}) {
            Fields.emplace_back(CreateFieldOfType(QString(name) == "n" ? ftInteger : ftWideString, nullptr));
            Fields.back()->SetFieldName(name);
            // The set has no column named c; the field gets its value from the handler below,
            // while n and t read stored columns.
            Fields.back()->SetFieldKind(QString(name) == "c" ? fkCalculated : fkData);
            Fields.back()->SetDataSet(&DataSet);
        }
        // Calculates c from whatever t reads as for the record at hand, so "a" gives "a!".
        DataSet.OnCalcFields = [](TDataSet* d) {
            d->FieldByName("c")->SetAsString(d->FieldByName("t")->GetAsString() + "!");
        };
    }
    QString Read(const char* Field) { return DataSet.FieldByName(Field)->GetAsString(); }
};

// A row posted again is written over its own block: the calculated values
// and the list of every row that a filter keeps see the new values.
TEST(DataSetEditing, ARowPostedAgainShowsItsNewValuesEverywhere)
{
    TCalculatedSet set({{1, "a"}, {2, "b"}});
    TDataSet& ds = set.DataSet;
    // Hides row 1, so opening makes row 2 the current one and both posts go to that row.
    ds.OnFilterRecord = [](TDataSet* d, bool& accept) { accept = d->FieldByName("n")->GetAsInteger() != 1; };
    ds.SetFiltered(true);
    ds.Open();
    // The second post changes a row that has already been posted. Reading the calculated field
    // after each post shows that its value is not left over from the one before.
    for (const char* text : {"first", "again"}) {
        ds.Edit();
        ds.FieldByName("t")->SetAsString(text);
        ds.Post();
        EXPECT_EQ(set.Read("c"), QString(text) + "!");
    }
    // With the filter off the full list is read, which must show the posted text as the filtered
    // list did.
    ds.SetFiltered(false);
    ds.Last();
    EXPECT_EQ(set.Read("t"), "again");
    EXPECT_EQ(set.Read("c"), "again!");
    // The stored row has two values, as the calculated field is not stored.
    EXPECT_EQ(set.DataSet.StoredRow(1), (std::vector<Variant>{2, "again"}));
}

// The edited record reads its changed values and calculates from them; a
// search reads the row as stored, and after a cancel so does the record.
TEST(DataSetEditing, OnlyTheEditedRecordReadsTheChangedValues)
{
    TCalculatedSet set({{1, "a"}, {2, "b"}});
    TDataSet& ds = set.DataSet;
    ds.Open();
    EXPECT_EQ(set.Read("c"), "a!");
    ds.Edit();
    ds.FieldByName("t")->SetAsString("changed");
    EXPECT_EQ(set.Read("t"), "changed");
    EXPECT_EQ(set.Read("c"), "changed!");
    // The search finds the very row being edited, yet it answers with the stored "a" and a value
    // calculated from that, not with the pending "changed".
    EXPECT_EQ(VarToStr(ds.Lookup("n", 1, "t")), "a");
    EXPECT_EQ(VarToStr(ds.Lookup("n", 1, "c")), "a!");
    // The reverse direction: searching for the old text still finds the row, since the change has
    // not been posted.
    EXPECT_EQ(ds.Lookup("t", "a", "n"), Variant(1));
    // The lookups calculated c for the stored row in between, and that result must not replace the
    // one of the edited record.
    EXPECT_EQ(set.Read("c"), "changed!");
    ds.Cancel();
    EXPECT_EQ(set.Read("t"), "a");
    EXPECT_EQ(set.Read("c"), "a!");
}

// ---------------------------------------------------------------------------
// Links

TEST(DataSetLinks, NestedDisableControlsGiveOneChange)
{
    auto ds = MakeRows(3);
    TDataSource source(nullptr);
    source.SetDataSet(ds.get());
    TRecordingLink link;
    link.SetDataSource(&source);
    ASSERT_TRUE(link.GetActive());

    // The calls are counted, so two disables need two enables. After the first enable the controls
    // are still disabled and the link has heard of no change.
    ds->DisableControls();
    ds->DisableControls();
    ds->Next();
    ds->Edit();
    ds->FieldByName("摘要")->SetAsString("x");
    ds->Post();
    ds->EnableControls();
    EXPECT_TRUE(ds->ControlsDisabled());
    EXPECT_EQ(link.Changes, 0);
    ds->EnableControls();
    EXPECT_FALSE(ds->ControlsDisabled());
    // The move, the edit and the post reach the link as one change when the last enable runs, and
    // no scroll is reported for the move.
    EXPECT_EQ(link.Changes, 1);
    EXPECT_TRUE(link.Scrolls.empty());
    // One pair and not two: the inner disable and enable are not reported.
    EXPECT_THAT(link.Log, ElementsAre("disabled", "enabled"));
}

TEST(DataSetLinks, ScrollDistancesAndActiveRecordWindow)
{
    auto ds = MakeRows(10);
    TDataSource source(nullptr);
    source.SetDataSet(ds.get());
    TRecordingLink link;
    // The window holds three records and starts on rows 1 to 3. A move scrolls it just far enough
    // to show the current row.
    link.SetBufferCount(3);
    link.SetDataSource(&source);

    ds->Next(); // row 2, inside the window
    ds->Next(); // row 3, still inside
    ds->Next(); // row 4: the window moves by one
    ds->MoveBy(4); // row 8: by four
    ds->MoveBy(-7); // row 1: back by five
    // Row 4 turns the window 1-3 into 2-4, a distance of 1. Row 8 makes it 6-8, a distance of 4,
    // and going back to row 1 makes it 1-3, which is 5 back although the cursor moved by 7.
    EXPECT_THAT(link.Scrolls, ElementsAre(0, 0, 1, 4, -5));
    EXPECT_EQ(link.GetActiveRecord(), 0);
    EXPECT_EQ(link.GetRecordCount(), 3);

    // Choosing a position in the window changes which record the fields and the record number
    // read: position 2 in the window 1-3 is row 3. Position 0 is set again to return to the
    // current record.
    link.SetActiveRecord(2);
    EXPECT_EQ(ds->FieldByName("序号")->GetAsInteger(), 3);
    EXPECT_EQ(ds->GetRecNo(), 3);
    link.SetActiveRecord(0);
    EXPECT_EQ(ds->FieldByName("序号")->GetAsInteger(), 1);
}

TEST(DataSetLinks, DataSourceForgetsAFreedDataSet)
{
    // The source and the link are declared outside the block so that they outlive the set, which
    // is freed at its end.
    TDataSource source(nullptr);
    TRecordingLink link;
    link.SetDataSource(&source);
    {
        auto ds = MakeRows(2);
        source.SetDataSet(ds.get());
        EXPECT_TRUE(link.GetActive());
    }
    EXPECT_EQ(source.GetDataSet(), nullptr);
    EXPECT_FALSE(link.GetActive());
    // A link whose source is fixed refuses another one, and null is refused as well.
    link.SetDataSourceFixed(true);
    EXPECT_THROW(link.SetDataSource(nullptr), EDatabaseError);
}

TEST(DataSetLinks, AClosingThatALinkBreaksOffLeavesTheSetSafeToFree)
{
    // Raises when the link hears that its set has become inactive, which interrupts Close partway.
    struct TRaisingLink : TDataLink {
        void ActiveChanged() override
        {
            if (!GetActive())
                throw EDatabaseError("link failed");
        }
    };
    TDataSource source(nullptr);
    TRaisingLink link;
    link.SetDataSource(&source);
    auto ds = MakeRows(2);
    source.SetDataSet(ds.get());
    EXPECT_THROW(ds->Close(), EDatabaseError);
    // The link is taken off first, so that freeing the set does not reach the raising handler
    // again.
    link.SetDataSource(nullptr);
    ds.reset(); // its default fields are freed once
}

// ---------------------------------------------------------------------------
// Fields

TEST(DataSetFields, NamesIgnoreCaseAndListsSplitAtSemicolons)
{
    auto ds = std::make_unique<TMemDataSet>(nullptr);
    ds->AddColumn("Name", ftWideString, 10);
    ds->AddColumn("Amount", ftFloat);
    ds->AddRow({Variant("a"), Variant(1.5)});
    ds->Open();
    // Both calls must return the same field object, whatever the case of the name.
    EXPECT_EQ(ds->FieldByName("name"), ds->FindField("NAME"));
    // FindField reports an unknown name with null, whereas FieldByName raises an error that quotes
    // it.
    EXPECT_EQ(ds->FindField("missing"), nullptr);
    try {
        ds->FieldByName("missing");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Field 'missing' not found");
    }
    std::vector<TField*> list;
    // Spaces around a name are ignored, and the fields come in the order of the list and not in
    // that of the columns.
    ds->GetFieldList(list, " amount ;Name");
    EXPECT_THAT(list, ElementsAre(ds->FieldByName("Amount"), ds->FieldByName("Name")));
    // Several names give an array indexed from 0 in list order, here "a" and then 1.5.
    Variant values = ds->GetFieldValues("Name;Amount");
    ASSERT_TRUE(VarIsArray(values));
    EXPECT_EQ(VarArrayGet(values, 0).AsString(), "a");
    EXPECT_EQ(VarArrayGet(values, 1).AsDouble(), 1.5);

    TField* amount = ds->FieldByName("Amount");
    EXPECT_EQ(amount->GetDisplayLabel(), "Amount");
    EXPECT_EQ(amount->GetAlignment(), taRightJustify);
    // Moves the second field to the front, so the index is the field's place in the list.
    amount->SetIndex(0);
    EXPECT_EQ(ds->Fields()[0], amount);
}

// With the currency flag, a number without a format shows as money; a
// display format still wins.
TEST(DataSetFields, TheCurrencyFlagShowsMoney)
{
    auto ds = std::make_unique<TMemDataSet>(nullptr);
    ds->AddColumn("Real", ftFloat);
    ds->AddColumn("Fixed", ftBCD);
    ds->AddRow({Variant(-1234.5), Variant(FloatToCurr(1234.5))});
    ds->Open();
    // The unchecked casts rely on the column type deciding the field class: ftFloat gives a
    // TFloatField and ftBCD a TBCDField.
    auto* real = static_cast<TFloatField*>(ds->FieldByName("Real"));
    auto* fixed = static_cast<TBCDField*>(ds->FieldByName("Fixed"));
    real->SetCurrency(true);
    fixed->SetCurrency(true);
    // The expected money texts are built from the current format settings, so the test does not
    // depend on the currency symbol in force.
    const Byte decimals = FormatSettings.CurrencyDecimals;
    EXPECT_EQ(real->GetDisplayText(), CurrToStrF(FloatToCurr(-1234.5), ffCurrency, decimals));
    EXPECT_EQ(fixed->GetDisplayText(), CurrToStrF(FloatToCurr(1234.5), ffCurrency, decimals));
    // Makes sure that the money text differs from the plain number; otherwise the comparison above
    // would prove nothing about the flag.
    EXPECT_NE(fixed->GetDisplayText(), "1234.5");
    fixed->SetDisplayFormat("0.0");
    EXPECT_EQ(fixed->GetDisplayText(), "1234.5");
}

TEST(DataSetFields, DisplayFormatAndGetText)
{
    auto ds = std::make_unique<TMemDataSet>(nullptr);
    ds->AddColumn("Amount", ftFloat);
    ds->AddRow({Variant(1234.5)});
    ds->Open();
    auto* amount = static_cast<TFloatField*>(ds->FieldByName("Amount"));
    EXPECT_EQ(amount->GetDisplayText(), "1234.5");
    amount->SetDisplayFormat("#,##0.00");
    EXPECT_EQ(amount->GetDisplayText(), "1,234.50");
    // Without an edit format the text for editing follows the display format, until the next line
    // gives it one of its own.
    EXPECT_EQ(amount->GetText(), "1,234.50");
    amount->SetEditFormat("0.0");
    EXPECT_EQ(amount->GetText(), "1234.5");
    EXPECT_TRUE(amount->IsValidChar(u'.'));
    EXPECT_FALSE(amount->IsValidChar(u'x'));

    // The handler takes precedence over both formats. Its last argument is true for the display
    // text and false for the text to edit.
    amount->OnGetText = [](TField*, String& text, bool display) { text = display ? "shown" : "edited"; };
    EXPECT_EQ(amount->GetDisplayText(), "shown");
    EXPECT_EQ(amount->GetText(), "edited");
}

TEST(DataSetFields, BooleanDisplayValuesShowAndParse)
{
    auto ds = std::make_unique<TMemDataSet>(nullptr);
    ds->AddColumn("Done", ftBoolean);
    ds->AddColumn("Stamp", ftTimeStamp);
    ds->AddRow({Variant(true), VarFromDateTime(EncodeDate(2026, 12, 14))});
    ds->Open();
    auto* done = static_cast<TBooleanField*>(ds->FieldByName("Done"));
    EXPECT_EQ(done->GetDisplayText(), "True");
    // The part before the semicolon stands for true and the part after it for false.
    done->SetDisplayValues(QStringLiteral(u"是;否"));
    EXPECT_EQ(done->GetDisplayText(), QStringLiteral(u"是"));
    ds->Edit();
    done->SetText(QStringLiteral(u"否"));
    EXPECT_FALSE(done->GetAsBoolean());
    EXPECT_EQ(done->GetDisplayText(), QStringLiteral(u"否"));
    // The plain words are still understood when other display values are set, and their case does
    // not matter.
    done->SetText("true");
    EXPECT_TRUE(done->GetAsBoolean());
    // With an empty part for false, that value falls back to the plain word "False" when shown.
    done->SetDisplayValues(QStringLiteral(u"是;"));
    done->SetText("False");
    EXPECT_EQ(done->GetDisplayText(), "False");
    // A text that is neither a display value nor one of the plain words raises an error instead of
    // counting as false.
    EXPECT_THROW(done->SetText(QStringLiteral(u"也许")), Exception);
    ds->Cancel();

    TField* stamp = ds->FieldByName("Stamp");
    ASSERT_TRUE(ObjectCast<TSQLTimeStampField>(stamp));
    EXPECT_EQ(stamp->GetDataType(), ftTimeStamp);
    EXPECT_EQ(stamp->GetAsDateTime(), EncodeDate(2026, 12, 14));
}

TEST(DataSetFields, LookupFieldReadsTheOtherDataSet)
{
    auto users = std::make_unique<TMemDataSet>(nullptr);
    users->AddColumn("id", ftInteger);
    users->AddColumn("name", ftWideString, 20);
    users->AddRow({Variant(1), Variant("张三")});
    users->AddRow({Variant(2), Variant("李四")});
    users->Open();

    auto rows = std::make_unique<TMemDataSet>(nullptr);
    rows->AddColumn("user", ftInteger);
    // User 2 exists in the other set, while user 3 in the next row does not, which gives the null
    // checked below.
    rows->AddRow({Variant(2)});
    rows->AddRow({Variant(3)});
    // The set uses the fields made by hand, so the key field has to be created as well for the
    // lookup to read it.
    TField* user = CreateFieldOfType(ftInteger, nullptr);
    user->SetFieldName("user");
    user->SetDataSet(rows.get());
    auto* name = new TWideStringField(nullptr);
    name->SetFieldName("userName");
    // A lookup field takes the value of user in the current row, finds it as id in the other set
    // and shows the name found there. It has no column of its own and cannot be modified.
    name->SetFieldKind(fkLookup);
    name->SetKeyFields("user");
    name->SetLookupDataSet(users.get());
    name->SetLookupKeyFields("id");
    name->SetLookupResultField("name");
    name->SetDataSet(rows.get());
    rows->Open();

    EXPECT_EQ(name->GetAsString(), "李四");
    EXPECT_FALSE(name->CanModify());
    rows->Next();
    EXPECT_TRUE(name->IsNull());
    EXPECT_EQ(users->GetRecNo(), 1); // Lookup does not move
    rows->Close();
    // Both fields were created without an owner, so the test frees them, after closing and while
    // the sets they refer to still exist.
    delete name;
    delete user;
}

// ---------------------------------------------------------------------------
// Filtering and searching

TEST(DataSetFilter, ExpressionsEvaluateInMemory)
{
    auto ds = MakeJournal({{1, "期初余额", "100"},
                           {2, "it's", "50"},
                           {3, "Cash 100%", "2000"},
                           {4, "cash_x", "7"}});
    // A number literal makes the text column compare as a number: of the balances only 2000
    // exceeds 1000, whereas as text "50" and "7" would pass too. The backslash is no escape, so
    // '%100\%' does not find "Cash 100%". Both * and % stand for any run of characters and _ for
    // exactly one, so 'cash_' is too short for "cash_x".
    const std::vector<std::pair<QString, std::vector<int>>> cases = {
        {"[摘要] = '期初余额'", {1}},
        {"摘要 = 'it''s'", {2}},
        {"[摘要] like '%100\\%'", {}},
        {"[摘要] like 'Cash*'", {3}},
        {"[摘要] like '%ash%'", {3, 4}},
        {"摘要 like 'cash_x'", {4}},
        {"摘要 like 'cash_'", {}},
        {"序号 >= 2 and 序号 < 4", {2, 3}},
        {"序号 = 1 or 余额 > 1000", {1, 3}},
        {"not (序号 = 1 or 序号 = 2)", {3, 4}},
        {"余额 <> '50'", {1, 3, 4}},
        {"(序号=1)or(序号=4)", {1, 4}},
    };
    for (const auto& [filter, expected] : cases) {
        SCOPED_TRACE(filter.toStdString());
        EXPECT_EQ(FilteredNumbers(*ds, filter), expected);
        // While a filter hides rows, the set does not report itself as sequenced.
        EXPECT_FALSE(ds->IsSequenced());
        ds->SetFiltered(false);
    }
    // The option makes '=' ignore case as well, so "CASH 100%" finds row 3.
    ds->SetFilterOptions({foCaseInsensitive});
    ds->SetFilter("摘要 = 'CASH 100%'");
    ds->SetFiltered(true);
    EXPECT_EQ(ds->GetRecordCount(), 1);
}

// Texts compare as texts, whether the stored bytes or the String decide: a
// literal whose UTF-8 stands for another text (a lone surrogate reads back
// as U+FFFD) matches nothing, and case or field-to-field tests still work.
TEST(DataSetFilter, StoredTextsCompareAsTexts)
{
    const QString lone{QChar(0xD800)};
    const QString replacement{QChar(QChar::ReplacementCharacter)};
    auto ds = MakeJournal({{1, replacement, "1"}, {2, "it's", "2"}, {3, "It's", "3"}, {4, "", "4"}});
    // The literal may stand on either side of the operator: 'It''s' <> 摘要 drops row 3 and keeps
    // row 2, which differs in case alone. Row 4 holds an empty text and is found by ''.
    const std::vector<std::pair<QString, std::vector<int>>> cases = {
        {"摘要 = '" + lone + "'", {}},
        {"摘要 like '" + lone + "'", {}},
        {"摘要 = '" + replacement + "'", {1}},
        {"摘要 like '" + replacement + "'", {1}},
        {"摘要 like 'it''s'", {2}},
        {"'it''s' = 摘要", {2}},
        {"'It''s' <> 摘要", {1, 2, 4}},
        {"摘要 = 摘要", {1, 2, 3, 4}},
        {"摘要 = ''", {4}},
    };
    for (const auto& [filter, expected] : cases) {
        SCOPED_TRACE(filter.toStdString());
        EXPECT_EQ(FilteredNumbers(*ds, filter), expected);
        ds->SetFiltered(false);
    }
    ds->SetFilterOptions({foCaseInsensitive});
    EXPECT_EQ(FilteredNumbers(*ds, "摘要 like 'IT''S'"), (std::vector<int>{2, 3}));
    ds->SetFiltered(false);
    // The filter option set above stays in force, so rows 2 and 3 both count as equal here and
    // drop out.
    EXPECT_EQ(FilteredNumbers(*ds, "摘要 <> 'IT''S'"), (std::vector<int>{1, 4}));
    ds->SetFiltered(false);
    // A name that is no field raises an error and does not simply match nothing.
    EXPECT_THROW(FilteredNumbers(*ds, "[无此字段] = 'x'"), EDatabaseError);
}

// Names with "]" in brackets and tests for Null, as the grid writes them.
TEST(DataSetFilter, BracketedNamesAndNullTests)
{
    auto ds = std::make_unique<TMemDataSet>(nullptr);
    ds->AddColumn("序号", ftInteger);
    ds->AddColumn("a]b", ftWideString, 10);
    ds->AddColumn("金额", ftFloat);
    ds->AddRow({Variant(1), Variant("x"), Variant(1.5)});
    ds->AddRow({Variant(2), Null(), Variant(-2.0)});
    ds->AddRow({Variant(3), Variant("y"), Null()});
    ds->Open();
    // A doubled ] inside brackets stands for one ], so [a]]b] names the column a]b. "not" binds
    // tighter than "and", which leaves row 1 in the fourth case. In the exponent case 1.5 is not
    // below 1.5, -2 is not above -0.001 and the null amount passes neither test.
    const std::vector<std::pair<QString, std::vector<int>>> cases = {
        {"[a]]b] = 'x'", {1}},
        {"[a]]b] Is Null", {2}},
        {"[a]]b] IS NOT NULL", {1, 3}},
        {"not ([a]]b] is null) and [金额] is not null", {1}},
        {" ([a]]b] = 'y' OR [a]]b] Is Null)", {2, 3}},
        {"[金额] > -1E-3 and [金额] < 1.5e0", {}},
        {"[金额] >= 1.5E+0", {1}},
    };
    for (const auto& [filter, expected] : cases) {
        SCOPED_TRACE(filter.toStdString());
        EXPECT_EQ(FilteredNumbers(*ds, filter), expected);
        ds->SetFiltered(false);
    }
    // SetFilter itself refuses these texts, before filtering is switched on: an unclosed name, a
    // name ended by its first single ], and incomplete or misplaced tests with "is".
    for (const char* bad : {"[a]]b", "[a]b] = 'x'", "[序号] is 1", "[序号] is not", "is = 1"})
        EXPECT_THROW(ds->SetFilter(bad), EDatabaseError) << bad;
}

// An empty text is a value, not a null; a name is found in any case.
TEST(DataSetFilter, EmptyTextIsNoNull)
{
    auto ds = std::make_unique<TMemDataSet>(nullptr);
    ds->AddColumn("序号", ftInteger);
    ds->AddColumn("Name", ftWideString, 10);
    ds->AddRow({Variant(1), Variant("x")});
    ds->AddRow({Variant(2), Variant("")});
    ds->AddRow({Variant(3), Null()});
    ds->Open();
    // Row 3 holds Null and passes "is null" alone: it drops out of <> as well as of =, and even
    // like '%' does not take it, although the same pattern takes the empty text in row 2.
    const std::vector<std::pair<QString, std::vector<int>>> cases = {
        {"[Name] is null", {3}},
        {"[Name] = ''", {2}},
        {"[NAME] like '%'", {1, 2}},
        {"name <> 'x'", {2}},
    };
    for (const auto& [filter, expected] : cases) {
        SCOPED_TRACE(filter.toStdString());
        EXPECT_EQ(FilteredNumbers(*ds, filter), expected);
        ds->SetFiltered(false);
    }
}

TEST(DataSetFilter, LikePatterns)
{
    // A pattern must cover the whole text, so "ab" does not match "abc". For "aab" and "%ab" the
    // first a has to go to the wildcard after a try at the start has failed, and "%ab%abc" fails
    // on "abab" because no c is left.
    struct TCase {
        const char16_t* Text;
        const char16_t* Pattern;
        bool Matches;
    } cases[] = {
        {u"", u"", true},          {u"", u"%", true},          {u"", u"_", false},
        {u"abc", u"abc", true},    {u"abc", u"ab", false},     {u"abc", u"a_c", true},
        {u"abc", u"%c", true},     {u"abc", u"a%", true},      {u"abc", u"%b%", true},
        {u"abc", u"*b*", true},    {u"abc", u"a%%c", true},    {u"abc", u"%d%", false},
        {u"aab", u"%ab", true},    {u"abab", u"%ab%ab", true}, {u"abab", u"%ab%abc", false},
        {u"现金日记帐", u"%日记%", true}, {u"ABC", u"a%c", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(MatchesLikePattern(QString::fromUtf16(c.Text), QString::fromUtf16(c.Pattern), false), c.Matches)
            << QString::fromUtf16(c.Text).toStdString() << " like " << QString::fromUtf16(c.Pattern).toStdString();
    // The last argument switches case off; the table above runs with it false, where "ABC" does
    // not match "a%c".
    EXPECT_TRUE(MatchesLikePattern(QStringLiteral("ABC"), QStringLiteral("a%c"), true));
    // Many wildcards against a long text that almost matches: no hang.
    const String text = QString(2000, u'a');
    EXPECT_FALSE(MatchesLikePattern(text, QString(40, u'%') + QStringLiteral("a%a%a%a%a%b"), false));
    // The same kind of pattern must still succeed when the text ends in the wanted letter, so
    // speed is not gained by giving up early.
    EXPECT_TRUE(MatchesLikePattern(text + u'b', QStringLiteral("%a%a%a%a%a%a%a%b"), false));
}

TEST(DataSetFilter, BadTextNamesThePosition)
{
    // Positions count from 1 in characters, not bytes. In "序号 1" the unexpected 1 is the fourth
    // character, and a text that ends too soon names the place just after its end, so "(序号 = 1"
    // with seven characters gives 8.
    const std::vector<std::pair<QString, QString>> cases = {
        {"摘要 = 'open", "position 6"},
        {"序号 = ", "position 6"},
        {"序号 1", "position 4"},
        {"(序号 = 1", "position 8"},
        {"序号 = 1 ;", "position 8"},
    };
    auto ds = MakeRows(1);
    for (const auto& [text, where] : cases) {
        SCOPED_TRACE(text.toStdString());
        try {
            ds->SetFilter(text);
            FAIL();
        } catch (const EDatabaseError& e) {
            EXPECT_THAT(e.Message().toStdString(), HasSubstr(where.toStdString()));
        }
    }
}

TEST(DataSetFilter, DeepNestingIsRefusedAndLongChainsWork)
{
    auto ds = MakeRows(3);
    // A thousand levels of parentheses or "not" are taken; more are refused
    // with the position of the level too many, long before the stack runs out.
    auto nested = [](int depth) { return QString(depth, u'(') + "序号 = 2" + QString(depth, u')'); };
    // Exactly at the limit, so the thousandth level is still accepted.
    EXPECT_EQ(FilteredNumbers(*ds, nested(1000)), std::vector<int>{2});
    ds->SetFiltered(false);
    // An even number of negations cancels out, which leaves the row numbered 2.
    EXPECT_EQ(FilteredNumbers(*ds, QString("not ").repeated(1000) + "序号 = 2"), (std::vector<int>{2}));
    ds->SetFiltered(false);
    for (const QString& deep : {nested(50000), QString("not ").repeated(50000) + "序号 = 2"}) {
        try {
            ds->SetFilter(deep);
            FAIL() << "a filter nested 50000 deep was taken";
        } catch (const EDatabaseError& e) {
            EXPECT_THAT(e.Message().toStdString(), HasSubstr("nested deeper than 1000 levels"));
        }
    }
    // Chains of and/or of any length.
    QStringList terms;
    // The terms run from 3 to 40002, so of the three rows the chain takes row 3, and the term
    // added at the end takes row 1. This shows that both ends of the chain are evaluated.
    for (int i = 0; i < 40000; ++i)
        terms << QString("序号 = %1").arg(i + 3);
    EXPECT_EQ(FilteredNumbers(*ds, terms.join(" or ") + " or 序号 = 1"), (std::vector<int>{1, 3}));
    ds->SetFiltered(false);
    // A chain of 40000 terms passes although nesting stops at 1000, so links of a chain do not
    // count as levels. The last term drops row 3.
    EXPECT_EQ(FilteredNumbers(*ds, QString("序号 > 0 and ").repeated(40000) + "序号 < 3"), (std::vector<int>{1, 2}));
}

TEST(DataSetFilter, OnFilterRecordAndPostedRowsThatNoLongerMatch)
{
    auto ds = MakeRows(4);
    // Accepts even numbers, which leaves rows 2 and 4 and makes 2 the current one.
    ds->OnFilterRecord = [](TDataSet* d, bool& accept) { accept = d->FieldByName("序号")->GetAsInteger() % 2 == 0; };
    ds->SetFiltered(true);
    EXPECT_EQ(ds->GetRecordCount(), 2);
    EXPECT_EQ(ds->FieldByName("序号")->GetAsInteger(), 2);
    ds->Edit();
    // The posted 5 no longer passes, so the row leaves the visible set and the next one that does,
    // numbered 4, becomes current.
    ds->FieldByName("序号")->SetAsInteger(5);
    ds->Post();
    EXPECT_EQ(ds->GetRecordCount(), 1);
    EXPECT_EQ(ds->FieldByName("序号")->GetAsInteger(), 4);
}

// A posted row has storage of its own: one that a handler set after
// filtering began hides stays in the dataset, a row inserted while a filter
// hides rows takes its place among all rows, an edit survives a reload, and
// a deleted posted row's bookmark is no longer valid.
TEST(DataSetFilter, PostedRowsStayThroughFiltersReloadsAndDeletes)
{
    auto ds = MakeRows(4);
    // Each call leaves the cursor at the end, so the test positions it anew before the next edit.
    auto numbers = [&] {
        std::vector<int> seen;
        for (ds->First(); !ds->GetEof(); ds->Next())
            seen.push_back(ds->FieldByName("序号")->GetAsInteger());
        return seen;
    };
    // Filtering starts with no condition at all, so all four rows are taken into the visible list.
    ds->SetFiltered(true);
    // Setting the handler now does not test the listed rows again. Post tests just the row it
    // wrote: 21 is odd and disappears, while 1 and 3 stay visible.
    ds->OnFilterRecord = [](TDataSet* d, bool& accept) { accept = d->FieldByName("序号")->GetAsInteger() % 2 == 0; };
    ds->SetRecNo(2);
    ds->Edit();
    ds->FieldByName("序号")->SetAsInteger(21);
    ds->Post();
    EXPECT_THAT(numbers(), ElementsAre(1, 3, 4));
    ds->SetFiltered(false);
    EXPECT_THAT(numbers(), ElementsAre(1, 21, 3, 4));

    // Switching on again tests all rows, and 4 is the only even one. The new row 6 goes in before
    // it, and the unfiltered list then shows 6 between 3 and 4.
    ds->SetFiltered(true);
    ds->Last();
    ds->Insert();
    ds->FieldByName("序号")->SetAsInteger(6);
    ds->Post();
    EXPECT_THAT(numbers(), ElementsAre(6, 4));
    ds->SetFiltered(false);
    EXPECT_THAT(numbers(), ElementsAre(1, 21, 3, 6, 4));

    ASSERT_TRUE(ds->Locate("序号", 21, TLocateOptions()));
    const TBookmark edited = ds->GetBookmark();
    ds->Edit();
    ds->FieldByName("摘要")->SetAsString("again");
    ds->Post();
    // Reads the rows again from the store; the bookmark taken before must still lead to the same
    // row with its posted text.
    ds->Refresh();
    ASSERT_TRUE(ds->BookmarkValid(edited));
    ds->GotoBookmark(edited);
    EXPECT_EQ(ds->FieldByName("摘要")->GetAsString(), "again");
    ds->Delete();
    EXPECT_FALSE(ds->BookmarkValid(edited));
    EXPECT_THAT(numbers(), ElementsAre(1, 3, 4, 6)); // read again in the order the rows were stored
    ds->Append();
    ds->Close(); // the new row goes, once
}

TEST(DataSetSearch, LocateAndLookupCompareInMemory)
{
    auto ds = MakeJournal({{1, "plain", "1"}, {2, "it's", "2"}, {3, "It'S here", "3"}, {4, "x' or '1'='1", "4"}});
    EXPECT_TRUE(ds->Locate("摘要", Variant("it's"), {}));
    EXPECT_EQ(ds->GetRecNo(), 2);
    // Row 3 also begins with this text when case is ignored, but the first matching row wins.
    EXPECT_TRUE(ds->Locate("摘要", Variant("IT'S"), {loCaseInsensitive, loPartialKey}));
    EXPECT_EQ(ds->GetRecNo(), 2);
    // The longer beginning rules out row 2, so the search goes on to "It'S here".
    EXPECT_TRUE(ds->Locate("摘要", Variant("it's h"), {loCaseInsensitive, loPartialKey}));
    EXPECT_EQ(ds->GetRecNo(), 3);
    // Quotes in the value are ordinary characters. With one quote too many nothing matches, and a
    // failed search leaves the cursor on row 3.
    EXPECT_FALSE(ds->Locate("摘要", Variant("x' or '1'='1'"), {}));
    EXPECT_EQ(ds->GetRecNo(), 3);
    // For several key fields the values come as an array in the same order, and all of them must
    // match.
    EXPECT_TRUE(ds->Locate("序号;摘要", VarArrayOf({Variant(4), Variant("x' or '1'='1")}), {}));
    EXPECT_EQ(ds->GetRecNo(), 4);

    ds->First();
    EXPECT_EQ(ds->Lookup("摘要", Variant("it's"), "余额").AsString(), "2");
    EXPECT_TRUE(VarIsNull(ds->Lookup("摘要", Variant("nobody"), "余额")));
    // Neither the successful nor the failed lookup has moved the cursor from the first row.
    EXPECT_EQ(ds->GetRecNo(), 1);
}

TEST(DataSet, BlobColumnsGetBlobFieldsThatKeepBytesAsTheyAre)
{
    auto ds = std::make_unique<TMemDataSet>(nullptr);
    ds->AddColumn("Name", ftString, 10);
    ds->AddColumn("Data", ftBlob);
    ds->AddColumn("Picture", ftGraphic);
    // Holds every byte value once, zero included. Latin-1 maps each byte to one character and
    // back, so the text passed to the row keeps all 256.
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    ds->AddRow({Variant("a"), Variant(QString::fromLatin1(bytes)), Null()});
    ds->Open();
    auto* data = dynamic_cast<TBlobField*>(ds->FieldByName("Data"));
    auto* picture = dynamic_cast<TBlobField*>(ds->FieldByName("Picture"));
    // The casts are checked here because everything below uses both pointers.
    ASSERT_TRUE(data && picture);
    EXPECT_TRUE(data->IsBlob());
    EXPECT_FALSE(ds->FieldByName("Name")->IsBlob());
    EXPECT_EQ(data->GetDataType(), ftBlob);
    EXPECT_EQ(picture->GetDataType(), ftGraphic);
    EXPECT_TRUE(picture->GetGraphicHeader());
    EXPECT_EQ(data->GetAsBytes(), bytes);
    EXPECT_TRUE(picture->GetAsBytes().isEmpty());

    TMemoryStream stream;
    // Two bytes are written ahead so that saving has to continue at the current position. The size
    // of 2 + 256 = 258 shows that nothing but the data is added.
    stream.WriteBuffer("xy", 2);
    data->SaveToStream(&stream);
    ASSERT_EQ(stream.GetSize(), 258);
    EXPECT_EQ(QByteArray(static_cast<const char*>(stream.GetMemory()) + 2, 256), bytes);

    ds->Edit();
    // Takes the last ten bytes, 246 to 255, none of which is plain ASCII.
    picture->SetAsBytes(bytes.right(10));
    ds->Post();
    EXPECT_EQ(picture->GetAsBytes(), bytes.right(10));
}

TEST(DataSet, UpdateCursorPosMovesTheCursorToTheRecordTheFieldsRead)
{
    auto ds = MakeRows(5);
    TDataSource source(nullptr);
    source.SetDataSet(ds.get());
    TRecordingLink link;
    link.SetDataSource(&source);
    link.SetBufferCount(5);
    // The fields now read position 3 of the window, which is row 4, although the cursor has not
    // left row 1.
    link.SetActiveRecord(3);
    EXPECT_EQ(ds->FieldByName("序号")->GetAsInteger(), 4);
    // Brings the cursor to row 4 as well, so that Next goes on from there to row 5.
    ds->UpdateCursorPos();
    ds->Next();
    EXPECT_EQ(ds->FieldByName("序号")->GetAsInteger(), 5);

    // While a record is edited the cursor stays on it.
    ds->First();
    ds->Edit();
    // Lets the fields read row 3 during the edit of row 1. The position is set back before Post,
    // and the record number still being 1 shows that UpdateCursorPos left the cursor alone.
    link.SetActiveRecord(2);
    ds->UpdateCursorPos();
    link.SetActiveRecord(0);
    ds->Post();
    EXPECT_EQ(ds->GetRecNo(), 1);
    link.SetDataSource(nullptr);
}

TEST(DataSet, BookmarksStillCompareInRecordOrderAfterInsertsAndDeletes)
{
    auto ds = MakeRows(4);
    // Finding the row also makes it current, and the later calls that ignore the result use it for
    // that alone.
    auto bookmarkOf = [&](int n) {
        EXPECT_TRUE(ds->Locate("序号", Variant(n), {}));
        return ds->GetBookmark();
    };
    const TBookmark second = bookmarkOf(2), third = bookmarkOf(3);
    EXPECT_LT(ds->CompareBookmarks(second, third), 0);
    bookmarkOf(3);
    // Puts the new row before row 3, so the order becomes 1, 2, 10, 3, 4. The new bookmark must
    // sort by that place, although its row was stored last.
    ds->Insert();
    ds->FieldByName("序号")->SetAsInteger(10);
    ds->Post();
    const TBookmark inserted = ds->GetBookmark();
    EXPECT_LT(ds->CompareBookmarks(second, inserted), 0);
    EXPECT_LT(ds->CompareBookmarks(inserted, third), 0);
    bookmarkOf(2);
    ds->Delete();
    EXPECT_FALSE(ds->BookmarkValid(second));
    EXPECT_TRUE(ds->BookmarkValid(third));
    // The order of the remaining bookmarks must hold after the row in front of them has gone.
    EXPECT_GT(ds->CompareBookmarks(third, inserted), 0);
}

TEST(DataSetFields, DefaultFieldsAndMirrorableAlignments)
{
    auto made = std::make_unique<TMemDataSet>(nullptr);
    made->AddColumn("ID", ftInteger);
    // True both before and after opening, since the set makes its own fields when none were added
    // by hand.
    EXPECT_TRUE(made->GetDefaultFields());
    made->Open();
    EXPECT_TRUE(made->GetDefaultFields());

    auto own = std::make_unique<TMemDataSet>(nullptr);
    own->AddColumn("NAME", ftWideString, 10);
    // The set is passed as the owner and frees the field; attaching it below is what ends the use
    // of default fields, even before opening.
    auto* name = new TWideStringField(own.get());
    name->SetFieldName("NAME");
    name->SetDataSet(own.get());
    EXPECT_FALSE(own->GetDefaultFields());

    // Numbers, dates and times keep their alignment under a right-to-left
    // layout; without a field only centred text does.
    EXPECT_TRUE(OkToChangeFieldAlignment(name, taLeftJustify));
    for (TFieldType type : {ftSmallint, ftInteger, ftWord, ftFloat, ftCurrency, ftBCD, ftDate, ftTime, ftDateTime,
                            ftLargeint, ftFMTBcd}) {
        std::unique_ptr<TField> field(CreateFieldOfType(type, nullptr));
        EXPECT_FALSE(OkToChangeFieldAlignment(field.get(), taRightJustify)) << type;
    }
    // A boolean is not among the kinds that keep their alignment, so its field may be mirrored
    // like a text.
    std::unique_ptr<TField> flag(CreateFieldOfType(ftBoolean, nullptr));
    EXPECT_TRUE(OkToChangeFieldAlignment(flag.get(), taLeftJustify));
    EXPECT_TRUE(OkToChangeFieldAlignment(nullptr, taRightJustify));
    EXPECT_FALSE(OkToChangeFieldAlignment(nullptr, taCenter));
}

TEST(DataSet, TheUnsequencedSwitchHidesRecordNumbersFromCallers)
{
    auto ds = MakeRows(3);
    EXPECT_TRUE(ds->IsSequenced());
    // Changes what the set reports about itself; the walk below still visits the rows in the usual
    // order.
    ds->SetSequenced(false);
    EXPECT_FALSE(ds->IsSequenced());
    std::vector<int> seen;
    for (ds->First(); !ds->GetEof(); ds->Next())
        seen.push_back(ds->FieldByName("序号")->GetAsInteger());
    EXPECT_THAT(seen, ElementsAre(1, 2, 3));
    // The switch is on again, but an active filter alone is enough to make the set unsequenced.
    ds->SetSequenced(true);
    ds->SetFilter("序号 > 1");
    ds->SetFiltered(true);
    EXPECT_FALSE(ds->IsSequenced());
}

TEST(DataSet, MasterSourceNamesTheMasterUntilItIsFreed)
{
    auto master = MakeRows(2);
    auto detail = MakeRows(2);
    auto source = std::make_unique<TDataSource>(nullptr);
    source->SetDataSet(master.get());
    detail->SetMasterSource(source.get());
    EXPECT_EQ(detail->GetDataSource(), source.get());
    EXPECT_EQ(GetObjectProp(detail.get(), "MasterSource"), source.get());
    EXPECT_TRUE(source->IsLinkedTo(master.get()));

    TDataSource detailSource(nullptr);
    detailSource.SetDataSet(detail.get());
    // The detail set already depends on the master, so this would close a circle. The call is
    // refused and leaves the master without a source.
    EXPECT_THROW(master->SetMasterSource(&detailSource), EDatabaseError);
    EXPECT_EQ(master->GetDataSource(), nullptr);

    std::vector<int> masterScrolls;
    master->AfterScroll = [&](TDataSet* ds) { masterScrolls.push_back(ds->FieldByName("序号")->GetAsInteger()); };
    // Moves the master by way of the detail's source, and the handler sees the master once,
    // already on row 2.
    detail->GetDataSource()->GetDataSet()->Next();
    EXPECT_THAT(masterScrolls, ElementsAre(2));

    // Freeing the source clears the detail's reference to it, so no dangling pointer is left.
    source.reset();
    EXPECT_EQ(detail->GetDataSource(), nullptr);
}

namespace {

// An action that handles one data source and records what reaches it.
class TDataSourceAction : public TBasicAction {
public:
    // The source is borrowed and must outlive the action; it is used for comparison alone.
    TDataSourceAction(TDataSource* Source) : TBasicAction(nullptr), FSource(Source) {}
    // Decides by identity, so an action made for one source turns down another even if both are
    // alike.
    bool HandlesTarget(TObject* Target) override { return Target == FSource; }
    void ExecuteTarget(TObject* Target) override { Calls.push_back(u"execute"_qs); }
    void UpdateTarget(TObject* Target) override { Calls.push_back(u"update"_qs); }
    // Names of the calls in the order they arrived.
    std::vector<String> Calls;

private:
    TDataSource* FSource;
};

} // namespace

TEST(DataLink, OffersActionsToItsDataSource)
{
    auto ds = MakeRows(2);
    TDataSource source(nullptr), other(nullptr);
    source.SetDataSet(ds.get());
    TDataLink link;
    TDataSourceAction action(&source), foreign(&other);

    EXPECT_FALSE(link.ExecuteAction(&action)); // no source yet
    link.SetDataSource(&source);
    EXPECT_TRUE(link.ExecuteAction(&action));
    EXPECT_TRUE(link.UpdateAction(&action));
    EXPECT_EQ(action.Calls, (std::vector<String>{u"execute"_qs, u"update"_qs}));
    // The action belongs to the other source, so the link reports it as not handled and calls
    // neither of its methods.
    EXPECT_FALSE(link.ExecuteAction(&foreign));
    EXPECT_FALSE(link.UpdateAction(&foreign));
    EXPECT_TRUE(foreign.Calls.empty());
}

// A link may free another data source of the same data set while the data
// set notifies: the freed source hears nothing more.
TEST(DataLink, ASourceFreedDuringANotificationIsSkipped)
{
    auto ds = MakeRows(2);
    TDataSource first(nullptr);
    // Held by a pointer so that it can be freed in the middle of the notification.
    auto second = std::make_unique<TDataSource>(nullptr);
    first.SetDataSet(ds.get());
    second->SetDataSet(ds.get());
    // Frees the other source from inside its own notification. It is given the owning pointer and
    // not the source, so a repeated call finds it empty and does nothing.
    class TFreeingLink : public TDataLink {
    public:
        std::unique_ptr<TDataSource>* Victim = nullptr;
        void DataSetChanged() override { Victim->reset(); }
    } freeing;
    freeing.Victim = &second;
    freeing.SetDataSource(&first);
    // The move notifies the sources; the link on the first one frees the second before the set has
    // finished going through them.
    ds->Last();
    EXPECT_EQ(second, nullptr);
}

TEST(DataSetEditing, RefreshPostsTheEditAndStaysOnTheRecord)
{
    auto ds = MakeRows(5);
    TDataSource source(nullptr);
    source.SetDataSet(ds.get());
    TRecordingLink link;
    link.SetDataSource(&source);
    ds->SetRecNo(3);
    ds->Edit();
    ds->FieldByName("摘要")->SetAsString("changed");
    // Attaching and editing may have been counted already, so the later check compares with this
    // value and not with zero.
    const int changes = link.Changes;
    // Called with the edit still open: the change is posted before the rows are read again, so it
    // is not lost, and the cursor returns to record 3.
    ds->Refresh();
    EXPECT_EQ(ds->GetState(), dsBrowse);
    EXPECT_EQ(ds->GetRecNo(), 3);
    EXPECT_EQ(ds->FieldByName("摘要")->GetAsString(), "changed");
    EXPECT_EQ(ds->GetRecordCount(), 5);
    EXPECT_GT(link.Changes, changes);
    link.SetDataSource(nullptr);
}
