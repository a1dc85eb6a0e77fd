// The designer's settings store as it comes back from disk, read as the
// designer reads it when it opens (its keys, the inspector's split
// positions, the windows, toolbars and dock sites), and written back as
// the designer closes at once.
#include "Printers.h"
#include "ReportFuzz.h"
#include "zmoClass.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartReports();
    // No printer queues: the designer asks for them as it opens.
    static const QTemporaryDir folder = [] {
        SetPrinterDevicesForTesting([] { return TPrinterDeviceList{}; });
        return QTemporaryDir();
    }();
    const String path = folder.filePath(QStringLiteral("designer.ini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(FuzzBytes(data, size));
    file.close();

    TzmoReport report(nullptr);
    report.GetEngineOptions()->NewSilentMode = simSilent;
    report.SetIniFile(path);
    new TzmoReportPage(&report);
    report.DesignReport();
    return 0;
}
