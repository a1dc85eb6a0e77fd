/*
 * Tests the dataset through which a report walks database or in-memory rows. The fixture builds a
 * ten-row table in a temporary file, reads it through a query and adds the dataset to a report.
 * The report's dataset list brackets a run: Initialize prepares the dataset and hooks the query's
 * events, First, Next and Eof move within the chosen range, and Finalize puts the cursor and the
 * handlers back. Value kinds and blobs are also tried on in-memory tables outside any report, and
 * the last test checks how a report stores its lists.
 */
#include "zmoDataSets.h"

#include "ADODB.h"
#include "JetProvider.h"
#include "MemDataSet.h"
#include "zmoWideStrings.h"
#include "zmorcClass.h"
#include "zmoClassRoot.h"

#include <QTemporaryDir>

#include <tuple>

#include <gtest/gtest.h>

namespace {

// A journal-like table of ten entries in a temporary database, read by a
// query, and a report whose dataset walks the query.
class DBDataSet : public ::testing::Test {
protected:
    void SetUp() override
    {
        zmorcClassInitialization();
        const String file = folder.filePath(QStringLiteral("journal.mdb"));
        TJetDatabase::Create(file, QStringLiteral("pw"));
        // The password is already in the connection string, so a login prompt would only hold up
        // the test.
        connection.SetLoginPrompt(false);
        connection.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file
                                       + QStringLiteral(";Jet OLEDB:Database Password=pw"));
        Exec(QStringLiteral("CREATE TABLE journal (no INTEGER, summary TEXT, amount REAL, note TEXT)"));
        // Row i has the number i, a summary ending in i and the amount i * 1.5. Only row 2 has a
        // Null note, which the test of field values relies on.
        for (int i = 1; i <= 10; ++i)
            Exec(QStringLiteral("INSERT INTO journal VALUES (%1, '摘要%1', %2, %3)")
                     .arg(i)
                     .arg(i * 1.5)
                     .arg(i == 2 ? QStringLiteral("NULL") : QStringLiteral("'x'")));
        query.SetConnection(&connection);
        // Adding 5000000000 takes the last column beyond 32 bits, so it has to be read as a 64-bit
        // integer. The ORDER BY makes the positions in the range tests predictable.
        query.SQL()->SetText(QStringLiteral("SELECT no, summary, amount, note, no + 5000000000 AS big FROM journal ORDER BY no"));
        dataSet = new TzmoDBDataset(&owner);
        dataSet->SetName(QStringLiteral("DS1"));
        dataSet->SetDataSet(&query);
        report = new TzmoReport(&owner);
        report->DataSets()->Add(dataSet);
    }
    void Exec(const String& Sql)
    {
        TADOQuery command(nullptr);
        command.SetConnection(&connection);
        command.SQL()->SetText(Sql);
        command.ExecSQL();
    }
    // The values of field Name over the dataset's range, one run.
    std::vector<Integer> Walk()
    {
        // Always reads the field "no". The limit of 20 is twice the table's size, so a range that
        // never reaches its end fails the comparison instead of looping for ever.
        std::vector<Integer> numbers;
        report->DataSets()->Initialize();
        dataSet->First();
        while (!dataSet->Eof() && numbers.size() < 20) {
            numbers.push_back(dataSet->Value(QStringLiteral("no")).AsInteger());
            dataSet->Next();
        }
        // The run is finished before returning, so the caller can check where the query was left.
        report->DataSets()->Finalize();
        return numbers;
    }

    // Members are destroyed in reverse order: the owner goes before the query, the query before
    // the connection, and the folder with the database file last. Reordering them would break
    // that.
    QTemporaryDir folder;
    TADOConnection connection{nullptr};
    TADOQuery query{nullptr};
    TComponent owner{nullptr};
    TzmoDBDataset* dataSet = nullptr;
    TzmoReport* report = nullptr;
};

} // namespace

TEST_F(DBDataSet, RangesGiveTheirRecordsAndFinalizeGoesBack)
{
    // The range still begins at the first record, so a count of three gives records 1 to 3.
    dataSet->SetRangeEnd(reCount);
    dataSet->SetRangeEndCount(3);
    EXPECT_EQ(Walk(), (std::vector<Integer>{1, 2, 3}));

    dataSet->SetRangeEnd(reLast);
    query.Open();
    query.First();
    // Four steps from the first record reach number 5. With both ends set to the current record,
    // the run gives just that one.
    query.MoveBy(4);
    dataSet->SetRangeBegin(rbCurrent);
    dataSet->SetRangeEnd(reCurrent);
    EXPECT_EQ(Walk(), (std::vector<Integer>{5}));
    // The walk moved the cursor; Finalize must bring it back to 5. The next range relies on this,
    // as it ends at the current record.
    EXPECT_EQ(query.FieldByName(QStringLiteral("no"))->GetAsInteger(), 5);

    dataSet->SetRangeBegin(rbFirst);
    EXPECT_EQ(Walk(), (std::vector<Integer>{1, 2, 3, 4, 5}));
    EXPECT_EQ(query.FieldByName(QStringLiteral("no"))->GetAsInteger(), 5);

    // With this flag the end of the run closes the query instead of leaving it open at its old
    // position. Ten records are below the limit in Walk, so the dataset's own end stopped the
    // loop.
    dataSet->CloseDataSource = true;
    dataSet->SetRangeEnd(reLast);
    EXPECT_EQ(Walk().size(), 10u);
    EXPECT_FALSE(query.GetActive());
}

TEST_F(DBDataSet, AliasesHideFieldsAndUnknownNamesAddOneError)
{
    // A leading minus hides a field, and fields not named here, such as note and big, are left out
    // as well. An alias whose field does not exist is still listed, which makes three names.
    dataSet->GetFieldAliases()->SetText(QStringLiteral("no=序号\r\nsummary=摘要\r\n-amount=金额\r\nmissing=缺"));
    TStringList fields;
    dataSet->GetFieldList(&fields);
    EXPECT_EQ(fields.GetText(), QStringLiteral("序号\r\n摘要\r\n缺\r\n"));
    EXPECT_EQ(dataSet->FieldsCount(), 3);

    report->DataSets()->Initialize();
    dataSet->First();
    EXPECT_EQ(dataSet->Value(QStringLiteral("序号")).AsInteger(), 1);
    EXPECT_EQ(dataSet->DisplayText(QStringLiteral("摘要")), QStringLiteral("摘要1"));
    EXPECT_EQ(dataSet->FieldType(QStringLiteral("摘要")), fftString);
    EXPECT_EQ(dataSet->FieldType(QStringLiteral("序号")), fftNumeric);
    // An alias without a field gives Null and an empty text.
    EXPECT_TRUE(VarIsNull(dataSet->Value(QStringLiteral("缺"))));
    EXPECT_EQ(dataSet->DisplayText(QStringLiteral("缺")), String());
    EXPECT_EQ(report->Errors()->GetCount(), 0);

    // The name of the object being worked on is put in front of the error text.
    report->CurrentObjectName = QStringLiteral("Memo1");
    EXPECT_TRUE(VarIsNull(dataSet->Value(QStringLiteral("金额"))));
    // The failed lookup shows its message as the display text. Value has already reported the same
    // name, so the list must still hold a single line.
    EXPECT_EQ(dataSet->DisplayText(QStringLiteral("金额")), QStringLiteral("Field not found: DS1.\"金额\""));
    EXPECT_EQ(report->Errors()->GetText(), QStringLiteral("Memo1: Field not found: DS1.\"金额\"\r\n"));
    report->DataSets()->Finalize();

    // Aliases changed before the next run: the names are looked up afresh.
    query.Close();
    // The alias 序号 stood for the number before and now stands for the summary, so a lookup kept
    // from the first run would give 1 instead of the text.
    dataSet->GetFieldAliases()->SetText(QStringLiteral("no=编号\r\nsummary=序号"));
    report->DataSets()->Initialize();
    dataSet->First();
    EXPECT_EQ(dataSet->Value(QStringLiteral("编号")).AsInteger(), 1);
    EXPECT_EQ(dataSet->Value(QStringLiteral("序号")).AsString(), QStringLiteral("摘要1"));
    report->DataSets()->Finalize();

    // A dataset outside every report's list reports nowhere.
    TzmoDBDataset loose(nullptr);
    // With no report there is no error list to write to, so an unknown name has to give Null
    // without failing.
    loose.SetDataSet(&query);
    EXPECT_TRUE(VarIsNull(loose.Value(QStringLiteral("nothing"))));
}

TEST_F(DBDataSet, FieldClassesGiveTheirValues)
{
    report->DataSets()->Initialize();
    dataSet->First();
    // Moves to row 2, whose big value is 5000000002 and whose note is Null.
    dataSet->Next();
    const Variant big = dataSet->Value(QStringLiteral("big"));
    EXPECT_EQ(VarType(big), varInt64);
    EXPECT_EQ(big.AsInt64(), 5000000002LL);
    EXPECT_EQ(dataSet->DisplayText(QStringLiteral("summary")), QStringLiteral("摘要2"));
    EXPECT_TRUE(VarIsNull(dataSet->Value(QStringLiteral("note"))));
    report->DataSets()->Finalize();

    TMemDataSet amounts(nullptr);
    amounts.AddColumn(QStringLiteral("amount"), ftFMTBcd);
    // Currency counts in ten-thousandths, so the raw 123456 is 12.3456. Comparing raw values shows
    // that no decimal place is lost on the way.
    amounts.AddRow({Variant(Currency::FromRaw(123456))});
    amounts.AddRow({Null()});
    TzmoDBDataset money(nullptr);
    money.SetDataSet(&amounts);
    money.First();
    const Variant amount = money.Value(QStringLiteral("amount"));
    EXPECT_EQ(VarType(amount), varCurrency);
    EXPECT_EQ(amount.AsCurrency().Value, 123456);
    money.Next();
    EXPECT_TRUE(VarIsNull(money.Value(QStringLiteral("amount"))));
}

// Before the run opens it, a dataset's widths come from the definitions of
// its columns; a column without a usable one, or a source that fails, gives
// ten characters.
TEST_F(DBDataSet, DisplayWidthOfAClosedDataSetComesFromItsDefinitions)
{
    // The query has to be closed here, or the widths could come from open fields instead of the
    // definitions.
    ASSERT_FALSE(query.GetActive());
    TMemDataSet kinds(nullptr);
    kinds.AddColumn(QStringLiteral("code"), ftString, 8);
    kinds.AddColumn(QStringLiteral("posted"), ftDateTime);
    kinds.AddColumn(QStringLiteral("serial"), ftLargeint);
    kinds.AddColumn(QStringLiteral("rate"), ftFloat);
    TzmoDBDataset memory(nullptr);
    memory.SetDataSet(&kinds);
    // The field name's case does not matter, and a text column gives its defined size: 50 for
    // summary, 8 for code. Dates give 20 and 64-bit integers 15, while plain integers, floats and
    // unknown names give ten.
    const std::tuple<TzmoDBDataset*, const char*, Integer> cases[] = {
        {dataSet, "summary", 50}, {dataSet, "SUMMARY", 50}, {dataSet, "no", 10}, {dataSet, "big", 10},
        {dataSet, "missing", 10}, {&memory, "code", 8},     {&memory, "posted", 20}, {&memory, "serial", 15},
        {&memory, "rate", 10},
    };
    for (const auto& [owner, name, width] : cases)
        EXPECT_EQ(owner->DisplayWidth(QString::fromLatin1(name)), width) << name;
    EXPECT_FALSE(query.GetActive()) << "the definitions are read without opening";

    TADOQuery broken(nullptr);
    broken.SetConnection(&connection);
    broken.SQL()->SetText(QStringLiteral("SELECT summary FROM no_such_table"));
    // The table named in the query does not exist, so reading its definitions raises an error,
    // which DisplayWidth has to turn into the default.
    TzmoDBDataset failing(nullptr);
    failing.SetDataSet(&broken);
    EXPECT_EQ(failing.DisplayWidth(QStringLiteral("summary")), 10) << "a failing source counts as ten";
}

TEST_F(DBDataSet, HandlersAreChainedAndPutBack)
{
    int opened = 0, closing = 0;
    // The handlers are set before Initialize, so that it finds them and chains its own to them;
    // assigning one afterwards would replace the dataset's hook.
    query.AfterOpen = [&](TDataSet*) { ++opened; };
    query.BeforeClose = [&](TDataSet*) { ++closing; };
    report->DataSets()->Initialize();
    query.Open();
    EXPECT_EQ(opened, 1);
    // The query was opened directly, not through the dataset, so the hook on its opening must have
    // filled the field list.
    EXPECT_TRUE(dataSet->FieldList()->IndexOf(QStringLiteral("summary")) >= 0);
    dataSet->First();
    query.Close();
    EXPECT_EQ(closing, 1);
    // Closing the query in the middle of a run also has to clear the dataset's note that it is
    // open.
    EXPECT_FALSE(dataSet->OpenedForRun);
    report->DataSets()->Finalize();
    // After Finalize one more opening and closing must raise each counter by exactly one: the
    // original handlers are back and are called once.
    query.Open();
    query.Close();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(closing, 2);
    ASSERT_TRUE(query.AfterOpen);
    // The five names are the five columns of the query, kept from the run.
    EXPECT_EQ(dataSet->FieldList()->GetCount(), 5); // not rebuilt by the query's own open any more
}

TEST_F(DBDataSet, WithoutAPlatformDataSetInitializeFails)
{
    dataSet->SetDataSet(nullptr);
    try {
        dataSet->Initialize();
        // Reached only when Initialize returns normally; without it a missing exception would pass
        // unnoticed.
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("DataSet DS1 is not connected to data"));
    }
    TDataSource source(nullptr);
    source.SetDataSet(&query);
    // A data source is a second way to reach a query, and ActiveDataSet looks through it. Setting
    // a dataset directly afterwards drops the source, so the two are not in force together.
    dataSet->SetDataSource(&source);
    EXPECT_EQ(dataSet->ActiveDataSet(), &query);
    dataSet->SetDataSet(&query);
    EXPECT_EQ(dataSet->GetDataSource(), nullptr);
}

TEST_F(DBDataSet, BlobsGoToStreamsAndLines)
{
    TMemDataSet pictures(nullptr);
    pictures.AddColumn(QStringLiteral("data"), ftBlob);
    pictures.AddColumn(QStringLiteral("n"), ftInteger);
    // Five characters, a two-byte line break and five more make the 12 bytes expected in the
    // stream.
    pictures.AddRow({Variant(String::fromLatin1("line1\r\nline2")), 1});
    TzmoDBDataset blobs(nullptr);
    blobs.SetDataSet(&pictures);
    blobs.First();
    EXPECT_TRUE(blobs.IsBlobField(QStringLiteral("data")));
    EXPECT_FALSE(blobs.IsBlobField(QStringLiteral("n")));
    TMemoryStream stream;
    blobs.AssignBlobTo(QStringLiteral("data"), &stream);
    EXPECT_EQ(stream.GetSize(), 12);
    // The stream is handed back at its start, so a reader can use it without seeking first.
    EXPECT_EQ(stream.GetPosition(), 0);
    TWideStrings lines;
    blobs.AssignBlobTo(QStringLiteral("data"), &lines);
    EXPECT_EQ(lines.GetCount(), 2);
    TMemoryStream untouched;
    // An unknown field and a field that is not a blob must both leave the target as it was,
    // without an exception.
    blobs.AssignBlobTo(QStringLiteral("nothing"), &untouched);
    blobs.AssignBlobTo(QStringLiteral("n"), &untouched);
    EXPECT_EQ(untouched.GetSize(), 0);
}

TEST(DBDataSetStorage, ReportWritesItsDataSetsAndVariablesAsPropData)
{
    // Needs no database: the report and the dataset only have to share a form and be named.
    TComponent form(nullptr);
    auto* ds = new TzmoDBDataset(&form);
    ds->SetName(QStringLiteral("DS1"));
    auto* report = new TzmoReport(&form);
    report->DataSets()->Add(ds);
    report->Variables()->SetVariable(QStringLiteral("V1"), QStringLiteral("1 + 2"));
    TMemoryStream stream;
    report->SaveToStream(&stream);
    // The byte array is built from the pointer and the size because the stream's memory has no
    // terminating zero to rely on.
    const QByteArray bytes(static_cast<const char*>(stream.GetMemory()), stream.GetSize());
    // The adjacent literals join into one string that must appear unbroken, so a change in the
    // order or coding of the stored lists fails here.
    EXPECT_TRUE(bytes.contains(
        " PropData=\"08446174617365747301010C2000000020446174615365743D224453312220446174615365744E616D653D2244533122"
        "0000095661726961626C657301010C18000000204E616D653D225631222056616C75653D2231202B2032220000055374796C650100\""))
        << bytes.toStdString();
}
