#include "JetEngine.h"

#include "ComObj.h"
#include "SysUtils.h"
// The journal provider's connection strings, database files and their uses.
#include "DatabaseLock.h"
#include "JetProvider.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

const char* const SDataSource = "Data Source";
const char* const SDestinationExists = "The destination database '%s' already exists.";

// SQLite's VACUUM INTO writes a compact copy with every table, the password
// record included, and keeps each table's rowid order. As the engine's own
// compaction, it fails while another process has the source open.
void VacuumInto(const String& Source, const String& TargetFile)
{
    std::unique_ptr<TJetDatabase> db = TJetDatabase::Open(Source);
    const TSoleDatabaseUse sole(db->FileName());
    if (!sole.Held())
        RaiseProviderError(QString::fromUtf8(SDatabaseBusy));
    TSqlStatement vacuum = db->Prepare(QStringLiteral("vacuum into ?"));
    vacuum.BindText(1, TargetFile.toUtf8());
    vacuum.Run();
}

void CompactDatabase(const String& Source, const String& Destination)
{
    const String targetFile = TConnectionString(Destination).Value(QString::fromLatin1(SDataSource));
    if (targetFile.isEmpty())
        RaiseProviderError(QString::fromUtf8(SCouldNotFindFile).replace(QStringLiteral("%s"), targetFile));
    if (QFileInfo::exists(targetFile))
        RaiseProviderError(QString::fromUtf8(SDestinationExists).replace(QStringLiteral("%s"), targetFile));
    auto removeOnFailure = qScopeGuard([&] { QFile::remove(targetFile); });
    VacuumInto(Source, targetFile);
    // The copy must open as the destination string describes it.
    TJetDatabase::Open(Destination);
    removeOnFailure.dismiss();
}

class TJetEngine : public TDispatchObject {
public:
    TJetEngine()
    {
        AddMethod(QStringLiteral("CompactDatabase"), [](const std::vector<Variant>& Args) {
            if (Args.size() != 2)
                throw Exception("CompactDatabase takes a source and a destination.");
            CompactDatabase(VarToStr(Args[0]), VarToStr(Args[1]));
            return Variant();
        });
    }

protected:
    String SourceName() const override { return QStringLiteral("JRO.JetEngine"); }
};

} // namespace

void RegisterJetEngine()
{
    RegisterOleObject(QStringLiteral("JRO.JetEngine"), [] { return std::make_shared<TJetEngine>(); });
}
