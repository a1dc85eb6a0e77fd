// Objects and reports as templates: saving, loading, copying, template
// inheritance and the report's own storage.
#include "zmoClassBases.h"

#include "Cleanup.h"
#include "Math.h"
#include "zmoNameIndex.h"
#include "zmoRes.h"
#include "zmoScriptRun.h"
#include "zmoXMLSerializer.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {

// The report's lock around a read while it is Unattended.
struct TzmoReadLock {
    // Taken remembers the choice, so the destructor unlocks exactly when the constructor locked;
    // with Take false the global lock is not touched at all.
    explicit TzmoReadLock(bool Take) : Taken(Take)
    {
        if (Taken)
            zmoGlobalLock().lock();
    }
    ~TzmoReadLock()
    {
        if (Taken)
            zmoGlobalLock().unlock();
    }
    bool Taken;
};

// canonicalFilePath resolves links and dot segments but is empty for a file that does not exist;
// the absolute path stands in then. One file thus gets one spelling, which the search in
// FLoadingTemplates relies on.
String CanonicalPath(const String& FileName)
{
    const QFileInfo info(FileName);
    const String canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// Falls back to the component itself when it is a report with no report above it. Nil means a
// component outside any report; the callers then use the component as the serializer's Root.
TzmoReport* OwningReport(TzmoComponent* Component)
{
    TzmoReport* report = Component->Report();
    return report ? report : dynamic_cast<TzmoReport*>(Component);
}

} // namespace

// ---------------------------------------------------------------------------
// Any object

void TzmoComponent::SaveToStream(TStream* Stream, bool SaveChildren, bool SaveDefaultValues)
{
    TzmoXMLSerializer serializer(Stream);
    TzmoReport* report = OwningReport(this);
    serializer.Root = report ? static_cast<TComponent*>(report) : this;
    serializer.SaveDefaultValues = SaveDefaultValues;
    serializer.WriteRootComponent(this, SaveChildren);
}

// The object is emptied before the read, so a value the stream leaves out keeps what Clear gave
// it, not what the object held before.
void TzmoComponent::LoadFromStream(TStream* Stream)
{
    Clear();
    TzmoXMLSerializer serializer(Stream);
    TzmoReport* report = OwningReport(this);
    const TzmoNameIndexScope index(report);
    serializer.Root = report ? static_cast<TComponent*>(report) : this;
    serializer.TextCache = report ? report->LoadTextCache : nullptr;
    // Loads nest: a parent template is read while its child's read is still running. The outer
    // serializer is remembered here and EndRead puts it back, as CurrentSerializer must not point
    // at this local one after the method ends.
    TzmoXMLSerializer* previous = report ? report->CurrentSerializer : nullptr;
    if (report)
        report->CurrentSerializer = &serializer;
    RunThen(
        [&] {
            // The lock lives in this inner block, so it is released before EndRead runs.
            TzmoReadLock lock(report && report->GetEngineOptions()->Unattended);
            serializer.ReadRootComponent(this);
        },
        [&] {
            if (report)
                report->EndRead(previous, serializer.Errors());
        });
}

// From anything but a report object, nil included, nothing is copied and
// nothing is raised: a script's Assign(nil) does not stop the run.
void TzmoComponent::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TzmoComponent*>(Source);
    if (!source)
        return;
    TMemoryStream stream;
    // Children are left out and default values are written, the reverse of AssignAll. The stream
    // must then be rewound, as writing leaves its position at the end.
    source->SaveToStream(&stream, false, true);
    stream.SetPosition(0);
    LoadFromStream(&stream);
}

// Copies by a round trip through the saved form, children included. Values equal to their default
// are not written, so they come from the Clear in LoadFromStream. Source must not be nil.
void TzmoComponent::AssignAll(TzmoComponent* Source)
{
    TMemoryStream stream;
    Source->SaveToStream(&stream, true, false);
    stream.SetPosition(0);
    LoadFromStream(&stream);
}

// Gives the object's attributes as text, without the element around them, followed by what
// DiffCommon writes against Source when there is one.
String TzmoComponent::FullDiff(const TzmoComponent* Source)
{
    TMemoryStream stream;
    TzmoXMLSerializer serializer(&stream);
    TzmoReport* report = OwningReport(this);
    serializer.Root = report ? static_cast<TComponent*>(report) : this;
    serializer.WriteComponent(this);
    String text = QString::fromUtf8(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
    const qsizetype blank = text.indexOf(u' ');
    // Cuts the element name with its space, and the two closing characters: from A x="1"/> the
    // first space is at 1, so x="1" is left. Text with no space has no attributes and gives an
    // empty string.
    text = blank < 0 ? String() : text.mid(blank + 1).chopped(2);
    if (Source) {
        TzmoDiffWriter writer;
        DiffCommon(writer, Source);
        text += u' ' + writer.Text();
    }
    return text;
}

// Walks FObjects itself and not a copy, so Proc must not add or remove children of this object.
void TzmoComponent::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    for (TzmoComponent* child : FObjects)
        Proc(child);
}

// The position is stored in whole units: a Left of 60.4 is written as 60 and comes back as 60.
// Both entries are offered for writing just when the component belongs to a report.
void TzmoDialogComponent::DefineProperties(TFiler* Filer)
{
    inherited::DefineProperties(Filer);
    const bool inReport = Report() != nullptr;
    Filer->DefineProperty(
        QStringLiteral("pLeft"), [this](TReader* r) { SetLeft(r->ReadInteger()); },
        [this](TWriter* w) { w->WriteInteger(Round(GetLeft())); }, inReport);
    Filer->DefineProperty(
        QStringLiteral("pTop"), [this](TReader* r) { SetTop(r->ReadInteger()); },
        [this](TWriter* w) { w->WriteInteger(Round(GetTop())); }, inReport);
}

// ---------------------------------------------------------------------------
// The report

void TzmoReport::PublishProperties(TPropPublisher& p)
{
    using R = TzmoReport;
    p.Add("Version", &R::GetVersion, &R::SetVersion);
    p.Add("ParentReport", &R::GetParentReport, &R::SetParentReport);
    p.Add("DataSet", &R::GetDataSet, &R::SetDataSet);
    p.Add("DataSetName", &R::GetDataSetName, &R::SetDataSetName);
    p.Add("DotMatrixReport", &R::DotMatrixReport, &R::DotMatrixReport);
    p.Add("EngineOptions", &R::GetEngineOptions, &R::SetEngineOptions);
    p.Add("IniFile", &R::IniFile, &R::SetIniFile);
    p.Add("OldStyleProgress", &R::OldStyleProgress, &R::OldStyleProgress).Default(0);
    // The preview is a live control of the host, so it is not stored; LoadFromStream carries it
    // over a load by hand, together with the progress flags and StoreInDFM.
    p.Add("Preview", &R::GetPreview, &R::SetPreview).Stored(false);
    p.Add("PreviewOptions", &R::GetPreviewOptions, &R::SetPreviewOptions);
    p.Add("PrintOptions", &R::GetPrintOptions, &R::SetPrintOptions);
    p.Add("ReportOptions", &R::GetReportOptions, &R::SetReportOptions);
    p.Add("ScriptLanguage", &R::ScriptLanguage, &R::ScriptLanguage);
    p.Add("ScriptText", &R::GetScriptText, &R::SetScriptText);
    p.Add("ShowProgress", &R::ShowProgress, &R::ShowProgress).Default(1);
    p.Add("StoreInDFM", &R::StoreInDFM, &R::StoreInDFM).Default(1);
    p.Event("OnAfterPrint", "TzmoBeforePrintEvent", &R::OnAfterPrint);
    p.Event("OnBeforeConnect", "TzmoBeforeConnectEvent", &R::OnBeforeConnect);
    p.Event("OnBeforePrint", "TzmoBeforePrintEvent", &R::OnBeforePrint);
    p.Event("OnBeginDoc", "TNotifyEvent", &R::OnBeginDoc);
    p.Event("OnClickObject", "TzmoClickObjectEvent", &R::OnClickObject);
    p.Event("OnEndDoc", "TNotifyEvent", &R::OnEndDoc);
    p.Event("OnGetValue", "TzmoGetValueEvent", &R::OnGetValue);
    p.Event("OnManualBuild", "TzmoManualBuildEvent", &R::OnManualBuild);
    p.Event("OnMouseOverObject", "TzmoMouseOverObjectEvent", &R::OnMouseOverObject);
    p.Event("OnPreview", "TNotifyEvent", &R::OnPreview);
    p.Event("OnPrintPage", "TzmoPrintPageEvent", &R::OnPrintPage);
    p.Event("OnPrintReport", "TNotifyEvent", &R::OnPrintReport);
    p.Event("OnAfterPrintReport", "TNotifyEvent", &R::OnAfterPrintReport);
    p.Event("OnProgressStart", "TzmoProgressEvent", &R::OnProgressStart);
    p.Event("OnProgress", "TzmoProgressEvent", &R::OnProgress);
    p.Event("OnProgressStop", "TzmoProgressEvent", &R::OnProgressStop);
    // These three are published as plain values with a type name, not through Event, and Clear
    // empties them along with the rest of the template.
    p.Add("OnRunDialogs", &R::OnRunDialogs, &R::OnRunDialogs).TypeName("TzmoRunDialogsEvent");
    p.Add("OnStartReport", &R::OnStartReport, &R::OnStartReport).TypeName("TzmoNotifyEvent");
    p.Add("OnStopReport", &R::OnStopReport, &R::OnStopReport).TypeName("TzmoNotifyEvent");
    p.Event("OnUserFunction", "TzmoUserFunctionEvent", &R::OnUserFunction);
    p.Event("OnLoadTemplate", "TzmoLoadTemplateEvent", &R::OnLoadTemplate);
    p.Event("OnClosePreview", "TNotifyEvent", &R::OnClosePreview);
}

// Resets what belongs to the template. The load state (FLoadDepth, FErrors, FLoadingTemplates,
// FPasswordRefused) is not reset here, because a parent template's load calls Clear in the middle
// of its child's load and the outer load still needs that state.
void TzmoReport::Clear()
{
    TzmoComponent::Clear();
    FDataSets->Clear();
    FVariables->Clear();
    FEngineOptions->Clear();
    FPreviewOptions->Clear();
    FPrintOptions->Clear();
    FReportOptions->Clear();
    FStyles->Clear();
    FDataSet = nullptr;
    FDataSetName.clear();
    DotMatrixReport = false;
    // An empty name takes the short way through SetParentReport: the parent's copy is dropped and
    // the inherited marks are removed, with nothing loaded.
    SetParentReport(String());
    ScriptLanguage = QStringLiteral("PascalScript");
    FScriptText->SetText(QStringLiteral("begin\r\n\r\nend."));
    FSysVariables->SetText(QStringLiteral("Date\r\nTime\r\nPage\r\nPage#\r\nTotalPages\r\nTotalPages#\r\nLine\r\nLine#\r\nCopyName#"));
    OnRunDialogs.clear();
    OnStartReport.clear();
    OnStopReport.clear();
}

void TzmoReport::SetDataSet(TzmoDataSet* Value)
{
    FDataSet = Value;
    FDataSetName = Value ? Value->GetUserName() : String();
}

// The name of the connected dataset wins, so renaming it is followed. The stored name serves when
// no dataset is connected, and keeps a name that could not be found from being lost at the next
// save.
String TzmoReport::GetDataSetName() const
{
    TzmoDataSet* dataSet = FDataSet.Get();
    return dataSet ? dataSet->GetUserName() : FDataSetName;
}

void TzmoReport::SetDataSetName(const String& Value)
{
    FDataSetName = Value;
    FDataSet = zmoFindGlobalDataSet(FDataSet.Get(), Value, this);
}

void TzmoReport::DefineProperties(TFiler* Filer)
{
    inherited::DefineProperties(Filer);
    // Only writing can stop here. A reader goes on, so the collections are read whatever
    // StoreInDFM says.
    if (dynamic_cast<TWriter*>(Filer) && !InWriting && !StoreInDFM)
        return;
    auto define = [this, Filer](const char* Name, TCollection* Collection) {
        Filer->DefineProperty(
            QString::fromLatin1(Name), [this, Collection](TReader* r) { zmoReadCollection(Collection, r, this); },
            [this, Collection](TWriter* w) { zmoWriteCollection(Collection, w, this); }, true);
    };
    // These names are part of the stored format: a section saved under one of them is found again
    // only by the same name.
    define("Datasets", FDataSets.get());
    define("Variables", FVariables.get());
    define("Style", FStyles.get());
    // An inherited object is owned by the report, not by the object it is
    // stored under: the reader finds it by its name in the report.
    if (auto* reader = dynamic_cast<TReader*>(Filer))
        reader->OnAncestorNotFound = [this](TReader*, const String& Name, TClass, TComponent*& Component) {
            Component = FindObject(Name);
        };
}

void TzmoReport::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    if (StoreInDFM)
        TzmoComponent::GetChildren(Proc, Root);
}

// ---------------------------------------------------------------------------
// Loading and saving

void TzmoReport::LoadFromStream(TStream* Stream)
{
    const bool outermost = FLoadDepth == 0;
    // Only the outermost load starts with fresh lists. A parent's load, at depth 1 or more, adds
    // to its child's errors and must leave a refusal standing.
    if (outermost) {
        FErrors->Clear();
        FShownLoadErrors.clear();
        FPasswordRefused = false;
    }
    // The read clears and overwrites these settings, so copies are taken first; restore puts them
    // back.
    TzmoEngineOptions engine;
    engine.Assign(FEngineOptions.get());
    TzmoPreviewOptions preview;
    preview.Assign(FPreviewOptions.get());
    const String iniFile = IniFile;
    TzmoCustomPreview* const previewControl = GetPreview();
    const bool oldStyleProgress = OldStyleProgress;
    const bool showProgress = ShowProgress;
    const bool storeInDFM = StoreInDFM;

    auto restore = [&] {
        LoadStream = nullptr;
        --FLoadDepth;
        CheckDataPage();
        // A few options belong to the template and are taken from what was just read; the others
        // go back to the host's. With DoublePass false before and true in the template, the report
        // ends with true, while its NewSilentMode is again the host's.
        engine.ConvertNulls = FEngineOptions->ConvertNulls;
        engine.DoublePass = FEngineOptions->DoublePass;
        FEngineOptions->Assign(&engine);
        preview.OutlineVisible = FPreviewOptions->OutlineVisible;
        preview.OutlineWidth = FPreviewOptions->OutlineWidth;
        preview.OutlineExpand = FPreviewOptions->OutlineExpand;
        preview.PagesInCache = FPreviewOptions->PagesInCache;
        FPreviewOptions->Assign(&preview);
        IniFile = iniFile;
        FPreview = previewControl;
        OldStyleProgress = oldStyleProgress;
        ShowProgress = showProgress;
        StoreInDFM = storeInDFM;
        FReportOptions->UpgradeLegacyPassword();
    };
    LoadStream = Stream;
    // Must be raised before the read, as the parent's load tells from it that it is not the
    // outermost; restore lowers it again.
    ++FLoadDepth;
    RunThen(
        [&] {
            try {
                TzmoComponent::LoadFromStream(Stream);
            } catch (const Exception& e) {
                // A failed read becomes one more entry in the error list, and the part read so far
                // stays. Whether the user sees a message or the caller an exception is then up to
                // NewSilentMode.
                FErrors->Add(e.Message());
            }
        },
        [&] { restore(); });
    // A parent template, read inside its child's load, asks its own
    // password and shows its own errors here like any template; the child
    // opens only when its parent did.
    if (!FPasswordRefused && (Reloading || FEngineOptions->Unattended || FReportOptions->CheckPassword())) {
        // Runs after restore, so the silent mode that decides how errors are shown is the host's
        // and not the template's.
        ShowLoadErrors();
        return;
    }
    // The flag is set after the content is gone and stays set. The child's load sees it and clears
    // the report as well, and InheritFromTemplate reads it to bring the old report back.
    Clear();
    FPasswordRefused = true;
}

// Shows what has not been shown since the outermost load began. If a parent's load showed A and
// the child then adds B, FErrors holds A and B but only B is shown.
void TzmoReport::ShowLoadErrors()
{
    TStringList fresh;
    for (Integer i = 0; i < FErrors->GetCount(); ++i)
        if (!FShownLoadErrors.contains(FErrors->GetStrings(i)))
            fresh.Add(FErrors->GetStrings(i));
    if (fresh.GetCount() == 0)
        return;
    // Noted before the message is shown, because ShowReportError may throw and the lines after it
    // would not run.
    for (Integer i = 0; i < fresh.GetCount(); ++i)
        FShownLoadErrors.append(fresh.GetStrings(i));
    ShowReportError(this, zmoResources()->Get(QStringLiteral("clErrors")) + QStringLiteral("\r\n") + fresh.GetText());
}

void TzmoReport::SaveToStream(TStream* Stream, bool SaveChildren, bool SaveDefaultValues)
{
    Write(Stream, SaveChildren, SaveDefaultValues, nullptr);
}

void TzmoReport::SaveToStream(TStream* Stream, TzmoItemTextCache* TextCache)
{
    Write(Stream, true, false, TextCache);
}

void TzmoReport::Write(TStream* Stream, bool SaveChildren, bool SaveDefaultValues, TzmoItemTextCache* TextCache)
{
    // The report does not ask again for a password it just saved.
    FReportOptions->PreviousPassword = FReportOptions->GetPassword();
    TzmoXMLSerializer serializer(Stream);
    serializer.Root = this;
    serializer.SaveDefaultValues = SaveDefaultValues;
    serializer.TextCache = TextCache;
    // The index covers the parent's copy, where GetAncestor looks up names, and not this report.
    const TzmoNameIndexScope ancestors(FParentReportObject.get());
    serializer.OnGetAncestor = [this](const String& AName, TPersistent*& Ancestor) { GetAncestor(AName, Ancestor); };
    serializer.WriteRootComponent(this, SaveChildren);
}

// Finds the parent's counterpart of an object by name. The report's own name stands for the parent
// report itself; any other name is searched among the parent's objects, and without a parent there
// is no ancestor.
void TzmoReport::GetAncestor(const String& AName, TPersistent*& Ancestor) const
{
    TzmoReport* parent = FParentReportObject.get();
    if (!parent)
        Ancestor = nullptr;
    else if (AName == GetName())
        Ancestor = parent;
    else
        Ancestor = parent->FindObject(AName);
}

// The report is emptied before the file is looked for, so a false result leaves an empty report.
// With ExceptionIfNotFound the missing file is left to TFileStream, which raises on opening it.
bool TzmoReport::LoadFromFile(const String& AFileName, bool ExceptionIfNotFound)
{
    Clear();
    FileName.clear();
    const bool exists = FileExists(AFileName);
    if (!exists && !ExceptionIfNotFound)
        return false;
    TFileStream stream(AFileName, fmOpenRead | fmShareDenyWrite);
    const String path = CanonicalPath(AFileName);
    // What an untrusted script loads stays untrusted.
    if (TzmoScriptRun::Untrusted())
        TrustedTemplate = false;
    else if (FLoadDepth == 0)
        TrustedTemplate = FMayBeTrusted;
    // A parent template can only take the trust away.
    TrustedTemplate = TrustedTemplate && zmoLiesInFolder(path, GetApplicationFolder());
    // The path stays on this stack while the file is read, so that LoadParentTemplate can tell a
    // template that leads back to itself. The guard removes it on an exception too.
    FLoadingTemplates.push_back(path);
    {
        auto leave = qScopeGuard([this] { FLoadingTemplates.pop_back(); });
        LoadFromStream(&stream);
    }
    // Set after the read, since a parent template loaded on the way goes through this method and
    // sets FileName to its own path.
    FileName = AFileName;
    return exists;
}

// FileName is not changed by saving; a caller that wants the report to go by the new name sets it.
void TzmoReport::SaveToFile(const String& AFileName)
{
    zmoSaveFileAtomically(AFileName, [this](TStream* Stream) { SaveToStream(Stream, true, false); });
}

// Runs while the serializer still exists, as ReadErrors belongs to it. The errors are added to
// those of other loads in the same run, not put in their place.
void TzmoReport::EndRead(TzmoXMLSerializer* Previous, TStrings* ReadErrors)
{
    CurrentSerializer = Previous;
    for (Integer i = 0; i < ReadErrors->GetCount(); ++i)
        FErrors->Add(ReadErrors->GetStrings(i));
}

// LoadParentTemplate puts a template's name straight after this text, so it has to end with a
// separator.
String TzmoReport::GetApplicationFolder() const { return ProgramFolder(); }

bool TzmoReport::TemplateLoading() const { return FLoadDepth > 0 || InLoading; }

// Makes sure the loaded report has a data page. When it has none, one is made and the dialog
// components found anywhere in the report are moved onto it in a row.
void TzmoReport::CheckDataPage()
{
    std::vector<TzmoDialogComponent*> components;
    bool hasDataPage = false;
    for (TzmoComponent* c : AllObjects()) {
        hasDataPage = hasDataPage || dynamic_cast<TzmoDataPage*>(c);
        if (auto* component = dynamic_cast<TzmoDialogComponent*>(c))
            components.push_back(component);
    }
    if (hasDataPage)
        return;
    auto* page = new TzmoDataPage(this);
    // The name Data may already belong to another object of the template; the page then takes a
    // free one.
    if (FindObject(QStringLiteral("Data")))
        page->CreateUniqueName();
    else
        page->SetName(QStringLiteral("Data"));
    SetObjectIndex(page, 0);
    // Components are placed 64 apart from 60 on: the first three get Left 60, 124 and 188, with
    // Top 20 for all.
    Extended left = 60;
    for (TzmoDialogComponent* component : components) {
        component->SetParent(page);
        component->SetLeft(left);
        component->SetTop(20);
        left += 64;
    }
}

// ---------------------------------------------------------------------------
// Inheritance

// A full copy of Source that neither asks for a password nor shows errors.
void TzmoReport::CopyQuietly(TzmoReport* Source)
{
    const TzmoSilentMode silentMode = FEngineOptions->NewSilentMode;
    FEngineOptions->NewSilentMode = simSilent;
    // Reloading makes LoadFromStream skip the password question, and simSilent swallows the
    // errors. Both are set before AssignAll, because the load copies the engine options at its
    // start and puts them back before it shows errors.
    Reloading = true;
    auto restore = qScopeGuard([this, silentMode] {
        Reloading = false;
        FEngineOptions->NewSilentMode = silentMode;
    });
    AssignAll(Source);
}

void TzmoReport::MarkInherited(bool Value)
{
    IsInherited = Value;
    for (TzmoComponent* c : AllObjects())
        c->IsInherited = Value;
}

// Loads the parent into this report, keeps a separate copy of it for later comparison, and marks
// the objects present as inherited. When this happens during a read, the child's own content is
// then read over the parent's. If the name is refused, it is still kept in FParentReport, but
// there is no copy and nothing is marked.
void TzmoReport::SetParentReport(const String& Value)
{
    FParentReport = Value;
    FParentReportObject.reset();
    if (Value.isEmpty()) {
        MarkInherited(false);
        return;
    }
    // Loading the parent from a file changes FileName to the parent's, so the child's is kept here
    // and put back.
    const String fileName = FileName;
    TzmoXMLSerializer* serializer = CurrentSerializer;
    if (!LoadParentTemplate(Value))
        return;
    FileName = fileName;
    FParentReportObject = std::make_unique<TzmoReport>(nullptr);
    // The copy reloads the parent's own parents: it knows which are being
    // loaded already.
    FParentReportObject->FLoadingTemplates = FLoadingTemplates;
    FParentReportObject->CopyQuietly(this);
    MarkInherited(true);
    // The load overwrote the name with the parent's own: if this report inherits from B and B from
    // A, FParentReport holds A at this point and must say B again.
    FParentReport = Value;
    CurrentSerializer = serializer;
}

// The parent template into this report: through OnLoadTemplate, or from a
// file named relative to the application folder. False when the name is
// refused.
bool TzmoReport::LoadParentTemplate(const String& Value)
{
    if (OnLoadTemplate) {
        OnLoadTemplate(this, Value);
        return true;
    }
    if (zmoIsOutsideName(Value)) {
        FErrors->Add(QStringLiteral("Parent template not allowed: ") + Value);
        return false;
    }
    const String path = CanonicalPath(GetApplicationFolder() + Value);
    // If A names B and B names A, the stack holds A and B when B asks for A; A is found and
    // refused, and the loading ends there.
    if (std::find(FLoadingTemplates.begin(), FLoadingTemplates.end(), path) != FLoadingTemplates.end()) {
        FErrors->Add(QStringLiteral("Circular parent template: ") + Value);
        return false;
    }
    LoadFromFile(path);
    // True tells that the name was accepted, not that the parent opened; a refused password shows
    // in FPasswordRefused.
    return true;
}

bool TzmoReport::MayInheritFrom(const String& TemplateName) const
{
    return zmoLiesInFolder(TemplateName, GetApplicationFolder());
}

bool TzmoReport::InheritFromTemplate(const String& TemplateName)
{
    if (!MayInheritFrom(TemplateName))
        return false;
    // A full copy of the report as it was. It is the source of the merge, and what is put back on
    // each later way out that returns false.
    TzmoReport old(nullptr);
    old.CopyQuietly(this);
    // Both paths are canonical, so that a linked folder does not give a path that climbs out of
    // it. With the folder /app and the template /app/t/base the stored name is t/base.
    const String folder = QFileInfo(GetApplicationFolder()).canonicalFilePath();
    // A refusal left by an earlier load would otherwise be taken for this one when OnLoadTemplate
    // supplies the parent without loading a file.
    FPasswordRefused = false;
    SetParentReport(QDir(folder).relativeFilePath(CanonicalPath(TemplateName)));
    // A template whose password the user did not give is not inherited.
    if (FPasswordRefused) {
        CopyQuietly(&old);
        return false;
    }
    const TzmoNameIndexScope index(this);

    // Pages do not count as a clash: MergeObjects puts the contents of pages of the same name
    // together.
    bool clash = false;
    for (TzmoComponent* c : old.AllObjects())
        clash = clash || (!dynamic_cast<TzmoPage*>(c) && FindObject(c->GetName()));
    bool deleteDuplicates = false;
    if (clash) {
        std::unique_ptr<TzmoCustomInheritErrorForm> form(
            zmoInheritErrorFormClass ? dynamic_cast<TzmoCustomInheritErrorForm*>(
                                           CreateInstance(zmoInheritErrorFormClass, Application))
                                     : nullptr);
        // Without a registered form nobody can choose what to do with the duplicates, so the clash
        // is treated like a cancelled dialog.
        if (!form || form->ShowModal() != mrOk) {
            CopyQuietly(&old);
            return false;
        }
        deleteDuplicates = form->DeleteDuplicates();
    }
    // The report keeps the template's script, its text in its language:
    // the merge would write the old report's over it.
    TStringList script;
    script.Assign(GetScriptText());
    const String language = ScriptLanguage;
    MergeFrom(&old, deleteDuplicates);
    SetScriptText(&script);
    ScriptLanguage = language;
    // Objects that lost a clashing name in MergeObjects are still nameless. They get new names
    // now, when all the others are in place and a free name can be told.
    for (TzmoComponent* c : AllObjects())
        if (c->GetName().isEmpty() && !dynamic_cast<TzmoPage*>(c))
            c->CreateUniqueName();
    return true;
}

// ---------------------------------------------------------------------------
// Merging an old report into the template it now inherits

namespace {

// What the old report's objects became in the report.
struct TzmoMerge {
    // Each merged object and its counterpart, parents before children.
    std::vector<std::pair<TzmoComponent*, TzmoComponent*>> Pairs;
    // The object that stands for an old one in the report: its counterpart,
    // or the template's object of its name when duplicates are dropped.
    QHash<const TObject*, TzmoComponent*> Links;
};

// Finds or makes the counterpart of each of Old's children, recursively: a
// page of the same name is reused; another object of that name is dropped
// with its children when DeleteDuplicates, else made anew without the
// clashing name; an object without one is made anew under its name.
void MergeObjects(TzmoReport* Report, TzmoComponent* Old, TzmoComponent* Counterpart, bool DeleteDuplicates,
                  TzmoMerge& Merge)
{
    // Adding the pair before going down to the children is what puts parents before children in
    // Pairs.
    Merge.Pairs.emplace_back(Old, Counterpart);
    Merge.Links.insert(Old, Counterpart);
    for (TzmoComponent* oldChild : std::vector<TzmoComponent*>(Old->Objects())) {
        // The search covers the whole report, so an object counts as found even when it sits on
        // another page of the template.
        TzmoComponent* found = Report->FindObject(oldChild->GetName());
        TzmoComponent* target = nullptr;
        if (found && dynamic_cast<TzmoPage*>(found)) {
            target = found;
        } else if (found && DeleteDuplicates) {
            Merge.Links.insert(oldChild, found);
            continue;
        } else {
            // The old object itself loses the name, because MergeFrom later writes its properties
            // onto the counterpart and would bring the clashing name back.
            if (found)
                oldChild->SetName(String());
            target = dynamic_cast<TzmoComponent*>(oldChild->ClassType()->Construct(Counterpart));
            if (!target)
                continue;
            if (!oldChild->GetName().isEmpty())
                target->SetName(oldChild->GetName());
        }
        MergeObjects(Report, oldChild, target, DeleteDuplicates, Merge);
    }
}

// The links between the old report's own objects (a band's child band, a
// subreport's page, a band's dataset), made again between what they became:
// by object, as a renamed object is not found by its name.
void Relink(const TzmoMerge& Merge)
{
    for (const auto& [old, target] : Merge.Pairs)
        for (PPropInfo prop : GetPropList(old)) {
            if (!zmoIsReference(prop))
                continue;
            // Links has no entry for nil or for an object outside the old report, so such a
            // reference is left as the properties set it.
            const auto link = Merge.Links.constFind(GetObjectProp(old, prop));
            PPropInfo targetProp = GetPropInfo(target, prop->Name);
            if (link != Merge.Links.cend() && targetProp && targetProp->SetProc)
                SetObjectProp(target, targetProp, *link);
        }
}

} // namespace

// Makes every object of Old first, so that the properties applied next
// find each object they name (a band's dataset, the report's dataset
// list), then the links between Old's objects.
void TzmoReport::MergeFrom(TzmoReport* Old, bool DeleteDuplicates)
{
    TzmoMerge merge;
    MergeObjects(this, Old, this, DeleteDuplicates, merge);
    TzmoXMLSerializer serializer(nullptr);
    serializer.Root = this;
    for (const auto& [old, target] : merge.Pairs) {
        // Objects get their default values written too, so a reused page takes the old page's
        // values even where they are defaults. For the report itself defaults are left out, and
        // the template's settings stay where the old report had nothing of its own.
        serializer.SaveDefaultValues = old != Old;
        serializer.XMLToObj(serializer.ObjToXML(old), target);
    }
    // References by name are settled once all properties are applied. Relink follows, so that its
    // links by object have the last word over those found by name.
    serializer.FixupReferences();
    Relink(merge);
}

// In simReThrow this does not return, so a caller must have its own state in order before the
// call.
void ShowReportError(TzmoReport* Report, const String& Text)
{
    switch (Report->GetEngineOptions()->NewSilentMode) {
    case simMessageBoxes:
        zmoErrorMsg(Text);
        break;
    case simSilent:
        break;
    case simReThrow:
        throw Exception(Text);
    }
}
