// The distinct values of a field, and the helpers over field-name lists.
#include "GridFixtures.h"
#include "ToolCtrlsQz.h"

#include <gtest/gtest.h>

namespace {

// Builds an open dataset with one row per text. IDs count up from 1 and CITY is "c" plus the ID;
// an empty text is stored as Null, so {"b", ""} gives the rows (1, b, c1) and (2, Null, c2).
std::unique_ptr<TMemDataSet> MakeNames(std::initializer_list<const char*> names)
{
    auto ds = std::make_unique<TMemDataSet>(nullptr);
    ds->SetName("Names");
    ds->AddColumn("ID", ftInteger);
    ds->AddColumn("NAME", ftString, 20);
    ds->AddColumn("CITY", ftString, 20);
    int id = 0;
    for (const char* name : names) {
        ++id;
        ds->AddRow({Variant(id), *name ? Variant(name) : Null(), Variant(QString("c%1").arg(id))});
    }
    ds->Open();
    return ds;
}

std::vector<String> Texts(TStrings* list)
{
    std::vector<String> texts;
    for (Integer i = 0; i < list->GetCount(); ++i)
        texts.push_back(list->GetStrings(i));
    return texts;
}

// Counts the walks: each walk visits the first record once.
struct WalkCounter {
    // Both handlers stay on the dataset, and the second captures this, so the counter must keep
    // its address for as long as the dataset scrolls.
    explicit WalkCounter(TDataSet* DataSet)
    {
        DataSet->FieldByName("NAME")->OnGetText = [](TField* field, String& text, bool) {
            text = field->GetAsString();
        };
        DataSet->AfterScroll = [this](TDataSet* ds) {
            // Bof holds on arrival at the first record, so moves to later records, such as a
            // Locate to ID 6, are not counted.
            if (ds->GetBof())
                ++Walks;
        };
    }
    int Walks = 0;
};

struct ValueListFixture : ::testing::Test {
    // Six rows hold four texts once case is ignored: the Null one, A, b and c. IDs follow the
    // position, so ID 4 is the Null row and ID 6 is "c".
    std::unique_ptr<TMemDataSet> DataSet = MakeNames({"b", "A", "a", "", "b", "c"});
    std::shared_ptr<TDatasetFieldValueListQz> List = std::make_shared<TDatasetFieldValueListQz>();
    // Members are initialized in this order, so the dataset exists when the counter hooks it, and
    // the hooks are in place before the constructor body attaches the list.
    WalkCounter Counter{DataSet.get()};

    ValueListFixture()
    {
        List->SetFieldName("NAME");
        List->SetDataSet(DataSet.get());
    }
};

} // namespace

TEST_F(ValueListFixture, SortedDistinctTextsWithTheEmptyTextFirst)
{
    // "A" (ID 2) comes before "a" (ID 3) in the records, and the spelling met first is the one
    // kept. The Null row supplies the empty text.
    EXPECT_EQ(Texts(List->GetValues()), (std::vector<String>{"", "A", "b", "c"}));
}

TEST(ValueList, CaseSensitiveListKeepsCaseVariants)
{
    auto ds = MakeNames({"b", "A", "a"});
    TDatasetFieldValueListQz list;
    list.SetCaseSensitive(true);
    list.SetFieldName("NAME");
    list.SetDataSet(ds.get());
    EXPECT_EQ(Texts(list.GetValues()).size(), 3u);
    // The dataset is detached and attached again after the rule changes, so the next request
    // builds the list anew; "A" and "a" then merge and three texts become two.
    list.SetCaseSensitive(false);
    list.SetDataSet(nullptr);
    list.SetDataSet(ds.get());
    EXPECT_EQ(Texts(list.GetValues()).size(), 2u);
}

TEST_F(ValueListFixture, DatasetChangesMarkTheListStaleAndEachRequestWalksOnce)
{
    // The first request walks the records; the second has to be answered from the finished list,
    // which leaves the count at 1.
    List->GetValues();
    List->GetValues();
    EXPECT_EQ(Counter.Walks, 1);
    EXPECT_FALSE(List->GetOutOfDate());

    ASSERT_TRUE(DataSet->Locate("ID", Variant(6), {}));
    DataSet->Edit();
    DataSet->FieldByName("NAME")->SetAsString("z");
    EXPECT_FALSE(List->GetOutOfDate()); // a field edit before the post
    DataSet->Post();
    EXPECT_TRUE(List->GetOutOfDate());
    EXPECT_EQ(Texts(List->GetValues()), (std::vector<String>{"", "A", "b", "z"}));
    EXPECT_EQ(Counter.Walks, 2);

    // This removes the "z" record only because the walk before it returned to ID 6. A walk that
    // left the cursor elsewhere would make the delete hit another row.
    DataSet->Delete();
    EXPECT_TRUE(List->GetOutOfDate());
    EXPECT_EQ(Texts(List->GetValues()), (std::vector<String>{"", "A", "b"}));
    EXPECT_EQ(Counter.Walks, 3);
}

TEST_F(ValueListFixture, TheCurrentRecordIsKeptAcrossAWalk)
{
    // ID 4 lies in the middle, so a walk that stopped on the first or last record would show up
    // here.
    ASSERT_TRUE(DataSet->Locate("ID", Variant(4), {}));
    List->GetValues();
    EXPECT_EQ(DataSet->FieldByName("ID")->GetAsInteger(), 4);
    EXPECT_FALSE(DataSet->ControlsDisabled());
}

TEST_F(ValueListFixture, AMissingFieldGivesAnEmptyListAndIsRetried)
{
    List->SetFieldName("MISSING");
    EXPECT_EQ(List->GetValues()->GetCount(), 0);
    // A failed lookup leaves the list marked stale, so the request after the name is corrected
    // tries again instead of returning the empty result.
    EXPECT_TRUE(List->GetOutOfDate());
    List->SetFieldName("NAME");
    EXPECT_EQ(List->GetValues()->GetCount(), 4);
}

TEST_F(ValueListFixture, TheFilterTextChangesNothing)
{
    std::shared_ptr<IMemTableDataFieldValueListQz> values = List;
    values->SetFilterText("A");
    // If the filter text were applied, "b" and "c" would be missing here.
    EXPECT_EQ(Texts(values->GetValues()), (std::vector<String>{"", "A", "b", "c"}));
}

TEST_F(ValueListFixture, AnOutsideDataSourceIsDetachedBySetDataSet)
{
    auto other = MakeNames({"q"});
    TDataSource source(nullptr);
    source.SetDataSet(other.get());
    // The list now reads through a source it did not create. That source and its dataset are
    // locals that end before the fixture's List, which is attached to DataSet again by then.
    List->SetDataSource(&source);
    EXPECT_EQ(Texts(List->GetValues()), std::vector<String>{"q"});
    List->SetDataSet(DataSet.get());
    EXPECT_EQ(Texts(List->GetValues()).size(), 4u);
}

TEST(ValueList, TheLastReferenceFreesTheListAndItsDataSource)
{
    auto ds = MakeNames({"a"});
    std::weak_ptr<IMemTableDataFieldValueListQz> watch;
    {
        auto list = std::make_shared<TDatasetFieldValueListQz>();
        list->SetFieldName("NAME");
        list->SetDataSet(ds.get());
        std::shared_ptr<IMemTableDataFieldValueListQz> shared = list;
        watch = shared;
        // From here the interface pointer is the sole owner, so the list must stay usable through
        // it and be destroyed at the end of the block.
        list.reset();
        EXPECT_EQ(shared->GetValues()->GetCount(), 1);
    }
    EXPECT_TRUE(watch.expired());
    ds->Edit(); // no data source of the freed list is left on the dataset
    ds->Post();
}

// ---------------------------------------------------------------------------
// Field helpers

TEST(FieldHelpers, CollectFieldsByNamesChecksAndNamesAMissingField)
{
    auto ds = MakeNames({"a"});
    // With no target array the call just checks the names. The blank after the semicolon is
    // accepted.
    CollectFieldsByNames(nullptr, ds.get(), ds.get(), "ID; NAME");
    TFieldsArrQz fields;
    CollectFieldsByNames(&fields, ds.get(), ds.get(), "NAME;ID");
    // The result follows the order of the names, not the order of the columns.
    EXPECT_EQ(fields, (TFieldsArrQz{ds->FieldByName("NAME"), ds->FieldByName("ID")}));
    try {
        GetFieldsArrayByNames(ds.get(), ds.get(), "ID;NOPE");
        FAIL();
    } catch (const EDatabaseError& e) {
        // The message starts with the dataset's own name, which MakeNames sets to "Names".
        EXPECT_EQ(e.Message(), "Names: Field 'NOPE' not found");
    }
}

TEST(FieldHelpers, OneFieldGivesItsValueAndSeveralAZeroBasedArray)
{
    auto ds = MakeNames({"a"});
    // A single field gives the bare value, not an array of one element.
    EXPECT_EQ(GetFieldValuesAsVariant(ds.get(), {ds->FieldByName("NAME")}).AsString(), "a");
    const Variant values = GetFieldValuesAsVariant(ds.get(), GetFieldsArrayByNames(ds.get(), ds.get(), "ID;CITY"));
    ASSERT_TRUE(VarIsArray(values));
    EXPECT_EQ(VarArrayLowBound(values, 1), 0);
    EXPECT_EQ(VarArrayHighBound(values, 1), 1);
    EXPECT_EQ(VarArrayGet(values, 0).AsInteger(), 1);
    EXPECT_EQ(VarArrayGet(values, 1).AsString(), "c1");
}

TEST(FieldHelpers, AssignFieldValuesFromVariant)
{
    auto ds = MakeNames({"a"});
    ds->Edit();
    // Values are matched to the names by position: "n" goes to NAME and "m" to CITY. The record
    // has to be in edit state first.
    AssignFieldValuesFromVariant(ds.get(), "NAME;CITY", VarArrayOf({Variant("n"), Variant("m")}));
    EXPECT_EQ(ds->FieldByName("NAME")->GetAsString(), "n");
    EXPECT_EQ(ds->FieldByName("CITY")->GetAsString(), "m");
    // Null clears each field: a FieldValues write of Null to two fields
    // would need an array.
    AssignFieldValuesFromVariant(ds.get(), "NAME;CITY", Null());
    EXPECT_TRUE(ds->FieldByName("NAME")->IsNull());
    EXPECT_TRUE(ds->FieldByName("CITY")->IsNull());
}
