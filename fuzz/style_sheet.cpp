// A style sheet as the report wizard reads "wizstyle.xml": loaded, each of
// its style sets applied to a report whose memos name the wizard's styles,
// and each memo measured and drawn as the wizard's previews draw them.
#include "ReportFuzz.h"
#include "zmoClassMemo.h"

namespace {

// One memo for each style the wizard gives its memos.
std::unique_ptr<TzmoReport> SampleReport()
{
    auto report = std::make_unique<TzmoReport>(nullptr);
    auto* page = new TzmoReportPage(report.get());
    for (const char* style : {"Title", "Header", "Group header", "Data", "Group footer", "Header line"}) {
        auto* memo = new TzmoMemoView(page);
        memo->SetBounds(0, 0, 120, 20);
        memo->SetText(QStringLiteral("Sample"));
        memo->SetStyle(QLatin1String(style));
    }
    return report;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartReports();
    TMemoryStream stream;
    FillStream(stream, data, size);
    TzmoStyleSheet sheet;
    try {
        sheet.LoadFromStream(&stream);
    } catch (const Exception&) {
        return 0;
    }
    auto report = SampleReport();
    TBitmap bitmap;
    bitmap.SetSize(160, 40);
    for (Integer i = 0; i < sheet.Count() && i < 8; ++i) {
        report->SetStyles(sheet.Items(i));
        for (TzmoComponent* c : report->AllObjects())
            if (auto* memo = dynamic_cast<TzmoCustomMemoView*>(c)) {
                memo->CalcWidth();
                memo->Draw(bitmap.GetCanvas(), 1, 1, 10, 10);
            }
    }
    return 0;
}
