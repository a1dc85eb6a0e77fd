// The footer sum list: full recomputes, upkeep through the dataset's
// events, and the record list of a dataset without record numbers.
#include "DBSumLst.h"
#include "MemDataSet.h"
#include "MemTableFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// ID 1..3, Amount 1, null, 3, Note a text that is no number.
std::unique_ptr<TMemDataSet> MakeAmounts()
{
    auto ds = std::make_unique<TMemDataSet>(nullptr);
    ds->AddColumn("ID", ftInteger);
    ds->AddColumn("Amount", ftFloat);
    ds->AddColumn("Note", ftString, 10);
    ds->AddRow({Variant(1), Variant(1.0), Variant("a")});
    // The null makes the two kinds of count differ: three records, but only two amounts.
    ds->AddRow({Variant(2), Null(), Variant("b")});
    ds->AddRow({Variant(3), Variant(3.0), Variant("c")});
    ds->Open();
    return ds;
}

// The raw value counts ten-thousandths, so 4.0 reads as 40000 and results compare exactly as
// integers.
Int64 Raw(const TDBSum* Sum)
{
    return Sum->GetSumValue().Value;
}

struct SumListFixture : ::testing::Test {
    // Declaration order matters: the producer is destroyed before the dataset and the owner it
    // refers to, and it exists before the AddSum initialisers below use it.
    std::unique_ptr<TMemDataSet> Data = MakeAmounts();
    TComponent Owner{nullptr};
    TDBSumListProducer Producer{&Owner};
    TDBSum* Sum = AddSum(goSum, "Amount");
    // Lower case on purpose; the column is called "Amount", so a result here needs a lookup that
    // ignores case.
    TDBSum* Avg = AddSum(goAvg, "amount");
    TDBSum* CountField = AddSum(goCount, "Amount");
    // An empty field name counts records, nulls included.
    TDBSum* CountAll = AddSum(goCount, "");
    int Changes = 0;

    SumListFixture()
    {
        // Set before attaching, so changes reported by the attach itself are counted too.
        Producer.SumListChanged = [this](TObject*) { ++Changes; };
        Producer.AttachDataSet(Data.get());
    }
    TDBSum* AddSum(TGroupOperation Operation, const String& FieldName)
    {
        TDBSum* sum = Producer.GetSumCollection()->Add();
        sum->SetGroupOperation(Operation);
        sum->SetFieldName(FieldName);
        return sum;
    }
    // Sum, average, non-null count and record count, in raw units.
    std::vector<Int64> Results() const { return {Raw(Sum), Raw(Avg), Raw(CountField), Raw(CountAll)}; }
    void SetAmount(int RecNo, const Variant& Value)
    {
        // Record numbers start at 1. Going through Edit and Post fires the dataset events that the
        // producer listens to, and the cursor stays on the changed record.
        Data->SetRecNo(RecNo);
        Data->Edit();
        Data->FieldByName("Amount")->SetValue(Value);
        Data->Post();
    }
};

TEST_F(SumListFixture, RecomputeSkipsNullsAndFindsSumsIgnoringCase)
{
    // 1 + 3 = 4 gives 40000; the average divides by the two non-null amounts, not by the three
    // records, and gives 20000.
    EXPECT_EQ(Results(), (std::vector<Int64>{40000, 20000, 20000, 30000}));
    EXPECT_EQ(Producer.GetSumCollection()->FindSum(goAvg, "AMOUNT"), Avg);
    EXPECT_EQ(Producer.GetSumCollection()->FindSum(goCount, ""), CountAll);
    // Operation and field must both match: there is a goSum item, but none over ID.
    EXPECT_EQ(Producer.GetSumCollection()->FindSum(goSum, "ID"), nullptr);
    EXPECT_FALSE(Data->ControlsDisabled());
}

TEST_F(SumListFixture, EditsPostsAndDeletesKeepResultsCurrent)
{
    SetAmount(2, Variant(5.0));  // the null record now counts
    // 1 + 5 + 3 = 9 over three amounts, so the average is 3.
    EXPECT_EQ(Results(), (std::vector<Int64>{90000, 30000, 30000, 30000}));

    SetAmount(1, Variant(2.0));  // only the difference is applied
    // 2 + 5 + 3 = 10, and 10 / 3 is kept as 3.3333.
    EXPECT_EQ(Results(), (std::vector<Int64>{100000, 33333, 30000, 30000}));

    Data->SetRecNo(3);
    Data->Edit();
    Data->FieldByName("Amount")->SetValue(Variant(100.0));
    // The 100 is never posted, so it must leave no trace in the results.
    Data->Cancel();
    EXPECT_EQ(Results(), (std::vector<Int64>{100000, 33333, 30000, 30000}));

    SetAmount(3, Null());
    // Clearing the 3 leaves 2 + 5 = 7 over two amounts; the record itself still counts.
    EXPECT_EQ(Results(), (std::vector<Int64>{70000, 35000, 20000, 30000}));

    Data->SetRecNo(1);
    Data->Delete();
    // Only the 5 and the null record remain: one amount, two records.
    EXPECT_EQ(Results(), (std::vector<Int64>{50000, 50000, 10000, 20000}));
}

// A default set on a new record must not cancel the record's own count.
TEST_F(SumListFixture, InsertWithDefaultValueCounts)
{
    Data->OnNewRecord = [](TDataSet* d) { d->FieldByName("Amount")->SetValue(Variant(10.0)); };
    Data->Append();
    Data->FieldByName("ID")->SetValue(Variant(4));
    Data->Post();
    // 1 + 3 + 10 = 14 over three amounts is 4.66667, rounded up to 46667; the record count rises
    // to 4.
    EXPECT_EQ(Results(), (std::vector<Int64>{140000, 46667, 30000, 40000}));
}

TEST_F(SumListFixture, ResultsAreExactToFourDecimals)
{
    Data->Close();
    // 0.1 has no exact binary form, yet ten of them must add exactly 10000 units.
    for (int i = 0; i < 10; ++i)
        Data->AddRow({Variant(10 + i), Variant(0.1)});
    // In ten-thousandths these two are 0.4 and 0.6, which round to the 0 and the 1 in the expected
    // total.
    Data->AddRow({Variant(20), Variant(0.00004)});
    Data->AddRow({Variant(21), Variant(0.00006)});
    Data->Open();
    EXPECT_EQ(Raw(Sum), 40000 + 10000 + 0 + 1);
}

TEST_F(SumListFixture, CloseResetsAndOpenRecomputes)
{
    Data->Close();
    EXPECT_EQ(Results(), (std::vector<Int64>{0, 0, 0, 0}));
    Data->Open();
    EXPECT_EQ(Results(), (std::vector<Int64>{40000, 20000, 20000, 30000}));
}

TEST_F(SumListFixture, ItemChangesAndFilterChangesRecompute)
{
    Sum->SetFieldName("ID");
    // The IDs add up to 1 + 2 + 3 = 6.
    EXPECT_EQ(Raw(Sum), 60000);

    Data->SetFilter("ID >= 2");
    Data->SetFiltered(true);
    Data->First();  // the scroll notices the filter
    // IDs 2 and 3 pass the filter: the ID sum is 5, and 3 is the one non-null amount among two
    // records.
    EXPECT_EQ(Results(), (std::vector<Int64>{50000, 30000, 10000, 20000}));

    const int changes = Changes;
    Data->Next();  // plain scrolling computes nothing
    EXPECT_EQ(Changes, changes);
}

TEST_F(SumListFixture, ExternalRecalcLeavesResultsToTheOwner)
{
    int recalcs = 0;
    // Assigned before the switch, because SetExternalRecalc itself calls the handler.
    Producer.OnRecalcAll = [&](TObject*) { ++recalcs; };
    Producer.SetExternalRecalc(true);
    EXPECT_EQ(Results(), (std::vector<Int64>{0, 0, 0, 0}));
    EXPECT_EQ(recalcs, 1);
}

// An error ends the recompute with zeros shown, not partial sums.
TEST_F(SumListFixture, FailedRecomputeResetsAndReports)
{
    // Added with an empty name first, so that only the SetFieldName call below throws.
    TDBSum* note = AddSum(goSum, "");
    std::vector<Int64> reported;
    // Captures the results at the moment of the report. Without a report the vector stays empty
    // and does not equal the four zeros.
    Producer.SumListChanged = [&](TObject*) { reported = Results(); };
    EXPECT_THROW(note->SetFieldName("Note"), Exception);
    EXPECT_EQ(Results(), (std::vector<Int64>{0, 0, 0, 0}));
    EXPECT_EQ(reported, Results()) << "the failed recompute still reports";
    // The controls must be enabled again even when an exception ends the walk.
    EXPECT_FALSE(Data->ControlsDisabled());
}

// A footer that names a field the data set does not have raises the data
// set's error, whatever it counts; the results stay 0 through later edits.
TEST_F(SumListFixture, ASumOfAMissingFieldRaisesTheDataSetsError)
{
    for (const TGroupOperation operation : {goSum, goAvg, goCount}) {
        SCOPED_TRACE(int(operation));
        TDBSum* missing = AddSum(operation, "");
        EXPECT_THROW(missing->SetFieldName("Missing"), EDatabaseError);
        // One bad item zeroes the other sums as well, not just its own.
        EXPECT_EQ(Results(), (std::vector<Int64>{0, 0, 0, 0}));
        Data->First();
        Data->Edit();
        Data->FieldByName("Amount")->SetAsFloat(5);
        Data->Post();
        EXPECT_EQ(Raw(missing), 0);
        // With the bad item gone a recompute can succeed: 5 + 3 = 8. Each round posts the same 5,
        // so the total holds for all three operations.
        delete missing;
        Producer.RecomputeSums();
        ASSERT_EQ(Raw(Sum), 80000) << "the others count again";
    }
}

TEST_F(SumListFixture, HooksChainAndRestoreTheApplicationsHandlers)
{
    TMemDataSet other(nullptr);
    std::vector<String> calls;
    // Detached first, so the handlers assigned next are the application's own and get chained by
    // the second attach.
    Producer.AttachDataSet(nullptr);
    Data->AfterEdit = [&](TDataSet*) { calls.push_back("edit"); };
    Data->AfterPost = [&](TDataSet*) { calls.push_back("post"); };
    Producer.AttachDataSet(Data.get());
    SetAmount(1, Variant(7.0));
    EXPECT_EQ(calls, (std::vector<String>{"edit", "post"}));
    EXPECT_EQ(Raw(Sum), 100000);

    // While the owner loads, switching off keeps the hooks; the
    // application's AfterEdit still runs.
    Owner.BeginLoad();
    Producer.ChangeActive(false);
    EXPECT_TRUE(Producer.GetEventsHooked());
    calls.clear();
    SetAmount(1, Variant(8.0));
    EXPECT_EQ(calls, (std::vector<String>{"edit", "post"}));
    // The post of 8 is not added: the sum stays at 7 + 3 = 10 while the producer is inactive.
    EXPECT_EQ(Raw(Sum), 100000);
    Owner.EndLoad();

    Producer.AttachDataSet(nullptr);
    EXPECT_FALSE(Producer.GetEventsHooked());
    calls.clear();
    SetAmount(1, Variant(9.0));
    // Each handler runs exactly once, so detaching neither lost nor doubled it.
    EXPECT_EQ(calls, (std::vector<String>{"edit", "post"}));
}

TEST_F(SumListFixture, AMasterScrollRecomputesAndTheMastersHandlerStays)
{
    auto master = MakeAmounts();
    TDataSource masterSource(nullptr);
    masterSource.SetDataSet(master.get());
    std::vector<String> calls;
    master->AfterScroll = [&](TDataSet*) { calls.push_back("master scroll"); };
    int recalcs = 0;
    Producer.OnRecalcAll = [&](TObject*) { ++recalcs; };
    Producer.AttachDataSet(nullptr);
    Data->SetMasterSource(&masterSource);
    Producer.AttachDataSet(Data.get());
    // Cleared because attaching may already have asked for a recalculation; only the master's
    // scroll is to be counted.
    recalcs = 0;
    master->Next();
    EXPECT_EQ(calls, (std::vector<String>{"master scroll"}));
    EXPECT_EQ(recalcs, 1);

    Producer.AttachDataSet(nullptr);
    master->Next();
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(recalcs, 1);

    // A master freed while hooked leaves nothing to put back onto it.
    Producer.AttachDataSet(Data.get());
    master.reset();
    Producer.AttachDataSet(nullptr);
    EXPECT_FALSE(Producer.GetEventsHooked());
}

TEST_F(SumListFixture, AssignCopiesSettingsAndRejectsOtherSources)
{
    TDBSumListProducer copy(nullptr);
    copy.Assign(&Producer);
    EXPECT_EQ(copy.GetDataSet(), Data.get());
    ASSERT_EQ(copy.GetSumCollection()->GetCount(), 4);
    EXPECT_EQ(copy.GetSumCollection()->FindSum(goAvg, "Amount")->GetSumValue().Value, 20000);
    // The copy attached to Data last, so it lets go first, while Producer is still attached.
    copy.AttachDataSet(nullptr);
    TComponent stranger(nullptr);
    EXPECT_THROW(copy.Assign(&stranger), EConvertError);
}

// A filter hides rows, so the dataset has no record numbers of its own.
TEST_F(SumListFixture, VirtualRecordsNumberAFilteredDataSet)
{
    Data->SetFilter("ID <> 2");
    Data->SetFiltered(true);
    EXPECT_FALSE(Producer.CanNumberRecords());
    Producer.SetVirtualRecords(true);
    ASSERT_TRUE(Producer.CanNumberRecords());
    // IDs 1 and 3 remain and are numbered 1 and 2.
    EXPECT_EQ(Producer.RecordTotal(), 2);

    Producer.GotoRecordNumber(2);
    EXPECT_EQ(Data->FieldByName("ID")->GetAsInteger(), 3);
    EXPECT_EQ(Producer.CurrentRecordNumber(), 2);

    Data->Append();
    Data->FieldByName("ID")->SetValue(Variant(4));
    Data->Post();
    // ID 4 passes the filter and takes the next number, 3.
    EXPECT_EQ(Producer.RecordTotal(), 3);
    EXPECT_EQ(Producer.CurrentRecordNumber(), 3);

    Producer.GotoRecordNumber(1);
    Data->Delete();
    EXPECT_EQ(Producer.RecordTotal(), 2);
    // Deleting ID 1 moves the cursor to ID 3, whose number drops from 2 to 1.
    EXPECT_EQ(Data->FieldByName("ID")->GetAsInteger(), 3);
    EXPECT_EQ(Producer.CurrentRecordNumber(), 1);
}

// The walk reads a calculated field's value for each record, and a post
// recomputes it before the handler reads it.
TEST(SumList, CalculatedFieldIsSummed)
{
    // Declared before its fields, so the fields are destroyed while the dataset still exists.
    auto data = std::make_unique<TMemDataSet>(nullptr);
    data->AddColumn("Amount", ftFloat);
    data->AddRow({Variant(1.5)});
    data->AddRow({Variant(2.0)});
    std::unique_ptr<TField> amount(CreateFieldOfType(ftFloat, nullptr));
    amount->SetFieldName("Amount");
    amount->SetDataSet(data.get());
    std::unique_ptr<TField> doubled(CreateFieldOfType(ftFloat, nullptr));
    doubled->SetFieldName("Doubled");
    doubled->SetFieldKind(fkCalculated);
    doubled->SetDataSet(data.get());
    data->OnCalcFields = [](TDataSet* d) {
        d->FieldByName("Doubled")->SetAsFloat(d->FieldByName("Amount")->GetAsFloat() * 2);
    };
    data->Open();

    TDBSumListProducer producer(nullptr);
    // No operation is set, so this relies on a new item summing by default: (1.5 + 2.0) * 2 = 7.
    TDBSum* sum = producer.GetSumCollection()->Add();
    sum->SetFieldName("Doubled");
    producer.AttachDataSet(data.get());
    EXPECT_EQ(Raw(sum), 70000);

    data->First();
    data->Edit();
    data->FieldByName("Amount")->SetAsFloat(4.0);
    data->Post();
    // The first record now gives 8 and the second still gives 4.
    EXPECT_EQ(Raw(sum), 120000);
    producer.AttachDataSet(nullptr);
    data->Close();
}

// A table keeping its own aggregates answers them without a walk.
TEST(SumList, MemTableAnswersItsOwnAggregates)
{
    FakeMemTable table(nullptr);
    table.AddColumn("Amount", ftFloat);
    table.AddRow({Variant(1.0)});
    table.AddRow({Null()});
    table.AddRow({Variant(3.0)});
    table.Open();
    TDBSumListProducer producer(nullptr);
    for (auto [operation, name] : {std::pair{goSum, "Amount"}, {goAvg, "Amount"}, {goCount, ""}}) {
        TDBSum* sum = producer.GetSumCollection()->Add();
        sum->SetGroupOperation(operation);
        sum->SetFieldName(name);
    }
    int walks = 0;
    // Walking the records would move the cursor and fire this handler, so a count of 0 shows that
    // no walk took place.
    table.AfterScroll = [&](TDataSet*) { ++walks; };
    producer.AttachDataSet(&table);
    const TDBSumCollection* sums = producer.GetSumCollection();
    EXPECT_EQ(Raw(sums->FindSum(goSum, "Amount")), 40000);
    EXPECT_EQ(Raw(sums->FindSum(goAvg, "Amount")), 20000);
    EXPECT_EQ(Raw(sums->FindSum(goCount, "")), 30000);
    // One recalculation by the table serves all three items, which are then asked for in
    // collection order.
    EXPECT_EQ(table.Recalcs, 1);
    EXPECT_EQ(table.AskedFields, (std::vector<String>{"Amount", "Amount", ""}));
    EXPECT_EQ(walks, 0);
    producer.AttachDataSet(nullptr);
}

// The table knows nothing of a calculated field: a sum over one walks.
TEST(SumList, CalculatedFieldOfMemTableIsWalked)
{
    FakeMemTable table(nullptr);
    table.AddColumn("Amount", ftFloat);
    table.AddRow({Variant(1.5)});
    std::unique_ptr<TField> amount(CreateFieldOfType(ftFloat, nullptr));
    amount->SetFieldName("Amount");
    amount->SetDataSet(&table);
    std::unique_ptr<TField> doubled(CreateFieldOfType(ftFloat, nullptr));
    doubled->SetFieldName("Doubled");
    doubled->SetFieldKind(fkCalculated);
    doubled->SetDataSet(&table);
    table.OnCalcFields = [](TDataSet* d) {
        d->FieldByName("Doubled")->SetAsFloat(d->FieldByName("Amount")->GetAsFloat() * 2);
    };
    table.Open();
    TDBSumListProducer producer(nullptr);
    TDBSum* sum = producer.GetSumCollection()->Add();
    sum->SetFieldName("Doubled");
    producer.AttachDataSet(&table);
    // 1.5 * 2 = 3, read from the record itself; the table is not even asked to recalculate.
    EXPECT_EQ(Raw(sum), 30000);
    EXPECT_EQ(table.Recalcs, 0);
    producer.AttachDataSet(nullptr);
    table.Close();
}

} // namespace
