// The report root: construction, the services it makes through the class
// references, and the stop request.
#include "zmoClassBases.h"

#include "kv_iinterpreter.h"

namespace {

// Gives back null while ClassRef names no class, so callers must be ready for a missing service.
// The new object stays owned by made until the cast to T has succeeded, so an object of the wrong
// class is freed when the exception leaves.
template <class T>
std::unique_ptr<T> MakeService(TClass ClassRef, TObject* Arg)
{
    if (!ClassRef)
        return nullptr;
    std::unique_ptr<TObject> made(CreateInstance(ClassRef, Arg));
    auto* service = dynamic_cast<T*>(made.get());
    if (!service)
        throw Exception(Format(QStringLiteral("%s is not a %s"), {ClassNameOf(ClassRef), ClassNameOf(T::StaticClass())}));
    made.release();
    return std::unique_ptr<T>(service);
}

} // namespace

TzmoReport::TzmoReport(TComponent* AOwner)
    : TzmoComponent(AOwner)
    , FVersion(QStringLiteral("4.3"))
    , FEngineOptions(std::make_unique<TzmoEngineOptions>())
    , FPreviewOptions(std::make_unique<TzmoPreviewOptions>())
    , FPrintOptions(std::make_unique<TzmoPrintOptions>())
    , FReportOptions(std::make_unique<TzmoReportOptions>(this))
    , FScriptText(std::make_unique<TStringList>())
    , FDataSets(std::make_unique<TzmoReportDataSets>(this))
    , FVariables(std::make_unique<TzmoVariables>())
    , FStyles(std::make_unique<TzmoStyles>(this))
    , FErrors(std::make_unique<TStringList>())
    , FScript(std::make_unique<TkvScript>(nullptr))
{
    FScript->NationalIdents = true;
    FScript->AddRTTI();
    // A TStringList drops duplicates only while it is sorted, so the two settings belong together:
    // an error text added twice is listed once.
    FErrors->SetDuplicates(dupIgnore);
    FErrors->SetSorted(true);
    IniFile = QStringLiteral("\\Software\\Halvorn");
    FEngine = MakeService<TzmoCustomEngine>(zmoEngineClass, this);
    FPreviewPages = MakeService<TzmoCustomPreviewPages>(zmoPreviewPagesClass, this);
    // Each side keeps a plain pointer to the other while the report owns both. If either service
    // is missing, neither is linked.
    if (FEngine && FPreviewPages) {
        FEngine->PreviewPages = FPreviewPages.get();
        FPreviewPages->Engine = FEngine.get();
    }
    Clear();
}

TzmoReport::~TzmoReport()
{
    // The objects go while the report's parts they may reach still exist.
    TzmoComponent::Clear();
    FParentReportObject.reset();
}

void TzmoReport::SetTerminated(bool Value)
{
    // Clearing the flag does not restart a script that was stopped; only a true value reaches the
    // script.
    FTerminated = Value;
    if (Value)
        FScript->Terminate();
}
