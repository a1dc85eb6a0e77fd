// A prepared-report file (".zmq") opened into a report's page store, read
// whole and partially: every page is built and measured, then the store is
// written back and read again.
#include "FuzzInput.h"
#include "zmoPreviewPages.h"
#include "zmoReportLibrary.h"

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

void Open(TMemoryStream& Stream, bool Partial)
{
    TzmoReport report(nullptr);
    TzmoCustomPreviewPages* pages = report.PreviewPages();
    try {
        Stream.SetPosition(0);
        pages->LoadFromStream(&Stream, Partial);
    } catch (const TzmoInvalidXMLException&) {
        return;
    }
    for (Integer i = 0; i < pages->Count(); ++i) {
        pages->GetPageSize(i);
        pages->GetPage(i);
    }
    TMemoryStream written;
    pages->SaveToStream(&written);
    written.SetPosition(0);
    TzmoReport again(nullptr);
    again.PreviewPages()->LoadFromStream(&written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Start();
    TMemoryStream stream;
    FillStream(stream, data, size);
    Open(stream, false);
    Open(stream, true);
    return 0;
}
