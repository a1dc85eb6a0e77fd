// The designer's file commands: opening and saving report files, the save
// question before a report is replaced, the window caption and the File
// menu's recent files.
#include "zmoDesgn.h"
#include "zmoWatchForm.h"

#include "Cleanup.h"
#include "Dialogs.h"
#include "zmoClassBands.h"
#include "zmoClassMemo.h"
#include "zmoCodeUtils.h"
#include "zmoDesgnWorkspace.h"
#include "zmoEditReport.h"
#include "zmoEditReportData.h"
#include "zmoRes.h"
#include "zmoSynMemo.h"
#include "zmoUtils.h"

#include <QDir>
#include "kv_iinterpreter.h"
#include "kv_itools.h"

namespace {

// Marks the menu items that UpdateRecentFiles creates, so that its next call can find and delete
// them. Another item of the File menu with this tag would be deleted too.
constexpr Integer RecentFileTag = 100;
constexpr Integer MaxRecentFiles = 8;

String ResourceText(const char* Key) { return zmoResources()->Get(QString::fromLatin1(Key)); }


// The height of a new report's bands: about one line of text.
Extended DefaultBandHeight(Integer Units)
{
    switch (Units) {
    case 0:
        return 6 * jq01cm; // 0.6 cm
    case 1:
        return 3 * 9.6; // 0.3 inch
    case 2:
        return 20;
    default:
        return 17; // a character line
    }
}

} // namespace

// The untitled name is for display only and is not stored in FileName, which stays empty so that
// SaveReport still asks for a file.
String TzmoDesignerForm::ReportTitleName() const
{
    return Report->FileName.isEmpty() ? ResourceText("dsUntitled") + QStringLiteral(".zmt") : ExtractFileName(Report->FileName);
}

void TzmoDesignerForm::UpdateCaption() { SetCaption(QStringLiteral("Brevane - ") + ReportTitleName()); }

// Returns the button pressed and saves nothing itself; MayReplaceReport acts on the answer.
Integer TzmoDesignerForm::AskSave()
{
    const String question = IsPreviewDesigner ? ResourceText("dsSavePreviewChanges")
                                              : ResourceText("dsSaveChangesTo") + u' ' + ReportTitleName() + u'?';
    return zmoConfirmMsg(question, MB_YESNOCANCEL);
}

// True when the caller may discard the current report: it is unmodified, was saved just now, or
// the user declined to save. UseEvent goes on to SaveReport and decides whether OnSaveReport may
// do the saving.
bool TzmoDesignerForm::MayReplaceReport(bool UseEvent)
{
    if (!GetModified())
        return true;
    switch (AskSave()) {
    case IDYES:
        // A save that is refused or cancelled returns false, so the report stays open and its
        // changes are kept.
        return SaveReport(false, UseEvent);
    case IDNO:
        return true;
    default:
        return false;
    }
}

namespace {

// The Standard toolbar's command buttons, left to right: the button, the
// action it shares with the menus and its picture; no name: a separator.
struct TStandardButton {
    const char* Name;
    const char* Action;
    Integer Image;
};
// The names tie two steps together: CreateStandardButtons gives them to the buttons, and
// LinkStandardButtons looks up both button and action by them. A renamed action must be renamed
// here as well.
constexpr TStandardButton StandardButtons[] = {
    {"NewB", "NewReportCmd", 3},       {"OpenB", "OpenCmd", 4},
    {"SaveB", "SaveCmd", 2},           {"PreviewB", "PreviewCmd", 5},
    {nullptr, nullptr, 0},             {"NewPageB", "NewPageCmd", 6},
    {"NewDialogB", "NewDialogCmd", 7}, {"DeletePageB", "DeletePageCmd", 8},
    {"PageSettingsB", "PageSettingsCmd", 9}, {"VariablesB", "VariablesCmd", 10},
    {nullptr, nullptr, 0},             {"CutB", "CutCmd", 11},
    {"CopyB", "CopyCmd", 12},          {"PasteB", "PasteCmd", 13},
    {"UndoB", "UndoCmd", 14},          {"RedoB", "RedoCmd", 15},
    {nullptr, nullptr, 0},             {"GroupB", "GroupCmd", 16},
    {"UngroupB", "UngroupCmd", 17},    {nullptr, nullptr, 0},
};

} // namespace

void TzmoDesignerForm::CreateStandardButtons()
{
    for (const TStandardButton& entry : StandardButtons) {
        auto* button = new TToolButton(this);
        if (entry.Name) {
            button->SetName(QString::fromLatin1(entry.Name));
            button->SetImageIndex(entry.Image);
        } else {
            button->SetStyle(tbsSeparator);
            button->SetWidth(8);
        }
        button->SetParent(StandardTB);
    }
}

// Needs the buttons from CreateStandardButtons and the named actions to exist on the form already,
// because the lookup results are used directly.
void TzmoDesignerForm::LinkStandardButtons()
{
    for (const TStandardButton& entry : StandardButtons)
        if (entry.Name)
            static_cast<TToolButton*>(FindComponent(QString::fromLatin1(entry.Name)))
                ->SetAction(static_cast<TBasicAction*>(FindComponent(QString::fromLatin1(entry.Action))));
}

// Returns false when the dialog is cancelled, and then neither the file name nor the Compressed
// option has changed.
bool zmoSaveReportWithDialog(TzmoReport* Report)
{
    TSaveDialog dialog(nullptr);
    dialog.SetDefaultExt(QStringLiteral("zmt"));
    dialog.SetFilter(ResourceText("dsRepFilter"));
    // Filter positions count from 1, and the second stands for compressed files. The same rule is
    // read back after the dialog, so the entries of dsRepFilter must keep this order.
    dialog.SetFilterIndex(Report->GetReportOptions()->Compressed ? 2 : 1);
    if (const TzmoDesigner* settings = zmoCurrentDesigner())
        dialog.SetInitialDir(settings->SaveDir);
    TOpenOptions options = dialog.GetOptions();
    options.Include(ofOverwritePrompt);
    dialog.SetOptions(options);
    if (!dialog.Execute())
        return false;
    Report->GetReportOptions()->Compressed = dialog.GetFilterIndex() == 2;
    Report->FileName = dialog.GetFileName();
    Report->SaveToFile(Report->FileName);
    return true;
}

// Saves by the first way that applies: the OnSaveReport handler, the dialog when SaveAs is set or
// there is no name yet, or else straight to the known file. Returns true only if the report was
// saved.
bool TzmoDesignerForm::SaveReport(bool SaveAs, bool UseEvent)
{
    if (!ChangesAllowed())
        return false;
    // The code editor holds the current script text, so it is copied into the report first;
    // otherwise script edits would be missing from the saved file.
    if (FCodeEditor)
        Report->SetScriptText(FCodeEditor->GetLines());
    Report->GetReportOptions()->LastChange = Now();
    const TzmoDesigner* settings = zmoCurrentDesigner();
    bool saved = true;
    if (UseEvent && settings && settings->OnSaveReport) {
        saved = settings->OnSaveReport(Report, SaveAs);
        if (!saved)
            return false;
    } else if (SaveAs || Report->FileName.isEmpty()) {
        saved = zmoSaveReportWithDialog(Report);
    } else {
        Report->SaveToFile(Report->FileName);
    }
    UpdateRecentFiles(Report->FileName);
    UpdateCaption();
    // After a cancelled dialog the changes still count as unsaved. A preview designer keeps its
    // modified flag even when the save succeeded.
    if (saved && !IsPreviewDesigner)
        SetModified(false);
    return saved;
}

// Builds a report with a data page and one report page holding title, master data and page footer
// bands. The save question comes before anything is cleared, and it bypasses OnSaveReport.
void TzmoDesignerForm::NewReport()
{
    if (!IsAllowed(drDontCreateReport) || !ChangesAllowed() || !MayReplaceReport(false))
        return;
    const Extended captionHeight = FWorkspace->BandCaptionHeight;
    const Extended bandHeight = DefaultBandHeight(Units);
    PressSelectTool();
    Lock();
    Report->Clear();
    Report->FileName.clear();
    (new TzmoDataPage(Report))->SetName(QStringLiteral("Data"));
    auto* page = new TzmoReportPage(Report);
    page->SetName(QStringLiteral("Page1"));
    ApplyDesignerDefaults(page);

    // Tops leave room for a caption and one empty band height between bands. With captions and
    // bands both 20 high, the tops are 20, 80 and 140: the title ends at 40, and the next band
    // starts 40 lower.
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
    // Paper 210 wide with side margins of 10 gives 170; the memo is 20 wide, so it ends at 190,
    // the full width between the margins.
    memo->SetLeft((page->GetPaperWidth() - page->LeftMargin - page->RightMargin - 20) * jq01cm);
    memo->SetTop(0);
    memo->SetWidth(20 * jq01cm);
    memo->SetHeight(5 * jq01cm);
    memo->HAlign = haRight;
    memo->SetText(QStringLiteral("[Page#]"));

    ReloadPages(-2);
    UpdateCaption();
    FUndo->Forget();
    // Cleared last, after all the building steps, so that an untouched new report can be replaced
    // without a save question.
    SetModified(false);
}

// The language is set first because the empty script depends on it. The script goes to both the
// report and the code editor; an old text left in the editor would be copied back by the next
// SaveReport.
void TzmoDesignerForm::ApplyDesignerDefaults(TzmoReportPage* Page)
{
    const TzmoDesigner* settings = zmoCurrentDesigner();
    Report->ScriptLanguage = settings ? settings->DefaultScriptLanguage : QStringLiteral("PascalScript");
    TStringList code;
    zmoGetEmptyScript(&code, Report->ScriptLanguage);
    Report->SetScriptText(&code);
    FCodeEditor->GetLines()->Assign(&code);
    UpdateScriptLanguage();
    if (!settings) {
        Page->SetDefaults();
        return;
    }
    Page->SetPaperSize(settings->DefaultPaperSize);
    Page->SetOrientation(settings->DefaultOrientation);
    Page->LeftMargin = settings->DefaultLeftMargin;
    Page->RightMargin = settings->DefaultRightMargin;
    Page->TopMargin = settings->DefaultTopMargin;
    Page->BottomMargin = settings->DefaultBottomMargin;
}

// A given file name takes precedence over the OnLoadReport handler, and the dialog is used when
// neither applies.
void TzmoDesignerForm::OpenReport(const String& FileName, bool UseEvent)
{
    // Loading shows its messages; the engine's silent mode comes back however it ends.
    const TRestorer silentMode(Report->GetEngineOptions()->NewSilentMode, simMessageBoxes);
    const TzmoDesigner* settings = zmoCurrentDesigner();
    // A failed load leaves an empty report without a file name, so that a
    // later Save asks for one instead of overwriting the damaged file.
    const auto load = [this](const String& Name) {
        try {
            return Report->LoadFromFile(Name);
        } catch (const Exception&) {
            zmoErrorMsg(ResourceText("dsCantLoad"));
            Report->Clear();
            Report->FileName.clear();
            return true;
        }
    };
    if (!FileName.isEmpty()) {
        if (!MayReplaceReport(UseEvent))
            return;
        Lock();
        // An exception has already shown its message inside load, which then returns true. This
        // message is for a load that returns false without throwing.
        if (!load(FileName))
            zmoErrorMsg(ResourceText("dsCantLoad"));
        ReloadReport();
        return;
    }
    if (UseEvent && settings && settings->OnLoadReport) {
        Lock();
        if (settings->OnLoadReport(Report))
            ReloadReport();
        else
            ReloadPages(-2);
        return;
    }
    TOpenDialog dialog(nullptr);
    dialog.SetFilter(ResourceText("dsRepFilter"));
    if (settings)
        dialog.SetInitialDir(settings->OpenDir);
    // The save question comes only after a file has been chosen, so cancelling the dialog never
    // raises it.
    if (!dialog.Execute() || !MayReplaceReport(UseEvent))
        return;
    Lock();
    load(dialog.GetFileName());
    ReloadReport();
}

// FRecentFiles runs from oldest to newest. An empty name adds nothing but still rebuilds the menu
// items.
void TzmoDesignerForm::UpdateRecentFiles(const String& FileName)
{
    if (!FRecentFiles)
        return;
    if (!FileName.isEmpty()) {
        // A name already listed moves to the end instead of appearing twice: saving A with A, B, C
        // listed gives B, C, A, shown in the menu as A, C, B.
        if (const Integer i = FRecentFiles->IndexOf(FileName); i >= 0)
            FRecentFiles->Delete(i);
        FRecentFiles->Add(FileName);
    }
    while (FRecentFiles->GetCount() > MaxRecentFiles)
        FRecentFiles->Delete(0);

    auto* recentLine = static_cast<TMenuItem*>(FindComponent(QStringLiteral("RecentFilesLineMI")));
    recentLine->SetVisible(FRecentFiles->GetCount() > 0);
    TMenuItem* file = recentLine->GetParent();
    // Counts down because deleting an item shifts the ones after it; the indexes still to be
    // visited stay valid.
    for (Integer i = file->Count() - 1; i >= 0; --i)
        if (file->Items(i)->GetTag() == RecentFileTag)
            delete file->Items(i);
    if (!IsAllowed(drDontShowRecentFiles))
        return;
    // Newest first: each older name goes in below the ones before it.
    auto* exitLine = static_cast<TMenuItem*>(FindComponent(QStringLiteral("ExitLineMI")));
    for (Integer i = FRecentFiles->GetCount() - 1; i >= 0; --i) {
        auto* item = new TMenuItem(this);
        item->SetCaption(FRecentFiles->GetStrings(i));
        item->SetTag(RecentFileTag);
        // Opening rebuilds these items, the clicked one too: the handler
        // uses nothing of its item after taking the name.
        item->OnClick = [this](TObject* Sender) {
            const String name = static_cast<TMenuItem*>(Sender)->GetCaption();
            if (IsAllowed(drDontLoadReport) && ChangesAllowed())
                OpenReport(name, true);
        };
        // The index of exitLine is looked up each time, since every insertion moves it down by
        // one. The new item lands directly above it.
        file->Insert(file->IndexOf(exitLine), item);
    }
}

// Runs the report from inside the designer, then restores what the run may have altered. Nothing
// runs until the script compiles; on an error the code page opens with the caret at the error.
void TzmoDesignerForm::PreviewReport()
{
    if (!IsAllowed(drDontPreviewReport))
        return;
    SaveTabScroll();
    Report->SetScriptText(FCodeEditor->GetLines());
    if (!Report->PrepareScript()) {
        const QPoint at = kvPosToPoint(Report->Script()->LastErrorPos);
        SetPage(nullptr);
        FCodeEditor->SetCaretPos(at.x(), at.y());
        FCodeEditor->ShowMessage(Report->Script()->LastErrorText);
        return;
    }
    AttachDialogForm(false);
    // Null means the code page is shown. Otherwise the page is remembered by its position, which
    // is what ReloadPages gets after the run; the pointer itself is then only tested for null.
    TzmoPage* const shownPage = Page;
    Integer pageIndex = 0;
    for (Integer i = 0; i < Report->PagesCount(); ++i)
        if (Report->Pages(i) == shownPage)
            pageIndex = i;
    TzmoPreviewOptions* options = Report->GetPreviewOptions();
    TzmoEngineOptions* engine = Report->GetEngineOptions();
    const bool modal = options->Modal;
    const bool mdiChild = options->MDIChild;
    const bool restoreAfterRun = engine->RestoreAfterRun;
    TzmoVariables variables;
    variables.Assign(Report->Variables());
    FUndo->BeginRun(Report);
    TzmoCustomPreview* const preview = Report->GetPreview();
    auto* watches = dynamic_cast<TzmoWatchForm*>(WatchWindow);
    try {
        Report->SetPreview(nullptr);
        // The restoring code follows directly after ShowReport, so the preview has to be modal:
        // the report must not be put back while it is still open.
        options->Modal = true;
        engine->RestoreAfterRun = false;
        options->MDIChild = false;
        if (watches)
            watches->ScriptRunning = true;
        Report->ShowReport(true);
    } catch (...) {
        // The run's failure was shown by the engine; the report is put
        // back below either way.
    }
    if (watches)
        watches->ScriptRunning = false;
    // Every change the run made to the report is undone.
    Lock();
    // The saved options and variables are written back after EndRun, so their values from before
    // the run are the ones that remain.
    FUndo->EndRun(Report);
    Report->Script()->ClearItems(Report);
    Report->SetPreview(preview);
    options->Modal = modal;
    options->MDIChild = mdiChild;
    engine->RestoreAfterRun = restoreAfterRun;
    Report->Variables()->Assign(&variables);
    if (shownPage) {
        ReloadPages(pageIndex);
    } else {
        ReloadPages(-2);
        SetPage(nullptr);
    }
    if (watches)
        watches->UpdateWatches();
}

// Picks the most specific subject: the code editor, a dialog page, or the first selected object if
// it is a dialog component. In other cases the designer itself is the subject.
void TzmoDesignerForm::HelpContents()
{
    TComponent* subject = this;
    if (!Page)
        subject = FCodeEditor;
    else if (ObjectCast<TzmoDialogPage>(Page))
        subject = Page;
    else if (SelectedObjects()->GetCount() > 0 &&
             ObjectCast<TzmoDialogComponent>(static_cast<TObject*>(SelectedObjects()->GetItems(0))))
        subject = static_cast<TComponent*>(SelectedObjects()->GetItems(0));
    zmoResources()->Help(subject);
}

void TzmoDesignerForm::ReportDataCmdExecute()
{
    if (!IsAllowed(drDontEditReportData) || !ChangesAllowed())
        return;
    TzmoReportDataForm dialog(this);
    dialog.Report = Report;
    if (dialog.ShowModal() == mrOk) {
        SetModified(true);
        UpdateDataTree();
    }
}

void TzmoDesignerForm::ReportOptionsCmdExecute()
{
    if (!IsAllowed(drDontChangeReportOptions) || !ChangesAllowed())
        return;
    TzmoReportEditorForm dialog(this);
    if (dialog.ShowModal() == mrOk) {
        FontNameCB->PopulateList();
        SetModified(true);
    }
}

// A single letter is taken as a drive: "c" becomes "c:/", while "C:" stays as it is and "reports"
// becomes "reports/". An empty path stays empty, so it does not turn into the root folder.
String zmoIncludeTrailingDelimiter(const String& Dir)
{
    if (Dir.isEmpty() || Dir.endsWith(u'/') || Dir.endsWith(u'\\') || Dir.endsWith(u':'))
        return Dir;
    if (Dir.size() == 1 && Dir[0].toUpper() >= u'A' && Dir[0].toUpper() <= u'Z')
        return Dir + QStringLiteral(":/");
    return Dir + u'/';
}

// An OnGetTemplateList handler replaces the folder search completely and starts with an empty
// list.
void zmoGetTemplateList(TStrings* List)
{
    List->Clear();
    const TzmoDesigner* settings = zmoCurrentDesigner();
    if (settings && settings->OnGetTemplateList) {
        settings->OnGetTemplateList(List);
        return;
    }
    // Without settings the folder is empty, which leads to the application folder. A TemplateDir
    // of "." counts as not set; at design time the current folder is used instead.
    String folder = settings ? settings->TemplateDir.trimmed() : String();
    if (folder.isEmpty() || folder == QStringLiteral("."))
        folder = settings && settings->GetComponentState().Contains(csDesigning) ? QDir::currentPath() : GetAppFolder();
    // The file names found below carry no path and are appended directly, so the folder must end
    // in a delimiter.
    folder = zmoIncludeTrailingDelimiter(folder);
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("*.zmt")}, QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const String& name : names)
        List->Add(folder + name);
}
