// The engine's run over rows of a SQLite table: the checks before the
// first page, dialogs, failures, the data loop, details, passes and groups.
#include "EngineFixture.h"

#include "StdCtrls.h"
#include "kv_iinterpreter.h"
#include "zmoClassDialog.h"

#include <map>

namespace {

// A minimal dialog control around a TEdit, which gives the dialog page of the cancelled-dialog
// test something to hold.
class TEngineTestEdit : public TzmoDialogControl {
    T_CLASS(TEngineTestEdit, TzmoDialogControl)
public:
    explicit TEngineTestEdit(TComponent* AOwner) : TzmoDialogControl(AOwner) { SetControl(new TEdit(nullptr)); }
};

// Build lays out one report page and keeps its bands in the members, so that a test can change
// single properties before it runs the engine. Tests go through Prepare or PrepareReport, or call
// PrepareScript and then the engine's Run directly when they check Run's own result or an
// exception that leaves it.
class EngineRun : public TEngineFixture {
protected:
    // Page1 with a page header, a title, a master band over the rows of t
    // and a page footer; the bands hold one memo each.
    void Build(Integer Rows)
    {
        FillRows(Rows);
        // The order by no makes record n the row with no = n, which the expected texts such as
        // "1", "2", "3" rely on.
        rows = Query(QStringLiteral("Rows"), QStringLiteral("SELECT * FROM t ORDER BY no"));
        page = AddPage(QStringLiteral("Page1"));
        title = AddBand<TzmoReportTitle>(page, QStringLiteral("Title1"), 0, 40);
        AddMemo(title, QStringLiteral("TitleMemo"), 0, 0, QStringLiteral("Title"));
        pageHeader = AddBand<TzmoPageHeader>(page, QStringLiteral("PageHeader1"), 50, 30);
        header = AddBand<TzmoHeader>(page, QStringLiteral("Header1"), 90, 30);
        master = AddMaster(page, QStringLiteral("MasterData1"), 130, 100, rows);
        AddMemo(master, QStringLiteral("No"), 0, 0, QStringLiteral("[Rows.\"no\"]"));
        pageFooter = AddBand<TzmoPageFooter>(page, QStringLiteral("PageFooter1"), 900, 30);
        AddMemo(pageFooter, QStringLiteral("PageNo"), 0, 0, QStringLiteral("[Page#]"));
    }
    Integer Opened() const { return opened; }
    void CountOpens(TzmoDataSet* DataSet)
    {
        // This takes the dataset's OnOpen slot and would replace a handler set before. The count
        // is not reset by Build.
        DataSet->OnOpen = [this](TObject*) { ++opened; };
    }

    TzmoDBDataset* rows = nullptr;
    TzmoReportPage* page = nullptr;
    TzmoBand* title = nullptr;
    TzmoBand* pageHeader = nullptr;
    TzmoBand* header = nullptr;
    TzmoDataBand* master = nullptr;
    TzmoBand* pageFooter = nullptr;
    Integer opened = 0;
};

} // namespace

// The plain case: three rows give three master lines on one page, and Running is false again once
// the run is over.
TEST_F(EngineRun, TheReportsEngineBuildsPagesThroughPrepareReport)
{
    Build(3);
    report->GetEngineOptions()->RestoreAfterRun = true;
    ASSERT_TRUE(Prepare());
    EXPECT_EQ(report->Engine()->ClassName(), QStringLiteral("TzmoEngine"));
    EXPECT_EQ(Texts(QStringLiteral("No")), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(Texts(QStringLiteral("PageNo")), QStringList{"1"});
    EXPECT_FALSE(report->Engine()->Running);
}

TEST_F(EngineRun, DataSetClashesAndTreeErrorsStopBeforeAnyPage)
{
    struct TCase {
        const char* Name;
        // The actions capture this and not the pointers, so they use the rows and page of the
        // Build that ran just before them.
        std::function<void()> Arrange;
        const char* Message;
    };
    const TCase cases[] = {
        {"report and page", [this] { report->SetDataSet(rows), page->SetDataSet(rows); },
         "Cannot use the same dataset for Report.DataSet and Page.DataSet"},
        {"report and band", [this] { report->SetDataSet(rows); },
         "Cannot use the same dataset for Report.DataSet and Band.DataSet"},
        {"page and band", [this] { page->SetDataSet(rows); },
         "Cannot use the same dataset for Page.DataSet and Band.DataSet"},
        {"footer without group", [this] { AddBand<TzmoGroupFooter>(page, QStringLiteral("GF"), 600, 20); }, "GF"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases need separate reports, so the fixture is torn down and set up again by hand.
        // The first round drops the one the framework made, and the last one is left for the
        // framework to tear down. Build then renews the pointers, which would otherwise point into
        // the old report.
        TearDown();
        SetUp();
        Build(2);
        CountOpens(rows);
        c.Arrange();
        ASSERT_TRUE(report->PrepareScript());
        EXPECT_FALSE(report->Engine()->Run());
        EXPECT_EQ(PageCount(), 0);
        // The checks have to come before the data is touched: a refused report has neither a page
        // nor an opened dataset, and exactly one error.
        EXPECT_EQ(Opened(), 0);
        EXPECT_EQ(report->Errors()->GetCount(), 1);
        EXPECT_TRUE(report->Errors()->GetText().contains(QString::fromUtf8(c.Message)))
            << report->Errors()->GetText().toStdString();
    }
}

TEST_F(EngineRun, CancelledDialogsEndTheRunAfterOnStopReport)
{
    Build(2);
    auto* dialog = new TzmoDialogPage(report);
    dialog->SetName(QStringLiteral("Dialog1"));
    (new TEngineTestEdit(dialog))->SetName(QStringLiteral("Edit1"));
    report->GetScriptText()->SetText(QStringLiteral(
        "var Log: String;\r\n"
        "procedure Start(Sender: TObject); begin Log := Log + 'start;' end;\r\n"
        "procedure Stop(Sender: TObject); begin Log := Log + 'stop;' end;\r\n"
        "begin end."));
    report->OnStartReport = QStringLiteral("Start");
    report->OnStopReport = QStringLiteral("Stop");
    QStringList shown;
    // The handler stands in for showing the dialog: it notes the page's name and answers with
    // Cancel, which makes PrepareReport return false.
    report->Engine()->OnRunDialog = [&](TzmoDialogPage* Page) {
        shown << Page->GetName();
        Page->SetModalResult(mrCancel);
    };
    EXPECT_FALSE(report->PrepareReport());
    EXPECT_EQ(shown, QStringList{"Dialog1"});
    EXPECT_EQ(PageCount(), 0);
    // The log is read back from the script after the run. "start;stop;" shows that the stop event
    // still follows the start event when the dialog is cancelled before a page exists.
    EXPECT_EQ(VarToStr(report->Script()->Find(QStringLiteral("Log"))->GetValue()), QStringLiteral("start;stop;"));
    EXPECT_FALSE(rows->OpenedForRun);

    // A report's own dialog procedure answers through its var argument.
    report->GetScriptText()->SetText(QStringLiteral(
        "var Answer: Boolean;\r\n"
        "procedure Dialogs(var Ok: Boolean); begin Ok := Answer end;\r\n"
        "begin end."));
    // The new script has no Start and Stop procedures, so the event names must go before it runs.
    report->OnStartReport = String();
    report->OnStopReport = String();
    // The blanks around the name are deliberate: the procedure must be found despite them.
    report->OnRunDialogs = QStringLiteral(" Dialogs ");
    shown.clear();
    // Nothing assigns Answer in this script, so Ok comes back False and the run is refused just as
    // by a cancelled dialog.
    EXPECT_FALSE(report->PrepareReport());
    report->GetScriptText()->SetText(QStringLiteral(
        "var Answer: Boolean;\r\n"
        "procedure Dialogs(var Ok: Boolean); begin Ok := Answer end;\r\n"
        "begin Answer := True end."));
    // The main part of the script has set Answer by the time Dialogs is called, so the same
    // procedure now lets the run go on.
    EXPECT_TRUE(report->PrepareReport());
    // With a dialog procedure of its own the report does not go through OnRunDialog, so the list
    // cleared above stays empty.
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(PageCount(), 1);
}

// An exception from a handler has to reach Run's caller, but the engine must first undo its state:
// Running is false again and the dataset is no longer held open for the run.
TEST_F(EngineRun, AnExceptionFromAnEventPassesThroughRunAndTheEndStillRuns)
{
    Build(3);
    report->OnBeforePrint = [](TzmoReportComponent* Object) {
        if (Object->GetName() == u"MasterData1")
            throw Exception(QStringLiteral("handler failed"));
    };
    ASSERT_TRUE(report->PrepareScript());
    EXPECT_THROW(report->Engine()->Run(), Exception);
    EXPECT_FALSE(report->Engine()->Running);
    EXPECT_FALSE(rows->OpenedForRun);
}

TEST_F(EngineRun, AnExceptionFromClosingTheDataPassesThroughRunAndTheRunEnds)
{
    Build(3);
    // With this set, the end of the run closes the data source, and so the failing OnClose is
    // reached after the rows are printed.
    rows->CloseDataSource = true;
    rows->OnClose = [](TObject*) { throw Exception(QStringLiteral("close failed")); };
    ASSERT_TRUE(report->PrepareScript());
    EXPECT_THROW(report->Engine()->Run(), Exception);
    EXPECT_FALSE(report->Engine()->Running);
    // The failure comes after the data loop, so the three printed rows are still on the prepared
    // pages.
    EXPECT_EQ(Texts(QStringLiteral("No")), (QStringList{"1", "2", "3"}));
}

// A dataset the band and its memo use but the report does not list is let
// go after each run like the listed ones: the application may close and
// open its query between runs, and the next run reads the fields it has
// then.
TEST_F(EngineRun, AnUnlistedDataSetIsLetGoAfterEachRun)
{
    Build(3);
    // Clearing the list removes the report's own link to the dataset. The master band keeps its
    // reference, and the memo gets one through the dataset and field set below.
    report->DataSets()->Clear();
    auto* no = static_cast<TzmoMemoView*>(report->FindObject(QStringLiteral("No")));
    no->SetDataSet(rows);
    no->SetDataField(QStringLiteral("no"));
    // The query is fetched before the runs, so the checks and the reopening below work on the same
    // object that the engine had its handlers on.
    TDataSet* query = rows->ActiveDataSet();
    for (int run = 1; run <= 2; ++run) {
        ASSERT_TRUE(Prepare()) << "run " << run;
        EXPECT_EQ(Texts(QStringLiteral("No")), (QStringList{"1", "2", "3"})) << "run " << run;
        EXPECT_FALSE(rows->OpenedForRun) << "run " << run;
        EXPECT_FALSE(query->AfterOpen) << "the run's handlers are taken off";
        // Reopening may give the query new field objects, so a field kept from run 1 would be
        // stale in run 2. That is why the loop runs twice.
        query->Close();
        query->Open();
    }
}

// The application may free a band's dataset from the event of a record:
// the band's records end there.
TEST_F(EngineRun, ADataSetFreedByARecordsEventEndsItsRecords)
{
    Build(5);
    // The memo shows the line number because a field of the dataset could no longer be read once
    // the dataset is gone.
    static_cast<TzmoMemoView*>(report->FindObject(QStringLiteral("No")))->SetText(QStringLiteral("[Line#]"));
    int shown = 0;
    // The name test comes first, so shown counts master records alone and the delete happens once,
    // at record 2. That record still prints, which gives the lines "1" and "2". The rows member
    // dangles from then on and must not be used again in this test.
    report->OnBeforePrint = [&](TzmoReportComponent* Object) {
        if (Object == master && ++shown == 2)
            delete rows;
    };
    ASSERT_TRUE(report->PrepareScript());
    EXPECT_TRUE(report->Engine()->Run());
    EXPECT_EQ(Texts(QStringLiteral("No")), (QStringList{"1", "2"}));
}

// An empty dataset is no error, so Prepare succeeds both times. Without PrintIfEmpty there is no
// page at all; with it the title, page header and page footer print once, while the data header
// and master band stay out.
TEST_F(EngineRun, EmptyDataPrintsTheFrameOnlyWhenPrintIfEmpty)
{
    Build(0);
    report->GetEngineOptions()->PrintIfEmpty = false;
    ASSERT_TRUE(Prepare());
    EXPECT_EQ(PageCount(), 0);

    report->GetEngineOptions()->PrintIfEmpty = true;
    ASSERT_TRUE(Prepare());
    ASSERT_EQ(PageCount(), 1);
    EXPECT_EQ(PerPage(QStringLiteral("Title1")), std::vector<Integer>{1});
    EXPECT_EQ(PerPage(QStringLiteral("PageHeader1")), std::vector<Integer>{1});
    EXPECT_EQ(PerPage(QStringLiteral("PageFooter1")), std::vector<Integer>{1});
    EXPECT_EQ(PerPage(QStringLiteral("Header1")), std::vector<Integer>{0});
    EXPECT_EQ(PerPage(QStringLiteral("MasterData1")), std::vector<Integer>{0});
}

TEST_F(EngineRun, RowCountLimitsTheRecords)
{
    Build(10);
    master->SetRowCount(5);
    ASSERT_TRUE(Prepare());
    EXPECT_EQ(Texts(QStringLiteral("No")), (QStringList{"1", "2", "3", "4", "5"}));
}

// The memo prints "A" on the first row and blanks the repeats. The value remembered from the last
// row must be dropped before the next run or pass, or its first row would be blank too. Two runs
// in single and two in double pass cover both.
TEST_F(EngineRun, RepeatedValuesAreSuppressedAfreshInEachRunAndPass)
{
    Build(3);
    AddMemo(master, QStringLiteral("Same"), 100, 0, QStringLiteral("A"))->SuppressRepeated = true;
    for (const bool doublePass : {false, true}) {
        report->GetEngineOptions()->DoublePass = doublePass;
        for (Integer run = 1; run <= 2; ++run) {
            ASSERT_TRUE(Prepare());
            EXPECT_EQ(Texts(QStringLiteral("Same")), (QStringList{"A", "", ""}))
                << "double pass " << doublePass << ", run " << run;
        }
    }
}

TEST_F(EngineRun, MastersPrintTheirDetailsAndPrintIfDetailEmptyDecidesAboutTheOthers)
{
    Build(3);
    // Master 1 has two details, master 3 one, master 2 none.
    const std::map<Integer, std::vector<Integer>> amounts{{1, {11, 12}}, {3, {31}}};
    auto* detailSet = new TzmoUserDataSet(owner.get());
    detailSet->SetName(QStringLiteral("Details"));
    detailSet->GetFields()->SetText(QStringLiteral("amount"));
    // Looks up the amounts of the master's current record, so the detail dataset follows the
    // master without a link of its own. A master missing from the map, such as 2, gives an empty
    // list.
    const auto ofMaster = [&]() -> std::vector<Integer> {
        const auto found = amounts.find(rows->Value(QStringLiteral("no")).AsInteger());
        return found == amounts.end() ? std::vector<Integer>{} : found->second;
    };
    // RecNo counts from 0. For master 1 it runs over 0 and 1, giving 11 and 12, and the end is
    // reported at 2; for master 2 the end is reported at once. The value handler indexes without a
    // check and relies on this end test.
    detailSet->OnCheckEOF = [&](TObject*, bool& Eof) { Eof = detailSet->RecNo() >= Integer(ofMaster().size()); };
    detailSet->OnGetValue = [&](const String&, Variant& Value) { Value = ofMaster()[size_t(detailSet->RecNo())]; };
    report->DataSets()->Add(detailSet);
    auto* detail = AddBand<TzmoDetailData>(page, QStringLiteral("DetailData1"), 240, 20);
    detail->SetDataSet(detailSet);
    AddMemo(detail, QStringLiteral("Detail"), 0, 0, QStringLiteral("[Details.\"amount\"]"));

    ASSERT_TRUE(Prepare());
    // Master 2 has no details and is left out, although it has a record of its own. The switch
    // below brings it back without changing the detail lines.
    EXPECT_EQ(Texts(QStringLiteral("No")), (QStringList{"1", "3"}));
    EXPECT_EQ(Texts(QStringLiteral("Detail")), (QStringList{"11", "12", "31"}));

    master->PrintIfDetailEmpty = true;
    ASSERT_TRUE(Prepare());
    EXPECT_EQ(Texts(QStringLiteral("No")), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(Texts(QStringLiteral("Detail")), (QStringList{"11", "12", "31"}));
}

// Setting Terminated is not a failure: Prepare still returns true. The request comes before record
// 3 prints, and that record is still finished.
TEST_F(EngineRun, TerminatedEndsTheRunWithThePagesSoFar)
{
    Build(10);
    Integer records = 0;
    report->OnBeforePrint = [&](TzmoReportComponent* Object) {
        if (Object == master && ++records == 3)
            report->SetTerminated(true);
    };
    EXPECT_TRUE(Prepare());
    EXPECT_EQ(Texts(QStringLiteral("No")), (QStringList{"1", "2", "3"}));
}

TEST_F(EngineRun, ObjectsOutsideBandsAppearOnTheFirstPageOfEachPageBody)
{
    Build(20);
    AddMemo(page, QStringLiteral("Stamp"), 50, 500, QStringLiteral("stamp"));
    ASSERT_TRUE(Prepare());
    const Integer pages = PageCount();
    ASSERT_GT(pages, 1);
    std::vector<Integer> once(size_t(pages), 0);
    once[0] = 1;
    EXPECT_EQ(PerPage(QStringLiteral("Stamp")), once);
    const TDumpLine stamp = Lines(QStringLiteral("Stamp")).at(0);
    EXPECT_EQ(stamp.Left, 50);
    EXPECT_EQ(stamp.Top, 500);
    EXPECT_EQ(stamp.Text, QStringLiteral("stamp"));

    // A page over a dataset has a page body per record, each with its stamp
    // on its own first page.
    page->SetDataSet(Query(QStringLiteral("Two"), QStringLiteral("SELECT 1 UNION ALL SELECT 2")));
    ASSERT_TRUE(Prepare());
    const std::vector<TDumpLine> stamps = Lines(QStringLiteral("Stamp"));
    ASSERT_EQ(stamps.size(), 2u);
    EXPECT_EQ(stamps[0].Page, 0);
    // The first body takes pages 0 to pages - 1, so the second starts at index pages.
    EXPECT_EQ(stamps[1].Page, pages);
    EXPECT_EQ(PageCount(), 2 * pages);

    // An event that raises while the page's objects are out leaves them
    // with their page.
    TzmoComponent* source = report->FindObject(QStringLiteral("Stamp"));
    report->OnBeforePrint = [source](TzmoReportComponent* Object) {
        if (Object == source)
            throw Exception(QStringLiteral("stamp failed"));
    };
    ASSERT_TRUE(report->PrepareScript());
    EXPECT_THROW(report->Engine()->Run(), Exception);
    EXPECT_EQ(source->Parent(), page);
    // A count of exactly one rules out both a lost object and one put back twice.
    EXPECT_EQ(std::count(page->Objects().begin(), page->Objects().end(), source), 1);
}

TEST_F(EngineRun, OnlyTheReportsFirstPageIsItsFirstPageEvenWhenSkipped)
{
    // A first page that does not print (invisible, or a subreport's) still
    // ends the report's first page: the page after it is not the first.
    TzmoReportPage* skipped = AddPage(QStringLiteral("Skipped"));
    skipped->SetVisible(false);
    Build(3);
    std::vector<bool> seen;
    // The flag is noted at each master record, while the engine is on Page1. Three records give
    // three entries, expected to be false.
    report->OnBeforePrint = [&](TzmoReportComponent* Object) {
        if (Object == master)
            seen.push_back(Engine()->FirstReportPage);
    };
    ASSERT_TRUE(Prepare());
    EXPECT_EQ(seen, std::vector<bool>(3, false));

    // Now the page is visible but belongs to a subreport in the title, the second way to be
    // skipped.
    skipped->SetVisible(true);
    auto* subreport = new TzmoSubreport(title);
    subreport->SetName(QStringLiteral("Sub1"));
    subreport->SetBounds(0, 0, 200, 20);
    subreport->SetPage(skipped);
    // The handler is still attached and would add to the entries of the first run.
    seen.clear();
    ASSERT_TRUE(Prepare());
    EXPECT_EQ(seen, std::vector<bool>(3, false));
}

// The total number of pages is not known until the first pass is over, so footers that print it
// need a second one. The aggregates must start again for that pass: 10 * (1 + ... + 20) is 2100,
// and adding up both passes would give 4200.
TEST_F(EngineRun, TheSecondPassKnowsTheTotalAndRestartsTheAggregates)
{
    Build(20);
    report->GetEngineOptions()->DoublePass = true;
    pageFooter->Objects()[0]->SetWidth(300);
    static_cast<TzmoMemoView*>(pageFooter->Objects()[0])
        ->SetText(QStringLiteral("Page [Page#] of [Engine.TotalPages], [Page]/[TotalPages]"));
    auto* summary = AddBand<TzmoReportSummary>(page, QStringLiteral("Summary1"), 800, 30);
    AddMemo(summary, QStringLiteral("Total"), 0, 0, QStringLiteral("[SUM(<Rows.\"amount\">, MasterData1)]"));
    ASSERT_TRUE(Prepare());
    const Integer pages = PageCount();
    ASSERT_GT(pages, 1);
    QStringList expected;
    // The first arg fills both places marked %1 and the second both marked %2; with two pages the
    // first text is "Page 1 of 2, 1/2".
    for (Integer i = 1; i <= pages; ++i)
        expected << QStringLiteral("Page %1 of %2, %1/%2").arg(i).arg(pages);
    EXPECT_EQ(Texts(QStringLiteral("PageNo")), expected);
    // 10 + 20 + ... + 200, counted once.
    EXPECT_EQ(Texts(QStringLiteral("Total")), QStringList{"2100"});
}

// This test moves the dataset by hand, without an engine run, and so it has to call Initialize
// before and Finalize after. The position goes 3, 2, 3, and one more Next past the last record
// reports the end.
TEST_F(EngineRun, PriorThenNextComesBackToTheSameRecord)
{
    Build(3);
    report->DataSets()->Initialize();
    rows->First();
    rows->Next();
    rows->Next();
    EXPECT_EQ(rows->Value(QStringLiteral("no")).AsInteger(), 3);
    rows->Prior();
    EXPECT_EQ(rows->Value(QStringLiteral("no")).AsInteger(), 2);
    rows->Next();
    EXPECT_EQ(rows->Value(QStringLiteral("no")).AsInteger(), 3);
    rows->Next();
    EXPECT_TRUE(rows->Eof());
    report->DataSets()->Finalize();
}

namespace {

// Rows 1 .. 5 in the groups a, a, b, c, c: a group header showing the
// group, the master band and a group footer adding up the amounts.
class EngineGroups : public EngineRun {
protected:
    void BuildGroups()
    {
        // With amounts of 10 times the row number, the groups add up to 10 + 20 = 30, 30 and 40 +
        // 50 = 90.
        FillRows(5, {"a", "a", "b", "c", "c"});
        rows = Query(QStringLiteral("Rows"), QStringLiteral("SELECT * FROM t ORDER BY no"));
        page = AddPage(QStringLiteral("Page1"));
        group = AddBand<TzmoGroupHeader>(page, QStringLiteral("GroupHeader1"), 100, 20);
        group->Condition = QStringLiteral("<Rows.\"grp\">");
        AddMemo(group, QStringLiteral("G"), 0, 0, QStringLiteral("[Rows.\"grp\"]"));
        master = AddMaster(page, QStringLiteral("MasterData1"), 130, 20, rows);
        AddMemo(master, QStringLiteral("No"), 0, 0, QStringLiteral("[Rows.\"no\"]"));
        footer = AddBand<TzmoGroupFooter>(page, QStringLiteral("GroupFooter1"), 160, 20);
        AddMemo(footer, QStringLiteral("S"), 0, 0, QStringLiteral("[SUM(<Rows.\"amount\">, MasterData1)]"));
    }
    // The texts of the group header, master and footer memos in output
    // order, as "G:a", "No:1", "S:30".
    QStringList Sequence() const
    {
        // Dumped names end in a dot and the memo's name. Matching the dot as well keeps a longer
        // name with the same ending from being taken for G, No or S.
        QStringList list;
        for (const TDumpLine& line : Lines())
            for (const char* name : {"G", "No", "S"})
                if (line.Name.endsWith(u'.' + QString::fromLatin1(name)))
                    list << QString::fromLatin1(name) + u':' + line.Text;
        return list;
    }
    // The Tag of every group header on the prepared pages.
    std::vector<Integer> Tags() const
    {
        std::vector<Integer> tags;
        for (Integer i = 0; i < PageCount(); ++i)
            for (TzmoComponent* object : report->PreviewPages()->GetPage(i)->AllObjects())
                if (dynamic_cast<TzmoGroupHeader*>(object))
                    tags.push_back(object->GetTag());
        return tags;
    }

    TzmoGroupHeader* group = nullptr;
    TzmoGroupFooter* footer = nullptr;
};

} // namespace

TEST_F(EngineGroups, AChangeClosesTheOldGroupBeforeTheNewHeader)
{
    BuildGroups();
    ASSERT_TRUE(Prepare());
    EXPECT_EQ(Sequence(), (QStringList{"G:a", "No:1", "No:2", "S:30", "G:b", "No:3", "S:30", "G:c", "No:4", "No:5",
                                       "S:90"}));

    // A group of one record shows no footer, and its total starts again.
    footer->HideIfSingleDataRecord = true;
    ASSERT_TRUE(Prepare());
    EXPECT_EQ(Sequence(),
              (QStringList{"G:a", "No:1", "No:2", "S:30", "G:b", "No:3", "G:c", "No:4", "No:5", "S:90"}));
}

TEST_F(EngineGroups, TheDrillDownStateDecidesWhatAGroupShows)
{
    BuildGroups();
    group->DrillDown = true;
    ASSERT_TRUE(Prepare());
    EXPECT_EQ(Sequence(), (QStringList{"G:a", "G:b", "G:c"}));
    // The tags number the groups in printing order. A group's number after the band's name makes
    // its key in the drill state.
    EXPECT_EQ(Tags(), (std::vector<Integer>{1, 2, 3}));

    // This is the key of the second group, b. A listed group differs from the default, which is
    // closed here, so b alone shows its row and footer.
    report->DrillState()->Add(QStringLiteral("GroupHeader1.2"));
    ASSERT_TRUE(Prepare());
    EXPECT_EQ(Sequence(), (QStringList{"G:a", "G:b", "No:3", "S:30", "G:c"}));

    // The default turns to open while the list stays as it is, so the same entry now closes b and
    // leaves a and c open.
    group->ExpandDrillDown = true;
    ASSERT_TRUE(Prepare());
    EXPECT_EQ(Sequence(), (QStringList{"G:a", "No:1", "No:2", "S:30", "G:b", "G:c", "No:4", "No:5", "S:90"}));
}

TEST_F(EngineRun, AManualBuildPlacesBandsThroughTheEngine)
{
    Build(2);
    AddBand<TzmoReportSummary>(page, QStringLiteral("Summary1"), 800, 30);
    // The handler takes the place of the data loop, so the master band prints no row. Page1's own
    // frame is still the engine's work: title, page headers, footers and the closing summary.
    report->OnManualBuild = [&](TzmoPage*) {
        TzmoCustomEngine* engine = report->Engine();
        engine->ShowBand(header);
        engine->NewPage();
        engine->ShowBand(header);
    };
    ASSERT_TRUE(Prepare());
    ASSERT_EQ(PageCount(), 2);
    EXPECT_EQ(PerPage(QStringLiteral("Header1")), (std::vector<Integer>{1, 1}));
    EXPECT_EQ(PerPage(QStringLiteral("MasterData1")), (std::vector<Integer>{0, 0}));
    // The summary closes the last page only; the page header opens both.
    EXPECT_EQ(PerPage(QStringLiteral("Summary1")), (std::vector<Integer>{0, 1}));
    EXPECT_EQ(PerPage(QStringLiteral("PageHeader1")), (std::vector<Integer>{1, 1}));
    // The title is not repeated on page 2, so the header stands right below the page header of 30.
    EXPECT_EQ(Lines(QStringLiteral("Header1"))[1].Top, 30);
}

// The script's main part runs before the first page: output placed from it
// is refused with a message instead of reaching a page that is not there.
TEST_F(EngineRun, TheScriptsMainPartCannotOutputBeforeTheFirstPage)
{
    Build(3);
    // The call stands in the main part, which runs during PrepareReport with no page begun. It
    // must end in a readable error and a false result, with no page made.
    report->GetScriptText()->SetText(QStringLiteral("begin Engine.ShowBand(MasterData1) end."));
    EXPECT_FALSE(report->PrepareReport());
    EXPECT_EQ(PageCount(), 0);
    EXPECT_TRUE(report->Errors()->GetText().contains(QStringLiteral("only while the report runs")))
        << report->Errors()->GetText().toStdString();
}
