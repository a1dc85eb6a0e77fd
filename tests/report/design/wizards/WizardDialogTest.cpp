// The wizard dialog in the designer: its pages and buttons, the field and
// group lists, Finish, and the old report kept until Finish; the empty
// wizards ask the save question first.
#include "DesignerFixture.h"
#include "WizardFixture.h"
#include "zmoClassMemo.h"
#include "zmoDesgnWorkspace.h"
#include "zmoDsgnIntf.h"
#include "zmoStdWizard.h"

namespace {

// A table wizard of another module: adds its dataset to the report.
class TzmoDBTableWizard : public TzmoCustomWizard {
    T_CLASS(TzmoDBTableWizard, TzmoCustomWizard)
public:
    using TzmoCustomWizard::TzmoCustomWizard;
    // Stands in for a dialog that creates a table: it puts Added into the report's dataset list
    // and reports success. Added has to be set beforehand.
    bool Execute() override
    {
        Report->DataSets()->Add(Added);
        return true;
    }
    // Static because the wizard is registered by class and created elsewhere, so the test has no
    // instance to hand the dataset to. It points at a local of the test and must not be used after
    // it.
    static inline TzmoDataSet* Added = nullptr;
};

// Operates the wizard dialog through its own buttons and lists while the designer is open behind
// it. Run nests the two: the first callback creates a wizard and calls Execute, which shows the
// dialog and so enters the second callback, and the checks after Execute see the finished or
// cancelled result. Memo1, set to "Original" and often to "Changed", tells whether the old report
// is still there.
class WizardDialog : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        Report->Clear();
        auto* page = new TzmoReportPage(Report.get());
        page->SetName(QStringLiteral("Page1"));
        auto* band = new TzmoMasterData(page);
        band->SetName(QStringLiteral("MasterData1"));
        auto* memo = new TzmoMemoView(band);
        memo->SetName(QStringLiteral("Memo1"));
        memo->SetText(QStringLiteral("Original"));
    }
    // The designer is up for InDesigner; the wizard dialog it opens runs
    // InWizard and then closes with the result it set (Cancel without).
    void Run(std::function<void(TzmoDesignerForm&)> InDesigner, std::function<void(TzmoStdWizardForm&)> InWizard)
    {
        Driver.OnModal([&](TCustomForm& Form) {
            if (auto* designer = dynamic_cast<TzmoDesignerForm*>(&Form)) {
                InDesigner(*designer);
                designer->Close();
            } else if (auto* wizard = dynamic_cast<TzmoStdWizardForm*>(&Form)) {
                // InWizard may be null, for tests whose wizards show no dialog.
                if (InWizard)
                    InWizard(*wizard);
                // Finish has set a result by now. Without one the dialog is cancelled, so Execute
                // returns false in tests that just look around.
                if (wizard->GetModalResult() == mrNone)
                    wizard->SetModalResult(mrCancel);
            }
        });
        Report->DesignReport();
        Driver.OnModal(nullptr);
    }
    // Needs Memo1 in the report, as the cast is not checked. The modified flag is set by hand so
    // that the save question has a reason to appear.
    static void Change(TzmoDesignerForm& Form)
    {
        ObjectCast<TzmoMemoView>(Form.Report->FindObject(QStringLiteral("Memo1")))->SetText(QStringLiteral("Changed"));
        Form.SetModified(true);
    }
    static String Memo1Text(TzmoDesignerForm& Form)
    {
        auto* memo = ObjectCast<TzmoMemoView>(Form.Report->FindObject(QStringLiteral("Memo1")));
        return memo ? memo->GetText().trimmed() : String();
    }
    // Copies the entries into a vector, so that a whole list can be compared in one check that
    // prints both sides.
    static std::vector<String> Items(TListBox* List)
    {
        std::vector<String> items;
        for (Integer i = 0; i < List->GetItems()->GetCount(); ++i)
            items.push_back(List->GetItems()->GetStrings(i));
        return items;
    }
    // Sets the flag of every row, so an earlier selection is cleared as well. The current item
    // goes to the first index and the flags are written last, so they decide what is selected.
    // Indexes must not be empty, as its first element is read.
    static void Select(TListBox* List, std::initializer_list<Integer> Indexes)
    {
        List->SetItemIndex(*Indexes.begin());
        for (Integer i = 0; i < List->GetItems()->GetCount(); ++i)
            List->SetSelected(i, std::find(Indexes.begin(), Indexes.end(), i) != Indexes.end());
    }

    // Declared ahead of Alpha, so that a sorted list differs from the order of creation. None of
    // the three is in the report after SetUp; the dialog finds the datasets by itself.
    TWizardDBDataSet Zeta{QStringLiteral("Zeta"), {{QStringLiteral("z"), 5}}};
    TWizardDBDataSet Alpha{QStringLiteral("Alpha"),
                           {{QStringLiteral("date"), 10}, {QStringLiteral("text"), 20}, {QStringLiteral("sum"), 8},
                            {QStringLiteral("note"), 12}}};
    // A dataset of the other kind, which must not turn up in the dialog's list.
    TWizardUserDataSet User{QStringLiteral("User"), {{QStringLiteral("u"), 5}}};
};

} // namespace

TEST_F(WizardDialog, PagesButtonsAndDataSets)
{
    Run(
        [&](TzmoDesignerForm& Form) {
            TzmoStdWizard wizard(&Form);
            EXPECT_FALSE(wizard.Execute());
        },
        [&](TzmoStdWizardForm& Wizard) {
            EXPECT_EQ(Wizard.Pages->PageCount(), 5);
            EXPECT_EQ(Wizard.DatasetsCB->GetItems()->GetCommaText(), QStringLiteral("Alpha,Zeta"))
                << "database datasets only, sorted";
            // The first dataset is chosen from the start, and with it the field list is already
            // filled and its first field selected.
            EXPECT_EQ(Wizard.DatasetsCB->GetItemIndex(), 0);
            EXPECT_EQ(Items(Wizard.FieldsLB), (std::vector<String>{"date", "text", "sum", "note"}));
            EXPECT_TRUE(Wizard.FieldsLB->GetSelected(0));
            EXPECT_EQ(Wizard.StyleLB->GetItems()->GetCount(), 4);
            EXPECT_FALSE(Wizard.BackB->GetEnabled());
            // Four steps lead from the first of five pages to the last, where Next is disabled.
            for (int i = 0; i < 4; ++i)
                Wizard.NextB->Click();
            EXPECT_EQ(Wizard.Pages->GetActivePage(), Wizard.StyleTab);
            EXPECT_FALSE(Wizard.NextB->GetEnabled());
            EXPECT_TRUE(Wizard.BackB->GetEnabled());
        });
}

TEST_F(WizardDialog, DotMatrixWizardHasNoStylePage)
{
    Run(
        [&](TzmoDesignerForm& Form) {
            TzmoDotMatrixWizard wizard(&Form);
            wizard.Execute();
        },
        [&](TzmoStdWizardForm& Wizard) {
            // One page less than the standard wizard, so three steps reach the end, and that is
            // the layout page.
            EXPECT_EQ(Wizard.Pages->PageCount(), 4);
            for (int i = 0; i < 3; ++i)
                Wizard.NextB->Click();
            EXPECT_EQ(Wizard.Pages->GetActivePage(), Wizard.LayoutTab);
            EXPECT_FALSE(Wizard.NextB->GetEnabled());
        });
}

TEST_F(WizardDialog, FieldMovesResetTheGroups)
{
    Run(
        [&](TzmoDesignerForm& Form) {
            TzmoStdWizard wizard(&Form);
            wizard.Execute();
        },
        [&](TzmoStdWizardForm& Wizard) {
            // Rows 1 and 3 of date, text, sum, note are moved, which leaves date and sum. The
            // current row becomes 1, where "text" was, and now holds "sum".
            Select(Wizard.FieldsLB, {1, 3});
            Wizard.AddFieldB->Click();
            EXPECT_EQ(Items(Wizard.SelectedFieldsLB), (std::vector<String>{"text", "note"}));
            EXPECT_EQ(Items(Wizard.FieldsLB), (std::vector<String>{"date", "sum"}));
            EXPECT_EQ(Wizard.FieldsLB->GetItemIndex(), 1) << "the first moved item's place";

            // Clicked again with no new selection, so it takes "sum" from row 1. Just "date" is
            // left, and the current row falls back from 1 to 0.
            Wizard.AddFieldB->Click();
            EXPECT_EQ(Items(Wizard.SelectedFieldsLB), (std::vector<String>{"text", "note", "sum"}));
            EXPECT_EQ(Wizard.FieldsLB->GetItemIndex(), 0) << "one less at the end of the list";

            Wizard.NextB->Click();
            Wizard.NextB->Click();
            EXPECT_EQ(Wizard.AvailableFieldsLB->GetItemIndex(), 0);
            // A field is either available or a group: "text" leaves one list as it enters the
            // other.
            Wizard.AddGroupB->Click();
            EXPECT_EQ(Items(Wizard.GroupsLB), (std::vector<String>{"text"}));
            EXPECT_EQ(Items(Wizard.AvailableFieldsLB), (std::vector<String>{"note", "sum"}));

            // Row 2 is "sum". It trades places with "note", and the selection follows it to row 1.
            Select(Wizard.SelectedFieldsLB, {2});
            Wizard.FieldUpB->Click();
            EXPECT_EQ(Items(Wizard.SelectedFieldsLB), (std::vector<String>{"text", "sum", "note"}));
            EXPECT_EQ(Wizard.SelectedFieldsLB->GetItemIndex(), 1);
            EXPECT_TRUE(Items(Wizard.GroupsLB).empty()) << "every change of the fields resets the groups";
            // "text" is available again, and the list takes over the new order of the selected
            // fields.
            EXPECT_EQ(Items(Wizard.AvailableFieldsLB), (std::vector<String>{"text", "sum", "note"}));

            // Three fields are already selected in another order. Adding all gives the dataset's
            // order, with no field twice, and does not append "date" at the end.
            Wizard.AddAllFieldsB->Click();
            EXPECT_EQ(Items(Wizard.SelectedFieldsLB), (std::vector<String>{"date", "text", "sum", "note"}));
            EXPECT_TRUE(Items(Wizard.FieldsLB).empty());
            Wizard.RemoveAllFieldsB->Click();
            EXPECT_TRUE(Items(Wizard.SelectedFieldsLB).empty());
            EXPECT_EQ(Items(Wizard.FieldsLB).size(), 4u);
        });
}

TEST_F(WizardDialog, FinishBuildsTheReportInTheDesigner)
{
    Run(
        [&](TzmoDesignerForm& Form) {
            Change(Form);
            TzmoStdWizard wizard(&Form);
            // The answer has to be queued before Execute, because the box comes up inside that
            // call.
            Driver.AnswerMessageBoxes({IDNO});
            EXPECT_TRUE(wizard.Execute());
            EXPECT_EQ(Driver.MessageBoxes.size(), 1u) << "the save question, once";
            EXPECT_NE(Memo1Text(Form), QStringLiteral("Changed")) << "the old report is gone";
            // The data page and the page that was built. The designer must show the second one,
            // since its old page went with the old report.
            ASSERT_EQ(Form.Report->PagesCount(), 2);
            EXPECT_EQ(Form.Report->Pages(0)->GetName(), QStringLiteral("Data"));
            auto* page = Form.Report->Pages(1);
            EXPECT_EQ(Form.Page, page);
            // The count catches a missing group, which the check inside the loop could not.
            Integer groups = 0;
            for (TzmoComponent* c : page->Objects())
                if (auto* group = dynamic_cast<TzmoGroupHeader*>(c)) {
                    ++groups;
                    EXPECT_EQ(group->Condition, QStringLiteral("Alpha.\"date\""));
                }
            EXPECT_EQ(groups, 1);
            EXPECT_EQ(Form.Report->Styles()->Name, QStringLiteral("Standard"));
        },
        [&](TzmoStdWizardForm& Wizard) {
            Wizard.AddAllFieldsB->Click();
            // Row 0 of the available fields is "date", which gives the condition checked above.
            // Style 1 is "Standard", the second set in the sheet.
            Select(Wizard.AvailableFieldsLB, {0});
            Wizard.AddGroupB->Click();
            Wizard.StyleLB->SetItemIndex(1);
            Wizard.FinishB->Click();
        });
}

TEST_F(WizardDialog, CancelKeepsTheOldReportItsChangesAndUndo)
{
    Run(
        [&](TzmoDesignerForm& Form) {
            Change(Form);
            // Read after the change, so an equal count later means that the wizard neither added
            // to the undo steps nor cleared them.
            const Integer undo = Form.UndoBuffer()->UndoCount();
            Driver.AnswerMessageBoxes({IDNO});
            TzmoStdWizard wizard(&Form);
            EXPECT_FALSE(wizard.Execute());
            EXPECT_EQ(Memo1Text(Form), QStringLiteral("Changed"));
            EXPECT_TRUE(Form.GetModified());
            EXPECT_EQ(Form.UndoBuffer()->UndoCount(), undo);
        },
        [&](TzmoStdWizardForm& Wizard) {
            // Read from within the dialog through its pointer to the designer, to show that
            // opening the wizard does not empty the report yet.
            EXPECT_EQ(Memo1Text(*static_cast<TzmoDesignerForm*>(Wizard.Designer)), QStringLiteral("Changed"))
                << "untouched while the dialog is open";
        });
}

TEST_F(WizardDialog, EmptyWizardsAskFirstAndCancelChangesNothing)
{
    Run(
        [&](TzmoDesignerForm& Form) {
            Change(Form);
            // Cancel stops the wizard before it touches the report, so Execute returns false and
            // both text and modified flag stay.
            Driver.AnswerMessageBoxes({IDCANCEL});
            TzmoStdEmptyWizard empty(&Form);
            EXPECT_FALSE(empty.Execute());
            EXPECT_EQ(Driver.MessageBoxes.size(), 1u);
            EXPECT_EQ(Memo1Text(Form), QStringLiteral("Changed"));
            EXPECT_TRUE(Form.GetModified());

            // The report is still modified, so an answer is queued again. No lets the wizard go on
            // and drop the changes.
            Driver.AnswerMessageBoxes({IDNO});
            TzmoDMPEmptyWizard dotMatrix(&Form);
            EXPECT_TRUE(dotMatrix.Execute());
            EXPECT_TRUE(Form.Report->DotMatrixReport);
            // An empty report still has its data page in front of the blank "Page1".
            ASSERT_EQ(Form.Report->PagesCount(), 2);
            EXPECT_EQ(Form.Report->Pages(1)->GetName(), QStringLiteral("Page1"));
            EXPECT_TRUE(Form.Report->Pages(1)->Objects().empty());
            EXPECT_TRUE(Form.Report->FileName.isEmpty());
        },
        nullptr);
}

TEST_F(WizardDialog, NewTableOffersTheSubWizardsDatasetAndKeepsTheReportsList)
{
    TWizardDBDataSet table(QStringLiteral("Mid"), {{QStringLiteral("m1"), 3}, {QStringLiteral("m2"), 3}});
    // Set before Run, as the wizard reads it when the button is clicked. The table is a local
    // declared outside Run, so it outlives both dialogs.
    TzmoDBTableWizard::Added = &table;
    Run(
        [&](TzmoDesignerForm& Form) {
            // The dialog ends with Cancel, so afterwards the list must hold Zeta alone, without
            // the dataset that the table wizard added in between.
            Form.Report->DataSets()->Add(&Zeta);
            TzmoStdWizard wizard(&Form);
            wizard.Execute();
            ASSERT_EQ(Form.Report->DataSets()->GetCount(), 1);
            EXPECT_EQ(Form.Report->DataSets()->Items(0)->GetDataSet(), &Zeta);
        },
        [&](TzmoStdWizardForm& Wizard) {
            Wizard.NewTableB->Click();
            EXPECT_EQ(Wizard.DatasetsCB->GetItemIndex(), 0) << "no table wizard registered: nothing";
            // Registered just around the click, as the list of wizards is shared beyond this test.
            zmoWizards()->Register(TzmoDBTableWizard::StaticClass(), false);
            Wizard.NewTableB->Click();
            zmoWizards()->Unregister(TzmoDBTableWizard::StaticClass());
            // Without a selection the index would be negative, and the next line uses it to read
            // the list.
            ASSERT_GE(Wizard.DatasetsCB->GetItemIndex(), 0);
            EXPECT_EQ(Wizard.DatasetsCB->GetItems()->GetStrings(Wizard.DatasetsCB->GetItemIndex()), QStringLiteral("Mid"));
            EXPECT_EQ(Items(Wizard.FieldsLB), (std::vector<String>{"m1", "m2"}));
        });
}
