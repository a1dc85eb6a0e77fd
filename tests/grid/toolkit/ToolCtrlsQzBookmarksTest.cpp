// The sorted bookmark list of selected records.
#include "GridFixtures.h"
#include "ToolCtrlsQz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace {

// Ten records with ID 1..10.
std::unique_ptr<TMemDataSet> MakeTenRecords()
{
    auto ds = std::make_unique<TMemDataSet>(nullptr);
    ds->AddColumn("ID", ftInteger);
    ds->AddColumn("NAME", ftString, 20);
    // IDs rise with the record order, so a sorted list of IDs is also the list in record order.
    // The tests below rely on this.
    for (int i = 1; i <= 10; ++i)
        ds->AddRow({Variant(i), Variant(QString("n%1").arg(i))});
    ds->Open();
    return ds;
}

// A list over a dataset that counts the owner's hooks.
class TCountingBMList : public TBMListQz {
public:
    // The link starts active because selecting a row raises an exception otherwise. The counters
    // are initialized before this body runs, so hooks called from SetLinkActive already count;
    // tests therefore compare with a saved count instead of zero.
    explicit TCountingBMList(TDataSet* DataSet) : FDataSet(DataSet) { SetLinkActive(true); }
    TDataSet* GetDataSet() override { return FDataSet; }
    void InvalidateOwner() override { ++Invalidations; }
    void UpdateSelectionState() override { ++SelectionUpdates; }
    int Invalidations = 0;
    int SelectionUpdates = 0;

private:
    // Not owned; the dataset has to outlive the list.
    TDataSet* FDataSet;
};

// A data link that counts the changes it hears.
class TChangeCounter : public TDataLink {
public:
    int Changes = 0;

protected:
    void DataSetChanged() override { ++Changes; }
};

struct BMListFixture : ::testing::Test {
    // Declared before List, which takes its pointer: members are built in this order and destroyed
    // in reverse.
    std::unique_ptr<TMemDataSet> DataSet = MakeTenRecords();
    TCountingBMList List{DataSet.get()};

    // A failed ASSERT_TRUE leaves just this helper; the calling test carries on.
    void GoTo(int id) { ASSERT_TRUE(DataSet->Locate("ID", Variant(id), {})); }
    // Selection works on the dataset's current record, so the cursor is moved first and stays on
    // that record afterwards.
    void Select(int id, bool value = true)
    {
        GoTo(id);
        List.SetCurrentRowSelected(value);
    }
    // The IDs of the listed records, in list order.
    std::vector<int> Ids()
    {
        // Reading the IDs moves the dataset to each listed record and leaves it on the last one. A
        // test that depends on the current record must check it before this call or use GoTo again
        // after it.
        std::vector<int> ids;
        for (Integer i = 0; i < List.GetCount(); ++i) {
            DataSet->GotoBookmark(StringToBookmark(List.GetItem(i)));
            ids.push_back(DataSet->FieldByName("ID")->GetAsInteger());
        }
        return ids;
    }
    String BookmarkOf(int id)
    {
        // Moves the cursor too. The bookmark comes straight from the dataset, so this works while
        // the list's link is inactive.
        GoTo(id);
        return BookmarkToString(DataSet->GetBookmark());
    }
};

} // namespace

TEST_F(BMListFixture, ShuffledSelectionsFollowAModelSetInRecordOrder)
{
    // A fixed seed makes each run repeat the same steps, so a reported step number can be
    // reproduced.
    std::mt19937 random(7);
    std::set<int> model;
    for (int step = 0; step < 200; ++step) {
        const int id = int(random() % 10) + 1;
        // Selects about two times in three. With ten IDs and 200 steps, repeated selections and
        // removals of absent records come up as well.
        const bool value = random() % 3 != 0;
        Select(id, value);
        if (value)
            model.insert(id);
        else
            model.erase(id);
        // std::set iterates in ascending order without duplicates, which is just what the list
        // must show. Stopping at the first difference names the step that caused it.
        ASSERT_EQ(Ids(), std::vector<int>(model.begin(), model.end())) << "step " << step;
    }
}

TEST_F(BMListFixture, SelectingTwiceKeepsOneAndDeselectingAnAbsentRecordChangesNothing)
{
    Select(4);
    Select(4);
    EXPECT_EQ(Ids(), std::vector<int>{4});
    Select(6, false);
    EXPECT_EQ(Ids(), std::vector<int>{4});
    GoTo(4);
    EXPECT_TRUE(List.GetCurrentRowSelected());
    GoTo(5);
    EXPECT_FALSE(List.GetCurrentRowSelected());
}

TEST_F(BMListFixture, IndexOfAnswersPositionsAndTheCacheNeverGoesStale)
{
    // The list goes from 3, 7 to 3, 5, 7 after the insert and to 5, 7 after the delete, while each
    // lookup leaves an answer that the next change makes wrong.
    Select(3);
    Select(7);
    EXPECT_EQ(List.IndexOf(BookmarkOf(7)), 1);
    EXPECT_EQ(List.IndexOf(BookmarkOf(5)), -1);
    // 5 was just searched and cached as missing at index 1.
    List.InsertItem(1, BookmarkOf(5));
    EXPECT_EQ(List.IndexOf(BookmarkOf(5)), 1);
    EXPECT_EQ(List.IndexOf(BookmarkOf(7)), 2);
    // 7 is cached at 2; the delete moves it.
    List.DeleteItem(0);
    EXPECT_EQ(List.IndexOf(BookmarkOf(7)), 1);
    Integer index = -1;
    // A failed search still sets the index: 9 belongs behind 5 and 7, so it is 2.
    EXPECT_FALSE(List.FindBookmark(BookmarkOf(9), index));
    EXPECT_EQ(index, 2); // the insertion point
}

TEST_F(BMListFixture, InactiveLinkRaisesTheClosedDatasetTextAndLeavesTheList)
{
    Select(2);
    List.SetLinkActive(false);
    // Deactivating emptied the list, and AppendItem works without an active link. This one entry
    // must survive both failing calls below.
    List.AppendItem(BookmarkOf(2));
    try {
        List.GetCurrentBookmark();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Cannot perform this operation on a closed dataset");
    }
    EXPECT_THROW(List.SetCurrentRowSelected(true), Exception);
    EXPECT_EQ(List.GetCount(), 1);
}

TEST_F(BMListFixture, SetLinkActiveEmptiesTheListEitherWay)
{
    for (bool value : {true, false}) {
        // Select needs an active link, so each pass switches it on before filling the list.
        List.SetLinkActive(true);
        Select(1);
        Select(2);
        const int invalidations = List.Invalidations;
        // Passing true to a link that is already active still clears the list and asks for one
        // repaint.
        List.SetLinkActive(value);
        EXPECT_EQ(List.GetCount(), 0);
        EXPECT_EQ(List.Invalidations, invalidations + 1);
        EXPECT_EQ(List.GetLinkActive(), value);
    }
}

TEST_F(BMListFixture, RefreshPostsAPendingEditFirst)
{
    Select(2);
    GoTo(2);
    DataSet->Edit();
    DataSet->FieldByName("NAME")->SetAsString("edited");
    // False means that no entry was dropped; the pending edit is posted all the same.
    EXPECT_FALSE(List.Refresh());
    EXPECT_EQ(DataSet->GetState(), dsBrowse);
    // Stored rows and columns count from 0: row 1 is the record with ID 2, column 1 is NAME.
    EXPECT_EQ(DataSet->StoredRow(1)[1].AsString(), "edited");
}

TEST_F(BMListFixture, RefreshDropsExactlyTheDeletedRecordsAndAsksForOneRepaint)
{
    for (int id : {2, 4, 6, 8})
        Select(id);
    GoTo(4);
    DataSet->Delete();
    GoTo(8);
    DataSet->Delete();
    // The deletions went through the dataset, not the list, so the list still holds four entries
    // here. Dropping two of them must cost one repaint and one selection update, not two.
    const int invalidations = List.Invalidations;
    const int updates = List.SelectionUpdates;
    EXPECT_TRUE(List.Refresh());
    EXPECT_EQ(Ids(), (std::vector<int>{2, 6}));
    EXPECT_EQ(List.Invalidations, invalidations + 1);
    EXPECT_EQ(List.SelectionUpdates, updates + 1);

    EXPECT_FALSE(List.Refresh());
    EXPECT_EQ(List.Invalidations, invalidations + 1);
}

TEST_F(BMListFixture, SelectAllListsEveryRecordReturnsAndNotifiesOnce)
{
    TDataSource source(nullptr);
    source.SetDataSet(DataSet.get());
    TChangeCounter link;
    link.SetDataSource(&source);

    List.SetLinkActive(false);
    List.SelectAll();
    EXPECT_EQ(List.GetCount(), 0);

    List.SetLinkActive(true);
    GoTo(6);
    // Cleared after the link is attached and the cursor placed, so that only SelectAll is counted.
    link.Changes = 0;
    List.SelectAll();
    // Checked before Ids(), which would move the cursor away from record 6.
    EXPECT_EQ(DataSet->FieldByName("ID")->GetAsInteger(), 6);
    // Visiting ten records must reach the link as a single change.
    EXPECT_EQ(link.Changes, 1);
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    link.SetDataSource(nullptr);
}

TEST_F(BMListFixture, DeleteRecordsRemovesEverySelectedRecord)
{
    for (int id : {1, 5, 10})
        Select(id);
    List.DeleteRecords();
    EXPECT_EQ(List.GetCount(), 0);
    EXPECT_EQ(DataSet->GetRecordCount(), 7);
    EXPECT_FALSE(DataSet->Locate("ID", Variant(5), {}));
    // The controls must be enabled again once the deletions are done.
    EXPECT_FALSE(DataSet->ControlsDisabled());
}

TEST_F(BMListFixture, AFailingDeleteStopsWithTheRestListedAndControlsEnabled)
{
    for (int id : {2, 5, 9})
        Select(id);
    // Lets every deletion through except that of record 5.
    DataSet->BeforeDelete = [](TDataSet* ds) {
        if (ds->FieldByName("ID")->GetAsInteger() == 5)
            DatabaseError("no");
    };
    EXPECT_THROW(List.DeleteRecords(), EDatabaseError);
    EXPECT_FALSE(DataSet->ControlsDisabled());
    DataSet->BeforeDelete = nullptr;
    // Deletion runs from the end of the list: 9 is gone and no longer listed, 5 failed, and 2 was
    // never reached.
    EXPECT_EQ(Ids(), (std::vector<int>{2, 5}));
    EXPECT_FALSE(DataSet->Locate("ID", Variant(9), {}));
}

TEST_F(BMListFixture, CustomSortCallsNothingForOneEntryAndOrdersByTheComparator)
{
    int calls = 0;
    // The comma expression counts the call and then returns 0, meaning equal.
    TBMListSortCompareQz counting = [&](TBMListQz*, Pointer, Integer, Integer) { return ++calls, 0; };
    Select(3);
    List.CustomSort(nullptr, counting);
    EXPECT_EQ(calls, 0);

    for (int id = 1; id <= 10; ++id)
        Select(id);
    // Compared as sorted copies at the end, to show that sorting only rearranges the entries and
    // neither loses nor repeats one.
    std::vector<String> before;
    for (Integer i = 0; i < List.GetCount(); ++i)
        before.push_back(List.GetItem(i));
    // Descending by ID through the dataset, the Data pointer passed along.
    int tag = 0;
    TBMListSortCompareQz byIdDescending = [&](TBMListQz* list, Pointer data, Integer a, Integer b) {
        EXPECT_EQ(data, &tag);
        // The comparator gets list positions, not bookmarks, so it must look each one up in the
        // list as it stands at that moment.
        auto idAt = [&](Integer i) {
            DataSet->GotoBookmark(StringToBookmark(list->GetItem(i)));
            return DataSet->FieldByName("ID")->GetAsInteger();
        };
        // A positive result puts a after b: with ID 3 at a and 7 at b it is 4, so 7 comes first.
        return idAt(b) - idAt(a);
    };
    List.CustomSort(&tag, byIdDescending);
    EXPECT_EQ(Ids(), (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    std::vector<String> after;
    for (Integer i = 0; i < List.GetCount(); ++i)
        after.push_back(List.GetItem(i));
    std::ranges::sort(before);
    std::ranges::sort(after);
    EXPECT_EQ(before, after);
}

TEST_F(BMListFixture, AppendItemAddsAtTheEndWithoutASearch)
{
    Select(2);
    // Record 1 comes before record 2 in the dataset, yet it lands last: keeping record order is up
    // to the caller here.
    List.AppendItem(BookmarkOf(1));
    EXPECT_EQ(Ids(), (std::vector<int>{2, 1}));
}
