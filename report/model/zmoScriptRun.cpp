// A report script's run: what it may not free while it runs, and whether a
// script without system access runs on this thread.
#include "zmoScriptRun.h"

#include "zmoClassBases.h"

namespace {

thread_local Integer UntrustedRuns = 0;

} // namespace

TzmoScriptRun::TzmoScriptRun(const TzmoReport* Report, const TObject* Sender)
    : FReport(Report)
    , FSender(Sender)
    , FPage(PageOf(Sender))
    , FUntrusted(!Report->TrustedTemplate || !Report->Script()->SystemAccessAllowed())
{
    if (FUntrusted)
        ++UntrustedRuns;
}

TzmoScriptRun::~TzmoScriptRun()
{
    if (FUntrusted)
        --UntrustedRuns;
}

bool TzmoScriptRun::Untrusted() { return UntrustedRuns > 0; }

void TzmoScriptRun::RefuseUntrusted(const char* Property)
{
    if (Untrusted())
        throw Exception(QStringLiteral("Cannot set %1: the template is not trusted").arg(QString::fromLatin1(Property)));
}

const TObject* TzmoScriptRun::PageOf(const TObject* Sender)
{
    const auto* component = ObjectCast<TzmoComponent>(Sender);
    return component ? component->Page() : nullptr;
}
