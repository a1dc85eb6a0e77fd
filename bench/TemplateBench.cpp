// Loading and saving a 1 MB report template, beside xmllint's parse of the
// same file. Run offscreen: QT_QPA_PLATFORM=offscreen ./template_bench
#include "Forms.h"
#include "zmoClass.h"
#include "zmoReportLibrary.h"
#include "zmoXML.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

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

} // namespace

BENCHMARK(BM_XmlDocumentLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReportLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReportSave)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Xmllint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application->Initialize();
    InitializeReportLibrary();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
