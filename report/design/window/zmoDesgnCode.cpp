// The designer's code page: the script language, script files, inserting
// data fields, code completion, and running the report under the line
// debugger with breakpoints, stepping, run to cursor, termination,
// evaluation and watches.
#include "zmoDesgn.h"

#include "Cleanup.h"
#include "kv_iinterpreter.h"
#include "kv_itools.h"
#include "kv_xml.h"
#include "zmoClass.h"
#include "zmoCodeUtils.h"
#include "zmoDataTree.h"
#include "zmoDesgnWorkspace.h"
#include "zmoEvaluateForm.h"
#include "zmoInsp.h"
#include "zmoReportTree.h"
#include "zmoRes.h"
#include "zmoScriptFileDialogs.h"
#include "zmoUtils.h"
#include "zmoWatchForm.h"

#include <QScopeGuard>

#include <map>

namespace {

TToolButton* NewCodeButton(TzmoDesignerForm* Form, const char* Name, Integer Image, const char* Hint,
                           std::function<void()> Click)
{
    auto* button = new TToolButton(Form);
    button->SetName(QString::fromLatin1(Name));
    button->SetImageIndex(Image);
    button->SetHint(QString::fromLatin1(Hint));
    button->SetParent(Form->CodeTB);
    if (Click)
        button->OnClick = [Click = std::move(Click)](TObject*) { Click(); };
    return button;
}

// While a Run prepares the report, the designer takes its input back from
// the run's modal preview, so that Terminate Script stays at hand; it gives
// it up again when the preparation ends, run to its end or terminated, and
// Ended runs then, while the preview may still show. The report's own
// progress handlers still run.
class TInputWhilePreparing {
public:
    TInputWhilePreparing(TzmoReport* Report, HWND Designer, std::function<void()> Ended)
        : FReport(Report)
        , FHostStart(Report->OnProgressStart)
        , FHostStop(Report->OnProgressStop)
    {
        Report->OnProgressStart = [this, Designer](TzmoReport* Sender, TzmoProgressType Type, Integer Progress) {
            if (FHostStart)
                FHostStart(Sender, Type, Progress);
            if (Type == ptRunning)
                FDisabled = EnableWindow(Designer, true);
        };
        Report->OnProgressStop = [this, Designer, Ended = std::move(Ended)](TzmoReport* Sender, TzmoProgressType Type,
                                                                           Integer Progress) {
            if (Type == ptRunning)
                Ended();
            if (Type == ptRunning && std::exchange(FDisabled, false))
                EnableWindow(Designer, false);
            if (FHostStop)
                FHostStop(Sender, Type, Progress);
        };
    }
    ~TInputWhilePreparing()
    {
        FReport->OnProgressStart = FHostStart;
        FReport->OnProgressStop = FHostStop;
    }
    TInputWhilePreparing(const TInputWhilePreparing&) = delete;
    TInputWhilePreparing& operator=(const TInputWhilePreparing&) = delete;

private:
    TzmoReport* FReport;
    TzmoProgressEvent FHostStart;
    TzmoProgressEvent FHostStop;
    bool FDisabled = false;
};

// For a pause the designer stands in front of the run's modal windows (its
// preview), which the window system otherwise keeps above the window they
// belong to; they belong to it again when the run goes on.
class TInFrontOfTheRun {
public:
    explicit TInFrontOfTheRun(TCustomForm* Designer) : FDesigner(Designer->GetHandle())
    {
        for (Integer i = 0; i < Screen->FormCount(); ++i) {
            TCustomForm* form = Screen->Forms(i);
            if (form != Designer && form->Modal() && form->HandleAllocated() &&
                GetWindowOwner(form->GetHandle()) == FDesigner) {
                FReleased.push_back(form->GetHandle());
                SetWindowOwner(form->GetHandle(), 0);
            }
        }
        Designer->Show();
    }
    ~TInFrontOfTheRun()
    {
        // A window closed during the pause has gone.
        for (HWND window : FReleased)
            if (IsWindow(window))
                SetWindowOwner(window, FDesigner);
    }
    TInFrontOfTheRun(const TInFrontOfTheRun&) = delete;
    TInFrontOfTheRun& operator=(const TInFrontOfTheRun&) = delete;

private:
    HWND FDesigner;
    std::vector<HWND> FReleased;
};

// A member text of the script engine as the completion list shows it,
// with its kind: the word "property", "index property", "procedure" or
// "function" dropped.
std::pair<String, Integer> CompletionEntry(const String& Member)
{
    static const std::pair<const char*, Integer> prefixes[] = {
        {"index property ", 1}, {"property ", 1}, {"procedure ", 2}, {"function ", 3}};
    for (const auto& [prefix, kind] : prefixes)
        if (Member.startsWith(QLatin1String(prefix)))
            return {Member.mid(qsizetype(strlen(prefix))), kind};
    return {Member, 0};
}

} // namespace

void TzmoDesignerForm::CreateCodeControls()
{
    LangCB = new TComboBox(this);
    LangCB->SetName(QStringLiteral("LangCB"));
    LangCB->SetParent(CodeTB);
    LangCB->SetStyle(csDropDownList);
    LangCB->SetWidth(110);
    TStringList languages;
    kvGetLanguageList(&languages);
    LangCB->GetItems()->Assign(&languages);
    LangCB->OnSelect = [this](TObject*) { LangCBClick(); };
    OpenScriptB = NewCodeButton(this, "OpenScriptB", 1, "Open Script File", [this] { OpenScriptBClick(); });
    SaveScriptB = NewCodeButton(this, "SaveScriptB", 2, "Save Script to File", [this] { SaveScriptBClick(); });
    NewCodeButton(this, "CodeSeparatorB", -1, "", {})->SetStyle(tbsSeparator);
    RunScriptB = NewCodeButton(this, "RunScriptB", 90, "Run Script", [this] { RunScriptBClick(RunScriptB); });
    RunToCursorB = NewCodeButton(this, "RunToCursorB", 95, "Run to cursor", [this] { RunToCursorBClick(); });
    StepScriptB = NewCodeButton(this, "StepScriptB", 91, "Trace Into", [this] { RunScriptBClick(StepScriptB); });
    StopScriptB = NewCodeButton(this, "StopScriptB", 93, "Terminate Script", [this] { StopScriptBClick(); });
    EvaluateB = NewCodeButton(this, "EvaluateB", 92, "Evaluate", [this] { EvaluateBClick(); });
    BreakPointB = NewCodeButton(this, "BreakPointB", 94, "Toggle breakpoint", [this] { BreakPointBClick(); });
    CodeTB->SetShowHint(true);
    FScriptFiles = std::make_unique<TzmoScriptFileDialogs>(this);
}

void TzmoDesignerForm::UpdateScriptDialogs()
{
    FScriptFiles->SetLanguage(Report->ScriptLanguage);
    LangCB->SetItemIndex(LangCB->GetItems()->IndexOf(Report->ScriptLanguage));
}

// ---------------------------------------------------------------------------
// Language and script files

void TzmoDesignerForm::LangCBClick()
{
    const Integer index = LangCB->GetItemIndex();
    if (!EnterCommand(ckChanges) || index < 0 ||
        zmoConfirmMsg(zmoResources()->Get(QStringLiteral("dsClearScript")), MB_YESNO) != IDYES) {
        UpdateScriptDialogs();
        return;
    }
    Report->ScriptLanguage = LangCB->GetItems()->GetStrings(index);
    TStringList code;
    zmoGetEmptyScript(&code, Report->ScriptLanguage);
    FCodeEditor->SetLines(&code);
    UpdateScriptLanguage();
    SetModified(true);
    if (FCodeEditor->CanFocus())
        FCodeEditor->SetFocus();
}

void TzmoDesignerForm::OpenScriptBClick()
{
    if (!EnterCommand(ckChanges)) // the running engine reads the script text
        return;
    const String name = FScriptFiles->ChooseOpen();
    if (name.isEmpty())
        return;
    FCodeEditor->GetLines()->LoadFromFile(name);
    SetModified(true);
}

void TzmoDesignerForm::SaveScriptBClick()
{
    EnterCommand(ckShows);
    const String name = FScriptFiles->ChooseSave();
    if (!name.isEmpty())
        FCodeEditor->GetLines()->SaveToFile(name);
}

// ---------------------------------------------------------------------------
// Data fields and completion

void TzmoDesignerForm::CodeWindowDragOver(TObject*, TObject* Source, Integer, Integer, TDragState, bool& Accept)
{
    auto* dataTree = static_cast<TzmoDataTreeForm*>(DataTree);
    Accept = dataTree && Source == dataTree->DataTree && !dataTree->GetFieldText().isEmpty();
}

void TzmoDesignerForm::CodeWindowDragDrop(TObject* Sender, TObject* Source, Integer X, Integer Y)
{
    bool accept = false;
    CodeWindowDragOver(Sender, Source, X, Y, dsDragMove, accept);
    if (!accept || FCodeEditor->ReadOnly)
        return;
    FCodeEditor->InsertText(static_cast<TzmoDataTreeForm*>(DataTree)->GetFieldText());
    FCodeEditor->SetFocus();
}

void TzmoDesignerForm::GetCodeCompletionList(const String& Text, TStrings* List)
{
    QStringList parts;
    for (const String& part : Text.split(u'.'))
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    if (parts.isEmpty()) {
        for (TzmoComponent* object : Report->AllObjects())
            List->Add(object->GetName() + QStringLiteral(" : ") + object->ClassName());
        return;
    }
    const String& start = parts.front();
    const TObject* subject = nullptr;
    if (SameText(start, QStringLiteral("Report")))
        subject = Report;
    else if (SameText(start, QStringLiteral("Engine")))
        subject = Report->Engine();
    else if (SameText(start, QStringLiteral("Outline")))
        subject = Report->PreviewPages() ? Report->PreviewPages()->Outline() : nullptr;
    else
        subject = Report->FindObject(start);
    String type = subject ? subject->ClassName() : String();
    TkvScript* script = Report->Script();
    for (qsizetype i = 1; i < parts.size() && !type.isEmpty(); ++i) {
        TkvClassVariable* cls = script->FindClass(type);
        TkvCustomVariable* member = cls ? cls->Find(parts[i]) : nullptr;
        type = member ? member->TypeName : String();
    }
    TkvClassVariable* cls = type.isEmpty() ? nullptr : script->FindClass(type);
    if (!cls)
        return;
    TkvXMLDocument members;
    kvBuildClassMembers(script, cls->ClassRef, members.Root());
    std::map<String, Integer> entries; // sorted, each once
    for (Integer i = 0; i < members.Root()->Count(); ++i)
        entries.insert(CompletionEntry(members.Root()->Items(i)->GetProp(QStringLiteral("text"))));
    for (const auto& [text, kind] : entries)
        List->AddObject(text, reinterpret_cast<TObject*>(static_cast<intptr_t>(kind)));
}

// ---------------------------------------------------------------------------
// Running and debugging

void TzmoDesignerForm::DebuggingChanged()
{
    FCodeEditor->ReadOnly = Debugging;
    LangCB->SetEnabled(!Debugging);
    OpenScriptB->SetEnabled(!Debugging);
    if (FWorkspace) {
        if (Debugging)
            FWorkspace->Lock();
        else if (Page)
            FWorkspace->Unlock();
    }
    if (TzmoObjectInspector* inspector = static_cast<TzmoObjectInspector*>(Inspector)) {
        if (Debugging)
            inspector->Lock();
        else
            inspector->Unlock();
        inspector->Invalidate();
    }
    UpdateControls();
}

void TzmoDesignerForm::RunScriptBClick(TObject* Sender)
{
    // A typed value is applied before the run locks the inspector.
    EnterCommand(ckShows);
    TkvScript* script = Report->Script();
    const bool breakpoints = !FCodeEditor->Breakpoints().empty();
    if (Debugging) {
        StepMode = Sender == StepScriptB;
        if (Sender == RunScriptB && !breakpoints)
            script->OnRunLine = nullptr;
        ResumeScript();
        return;
    }
    if (Sender == RunScriptB && !breakpoints)
        script->OnRunLine = nullptr;
    else
        script->OnRunLine = [this](TkvScript*, const String&, const String& Position) { ScriptRunLine(Position); };
    // A new run steps only when started by Trace Into, whatever the last
    // run ended with.
    StepMode = Sender == StepScriptB;
    Debugging = true;
    FirstStop = true;
    DebuggingChanged();
    const auto finish = qScopeGuard([this, script] {
        Debugging = false;
        Paused = false;
        script->OnRunLine = nullptr;
        FCodeEditor->DeleteF4Breakpoints();
        FCodeEditor->SetActiveLine(-1);
        DebuggingChanged();
    });
    // The script no longer runs once the preparation ends: its line mark goes.
    const TInputWhilePreparing input(Report, GetHandle(), [this] { FCodeEditor->SetActiveLine(-1); });
    PreviewReport();
}

void TzmoDesignerForm::RunToCursorBClick()
{
    const Integer line = FCodeEditor->GetCaretPos().Y;
    if (FCodeEditor->GetBreakpointCondition(line) != QStringLiteral("F4"))
        FCodeEditor->AddBreakpoint(line, QStringLiteral("F4"));
    RunScriptBClick(nullptr);
}

void TzmoDesignerForm::BreakPointBClick()
{
    EnterCommand(ckShows);
    FCodeEditor->ToggleBreakpoint(FCodeEditor->GetCaretPos().Y, String());
}

void TzmoDesignerForm::StopScriptBClick()
{
    EnterCommand(ckShows);
    Report->Script()->OnRunLine = nullptr;
    Report->Script()->Terminate();
    Report->SetTerminated(true);
    ResumeScript();
}

void TzmoDesignerForm::ResumeScript()
{
    Paused = false;
}

void TzmoDesignerForm::EvaluateBClick()
{
    EnterCommand(ckShows);
    TzmoEvaluateForm dialog(this);
    dialog.Script = Report->Script();
    dialog.Report = Report;
    dialog.ExpressionE->SetText(FCodeEditor->GetSelText());
    dialog.ShowModal();
}

void TzmoDesignerForm::ListObjectsAfterScript()
{
    bool pageLives = false;
    for (Integer i = 0; Page && i < Report->PagesCount(); ++i)
        pageLives = pageLives || Report->Pages(i) == Page;
    if (pageLives) {
        ReloadObjects();
        return;
    }
    Objects()->Clear();
    SelectedObjects()->Clear();
    if (Page)
        SetPage(nullptr);
    if (auto* inspector = static_cast<TzmoObjectInspector*>(Inspector)) {
        inspector->SetObjects(Objects());
        inspector->SetSelectedObjects(SelectedObjects());
    }
    UpdateDataTree();
    if (ReportTree)
        static_cast<TzmoReportTreeForm*>(ReportTree)->UpdateItems();
}

void TzmoDesignerForm::ScriptRunLine(const String& Position)
{
    const QPoint at = kvPosToPoint(Position);
    const Integer line = at.y();
    if (!StepMode && !FCodeEditor->Breakpoints().empty() && !FCodeEditor->IsBreakpoint(line))
        return;
    if (FCodeEditor->GetBreakpointCondition(line) == QStringLiteral("F4"))
        FCodeEditor->DeleteBreakpoint(line);
    TkvScript* script = Report->Script();
    if (FirstStop) {
        for (Integer n = 1; n <= script->GetLines()->GetCount(); ++n)
            FCodeEditor->SetExecutableLine(n, script->IsExecutableLine(n));
        FirstStop = false;
    }
    ListObjectsAfterScript();
    // The modal preview or the progress window took the designer's input:
    // it gets it back for the pause, and gives it up again when the run
    // goes on.
    TCustomForm* const active = Screen->GetActiveForm();
    const bool wasDisabled = EnableWindow(GetHandle(), true);
    const bool formWasDisabled = !GetEnabled();
    SetEnabled(true);
    {
        // To the front and active (the window system answers through
        // events), then the editor takes the focus.
        const TInFrontOfTheRun front(this);
        Application->ProcessMessages();
        if (FCodeEditor->CanFocus())
            FCodeEditor->SetFocus();
        FCodeEditor->SetActiveLine(line);
        FCodeEditor->SetCaretPos(at.x(), line);
        if (auto* watches = static_cast<TzmoWatchForm*>(WatchWindow))
            watches->UpdateWatches();
        Paused = true;
        // Waits for events: Run, Trace Into, Run to cursor and Terminate
        // clear Paused; a run terminated elsewhere (the preview closed)
        // ends the pause too.
        while (Paused && !Report->GetTerminated() && !Application->Terminated())
            Application->HandleMessage();
        Paused = false;
    }
    if (formWasDisabled)
        SetEnabled(false);
    if (wasDisabled)
        EnableWindow(GetHandle(), false);
    // The remembered form, unless it went during the pause, comes back to
    // the front, active.
    for (Integer i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i) == active && active->CanFocus()) {
            active->Show();
            active->SetFocus();
        }
}
