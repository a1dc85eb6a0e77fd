// The report settings dialog (printer, copies, password, description,
// inheritance) and the report data dialog (data sets or connections).
#include "Registry.h"
#include "SettingsDialogsFixture.h"
#include "zmoClassDataSets.h"
#include "zmoConnections.h"
#include "zmoDesgnWorkspace.h"
#include "zmoEditReport.h"
#include "zmoEditReportData.h"
#include "zmoRes.h"

#include <QListWidget>

using namespace Qt::StringLiterals;

namespace {

// Runs the report settings and report data commands in a designer, edits the dialogs they open,
// and checks the report afterwards. RunCommand does the shared work for both dialogs and leaves
// the designer's modified flag in Modified; ReportSettings and ReportData merely fix the command
// and the form type. A temporary folder stands in as the program folder, which decides what
// templates a report may inherit from. Several tests also create a TzmoDesigner whose settings,
// such as TemplateDir and Standalone, take effect in the dialogs while it exists.
class ReportDialogs : public SettingsDialogsFixture {
protected:
    void SetUp() override
    {
        SettingsDialogsFixture::SetUp();
        SetProgramFolderForTesting(ProgramDir.path());
    }
    void TearDown() override
    {
        SetProgramFolderForTesting(String());
        // The folder setting is taken back before the base class tears down, in the reverse order
        // of SetUp. The directory itself is deleted later, with the fixture object.
        SettingsDialogsFixture::TearDown();
    }
    // Runs a Report menu command in the designer; Look sees its dialog.
    // Before runs in the designer first, After once the dialog is closed.
    template <class Dialog>
    void RunCommand(const char* Command, std::function<void(Dialog&)> Look,
                    std::function<void(TzmoDesignerForm&)> Before = {},
                    std::function<void(TzmoDesignerForm&)> After = {})
    {
        // Look gets the form as the type named by Dialog; the cast throws std::bad_cast if the
        // command opened a different one.
        Design(
            [&](TzmoDesignerForm& designer) {
                if (Before)
                    Before(designer);
                auto* action = static_cast<TCustomAction*>(designer.FindComponent(QString::fromLatin1(Command)));
                // A disabled command ends the lambda here: no dialog opens, After does not run,
                // and Modified keeps the value of the previous run.
                ASSERT_TRUE(action->GetEnabled());
                action->Execute();
                // Read before After runs, so that nothing After does to the designer can count as
                // a change made by the dialog.
                Modified = designer.GetModified();
                if (After)
                    After(designer);
            },
            [&](TCustomForm& Form) { Look(dynamic_cast<Dialog&>(Form)); });
    }
    void ReportSettings(std::function<void(TzmoReportEditorForm&)> Look,
                        std::function<void(TzmoDesignerForm&)> Before = {},
                        std::function<void(TzmoDesignerForm&)> After = {})
    {
        RunCommand<TzmoReportEditorForm>("ReportOptionsCmd", Look, Before, After);
    }
    void ReportData(std::function<void(TzmoReportDataForm&)> Look)
    {
        RunCommand<TzmoReportDataForm>("ReportDataCmd", Look);
    }
    void Ok(TForm& Form, TButton* OKB)
    {
        Driver.Click(OKB, Point(10, 10));
        EXPECT_EQ(Form.GetModalResult(), mrOk);
    }
    // A template with one page saved in Folder.
    String SaveTemplate(const QTemporaryDir& Folder, const char* Name)
    {
        // The report exists just long enough to be saved and takes its page with it when it goes.
        // What stays is the file, whose BasePage can later be looked for in an inheriting report.
        TzmoReport base(nullptr);
        auto* page = new TzmoReportPage(&base);
        page->SetName(u"BasePage"_s);
        const String file = Folder.filePath(QString::fromLatin1(Name));
        base.SaveToFile(file);
        return file;
    }
    static QStringList Lines(TCheckListBox* List)
    {
        QStringList lines;
        // Puts the check state in front of the text, so one list comparison covers order, names
        // and checks together.
        for (Integer i = 0; i < List->GetItems()->GetCount(); ++i)
            lines << (List->GetChecked(i) ? u"[x] "_s : u"[ ] "_s) + List->GetItems()->GetStrings(i);
        return lines;
    }

    QTemporaryDir ProgramDir;
    // The designer's modified flag after the latest command; a second dialog in the same test
    // overwrites it.
    bool Modified = false;
};

// The middle of the check box of a line, in the list's client coordinates.
TPoint CheckBoxOf(TCheckListBox* List, int Row)
{
    auto* widget = static_cast<QListWidget*>(List->Widget());
    const QRect line = widget->visualItemRect(widget->item(Row));
    // Qt gives the rectangle of an item in viewport coordinates. A click on the list needs those
    // of the widget itself, which differ by the frame around the viewport.
    const QPoint p = widget->viewport()->mapTo(widget, line.topLeft());
    return Point(p.x() + 10, p.y() + line.height() / 2);
}

// The owner matters beyond lifetime: the data dialog lists sets owned by a plain component but not
// one owned by another report.
TzmoUserDataSet* NewDataSet(TComponent* Owner, const char* UserName)
{
    auto* dataSet = new TzmoUserDataSet(Owner);
    dataSet->SetUserName(QString::fromLatin1(UserName));
    return dataSet;
}

} // namespace

TEST_F(ReportDialogs, SettingsShowTheReportAndOkWritesItBack)
{
    Report->GetPrintOptions()->Printer = u"Desk"_s;
    Report->GetPrintOptions()->Copies = 3;
    Report->GetEngineOptions()->DoublePass = true;
    Report->GetReportOptions()->Name = u"Cash"_s;
    Report->GetReportOptions()->VersionMajor = u"2"_s;
    ReportSettings([&](TzmoReportEditorForm& form) {
        EXPECT_EQ(form.GetCaption(), u"Report Settings"_s);
        EXPECT_EQ(form.PrintersLB->GetItems()->GetStrings(0), u"Default"_s);
        // Default takes index 0 and the installed printers follow, so "Desk" is found at 1.
        EXPECT_EQ(form.PrintersLB->GetItemIndex(), 1) << "the report's printer";
        EXPECT_EQ(form.CopiesE->GetText(), u"3"_s);
        EXPECT_TRUE(form.DoublePassCB->GetChecked());
        EXPECT_EQ(form.NameE->GetText(), u"Cash"_s);
        EXPECT_EQ(form.MajorE->GetText(), u"2"_s);
        EXPECT_EQ(form.InheritStateL->GetCaption(), u"This report is not inherited."_s);
        EXPECT_FALSE(form.DetachRB->GetEnabled());
        EXPECT_TRUE(form.DontChangeRB->GetChecked());

        form.PrintersLB->SetItemIndex(0);
        form.CopiesE->SetText(u"2"_s);
        form.CollateCB->SetChecked(false);
        form.PrintIfEmptyCB->SetChecked(false);
        form.AuthorE->SetText(u"会计"_s);
        // The line break splits the text into two entries, which is the count checked on the
        // report below.
        form.DescriptionE->GetLines()->SetText(u"line one\nline two"_s);
        form.BuildE->SetText(u"17"_s);
        Ok(form, form.OKB);
    });
    EXPECT_TRUE(Modified);
    EXPECT_EQ(Report->GetPrintOptions()->Printer, u"Default"_s);
    EXPECT_EQ(Report->GetPrintOptions()->Copies, 2);
    EXPECT_FALSE(Report->GetPrintOptions()->Collate);
    EXPECT_FALSE(Report->GetEngineOptions()->PrintIfEmpty);
    EXPECT_EQ(Report->GetReportOptions()->Author, u"会计"_s);
    EXPECT_EQ(Report->GetReportOptions()->GetDescription()->GetCount(), 2);
    EXPECT_EQ(Report->GetReportOptions()->VersionBuild, u"17"_s);
    EXPECT_EQ(Report->GetReportOptions()->Name, u"Cash"_s);
}

TEST_F(ReportDialogs, APrinterNotInstalledHereIsKeptByOk)
{
    Report->GetPrintOptions()->Printer = u"Front office laser"_s;
    ReportSettings([&](TzmoReportEditorForm& form) {
        // A printer name that is not in the list leaves nothing selected. OK must then keep the
        // stored name and still write the other edits, here the copies.
        EXPECT_EQ(form.PrintersLB->GetItemIndex(), -1);
        form.CopiesE->SetText(u"2"_s);
        Ok(form, form.OKB);
    });
    EXPECT_EQ(Report->GetPrintOptions()->Printer, u"Front office laser"_s);
    EXPECT_EQ(Report->GetPrintOptions()->Copies, 2);
}

TEST_F(ReportDialogs, ABadCopiesTextAppliesNothing)
{
    ReportSettings([&](TzmoReportEditorForm& form) {
        form.CopiesE->SetText(u"x"_s);
        // This and the next two edits are valid. They are made so that a partial write would show:
        // none of them may reach the report when the copies cannot be converted.
        form.CollateCB->SetChecked(false);
        form.NameE->SetText(u"New name"_s);
        form.PrintersLB->SetItemIndex(1);
        Driver.Click(form.OKB, Point(10, 10));
        EXPECT_EQ(Driver.Exceptions.size(), 1u);
        EXPECT_EQ(form.GetModalResult(), mrNone) << "the dialog stays open";
        EXPECT_TRUE(form.CopiesE->Focused());
        Driver.Click(form.CancelB, Point(10, 10));
    });
    EXPECT_FALSE(Modified);
    EXPECT_TRUE(Report->GetPrintOptions()->Collate);
    EXPECT_TRUE(Report->GetReportOptions()->Name.isEmpty());
    // Either form of the starting value is accepted; what must not appear is the printer selected
    // at index 1.
    EXPECT_TRUE(Report->GetPrintOptions()->Printer.isEmpty() ||
                Report->GetPrintOptions()->Printer == u"Default"_s);
}

TEST_F(ReportDialogs, ThePasswordIsKeptRemovedOrHashedAsTheEditSays)
{
    Report->GetReportOptions()->SetPassword(u"secret"_s);
    // Kept to tell an untouched password from one hashed again: OK on the unchanged edit has to
    // leave exactly this string.
    const String stored = Report->GetReportOptions()->GetPassword();
    ReportSettings([&](TzmoReportEditorForm& form) {
        EXPECT_EQ(form.PasswordE->GetText(), stored) << "the stored form, masked";
        EXPECT_EQ(form.PasswordE->GetPasswordChar(), u'*');
        Ok(form, form.OKB);
    });
    EXPECT_EQ(Report->GetReportOptions()->GetPassword(), stored) << "untouched";

    ReportSettings([&](TzmoReportEditorForm& form) {
        form.PasswordE->SetText(u"开门"_s);
        Ok(form, form.OKB);
    });
    // The stored form is not the typed text, so the check goes through zmoPasswordMatches. The old
    // password must fail as well, which shows that it was replaced.
    EXPECT_TRUE(zmoPasswordMatches(Report->GetReportOptions()->GetPassword(), u"开门"_s));
    EXPECT_FALSE(zmoPasswordMatches(Report->GetReportOptions()->GetPassword(), u"secret"_s));

    ReportSettings([&](TzmoReportEditorForm& form) {
        // Clearing the edit removes the password; it does not store a hash of an empty text.
        form.PasswordE->SetText(String());
        Ok(form, form.OKB);
    });
    EXPECT_TRUE(Report->GetReportOptions()->GetPassword().isEmpty());
}

TEST_F(ReportDialogs, InheritingLocksAndReloadsAndRefusesTemplatesOutsideTheProgram)
{
    QTemporaryDir elsewhere;
    SaveTemplate(ProgramDir, "base.zmt");
    const String outside = SaveTemplate(elsewhere, "far.zmt");
    // The dialogs read the template folder from this object, so it lives for the whole test and is
    // later pointed at the other folder.
    TzmoDesigner settings(nullptr);
    settings.TemplateDir = ProgramDir.path();

    // Without a chosen template nothing changes, but the designer reloads.
    ReportSettings(
        [&](TzmoReportEditorForm& form) {
            ASSERT_EQ(form.InheritLV->Items()->Count(), 1);
            EXPECT_EQ(form.InheritLV->Items()->Item(0)->Caption, u"base.zmt"_s);
            EXPECT_EQ(form.InheritLV->Items()->Item(0)->ImageIndex, 5);
            // Inherit is chosen but no line of the list is selected, which is the case where OK
            // has no template to apply.
            form.InheritRB->SetChecked(true);
            Ok(form, form.OKB);
        },
        [&](TzmoDesignerForm& designer) {
            auto* band = new TzmoMasterData(Page);
            band->SetName(u"MasterData1"_s);
            // The designer has to take in the new band before it can be selected. The selection
            // then serves as a marker: after a reload the page is selected in place of the band.
            designer.ReloadObjects();
            designer.SelectedObjects()->Clear();
            designer.SelectedObjects()->Add(band);
        },
        [&](TzmoDesignerForm& designer) {
            ASSERT_EQ(designer.SelectedObjects()->GetCount(), 1);
            EXPECT_EQ(designer.SelectedObjects()->GetItems(0), Page) << "reloaded: the page alone is selected";
        });
    EXPECT_TRUE(Report->GetParentReport().isEmpty());
    // Only the designer was reloaded: the band is still in the report.
    EXPECT_NE(Report->FindObject(u"MasterData1"_s), nullptr);

    ReportSettings([&](TzmoReportEditorForm& form) {
        form.InheritRB->SetChecked(true);
        form.InheritLV->SetItemIndex(0);
        Ok(form, form.OKB);
    });
    // The parent is stored as the bare file name, not as a full path. Finding BasePage shows that
    // the template's objects were really loaded.
    EXPECT_EQ(Report->GetParentReport(), u"base.zmt"_s);
    EXPECT_NE(Report->FindObject(u"BasePage"_s), nullptr);

    ReportSettings([&](TzmoReportEditorForm& form) {
        EXPECT_EQ(form.InheritStateL->GetCaption(), u"This report is inherited from base report: base.zmt"_s);
        EXPECT_TRUE(form.DetachRB->GetEnabled());
        form.DetachRB->SetChecked(true);
        Ok(form, form.OKB);
    });
    EXPECT_TRUE(Report->GetParentReport().isEmpty());

    // The list now offers the template of the other folder, while the program folder stays as
    // SetUp set it.
    settings.TemplateDir = elsewhere.path();
    ReportSettings([&](TzmoReportEditorForm& form) {
        form.InheritRB->SetChecked(true);
        form.InheritLV->SetItemIndex(0);
        Ok(form, form.OKB);
    });
    // The dialog itself closed with mrOk; the refusal arrives as a message box. The list is
    // checked first because back() on an empty list is undefined.
    ASSERT_FALSE(Driver.MessageBoxes.empty());
    EXPECT_EQ(Driver.MessageBoxes.back().Text, u"Parent template not allowed: "_s + outside);
    EXPECT_TRUE(Report->GetParentReport().isEmpty());
}

TEST_F(ReportDialogs, DataListsTheDataSetsAndOkStoresTheCheckedInListOrder)
{
    TComponent owner(nullptr);
    TzmoUserDataSet* payments = NewDataSet(&owner, "Payments");
    TzmoUserDataSet* accounts = NewDataSet(&owner, "Accounts");
    NewDataSet(&owner, "Journal");
    // Its data set "Foreign" must not appear in the list below, since it belongs to a different
    // report.
    TzmoReport other(nullptr);
    NewDataSet(&other, "Foreign");
    Report->DataSets()->Add(payments);
    ReportData([&](TzmoReportDataForm& form) {
        EXPECT_FALSE(form.ConnectionMode());
        EXPECT_EQ(form.GetCaption(), u"Select Report Datasets"_s);
        // The names are sorted, not in order of creation: Payments was made first and comes last.
        // It is checked because the report already uses it.
        EXPECT_EQ(Lines(form.DatasetsLB), (QStringList{u"[ ] Accounts"_s, u"[ ] Journal"_s, u"[x] Payments"_s}));
        form.DatasetsLB->SetChecked(0, true);
        Ok(form, form.OKB);
    });
    EXPECT_TRUE(Modified);
    ASSERT_EQ(Report->DataSets()->GetCount(), 2);
    // Accounts was added to the report later than Payments but now comes first, so OK rebuilds the
    // collection from the list instead of appending to it.
    EXPECT_EQ(Report->DataSets()->Items(0)->GetDataSet(), accounts);
    EXPECT_EQ(Report->DataSets()->Items(1)->GetDataSet(), payments);

    Report->DesignerDataSets()->Add(payments);
    ReportData([&](TzmoReportDataForm& form) {
        EXPECT_EQ(Lines(form.DatasetsLB), QStringList{u"[x] Payments"_s}) << "the designer's own list wins";
        // The size is remembered at any close, Cancel included; the next opening has to come up at
        // 333 by 244.
        form.SetBounds(form.GetLeft(), form.GetTop(), 333, 244);
        Driver.Click(form.CancelB, Point(10, 10));
    });
    EXPECT_EQ(Report->DataSets()->GetCount(), 2) << "Cancel";
    ReportData([&](TzmoReportDataForm& form) {
        EXPECT_EQ(form.GetWidth(), 333) << "the size of the last close";
        EXPECT_EQ(form.GetHeight(), 244);
        // The button keeps 4 pixels to the right edge, so the layout follows the restored width.
        EXPECT_EQ(form.CancelB->GetLeft() + form.CancelB->GetWidth(), form.GetClientWidth() - 4);
    });
}

TEST_F(ReportDialogs, AStandaloneDesignerChoosesOneNamedConnection)
{
    // Books is written under both roots with different strings, so the string passed on later
    // tells which root was read. Mine exists for the user alone.
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        TRegistry registry;
        registry.SetRootKey(root);
        ASSERT_TRUE(registry.OpenKey(zmoConnections::KeyName, true));
        registry.WriteString(u"Books"_s, root == HKEY_LOCAL_MACHINE ? u"Provider=X;Password=a;b;PWD=c"_s : u"Provider=U"_s);
        if (root == HKEY_CURRENT_USER)
            registry.WriteString(u"Mine"_s, u"Provider=M"_s);
    }
    // Written in lower case on purpose of the comparison below: the line "Mine" must still come up
    // checked, so names are matched without regard to case.
    Report->GetReportOptions()->SetConnectionName(u"mine"_s);
    // The chosen name's stored string, the machine's first, goes to the
    // report's connection event.
    QStringList passed;
    Report->OnEditConnection = [&](const String& Text) {
        passed << Text;
        return Text;
    };
    EXPECT_EQ(zmoConnections::MaskSecrets(u"Provider=X;Password=a;b;PWD=c"_s), u"Provider=X;Password=***;b;PWD=***"_s);
    TzmoDesigner settings(nullptr);
    // This setting switches the data dialog from data sets to connections.
    settings.Standalone = true;
    ReportData([&](TzmoReportDataForm& form) {
        EXPECT_TRUE(form.ConnectionMode());
        EXPECT_EQ(form.GetCaption(), ResourceText(5800)) << "the connections editor's caption";
        EXPECT_EQ(Lines(form.DatasetsLB), (QStringList{u"[ ] Books"_s, u"[ ] Books"_s, u"[x] Mine"_s}))
            << "a name under both roots comes twice";
        // Checking one line unchecks the others, as a report has a single connection: Mine loses
        // its check when the second Books gets it.
        Driver.Click(form.DatasetsLB, CheckBoxOf(form.DatasetsLB, 1));
        EXPECT_EQ(Lines(form.DatasetsLB), (QStringList{u"[ ] Books"_s, u"[x] Books"_s, u"[ ] Mine"_s}));
        Ok(form, form.OKB);
    });
    EXPECT_EQ(Report->GetReportOptions()->GetConnectionName(), u"Books"_s);
    // The second Books line was checked, yet the machine's string is passed, because the choice is
    // stored as a name and looked up again by that name.
    EXPECT_EQ(passed, QStringList{u"Provider=X;Password=a;b;PWD=c"_s});

    ReportData([&](TzmoReportDataForm& form) {
        // On reopening, the stored name checks the first of the two equal lines, not the one
        // clicked before. This click therefore clears the check and leaves no connection chosen.
        Driver.Click(form.DatasetsLB, CheckBoxOf(form.DatasetsLB, 0));
        EXPECT_EQ(Lines(form.DatasetsLB), (QStringList{u"[ ] Books"_s, u"[ ] Books"_s, u"[ ] Mine"_s}));
        Ok(form, form.OKB);
    });
    EXPECT_TRUE(Report->GetReportOptions()->GetConnectionName().isEmpty()) << "nothing checked";
    EXPECT_EQ(passed.size(), 1) << "no connection, nothing passed";
}
