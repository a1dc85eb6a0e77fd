// The designer's file commands: the caption, the recent files in the File
// menu, saving by event, dialog or name, and opening with the save question
// before a changed report is replaced.
#include "DesignerFixture.h"
#include "Dialogs.h"
#include "SysUtils.h"
#include "zmoClassMemo.h"
#include "zmoCodeUtils.h"
#include "zmoDesgnWorkspace.h"
#include "zmoDesignerFiles.h"
#include "zmoRes.h"

#include <QFile>
#include <QScopeGuard>

namespace {

// Tests script the dialogs in advance: they queue names in Chosen and message answers in Driver,
// then run commands in the callback given to Design. What the designer asked for is read back from
// FileDialogs and Driver.MessageBoxes. The callbacks close the form themselves, and those that
// leave it modified clear that flag first, since closing a modified report raises the save
// question.
class DesignerFile : public DesignerFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first because Build works on the inherited Report.
        DesignerFixture::SetUp();
        Build();
        // File dialogs take the next chosen name; an empty one cancels.
        SetDialogHandler([this](TDialogRequest& Request) -> Integer {
            // Other kinds of dialog get their default answer and leave no trace in FileDialogs, so
            // the dialog counts in the tests cover file dialogs alone.
            if (Request.Kind != TDialogKind::SaveFile && Request.Kind != TDialogKind::OpenFile)
                return Request.DefaultId;
            // The filter is noted before the answer is chosen, so a cancelled dialog counts as
            // shown too.
            FileDialogs.push_back(static_cast<TOpenDialog*>(Request.Dialog)->GetFilter());
            // An exhausted queue and a queued empty name both cancel. With Chosen = {"", "x.zmt"}
            // the first dialog is cancelled and the second returns x.zmt.
            const String name = Chosen.empty() ? String() : Chosen.front();
            if (!Chosen.empty())
                Chosen.erase(Chosen.begin());
            if (name.isEmpty())
                return mrCancel;
            // The name has to be in the dialog before mrOk is returned, because that is where the
            // designer picks it up.
            static_cast<TOpenDialog*>(Request.Dialog)->SetFileName(name);
            return mrOk;
        });
    }
    // One page, one band, one memo reading "Original".
    void Build()
    {
        // Clearing first lets a test call Build again for its next case without ending up with a
        // second Page1 or Memo1.
        Report->Clear();
        // Later tests compare this mode after opening a report, so a load that replaced it and did
        // not put it back would fail them.
        Report->GetEngineOptions()->NewSilentMode = simSilent;
        auto* page = new TzmoReportPage(Report.get());
        page->SetName(QStringLiteral("Page1"));
        auto* band = new TzmoMasterData(page);
        band->SetName(QStringLiteral("MasterData1"));
        auto* memo = new TzmoMemoView(band);
        memo->SetName(QStringLiteral("Memo1"));
        memo->SetText(QStringLiteral("Original"));
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it is removed before the fixture's members are
        // destroyed.
        SetDialogHandler({});
        // Tests without a settings component leave this null, and deleting null does nothing.
        delete Settings;
        DesignerFixture::TearDown();
    }
    String Path(const char* Name) const { return Dir.filePath(QString::fromLatin1(Name)); }
    // A file holding the report with the memo's text changed.
    String SavedCopy(const char* Name, const String& Text)
    {
        // A separate report on the stack keeps the designed one untouched. Its memo sits directly
        // on the page, without a band, which is enough because the tests find Memo1 by name.
        TzmoReport copy(nullptr);
        auto* page = new TzmoReportPage(&copy);
        page->SetName(QStringLiteral("Page1"));
        auto* memo = new TzmoMemoView(page);
        memo->SetName(QStringLiteral("Memo1"));
        memo->SetText(Text);
        copy.SaveToFile(Path(Name));
        return Path(Name);
    }
    // A report without a Memo1 gives an empty string instead of failing, which is what the
    // missing-file case of OpenByName expects. Trimming drops a line break at the end of the
    // memo's text.
    String MemoText(TzmoReport& R) const
    {
        auto* memo = ObjectCast<TzmoMemoView>(R.FindObject(QStringLiteral("Memo1")));
        return memo ? memo->GetText().trimmed() : String();
    }
    // A change as the tools report one: a new undo snapshot, modified.
    static void Change(TzmoDesignerForm& Form, const String& Text)
    {
        // The lookup is not checked for null, so the report must hold a Memo1 when this is called.
        ObjectCast<TzmoMemoView>(Form.Report->FindObject(QStringLiteral("Memo1")))->SetText(Text);
        Form.SetModified(true);
    }
    std::vector<String> MessageTexts() const
    {
        std::vector<String> texts;
        for (const auto& box : Driver.MessageBoxes)
            texts.push_back(box.Text);
        return texts;
    }
    // The File menu's captions from the line above the recent files to
    // Exit; a hidden line shows as "(-)".
    static std::vector<String> RecentPart(TzmoDesignerForm& Form)
    {
        // The menu is reached through the line's parent, so the result depends on the line's
        // component name and not on where the File menu stands.
        auto* line = static_cast<TMenuItem*>(Form.FindComponent(QStringLiteral("RecentFilesLineMI")));
        TMenuItem* file = line->GetParent();
        std::vector<String> captions;
        // The line itself is entry 0, so entry 1 is the newest file once there is one. Two files
        // give "-", newest, older, "-", "Exit".
        for (Integer i = file->IndexOf(line); i < file->Count(); ++i) {
            TMenuItem* item = file->Items(i);
            // Exit is recognised by its component name and gets a fixed text, so the comparison
            // does not depend on its real caption.
            captions.push_back(item->IsLine() && !item->GetVisible() ? QStringLiteral("(-)")
                               : item->GetName() == QStringLiteral("ExitMI") ? QStringLiteral("Exit")
                                                                            : item->GetCaption());
        }
        return captions;
    }

    // The folder and the files in it are removed when the fixture is destroyed.
    QTemporaryDir Dir;
    // Names for the coming file dialogs, taken from the front, one per dialog. Fill it before the
    // command that opens the dialog runs.
    std::vector<String> Chosen;
    // The filter text of each file dialog shown, in order. It grows over the whole test unless the
    // test clears it, as SaveRoads does between cases.
    std::vector<String> FileDialogs;
    // Owned by the fixture and deleted in TearDown. A test that makes another one in a loop
    // deletes the previous one first.
    TzmoDesigner* Settings = nullptr;
};

} // namespace

TEST_F(DesignerFile, RecentFilesAreNewestFirstAboveExitAtMostEightAndUnique)
{
    Design([&](TzmoDesignerForm& Form) {
        // The list is emptied so that the counts below start from zero.
        Form.Files()->RecentFiles()->Clear();
        // An empty name adds no entry but still brings the menu up to date.
        Form.UpdateRecentFiles(String());
        EXPECT_EQ(RecentPart(Form), (std::vector<String>{"(-)", "-", "Exit"})) << "no files: the line is hidden";

        Form.UpdateRecentFiles(QStringLiteral("/r/a.zmt"));
        Form.UpdateRecentFiles(QStringLiteral("/r/b.zmt"));
        Form.UpdateRecentFiles(QStringLiteral("/r/a.zmt"));
        EXPECT_EQ(RecentPart(Form), (std::vector<String>{"-", "/r/a.zmt", "/r/b.zmt", "-", "Exit"}))
            << "a name opened again moves to the top, once";

        // The list holds b and then a, so seven more names make nine, one over the limit, and b
        // drops out.
        for (const char* name : {"c", "d", "e", "f", "g", "h", "i"})
            Form.UpdateRecentFiles(QStringLiteral("/r/%1.zmt").arg(QLatin1String(name)));
        EXPECT_EQ(Form.Files()->RecentFiles()->GetCount(), 8);
        // The stored list runs from oldest to newest while the menu shows the reverse: a is string
        // 0 here, and i, added last, is the top menu entry.
        EXPECT_EQ(Form.Files()->RecentFiles()->GetStrings(0), QStringLiteral("/r/a.zmt")) << "b, the oldest, went";
        EXPECT_EQ(RecentPart(Form)[1], QStringLiteral("/r/i.zmt"));
        // Eight files plus the line above them, the line below them and Exit make eleven entries.
        EXPECT_EQ(RecentPart(Form).size(), 8u + 3u);
        Form.Close();
    });
}

TEST_F(DesignerFile, HiddenRecentFilesKeepTheLineAboveThem)
{
    Settings = new TzmoDesigner(nullptr);
    // The restriction hides the names but not the line: the first entry is "-", where an empty
    // list without the restriction gives "(-)".
    Settings->Restrictions = TzmoDesignerRestrictions{drDontShowRecentFiles};
    Design([&](TzmoDesignerForm& Form) {
        Form.UpdateRecentFiles(QStringLiteral("/r/a.zmt"));
        EXPECT_EQ(RecentPart(Form), (std::vector<String>{"-", "-", "Exit"}));
        Form.Close();
    });
}

TEST_F(DesignerFile, FileAndHelpCommandsHaveTheirShortcuts)
{
    Design([&](TzmoDesignerForm& Form) {
        const std::vector<std::pair<const char*, TShortCut>> keys = {{"OpenCmd", ShortCut('O', {ssCtrl})},
                                                                     {"SaveCmd", ShortCut('S', {ssCtrl})},
                                                                     {"PreviewCmd", ShortCut('P', {ssCtrl})},
                                                                     {"ExitCmd", ShortCut('X', {ssAlt})},
                                                                     {"HelpContentsCmd", ShortCut(VK_F1, {})}};
        for (const auto& [name, key] : keys)
            EXPECT_EQ(static_cast<TAction*>(Form.FindComponent(QString::fromLatin1(name)))->GetShortCut(), key)
                << name;
        Form.Close();
    });
}

TEST_F(DesignerFile, SaveAsWritesTheChosenFileAndUpdatesTitleAndRecentFiles)
{
    // The name is queued before the designer opens, ready for the one dialog that Save As shows.
    Chosen = {Path("first.zmt")};
    Design([&](TzmoDesignerForm& Form) {
        EXPECT_EQ(Form.GetCaption(), QStringLiteral("Brevane - Untitled.zmt"));
        Change(Form, QStringLiteral("Changed"));
        // Running the command's action, not SaveReport, also covers the link from the action to
        // its handler.
        static_cast<TAction*>(Form.FindComponent(QStringLiteral("SaveAsCmd")))->Execute();
        EXPECT_EQ(Form.GetCaption(), QStringLiteral("Brevane - first.zmt"));
        EXPECT_FALSE(Form.GetModified());
        EXPECT_EQ(Report->FileName, Path("first.zmt"));
        EXPECT_EQ(RecentPart(Form)[1], Path("first.zmt"));
        EXPECT_GT(Report->GetReportOptions()->LastChange, 0);
        Form.Close();
    });
    // The count is asserted because the next line reads entry 0.
    ASSERT_EQ(FileDialogs.size(), 1u);
    EXPECT_EQ(FileDialogs[0], QStringLiteral("Report (*.zmt)|*.zmt"));
    // The file is read into a fresh report, so the text must have come from disk and not from the
    // report still in memory.
    TzmoReport loaded(nullptr);
    ASSERT_TRUE(loaded.LoadFromFile(Path("first.zmt")));
    EXPECT_EQ(MemoText(loaded), QStringLiteral("Changed"));
}

// Each road of SaveReport: its result, what stays modified, the dialogs.
TEST_F(DesignerFile, SaveRoads)
{
    // One row per road. The first four flags set the scene, ChosenName is the dialog's answer with
    // empty meaning cancel, and the last two fields are the expected outcome.
    struct Case {
        const char* Name;
        bool WithEvent;
        bool EventAnswer;
        bool HasFileName;
        bool SaveAs;
        String ChosenName;
        bool Result;
        size_t DialogsShown;
    };
    const std::vector<Case> cases = {
        {"event answers True", true, true, false, false, {}, true, 0},
        {"event answers False", true, false, false, false, {}, false, 0},
        {"no file name: the dialog even for Save", false, false, false, false, Path("a.zmt"), true, 1},
        {"dialog cancelled", false, false, false, false, {}, false, 1},
        {"plain save to the file name", false, false, true, false, {}, true, 0},
        {"Save As asks though there is a name", false, false, true, true, Path("b.zmt"), true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FileDialogs.clear();
        // One entry is queued even when the name is empty, and the handler takes an empty name as
        // a cancel.
        Chosen = {c.ChosenName};
        // The component of the previous case has to go, otherwise its event would still answer in
        // the cases that are meant to have none.
        delete Settings;
        Settings = nullptr;
        if (c.WithEvent) {
            Settings = new TzmoDesigner(nullptr);
            Settings->OnSaveReport = [&](TzmoReport*, bool) { return c.EventAnswer; };
        }
        Report->FileName = c.HasFileName ? Path("named.zmt") : String();
        Design([&](TzmoDesignerForm& Form) {
            Change(Form, QStringLiteral("Changed"));
            EXPECT_EQ(Form.SaveReport(c.SaveAs, true), c.Result);
            // A successful save clears the modified flag and a failed or cancelled one leaves it
            // set, so the two values are opposites in every row.
            EXPECT_EQ(Form.GetModified(), !c.Result);
            // Without this, closing after a failed save would ask the save question, for which no
            // answer is queued.
            Form.SetModified(false);
            Form.Close();
        });
        EXPECT_EQ(FileDialogs.size(), c.DialogsShown);
        // The event here only returns an answer and writes nothing, so a file is expected just on
        // the roads where the designer saves by itself.
        if (c.Result && !c.WithEvent)
            EXPECT_TRUE(QFile::exists(Report->FileName));
    }
}

// Save is offered exactly for a modified report that may be saved, after a
// change of the page, of the code, and when the command states are updated.
TEST_F(DesignerFile, SaveIsEnabledForAModifiedReportThatMayBeSaved)
{
    // The same steps run with and without the restriction. A changed report enables Save only in
    // the unrestricted pass, while an unchanged one leaves it disabled in both.
    for (const bool restricted : {false, true}) {
        SCOPED_TRACE(restricted ? "saving restricted" : "saving allowed");
        delete Settings;
        Settings = new TzmoDesigner(nullptr);
        if (restricted)
            Settings->Restrictions = {drDontSaveReport};
        Design([&](TzmoDesignerForm& Form) {
            auto* save = static_cast<TAction*>(Form.FindComponent(QStringLiteral("SaveCmd")));
            EXPECT_FALSE(save->GetEnabled());
            Change(Form, QStringLiteral("Changed"));
            EXPECT_EQ(save->GetEnabled(), !restricted) << "a change of the page";
            Form.SetModified(false);
            EXPECT_FALSE(save->GetEnabled());
            // A null page means the code page, so the text inserted next changes the script and
            // not an object on a page.
            Form.SetPage(nullptr);
            Form.CodeEditor()->InsertText(QStringLiteral("x"));
            EXPECT_EQ(save->GetEnabled(), !restricted) << "a change of the code";
            Form.UpdateControls();
            EXPECT_EQ(save->GetEnabled(), !restricted) << "the command states";
            Form.SetModified(false);
            Form.Close();
        });
    }
}

TEST_F(DesignerFile, AnEventAnsweringFalseKeepsTheCloseRefused)
{
    Settings = new TzmoDesigner(nullptr);
    Settings->OnSaveReport = [](TzmoReport*, bool) { return false; };
    // Yes leads to the save, the event answers False, and that failure is what makes CloseQuery
    // refuse.
    Driver.AnswerMessageBoxes({IDYES});
    Design([&](TzmoDesignerForm& Form) {
        Change(Form, QStringLiteral("Changed"));
        EXPECT_FALSE(Form.CloseQuery());
        EXPECT_TRUE(Form.GetModified());
        // If the report stayed modified, Close would run into the same question and the same
        // failing save.
        Form.SetModified(false);
        Form.Close();
    });
}

// OpenReport by name with the save question's answers and a missing file:
// what is loaded, Modified, the undo list, the file name and the messages.
TEST_F(DesignerFile, OpenByName)
{
    const String good = SavedCopy("good.zmt", QStringLiteral("Loaded"));
    const String cantLoad = QStringLiteral("Couldn't load file");
    // One row per answer and file. An empty MemoAfter means that Memo1 is gone, and an empty
    // FileNameAfter that the report has no file name.
    struct Case {
        const char* Name;
        String File;
        Integer Answer; // to the save question
        String ChosenSaveName;
        String MemoAfter;
        bool ModifiedAfter;
        String FileNameAfter;
        std::vector<String> Messages; // after the save question
    };
    const String keep = QStringLiteral("Changed");
    // In the third row Yes starts a save, the report has no name, and the empty queued name
    // cancels the dialog, so nothing is loaded. In the fourth the report is saved as saved.zmt
    // first and then replaced, which leaves good.zmt as its name. The missing file is found out
    // only after the old report was given up, hence no memo, no name and not modified.
    const std::vector<Case> cases = {
        {"No loads the file", good, IDNO, {}, QStringLiteral("Loaded"), false, good, {}},
        {"Cancel keeps everything", good, IDCANCEL, {}, keep, true, Path("old.zmt"), {}},
        {"Yes with a cancelled save dialog keeps the report", good, IDYES, {}, keep, true, {}, {}},
        {"Yes with a save loads after saving", good, IDYES, Path("saved.zmt"), QStringLiteral("Loaded"), false,
         good, {}},
        {"a missing file says so", Path("missing.zmt"), IDNO, {}, {}, false, {}, {cantLoad}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Build();
        // Cleared for each case so that entry 0 below is this case's own save question.
        Driver.MessageBoxes.clear();
        Chosen = {c.ChosenSaveName};
        const bool needsDialog = c.Answer == IDYES;
        // The Yes cases start without a file name, which forces the save through the dialog. The
        // others keep old.zmt, so no save dialog can appear.
        Report->FileName = needsDialog ? String() : Path("old.zmt");
        Driver.AnswerMessageBoxes({c.Answer});
        Design([&](TzmoDesignerForm& Form) {
            Change(Form, keep);
            // Counted after the change, so the snapshot made by Change is included and a refused
            // open must leave exactly that number.
            const Integer undo = Form.UndoBuffer()->UndoCount();
            Form.OpenReport(c.File, true);
            EXPECT_EQ(MemoText(*Report), c.MemoAfter);
            EXPECT_EQ(Form.GetModified(), c.ModifiedAfter);
            if (c.ModifiedAfter)
                EXPECT_EQ(Form.UndoBuffer()->UndoCount(), undo) << "the undo list is kept";
            EXPECT_EQ(Report->FileName, c.FileNameAfter);
            EXPECT_EQ(Report->GetEngineOptions()->NewSilentMode, simSilent);
            EXPECT_FALSE(Report->Objects().empty()) << "a cleared report gets its pages back";
            Form.SetModified(false);
            Form.Close();
        });
        const auto texts = MessageTexts();
        // The range on the next line starts one past the first message, so there must be at least
        // one.
        ASSERT_GE(texts.size(), 1u);
        EXPECT_EQ(std::vector<String>(texts.begin() + 1, texts.end()), c.Messages);
        // Only the end of the question is compared, which is where the report's name stands; a
        // report without a name is called Untitled.zmt.
        EXPECT_TRUE(texts[0].endsWith(needsDialog ? QStringLiteral(" Untitled.zmt?") : QStringLiteral(" old.zmt?")))
            << texts[0].toStdString();
    }
}

TEST_F(DesignerFile, OpenThroughTheDialogAndThroughTheEvent)
{
    const String good = SavedCopy("good.zmt", QStringLiteral("Loaded"));
    Settings = new TzmoDesigner(nullptr);
    Settings->OpenDir = Dir.path();
    Design([&](TzmoDesignerForm& Form) {
        // An empty queue cancels the dialog. The report is unmodified, so no save question comes
        // first.
        Chosen = {};
        Form.OpenReport(String(), true);
        EXPECT_EQ(MemoText(*Report), QStringLiteral("Original")) << "cancelled";
        Chosen = {good};
        static_cast<TAction*>(Form.FindComponent(QStringLiteral("OpenCmd")))->Execute();
        EXPECT_EQ(MemoText(*Report), QStringLiteral("Loaded"));
        EXPECT_EQ(Form.GetCaption(), QStringLiteral("Brevane - good.zmt"));
        EXPECT_EQ(RecentPart(Form)[1], good);

        // The event is assigned while the designer is open, and the next open already uses it.
        Settings->OnLoadReport = [&](TzmoReport* R) {
            R->LoadFromFile(good);
            // The text is changed after loading because the same file is already shown; "By event"
            // proves that the event did the work.
            ObjectCast<TzmoMemoView>(R->FindObject(QStringLiteral("Memo1")))->SetText(QStringLiteral("By event"));
            return true;
        };
        Form.OpenReport(String(), true);
        EXPECT_EQ(MemoText(*Report), QStringLiteral("By event"));
        EXPECT_EQ(Report->GetEngineOptions()->NewSilentMode, simSilent);
        Form.Close();
    });
    // The two dialogs are the cancelled one and the one that returned good.zmt.
    EXPECT_EQ(FileDialogs.size(), 2u) << "the event road shows no dialog";
}

// The open dialog offers the open filter text, not the save dialog's.
TEST_F(DesignerFile, TheOpenDialogHasItsOwnFilter)
{
    const String openText = zmoResources()->Get(QStringLiteral("2471"));
    const String saveText = zmoResources()->Get(QStringLiteral("dsRepFilter"));
    // Both texts are replaced by different ones, so the recorded filters show which resource each
    // dialog used.
    zmoResources()->Add(QStringLiteral("2471"), QStringLiteral("Open me (*.zmt)|*.zmt"));
    zmoResources()->Add(QStringLiteral("dsRepFilter"), QStringLiteral("Save me (*.zmt)|*.zmt"));
    // The resources are shared with other tests, so the guard puts the old texts back on whichever
    // way the test ends.
    const auto restore = qScopeGuard([&] {
        zmoResources()->Add(QStringLiteral("2471"), openText);
        zmoResources()->Add(QStringLiteral("dsRepFilter"), saveText);
    });
    Design([&](TzmoDesignerForm& Form) {
        // No name is queued, so both dialogs are cancelled, but their filters are recorded all the
        // same.
        static_cast<TAction*>(Form.FindComponent(QStringLiteral("OpenCmd")))->Execute();
        Form.SaveReport(true, false);
        Form.Close();
    });
    EXPECT_EQ(FileDialogs, (std::vector<String>{QStringLiteral("Open me (*.zmt)|*.zmt"),
                                                QStringLiteral("Save me (*.zmt)|*.zmt")}));
}

TEST_F(DesignerFile, OpenIsRefusedWhileDebugging)
{
    const String good = SavedCopy("good.zmt", QStringLiteral("Loaded"));
    Design([&](TzmoDesignerForm& Form) {
        Form.Debugging = true;
        Form.UpdateControls();
        auto* open = static_cast<TAction*>(Form.FindComponent(QStringLiteral("OpenCmd")));
        EXPECT_FALSE(open->GetEnabled());
        Chosen = {good};
        // The handler is called directly, past the disabled action, to show that the command
        // itself refuses and does not rely on the greyed menu item.
        open->OnExecute(open);
        EXPECT_EQ(MemoText(*Report), QStringLiteral("Original"));
        Form.Debugging = false;
        Form.Close();
    });
    // The queued name would have been accepted, so an empty record shows that the refusal came
    // before the dialog.
    EXPECT_TRUE(FileDialogs.empty());
}

// New Report by the units shown (those of the page on view, which may
// differ from the units the user chose): band places and heights, the
// page-number memo at the right of the printable width, the empty program;
// the page and language from the settings component when there is one.
TEST_F(DesignerFile, NewReportBuildsTheStarterPageByUnits)
{
    struct Case {
        const char* Name;
        // The two units differ in every row, so taking the height from the wrong one would fail.
        // For centimetres the height is 6 * 3.77953 = 22.67718.
        Integer Shown, Chosen;
        Extended BandHeight;
    };
    const std::vector<Case> cases = {
        {"centimetres", 0, 2, 6 * 3.77953},
        {"inches", 1, 0, 28.8},
        {"pixels", 2, 1, 20},
        {"characters", 3, 0, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Build();
        Report->FileName = Path("old.zmt");
        Design([&](TzmoDesignerForm& Form) {
            // The new page then shows in the chosen units; without the grid
            // its bands keep their sizes.
            Form.SetGridAlign(false);
            Form.SetUnits(c.Shown);
            // Assigned after SetUnits so that the chosen value is the one that stands when New
            // Report runs.
            Form.Units = c.Chosen;
            Change(Form, QStringLiteral("Changed"));
            // Answers the save question raised by the change just made, and No lets the new report
            // go ahead.
            Driver.AnswerMessageBoxes({IDNO});
            static_cast<TAction*>(Form.FindComponent(QStringLiteral("NewReportCmd")))->Execute();
            const Extended g = Form.Workspace()->BandCaptionHeight;
            EXPECT_TRUE(Report->FileName.isEmpty());
            EXPECT_EQ(Form.GetCaption(), QStringLiteral("Brevane - Untitled.zmt"));
            EXPECT_FALSE(Form.GetModified());
            // Asserted because page 1 is used below. Page 0 is the data page, and page 1 the one
            // shown for design.
            ASSERT_EQ(Report->PagesCount(), 2);
            EXPECT_EQ(Report->Pages(0)->GetName(), QStringLiteral("Data"));
            EXPECT_EQ(Form.Page, Report->Pages(1));
            // The workspace lays the bands out below their captions when
            // it shows the page: the first stays at the caption height.
            Extended previousTop = 0;
            for (const char* name : {"ReportTitle1", "MasterData1", "PageFooter1"}) {
                TzmoComponent* band = Report->FindObject(QString::fromLatin1(name));
                ASSERT_NE(band, nullptr) << name;
                // The first band needs only the caption height g above it. With a band height of
                // 20 and the first band at g, the second starts at 2g + 20 or lower and the third
                // at 3g + 40 or lower.
                EXPECT_GE(band->GetTop(), previousTop + (previousTop > 0 ? c.BandHeight + g : g)) << name;
                EXPECT_NEAR(band->GetHeight(), c.BandHeight, 1e-9) << name;
                previousTop = band->GetTop();
            }
            // The loop sets only a lower bound, and this pins the first band to exactly g.
            EXPECT_NEAR(Report->FindObject(QStringLiteral("ReportTitle1"))->GetTop(), g, 1e-9);
            auto* page = ObjectCast<TzmoReportPage>(Report->Pages(1));
            auto* memo = ObjectCast<TzmoMemoView>(Report->FindObject(QStringLiteral("Memo1")));
            ASSERT_NE(memo, nullptr);
            EXPECT_EQ(memo->Parent(), Report->FindObject(QStringLiteral("PageFooter1")));
            // For a paper width of 210 the left edge is 170 * 3.77953 = 642.5201. Adding the
            // memo's width of 20 units puts its right edge at 190 * 3.77953.
            EXPECT_NEAR(memo->GetLeft(), (page->GetPaperWidth() - 20 - 20) * 3.77953, 1e-6);
            EXPECT_NEAR(memo->GetWidth(), 20 * 3.77953, 1e-9);
            EXPECT_EQ(memo->HAlign, haRight);
            EXPECT_EQ(memo->GetText().trimmed(), QStringLiteral("[Page#]"));
            EXPECT_EQ(Form.GetCode().trimmed(), QStringLiteral("begin\r\n\r\nend.")) << Form.GetCode().toStdString();
            Form.Close();
        });
    }
}

TEST_F(DesignerFile, NewReportTakesTheSettingsComponentsDefaults)
{
    Settings = new TzmoDesigner(nullptr);
    Settings->DefaultScriptLanguage = QStringLiteral("BasicScript");
    Settings->DefaultLeftMargin = 25;
    Settings->DefaultRightMargin = 5;
    Settings->DefaultOrientation = poLandscape;
    Design([&](TzmoDesignerForm& Form) {
        // The report is unmodified, so no save question comes up and no answer is queued.
        Form.Files()->NewReport();
        auto* page = ObjectCast<TzmoReportPage>(Report->Pages(1));
        EXPECT_EQ(page->LeftMargin, 25);
        EXPECT_EQ(page->RightMargin, 5);
        EXPECT_EQ(page->GetOrientation(), poLandscape);
        EXPECT_EQ(Report->ScriptLanguage, QStringLiteral("BasicScript"));
        TStringList expected;
        // The expected program comes from the library function, so the test checks which language
        // was used and not the wording of the program.
        zmoGetEmptyScript(&expected, QStringLiteral("BasicScript"));
        EXPECT_EQ(Report->GetScriptText()->GetText(), expected.GetText());
        Form.Close();
    });
}

TEST_F(DesignerFile, CancelOfTheSaveQuestionKeepsTheReportFromNewReport)
{
    Driver.AnswerMessageBoxes({IDCANCEL});
    Design([&](TzmoDesignerForm& Form) {
        Change(Form, QStringLiteral("Changed"));
        Form.Files()->NewReport();
        EXPECT_EQ(MemoText(*Report), QStringLiteral("Changed"));
        EXPECT_TRUE(Form.GetModified());
        Form.SetModified(false);
        Form.Close();
    });
}

// Preview runs the report in a modal preview and puts the designed report
// back; a script that does not compile shows its error on the code page.
TEST_F(DesignerFile, PreviewLeavesTheDesignedReportAsItWas)
{
    // A report made after the script library is up knows the report's
    // classes.
    Report = std::make_unique<TzmoReport>(nullptr);
    // The report just created is empty, so the starting page and memo are built again.
    Build();
    Report->Variables()->SetVariable(QStringLiteral("V"), 1);
    // The script changes both a memo and a variable. After the preview the memo must read
    // "Original" again and V must be 1 and not 7.
    Report->GetScriptText()->SetText(
        QStringLiteral("begin\r\nMemo1.Text := 'Run';\r\nReport.Variables['V'] := 7;\r\nend."));
    Design([&](TzmoDesignerForm& Form) {
        // The preview runs the report, then closes.
        Driver.OnModal([&](TCustomForm&) {
            Driver.Advance(60);
            Driver.ProcessEvents();
        });
        // Other modal windows may already be recorded, so the test measures the increase and not
        // the total.
        const size_t modalsBefore = Driver.ModalCaptions.size();
        static_cast<TAction*>(Form.FindComponent(QStringLiteral("PreviewCmd")))->Execute();
        EXPECT_EQ(Driver.ModalCaptions.size(), modalsBefore + 1)
            << "the preview was shown " << Report->Script()->LastErrorText.toStdString();
        EXPECT_EQ(MemoText(*Report), QStringLiteral("Original"));
        EXPECT_EQ(Report->Variables()->GetVariable(QStringLiteral("V")), Variant(1));
        EXPECT_TRUE(Report->GetPreviewOptions()->Modal);
        EXPECT_TRUE(Report->GetEngineOptions()->RestoreAfterRun);
        // The page is looked up by name after the run instead of being remembered from before, so
        // the check holds even if restoring recreates it.
        EXPECT_EQ(Form.Page, Report->FindObject(QStringLiteral("Page1")));
        Form.Close();
    });
}

TEST_F(DesignerFile, PreviewOfAScriptThatDoesNotCompileShowsTheErrorInTheCode)
{
    // The value is missing on the second line of the script, and the caret is expected at Y = 2,
    // so lines count from 1.
    Report->GetScriptText()->SetText(QStringLiteral("begin\r\n  Memo1.Text := ;\r\nend."));
    Design([&](TzmoDesignerForm& Form) {
        Driver.OnModal(nullptr);
        const size_t modalsBefore = Driver.ModalCaptions.size();
        Form.PreviewReport();
        EXPECT_EQ(Driver.ModalCaptions.size(), modalsBefore) << "nothing previewed";
        EXPECT_EQ(Form.Page, nullptr) << "the code page is shown";
        EXPECT_EQ(Form.CodeEditor()->GetCaretPos().Y, 2) << "at the error's line";
        Form.Close();
    });
}

TEST_F(DesignerFile, PreviewIsDisabledAndRefusedWhileDebugging)
{
    Design([&](TzmoDesignerForm& Form) {
        Driver.OnModal(nullptr);
        const size_t modalsBefore = Driver.ModalCaptions.size();
        Form.Debugging = true;
        Form.UpdateControls();
        auto* preview = static_cast<TAction*>(Form.FindComponent(QStringLiteral("PreviewCmd")));
        EXPECT_FALSE(preview->GetEnabled());
        // The action is disabled at this point, and running it must not add a modal window.
        preview->Execute();
        EXPECT_EQ(Driver.ModalCaptions.size(), modalsBefore);
        Form.Debugging = false;
        Form.Close();
    });
}

TEST_F(DesignerFile, HelpOpensTheTopicOfWhatIsShown)
{
    std::vector<String> asked;
    // The launcher writes into the local list, so it is taken out again before that list goes out
    // of scope.
    zmoSetHelpLauncher([&](HWND, const String& Text) { asked.push_back(Text); });
    Design([&](TzmoDesignerForm& Form) {
        auto* help = static_cast<TAction*>(Form.FindComponent(QStringLiteral("HelpContentsCmd")));
        EXPECT_EQ(help->GetShortCut(), ShortCut(VK_F1, {}));
        help->Execute();
        // The topic follows the page on view: the design page asks for Designer.htm, and the code
        // page, shown here, for Script.htm.
        Form.SetPage(nullptr);
        help->Execute();
        Form.Close();
    });
    zmoSetHelpLauncher(nullptr);
    ASSERT_EQ(asked.size(), 2u);
    // Only the part from "::/" on is compared, which leaves the help file's own name and folder
    // open.
    EXPECT_TRUE(asked[0].endsWith(QStringLiteral("::/Designer.htm"))) << asked[0].toStdString();
    EXPECT_TRUE(asked[1].endsWith(QStringLiteral("::/Script.htm"))) << asked[1].toStdString();
}

TEST(DesignerTemplates, TrailingDelimiter)
{
    // A text that ends in a slash, backslash or colon stays as it is, and so does an empty one. A
    // single letter is taken as a drive, so "C" gives "C:/", while the digit "1" gets just a
    // slash.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"", ""},          {"/t/", "/t/"}, {"C:\\t\\", "C:\\t\\"}, {"D:", "D:"},
        {"C", "C:/"},      {"c", "c:/"},   {"/t", "/t/"},           {"1", "1/"},
    };
    for (const auto& [dir, expected] : cases)
        EXPECT_EQ(zmoIncludeTrailingDelimiter(QString::fromLatin1(dir)), QString::fromLatin1(expected)) << dir;
}

TEST_F(DesignerFile, TemplateListFromTheFolderOrTheEvent)
{
    // Opening for writing creates an empty file, and the temporary QFile closes it at once. The
    // .txt file is there to be filtered out.
    for (const char* name : {"a.zmt", "b.zmt", "c.txt"})
        QFile(Path(name)).open(QIODevice::WriteOnly);
    Settings = new TzmoDesigner(nullptr);
    Settings->TemplateDir = Dir.path();
    TStringList list;
    // An entry left from before must be gone afterwards, which shows that the list is replaced and
    // not added to.
    list.Add(QStringLiteral("stale"));
    zmoGetTemplateList(&list);
    QStringList found;
    for (Integer i = 0; i < list.GetCount(); ++i)
        found << list.GetStrings(i);
    // Sorted before comparing, so the test does not depend on the order in which the folder is
    // read.
    found.sort();
    EXPECT_EQ(found, (QStringList{Dir.path() + QStringLiteral("/a.zmt"), Dir.path() + QStringLiteral("/b.zmt")}));

    // The single letter becomes "C:/", as in TrailingDelimiter, and the two names found before
    // must disappear from the list.
    Settings->TemplateDir = QStringLiteral("C");
    zmoGetTemplateList(&list);
    EXPECT_EQ(list.GetCount(), 0) << "a drive letter names no folder here";

    // TemplateDir is still set, but with an event assigned the list holds just what the event
    // adds.
    Settings->OnGetTemplateList = [](TStrings* List) { List->Add(QStringLiteral("given.zmt")); };
    zmoGetTemplateList(&list);
    EXPECT_EQ(list.GetText().trimmed(), QStringLiteral("given.zmt"));
}

// The Standard toolbar's buttons run the menus' commands and follow their
// state.
TEST_F(DesignerFile, StandardToolbarButtonsShareTheMenusCommands)
{
    const String good = SavedCopy("good.zmt", QStringLiteral("Loaded"));
    Design([&](TzmoDesignerForm& Form) {
        // A name that is not found gives null, which the assertion in the loop below reports with
        // the button's name.
        const auto button = [&](const char* Name) {
            return static_cast<TToolButton*>(Form.FindComponent(QString::fromLatin1(Name)));
        };
        const std::pair<const char*, const char*> shared[] = {
            {"NewB", "NewReportCmd"}, {"OpenB", "OpenCmd"},       {"SaveB", "SaveCmd"},
            {"PreviewB", "PreviewCmd"}, {"NewPageB", "NewPageCmd"}, {"NewDialogB", "NewDialogCmd"},
            {"DeletePageB", "DeletePageCmd"}, {"PageSettingsB", "PageSettingsCmd"}, {"VariablesB", "VariablesCmd"},
            {"CutB", "CutCmd"}, {"CopyB", "CopyCmd"}, {"PasteB", "PasteCmd"},
            {"UndoB", "UndoCmd"}, {"RedoB", "RedoCmd"}, {"GroupB", "GroupCmd"}, {"UngroupB", "UngroupCmd"}};
        for (const auto& [name, action] : shared) {
            ASSERT_NE(button(name), nullptr) << name;
            // The button must hold the very same action object as the menu, so its handler and
            // enabled state cannot drift apart from the menu's.
            EXPECT_EQ(button(name)->GetAction(), Form.FindComponent(QString::fromLatin1(action))) << name;
            EXPECT_EQ(button(name)->GetParent(), Form.StandardTB) << name;
        }
        Form.Debugging = true;
        Form.UpdateControls();
        EXPECT_FALSE(button("OpenB")->GetEnabled()) << "refused while a script is paused";
        Form.Debugging = false;
        // The states are updated once more because the button has to be enabled again before the
        // click.
        Form.UpdateControls();
        Chosen = {good};
        // A simulated click goes through the button itself, so the whole way from button to loaded
        // report is covered.
        Driver.Click(button("OpenB"), TPoint(5, 5));
        EXPECT_EQ(MemoText(*Report), QStringLiteral("Loaded"));
        Form.Close();
    });
}
