// The designer window's file commands and recent files.
#include "zmoDesignerFiles.h"

#include "Cleanup.h"
#include "zmoClassBands.h"
#include "zmoClassMemo.h"
#include "zmoDesgn.h"
#include "zmoDesgnWorkspace.h"
#include "zmoRes.h"
#include "zmoUtils.h"

namespace {

constexpr Integer RecentFileTag = 100;
constexpr Integer MaxRecentFiles = 8;

String ResourceText(const char* Key) { return zmoResources()->Get(QString::fromLatin1(Key)); }

} // namespace

String TzmoDesignerFiles::ReportTitleName() const
{
    const String& name = FForm->Report->FileName;
    return name.isEmpty() ? ResourceText("dsUntitled") + QStringLiteral(".zmt") : ExtractFileName(name);
}

void TzmoDesignerFiles::UpdateCaption() { FForm->SetCaption(QStringLiteral("Brevane - ") + ReportTitleName()); }

Integer TzmoDesignerFiles::AskSave()
{
    const String question = FForm->IsPreviewDesigner
                                ? ResourceText("dsSavePreviewChanges")
                                : ResourceText("dsSaveChangesTo") + u' ' + ReportTitleName() + u'?';
    return zmoConfirmMsg(question, MB_YESNOCANCEL);
}

// A save that fails or is cancelled keeps the report: going on would drop
// the changes the user has just asked to keep. Cancel keeps the report as it
// is, modified and with its undo list, rather than reloading it as saved.
bool TzmoDesignerFiles::MayReplaceReport(bool UseEvent)
{
    FForm->EndInplaceEdit();
    if (!FForm->GetModified())
        return true;
    switch (AskSave()) {
    case IDYES:
        return SaveReport(false, UseEvent);
    case IDNO:
        return true;
    default:
        return false;
    }
}

bool TzmoDesignerFiles::SaveReport(bool SaveAs, bool UseEvent)
{
    if (!FForm->EnterCommand(ckChanges))
        return false;
    TzmoReport* report = FForm->Report;
    if (FForm->CodeEditor())
        report->SetScriptText(FForm->CodeEditor()->GetLines());
    report->GetReportOptions()->LastChange = Now();
    const TzmoDesigner* settings = zmoCurrentDesigner();
    bool saved = true;
    if (UseEvent && settings && settings->OnSaveReport) {
        saved = settings->OnSaveReport(report, SaveAs);
        // A host that refuses has saved nothing: the answer is False, so a
        // close or a replace that asked for the save stops, and the report
        // stays modified with its caption and recent files as they were.
        if (!saved)
            return false;
    } else if (SaveAs || report->FileName.isEmpty()) {
        saved = zmoSaveReportWithDialog(report);
    } else {
        report->SaveToFile(report->FileName);
    }
    UpdateRecentFiles(report->FileName);
    UpdateCaption();
    // In preview-page mode the window's Modified is what hands the edited
    // page back to the preview when the window closes: a save keeps it.
    if (saved && !FForm->IsPreviewDesigner)
        FForm->SetModified(false);
    return saved;
}

void TzmoDesignerFiles::NewReport()
{
    if (!TzmoDesignerForm::IsAllowed(drDontCreateReport) || !FForm->EnterCommand(ckChanges) || !MayReplaceReport(false))
        return;
    TzmoReport* report = FForm->Report;
    const Extended captionHeight = FForm->Workspace()->BandCaptionHeight;
    const Extended bandHeight = FForm->NewBandSize();
    FForm->PressSelectTool();
    FForm->Lock();
    report->Clear();
    report->FileName.clear();
    (new TzmoDataPage(report))->SetName(QStringLiteral("Data"));
    auto* page = new TzmoReportPage(report);
    page->SetName(QStringLiteral("Page1"));
    FForm->ApplyDesignerDefaults(page);

    const auto addBand = [&](TzmoBand* Band, const char* Name, Extended Top) {
        Band->SetName(QString::fromLatin1(Name));
        Band->SetTop(Top);
        Band->SetHeight(bandHeight);
        return Band;
    };
    addBand(new TzmoReportTitle(page), "ReportTitle1", captionHeight);
    addBand(new TzmoMasterData(page), "MasterData1", 2 * captionHeight + 2 * bandHeight);
    TzmoBand* footer = addBand(new TzmoPageFooter(page), "PageFooter1", 3 * captionHeight + 4 * bandHeight);
    // The page number at the right edge of the printable width.
    auto* memo = new TzmoMemoView(footer);
    memo->SetName(QStringLiteral("Memo1"));
    memo->SetLeft((page->GetPaperWidth() - page->LeftMargin - page->RightMargin - 20) * jq01cm);
    memo->SetTop(0);
    memo->SetWidth(20 * jq01cm);
    memo->SetHeight(5 * jq01cm);
    memo->HAlign = haRight;
    memo->SetText(QStringLiteral("[Page#]"));

    FForm->ReloadPages(-2);
    UpdateCaption();
    FForm->Undo()->Forget();
    FForm->SetModified(false);
}

void TzmoDesignerFiles::OpenReport(const String& FileName, bool UseEvent)
{
    // Loading frees the objects a running engine still uses.
    if (!FForm->ChangesAllowed()) {
        zmoErrorMsg(QStringLiteral("the report is running"));
        return;
    }
    TzmoReport* report = FForm->Report;
    // Loading shows its messages; the engine's silent mode comes back however it ends.
    const TRestorer silentMode(report->GetEngineOptions()->NewSilentMode, simMessageBoxes);
    const TzmoDesigner* settings = zmoCurrentDesigner();
    // A failed load leaves an empty report without a file name, so that a
    // later Save asks for one instead of overwriting the damaged file; it
    // says so, whichever road it came by, else the empty report would pass
    // for what the file held.
    const auto load = [report](const String& Name) {
        try {
            return report->LoadFromFile(Name);
        } catch (const Exception&) {
            zmoErrorMsg(ResourceText("dsCantLoad"));
            report->Clear();
            report->FileName.clear();
            return true;
        }
    };
    if (!FileName.isEmpty()) {
        if (!MayReplaceReport(UseEvent))
            return;
        FForm->Lock();
        if (!load(FileName))
            zmoErrorMsg(ResourceText("dsCantLoad"));
        FForm->ReloadReport();
        return;
    }
    if (UseEvent && settings && settings->OnLoadReport) {
        FForm->Lock();
        if (settings->OnLoadReport(report))
            FForm->ReloadReport();
        else
            FForm->ReloadPages(-2);
        return;
    }
    TOpenDialog dialog(nullptr);
    dialog.SetFilter(FForm->OpenFilter());
    if (settings)
        dialog.SetInitialDir(settings->OpenDir);
    if (!dialog.Execute() || !MayReplaceReport(UseEvent))
        return;
    FForm->Lock();
    load(dialog.GetFileName());
    FForm->ReloadReport();
}

void TzmoDesignerFiles::UpdateRecentFiles(const String& FileName)
{
    if (!FileName.isEmpty()) {
        if (const Integer i = FRecentFiles->IndexOf(FileName); i >= 0)
            FRecentFiles->Delete(i);
        FRecentFiles->Add(FileName);
    }
    while (FRecentFiles->GetCount() > MaxRecentFiles)
        FRecentFiles->Delete(0);
    RebuildRecentMenu();
}

void TzmoDesignerFiles::RebuildRecentMenu()
{
    auto* recentLine = static_cast<TMenuItem*>(FForm->FindComponent(QStringLiteral("RecentFilesLineMI")));
    recentLine->SetVisible(FRecentFiles->GetCount() > 0);
    TMenuItem* file = recentLine->GetParent();
    for (Integer i = file->Count() - 1; i >= 0; --i)
        if (file->Items(i)->GetTag() == RecentFileTag)
            delete file->Items(i);
    if (!TzmoDesignerForm::IsAllowed(drDontShowRecentFiles))
        return;
    // Newest first: each older name goes in below the ones before it.
    auto* exitLine = static_cast<TMenuItem*>(FForm->FindComponent(QStringLiteral("ExitLineMI")));
    for (Integer i = FRecentFiles->GetCount() - 1; i >= 0; --i) {
        auto* item = new TMenuItem(FForm);
        item->SetCaption(FRecentFiles->GetStrings(i));
        item->SetTag(RecentFileTag);
        // Opening rebuilds these items, the clicked one too: the handler
        // uses nothing of its item after taking the name.
        item->OnClick = [this](TObject* Sender) {
            const String name = static_cast<TMenuItem*>(Sender)->GetCaption();
            if (FForm->EnterCommand(ckChanges) && TzmoDesignerForm::IsAllowed(drDontLoadReport))
                OpenReport(name, true);
        };
        file->Insert(file->IndexOf(exitLine), item);
    }
}
