// The designer options dialog: the window's settings shown and written
// back, the unit controls of dialog pages, a bad step, the colours and
// Restore defaults.
#include "SettingsDialogsFixture.h"
#include "zmoDesgnWorkspace.h"
#include "zmoDesignerFiles.h"
#include "zmoEditOptions.h"
#include "zmoRes.h"

using namespace Qt::StringLiterals;

namespace {

// Opens the options dialog from a running designer, edits its controls, and then reads the
// designer's fields and its workspace to see what was stored. Options joins the steps: Before
// prepares the designer, the command opens the dialog, Look works on the open form, and After
// inspects the window. The lambdas share state by reference with the test body, the designer and
// the Driver that clicks and collects exceptions. Steps are held per unit: Grid1 for centimetres,
// Grid2 for inches, Grid3 for pixels and Grid4 for dialog pages.
class OptionsDialog : public SettingsDialogsFixture {
protected:
    void TearDown() override
    {
        // Drops the answer AnswerColorDialog may have installed, so that it does not reach a later
        // test; this runs whether or not the test installed one.
        SetDialogHandler(nullptr);
        SettingsDialogsFixture::TearDown();
    }
    // Runs View, Options... in the designer; Before runs first, After once
    // the dialog is closed.
    void Options(std::function<void(TzmoOptionsEditor&)> Look, std::function<void(TzmoDesignerForm&)> After,
                 std::function<void(TzmoDesignerForm&)> Before = {})
    {
        // The first lambda drives the designer, the second receives the form the command opens.
        // The cast to a reference throws std::bad_cast when another kind of form comes up, so a
        // wrong dialog cannot pass unnoticed.
        Design(
            [&](TzmoDesignerForm& designer) {
                // Before defaults to an empty std::function, and calling an empty one throws.
                // After has no such check, so a caller must pass a real function.
                if (Before)
                    Before(designer);
                static_cast<TAction*>(designer.FindComponent(u"OptionsCmd"_s))->Execute();
                After(designer);
            },
            [&](TCustomForm& Form) { Look(dynamic_cast<TzmoOptionsEditor&>(Form)); });
    }
    void AnswerColorDialog(TColor Color)
    {
        // Color is captured by value because the handler is called after this method has returned.
        // Each request is cast to TColorDialog unchecked, so while this handler is installed the
        // test may open no other kind of common dialog.
        SetDialogHandler([Color](TDialogRequest& Request) {
            static_cast<TColorDialog*>(Request.Dialog)->SetColor(Color);
            return Integer(mrOk);
        });
    }
};

} // namespace

TEST_F(OptionsDialog, ShowsTheSettingsAndOkWritesThemIntoTheWindow)
{
    // Must be installed before the dialog opens: the click on WorkspaceB below asks for a colour
    // and gets black at once.
    AnswerColorDialog(clBlack);
    Options(
        [&](TzmoOptionsEditor& form) {
            EXPECT_EQ(form.GetCaption(), u"Designer Options"_s);
            EXPECT_TRUE(form.CMRB->GetChecked() && form.CMRB->GetEnabled());
            EXPECT_EQ(form.CME->GetText(), u"0.1"_s);
            EXPECT_EQ(form.PixelsE->GetText(), u"4"_s);
            EXPECT_EQ(form.GapE->GetText(), u"4"_s);
            EXPECT_EQ(form.CodeWindowSizeCB->GetText(), u"10"_s);
            EXPECT_EQ(form.MemoEditorFontCB->GetText(), u"Arial"_s);
            EXPECT_FALSE(form.StartupCB->GetVisible()) << "only for a standalone designer";
            // The colour is resolved to RGB and written as six upper-case hex digits padded with
            // zeros; a value of 0xFF would give "ColorA=0000FF".
            EXPECT_EQ(form.ColorDialog->GetCustomColors()->GetStrings(0),
                      u"ColorA="_s + QStringLiteral("%1").arg(ColorToRGB(clBtnFace), 6, 16, QChar(u'0')).toUpper());

            std::vector<String> help;
            zmoSetHelpLauncher([&](HWND, const String& Topic) { help.push_back(Topic); });
            form.GapE->SetFocus();
            Driver.PressKey(VK_F1);
            // The launcher holds a reference to the local list, so it is removed before that list
            // goes out of scope.
            zmoSetHelpLauncher(nullptr);
            EXPECT_EQ(help.size(), 1u) << "F1 opens the dialog's help topic";

            Driver.Click(form.InchesRB, Point(6, 8));
            // A comma is taken as a decimal separator as well as a point: "0,5" ends up as 0.5 in
            // Grid1, and "0.25" as 0.25 in Grid2.
            form.CME->SetText(u"0,5"_s);
            form.InchesE->SetText(u"0.25"_s);
            form.GapE->SetText(u"6"_s);
            form.CodeWindowSizeCB->SetText(u"12"_s);
            form.MemoEditorFontCB->SetText(u"Courier New"_s);
            form.ShowGridCB->SetChecked(false);
            form.BandsCaptionsCB->SetChecked(false);
            form.FreeBandsCB->SetChecked(true);
            form.LCDCB->SetChecked(true);
            Driver.Click(form.WorkspaceB, Point(10, 10));
            Driver.Click(form.OKB, Point(10, 10));
            EXPECT_EQ(form.GetModalResult(), mrOk);
        },
        [&](TzmoDesignerForm& designer) {
            EXPECT_EQ(designer.Units, 1);
            EXPECT_EQ(designer.CurrentUnits, 1);
            EXPECT_EQ(designer.StatusBar->GetPanels()->Items(0)->GetText(), u"Inches"_s);
            EXPECT_DOUBLE_EQ(designer.Grid1, 0.5);
            EXPECT_DOUBLE_EQ(designer.Grid2, 0.25);
            // With inches chosen the grid is the inch step at 96 pixels to the inch, 0.25 * 96 =
            // 24, and not the centimetre step of 0.5.
            EXPECT_DOUBLE_EQ(designer.Workspace()->GridX, 0.25 * 96) << "the workspace's grid follows";
            EXPECT_EQ(designer.Workspace()->BandsGap, 6);
            EXPECT_EQ(designer.ScriptFontSize, 12);
            EXPECT_EQ(designer.CodeEditor()->GetFont()->GetSize(), 12);
            EXPECT_EQ(designer.MemoFontName, u"Courier New"_s);
            EXPECT_FALSE(designer.ShowGrid);
            EXPECT_FALSE(designer.Workspace()->ShowBandCaptions);
            EXPECT_TRUE(designer.Workspace()->FreeBands);
            EXPECT_TRUE(designer.Workspace()->GridLCD);
            EXPECT_EQ(designer.WorkspaceColor, clBlack) << "black is a colour like any other";
            EXPECT_EQ(designer.Workspace()->GetColor(), clBlack);
        });
}

TEST_F(OptionsDialog, CancelWritesNothing)
{
    Options(
        [&](TzmoOptionsEditor& form) {
            // One typed value and one clicked unit are changed, so both kinds of edit are shown to
            // be dropped: the gap stays 4 and the units stay 0.
            form.GapE->SetText(u"9"_s);
            Driver.Click(form.InchesRB, Point(6, 8));
            Driver.Click(form.CancelB, Point(10, 10));
        },
        [&](TzmoDesignerForm& designer) {
            EXPECT_EQ(designer.Units, 0);
            EXPECT_EQ(designer.Workspace()->BandsGap, 4);
        });
}

TEST_F(OptionsDialog, OnADialogPageOnlyTheDialogStepIsStored)
{
    auto* dialogPage = new TzmoDialogPage(Report.get());
    dialogPage->SetName(u"Dialog1"_s);
    Options(
        [&](TzmoOptionsEditor& form) {
            for (TWinControl* unit : std::initializer_list<TWinControl*>{form.CMRB, form.InchesRB, form.PixelsRB,
                                                                         form.CME, form.InchesE, form.PixelsE})
                EXPECT_FALSE(unit->GetEnabled());
            // These values are set from code although the controls are disabled. The "x" is no
            // number, so OK ending with mrOk also shows that the disabled edits are not converted.
            form.PixelsRB->SetChecked(true);
            form.CME->SetText(u"0.7"_s);
            form.PixelsE->SetText(u"x"_s);
            form.DialogFormE->SetText(u"8"_s);
            Driver.Click(form.OKB, Point(10, 10));
            EXPECT_EQ(form.GetModalResult(), mrOk);
        },
        [&](TzmoDesignerForm& designer) {
            EXPECT_EQ(designer.Units, 0);
            EXPECT_DOUBLE_EQ(designer.Grid1, 0.1);
            EXPECT_DOUBLE_EQ(designer.Grid3, 4);
            EXPECT_DOUBLE_EQ(designer.Grid4, 8);
            // The dialog step is used as it is, without a factor for units: 8 in the edit is 8 in
            // the grid.
            EXPECT_DOUBLE_EQ(designer.Workspace()->GridX, 8) << "the dialog page takes its new grid";
        },
        [&](TzmoDesignerForm& designer) {
            // The new page was added last, so its index is the count less one. The designer must
            // stand on it before the command runs, because the unit controls are locked according
            // to the current page.
            designer.ReloadPages(Report->PagesCount() - 1);
            ASSERT_EQ(designer.Page, dialogPage);
        });
}

TEST_F(OptionsDialog, ABadStepStopsOkWithTheEarlierSettingsWritten)
{
    Options(
        [&](TzmoOptionsEditor& form) {
            form.DialogFormE->SetText(u"6"_s);
            form.CME->SetText(u"0,3"_s);
            // A step of zero is refused. The dialog step 6 and the centimetre step 0.3 are already
            // stored by then, while the inch step keeps 0.1 and the gap of 7 is never reached,
            // leaving 4.
            form.InchesE->SetText(u"0"_s);
            form.GapE->SetText(u"7"_s);
            Driver.Click(form.OKB, Point(10, 10));
            EXPECT_EQ(Driver.Exceptions.size(), 1u);
            EXPECT_EQ(form.GetModalResult(), mrNone);
            EXPECT_TRUE(form.InchesE->Focused());
        },
        [&](TzmoDesignerForm& designer) {
            EXPECT_DOUBLE_EQ(designer.Grid4, 6);
            EXPECT_DOUBLE_EQ(designer.Grid1, 0.3);
            EXPECT_DOUBLE_EQ(designer.Grid2, 0.1);
            EXPECT_EQ(designer.Workspace()->BandsGap, 4);
        });
}

TEST_F(OptionsDialog, RestoreDefaultsKeepsWhatTheDialogShows)
{
    // A standalone TzmoDesigner has to exist while the dialog is open for StartupCB to be visible;
    // the pointer keeps it alive until the test ends.
    auto settings = std::make_unique<TzmoDesigner>(nullptr);
    settings->Standalone = true;
    Options(
        [&](TzmoOptionsEditor& form) {
            EXPECT_TRUE(form.StartupCB->GetVisible());
            EXPECT_TRUE(form.InchesRB->GetChecked());
            EXPECT_EQ(form.InchesE->GetText(), u"0.5"_s);
            // No click on OK follows: this button closes the dialog with mrOk by itself.
            Driver.Click(form.RestoreDefaultsB, Point(10, 10));
            EXPECT_EQ(form.GetModalResult(), mrOk);
        },
        [&](TzmoDesignerForm& designer) {
            EXPECT_EQ(designer.Files()->RecentFiles()->GetCount(), 0);
            EXPECT_DOUBLE_EQ(designer.Scale, 1);
            EXPECT_EQ(designer.Units, 1) << "the units shown stay";
            EXPECT_DOUBLE_EQ(designer.Grid2, 0.5);
        },
        [&](TzmoDesignerForm& designer) {
            // Before moves the window away from its starting values: a recent file, scale 2, units
            // 1 for 0 and an inch step of 0.5 for 0.1. Without that, a value reset and a value
            // kept would look the same afterwards.
            designer.UpdateRecentFiles(ConfigDir.filePath(u"a.zmt"_s));
            designer.SetScale(2);
            designer.Grid2 = 0.5;
            designer.SetUnits(1);
            designer.Units = 1;
        });
}
