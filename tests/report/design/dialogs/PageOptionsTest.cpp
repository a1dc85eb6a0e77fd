// The page options dialog: lengths in the designer's units, the paper and
// orientation through the printer, columns, and OK on the page and its
// subreports' pages.
#include "SettingsDialogsFixture.h"
#include "zmoEditPage.h"
#include "zmoPrinter.h"
#include "zmoRes.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

namespace {

// Opens the page options dialog on the fixture's page, changes its edits as a user would, and
// compares the page before and after OK. EditPage sets the designer's units, runs the command and
// reports the modified flag, while the Look function passed in does the work on the open form.
// Lengths are typed and shown in the designer's units but held on the page in millimetres, so 21
// in a centimetre edit is 210 on the page. Papers and trays go through the printer's lists, where
// a paper or bin number is first turned into an index.
class PageOptions : public SettingsDialogsFixture {
protected:
    // Opens the dialog from the designer's Page Settings command in Units;
    // answers whether the page was changed.
    bool EditPage(Integer Units, std::function<void(TzmoPageEditorForm&)> Look)
    {
        // Stays false if the check on the current page fails, since that check leaves the lambda
        // before the dialog is opened.
        bool modified = false;
        Design(
            [&](TzmoDesignerForm& designer) {
                ASSERT_EQ(designer.Page, Page);
                // The units must be set before the command runs, as the dialog fills its edits in
                // them when it opens.
                designer.SetUnits(Units);
                designer.PageSettingsCmdExecute();
                modified = designer.GetModified();
            },
            [&](TCustomForm& Form) { Look(dynamic_cast<TzmoPageEditorForm&>(Form)); });
        return modified;
    }
    static void ChooseSize(TzmoPageEditorForm& Form, Integer Paper)
    {
        auto* combo = static_cast<QComboBox*>(Form.SizeCB->Widget());
        const Integer index = zmoPrinters()->Printer()->PaperIndex(Paper);
        // In Qt, setting the index from code does not emit activated, which is sent for a user's
        // choice. It is therefore emitted by hand, so that the form reacts as it does to a real
        // selection.
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    static QStringList Lines(TMemo* Memo)
    {
        QStringList lines;
        for (Integer i = 0; i < Memo->GetLines()->GetCount(); ++i)
            lines << Memo->GetLines()->GetStrings(i);
        return lines;
    }
    TzmoReportPage* AddSubreportPage()
    {
        // Builds the chain that leads from Page to a second page: a band on Page, a subreport on
        // the band, and the subreport's link to Page2. The second page belongs to the report, not
        // to the subreport.
        auto* band = new TzmoMasterData(Page);
        band->SetName(u"MasterData1"_s);
        auto* subreport = new TzmoSubreport(band);
        subreport->SetName(u"Subreport1"_s);
        auto* page = new TzmoReportPage(Report.get());
        page->SetName(u"Page2"_s);
        subreport->SetPage(page);
        return page;
    }
};

} // namespace

TEST_F(PageOptions, ShowsThePageInTheDesignersUnits)
{
    Page->Bin = 2;
    Page->BinOtherPages = 5; // not offered: the default bin
    Page->SetColumns(2);
    Page->Duplex = dmHorizontal;
    Page->EndlessHeight = true;
    // A row of expected texts for one designer unit. Column serves twice: the first column starts
    // at 0, so the second starts at exactly one column width.
    struct Case {
        Integer Units;
        const char* Unit;
        const char* Width;
        const char* Height;
        const char* Margin;
        const char* Column;
    };
    // The rows are one A4 page of 210 by 297 mm. In inches 210 / 25.4 = 8.27, and in pixels 8.2677
    // * 96 = 793.70. The column is (210 - 10 - 10) / 2 = 95 mm, hence 9.50 cm, 3.74 in or 359.06
    // px. Whole numbers are shown without decimals, others with two.
    for (const Case& c : {Case{0, "cm", "21", "29.70", "1", "9.50"}, Case{1, "in", "8.27", "11.69", "0.39", "3.74"},
                          Case{2, "px", "793.70", "1122.52", "37.80", "359.06"}}) {
        EditPage(c.Units, [&](TzmoPageEditorForm& form) {
            EXPECT_EQ(form.GetCaption(), u"Page Options"_s);
            EXPECT_EQ(form.UnitL1->GetCaption(), QString::fromLatin1(c.Unit));
            EXPECT_EQ(form.UnitL7->GetCaption(), QString::fromLatin1(c.Unit));
            EXPECT_EQ(form.SizeCB->GetText(), u"A4"_s);
            EXPECT_EQ(form.WidthE->GetText(), QString::fromLatin1(c.Width)) << c.Units;
            EXPECT_EQ(form.HeightE->GetText(), QString::fromLatin1(c.Height)) << c.Units;
            EXPECT_EQ(form.MarginTopE->GetText(), QString::fromLatin1(c.Margin)) << c.Units;
            EXPECT_EQ(form.ColumnWidthE->GetText(), QString::fromLatin1(c.Column)) << c.Units;
            EXPECT_EQ(Lines(form.ColumnPositionsM), (QStringList{u"0"_s, QString::fromLatin1(c.Column)}));
            EXPECT_EQ(form.ColumnsNumberE->GetText(), u"2"_s);
            EXPECT_EQ(form.Tray1CB->GetText(), u"Lower tray"_s);
            EXPECT_EQ(form.Tray2CB->GetItemIndex(), zmoPrinters()->Printer()->BinIndex(zmoDefaultBin));
            EXPECT_EQ(form.DuplexCB->GetText(), u"Horizontal"_s);
            EXPECT_TRUE(form.EndlessHeightCB->GetChecked());
            EXPECT_FALSE(form.EndlessWidthCB->GetChecked());
            EXPECT_TRUE(form.PortraitRB->GetChecked() && form.PortraitImg->GetVisible());
        });
    }
    // The size box falls back to the custom entry, while the width still comes from the page: 100
    // mm shown as 10 cm.
    Page->SetSizeAndDimensions(77, 100, 150); // a paper the printer does not offer
    EditPage(0, [&](TzmoPageEditorForm& form) {
        EXPECT_EQ(form.SizeCB->GetItemIndex(), zmoPrinters()->Printer()->PaperIndex(zmoCustomPaper));
        EXPECT_EQ(form.WidthE->GetText(), u"10"_s);
    });
}

TEST_F(PageOptions, SizeOrientationAndTypedLengthsFollowThePrinter)
{
    EditPage(0, [&](TzmoPageEditorForm& form) {
        form.WidthE->SetFocus();
        // Selecting the text makes the typed digits replace the old width of 21 instead of being
        // added to it.
        form.WidthE->SelectAll();
        Driver.TypeText(u"25"_s);
        EXPECT_EQ(form.SizeCB->GetItemIndex(), 0) << "typing a width chooses the custom size";
        EXPECT_EQ(form.HeightE->GetText(), u"29.70") << "and changes no other edit";
        EXPECT_EQ(form.MarginLeftE->GetText(), u"1");

        // The custom size is 25 by 29.70 at this point, so the turn gives 29.70 by 25.
        Driver.Click(form.LandscapeRB, Point(6, 8));
        EXPECT_EQ(form.WidthE->GetText(), u"29.70") << "turning a custom size exchanges its sides";
        EXPECT_EQ(form.HeightE->GetText(), u"25");
        EXPECT_TRUE(form.LandscapeImg->GetVisible() && !form.PortraitImg->GetVisible());

        // Landscape is still chosen, so paper 8, which is 29.7 by 42 cm upright, appears as 42 by
        // 29.70. The custom sides from the previous step are discarded.
        ChooseSize(form, 8);
        EXPECT_EQ(form.WidthE->GetText(), u"42") << "a listed paper shows the printer's size as turned";
        EXPECT_EQ(form.HeightE->GetText(), u"29.70");
        Driver.Click(form.PortraitRB, Point(6, 8));
        EXPECT_EQ(form.WidthE->GetText(), u"29.70");
        EXPECT_EQ(form.HeightE->GetText(), u"42");
    });
}

TEST_F(PageOptions, TheColumnCountSplitsThePrintableWidth)
{
    EditPage(0, [&](TzmoPageEditorForm& form) {
        form.ColumnsNumberE->SetText(u"2"_s);
        // A click near the top of the up-down control counts up, here from 2 to 3; the click
        // further down at y = 18 counts down.
        Driver.Click(form.UpDown1, Point(5, 2));
        EXPECT_EQ(form.ColumnsNumberE->GetText(), u"3");
        EXPECT_EQ(form.ColumnWidthE->GetText(), u"6.33");
        // The printable width is 21 - 1 - 1 = 19 cm and a third of it is 6.333. Positions come
        // from the unrounded width: 2 * 6.333 is shown as 12.67, where the rounded 6.33 would give
        // 12.66.
        EXPECT_EQ(Lines(form.ColumnPositionsM), (QStringList{u"0"_s, u"6.33"_s, u"12.67"_s}));

        form.ColumnsNumberE->SetText(u"1"_s);
        // Counting down from 1 reaches 0. The layout then takes the full 19 cm as a single column
        // starting at 0.
        Driver.Click(form.UpDown1, Point(5, 18));
        EXPECT_EQ(form.ColumnsNumberE->GetText(), u"0");
        EXPECT_EQ(form.ColumnWidthE->GetText(), u"19") << "no columns is laid out as one";
        EXPECT_EQ(Lines(form.ColumnPositionsM), QStringList{u"0"_s});
    });
}

TEST_F(PageOptions, OkPutsTheValuesOnThePageAndOnItsSubreportsPages)
{
    TzmoReportPage* subPage = AddSubreportPage();
    const bool modified = EditPage(0, [&](TzmoPageEditorForm& form) {
        // The paper is chosen upright and then turned, so both pages must end at 420 by 297 mm.
        ChooseSize(form, 8);
        Driver.Click(form.LandscapeRB, Point(6, 8));
        form.MarginLeftE->SetText(u"2,5"_s);
        form.MarginTopE->SetText(u"1.5"_s);
        form.Tray1CB->SetItemIndex(zmoPrinters()->Printer()->BinIndex(1));
        form.ColumnsNumberE->SetText(u"2"_s);
        // Typed after the count and kept as typed. An equal split would be (420 - 25 - 10) / 2 =
        // 192.5 mm, but 120 is what must reach the page.
        form.ColumnWidthE->SetText(u"12"_s);
        // Each line is converted from centimetres to millimetres on its own, so 15 becomes 150.
        // Read back from the page, the lines end in a carriage return and a line feed.
        form.ColumnPositionsM->GetLines()->SetText(u"0\n15\n"_s);
        form.MirrorMarginsCB->SetChecked(true);
        form.DuplexCB->SetItemIndex(3);
        Driver.Click(form.OKB, Point(10, 10));
        EXPECT_EQ(form.GetModalResult(), mrOk);
    });
    EXPECT_TRUE(modified);
    // The page behind the subreport has to carry the same values as the edited page, although the
    // dialog was opened on Page alone.
    for (TzmoReportPage* page : {Page, subPage}) {
        SCOPED_TRACE(page->GetName().toStdString());
        EXPECT_EQ(page->GetOrientation(), poLandscape);
        EXPECT_EQ(page->GetPaperSize(), 8);
        EXPECT_DOUBLE_EQ(page->GetPaperWidth(), 420);
        EXPECT_DOUBLE_EQ(page->GetPaperHeight(), 297);
        EXPECT_DOUBLE_EQ(page->LeftMargin, 25);
        EXPECT_DOUBLE_EQ(page->TopMargin, 15);
        // Nobody edited this margin: the 1 cm shown goes back as 10 mm, and the subreport's page
        // is held to it too.
        EXPECT_DOUBLE_EQ(page->RightMargin, 10);
        EXPECT_EQ(page->Bin, 1);
        EXPECT_EQ(page->BinOtherPages, zmoDefaultBin);
        EXPECT_EQ(page->GetColumns(), 2);
        EXPECT_DOUBLE_EQ(page->ColumnWidth, 120);
        EXPECT_EQ(page->GetColumnPositions()->GetText(), u"0\r\n150\r\n"_s);
        EXPECT_TRUE(page->MirrorMargins);
        EXPECT_EQ(page->Duplex, dmSimplex);
    }
}

TEST_F(PageOptions, ABadLengthChangesNoPageAndKeepsTheDialogOpen)
{
    TzmoReportPage* subPage = AddSubreportPage();
    // Saved beforehand because the subreport's page has a left margin of its own, which need not
    // be the 10 mm of Page.
    const Extended subLeft = subPage->LeftMargin;
    const bool modified = EditPage(0, [&](TzmoPageEditorForm& form) {
        // The turn and the left margin are valid by themselves. That neither arrives on a page
        // shows that the edits are all checked before anything is written.
        Driver.Click(form.LandscapeRB, Point(6, 8));
        form.MarginLeftE->SetText(u"3"_s);
        form.MarginBottomE->SetText(u"x"_s);
        Driver.Click(form.OKB, Point(10, 10));
        EXPECT_EQ(Driver.Exceptions.size(), 1u) << "the conversion error is shown";
        EXPECT_EQ(form.GetModalResult(), mrNone);
        EXPECT_TRUE(form.MarginBottomE->Focused());
        form.ColumnsNumberE->SetText(u"5000"_s);
        // The margin is repaired first, so that the column count is the one fault left for the
        // second OK. The exceptions are not cleared in between, hence the expected total of 2.
        form.MarginBottomE->SetText(u"1"_s);
        Driver.Click(form.OKB, Point(10, 10));
        EXPECT_EQ(Driver.Exceptions.size(), 2u) << "too many columns";
        EXPECT_EQ(form.GetModalResult(), mrNone);
    });
    EXPECT_FALSE(modified);
    for (TzmoReportPage* page : {Page, subPage}) {
        EXPECT_EQ(page->GetOrientation(), poPortrait);
        EXPECT_DOUBLE_EQ(page->LeftMargin, page == Page ? 10 : subLeft);
    }
}

// Paper and margins a page cannot hold are refused on OK with one message
// from the language table, the edit that holds the fault focused.
TEST_F(PageOptions, PaperAndMarginsAPageCannotHoldAreRefused)
{
    // The edit is named by a pointer to member, so one row serves both to type the bad text and to
    // check where the focus lands. Upper limits are covered too: a height of 600 cm is refused,
    // and a left margin of 20.5 with 1 on the right exceeds the width of 21. The text "abc" has to
    // give the same message as the numbers out of range.
    const struct {
        TEdit* TzmoPageEditorForm::*Edit;
        const char* Text; // centimetres
    } cases[] = {
        {&TzmoPageEditorForm::WidthE, "-5"},        {&TzmoPageEditorForm::HeightE, "0"},
        {&TzmoPageEditorForm::HeightE, "600"},      {&TzmoPageEditorForm::MarginLeftE, "20.5"},
        {&TzmoPageEditorForm::MarginTopE, "-1"},    {&TzmoPageEditorForm::MarginRightE, "abc"},
        {&TzmoPageEditorForm::MarginBottomE, "-2"},
    };
    const bool modified = EditPage(0, [&](TzmoPageEditorForm& form) {
        for (const auto& c : cases) {
            // The form stays open between the rows, so paper and margins are put back to good
            // values each time; otherwise the fault of the previous row would still be there.
            form.WidthE->SetText(u"21"_s);
            form.HeightE->SetText(u"29.7"_s);
            for (TEdit* margin : {form.MarginLeftE, form.MarginTopE, form.MarginRightE, form.MarginBottomE})
                margin->SetText(u"1"_s);
            (form.*c.Edit)->SetText(QString::fromLatin1(c.Text));
            // Cleared for each row, so that exactly one message belongs to this click.
            Driver.Exceptions.clear();
            Driver.Click(form.OKB, Point(10, 10));
            ASSERT_EQ(Driver.Exceptions.size(), 1u) << c.Text;
            EXPECT_EQ(Driver.Exceptions[0], zmoResources()->Get(u"prInvProp"_s)) << c.Text;
            EXPECT_EQ(form.GetModalResult(), mrNone) << c.Text;
            EXPECT_TRUE((form.*c.Edit)->Focused()) << c.Text;
        }
    });
    EXPECT_FALSE(modified);
    EXPECT_DOUBLE_EQ(Page->GetPaperWidth(), 210);
    EXPECT_DOUBLE_EQ(Page->LeftMargin, 10);
}

// A paper chosen or turned is checked with the margins on OK: margins that
// leave no paper between them keep the dialog open on the first of them.
TEST_F(PageOptions, APaperOrATurnThatLeavesNoPaperBetweenTheMarginsIsRefused)
{
    const bool modified = EditPage(0, [&](TzmoPageEditorForm& form) {
        // Two margins of 11 cm need more than 22 cm of paper. A4 is 21 cm on its short side, so it
        // fails in both orientations, each time on the axis where that side lies.
        for (TEdit* margin : {form.MarginLeftE, form.MarginTopE, form.MarginRightE, form.MarginBottomE})
            margin->SetText(u"11"_s);
        // The steps build on each other in the one open dialog. A3 comes last because it is
        // accepted, and it relies on the portrait choice of the step before: 29.7 - 22 leaves 7.7
        // cm across and 42 - 22 leaves 20 cm down.
        const struct {
            const char* Step;
            std::function<void()> Choose;
            TEdit* Refused; // nil: taken
        } cases[] = {
            {"A4 turned, 21 cm high", [&] { Driver.Click(form.LandscapeRB, Point(6, 8)); }, form.MarginTopE},
            {"A4 upright, 21 cm wide", [&] { Driver.Click(form.PortraitRB, Point(6, 8)); }, form.MarginLeftE},
            {"A3", [&] { ChooseSize(form, 8); }, nullptr},
        };
        for (const auto& c : cases) {
            c.Choose();
            Driver.Exceptions.clear();
            Driver.Click(form.OKB, Point(10, 10));
            // An accepted step has no exception to look at, so the checks below, which read the
            // first entry of the list, are skipped.
            if (!c.Refused) {
                EXPECT_EQ(form.GetModalResult(), mrOk) << c.Step;
                continue;
            }
            ASSERT_EQ(Driver.Exceptions.size(), 1u) << c.Step;
            EXPECT_EQ(Driver.Exceptions[0], zmoResources()->Get(u"prInvProp"_s)) << c.Step;
            EXPECT_EQ(form.GetModalResult(), mrNone) << c.Step;
            EXPECT_TRUE(c.Refused->Focused()) << c.Step;
        }
    });
    // Two refused attempts do not spoil the accepted one: the page ends with the last paper,
    // upright, and margins of 110 mm.
    EXPECT_TRUE(modified);
    EXPECT_EQ(Page->GetOrientation(), poPortrait);
    EXPECT_EQ(Page->GetPaperSize(), 8);
    EXPECT_DOUBLE_EQ(Page->GetPaperWidth(), 297);
    EXPECT_DOUBLE_EQ(Page->LeftMargin, 110);
}
