// A report of the program's own designed through the designer: File,
// New..., the Standard Report Wizard on the journal query's dataset with
// three fields grouped by 日期, and the designer shows the report built.
#include "JournalReportFixture.h"

#include "zmoNewItem.h"
#include "zmoStdWizard.h"

namespace {

// The helpers play the user inside modal forms: Press and Select drive single controls, InGallery
// starts the wizard from the gallery, and InWizard walks through its pages. The test's modal
// handler calls the last two when their form comes up.
class WizardJournal : public JournalReportTest {
protected:
    // An ASSERT in a helper returns from that helper alone, so after a disabled control is
    // reported the caller still goes on with its next step.
    void Press(TControl* Control)
    {
        ASSERT_TRUE(Control->GetEnabled()) << Control->GetCaption().toStdString();
        Driver.Click(Control, TPoint(Control->GetWidth() / 2, Control->GetHeight() / 2));
        Driver.ProcessEvents();
    }
    // Sets the state of each item both ways, so an item selected earlier and not named in Items
    // ends up unselected. A name that the list lacks is passed over silently.
    static void Select(TListBox* List, const std::vector<String>& Items)
    {
        for (Integer i = 0; i < List->GetItems()->GetCount(); ++i)
            List->SetSelected(i, std::find(Items.begin(), Items.end(), List->GetItems()->GetStrings(i)) != Items.end());
    }
    void InGallery(TzmoNewItemForm& Gallery)
    {
        TListItem* wizard = Gallery.ItemsLV->Items()->Item(0);
        ASSERT_EQ(wizard->Caption, QStringLiteral(u"标准报表向导"));
        // The double click must land on the item, so it is aimed at the middle of the icon: edges
        // 10 and 42 give 26.
        const TRect icon = wizard->DisplayRect(drIcon);
        Driver.DoubleClick(Gallery.ItemsLV, TPoint((icon.Left + icon.Right) / 2, (icon.Top + icon.Bottom) / 2));
    }
    void InWizard(TzmoStdWizardForm& Wizard)
    {
        const Integer journal = Wizard.DatasetsCB->GetItems()->IndexOf(QStringLiteral("zmoDBDataset1"));
        ASSERT_GE(journal, 0);
        Wizard.DatasetsCB->SetItemIndex(journal);
        // Setting ItemIndex from code fires no OnSelect in the VCL, so the handler is run by hand,
        // as a user's choice would run it.
        Wizard.DatasetsCB->OnSelect(Wizard.DatasetsCB);
        Select(Wizard.FieldsLB, {QStringLiteral(u"日期"), QStringLiteral(u"摘要"), QStringLiteral(u"余额")});
        Press(Wizard.AddFieldB);
        Press(Wizard.NextB);
        Press(Wizard.NextB);
        Select(Wizard.AvailableFieldsLB, {QStringLiteral(u"日期")});
        Wizard.AvailableFieldsLB->SetItemIndex(Wizard.AvailableFieldsLB->GetItems()->IndexOf(QStringLiteral(u"日期")));
        Press(Wizard.AddGroupB);
        Press(Wizard.FinishB);
    }
};

} // namespace

TEST_F(WizardJournal, StandardWizardBuildsTheJournalReportInTheDesigner)
{
    ShowJournal(5);
    TzmoReport report(nullptr);
    report.GetEngineOptions()->NewSilentMode = simSilent;
    bool shown = false;
    // One handler serves nested modal forms. The designer comes first and falls through both
    // casts; its NewItemMI click brings up the gallery and then the wizard, which re-enter this
    // handler, and the checks below look at the result.
    Driver.OnModal([&](TCustomForm& Form) {
        if (auto* gallery = dynamic_cast<TzmoNewItemForm*>(&Form))
            return InGallery(*gallery);
        if (auto* wizard = dynamic_cast<TzmoStdWizardForm*>(&Form))
            return InWizard(*wizard);
        auto* designer = dynamic_cast<TzmoDesignerForm*>(&Form);
        ASSERT_TRUE(designer);
        static_cast<TMenuItem*>(designer->FindComponent(QStringLiteral("NewItemMI")))->Click();
        Driver.ProcessEvents();
        // The report already has a page at index 0, so the built one is expected at index 1.
        ASSERT_EQ(designer->Report->PagesCount(), 2);
        auto* page = dynamic_cast<TzmoReportPage*>(designer->Report->Pages(1));
        ASSERT_TRUE(page);
        EXPECT_EQ(designer->Page, page) << "the designer shows the built page";
        std::vector<String> bands;
        for (TzmoComponent* c : page->Objects())
            bands.push_back(c->ClassName());
        std::sort(bands.begin(), bands.end());
        EXPECT_EQ(bands, (std::vector<String>{"TzmoGroupFooter", "TzmoGroupHeader", "TzmoMasterData", "TzmoPageFooter",
                                              "TzmoPageHeader", "TzmoReportTitle"}));
        auto* group = ObjectCast<TzmoGroupHeader>(designer->Report->FindObject(QStringLiteral("GroupHeader1")));
        ASSERT_TRUE(group);
        EXPECT_EQ(group->Condition, QStringLiteral(u"zmoDBDataset1.\"日期\""));
        std::vector<String> fields;
        for (TzmoComponent* c : designer->Report->FindObject(QStringLiteral("MasterData1"))->Objects())
            fields.push_back(static_cast<TzmoView*>(c)->GetDataField());
        // 日期 was picked as a field too, but it became the group, so the master band holds the
        // other two. Sorting both lists keeps the check independent of the objects' order.
        std::sort(fields.begin(), fields.end());
        std::vector<String> expected{QStringLiteral(u"摘要"), QStringLiteral(u"余额")};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(fields, expected);
        EXPECT_TRUE(designer->GetModified());
        shown = true;
        // The answer has to be in place before Close, because a modified report makes the designer
        // ask about saving.
        Driver.AnswerMessageBoxes({IDNO});
        designer->Close();
    });
    report.DesignReport();
    // The handler holds references to this test's locals, so it is removed before they go out of
    // scope.
    Driver.OnModal(nullptr);
    EXPECT_TRUE(shown);
}
