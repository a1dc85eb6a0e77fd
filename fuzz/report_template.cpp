// A report template read into a report (no parent file is opened: the
// report's template handler answers for it), written back, read again; then
// the same bytes taken as a clipboard class string.
#include "FuzzInput.h"
#include "zmoClass.h"
#include "zmoReportLibrary.h"
#include "zmoXMLSerializer.h"

namespace {

void Start()
{
    static const bool started = [] {
        StartApplication();
        InitializeReportLibrary();
        RegisterClass(TzmoUserDataSet::StaticClass());
        return true;
    }();
    (void)started;
}

std::unique_ptr<TzmoReport> NewReport()
{
    auto report = std::make_unique<TzmoReport>(nullptr);
    report->GetEngineOptions()->NewSilentMode = simSilent;
    report->GetEngineOptions()->Unattended = true;
    report->OnLoadTemplate = [](TzmoReport*, const String&) {};
    return report;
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
    NewReport()->LoadFromStream(&written);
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
    Start();
    LoadSaveLoad(data, size);
    ClassString(data, size);
    return 0;
}
