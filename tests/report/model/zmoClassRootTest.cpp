/*
 * Exercises a report as the root of its objects: preparing, previewing, progress, script events,
 * designing, settings and streaming. Fakes replace the engine, preview, progress window and
 * designer and write their calls to a shared log, so many tests compare that log to prove the
 * order of steps. FakeConfig steers the fakes, for instance by failing a run or calling back from
 * inside it. Time moves only through driver.Advance, which makes the delayed preparation exact.
 * The log must be cleared before the step under test, since earlier calls stay in it.
 */
#include "fakes/ReportFakes.h"

#include "GuiDriver.h"
#include "IniFiles.h"
#include "Registry.h"
#include "kv_iinterpreter.h"
#include "zmoReportLibrary.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives each test a report with one page and one shape, the names Page1 and Shape1 being what
// FindObject and scripts look up. The owner component frees the report, so the raw pointers here
// own nothing. The designer class is set anew every time because one test clears it, and the log
// is emptied last so that the set-up leaves no entries.
class ReportRoot : public ::testing::Test {
protected:
    void SetUp() override
    {
        kvscriptInitialization();
        InitializeReportLibrary();
        // The report's side of the designer, with the window stood in for.
        zmoDesignerClass = TFakeDesigner::StaticClass();
        owner = std::make_unique<TComponent>(nullptr);
        report = new TzmoReport(owner.get());
        page = new TzmoReportPage(report);
        page->SetName(QStringLiteral("Page1"));
        shape = new TzmoShapeView(page);
        shape->SetName(QStringLiteral("Shape1"));
        FakeLog().clear();
    }
    // The report goes while the driver and the services still exist. Objects local to a test body
    // are already gone by now, so a test must detach them from the report itself.
    void TearDown() override { owner.reset(); }
    bool Logged(const char* Entry) const { return FakeLog().contains(QString::fromUtf8(Entry)); }
    std::string Log() const { return FakeLog().join(QStringLiteral(" | ")).toStdString(); }

    TGuiDriver driver;
    TFakeServices services;
    std::unique_ptr<TComponent> owner;
    TzmoReport* report = nullptr;
    TzmoReportPage* page = nullptr;
    TzmoShapeView* shape = nullptr;
};

} // namespace

TEST_F(ReportRoot, ErrorsAreSortedAndShownOnceOrRaised)
{
    TzmoUserDataSet gone(nullptr);
    gone.SetUserName(QStringLiteral("Gone"));
    report->DataSets()->Add(&gone);
    report->DataSets()->Add(nullptr)->SetDataSetName(QStringLiteral("Beta"));
    report->DataSets()->Add(nullptr)->SetDataSetName(QStringLiteral("Alpha"));
    // The first entry loses its data set and becomes a second \"Beta\", so the list holds Beta,
    // Beta, Alpha. The message must name Alpha first and Beta once.
    report->DataSets()->Items(0)->SetDataSet(nullptr);
    report->DataSets()->Items(0)->SetDataSetName(QStringLiteral("Beta"));

    EXPECT_FALSE(report->PrepareReport());
    ASSERT_EQ(driver.MessageBoxes.size(), 1u);
    // Carriage returns are stripped so that the text can be compared with plain line feeds.
    EXPECT_EQ(driver.MessageBoxes[0].Text.remove(u'\r').toStdString(),
              "The following error(s) have occured:\nDataset \"Alpha\" does not exist\n"
              "Dataset \"Beta\" does not exist\n");
    EXPECT_FALSE(Logged("Engine.Run")) << Log();

    // In this mode the same errors come as an exception in place of a message box, so the count of
    // boxes below stays at 1.
    report->GetEngineOptions()->NewSilentMode = simReThrow;
    try {
        report->PrepareReport();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("Dataset \"Beta\" does not exist\r\n")));
    }
    EXPECT_EQ(driver.MessageBoxes.size(), 1u);
}

TEST_F(ReportRoot, WithoutAnEngineThePreparationFails)
{
    // The class is cleared before the report is made, so this report has no engine to fall back
    // on. Silent mode keeps the failure out of a message box and leaves it in Errors().
    zmoEngineClass = nullptr;
    TzmoReport bare(nullptr);
    bare.GetEngineOptions()->NewSilentMode = simSilent;
    EXPECT_FALSE(bare.PrepareReport());
    EXPECT_EQ(bare.Errors()->GetText(), QStringLiteral("Report engine not available\r\n"));
}

TEST_F(ReportRoot, RunsStoppedByTerminatedSucceedAndFailedRunsCloseThePreview)
{
    bool ended = false;
    report->OnEndDoc = [&](TObject*) { ended = true; };
    // Stopping from inside the run sets Terminated but does not count as a failure: PrepareReport
    // still returns true and OnEndDoc still fires.
    FakeConfig().OnRun = [](TzmoReport* Report) { Report->Engine()->StopReport(); };
    EXPECT_TRUE(report->PrepareReport());
    EXPECT_TRUE(ended);
    EXPECT_TRUE(report->GetTerminated());

    // The preview opens at once; the preparation runs 50 ms later.
    FakeConfig().OnRun = nullptr;
    FakeConfig().RunResult = false;
    FakeLog().clear();
    report->GetPreviewOptions()->Modal = false;
    report->ShowReport();
    EXPECT_EQ(FakeLog().mid(0, 3).join(QStringLiteral(" ")),
              QStringLiteral("Pages.Clear PreviewForm.Create PreviewForm.Init"));
    ASSERT_EQ(TFakePreviewForm::Open().size(), 1u);
    TFakePreviewForm* form = TFakePreviewForm::Open().front();
    EXPECT_TRUE(form->FreeOnClose);
    EXPECT_EQ(report->GetPreview(), form->Preview());
    EXPECT_EQ(form->Preview()->PreviewPages, report->PreviewPages());
    EXPECT_FALSE(Logged("Engine.Run"));
    // 49 ms is one short of the delay, and the next millisecond starts the run. The failed result
    // then closes the preview that was already open.
    driver.Advance(49);
    EXPECT_FALSE(Logged("Engine.Run"));
    driver.Advance(1);
    EXPECT_TRUE(Logged("Engine.Run")) << Log();
    EXPECT_TRUE(Logged("PreviewForm.Close")) << Log();
    // The timer must fire once: two further delays pass without a second run.
    driver.Advance(100);
    EXPECT_EQ(FakeLog().count(QStringLiteral("Engine.Run")), 1);
    // The fake form is still there after its logged close, so the test frees it.
    delete form;
}

// The windows get their events while the report runs: what they ask of it
// then, from the script's start to the end of the run, is refused.
TEST_F(ReportRoot, AReportNeverPreparesInsideItself)
{
    report->GetPreviewOptions()->Modal = false;
    std::vector<bool> asked;
    // Tries every way in while a preparation is under way. Advancing 60 ms goes past the 50 ms
    // delay, so a preparation started by the timer would show up in the log as well.
    const auto askAgain = [&] {
        EXPECT_TRUE(report->Preparing());
        asked.push_back(report->PrepareReport());
        asked.push_back(report->Print());
        report->ShowReport();
        report->ShowTimer()->SetEnabled(true);
        driver.Advance(60);
    };
    report->OnBeginDoc = [&](TObject*) { askAgain(); };
    FakeConfig().OnRun = [&](TzmoReport*) { askAgain(); };
    FakeLog().clear();
    EXPECT_TRUE(report->PrepareReport());
    // Two calls of askAgain, from OnBeginDoc and from the run, give two refusals each. The log
    // holds a single Engine.Run, the outer one, which must succeed in spite of the attempts.
    EXPECT_EQ(asked, std::vector<bool>(4, false));
    EXPECT_EQ(FakeLog().join(QStringLiteral(" ")).toStdString(), "Pages.Clear Engine.Run");
    EXPECT_FALSE(report->Preparing());
    // The callback refers to locals of this test, so it must not outlive them.
    FakeConfig().OnRun = nullptr;
}

// In this mode the run comes before the preview, under a progress window, so a failed run opens no
// preview at all. On success the progress window must be gone before the preview is created.
TEST_F(ReportRoot, OldStyleProgressPreparesFirstAndOpensOnlyOnSuccess)
{
    report->OldStyleProgress = true;
    report->GetEngineOptions()->NewSilentMode = simSilent;
    FakeConfig().RunResult = false;
    report->ShowReport();
    EXPECT_FALSE(Logged("PreviewForm.Create")) << Log();

    FakeConfig().RunResult = true;
    FakeLog().clear();
    report->ShowReport();
    EXPECT_EQ(FakeLog().join(QStringLiteral(" ")).toStdString(),
              "Pages.Clear Progress.Create Progress.Execute(0,,1,0) Engine.Run Progress.Destroy PreviewForm.Create "
              "PreviewForm.Init PreviewForm.ShowModal PreviewForm.Destroy");
    EXPECT_EQ(report->PreviewForm(), nullptr);
}

TEST_F(ReportRoot, ProgressTextsFollowTypeAndPass)
{
    report->OldStyleProgress = true;
    std::vector<std::string> events;
    // Records type and page as numbers. The expected list shows that exporting is 1 and printing
    // 2, although printing is reported first here.
    report->OnProgress = [&](TzmoReport*, TzmoProgressType Type, Integer Progress) {
        events.push_back(std::to_string(Integer(Type)) + ":" + std::to_string(Progress));
    };
    report->DoProgressStart(ptRunning);
    // The engine's FinalPass picks the wording for a running report: false gives \"First pass:
    // page 1\", true gives \"Preparing page 2\". Printing and exporting have texts of their own.
    report->Engine()->FinalPass = false;
    report->DoProgress(ptRunning, 1);
    report->Engine()->FinalPass = true;
    report->DoProgress(ptRunning, 2);
    report->DoProgress(ptPrinting, 3);
    report->DoProgress(ptExporting, 4);
    report->DoProgressStop(ptRunning);
    EXPECT_EQ(FakeLog().join(QStringLiteral(" | ")).toStdString(),
              "Progress.Create | Progress.Execute(0,,1,0) | Progress.Message(First pass: page 1) | "
              "Progress.Message(Preparing page 2) | Progress.Message(Printing page 3) | "
              "Progress.Message(Exporting page 4) | Progress.Destroy");
    EXPECT_EQ(events, (std::vector<std::string>{"0:1", "0:2", "2:3", "1:4"}));

    // Without the old style a preparation reports to the preview control;
    // printing still opens the window.
    report->OldStyleProgress = false;
    TFakePreview preview(nullptr);
    report->SetPreview(&preview);
    FakeLog().clear();
    report->DoProgressStart(ptRunning);
    // The preview control is given one less than the page reported, so 3 arrives as 2, whereas the
    // progress window and OnProgress get the number unchanged.
    report->DoProgress(ptRunning, 3);
    report->DoProgressStop(ptRunning);
    report->DoProgressStart(ptPrinting);
    report->DoProgressStop(ptPrinting);
    EXPECT_EQ(FakeLog().join(QStringLiteral(" | ")).toStdString(),
              "Preview.ProgressStart(0) | Preview.ProgressPage(0,2) | Preview.ProgressStop(0) | "
              "Progress.Create | Progress.Execute(0,,1,0) | Progress.Destroy");
    // The preview is a local and the report outlives it, so it has to be detached here. Detaching
    // must also clear the preview's pointer back to the report.
    report->SetPreview(nullptr);
    EXPECT_EQ(preview.Report, nullptr);

    // Unattended reports nothing at all.
    report->GetEngineOptions()->Unattended = true;
    FakeLog().clear();
    events.clear();
    report->DoProgressStart(ptPrinting);
    report->DoProgress(ptPrinting, 1);
    report->DoProgressStop(ptPrinting);
    EXPECT_TRUE(FakeLog().isEmpty()) << Log();
    EXPECT_TRUE(events.empty());
}

TEST_F(ReportRoot, CancelInTheProgressWindowTerminatesTheRun)
{
    // The fake cancels at its second message, so the first progress call must leave the run alive
    // and the second must end it.
    FakeConfig().CancelAfterMessages = 2;
    report->DoProgressStart(ptPrinting);
    report->DoProgress(ptPrinting, 1);
    EXPECT_FALSE(report->GetTerminated());
    report->DoProgress(ptPrinting, 2);
    EXPECT_TRUE(report->GetTerminated());
    report->DoProgressStop(ptPrinting);
}

// DoNotifyEvent runs a script handler only while the engine is running or when its last argument
// forces it. The first call is therefore dropped, and the forced one and the one made while
// running add an \"n\" each.
TEST_F(ReportRoot, ScriptEventsRunWhileRunningOrForced)
{
    report->GetScriptText()->SetText(QStringLiteral(
        "var Calls: String;\r\n"
        "procedure Note(Sender: TObject); begin Calls := Calls + 'n' end;\r\n"
        "procedure Click(View: TObject; Button, Shift: Integer; var Modified: Boolean);\r\n"
        "begin Calls := Calls + IntToStr(Button); Modified := True end;\r\n"
        "begin end."));
    ASSERT_TRUE(report->PrepareScript()) << report->Errors()->GetText().toStdString();
    auto calls = [&] { return VarToStr(report->Script()->Find(QStringLiteral("Calls"))->GetValue()); };
    report->DoNotifyEvent(shape, QStringLiteral("Note"));
    EXPECT_EQ(calls(), String());
    report->DoNotifyEvent(shape, QStringLiteral("Note"), true);
    report->Engine()->Running = true;
    report->DoNotifyEvent(shape, QStringLiteral("Note"));
    report->Engine()->Running = false;
    EXPECT_EQ(calls(), QStringLiteral("nn"));

    shape->OnPreviewClick = QStringLiteral("Click");
    bool modified = false;
    TzmoView* clicked = nullptr;
    report->OnClickObject = [&](TzmoView* View, TMouseButton, TShiftState, bool& Modified) {
        clicked = View;
        EXPECT_TRUE(Modified);
    };
    // The script handler comes first and sets Modified, which is why OnClickObject already sees it
    // true. The click needs no running engine, and mbRight reaches the script as 1.
    report->DoPreviewClick(shape, mbRight, {}, modified);
    EXPECT_TRUE(modified);
    EXPECT_EQ(clicked, shape);
    EXPECT_EQ(calls(), QStringLiteral("nn1"));
}

// Assign copies only from a report object: from nil or any other object it
// does nothing, so a script's Assign(nil) does not stop the run.
TEST_F(ReportRoot, AssignFromAnythingButAReportObjectDoesNothing)
{
    shape->SetLeft(7);
    TFont font;
    shape->Assign(&font);
    shape->Assign(nullptr);
    EXPECT_EQ(shape->GetLeft(), 7);
    // The 9 can appear only if the statement after Assign(nil) was reached.
    report->GetScriptText()->SetText(QStringLiteral("begin Shape1.Assign(nil); Shape1.Left := 9 end."));
    ASSERT_TRUE(report->PrepareScript()) << report->Errors()->GetText().toStdString();
    report->Script()->Execute();
    EXPECT_EQ(shape->GetLeft(), 9);
}

TEST_F(ReportRoot, DesignerOpensOnceAndGetsItsMessage)
{
    // A modal call creates the designer, shows it, passes on its message and destroys it before
    // returning, so report->Designer is null again afterwards.
    report->DesignReport();
    EXPECT_EQ(FakeLog().join(QStringLiteral(" | ")).toStdString(),
              "Designer.Create(0) | Designer.ShowModal | Designer.Message(WM_USER+1) | Designer.Destroy");
    EXPECT_EQ(report->Designer, nullptr);

    FakeLog().clear();
    // A non-modal designer stays open, and while it does, both ways of opening another create
    // nothing. DesignPreviewPage returns false in that case.
    report->DesignReport(false);
    ASSERT_TRUE(report->Designer);
    report->DesignReport();
    EXPECT_FALSE(report->DesignPreviewPage());
    EXPECT_EQ(FakeLog().count(QStringLiteral("Designer.Create(0)")), 1);
    delete report->Designer;
    // The pointer must be null before the next step, or the preview page would be refused again as
    // above.
    report->Designer = nullptr;

    // DesignPreviewPage returns true here once the designer has been marked as modified while
    // shown.
    FakeConfig().OnDesignerShown = [](TzmoCustomDesigner* Designer) { Designer->SetModified(true); };
    EXPECT_TRUE(report->DesignPreviewPage());
    EXPECT_TRUE(Logged("Designer.Create(1)"));
    EXPECT_EQ(report->Designer, nullptr);

    zmoDesignerClass = nullptr;
    FakeLog().clear();
    report->DesignReport();
    EXPECT_TRUE(FakeLog().isEmpty());
}

TEST_F(ReportRoot, SettingsStoreIsTheKeyOrTheFileIniFileNames)
{
    QTemporaryDir folder;
    // Points the settings at a temporary folder, so the writes below stay out of the user's own
    // configuration.
    SetUserConfigDirForTesting(folder.path());
    {
        std::unique_ptr<TCustomIniFile> store(report->GetIniFile());
        ASSERT_TRUE(dynamic_cast<TRegistryIniFile*>(store.get()));
        store->WriteString(QStringLiteral("Designer"), QStringLiteral("Grid"), QStringLiteral("8"));
        // Reads past the store to show how it maps: a section is a subkey and an entry is a value
        // in it.
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software\\Halvorn\\Designer"), false));
        EXPECT_EQ(registry.ReadString(QStringLiteral("Grid")), QStringLiteral("8"));
        EXPECT_EQ(store->ReadString(QStringLiteral("Designer"), QStringLiteral("Grid"), String()), QStringLiteral("8"));
        EXPECT_EQ(store->ReadString(QStringLiteral("Designer"), QStringLiteral("None"), QStringLiteral("d")),
                  QStringLiteral("d"));
    }
    // A key that would not read back as itself, or no name, gives the
    // program's own key.
    for (const String& name : {QStringLiteral("\\Software\\x]\n[y"), String()}) {
        report->IniFile = name;
        std::unique_ptr<TCustomIniFile> store(report->GetIniFile());
        ASSERT_TRUE(dynamic_cast<TRegistryIniFile*>(store.get()));
        EXPECT_EQ(store->GetFileName(), QStringLiteral("\\Software\\Halvorn"));
    }
    // Any other name is an ini file, whose values cannot add lines of
    // their own.
    const String file = folder.filePath(QStringLiteral("report.ini"));
    report->IniFile = file;
    {
        std::unique_ptr<TCustomIniFile> store(report->GetIniFile());
        store->WriteString(QStringLiteral("Designer"), QStringLiteral("Recent"), QStringLiteral("a.zmt\r\n[Evil]\nKey=1"));
        store->WriteInteger(QStringLiteral("Designer"), QStringLiteral("Grid"), 8);
    }
    // The store has been released, and the file is opened on its own to see what reached the disk.
    // One section there shows that the line breaks in the value were encoded, and the read through
    // the store below must give them back unchanged.
    TMemIniFile written(file);
    TStringList sections;
    written.ReadSections(&sections);
    EXPECT_EQ(sections.GetText(), QStringLiteral("Designer\r\n"));
    std::unique_ptr<TCustomIniFile> store(report->GetIniFile());
    EXPECT_EQ(store->ReadString(QStringLiteral("Designer"), QStringLiteral("Recent"), String()),
              QStringLiteral("a.zmt\r\n[Evil]\nKey=1"));
    EXPECT_EQ(store->ReadInteger(QStringLiteral("Designer"), QStringLiteral("Grid"), 0), 8);
    TStringList values;
    store->ReadSectionValues(QStringLiteral("Designer"), &values);
    EXPECT_EQ(values.GetValues(QStringLiteral("Grid")), QStringLiteral("8"));
    SetUserConfigDirForTesting(String());
}

TEST_F(ReportRoot, RestoreAfterRunUndoesTheRunAndKeepsThePassword)
{
    report->GetReportOptions()->SetPassword(QStringLiteral("秘密"));
    // Keeps what the report holds after setting the password, which is compared as it stands;
    // whether it fits the plain text is left to zmoPasswordMatches.
    const String stored = report->GetReportOptions()->GetPassword();
    shape->SetTagStr(QStringLiteral("designed"));
    TObjectRef<TzmoComponent> before(report->FindObject(QStringLiteral("Shape1")));
    // The change is made by name from inside the run, so it lands on the object that the run uses.
    FakeConfig().OnRun = [](TzmoReport* Report) {
        static_cast<TzmoView*>(Report->FindObject(QStringLiteral("Shape1")))->SetTagStr(QStringLiteral("run"));
    };
    ASSERT_TRUE(report->PrepareReport()) << report->Errors()->GetText().toStdString();
    // Restoring destroys the designed objects, so pointers taken before the run, such as the
    // fixture's shape, must not be used from here on. Look them up again by name.
    EXPECT_EQ(before.Get(), nullptr); // the objects were read anew
    auto* after = static_cast<TzmoView*>(report->FindObject(QStringLiteral("Shape1")));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->GetTagStr(), QStringLiteral("designed"));
    EXPECT_EQ(report->GetReportOptions()->GetPassword(), stored);
    EXPECT_TRUE(zmoPasswordMatches(report->GetReportOptions()->GetPassword(), QStringLiteral("秘密")));

    // Without the restore the objects survive the run, so the pointer in after stays valid and
    // shows what the run wrote.
    report->GetEngineOptions()->RestoreAfterRun = false;
    ASSERT_TRUE(report->PrepareReport());
    EXPECT_EQ(after->GetTagStr(), QStringLiteral("run"));
}

// A report kept in a component stream (a form's resource) comes back with
// its objects and their texts, whole or stored against an ancestor, whose
// objects the reader finds in the report by name.
TEST_F(ReportRoot, AComponentStreamKeepsTheObjectsAndTheirTexts)
{
    auto* memo = new TzmoMemoView(page);
    memo->SetName(QStringLiteral("Memo1"));
    memo->SetText(QStringLiteral("现金\r\n日记帐"));
    TMemoryStream template_;
    report->SaveToStream(&template_);
    // Builds a report with the same objects as the original but another memo text. The saved
    // template is rewound at each call because loading moves its position.
    auto likeTheReport = [&](const String& MemoText) {
        auto copy = std::make_unique<TzmoReport>(nullptr);
        template_.SetPosition(0);
        copy->LoadFromStream(&template_);
        static_cast<TzmoMemoView*>(copy->FindObject(QStringLiteral("Memo1")))->SetText(MemoText);
        return copy;
    };
    for (const bool againstAncestor : {false, true}) {
        SCOPED_TRACE(againstAncestor ? "against an ancestor" : "whole");
        TMemoryStream stream;
        std::unique_ptr<TzmoReport> read;
        if (againstAncestor) {
            // A descendant stream carries differences from the ancestor. The memo says \"base\" in
            // both the ancestor and the report read into, so the original text can come only from
            // the stream.
            stream.WriteDescendent(report, likeTheReport(QStringLiteral("base")).get());
            read = likeTheReport(QStringLiteral("base"));
        } else {
            stream.WriteComponent(report);
            read = std::make_unique<TzmoReport>(nullptr);
        }
        // Read against an ancestor, the objects are found, not made again.
        const size_t objects = againstAncestor ? read->AllObjects().size() : report->AllObjects().size();
        stream.SetPosition(0);
        ASSERT_NO_THROW(stream.ReadComponent(read.get()));
        auto* back = dynamic_cast<TzmoMemoView*>(read->FindObject(QStringLiteral("Memo1")));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GetText(), memo->GetText());
        EXPECT_EQ(back->Parent(), read->FindObject(QStringLiteral("Page1")));
        EXPECT_EQ(read->AllObjects().size(), objects);
    }
}

TEST_F(ReportRoot, FreeingADataSetTakesItOutOfTheReport)
{
    auto* dataSet = new TzmoUserDataSet(owner.get());
    dataSet->SetName(QStringLiteral("DS1"));
    report->DataSets()->Add(dataSet);
    report->SetDataSet(dataSet);
    // A designer has to be open for the report to tell it about the change. The log is cleared
    // after opening, so the update seen below comes from freeing the data set.
    report->DesignReport(false);
    FakeLog().clear();
    delete dataSet;
    EXPECT_EQ(report->DataSets()->GetCount(), 0);
    EXPECT_EQ(report->GetDataSet(), nullptr);
    EXPECT_TRUE(Logged("Designer.UpdateDataTree"));
    delete report->Designer;
    report->Designer = nullptr;
}
