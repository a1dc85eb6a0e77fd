// The little behaviour the service bases have themselves.
#include "zmoClassBases.h"

// Gives the abstract report services their starting state and a few small methods. The stop
// request, the double-pass setting and the lasting modified mark belong to the report, so engine
// and designer reach them through their Report pointer.
TClass zmoEngineClass = nullptr;
TClass zmoPreviewPagesClass = nullptr;
TClass zmoPreviewFormClass = nullptr;
TClass zmoProgressClass = nullptr;
TClass zmoDesignerClass = nullptr;

TzmoCustomEngine::TzmoCustomEngine(TzmoReport* AReport) : Report(AReport), FNotifyList(std::make_unique<TList>()) {}

TzmoCustomEngine::~TzmoCustomEngine() = default;

void TzmoCustomEngine::PublishProperties(TPropPublisher& p)
{
    using E = TzmoCustomEngine;
    p.Add("CurColumn", &E::CurColumn, &E::CurColumn);
    p.Add("CurVColumn", &E::CurVColumn, &E::CurVColumn);
    p.Add("CurX", &E::CurX, &E::CurX);
    p.Add("CurY", &E::CurY, &E::CurY);
    // Getter only: the value comes from the report's engine options.
    p.Add("DoublePass", &E::GetDoublePass);
    p.Add("FinalPass", &E::FinalPass, &E::FinalPass);
    p.Add("PageHeight", &E::PageHeight, &E::PageHeight);
    p.Add("PageWidth", &E::PageWidth, &E::PageWidth);
    p.Add("StartDate", &E::StartDate, &E::StartDate);
    p.Add("StartTime", &E::StartTime, &E::StartTime);
    p.Add("TotalPages", &E::TotalPages, &E::TotalPages);
}

void TzmoCustomEngine::StopReport()
{
    Report->SetTerminated(true);
}

bool TzmoCustomEngine::GetDoublePass() const
{
    return Report->GetEngineOptions()->DoublePass;
}

TzmoCustomEngine* TzmoCustomOutline::Engine() const
{
    // Looked up at each call, so an engine given to the store later is still found; PreviewPages
    // must not be nil.
    return PreviewPages->Engine;
}

TzmoCustomPreviewPages::~TzmoCustomPreviewPages() = default;

TzmoCustomDesigner::TzmoCustomDesigner(TComponent* AOwner, TzmoReport* AReport, bool APreviewDesigner)
    : TForm(AOwner), Report(AReport), IsPreviewDesigner(APreviewDesigner), FObjects(std::make_unique<TList>()),
      FSelectedObjects(std::make_unique<TList>())
{
}

TzmoCustomDesigner::~TzmoCustomDesigner() = default;

void TzmoCustomDesigner::SetModified(bool Value)
{
    FModified = Value;
    // False clears only the designer's flag: after True then False, Report->Modified is still
    // true.
    if (Value)
        Report->Modified = true;
}

// Designer is declared before Report, so it is initialised first and can be read here. An owner
// that is no designer leaves both nil.
TzmoCustomWizard::TzmoCustomWizard(TComponent* AOwner)
    : TComponent(AOwner), Designer(dynamic_cast<TzmoCustomDesigner*>(AOwner)),
      Report(Designer ? Designer->Report : nullptr)
{
}
