// The designer's report commands: the file commands' names on the window
// (their work is TzmoDesignerFiles'), the Standard toolbar's command buttons,
// saving through the save dialog, preview, help, the report's data and
// options dialogs.
#include "zmoDesgn.h"
#include "zmoDesignerFiles.h"
#include "zmoWatchForm.h"

#include "Dialogs.h"
#include "zmoCodeUtils.h"
#include "zmoEditReport.h"
#include "zmoEditReportData.h"
#include "zmoRes.h"
#include "zmoSynMemo.h"
#include "zmoUtils.h"

#include "kv_iinterpreter.h"
#include "kv_itools.h"

namespace {

String ResourceText(const char* Key) { return zmoResources()->Get(QString::fromLatin1(Key)); }

// The Standard toolbar's command buttons, left to right: the button, the
// action it shares with the menus and its picture; no name: a separator.
struct TStandardButton {
    // Also the component name by which LinkStandardButtons finds the button again; null marks a
    // separator.
    const char* Name;
    // The component name of the action, looked up on the window at link time, so renaming an
    // action there means renaming it here.
    const char* Action;
    Integer Image;
};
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

// This and the next forwarders keep the commands callable on the window while FFiles does the
// work, so FFiles has to exist before any of them is called.
Integer TzmoDesignerForm::AskSave() { return FFiles->AskSave(); }

bool TzmoDesignerForm::SaveReport(bool SaveAs, bool UseEvent) { return FFiles->SaveReport(SaveAs, UseEvent); }

bool TzmoDesignerForm::MayReplaceReport(bool UseEvent) { return FFiles->MayReplaceReport(UseEvent); }

void TzmoDesignerForm::OpenReport(const String& FileName, bool UseEvent) { FFiles->OpenReport(FileName, UseEvent); }

String TzmoDesignerForm::ReportTitleName() const { return FFiles->ReportTitleName(); }

void TzmoDesignerForm::UpdateCaption() { FFiles->UpdateCaption(); }

void TzmoDesignerForm::UpdateRecentFiles(const String& FileName) { FFiles->UpdateRecentFiles(FileName); }

// Makes the buttons in table order but without their actions, which LinkStandardButtons attaches
// in a second step.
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

// Needs the buttons named by CreateStandardButtons and the window's actions to exist already, as
// both are found by name. Separators have no name and are passed over.
void TzmoDesignerForm::LinkStandardButtons()
{
    for (const TStandardButton& entry : StandardButtons)
        if (entry.Name)
            static_cast<TToolButton*>(FindComponent(QString::fromLatin1(entry.Name)))
                ->SetAction(static_cast<TBasicAction*>(FindComponent(QString::fromLatin1(entry.Action))));
}

// Returns false when the dialog is cancelled, with the report's name and options untouched;
// returns true after the save.
bool zmoSaveReportWithDialog(TzmoReport* Report)
{
    TSaveDialog dialog(nullptr);
    dialog.SetDefaultExt(QStringLiteral("zmt"));
    dialog.SetFilter(ResourceText("dsRepFilter"));
    // The second filter stands for compressed files, and the choice is read back below: a
    // compressed report opens the dialog on filter 2, and picking filter 1 saves it uncompressed.
    dialog.SetFilterIndex(Report->GetReportOptions()->Compressed ? 2 : 1);
    if (const TzmoDesigner* settings = zmoCurrentDesigner())
        dialog.SetInitialDir(settings->SaveDir);
    // The options are read, extended and set again, so the dialog's other defaults stay in force
    // beside the overwrite question.
    TOpenOptions options = dialog.GetOptions();
    options.Include(ofOverwritePrompt);
    dialog.SetOptions(options);
    if (!dialog.Execute())
        return false;
    // The option and the file name are set before SaveToFile, so the report already carries them
    // while it is written.
    Report->GetReportOptions()->Compressed = dialog.GetFilterIndex() == 2;
    Report->FileName = dialog.GetFileName();
    Report->SaveToFile(Report->FileName);
    return true;
}

void TzmoDesignerForm::ApplyDesignerDefaults(TzmoReportPage* Page)
{
    const TzmoDesigner* settings = zmoCurrentDesigner();
    Report->ScriptLanguage = settings ? settings->DefaultScriptLanguage : QStringLiteral("PascalScript");
    TStringList code;
    zmoGetEmptyScript(&code, Report->ScriptLanguage);
    Report->SetScriptText(&code);
    // The editor gets the same text as the report. PreviewReport copies the editor's lines back
    // into the report, so a stale editor would bring the old script back.
    FCodeEditor->GetLines()->Assign(&code);
    UpdateScriptLanguage();
    // Without designer settings the page falls back on its own defaults, and the script language
    // on PascalScript.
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

void TzmoDesignerForm::PreviewReport()
{
    if (!IsAllowed(drDontPreviewReport))
        return;
    EndInplaceEdit();
    SaveTabScroll();
    // The editor holds the current script; without this copy the run would use the text from
    // before the latest edits.
    Report->SetScriptText(FCodeEditor->GetLines());
    // The script is compiled before anything is set aside for the run. On an error the code page
    // is shown with the caret at the error, and there is nothing to put back.
    if (!Report->PrepareScript()) {
        const QPoint at = kvPosToPoint(Report->Script()->LastErrorPos);
        SetPage(nullptr);
        FCodeEditor->SetCaretPos(at.x(), at.y());
        FCodeEditor->ShowMessage(Report->Script()->LastErrorText);
        return;
    }
    AttachDialogForm(false);
    TzmoPage* const shownPage = Page;
    // The page is remembered by index because the page list is reloaded after the run: the third
    // page gives 2. With the code page shown no page matches, and the null shownPage selects the
    // other branch below.
    Integer pageIndex = 0;
    for (Integer i = 0; i < Report->PagesCount(); ++i)
        if (Report->Pages(i) == shownPage)
            pageIndex = i;
    TzmoPreviewOptions* options = Report->GetPreviewOptions();
    TzmoEngineOptions* engine = Report->GetEngineOptions();
    // From here to the try block the state the run will disturb is saved: the preview options, the
    // engine's restore flag, the variables, the preview and the undo state. Anything more that is
    // overridden for the run needs saving here and restoring below.
    const bool modal = options->Modal;
    const bool mdiChild = options->MDIChild;
    const bool restoreAfterRun = engine->RestoreAfterRun;
    TzmoVariables variables;
    variables.Assign(Report->Variables());
    const TMemoryStream* const start = FUndo->BeginRun(Report);
    TzmoCustomPreview* const preview = Report->GetPreview();
    auto* watches = dynamic_cast<TzmoWatchForm*>(WatchWindow);
    try {
        Report->SetPreview(nullptr);
        options->Modal = true;
        // The engine's own restore is switched off for the run, as EndRun below undoes the run's
        // changes instead.
        engine->RestoreAfterRun = false;
        options->MDIChild = false;
        if (watches)
            watches->ScriptRunning = true;
        Report->ShowReport(true);
    } catch (...) {
        // The run's failure was shown by the engine; the report is put
        // back below either way.
    }
    // Reached after a normal run and after an exception alike, so the watches do not stay in their
    // running state.
    if (watches)
        watches->ScriptRunning = false;
    // Every change the run made to the report is undone.
    Lock();
    FUndo->EndRun(Report, start);
    Report->Script()->ClearItems(Report);
    // The saved values go back after EndRun, so they have the last word over whatever it restored.
    Report->SetPreview(preview);
    options->Modal = modal;
    options->MDIChild = mdiChild;
    engine->RestoreAfterRun = restoreAfterRun;
    Report->Variables()->Assign(&variables);
    // The old pointer serves just as a test for null here; the page itself is reached again
    // through its index.
    if (shownPage) {
        ReloadPages(pageIndex);
    } else {
        ReloadPages(-2);
        SetPage(nullptr);
    }
    // Comes last, so the watches are evaluated against the restored report.
    if (watches)
        watches->UpdateWatches();
}

void TzmoDesignerForm::HelpContents()
{
    // The subject of the help goes from special to general: the code editor when no page is shown,
    // then a dialog page, then the first selected object if it is a dialog component, and
    // otherwise the window itself.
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
    if (!IsAllowed(drDontEditReportData))
        return;
    TzmoReportDataForm dialog(this);
    dialog.Report = Report;
    if (dialog.ShowModal() == mrOk) {
        // Set on OK alone; a cancelled dialog neither marks the report as changed nor refreshes
        // the data tree.
        SetModified(true);
        UpdateDataTree();
    }
}

void TzmoDesignerForm::ReportOptionsCmdExecute()
{
    if (!IsAllowed(drDontChangeReportOptions))
        return;
    TzmoReportEditorForm dialog(this);
    if (dialog.ShowModal() == mrOk) {
        // The font list is filled again after the options change, before the report is marked as
        // modified.
        FontNameCB->PopulateList();
        SetModified(true);
    }
}
