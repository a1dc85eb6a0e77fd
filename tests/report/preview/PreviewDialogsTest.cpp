// The preview's page-settings and search dialogs, shown modally as the
// preview shows them.
#include "zmoPageSettings.h"
#include "zmoSearchDialog.h"

#include "GuiDriver.h"
#include "IniFiles.h"
#include "Printers.h"
#include "zmoPrinter.h"
#include "zmoRes.h"
#include "zmorcClass.h"

#include <QComboBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives each test its own page, empty printer list and temporary settings folder. Most form checks
// run inside the modal loop, through handlers given to Driver, while changes to Page are checked
// after the dialog closes.
class PreviewDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        zmorcClassInitialization();
        // The empty device list goes in before zmoFreePrinters, so printer objects built
        // afterwards don't depend on what is installed on the machine.
        SetPrinterDevicesForTesting([] { return TPrinterDeviceList{}; });
        zmoFreePrinters();
        // Settings land in the temporary folder, so the units and search text stored by one test
        // can't reach another test or the user's own configuration.
        SetUserConfigDirForTesting(Folder.path());
        Page = new TzmoReportPage(&Report);
        Page->SetPaperSize(9);
        // Margins are in millimetres: 10 shows as 1 in centimetres and as 0.39 in inches.
        Page->LeftMargin = Page->TopMargin = Page->RightMargin = Page->BottomMargin = 10;
    }
    // These overrides outlive the fixture object, so they are undone here, while Folder still
    // exists.
    void TearDown() override
    {
        SetPrinterDevicesForTesting(nullptr);
        zmoFreePrinters();
        SetUserConfigDirForTesting(String());
    }
    // Must run before the dialog is shown, since the dialog takes its unit from this stored value.
    void SetDesignerUnits(Integer Units)
    {
        std::unique_ptr<TCustomIniFile> store(Report.GetIniFile());
        store->WriteInteger(QStringLiteral("Form.TzmoDesignerForm"), QStringLiteral("Units"), Units);
    }
    // Shows the page settings with Handler run inside the modal loop.
    Integer ShowPageSettings(const std::function<void(TzmoPageSettingsForm&)>& Handler)
    {
        // ShowModal blocks, so the handler has to be registered first. The cast to a reference
        // throws if some other form turns up.
        Driver.OnModal([&](TCustomForm& form) { Handler(dynamic_cast<TzmoPageSettingsForm&>(form)); });
        TzmoPageSettingsForm dialog(nullptr);
        // Page and Report are set before ShowModal, because the dialog fills its edits from them.
        // The dialog dies on return, so its controls may be read only inside Handler.
        dialog.Page = Page;
        dialog.Report = &Report;
        return dialog.ShowModal();
    }
    // Chooses a size in the list as a user does.
    static void ChooseSize(TzmoPageSettingsForm& Form, Integer Paper)
    {
        auto* combo = static_cast<QComboBox*>(Form.SizeCB->Widget());
        const Integer index = zmoPrinters()->Printer()->PaperIndex(Paper);
        combo->setCurrentIndex(index);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is raised by
        // hand to let the form react.
        emit combo->activated(index);
    }

    TGuiDriver Driver;
    QTemporaryDir Folder;
    TzmoReport Report{nullptr};
    TzmoReportPage* Page = nullptr;
};

} // namespace

TEST_F(PreviewDialogs, PageValuesShowInTheDesignersUnit)
{
    struct Case {
        Integer Units;
        String Width, Height, Margin, Unit;
    };
    // Only unit 1 shows inches: 210 / 25.4 gives 8.27, 297 / 25.4 gives 11.69. The other three
    // show centimetres. Whole values carry no decimals, others carry two.
    for (const Case& c : {Case{0, "21", "29.70", "1", "cm"}, Case{1, "8.27", "11.69", "0.39", "in"},
                          Case{2, "21", "29.70", "1", "cm"}, Case{3, "21", "29.70", "1", "cm"}}) {
        SetDesignerUnits(c.Units);
        ShowPageSettings([&](TzmoPageSettingsForm& form) {
            EXPECT_EQ(form.Units, c.Units);
            EXPECT_EQ(form.WidthE->GetText(), c.Width) << c.Units;
            EXPECT_EQ(form.HeightE->GetText(), c.Height) << c.Units;
            EXPECT_EQ(form.MarginLeftE->GetText(), c.Margin) << c.Units;
            EXPECT_EQ(form.UnitL1->GetCaption(), c.Unit);
            EXPECT_EQ(form.UnitL6->GetCaption(), c.Unit);
            EXPECT_EQ(form.SizeCB->GetItemIndex(), zmoPrinters()->Printer()->PaperIndex(9));
            EXPECT_TRUE(form.PortraitRB->GetChecked());
            EXPECT_TRUE(form.PortraitImg->GetVisible());
            EXPECT_FALSE(form.LandscapeImg->GetVisible());
        });
    }
}

TEST_F(PreviewDialogs, SizeOrientationAndOkFollowTheUser)
{
    // One modal session in which every step starts from the values the previous one left, so the
    // order of the steps matters.
    Integer result = ShowPageSettings([&](TzmoPageSettingsForm& form) {
        EXPECT_EQ(form.GetCaption(), "Page Settings");
        EXPECT_EQ(form.GetClientWidth(), 286);
        EXPECT_EQ(form.GetClientHeight(), 359);
        form.WidthE->SetFocus();
        // Selecting everything makes the typed 25 replace the old width instead of being added to
        // it.
        form.WidthE->SelectAll();
        Driver.TypeText(QStringLiteral("25"));
        EXPECT_EQ(form.SizeCB->GetItemIndex(), 0) << "typing chooses the custom size";

        ChooseSize(form, 9);
        EXPECT_EQ(form.WidthE->GetText(), "21") << "a listed size shows the printer's size";
        EXPECT_EQ(form.HeightE->GetText(), "29.70");

        form.WidthE->SetText(QStringLiteral("25"));
        ChooseSize(form, zmoCustomPaper);
        EXPECT_EQ(form.WidthE->GetText(), "25") << "the same orientation keeps the typed order";
        EXPECT_EQ(form.HeightE->GetText(), "29.70");

        // The edits hold 25 by 29.70 here, so landscape must give 29.70 by 25.
        Driver.Click(form.LandscapeRB, Point(6, 8));
        EXPECT_EQ(form.WidthE->GetText(), "29.70") << "turning the paper exchanges the sides";
        EXPECT_EQ(form.HeightE->GetText(), "25");
        EXPECT_TRUE(form.LandscapeImg->GetVisible());

        // Both decimal signs are accepted: "1,5" becomes 15 mm and "0.5" becomes 5 mm. Only the
        // bottom margin is unreadable, so the single exception comes from it.
        form.MarginLeftE->SetText(QStringLiteral("1,5"));
        form.MarginTopE->SetText(QStringLiteral("2"));
        form.MarginRightE->SetText(QStringLiteral("0.5"));
        form.MarginBottomE->SetText(QStringLiteral("x"));
        Driver.Click(form.OKB, Point(10, 10));
        EXPECT_EQ(Driver.Exceptions.size(), 1u) << "a bad margin is reported";
        EXPECT_EQ(form.GetModalResult(), mrNone) << "and the dialog stays open";
        EXPECT_EQ(Page->GetOrientation(), poPortrait) << "the page is untouched";
        form.MarginBottomE->SetText(QStringLiteral("1"));
        Driver.Click(form.ApplyToAllRB, Point(6, 8));
        EXPECT_TRUE(form.ApplyToAll());
        // With the bottom margin mended, this second OK closes the dialog and writes the page.
        Driver.Click(form.OKB, Point(10, 10));
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(Page->GetOrientation(), poLandscape);
    // Centimetres return to the page as millimetres: 29.70 becomes 297 and 25 becomes 250.
    EXPECT_DOUBLE_EQ(double(Page->GetPaperWidth()), 297);
    EXPECT_DOUBLE_EQ(double(Page->GetPaperHeight()), 250);
    EXPECT_EQ(Page->GetPaperSize(), zmoCustomPaper);
    EXPECT_DOUBLE_EQ(double(Page->LeftMargin), 15);
    EXPECT_DOUBLE_EQ(double(Page->TopMargin), 20);
    EXPECT_DOUBLE_EQ(double(Page->RightMargin), 5);
    EXPECT_DOUBLE_EQ(double(Page->BottomMargin), 10);
}

// Paper and margins a page cannot hold are refused on OK with one message
// from the language table, the edit that holds the fault focused, and the
// page untouched.
TEST_F(PreviewDialogs, PaperAndMarginsAPageCannotHoldAreRefused)
{
    // Each case breaks one value. A left margin of 20.5 is refused although it is below the width
    // of 21, because with the right margin of 1 it makes 21.5.
    const struct {
        TEdit* TzmoPageSettingsForm::*Edit;
        const char* Text; // centimetres
    } cases[] = {
        {&TzmoPageSettingsForm::WidthE, "0"},         {&TzmoPageSettingsForm::HeightE, "600"},
        {&TzmoPageSettingsForm::MarginLeftE, "20.5"}, {&TzmoPageSettingsForm::MarginTopE, "-1"},
        {&TzmoPageSettingsForm::MarginBottomE, "-2"},
    };
    const Integer result = ShowPageSettings([&](TzmoPageSettingsForm& form) {
        for (const auto& c : cases) {
            // All six edits are reset first, so the fault of the previous case can't cause the
            // refusal of this one.
            form.WidthE->SetText(QStringLiteral("21"));
            form.HeightE->SetText(QStringLiteral("29.7"));
            for (TEdit* margin : {form.MarginLeftE, form.MarginTopE, form.MarginRightE, form.MarginBottomE})
                margin->SetText(QStringLiteral("1"));
            (form.*c.Edit)->SetText(QString::fromLatin1(c.Text));
            // Cleared so that the count below covers this case alone.
            Driver.Exceptions.clear();
            Driver.Click(form.OKB, Point(10, 10));
            // ASSERT guards the access to Exceptions[0]. It leaves only the handler, so the checks
            // after ShowPageSettings still run.
            ASSERT_EQ(Driver.Exceptions.size(), 1u) << c.Text;
            EXPECT_EQ(Driver.Exceptions[0], zmoResources()->Get(QStringLiteral("prInvProp"))) << c.Text;
            EXPECT_EQ(form.GetModalResult(), mrNone) << c.Text;
            EXPECT_TRUE((form.*c.Edit)->Focused()) << c.Text;
        }
    });
    EXPECT_NE(result, mrOk);
    EXPECT_DOUBLE_EQ(double(Page->GetPaperWidth()), 210);
    EXPECT_DOUBLE_EQ(double(Page->LeftMargin), 10);
}

TEST_F(PreviewDialogs, SearchOffersTheLastConfirmedTextSelected)
{
    TzmoSearchDialog dialog(nullptr);
    EXPECT_FALSE(dialog.ReplacePanel->GetVisible());
    EXPECT_EQ(dialog.TopCB->GetCaption(), "Search from beginning");
    Driver.OnModal([&](TCustomForm&) {
        EXPECT_EQ(dialog.GetActiveControl(), dialog.TextE);
        Driver.TypeText(QStringLiteral("Total"));
        Driver.Click(dialog.CaseCB, Point(6, 8));
        // Return confirms the dialog, which also stores the text for the next one.
        Driver.PressKey(VK_RETURN);
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_EQ(dialog.TextE->GetText(), "Total");
    EXPECT_TRUE(dialog.CaseCB->GetChecked());
    // The hidden replace panel must take up no height, leaving just the other two panels.
    EXPECT_EQ(dialog.GetClientHeight(), dialog.TextPanel->GetHeight() + dialog.OptionsPanel->GetHeight());

    TzmoSearchDialog second(nullptr);
    Driver.OnModal([&](TCustomForm&) {
        EXPECT_EQ(second.TextE->GetText(), "Total");
        // All five letters of "Total" are selected, so typing "Sum" replaces them.
        EXPECT_EQ(second.TextE->GetSelLength(), 5);
        Driver.TypeText(QStringLiteral("Sum"));
        Driver.PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(second.ShowModal(), mrCancel);
    // Showing the same object again proves that the text is reloaded on each show: "Sum" was still
    // in the edit when Escape was pressed.
    Driver.OnModal([&](TCustomForm&) { EXPECT_EQ(second.TextE->GetText(), "Total") << "Cancel keeps the old text"; });
    second.ShowModal();
}
