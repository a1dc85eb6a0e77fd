// The designer window as a report opens it: its texts, what it builds on
// showing, its settings component, the save question on closing in both
// modes, and the preview's two roads into it.
#include "DesignerFixture.h"
#include "Printers.h"
#include "kv_iinterpreter.h"
#include "zmoDMPClass.h"
#include "zmoDesgn.h"
#include "zmoDesgnWorkspace.h"
#include "zmoPreview.h"
#include "zmoPreviewPages.h"
#include "zmoPrinter.h"
#include "zmoReportLibrary.h"
#include "zmoRes.h"
#include "zmorcDesgn.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class DesignerWindow : public DesignerFixture {
protected:
    TzmoMemoView* AddMemo(TzmoComponent* Parent, const String& Name)
    {
        auto* memo = new TzmoMemoView(Parent);
        memo->SetName(Name);
        memo->SetBounds(20, 10, 200, 20);
        return memo;
    }
};

} // namespace

TEST_F(DesignerWindow, TextBlockLooksUpByKeyAndNumber)
{
    // The same table answers a key given as text and one given as a number: Get takes the text,
    // ResourceText the number.
    EXPECT_EQ(zmoResources()->Get(QStringLiteral("2478")), QStringLiteral("Add child band")) << "without its mark";
    EXPECT_EQ(ResourceText(2306), QStringLiteral("Language:"));
    EXPECT_EQ(zmoResources()->Get(QStringLiteral("dsSavePreviewChanges")), QStringLiteral("Save changes to preview page?"));
    EXPECT_EQ(zmoResources()->Get(QStringLiteral("dsRepFilter")), QStringLiteral("Report (*.zmt)|*.zmt"));
    for (const Integer scriptFilter : {2472, 2473})
        EXPECT_EQ(ResourceText(scriptFilter), QStringLiteral("Pascal files (*.pas)|*.pas|C++ files (*.cpp)|*.cpp|"
                                                             "JavaScript files (*.js)|*.js|Basic files (*.vb)|*.vb|"
                                                             "All files|*.*"));
    // An unknown key comes back as itself, so a missing text shows its key in the window instead
    // of an empty place.
    EXPECT_EQ(zmoResources()->Get(QStringLiteral("noSuchKey")), QStringLiteral("noSuchKey"));
    EXPECT_EQ(ResourceText(1), QStringLiteral("OK")) << "the engine's block is still there";

    // Every line is a group header or a key=text entry with a sound key.
    for (const String& line : zmorcDesgnTexts().split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(QStringLiteral("======== ")))
            continue;
        // The first equals sign ends the key, so a text may hold more of them. The check for more
        // than 0 refuses a line without a sign, which gives -1, and one with an empty key, which
        // gives 0.
        const qsizetype eq = line.indexOf(u'=');
        ASSERT_GT(eq, 0) << line.toStdString();
        const String key = line.left(eq);
        EXPECT_FALSE(key.startsWith(u' ')) << line.toStdString();
        EXPECT_NE(key.count(u'='), key.size()) << line.toStdString();
        EXPECT_FALSE(line.mid(eq + 1).isEmpty()) << line.toStdString();
    }
}

TEST_F(DesignerWindow, LanguageFileWithoutAKeyGivesTheKey)
{
    QTemporaryDir dir;
    const String file = dir.filePath(QStringLiteral("small.zmv"));
    {
        // The inner block closes the file at its end, so both entries are on disk before
        // LoadFromFile reads them.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("dsData=Daten\r\n2378=&Datei\r\n");
    }
    // The loaded file takes the place of the designer's texts and does not merely add to them.
    // That is why dsCode, which the file leaves out, gives its own key.
    zmoResources()->LoadFromFile(file);
    EXPECT_EQ(zmoResources()->Get(QStringLiteral("dsCode")), QStringLiteral("dsCode"));
    String fileMenu;
    Design([&](TzmoDesignerForm& Form) {
        fileMenu = static_cast<TMenuItem*>(Form.FindComponent(QStringLiteral("FileMenu")))->GetCaption();
    });
    // Compared after the window has closed: had the body not run, the caption would still be empty
    // and the test would fail here.
    EXPECT_EQ(fileMenu, QStringLiteral("&Datei"));
}

// Localize gives every existing control of the table its text; the
// controls of later toolbars do not exist and are skipped.
TEST_F(DesignerWindow, LocalizePutsTheNumberedTextsOnTheControls)
{
    Design([&](TzmoDesignerForm& Form) {
        const std::pair<const char*, Integer> captions[] = {
            {"FileMenu", 2378}, {"ViewMenu", 2387}, {"ToolbarsMI", 2388}, {"HelpMenu", 2401},
            {"LanguageMI", 2475}, {"ConnectionsMI", 2474}};
        // The expected text is read from the table by the same number, so the pairs state which
        // number belongs to which control and not what it says.
        for (const auto& [name, key] : captions) {
            auto* item = dynamic_cast<TMenuItem*>(Form.FindComponent(QString::fromLatin1(name)));
            // A failed cast means that the control is missing or of another kind. It stops here,
            // before the pointer is used.
            ASSERT_NE(item, nullptr) << name;
            EXPECT_EQ(item->GetCaption(), ResourceText(key)) << name;
        }
        const std::pair<const char*, Integer> actions[] = {{"UndoCmd", 2405}, {"SaveCmd", 2423}, {"ExitCmd", 2428}};
        for (const auto& [name, key] : actions) {
            auto* action = dynamic_cast<TCustomAction*>(Form.FindComponent(QString::fromLatin1(name)));
            ASSERT_NE(action, nullptr) << name;
            EXPECT_EQ(action->GetCaption(), ResourceText(key)) << name;
        }
        EXPECT_EQ(Form.LangL->GetCaption(), QStringLiteral("Language:"));
        EXPECT_EQ(Form.StandardTB->GetCaption(), QStringLiteral("Standard"));
        EXPECT_EQ(Form.OpenScriptB->GetHint(), ResourceText(2300));
        EXPECT_EQ(Form.OpenFilter(), QStringLiteral("Report (*.zmt)|*.zmt"));
        QStringList scales;
        for (Integer i = 0; i < Form.ScaleCB->GetItems()->GetCount(); ++i)
            scales << Form.ScaleCB->GetItems()->GetStrings(i);
        EXPECT_EQ(scales.first(), QStringLiteral("25%"));
        // The whole list is counted, so an entry added or lost when the texts are set shows up.
        EXPECT_EQ(scales.size(), 8);
    });
}

// A language chosen while the window is open reaches the drop-down menus
// of Text Rotation and Font Settings too.
TEST_F(DesignerWindow, LocalizeReachesTheRotationAndDotMatrixStyleEntries)
{
    Design([&](TzmoDesignerForm& Form) {
        // Adding under a number already in the table replaces its text. The open window still
        // shows the old one until Localize is run.
        zmoResources()->Add(QStringLiteral("2457"), QStringLiteral("45 Grad"));
        zmoResources()->Add(QStringLiteral("2470"), QStringLiteral("15 Zeichen/Zoll"));
        Form.Localize();
        EXPECT_EQ(Form.RotateB->DropdownMenu->GetItems()->Items(1)->GetCaption(), QStringLiteral("45 Grad"));
        auto* entry = dynamic_cast<TMenuItem*>(Form.FindComponent(QStringLiteral("N15cpiMI")));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetCaption(), QStringLiteral("15 Zeichen/Zoll"));
        // Read after Localize, so giving the entry a new caption may not disturb its tag.
        EXPECT_EQ(entry->GetTag(), 42);
    });
}

TEST_F(DesignerWindow, OpeningAnEmptyReportGivesDataAndPage1)
{
    for (const bool dotMatrix : {false, true}) {
        // A new report for each round, because opening the window adds pages to it and the second
        // round has to start empty again.
        Report = std::make_unique<TzmoReport>(nullptr);
        // Set before the window opens, since it decides which kind of page is made for Page1.
        Report->DotMatrixReport = dotMatrix;
        // Carried out of the window to be compared afterwards. The page belongs to the report and
        // so outlives the form.
        TzmoPage* shown = nullptr;
        Integer objects = 0;
        Design([&](TzmoDesignerForm& Form) {
            shown = Form.Page;
            objects = Form.Objects()->GetCount();
            EXPECT_EQ(Form.SelectedObjects()->GetCount(), 1);
            EXPECT_EQ(Form.SelectedObjects()->GetItems(0), Form.Page) << "nothing else selected";
            EXPECT_EQ(Form.Workspace()->Page, Form.Page);
            EXPECT_FALSE(Form.Workspace()->Locked);
            EXPECT_EQ(Report->Designer, &Form);
        });
        // The order counts too: the data page comes first and the printed page second, and the
        // window shows the second.
        ASSERT_EQ(Report->ObjectCount(), 2) << dotMatrix;
        EXPECT_EQ(Report->Objects()[0]->GetName(), QStringLiteral("Data"));
        EXPECT_NE(ObjectCast<TzmoDataPage>(Report->Objects()[0]), nullptr);
        EXPECT_EQ(Report->Objects()[1]->GetName(), QStringLiteral("Page1"));
        EXPECT_EQ(ObjectCast<TzmoDMPPage>(Report->Objects()[1]) != nullptr, dotMatrix);
        EXPECT_EQ(shown, Report->Objects()[1]);
        // The data page is not in the list while Page1 is shown.
        EXPECT_EQ(objects, 2) << "the report and the page";
        EXPECT_EQ(Report->Designer, nullptr) << "cleared when it closed";
        // Pages added on opening are not a change by the user, so closing this window asks
        // nothing.
        EXPECT_FALSE(Report->Modified);
    }
}

TEST_F(DesignerWindow, StartupMessageFiresTheStartupScreenOnce)
{
    // Made before the window opens, because the window takes its events from the settings
    // component current at that time.
    TzmoDesigner settings(nullptr);
    Integer shown = 0;
    TObject* sender = nullptr;
    settings.OnShowStartupScreen = [&](TObject* Sender) {
        ++shown;
        sender = Sender;
    };
    TObject* window = nullptr;
    Integer onShow = 0;
    settings.OnShow = [&](TObject*) { ++onShow; };
    Design([&](TzmoDesignerForm& Form) {
        window = &Form;
        // The startup screen is called through a message, so it needs the event loop. A second
        // round gives a repeated message the chance to arrive and push the count above 1.
        Driver.ProcessEvents();
        Driver.ProcessEvents();
    });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(sender, window);
    EXPECT_EQ(onShow, 1);
}

TEST_F(DesignerWindow, MostRecentSettingsComponentApplies)
{
    EXPECT_TRUE(TzmoDesignerForm::IsAllowed(drDontSaveReport)) << "none: everything allowed";
    auto first = std::make_unique<TzmoDesigner>(nullptr);
    first->Restrictions = {drDontSaveReport};
    EXPECT_FALSE(TzmoDesignerForm::IsAllowed(drDontSaveReport));
    // The newer component replaces the first one entirely. Its restrictions are empty, so what the
    // first one forbids is allowed again.
    auto second = std::make_unique<TzmoDesigner>(nullptr);
    EXPECT_EQ(zmoCurrentDesigner(), second.get());
    EXPECT_TRUE(TzmoDesignerForm::IsAllowed(drDontSaveReport));
    // Destroying the current component leaves none, although the first still exists. Nothing is
    // then restricted.
    second.reset();
    EXPECT_EQ(zmoCurrentDesigner(), nullptr) << "not the one before";
    EXPECT_TRUE(TzmoDesignerForm::IsAllowed(drDontSaveReport));

    // Construction values and the restriction bits.
    EXPECT_TRUE(first->CloseQuery);
    EXPECT_EQ(first->DefaultScriptLanguage, QStringLiteral("PascalScript"));
    EXPECT_EQ(first->GetDefaultFont()->GetName(), QStringLiteral("Arial"));
    EXPECT_EQ(first->GetDefaultFont()->GetSize(), 10);
    EXPECT_EQ(first->DefaultPaperSize, 9);
    EXPECT_EQ(first->DefaultTopMargin, 10);
    // Pins the places of these two in the enumeration: an entry inserted before them would shift
    // the numbers and fail here.
    EXPECT_EQ(Integer(drDontShowRecentFiles), 11);
    EXPECT_EQ(Integer(drDontChangeReportOptions), 9);
}

TEST_F(DesignerWindow, PreviewPageModeHasItsOwnRestrictionsAndRestoresTheProgramsOnes)
{
    TzmoDesigner program(nullptr);
    program.Restrictions = {drDontInsertObject};
    // Preview mode edits a page that is already there, so the report is given one.
    new TzmoReportPage(Report.get());
    TzmoDesignerRestrictions inside;
    bool dataPage = true;
    // The handler runs while DesignPreviewPage is still waiting on its window, which is the time
    // when the mode's own restrictions apply. They are copied out for the checks below.
    Driver.OnModal([&](TCustomForm& Form) {
        inside = zmoCurrentDesigner()->Restrictions;
        dataPage = ObjectCast<TzmoDataPage>(Report->Objects().front()) != nullptr;
        // Follows from drDontCreatePage in the mode's restrictions. The program's component does
        // not forbid it.
        EXPECT_FALSE(static_cast<TCustomAction*>(Form.FindComponent(QStringLiteral("NewPageCmd")))->GetEnabled());
    });
    EXPECT_FALSE(Report->DesignPreviewPage());
    // The handler refers to this test's local variables, so it is taken out once it has served.
    Driver.OnModal(nullptr);
    // Compared as a whole set, so the program's drDontInsertObject may not be mixed in.
    EXPECT_EQ(inside, (TzmoDesignerRestrictions{drDontDeletePage, drDontCreatePage, drDontCreateReport,
                                                drDontLoadReport, drDontPreviewReport, drDontEditVariables,
                                                drDontChangeReportOptions}));
    EXPECT_FALSE(dataPage) << "no data page is added to a preview page";
    EXPECT_EQ(zmoCurrentDesigner(), &program);
    EXPECT_EQ(program.Restrictions, TzmoDesignerRestrictions{drDontInsertObject});
}

TEST_F(DesignerWindow, SetModifiedMirrorsSaveAndTakesTheCode)
{
    Design([&](TzmoDesignerForm& Form) {
        auto* save = static_cast<TCustomAction*>(Form.FindComponent(QStringLiteral("SaveCmd")));
        EXPECT_FALSE(save->GetEnabled());
        // Text put into the editor does not reach the report by itself. ComponentModified hands it
        // over, which the two script lines below show.
        Form.CodeEditor()->GetLines()->SetText(QStringLiteral("begin\nend."));
        Form.ComponentModified(Form.Workspace());
        EXPECT_TRUE(save->GetEnabled());
        EXPECT_TRUE(Report->Modified);
        // The field names the source of a change just while it is being handled. Left set, it
        // would be taken for the source of the next one.
        EXPECT_EQ(Form.ModifiedBy, nullptr) << "cleared";
        ASSERT_EQ(Report->GetScriptText()->GetCount(), 2);
        EXPECT_EQ(Report->GetScriptText()->GetStrings(1), QStringLiteral("end."));
        EXPECT_TRUE(Form.GetCode().startsWith(QStringLiteral("begin")));
        Form.SetModified(false);
        EXPECT_FALSE(save->GetEnabled());
        Form.Lock();
        // Lock empties the list, so the window holds no objects of a report that is about to be
        // replaced. ReloadPages fills it and unlocks the workspace.
        EXPECT_EQ(Form.Objects()->GetCount(), 0);
        EXPECT_TRUE(Form.Workspace()->Locked);
        Form.ReloadPages(-2);
        EXPECT_FALSE(Form.Workspace()->Locked);
    });
}

// The save question on closing, in both modes: the text asked, whether
// the window may close and what the report's flag is afterwards.
TEST_F(DesignerWindow, ClosingAsksAsTheModeAndAnswerSay)
{
    // One row of the table: how the window is opened, what is set, what the user answers, and the
    // result. Answer stays 0 where no question is expected.
    struct Case {
        const char* Name;
        bool Preview;
        bool Modified;
        bool CloseQuerySetting;
        bool DontSave;
        Integer Answer;
        const char* Question; // nullptr: none asked
        bool CanClose;
        bool ModifiedAfter;
    };
    // Yes leaves the modified flag set even after saving, and No clears it. The flag tells the
    // caller whether the report was changed for good, not whether a save is still due.
    const Case cases[] = {
        {"unchanged", false, false, true, false, 0, nullptr, true, false},
        {"no close query", false, true, false, false, 0, nullptr, true, true},
        {"no saving", false, true, true, true, 0, nullptr, true, true},
        {"yes, saved", false, true, true, false, IDYES, "Save changes to ", true, true},
        {"no", false, true, true, false, IDNO, "Save changes to ", true, false},
        {"cancel", false, true, true, false, IDCANCEL, "Save changes to ", false, true},
        {"preview yes", true, true, true, false, IDYES, "Save changes to preview page?", true, true},
        {"preview no", true, true, true, false, IDNO, "Save changes to preview page?", true, false},
        {"preview cancel", true, true, true, false, IDCANCEL, "Save changes to preview page?", false, true},
        {"preview unchanged", true, false, true, false, 0, nullptr, true, false},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        Report = std::make_unique<TzmoReport>(nullptr);
        Report->FileName = dir.filePath(QStringLiteral("saved.zmt"));
        // All rounds share one file name, so the file saved by an earlier round has to go before
        // its existence can say anything about this one.
        QFile::remove(Report->FileName);
        TzmoDesigner settings(nullptr);
        settings.CloseQuery = c.CloseQuerySetting;
        if (c.DontSave)
            settings.Restrictions = {drDontSaveReport};
        Driver.MessageBoxes.clear();
        bool canClose = false;
        bool modifiedAfter = false;
        Driver.OnModal([&](TCustomForm& Form) {
            auto& designer = dynamic_cast<TzmoDesignerForm&>(Form);
            // Set after opening, since opening leaves the report unmodified.
            designer.SetModified(c.Modified);
            if (c.Question)
                Driver.AnswerMessageBoxes({c.Answer});
            // Asked directly, without closing the window, so the answer and the flag can both be
            // read while the form still exists.
            canClose = designer.CloseQuery();
            modifiedAfter = designer.GetModified();
        });
        if (c.Preview)
            Report->DesignPreviewPage();
        else
            Report->DesignReport();
        Driver.OnModal(nullptr);
        if (c.Question) {
            ASSERT_EQ(Driver.MessageBoxes.size(), 1u) << c.Name;
            // Just the beginning is compared, because in report mode the question goes on after
            // these words.
            EXPECT_TRUE(Driver.MessageBoxes[0].Text.startsWith(QString::fromLatin1(c.Question))) << c.Name;
        } else {
            EXPECT_TRUE(Driver.MessageBoxes.empty()) << c.Name;
        }
        EXPECT_EQ(canClose, c.CanClose) << c.Name;
        EXPECT_EQ(modifiedAfter, c.ModifiedAfter) << c.Name;
        // A file appears for Yes in report mode alone. In preview mode Yes writes nothing and
        // leaves the change to the caller.
        EXPECT_EQ(QFile::exists(Report->FileName), c.Answer == IDYES && !c.Preview) << c.Name;
    }
}

// Through the real close: the report's flag follows the answer, which is
// what DesignPreviewPage gives the preview.
TEST_F(DesignerWindow, PreviewPageAnswerIsWhatTheReportGets)
{
    for (const Integer answer : {IDYES, IDNO}) {
        Report = std::make_unique<TzmoReport>(nullptr);
        new TzmoReportPage(Report.get());
        Driver.OnModal([&](TCustomForm& Form) {
            dynamic_cast<TzmoDesignerForm&>(Form).SetModified(true);
            // The answer has to be waiting before Close, which asks the question before it
            // returns.
            Driver.AnswerMessageBoxes({answer});
            Form.Close();
        });
        // The result is the modified flag as the question left it: true after Yes, false after No.
        EXPECT_EQ(Report->DesignPreviewPage(), answer == IDYES);
        Driver.OnModal(nullptr);
        EXPECT_EQ(Report->Designer, nullptr);
    }
}

TEST_F(DesignerWindow, FailedSaveEventAndDebuggingKeepTheWindowOpen)
{
    TzmoDesigner settings(nullptr);
    Integer saves = 0;
    // The program's own save takes the place of writing a file. Returning false reports that it
    // failed, and the window has to stay open so that the changes are not lost.
    settings.OnSaveReport = [&](TzmoReport*, bool SaveAs) {
        EXPECT_FALSE(SaveAs);
        ++saves;
        return false;
    };
    Design([&](TzmoDesignerForm& Form) {
        Form.SetModified(true);
        Driver.AnswerMessageBoxes({IDYES});
        EXPECT_FALSE(Form.CloseQuery()) << "nothing was saved";
        EXPECT_EQ(saves, 1);

        Form.Debugging = true;
        EXPECT_FALSE(Form.ChangesAllowed());
        // Drops the question from the first attempt, so an empty list means that the second one
        // asked nothing.
        Driver.MessageBoxes.clear();
        EXPECT_FALSE(Form.CloseQuery());
        EXPECT_TRUE(Driver.MessageBoxes.empty()) << "not even asked";
        // Switched off again before the body ends, since a window that is debugging refuses to
        // close.
        Form.Debugging = false;
        EXPECT_TRUE(Form.ChangesAllowed());
    });
}

TEST_F(DesignerWindow, ModelessWindowFreesItselfOnClose)
{
    // With false the call returns while the window is open, so the test runs the events itself and
    // finds the form through Report->Designer.
    Report->DesignReport(false);
    auto* designer = dynamic_cast<TzmoDesignerForm*>(Report->Designer);
    ASSERT_NE(designer, nullptr);
    Driver.ProcessEvents();
    EXPECT_TRUE(designer->GetVisible());
    designer->Close();
    // The form is freed from the event loop and not inside Close. After this the pointer may be
    // compared but no longer followed.
    Driver.ProcessEvents();
    EXPECT_EQ(Report->Designer, nullptr);
    EXPECT_EQ(Screen->GetActiveForm() == designer, false);
}

TEST_F(DesignerWindow, MDIChildRequestGivesANormalWindow)
{
    Report->DesignReport(false, true);
    auto* designer = dynamic_cast<TzmoDesignerForm*>(Report->Designer);
    ASSERT_NE(designer, nullptr);
    Driver.ProcessEvents();
    // The form keeps the style it was asked for, while its widget is a window of its own and not
    // embedded in another.
    EXPECT_EQ(designer->GetFormStyle(), fsMDIChild);
    EXPECT_TRUE(designer->Widget()->isWindow());
    EXPECT_TRUE(designer->Widget()->isVisible());
    designer->Close();
    Driver.ProcessEvents();
    EXPECT_EQ(Report->Designer, nullptr);
}
