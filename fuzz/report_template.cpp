// A report template read into a report (no parent file is opened: the
// report's template handler answers for it), written back and read again,
// then prepared without its script and its first pages drawn; then the same
// bytes taken as a clipboard class string.
#include "ReportFuzz.h"
#include "zmoXMLSerializer.h"

namespace {

// Preparations stop after this many pages.
constexpr Integer MaxPages = 8;

std::unique_ptr<TzmoReport> NewReport()
{
    auto report = std::make_unique<TzmoReport>(nullptr);
    report->GetEngineOptions()->NewSilentMode = simSilent;
    report->GetEngineOptions()->Unattended = true;
    report->OnLoadTemplate = [](TzmoReport*, const String&) {};
    return report;
}

// The script is the script targets' to fuzz; here it would only loop.
void PrepareAndDraw(TzmoReport& Report)
{
    Report.ScriptLanguage = QStringLiteral("PascalScript");
    Report.GetScriptText()->SetText(QStringLiteral("begin end."));
    Report.TrustedTemplate = false;
    Report.ShowProgress = false;
    Report.GetEngineOptions()->Unattended = false;
    Report.OnProgress = [](TzmoReport* Sender, TzmoProgressType, Integer Progress) {
        if (Progress > MaxPages)
            Sender->SetTerminated(true);
    };
    try {
        Report.PrepareReport();
    } catch (const Exception&) {
        return;
    }
    DrawPages(Report.PreviewPages());
}

void LoadSaveLoad(const uint8_t* data, size_t size)
{
    TMemoryStream stream;
    FillStream(stream, data, size);
    auto report = NewReport();
    report->LoadFromStream(&stream);
    TMemoryStream written;
    report->SaveToStream(&written);
    written.SetPosition(0);
    auto again = NewReport();
    again->LoadFromStream(&written);
    PrepareAndDraw(*again);
}

void ClassString(const uint8_t* data, size_t size)
{
    auto report = NewReport();
    TzmoXMLSerializer serializer(nullptr);
    serializer.Root = report.get();
    try {
        serializer.ObjFromClassStr(report.get(), QString::fromUtf8(FuzzBytes(data, size)).left(4096));
    } catch (const Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartReports();
    LoadSaveLoad(data, size);
    ClassString(data, size);
    return 0;
}
