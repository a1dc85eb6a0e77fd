// Loading and saving report templates and prepared-report files, each
// beside a bare parse of the same bytes: a 1 MB template beside xmllint;
// templates of 100 to 10,000 objects (and a child template inheriting from
// a parent) and prepared reports of 10 to 1,000 pages beside
// QXmlStreamReader reading them into nothing. The per_object and per_page
// counters are the time of one object or page. Beside them, one band of
// 1,000 to 20,000 memos prepared in one row, 5,000 to 20,000 in rows of 50,
// and 10,000 to 40,000 in rows of 50 that wrap onto each other, two to
// eight deep (per_memo: the time of one memo), and a memo of 1,000 to
// 100,000 unclosed "[".
// Run offscreen: QT_QPA_PLATFORM=offscreen ./template_bench
#include "Forms.h"
#include "kv_iinterpreter.h"
#include "zmoClassBases.h"
#include "zmoNameIndex.h"
#include "zmoReportLibrary.h"
#include "zmoXML.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>

namespace {

std::unique_ptr<TzmoReport> QuietReport()
{
    auto report = std::make_unique<TzmoReport>(nullptr);
    report->GetEngineOptions()->NewSilentMode = simSilent;
    report->GetEngineOptions()->Unattended = true;
    return report;
}

// Pages of bands full of framed shapes and lines with fonts of their own,
// until the template passes 1 MB.
QByteArray MakeTemplate()
{
    auto report = QuietReport();
    QByteArray bytes;
    for (Integer p = 1; bytes.size() < 1024 * 1024; ++p) {
        auto* page = new TzmoReportPage(report.get());
        page->CreateUniqueName();
        for (Integer b = 0; b < 8; ++b) {
            auto* band = new TzmoMasterData(page);
            band->CreateUniqueName();
            band->SetBounds(0, 20 + b * 60, 700, 50);
            for (Integer v = 0; v < 60; ++v) {
                TzmoView* view = v % 3 == 0 ? static_cast<TzmoView*>(new TzmoLineView(band))
                                            : static_cast<TzmoView*>(new TzmoShapeView(band));
                view->CreateUniqueName();
                view->SetBounds(v * 11.5, 2, 10.25, 40);
                view->GetFrame()->SetTyp(TzmoFrameTypes{ftLeft, ftTop});
                view->GetFrame()->SetWidth(1 + v % 3);
                view->GetFont()->SetSize(8 + v % 5);
                view->GetFont()->SetName(v % 2 ? QStringLiteral("Arial") : QStringLiteral("宋体"));
            }
        }
        TMemoryStream stream;
        report->SaveToStream(&stream);
        bytes = QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
    }
    return bytes;
}

struct Workload {
    QTemporaryDir Dir;
    QByteArray Bytes = MakeTemplate();
    String FileName = Dir.filePath("bench.zmt");
    Workload()
    {
        TFileStream file(FileName, fmCreate);
        file.WriteBuffer(Bytes.constData(), Integer(Bytes.size()));
    }
};

const Workload& TheWorkload()
{
    static const Workload workload;
    return workload;
}

void Fill(TMemoryStream& Stream, const QByteArray& Bytes)
{
    Stream.WriteBuffer(Bytes.constData(), Integer(Bytes.size()));
    Stream.SetPosition(0);
}

void BM_XmlDocumentLoad(benchmark::State& state)
{
    const Workload& w = TheWorkload();
    for (auto _ : state) {
        TMemoryStream stream;
        Fill(stream, w.Bytes);
        TzmoXMLDocument document;
        document.LoadFromStream(&stream);
        benchmark::DoNotOptimize(document.Root()->Count());
    }
    state.SetBytesProcessed(state.iterations() * w.Bytes.size());
}

void BM_ReportLoad(benchmark::State& state)
{
    const Workload& w = TheWorkload();
    for (auto _ : state) {
        TMemoryStream stream;
        Fill(stream, w.Bytes);
        auto report = QuietReport();
        report->LoadFromStream(&stream);
        benchmark::DoNotOptimize(report->PagesCount());
    }
    state.SetBytesProcessed(state.iterations() * w.Bytes.size());
}

void BM_ReportSave(benchmark::State& state)
{
    const Workload& w = TheWorkload();
    TMemoryStream source;
    Fill(source, w.Bytes);
    auto report = QuietReport();
    report->LoadFromStream(&source);
    for (auto _ : state) {
        TMemoryStream stream;
        report->SaveToStream(&stream);
        benchmark::DoNotOptimize(stream.GetSize());
    }
    state.SetBytesProcessed(state.iterations() * w.Bytes.size());
}

// The whole xmllint run: its start-up is part of the figure.
void BM_Xmllint(benchmark::State& state)
{
    const Workload& w = TheWorkload();
    const QByteArray command = "xmllint --noout '" + w.FileName.toLocal8Bit() + "'";
    for (auto _ : state)
        if (std::system(command.constData()) != 0)
            state.SkipWithError("xmllint failed");
    state.SetBytesProcessed(state.iterations() * w.Bytes.size());
}

// ---------------------------------------------------------------------------
// Templates of N objects (pages, bands and memos with expressions), and
// prepared reports of N pages.

QByteArray Bytes(TMemoryStream& Stream)
{
    return QByteArray(static_cast<const char*>(Stream.GetMemory()), qsizetype(Stream.GetSize()));
}

QByteArray Saved(TzmoReport& Report)
{
    TMemoryStream stream;
    Report.SaveToStream(&stream);
    return Bytes(stream);
}

// Pages of ten bands of nine memos, named as the designer names them, until
// the report holds Objects objects more; the names start after Prefix.
void AddObjects(TzmoReport& Report, Integer Objects, const String& Prefix)
{
    const TzmoNameIndexScope index(&Report);
    Integer made = 0;
    Integer names = 0;
    const auto name = [&](const char* Stem) { return Prefix + QString::fromLatin1(Stem) + QString::number(++names); };
    while (made < Objects) {
        auto* page = new TzmoReportPage(&Report);
        page->SetName(name("Page"));
        ++made;
        for (Integer b = 0; b < 10 && made < Objects; ++b) {
            TzmoBand* band = b == 0   ? static_cast<TzmoBand*>(new TzmoPageHeader(page))
                             : b == 9 ? static_cast<TzmoBand*>(new TzmoPageFooter(page))
                                      : static_cast<TzmoBand*>(new TzmoMasterData(page));
            band->SetName(name("Band"));
            band->SetBounds(0, 20 + b * 100, 718, 90);
            ++made;
            for (Integer m = 0; m < 9 && made < Objects; ++m, ++made) {
                auto* memo = new TzmoMemoView(band);
                memo->SetName(name("Memo"));
                memo->SetBounds(m * 80, 4, 76, 20);
                memo->SetText(QStringLiteral("[Rows.\"Field%1\"] + [Line#] = [Sum(<Rows.\"Amount\">)]").arg(m));
                memo->HAlign = m % 2 ? haRight : haLeft;
                memo->GetFrame()->SetTyp(TzmoFrameTypes{ftLeft, ftTop});
                memo->GetFont()->SetSize(8 + m % 3);
            }
        }
    }
}

QByteArray MakeObjectTemplate(Integer Objects)
{
    auto report = QuietReport();
    AddObjects(*report, Objects, String());
    return Saved(*report);
}

// A child of a parent template that holds half the objects: it moves every
// fourth inherited memo and adds the other half of its own.
struct ChildTemplate {
    QByteArray Parent;
    QByteArray Child;
};

void LoadParentFrom(TzmoReport& Report, const QByteArray& Parent)
{
    Report.OnLoadTemplate = [Parent](TzmoReport* Into, const String&) {
        TMemoryStream stream;
        stream.WriteBuffer(Parent.constData(), Integer(Parent.size()));
        stream.SetPosition(0);
        Into->LoadFromStream(&stream);
    };
}

ChildTemplate MakeChildTemplate(Integer Objects)
{
    ChildTemplate made{MakeObjectTemplate(Objects / 2), QByteArray()};
    auto child = QuietReport();
    LoadParentFrom(*child, made.Parent);
    child->SetParentReport(QStringLiteral("parent.zmt"));
    Integer memos = 0;
    for (TzmoComponent* object : child->AllObjects())
        if (dynamic_cast<TzmoMemoView*>(object) && memos++ % 4 == 0)
            object->SetTop(object->GetTop() + 1);
    AddObjects(*child, Objects - Objects / 2, QStringLiteral("Own"));
    made.Child = Saved(*child);
    return made;
}

// Ten bands of memos per page: a page header, a master band over the rows
// and a page footer, with expressions in every memo.
std::unique_ptr<TzmoReport> PreparedReport(Integer Rows)
{
    auto report = QuietReport();
    auto* page = new TzmoReportPage(report.get());
    page->SetName(QStringLiteral("Page1"));
    page->SetPaperSize(9);
    page->SetOrientation(poPortrait);
    page->LeftMargin = page->RightMargin = page->TopMargin = page->BottomMargin = 10;
    const auto band = [&](TzmoBand* Band, const char* Name, Extended Top, Integer Memos, const String& Text) {
        Band->SetName(QString::fromLatin1(Name));
        Band->SetBounds(0, Top, 718, 30);
        for (Integer m = 0; m < Memos; ++m) {
            auto* memo = new TzmoMemoView(Band);
            memo->SetName(QString::fromLatin1(Name) + QStringLiteral("Memo%1").arg(m + 1));
            memo->SetBounds(m * 100, 4, 96, 20);
            memo->SetText(Text.arg(m + 1));
            memo->GetFrame()->SetTyp(TzmoFrameTypes{ftLeft, ftTop});
        }
        return Band;
    };
    band(new TzmoPageHeader(page), "Header", 0, 3, QStringLiteral("Column %1 of page [Page#]"));
    auto* master = static_cast<TzmoMasterData*>(
        band(new TzmoMasterData(page), "Rows", 40, 6, QStringLiteral("[Line#] * %1 = [<Line#> * %1]")));
    master->SetRowCount(Rows);
    band(new TzmoPageFooter(page), "Footer", 1000, 2, QStringLiteral("Page [Page#] of [TotalPages#] (%1)"));
    return report;
}

// A prepared report of Pages pages, as the store saves it.
QByteArray MakePreparedReport(Integer Pages)
{
    auto probe = PreparedReport(100);
    probe->PrepareReport();
    Integer rowsPerPage = 0;
    for (TzmoComponent* object : probe->PreviewPages()->GetPage(0)->Objects())
        rowsPerPage += object->GetName() == u"Rows";
    auto report = PreparedReport(rowsPerPage * Pages);
    report->PrepareReport();
    if (report->PreviewPages()->Count() != Pages)
        qFatal("%d pages prepared, %d wanted: %s", report->PreviewPages()->Count(), Pages,
               qPrintable(report->Errors()->GetText()));
    TMemoryStream stream;
    report->PreviewPages()->SaveToStream(&stream);
    return Bytes(stream);
}

// Each generated file once per size, made on first use.
template <class T, class Make>
const T& Cached(std::map<Integer, T>& Made, Integer Size, Make&& Generate)
{
    auto found = Made.find(Size);
    if (found == Made.end())
        found = Made.emplace(Size, Generate(Size)).first;
    return found->second;
}

const QByteArray& ObjectTemplate(Integer Objects)
{
    static std::map<Integer, QByteArray> made;
    return Cached(made, Objects, MakeObjectTemplate);
}

const ChildTemplate& ChildTemplateOf(Integer Objects)
{
    static std::map<Integer, ChildTemplate> made;
    return Cached(made, Objects, MakeChildTemplate);
}

const QByteArray& PreparedFile(Integer Pages)
{
    static std::map<Integer, QByteArray> made;
    return Cached(made, Pages, MakePreparedReport);
}

// The floor: Qt's streaming reader through the documents, keeping nothing.
void ParseOnly(benchmark::State& State, const std::vector<QByteArray>& Documents)
{
    for (auto _ : State) {
        for (const QByteArray& bytes : Documents) {
            QXmlStreamReader reader(bytes);
            qint64 attributes = 0;
            while (!reader.atEnd())
                if (reader.readNext() == QXmlStreamReader::StartElement)
                    attributes += reader.attributes().size();
            if (reader.hasError())
                State.SkipWithError("not well-formed");
            benchmark::DoNotOptimize(attributes);
        }
    }
}

// Time per object (or page) beside the total.
void CountPer(benchmark::State& State, const char* Name, const QByteArray& Bytes)
{
    State.counters[Name] = benchmark::Counter(double(State.range(0)),
                                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    State.SetBytesProcessed(State.iterations() * Bytes.size());
}

void LoadInto(TzmoReport& Report, const QByteArray& Bytes)
{
    TMemoryStream stream;
    Fill(stream, Bytes);
    Report.LoadFromStream(&stream);
}

void BM_TemplateParse(benchmark::State& state)
{
    const QByteArray& bytes = ObjectTemplate(Integer(state.range(0)));
    ParseOnly(state, {bytes});
    CountPer(state, "per_object", bytes);
}

void BM_TemplateLoad(benchmark::State& state)
{
    const QByteArray& bytes = ObjectTemplate(Integer(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming(); // making and freeing the report is not loading
        auto report = QuietReport();
        state.ResumeTiming();
        LoadInto(*report, bytes);
        benchmark::DoNotOptimize(report->PagesCount());
        state.PauseTiming();
        report.reset();
        state.ResumeTiming();
    }
    CountPer(state, "per_object", bytes);
}

void BM_TemplateSave(benchmark::State& state)
{
    const QByteArray& bytes = ObjectTemplate(Integer(state.range(0)));
    auto report = QuietReport();
    LoadInto(*report, bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(Saved(*report).size());
    CountPer(state, "per_object", bytes);
}

// Reloading a report in place, as undo in the designer does: the old
// objects go first.
void BM_TemplateReload(benchmark::State& state)
{
    const QByteArray& bytes = ObjectTemplate(Integer(state.range(0)));
    auto report = QuietReport();
    LoadInto(*report, bytes);
    for (auto _ : state) {
        LoadInto(*report, bytes);
        benchmark::DoNotOptimize(report->PagesCount());
    }
    CountPer(state, "per_object", bytes);
}

void BM_ChildTemplateParse(benchmark::State& state)
{
    const ChildTemplate& child = ChildTemplateOf(Integer(state.range(0)));
    // The parent is read too when the child loads.
    ParseOnly(state, {child.Parent, child.Child});
    CountPer(state, "per_object", child.Parent + child.Child);
}

void BM_ChildTemplateLoad(benchmark::State& state)
{
    const ChildTemplate& child = ChildTemplateOf(Integer(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto report = QuietReport();
        LoadParentFrom(*report, child.Parent);
        state.ResumeTiming();
        LoadInto(*report, child.Child);
        benchmark::DoNotOptimize(report->PagesCount());
        state.PauseTiming();
        report.reset();
        state.ResumeTiming();
    }
    CountPer(state, "per_object", child.Parent + child.Child);
}

void BM_ChildTemplateSave(benchmark::State& state)
{
    const ChildTemplate& child = ChildTemplateOf(Integer(state.range(0)));
    auto report = QuietReport();
    LoadParentFrom(*report, child.Parent);
    LoadInto(*report, child.Child);
    for (auto _ : state)
        benchmark::DoNotOptimize(Saved(*report).size());
    CountPer(state, "per_object", child.Child);
}

void BM_PreparedParse(benchmark::State& state)
{
    const QByteArray& bytes = PreparedFile(Integer(state.range(0)));
    ParseOnly(state, {bytes});
    CountPer(state, "per_page", bytes);
}

void LoadPrepared(TzmoReport& Report, const QByteArray& Bytes)
{
    TMemoryStream stream;
    Fill(stream, Bytes);
    Report.PreviewPages()->LoadFromStream(&stream);
}

void BM_PreparedLoad(benchmark::State& state)
{
    const QByteArray& bytes = PreparedFile(Integer(state.range(0)));
    auto report = QuietReport();
    for (auto _ : state) {
        LoadPrepared(*report, bytes);
        benchmark::DoNotOptimize(report->PreviewPages()->Count());
    }
    CountPer(state, "per_page", bytes);
}

// Loading, then building every page's objects as the preview does.
void BM_PreparedLoadAndBuild(benchmark::State& state)
{
    const QByteArray& bytes = PreparedFile(Integer(state.range(0)));
    auto report = QuietReport();
    for (auto _ : state) {
        LoadPrepared(*report, bytes);
        TzmoCustomPreviewPages* pages = report->PreviewPages();
        for (Integer i = 0; i < pages->Count(); ++i)
            benchmark::DoNotOptimize(pages->GetPage(i));
    }
    CountPer(state, "per_page", bytes);
}

void BM_PreparedSave(benchmark::State& state)
{
    const QByteArray& bytes = PreparedFile(Integer(state.range(0)));
    auto report = QuietReport();
    LoadPrepared(*report, bytes);
    for (auto _ : state) {
        TMemoryStream stream;
        report->PreviewPages()->SaveToStream(&stream);
        benchmark::DoNotOptimize(stream.GetSize());
    }
    CountPer(state, "per_page", bytes);
}

// The report's one page, holding a master band of one row.
TzmoMasterData* OneRowBand(TzmoReport* Report)
{
    auto* page = new TzmoReportPage(Report);
    page->SetName(QStringLiteral("Page1"));
    auto* band = new TzmoMasterData(page);
    band->SetName(QStringLiteral("MasterData1"));
    band->SetBounds(0, 0, 718, 20);
    band->SetRowCount(1);
    return band;
}

// One master band of N memos prepared once: each memo's template copy gets
// its alias as the run starts, so the time per memo stays flat only while
// naming is linear.
void BM_PrepareBandOfMemos(benchmark::State& state)
{
    const auto memos = Integer(state.range(0));
    auto report = QuietReport();
    TzmoMasterData* band = OneRowBand(report.get());
    for (Integer m = 0; m < memos; ++m) {
        auto* memo = new TzmoMemoView(band);
        memo->SetName(QStringLiteral("Memo%1").arg(m + 1));
        memo->SetBounds((m % 7) * 100, 0, 96, 20);
        memo->SetText(QStringLiteral("Memo %1").arg(m + 1));
    }
    for (auto _ : state)
        if (!report->PrepareReport())
            state.SkipWithError("not prepared");
    state.counters["per_memo"] =
        benchmark::Counter(double(memos), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One master band of N memos in rows of 50, small enough for the band to
// fit its page: each memo stands below the memo above it, so the band's
// shift tree links each memo to one below it.
void BM_PrepareRowsOfMemos(benchmark::State& state)
{
    const auto memos = Integer(state.range(0));
    constexpr Integer PerRow = 50;
    auto report = QuietReport();
    auto* page = new TzmoReportPage(report.get());
    page->SetName(QStringLiteral("Page1"));
    auto* band = new TzmoMasterData(page);
    band->SetName(QStringLiteral("MasterData1"));
    band->SetBounds(0, 0, 700, Extended(memos / PerRow) * 2.5L);
    band->SetRowCount(1);
    for (Integer m = 0; m < memos; ++m) {
        auto* memo = new TzmoMemoView(band);
        memo->SetName(QStringLiteral("Memo%1").arg(m + 1));
        memo->SetBounds((m % PerRow) * 14, (m / PerRow) * 2.5L, 14, 2);
        memo->SetText(QString::number(m + 1));
    }
    for (auto _ : state)
        if (!report->PrepareReport())
            state.SkipWithError("not prepared");
    state.counters["per_memo"] =
        benchmark::Counter(double(memos), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One master band of N memos in rows of 50 whose rows wrap onto each other:
// row r stands at r × 10 mod 990, so every 99th row lies exactly over an
// earlier one, and 20,000 memos stand four deep, 40,000 eight deep. Each
// memo is linked below every memo of its column in the row under it.
void BM_PrepareStackedRowsOfMemos(benchmark::State& state)
{
    const auto memos = Integer(state.range(0));
    constexpr Integer PerRow = 50;
    auto report = QuietReport();
    auto* page = new TzmoReportPage(report.get());
    page->SetName(QStringLiteral("Page1"));
    auto* band = new TzmoMasterData(page);
    band->SetName(QStringLiteral("MasterData1"));
    band->SetBounds(0, 0, 700, 990);
    band->SetRowCount(1);
    {
        const TzmoNameIndexScope index(report.get()); // names found at once while the memos are made
        for (Integer m = 0; m < memos; ++m) {
            auto* memo = new TzmoMemoView(band);
            memo->SetName(QStringLiteral("Memo%1").arg(m + 1));
            memo->SetBounds((m % PerRow) * 14, (m / PerRow) * 10 % 990, 14, 2);
            memo->SetText(QString::number(m + 1));
        }
    }
    for (auto _ : state)
        if (!report->PrepareReport())
            state.SkipWithError("not prepared");
    state.counters["per_memo"] =
        benchmark::Counter(double(memos), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One page footer memo whose text opens N expressions and closes none
// (a "[" without its "]" is text), read by the memo's expansion and by the
// aggregate scan of the page: the time should grow with N, not N squared.
void BM_PrepareUnclosedBrackets(benchmark::State& state)
{
    const auto opens = Integer(state.range(0));
    auto report = QuietReport();
    auto* footer = new TzmoPageFooter(OneRowBand(report.get())->Parent());
    footer->SetName(QStringLiteral("PageFooter1"));
    footer->SetBounds(0, 1000, 718, 20);
    auto* memo = new TzmoMemoView(footer);
    memo->SetName(QStringLiteral("Memo1"));
    memo->SetBounds(0, 0, 96, 20);
    memo->SetText(QString(opens, u'[') + QStringLiteral("[Page#]"));
    for (auto _ : state)
        if (!report->PrepareReport())
            state.SkipWithError("not prepared");
}

} // namespace

BENCHMARK(BM_PrepareRowsOfMemos)->Arg(5000)->Arg(10000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareStackedRowsOfMemos)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareBandOfMemos)->Arg(1000)->Arg(10000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareUnclosedBrackets)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlDocumentLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReportLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReportSave)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Xmllint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

#define BY_OBJECTS(Name) BENCHMARK(Name)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)
#define BY_PAGES(Name) BENCHMARK(Name)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)
BY_OBJECTS(BM_TemplateParse);
BY_OBJECTS(BM_TemplateLoad);
BY_OBJECTS(BM_TemplateReload);
BY_OBJECTS(BM_TemplateSave);
BY_OBJECTS(BM_ChildTemplateParse);
BY_OBJECTS(BM_ChildTemplateLoad);
BY_OBJECTS(BM_ChildTemplateSave);
BY_PAGES(BM_PreparedParse);
BY_PAGES(BM_PreparedLoad);
BY_PAGES(BM_PreparedLoadAndBuild);
BY_PAGES(BM_PreparedSave);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application->Initialize();
    kvscriptInitialization();
    InitializeReportLibrary();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
