// The designer's settings dialogs on the journal report: page options from
// the preview's Edit button, the designer options, the data dialog of
// "Show template", and the report settings both roads refuse.
#include "JournalReportFixture.h"

#include "zmoDesgn.h"
#include "zmoEditOptions.h"
#include "zmoEditPage.h"
#include "zmoEditReportData.h"
#include "zmoPreview.h"
#include "zmoPreviewPages.h"
#include "zmoRes.h"

namespace {

class ReportDialogsJournalTest : public JournalReportTest {
protected:
    static void RunCommand(TzmoDesignerForm& Designer, const char* Name)
    {
        // The cast is unchecked, so Name has to be the exact component name of an action in the
        // designer.
        static_cast<TCustomAction*>(Designer.FindComponent(QString::fromLatin1(Name)))->Execute();
    }
    static bool Enabled(TzmoDesignerForm& Designer, const char* Name)
    {
        return static_cast<TCustomAction*>(Designer.FindComponent(QString::fromLatin1(Name)))->GetEnabled();
    }
};

} // namespace

TEST_F(ReportDialogsJournalTest, PageSettingsWidenTheMarginOfThePreviewedPage)
{
    ShowJournal(5);
    Extended margin = 0;
    String width, unit;
    bool reportSettingsAllowed = true;
    // The callbacks nest: the click in the first opens the designer, whose commands open the
    // dialog in the third. The click returns once the designer has closed, so the lines after it
    // see the saved page.
    WithPreview(
        [&](TzmoPreviewForm& Preview) {
            Driver.Click(Preview.DesignerB, TPoint(5, 5));
            auto* store = dynamic_cast<TzmoPreviewPages*>(Report()->PreviewPages());
            // Without this, GetPage could hand back the page object cached before the edit.
            store->ClearPageCache();
            margin = dynamic_cast<TzmoReportPage*>(store->GetPage(0))->LeftMargin;
        },
        [&](TzmoDesignerForm& Designer) {
            reportSettingsAllowed = Enabled(Designer, "ReportOptionsCmd");
            // Run although disabled, to show that it opens no dialog; the count of three modal
            // windows below would otherwise be four.
            RunCommand(Designer, "ReportOptionsCmd");
            RunCommand(Designer, "PageSettingsCmd");
            // Queued before Close, which asks whether to keep the changes and waits for the
            // answer.
            Driver.AnswerMessageBoxes({IDYES});
            Designer.Close();
        },
        [&](TCustomForm& Form) {
            auto& dialog = dynamic_cast<TzmoPageEditorForm&>(Form);
            width = dialog.WidthE->GetText();
            unit = dialog.UnitL1->GetCaption();
            // Typed in centimetres with a decimal comma; the page keeps millimetres, so 2,5
            // becomes the 25 expected below, just as the width of 21 stands for 210.
            dialog.MarginLeftE->SetText(QStringLiteral("2,5"));
            Driver.Click(dialog.OKB, TPoint(10, 10));
        });
    EXPECT_FALSE(reportSettingsAllowed) << "the report options restriction";
    EXPECT_EQ(width, QStringLiteral("21"));
    EXPECT_EQ(unit, zmoResources()->Get(QStringLiteral("uCm"))) << "centimetres, in the program's language";
    EXPECT_DOUBLE_EQ(margin, 25);
    EXPECT_EQ(Driver.ModalCaptions.size(), 3u) << "preview, designer, page options";
}

TEST_F(ReportDialogsJournalTest, OptionsChooseInchesAndShowTemplateListsTheProgramsDataSets)
{
    ShowJournal(5);
    String unitsShown;
    QStringList dataSets;
    bool reportSettingsAllowed = true;
    WithPreview(
        [&](TzmoPreviewForm& Preview) { Preview.HiddenMenu->GetItems()->Items(0)->Click(); },
        [&](TzmoDesignerForm& Designer) {
            reportSettingsAllowed = Enabled(Designer, "ReportOptionsCmd");
            RunCommand(Designer, "OptionsCmd");
            // Read after the options dialog has closed, when the chosen unit should already show
            // in the status bar.
            unitsShown = Designer.StatusBar->GetPanels()->Items(0)->GetText();
            RunCommand(Designer, "ReportDataCmd");
            Designer.Close();
        },
        [&](TCustomForm& Form) {
            // Both dialogs arrive here. The early return keeps the options dialog from the
            // reference cast below, which would throw std::bad_cast.
            if (auto* options = dynamic_cast<TzmoOptionsEditor*>(&Form)) {
                options->InchesRB->SetChecked(true);
                Driver.Click(options->OKB, TPoint(10, 10));
                return;
            }
            auto& data = dynamic_cast<TzmoReportDataForm&>(Form);
            for (Integer i = 0; i < data.DatasetsLB->GetItems()->GetCount(); ++i)
                dataSets << data.DatasetsLB->GetItems()->GetStrings(i);
        });
    EXPECT_FALSE(reportSettingsAllowed);
    EXPECT_EQ(unitsShown, zmoResources()->Get(QStringLiteral("dsInch")));
    QStringList expected;
    for (Integer i = 0; i < Report()->DataSets()->GetCount(); ++i)
        expected << Report()->DataSets()->Items(i)->GetDataSet()->GetUserName();
    // With no data sets the loop below would pass without checking anything.
    EXPECT_FALSE(expected.isEmpty());
    // Asks for containment and not equality, so the dialog may list further data sets.
    for (const String& name : expected)
        EXPECT_TRUE(dataSets.contains(name)) << name.toStdString();
}
