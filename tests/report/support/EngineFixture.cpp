/*
 * Runs a real report over a throwaway database and turns the prepared pages into values a test can
 * compare. SetUp has to come first, because the other helpers use the connection, the table t and
 * the report it makes. A test then fills rows, binds queries to bands, adds memos and calls
 * Prepare. After that Lines parses the text of Dump, the overload with a name filters it, and
 * PerPage and Texts work on the filtered lines.
 */
#include "EngineFixture.h"

#include "JetProvider.h"
#include "kv_iinterpreter.h"
#include "zmoReportLibrary.h"

void TEngineFixture::SetUp()
{
    kvscriptInitialization();
    InitializeReportLibrary();
    // A fresh database each time, also when a test sets up again.
    static Integer databases = 0;
    // The counter is static, so it runs on over all tests of the process: rows1.mdb, then
    // rows2.mdb. A second SetUp in one test shares the folder and would otherwise meet the file of
    // the first.
    const String file = folder.filePath(QStringLiteral("rows%1.mdb").arg(++databases));
    TJetDatabase::Create(file, QStringLiteral("pw"));
    connection.SetLoginPrompt(false);
    connection.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file
                                   + QStringLiteral(";Jet OLEDB:Database Password=pw"));
    Exec(QStringLiteral("CREATE TABLE t (no INTEGER, grp TEXT, amount REAL)"));
    report = new TzmoReport(owner.get());
    report->GetEngineOptions()->NewSilentMode = simSilent;
    report->GetEngineOptions()->RestoreAfterRun = false;
}

void TEngineFixture::TearDown()
{
    // The order matters: the old owner takes the report and the datasets with it while the queries
    // those datasets point to still exist, and the queries go before their connection closes. The
    // new empty owner lets SetUp run again.
    owner = std::make_unique<TComponent>(nullptr);
    queries.clear();
    connection.Close();
}

void TEngineFixture::Exec(const String& Sql)
{
    TADOQuery command(nullptr);
    command.SetConnection(&connection);
    command.SQL()->SetText(Sql);
    command.ExecSQL();
}

void TEngineFixture::FillRows(Integer Count, const QStringList& Groups)
{
    for (Integer no = 1; no <= Count; ++no) {
        // With the groups a and b, rows 1, 2 and 3 get a, b and a; row 3 has the amount 30.
        const String group = Groups.isEmpty() ? QStringLiteral("g") : Groups[(no - 1) % Groups.size()];
        Exec(QStringLiteral("INSERT INTO t VALUES (%1, '%2', %3)").arg(no).arg(group).arg(no * 10));
    }
}

TzmoDBDataset* TEngineFixture::Query(const String& Name, const String& Sql)
{
    auto query = std::make_unique<TADOQuery>(nullptr);
    query->SetConnection(&connection);
    query->SQL()->SetText(Sql);
    auto* dataSet = new TzmoDBDataset(owner.get());
    dataSet->SetName(Name);
    dataSet->SetDataSet(query.get());
    report->DataSets()->Add(dataSet);
    // The dataset keeps working with the pointer it got above: moving the unique_ptr, or growing
    // the vector, leaves the query itself where it is.
    queries.push_back(std::move(query));
    return dataSet;
}

TzmoReportPage* TEngineFixture::AddPage(const String& Name)
{
    auto* page = new TzmoReportPage(report);
    page->SetName(Name);
    page->SetPaperSize(9);
    page->SetOrientation(poPortrait);
    page->LeftMargin = page->RightMargin = page->TopMargin = page->BottomMargin = 10;
    return page;
}

TzmoMemoView* TEngineFixture::AddMemo(TzmoComponent* Parent, const String& Name, Extended Left, Extended Top,
                                      const String& Text, Extended Height)
{
    auto* memo = new TzmoMemoView(Parent);
    memo->SetName(Name);
    memo->SetBounds(Left, Top, 100, Height);
    memo->SetText(Text);
    return memo;
}

TzmoDataBand* TEngineFixture::AddMaster(TzmoReportPage* Page, const String& Name, Extended Top, Extended Height,
                                        TzmoDataSet* DataSet)
{
    auto* band = AddBand<TzmoMasterData>(Page, Name, Top, Height);
    band->SetDataSet(DataSet);
    return band;
}

bool TEngineFixture::Prepare()
{
    const bool result = report->PrepareReport();
    // ADD_FAILURE marks the test as failed without leaving it, so the caller still gets the
    // result.
    if (report->Errors()->GetCount() > 0)
        ADD_FAILURE() << report->Errors()->GetText().toStdString();
    return result;
}

std::vector<TDumpLine> TEngineFixture::Lines() const
{
    std::vector<TDumpLine> lines;
    for (const String& text : Dump().split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList parts = text.split(u' ');
        TDumpLine line;
        line.Page = parts.value(0).toInt();
        line.Name = parts.value(1);
        line.Left = parts.value(2).toDouble();
        line.Top = parts.value(3).toDouble();
        line.Width = parts.value(4).toDouble();
        line.Height = parts.value(5).toDouble();
        // The text is cut from the whole line, not from the parts, so its spaces survive: " u=two
        // words" gives "two words". Without the mark Text stays empty.
        const qsizetype text0 = text.indexOf(QStringLiteral(" u="));
        if (text0 >= 0)
            line.Text = text.mid(text0 + 3);
        lines.push_back(line);
    }
    return lines;
}

std::vector<TDumpLine> TEngineFixture::Lines(const String& Name) const
{
    std::vector<TDumpLine> lines;
    for (const TDumpLine& line : Lines())
        if (line.Name.endsWith(u'.' + Name))
            lines.push_back(line);
    return lines;
}

std::vector<Integer> TEngineFixture::PerPage(const String& Name) const
{
    // Starting from zeros keeps pages without the object in the result: one on the first and one
    // on the third page gives 1, 0, 1.
    std::vector<Integer> counts(size_t(PageCount()), 0);
    for (const TDumpLine& line : Lines(Name))
        ++counts[size_t(line.Page)];
    return counts;
}

QStringList TEngineFixture::Texts(const String& Name) const
{
    QStringList texts;
    for (const TDumpLine& line : Lines(Name))
        texts << line.Text;
    return texts;
}
