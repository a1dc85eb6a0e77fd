// The query window's journal report over a journal of --rows=N (or
// JOURNAL_ROWS) rows, 10,000 by default, printed to a PDF file beside
// LibreOffice converting the same rows to PDF. The report is prepared and
// printed as 打印 does (PrepareReport, then Print), without the print dialog,
// on the PDF printer of printing.ini; LibreOffice converts a CSV of the five
// printed columns (soffice --headless --convert-to pdf). The preparation
// is also timed alone. Each measurement runs once to warm up, then five
// times, the report and LibreOffice in turn; the medians, the median of
// the paired ratios and the page counts of both PDFs are printed. Without
// a display. Where the printing's time goes is shown by two more stages:
// rebuilding every prepared page from its stored form, and printing the
// prepared pages without preparing them again. With KEEP_BENCH_FILES set
// the folder with both PDFs is kept and named. --report-only leaves
// LibreOffice out and times the report alone (for a profiler).

#include "AppFolder.h"
#include "BenchJournal.h"
#include "Forms.h"
#include "IniFiles.h"
#include "Startup.h"
#include "Unit1.h"
#include "Unit5.h"
#include "zmoPreviewPages.h"
#include "zmoPrinter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int Runs = 5;

double SecondsOf(const std::function<void()>& Work)
{
    const auto start = std::chrono::steady_clock::now();
    Work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One warm-up, then the median of five runs.
double MedianSeconds(const std::function<void()>& Work)
{
    Work();
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i)
        times.push_back(SecondsOf(Work));
    return BenchMedian(times);
}

struct TPairedMedians {
    double First = 0;
    double Second = 0;
    double Ratio = 0; // the median of the runs' ratios First / Second
};

// One warm-up of each, then five runs of the two in turn, so that the
// ratio holds while a shared machine's speed drifts.
TPairedMedians PairedMedians(const std::function<void()>& First, const std::function<void()>& Second)
{
    First();
    Second();
    std::vector<double> first, second, ratios;
    for (int i = 0; i < Runs; ++i) {
        first.push_back(SecondsOf(First));
        second.push_back(SecondsOf(Second));
        ratios.push_back(first.back() / second.back());
    }
    return {BenchMedian(first), BenchMedian(second), BenchMedian(ratios)};
}

String Quoted(const String& Text)
{
    String quoted = Text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// The five printed columns of every row shown, as UTF-8 CSV.
void WriteCsv(TADOQuery* Query, const String& FileName)
{
    QFile file(FileName);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QTextStream out(&file);
    const char16_t* columns[] = {u"日期", u"摘要", u"收入金额", u"支出金额", u"余额"};
    for (Query->First(); !Query->GetEof(); Query->Next()) {
        QStringList cells;
        for (const char16_t* column : columns)
            cells << Quoted(Query->FieldByName(QString::fromUtf16(column))->GetAsString());
        out << cells.join(u',') << '\n';
    }
}

int PdfPages(const String& FileName)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {FileName});
    info.waitForFinished(-1);
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    return pages.match(QString::fromUtf8(info.readAllStandardOutput())).captured(1).toInt();
}

void ConvertWithLibreOffice(const String& CsvFile, const String& Folder)
{
    QProcess soffice;
    // Comma-separated, quoted with '"', UTF-8 (76), from line 1.
    soffice.start(QStringLiteral("soffice"), {QStringLiteral("--headless"), QStringLiteral("--infilter=CSV:44,34,76,1"),
                                              QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                                              QStringLiteral("--outdir"), Folder, CsvFile});
    if (!soffice.waitForFinished(-1) || soffice.exitCode() != 0) {
        std::fprintf(stderr, "soffice failed: %s\n", soffice.readAllStandardError().constData());
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!std::getenv("JOURNAL_ROWS"))
        qputenv("JOURNAL_ROWS", "10000");
    const int rows = BenchRows(argc, argv);
    const bool reportOnly = argc > 1 && std::strcmp(argv[1], "--report-only") == 0;
    InitializeLibraries();
    Application->Initialize();

    QTemporaryDir folder;
    folder.setAutoRemove(!std::getenv("KEEP_BENCH_FILES"));
    const String path = folder.path();
    SetUserConfigDirForTesting(path);
    SetAppFolderForTesting(path);
    const String reportPdf = path + QStringLiteral("/report.pdf");
    const String officeFolder = path + QStringLiteral("/office");
    QDir().mkpath(officeFolder);
    {
        TIniFile printing(path + QStringLiteral("/printing.ini"));
        printing.WriteString(QStringLiteral("Printing"), QStringLiteral("PdfFile"), reportPdf);
        printing.WriteString(QStringLiteral("Printing"), QStringLiteral("Default"), QStringLiteral("PDF"));
    }
    zmoFreePrinters();
    MakeBenchJournal(path + QStringLiteral("/wvk.mdb"), DatabasePassword(), rows);
    CreateApplicationForms();
    Form1->Show();
    Form5->Show();
    TzmoReport* report = Form5->zmoReport1;
    report->GetPrintOptions()->ShowDialog = false;

    const String csv = path + QStringLiteral("/journal.csv");
    WriteCsv(Form5->ADOQuery1, csv);

    // The preparation alone, to tell it from the printing, as 打印 runs it:
    // the grid over the query does not follow the report.
    const double prepareSeconds = MedianSeconds([&] {
        Form5->ADOQuery1->DisableControls();
        report->PrepareReport(true);
        Form5->ADOQuery1->EnableControls();
    });
    auto* pages = dynamic_cast<TzmoPreviewPages*>(report->PreviewPages());
    const double rebuildSeconds = MedianSeconds([&] {
        pages->ClearPageCache();
        for (Integer i = 0; i < pages->Count(); ++i)
            pages->GetPage(i);
    });
    const double printSeconds = MedianSeconds([&] { report->Print(); });
    const TPairedMedians paired =
        reportOnly ? TPairedMedians{MedianSeconds([&] { Form5->ToolButton3Click(nullptr); })}
                   : PairedMedians([&] { Form5->ToolButton3Click(nullptr); },
                                   [&] { ConvertWithLibreOffice(csv, officeFolder); });

    std::printf("rows: %d\n", rows);
    std::printf("report to PDF (PrepareReport + Print): median %.3f s, %d pages\n", paired.First,
                PdfPages(reportPdf));
    std::printf("of which PrepareReport alone:          median %.3f s\n", prepareSeconds);
    std::printf("stages: rebuilding the prepared pages:  median %.3f s\n", rebuildSeconds);
    std::printf("        printing the prepared pages:    median %.3f s (rebuilding included)\n", printSeconds);
    if (!reportOnly) {
        std::printf("LibreOffice CSV to PDF:               median %.3f s, %d pages\n", paired.Second,
                    PdfPages(officeFolder + QStringLiteral("/journal.pdf")));
        std::printf("ratio report / LibreOffice (median of the paired runs): %.3f (goal at most 0.15)\n",
                    paired.Ratio);
    }
    if (!folder.autoRemove())
        std::printf("files kept in %s\n", qPrintable(path));
    return 0;
}
