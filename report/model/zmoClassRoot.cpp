// The report root: construction, the services it makes through the class
// references, preparing, showing, printing and designing, progress, the
// event helpers and the settings store.
#include "zmoClassBases.h"

#include "Cleanup.h"
#include "ExtCtrlsTimer.h"
#include "IniFiles.h"
#include "Messages.h"
#include "Registry.h"
#include "kv_iinterpreter.h"
#include "zmoPrinter.h"
#include "zmoRes.h"
#include "zmoScriptRun.h"

#include <QFileInfo>
#include <algorithm>
#include <map>

namespace {

// Takes a report through its life: setting up its parts, preparing its pages, showing them in a
// preview, printing them and opening the designer. PrepareReport checks the engine and the
// datasets, saves a snapshot if asked, runs the script's main program and then the engine, and
// loads the snapshot back. FErrors gathers a run's messages, and a preparation succeeds only when
// it stays empty and the engine's run returns true. Progress calls and script events handle window
// messages in mid-run, so a user can stop the run through FTerminated, while FPreparing turns away
// a second preparation.
const String ProgramSettingsKey = QStringLiteral("\\Software\\Halvorn");

// A key of the program's settings store that reads back as the same key.
bool IsSettingsKey(const String& Name)
{
    // The prefix test is case sensitive. \Software\A passes, while \Software\A[1], or a name with
    // a line break in it, does not.
    return Name.startsWith(QStringLiteral("\\Software\\"))
        && std::none_of(Name.begin(), Name.end(), [](Char c) { return c < u' ' || c == u'[' || c == u']'; });
}

// A null class reference gives nullptr, so a program that registers no such service can still
// create a report. An instance of the wrong class is freed by made when the exception leaves.
template <class T>
std::unique_ptr<T> MakeService(TClass ClassRef, TObject* Arg)
{
    if (!ClassRef)
        return nullptr;
    std::unique_ptr<TObject> made(CreateInstance(ClassRef, Arg));
    auto* service = dynamic_cast<T*>(made.get());
    if (!service)
        throw Exception(Format(QStringLiteral("%s is not a %s"), {ClassNameOf(ClassRef), ClassNameOf(T::StaticClass())}));
    // Ownership passes on only after the cast has succeeded; releasing earlier would leak an
    // object of the wrong class.
    made.release();
    return std::unique_ptr<T>(service);
}

String LanguageText(const char* Key)
{
    return zmoResources()->Get(QString::fromLatin1(Key));
}

// The script procedure named by the object's event property Event. The
// engine asks for every object of every record, so the property of each
// class is looked up by its name once.
String ScriptEventName(TObject* Obj, const char* Event)
{
    // The key holds the address of the event's name, not its text, so callers must pass string
    // literals, which live as long as the map. The same text at another address only costs a
    // second entry.
    static std::map<std::pair<TClass, const char*>, PPropInfo> infos;
    const std::pair<TClass, const char*> key{Obj->ClassType(), Event};
    auto found = infos.find(key);
    if (found == infos.end())
        found = infos.emplace(key, GetPropInfo(Obj, QString::fromLatin1(Event))).first;
    // A class without the property is remembered as a null entry and gives an empty name, which
    // DoNotifyEvent takes as nothing to call.
    return found->second ? GetStrProp(Obj, found->second) : String();
}

// Event handlers can run inside this call, so a caller must expect the report's state to have
// changed when it returns.
void ProcessMessages()
{
    if (Application)
        Application->ProcessMessages();
}

} // namespace

// FExpressionCache is given FScript's pointer, so the class must declare FScript before it: C++
// creates members in the order of their declaration, not of this list.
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
    , FExpressionCache(std::make_unique<TzmoExpressionCache>(FScript.get()))
    , FSysVariables(std::make_unique<TStringList>())
    , FShowTimer(std::make_unique<TTimer>(nullptr))
    , FDrillState(std::make_unique<TStringList>())
    , FDesignerDataSets(std::make_unique<TzmoReportDataSets>(this))
{
    FMayBeTrusted = TrustedTemplate = !TzmoScriptRun::Untrusted();
    FScript->NationalIdents = true;
    FScript->AddRTTI();
    FScript->OnEvents = [this](TkvScript*) { LetScriptEventsThrough(); };
    // Duplicates are ignored only in a sorted list, so both settings are needed. An error repeated
    // for many records is listed once, and the messages come out in sorted order, not in the order
    // they occurred.
    FErrors->SetDuplicates(dupIgnore);
    FErrors->SetSorted(true);
    FShowTimer->SetEnabled(false);
    FShowTimer->SetInterval(50);
    FShowTimer->OnTimer = [this](TObject*) { ShowTimerFired(); };
    IniFile = ProgramSettingsKey;
    FEngine = MakeService<TzmoCustomEngine>(zmoEngineClass, this);
    FPreviewPages = MakeService<TzmoCustomPreviewPages>(zmoPreviewPagesClass, this);
    // The two are linked only when both exist. Without an engine the report can still be created,
    // and PrepareReport then lists the missing engine as an error.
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
    SetPreview(nullptr);
}

// Passing false clears only the report's flag; the script's own stop is cleared when it next
// starts.
void TzmoReport::SetTerminated(bool Value)
{
    FTerminated = Value;
    if (Value)
        FScript->Terminate();
}

// Called by the script as it runs. The exception is thrown only on the call in which the stop
// arrives: once FTerminated is set, wasTerminated is true and later calls pass quietly.
void TzmoReport::LetScriptEventsThrough()
{
    const bool wasTerminated = FTerminated;
    ProcessMessages();
    if (FProgressForm && FProgressForm->GetTerminated())
        SetTerminated(true);
    if (FTerminated && !wasTerminated)
        throw EkvScriptStopped();
}

String TzmoReport::GetKindCaption() const
{
    return LanguageText("obReport");
}

// ---------------------------------------------------------------------------
// Preparing

void TzmoReport::RunPreparation(bool& Result)
{
    // An Exception becomes a line in FErrors instead of leaving the method, so PrepareReport still
    // goes on to load its snapshot back.
    try {
        if (OnBeginDoc)
            OnBeginDoc(this);
        if (!PrepareScript())
            return;
        if (RunScriptAndEngine()) {
            if (OnEndDoc)
                OnEndDoc(this);
            // Set after OnEndDoc, so a handler that throws leaves the result false.
            Result = true;
        } else if (TzmoCustomPreviewForm* form = PreviewForm()) {
            // ShowReport may have opened this window before the preparation began. A preview
            // control supplied by the program has no such window and stays open.
            form->Close();
        }
    } catch (const Exception& e) {
        FErrors->Add(e.Message());
    }
}

bool TzmoReport::RunScriptAndEngine()
{
    // The run's progress takes in the main program: the progress window,
    // the preview's Cancel and Esc stop a main program that never ends as
    // they stop the engine.
    DoProgressStart(ptRunning);
    // The guard also runs when the script or the engine throws, so the progress depth is brought
    // back and the progress window closed.
    const auto stop = qScopeGuard([this] { DoProgressStop(ptRunning); });
    // A stop asked for while the progress appeared ends the run before its
    // script starts (starting clears the script's own stop).
    if (FTerminated)
        throw EkvScriptStopped();
    const TzmoScriptRun run(this);
    FScript->Execute();
    return FEngine->Run();
}

bool TzmoReport::PrepareReport(bool ClearLastReport)
{
    // The windows get their events while the report runs: a preparation
    // asked for there would clear the pages and reload the objects under
    // the one running.
    if (FPreparing)
        return false;
    const TRestorer<bool> preparing(FPreparing, true);
    if (ClearLastReport && FPreviewPages)
        FPreviewPages->Clear();
    FErrors->Clear();
    SetTerminated(false);
    bool result = false;
    if (!FEngine)
        FErrors->Add(QStringLiteral("Report engine not available"));
    // The loop doesn't stop at the first dataset it cannot find, so the user sees all the missing
    // names in one message, and the run does not start.
    for (Integer i = 0; i < FDataSets->GetCount(); ++i) {
        TzmoDataSetItem* item = FDataSets->Items(i);
        if (!item->GetDataSet())
            FErrors->Add(Format(LanguageText("clDSNotExist"), {item->GetDataSetName()}));
    }
    if (FErrors->GetCount() == 0) {
        // The snapshot undoes what the script and the engine change in the
        // objects; it is taken without the password, which is put back in
        // its stored form.
        const String password = FReportOptions->GetPassword();
        const String previousPassword = FReportOptions->PreviousPassword;
        std::unique_ptr<TMemoryStream> snapshot;
        if (FEngineOptions->RestoreAfterRun) {
            FReportOptions->SetStoredPassword(String());
            snapshot = std::make_unique<TMemoryStream>();
            SaveToStream(snapshot.get(), true, false);
        }
        RunPreparation(result);
        if (snapshot) {
            // The run's messages are set aside and put back after the load, so whatever loading
            // does to FErrors does not reach the user.
            const String kept = FErrors->GetText();
            snapshot->SetPosition(0);
            Reloading = true;
            // The password and the flag are put back even if the load throws; otherwise the report
            // would be left with the empty password stored for the snapshot.
            const auto reloaded = qScopeGuard([this, &password, &previousPassword] {
                Reloading = false;
                GetReportOptions()->SetStoredPassword(password);
                GetReportOptions()->PreviousPassword = previousPassword;
            });
            LoadFromStream(snapshot.get());
            FErrors->SetText(kept);
        }
    }
    if (FErrors->GetCount() > 0) {
        // A message can be present although the engine's run succeeded, and it still makes the
        // preparation fail.
        result = false;
        ShowReportError(this, LanguageText("clErrors") + QStringLiteral("\r\n") + FErrors->GetText());
    }
    return result;
}

// ---------------------------------------------------------------------------
// Showing, printing, designing

void TzmoReport::ShowReport(bool ClearLastReport)
{
    if (FPreparing)
        return;
    if (ClearLastReport && FPreviewPages)
        FPreviewPages->Clear();
    if (!OldStyleProgress) {
        // The timer is started first because OpenPreview may show a modal window and return only
        // when it closes; the tick then arrives in that window's message loop. With
        // OldStyleProgress the order is reversed: the pages are prepared first, and a failed
        // preparation opens no preview.
        FShowTimer->SetEnabled(true);
        OpenPreview();
    } else if (PrepareReport(false)) {
        OpenPreview();
    }
}

void TzmoReport::ShowTimerFired()
{
    // Switched off first, because the preparation handles window messages and a running timer
    // would fire again in the middle of it.
    FShowTimer->SetEnabled(false);
    try {
        PrepareReport(false);
    } catch (...) {
        Application->HandleException(this);
    }
}

void TzmoReport::OpenPreview()
{
    // A control set beforehand is used as it is. Otherwise a window is created and its own control
    // becomes FPreview, which is how the progress calls reach it.
    FPreviewForm = nullptr;
    if (TzmoCustomPreview* preview = FPreview.Get()) {
        preview->Report = this;
        preview->PreviewPages = FPreviewPages.get();
        preview->Init();
        return;
    }
    if (!zmoPreviewFormClass)
        return;
    auto* form = dynamic_cast<TzmoCustomPreviewForm*>(CreateInstance(zmoPreviewFormClass, Application));
    if (!form)
        throw Exception(Format(QStringLiteral("%s is not a preview window"), {ClassNameOf(zmoPreviewFormClass)}));
    FPreviewForm = form;
    TzmoCustomPreview* control = form->Preview();
    control->Report = this;
    control->PreviewPages = FPreviewPages.get();
    FPreview = control;
    form->Init();
    if (OnPreview)
        OnPreview(this);
    if (FPreviewOptions->Maximized)
        form->SetPosition(poDesigned);
    // A modal window is freed here once ShowModal returns; any other is left to free itself on
    // closing, since this method returns while it is still open.
    if (FPreviewOptions->Modal) {
        std::unique_ptr<TzmoCustomPreviewForm> owned(form);
        owned->ShowModal();
    } else {
        form->FreeOnClose = true;
        form->Show();
    }
}

TzmoCustomPreviewForm* TzmoReport::PreviewForm() const
{
    return FPreviewForm.Get();
}

bool TzmoReport::Print()
{
    return FPreviewPages && !FPreparing && FPreviewPages->Print();
}

void TzmoReport::DesignReport(bool Modal, bool MDIChild)
{
    if (Designer || !zmoDesignerClass)
        return;
    FScript->ClearItems(this);
    for (TzmoComponent* object : AllObjects())
        if (dynamic_cast<TzmoDataSet*>(object))
            object->PrepareForRun();
    Modified = false;
    TzmoDesignerArguments arguments(nullptr, this, false);
    Designer = dynamic_cast<TzmoCustomDesigner*>(CreateInstance(zmoDesignerClass, &arguments));
    if (MDIChild)
        Designer->SetFormStyle(fsMDIChild);
    // Posted rather than sent, so the designer handles it once its message loop runs, not inside
    // this call.
    PostMessage(Designer->GetHandle(), WM_USER + 1, 0, 0);
    if (Modal) {
        {
            std::unique_ptr<TzmoCustomDesigner> owned(Designer);
            owned->ShowModal();
        }
        ProcessMessages();
        Designer = nullptr;
    } else {
        Designer->Show();
    }
}

bool TzmoReport::DesignPreviewPage()
{
    if (Designer || !zmoDesignerClass)
        return false;
    TzmoDesignerArguments arguments(nullptr, this, true);
    std::unique_ptr<TzmoCustomDesigner> owned(
        dynamic_cast<TzmoCustomDesigner*>(CreateInstance(zmoDesignerClass, &arguments)));
    Designer = owned.get();
    // Declared after owned and therefore run before it: Designer is already null when the window
    // is destroyed, so a Notification arriving then does not call into it.
    auto closed = qScopeGuard([this] { Designer = nullptr; });
    owned->ShowModal();
    return Modified;
}

// ---------------------------------------------------------------------------
// Progress

bool TzmoReport::UsesProgressWindow(TzmoProgressType ProgressType) const
{
    // The run itself gets a separate window only with OldStyleProgress; printing and exporting get
    // one whenever ShowProgress is set.
    return (OldStyleProgress || ProgressType != ptRunning) && ShowProgress;
}

void TzmoReport::DoProgressStart(TzmoProgressType ProgressType)
{
    // The engine's run starts its progress inside the preparation's.
    if (ProgressType == ptRunning && FRunProgressDepth++ > 0)
        return;
    // Tested after the depth is counted, as in DoProgressStop, so the counter stays balanced in
    // unattended runs too.
    if (FEngineOptions->Unattended)
        return;
    if (OnProgressStart)
        OnProgressStart(this, ProgressType, 0);
    if (UsesProgressWindow(ProgressType) && zmoProgressClass) {
        FProgressForm.reset();
        FProgressForm.reset(dynamic_cast<TzmoCustomProgress*>(CreateInstance(zmoProgressClass, nullptr)));
        if (FProgressForm)
            FProgressForm->Execute(0, String(), true, false);
    }
    if (TzmoCustomPreview* preview = FPreview.Get(); preview && ProgressType == ptRunning)
        preview->ProgressStart(this, ProgressType, 0);
    ProcessMessages();
}

void TzmoReport::DoProgress(TzmoProgressType ProgressType, Integer Progress)
{
    if (FEngineOptions->Unattended)
        return;
    if (OnProgress)
        OnProgress(this, ProgressType, Progress);
    if (UsesProgressWindow(ProgressType) && FProgressForm) {
        const char* key = ProgressType == ptExporting ? "prExporting"
                          : ProgressType == ptPrinting ? "prPrinting"
                          : FEngine && !FEngine->FinalPass ? "prRunningFirst"
                                                           : "prRunning";
        FProgressForm->SetMessage(Format(LanguageText(key), {Progress}));
        if (FProgressForm->GetTerminated())
            SetTerminated(true);
    }
    // The preview is told only of the run, and gets one less than Progress: 5 is passed on as 4.
    if (TzmoCustomPreview* preview = FPreview.Get(); preview && ProgressType == ptRunning)
        preview->ProgressPage(this, ProgressType, Progress - 1);
    ProcessMessages();
}

void TzmoReport::DoProgressStop(TzmoProgressType ProgressType)
{
    if (ProgressType == ptRunning) {
        // RunScriptAndEngine raises the depth to 1 and the engine to 2. The engine's stop brings
        // it to 1 and returns early; the outer stop reaches 0 and closes the progress. A stop
        // without a start stays at 0.
        FRunProgressDepth = std::max(FRunProgressDepth - 1, 0);
        if (FRunProgressDepth > 0)
            return;
    }
    if (FEngineOptions->Unattended)
        return;
    if (OnProgressStop)
        OnProgressStop(this, ProgressType, 0);
    if (UsesProgressWindow(ProgressType))
        FProgressForm.reset();
    if (TzmoCustomPreview* preview = FPreview.Get(); preview && ProgressType == ptRunning)
        preview->ProgressStop(this, ProgressType, 0);
    ProcessMessages();
}

void TzmoReport::SetProgressMessage(const String& Text)
{
    if (FEngineOptions->Unattended)
        return;
    if (OldStyleProgress && FEngine && FEngine->Running && ShowProgress && FProgressForm)
        FProgressForm->SetMessage(Text);
    if (TzmoCustomPreviewForm* form = PreviewForm())
        form->SetMessage(Text);
    ProcessMessages();
}

// ---------------------------------------------------------------------------
// The preview control

TzmoCustomPreview* TzmoReport::GetPreview() const
{
    return FPreview.Get();
}

void TzmoReport::SetPreview(TzmoCustomPreview* Value)
{
    // The control can outlive the report, whose destructor comes through here, so its pointers to
    // the report and the pages must be cleared.
    if (TzmoCustomPreview* old = FPreview.Get(); old && !Value) {
        old->Report = nullptr;
        old->PreviewPages = nullptr;
        FPreviewForm = nullptr;
    }
    FPreview = Value;
    if (Value) {
        Value->Report = this;
        Value->PreviewPages = FPreviewPages.get();
        Value->Init();
    }
}

void TzmoReport::Notification(TComponent* AComponent, TOperation Operation)
{
    // The components the report owns are its objects, which refer to each
    // other by handle and listen to no notification: telling each of them
    // about every object that comes or goes would make loading and freeing
    // a report grow with the square of its objects.
    if (AComponent && AComponent->GetOwner() == this) {
        if (Operation == opRemove)
            RemoveFreeNotification(AComponent);
    } else {
        inherited::Notification(AComponent, Operation);
    }
    if (Operation != opRemove)
        return;
    if (auto* dataSet = dynamic_cast<TzmoDataSet*>(AComponent)) {
        if (TzmoDataSetItem* item = FDataSets->Find(dataSet))
            delete item;
        if (FDataSet.Get() == dataSet)
            SetDataSet(nullptr);
        if (Designer)
            Designer->UpdateDataTree();
    } else if (AComponent == FPreview.Get()) {
        // The control is being freed, so only the reference is dropped; SetPreview(nullptr) would
        // write to it.
        FPreview = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Settings, printers and events

void TzmoReport::SetIniFile(const String& Value)
{
    TzmoScriptRun::RefuseUntrusted("IniFile");
    IniFile = Value;
}

// A script without system access cannot set IniFile (SetIniFile), so the
// name is the host's or a trusted template's.
TCustomIniFile* TzmoReport::GetIniFile() const
{
    if (IniFile.isEmpty() || IniFile.startsWith(QStringLiteral("\\Software\\")))
        return new TRegistryIniFile(IsSettingsKey(IniFile) ? IniFile : ProgramSettingsKey);
    return new TQuotedIniFile(IniFile);
}

// Either condition is enough: a marked template still counts as sandboxed while an untrusted
// script is running.
bool TzmoReport::Sandboxed() const { return !TrustedTemplate || TzmoScriptRun::Untrusted(); }

String TzmoReport::TemplateFolder() const
{
    // A relative FileName is resolved against the current directory.
    return FileName.isEmpty() ? GetApplicationFolder() : QFileInfo(FileName).absolutePath();
}

void TzmoReport::SelectPrinter()
{
    TzmoPrinters* printers = zmoPrinters();
    const Integer index = printers->IndexOf(FPrintOptions->Printer);
    // A printer name that is not found leaves the active printer as it was.
    if (index >= 0)
        printers->SetActivePrinterIndex(index);
}

// The script procedure receives the object as a handle. Force lifts only the condition that the
// engine is running; an empty name still does nothing.
void TzmoReport::DoNotifyEvent(TObject* Obj, const String& ProcName, bool Force)
{
    if (ProcName.isEmpty() || !(Force || (FEngine && FEngine->Running)))
        return;
    Variant result;
    const TzmoScriptRun run(this, Obj);
    FScript->CallFunction(ProcName, VarArrayOf({Variant(ObjectToHandle(Obj))}), result);
}

// Params goes both ways: the script's changes to its var parameters come back in it, and
// DoPreviewClick relies on this.
void TzmoReport::DoParamEvent(const String& ProcName, Variant& Params, bool Force)
{
    if (ProcName.isEmpty() || !(Force || (FEngine && FEngine->Running)))
        return;
    Variant result;
    const TzmoScriptRun run(this);
    FScript->CallFunctionVar(ProcName, Params, result);
}

// The program's handler runs before the script's, so the script sees what the handler changed in
// the object.
void TzmoReport::DoBeforePrint(TzmoReportComponent* Obj)
{
    if (OnBeforePrint)
        OnBeforePrint(Obj);
    DoNotifyEvent(Obj, ScriptEventName(Obj, "OnBeforePrint"));
}

void TzmoReport::DoAfterPrint(TzmoReportComponent* Obj)
{
    if (OnAfterPrint)
        OnAfterPrint(Obj);
    DoNotifyEvent(Obj, ScriptEventName(Obj, "OnAfterPrint"));
}

void TzmoReport::DoPreviewClick(TzmoView* View, TMouseButton Button, TShiftState Shift, bool& Modified)
{
    Variant params = VarArrayOf({Variant(ObjectToHandle(View)), Variant(Integer(Button)),
                                 Variant(Integer(Shift.Mask())), Variant(Modified)});
    // Forced, because a click in the preview usually comes when the engine is no longer running.
    DoParamEvent(View->OnPreviewClick, params, true);
    // Index 3 is Modified, the last of the four values packed above. Without a script procedure
    // the array is untouched and Modified keeps its value; OnClickObject then receives the result.
    Modified = VarArrayGet(params, 3).AsBoolean();
    if (OnClickObject)
        OnClickObject(View, Button, Shift, Modified);
}
