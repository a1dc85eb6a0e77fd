// The small editor dialogs of report objects: the frame editor's actions,
// the picture editor's status, loading and clipboard, and the keys of the
// lines editor.
#include "Clipbrd.h"
#include "GuiDriver.h"
#include "zmoClassBands.h"
#include "zmoClassDataSets.h"
#include "zmoClassPages.h"
#include "zmoClassRoot.h"
#include "zmoCtrls.h"
#include "zmoDesgnCtrls.h"
#include "zmoEditDataBand.h"
#include "zmoEditFrame.h"
#include "zmoEditGroup.h"
#include "zmoEditPicture.h"
#include "zmoEditStrings.h"
#include "zmoReportLibrary.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Tests the small editors by making each form directly, without the designer, setting its controls
// or pressing its buttons and then reading back the object it edits. Forms that need a modal
// result run under ShowModal with a handler at the driver; the others are just shown. Pickers open
// as popup forms of their own, so OpenPicker looks for them among the screen's forms and TearDown
// removes those still open. BandDialogs adds a report with bands and data sets, and its Show runs
// the test's steps while the dialog is up.
class ObjectDialogs : public ::testing::Test {
protected:
    void SetUp() override { InitializeReportLibrary(); }
    void TearDown() override
    {
        // Counts down because deleting a form takes it out of the list being walked. A picker left
        // open here could be found by the next test.
        for (Integer i = Screen->FormCount() - 1; i >= 0; --i)
            if (auto* popup = ObjectCast<TzmoPopupForm>(Screen->Forms(i)))
                delete popup;
    }
    // The picker dropped down last.
    template <class Selector>
    Selector* OpenPicker()
    {
        // Lets the popup come up before the search.
        Driver.ProcessEvents();
        // Goes from the last form back, so that the newest popup is met first.
        for (Integer i = Screen->FormCount() - 1; i >= 0; --i)
            if (auto* popup = ObjectCast<TzmoPopupForm>(Screen->Forms(i)))
                for (Integer c = 0; c < popup->ControlCount(); ++c)
                    if (auto* selector = ObjectCast<Selector>(popup->Controls(c)))
                        return selector;
        // ASSERT needs a function that returns nothing, so the failure is added by hand and the
        // caller must check for null.
        ADD_FAILURE() << "no picker";
        return nullptr;
    }
    String SaveBitmap(const char* Name, Integer Width, Integer Height)
    {
        // Nothing is painted, as the tests look only at the picture's size. The file goes away
        // with the temporary directory.
        TBitmap bitmap;
        bitmap.SetWidth(Width);
        bitmap.SetHeight(Height);
        const String path = Dir.filePath(QString::fromLatin1(Name));
        bitmap.SaveToFile(path);
        return path;
    }

    TGuiDriver Driver;
    QTemporaryDir Dir;
};

// A report page with a master data band and a group header, over two user
// data sets with fields.
class BandDialogs : public ObjectDialogs {
protected:
    void SetUp() override
    {
        // The library has to be set up before report objects are made.
        ObjectDialogs::SetUp();
        auto* page = new TzmoReportPage(Report.get());
        Band = new TzmoMasterData(page);
        Group = new TzmoGroupHeader(page);
        // Deliberately not in alphabetical order, so that the data band test can tell a sorted
        // list from one in order of creation.
        for (const char* name : {"Zeta", "Alpha"}) {
            auto* data = new TzmoUserDataSet(Report.get());
            data->SetName(QString::fromLatin1(name));
            data->GetFields()->SetText("Name\nAmount\n");
            Report->DataSets()->Add(data);
        }
    }
    // Shows Dialog modally; Act runs while it is up.
    template <class Dialog>
    TModalResult Show(Dialog& Form, std::function<void()> Act)
    {
        Driver.OnModal([&](TCustomForm&) { Act(); });
        const TModalResult result = Form.ShowModal();
        // The handler refers to Act, which ends with this call.
        Driver.OnModal(nullptr);
        return result;
    }

    std::unique_ptr<TzmoReport> Report = std::make_unique<TzmoReport>(nullptr);
    TzmoMasterData* Band = nullptr;
    TzmoGroupHeader* Group = nullptr;
};

} // namespace

TEST_F(ObjectDialogs, FrameEditorActsOnEveryTagAndShowsTheFrameAgain)
{
    TzmoFrameEditorForm form(nullptr);
    form.Show();
    TzmoFrame* frame = form.Frame();
    // Top, bottom, left, right: the buttons below and the table of clicks use the same order.
    const auto lines = [&] {
        return std::array<bool, 4>{frame->GetTyp().Contains(ftTop), frame->GetTyp().Contains(ftBottom),
                                   frame->GetTyp().Contains(ftLeft), frame->GetTyp().Contains(ftRight)};
    };
    const auto buttons = [&] {
        return std::array<bool, 4>{form.FrameTopB->GetDown(), form.FrameBottomB->GetDown(),
                                   form.FrameLeftB->GetDown(), form.FrameRightB->GetDown()};
    };
    // Each row gives the state after the clicks so far, so the order matters. Top and then left
    // leave both on, top again leaves only left, and right after "all" takes just the right line
    // away.
    const struct {
        TToolButton* Button;
        std::array<bool, 4> Lines;
    } clicks[] = {
        {form.FrameTopB, {true, false, false, false}},  {form.FrameLeftB, {true, false, true, false}},
        {form.FrameTopB, {false, false, true, false}},  {form.FrameAllB, {true, true, true, true}},
        {form.FrameRightB, {true, true, true, false}},  {form.FrameNoB, {false, false, false, false}},
        {form.FrameBottomB, {false, true, false, false}},
    };
    for (const auto& click : clicks) {
        click.Button->Click();
        EXPECT_EQ(lines(), click.Lines) << click.Button->GetHint().toStdString();
        EXPECT_EQ(buttons(), click.Lines);
    }

    // A comma is taken as the decimal sign too, and the box then shows the value with a point:
    // "1,5" becomes 1.5.
    form.FrameWidthCB->SetText("1,5");
    form.ControlClick(form.FrameWidthCB);
    EXPECT_EQ(frame->GetWidth(), 1.5);
    // The width set for the whole frame must reach its single lines as well.
    EXPECT_EQ(frame->TopLine()->GetWidth(), 1.5);
    EXPECT_EQ(form.FrameWidthCB->GetText(), "1.5");
    form.ShadowB->Click();
    EXPECT_TRUE(frame->GetDropShadow());
    form.ShadowWidthCB->SetText("6");
    form.ControlClick(form.ShadowWidthCB);
    EXPECT_EQ(frame->GetShadowWidth(), 6);

    // The pickers answer with their own tags.
    const struct {
        TToolButton* Button;
        Integer Tag;
        // A pointer to the getter lets one loop check both the frame's colour and the shadow's.
        TColor (TzmoFrame::*Read)() const;
    } colors[] = {{form.FrameColorB, 70, &TzmoFrame::GetColor}, {form.ShadowColorB, 110, &TzmoFrame::GetShadowColor}};
    for (const auto& c : colors) {
        c.Button->Click();
        auto* picker = OpenPicker<TzmoColorSelector>();
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->GetTag(), c.Tag);
        picker->SetColor(clRed);
        // Calls the event with the picker as sender, in place of a user choosing a colour.
        picker->OnColorChanged(picker);
        EXPECT_EQ((frame->*c.Read)(), clRed);
        // The next pass looks for a picker of the same class, so the old popup must be gone or it
        // could be taken for the new one.
        delete picker->GetPopupForm();
    }
    EXPECT_EQ(frame->LeftLine()->GetColor(), clRed);
    form.FrameStyleB->Click();
    // This picker is not deleted here; TearDown does it.
    auto* styles = OpenPicker<TzmoLineSelector>();
    ASSERT_TRUE(styles);
    EXPECT_EQ(styles->GetTag(), 80);
    styles->SetStyle(fsDouble);
    styles->OnStyleChanged(styles);
    EXPECT_EQ(frame->GetStyle(), fsDouble);
    EXPECT_EQ(frame->BottomLine()->GetStyle(), fsDouble);
}

TEST_F(ObjectDialogs, FrameEditorButtonsAnswerTheMouse)
{
    TzmoFrameEditorForm form(nullptr);
    form.Show();
    Driver.ProcessEvents();
    // The table test calls Click on the buttons; here the press goes through the mouse, at a point
    // inside the button.
    Driver.Click(form.FrameAllB, Point(5, 5));
    EXPECT_EQ(form.Frame()->GetTyp(), (TzmoFrameTypes{ftLeft, ftRight, ftTop, ftBottom}));
    EXPECT_TRUE(form.FrameLeftB->GetDown());
    Driver.Click(form.FrameLeftB, Point(5, 5));
    EXPECT_FALSE(form.Frame()->GetTyp().Contains(ftLeft));

    // The sample shows the frame's top line and no left line.
    const QImage shown = Driver.Grab(&form);
    // The grab is of the whole form, so the sample's place is added. The sample frame's top left
    // corner is taken to be at 40, 20 within it.
    const TPoint box = Point(form.SamplePB->GetLeft() + 40, form.SamplePB->GetTop() + 20);
    // Thirty pixels along the top edge is on the line, and thirty down the left edge is where a
    // left line would be.
    EXPECT_EQ(shown.pixelColor(box.X + 30, box.Y), QColor(Qt::black));
    EXPECT_NE(shown.pixelColor(box.X, box.Y + 30), QColor(Qt::black));
}

TEST_F(ObjectDialogs, FrameEditorShowsTheGivenFrame)
{
    TzmoFrameEditorForm form(nullptr);
    // Set before Show, so the buttons and boxes can only be right if the form reads the frame when
    // it comes up.
    form.Frame()->SetTyp({ftLeft, ftBottom});
    form.Frame()->SetWidth(2);
    form.Frame()->SetDropShadow(true);
    form.Show();
    EXPECT_TRUE(form.FrameLeftB->GetDown());
    EXPECT_TRUE(form.FrameBottomB->GetDown());
    EXPECT_FALSE(form.FrameTopB->GetDown());
    EXPECT_TRUE(form.ShadowB->GetDown());
    EXPECT_EQ(form.FrameWidthCB->GetText(), "2");
    // No shadow width was set, so this is the value a new frame starts with.
    EXPECT_EQ(form.ShadowWidthCB->GetText(), "4");
}

TEST_F(ObjectDialogs, PictureEditorStatusLoadClipboardAndClear)
{
    TzmoPictureEditorForm form(nullptr);
    // A fixed size makes the stretch checks certain: the 40 x 30 picture fits into it, the one 900
    // wide cannot.
    form.SetClientSize(300, 250);
    form.Show();
    Driver.ProcessEvents();
    EXPECT_EQ(form.StatusBar->GetSimpleText(), "Empty");

    // Loading through the open dialog, whose filter lists the picture kinds.
    const String small = SaveBitmap("small.bmp", 40, 30);
    String filter;
    // Takes the place of the open dialog: it notes the filter, names the file and answers OK as a
    // user would.
    SetDialogHandler([&](TDialogRequest& Request) {
        auto* dialog = static_cast<TOpenDialog*>(Request.Dialog);
        filter = dialog->GetFilter();
        dialog->SetFileName(small);
        return Integer(mrOk);
    });
    form.LoadB->Click();
    EXPECT_EQ(filter, "Pictures (*.bmp *.jpg *.ico *.wmf *.emf)|*.bmp;*.jpg;*.ico;*.wmf;*.emf|All files|*.*");
    EXPECT_EQ(form.StatusBar->GetSimpleText(), "40 x 30");
    EXPECT_FALSE(form.Image->GetStretch());

    // A file of an unknown kind raises and keeps the picture.
    for (const char* name : {"notes.txt", "drawing.wmf"}) {
        // One file has an ending the filter does not list; the other has a listed one, but its
        // content is no metafile. Both must fail, and the width of 40 shows that the earlier
        // picture is still there.
        QFile file(Dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        file.close();
        EXPECT_THROW(form.LoadPicture(file.fileName()), Exception) << name;
        EXPECT_EQ(form.Image->GetPicture()->GetWidth(), 40) << name;
    }

    // Clearing between copy and paste shows that the clipboard holds a picture of its own, not the
    // one in the form.
    form.CopyB->Click();
    form.ClearB->Click();
    EXPECT_EQ(form.StatusBar->GetSimpleText(), "Empty");
    form.PasteB->Click();
    EXPECT_EQ(form.StatusBar->GetSimpleText(), "40 x 30");

    form.LoadPicture(SaveBitmap("large.bmp", 900, 20));
    EXPECT_EQ(form.StatusBar->GetSimpleText(), "900 x 20");
    EXPECT_TRUE(form.Image->GetStretch());

    // The metafiles the filter offers load too.
    for (const char* name : {"metafile_emf/shapes.emf", "metafile_wmf/shapes_placeable.wmf"}) {
        // The macro must be a string literal, since the slash is joined to it when compiling.
        form.LoadPicture(QStringLiteral(CJ_METAFILE_SAMPLES "/") + QLatin1String(name));
        EXPECT_EQ(form.StatusBar->GetSimpleText(), "192 x 96") << name;
    }
}

TEST_F(ObjectDialogs, PictureEditorToolButtonsCloseWithOkAndCancel)
{
    // Pointers to the form's members let one loop press either button on a new form.
    for (const auto& [button, result] : {std::pair{&TzmoPictureEditorForm::OkB, mrOk},
                                         std::pair{&TzmoPictureEditorForm::CancelB, mrCancel}}) {
        TzmoPictureEditorForm form(nullptr);
        Driver.OnModal([&](TCustomForm&) { (form.*button)->Click(); });
        EXPECT_EQ(form.ShowModal(), result);
    }
    // The last handler refers to a form that is already gone.
    Driver.OnModal(nullptr);
}

TEST_F(ObjectDialogs, StringsEditorClosesWithCtrlEnterAndEsc)
{
    const struct {
        Word Key;
        TShiftState Shift;
        TModalResult Result;
    } cases[] = {{VK_RETURN, {ssCtrl}, mrOk}, {VK_ESCAPE, {}, mrCancel}};
    for (const auto& c : cases) {
        TzmoStringsEditorForm form(nullptr);
        form.Memo->GetLines()->SetText("first\nsecond\n");
        EXPECT_FALSE(form.Memo->GetWordWrap());
        Driver.OnModal([&](TCustomForm&) {
            // The memo takes the focus first, so the keys meet the control that could also treat
            // them as typing.
            form.Memo->SetFocus();
            Driver.PressKey(c.Key, c.Shift);
        });
        EXPECT_EQ(form.ShowModal(), c.Result);
        // The break after "second" only ends that line, so the text counts as two. A Return taken
        // as typing would add a third.
        EXPECT_EQ(form.Memo->GetLines()->GetCount(), 2) << "the key adds no line";
    }
    Driver.OnModal(nullptr);
}

TEST_F(BandDialogs, DataBandEditorListsTheDataSetsAfterNotAssigned)
{
    // Starts from Zeta with a count of 5, so both the selection and the count have something to
    // show on opening.
    Band->SetDataSet(Report->GetDataset("Zeta"));
    Band->SetRowCount(5);
    TzmoDataBandEditorForm form(nullptr);
    form.DataBand = Band;
    QStringList rows;
    Integer selected = -1, count = -1;
    EXPECT_EQ(Show(form, [&] {
                  // What the form shows on opening is read first, because the steps after it
                  // change the selection and the count.
                  for (Integer i = 0; i < form.DatasetsLB->GetItems()->GetCount(); ++i)
                      rows << form.DatasetsLB->GetItems()->GetStrings(i);
                  selected = form.DatasetsLB->GetItemIndex();
                  count = form.RecordsUD->GetPosition();
                  // Picking a data set starts the count again.
                  form.DatasetsLB->SetItemIndex(1);
                  // The index is set from code, so the click handler is called by hand. It puts
                  // the count back from 5 to 0, and that is what OK writes.
                  form.DatasetsLB->OnClick(form.DatasetsLB);
                  form.SetModalResult(mrOk);
              }),
              mrOk);
    EXPECT_EQ(rows, (QStringList{"[not assigned]", "Alpha", "Zeta"}));
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(Band->GetDataSet(), Report->GetDataset("Alpha"));
    EXPECT_EQ(Band->GetRowCount(), 0);

    // The first row clears the data set; a typed count is taken.
    TzmoDataBandEditorForm again(nullptr);
    again.DataBand = Band;
    Show(again, [&] {
        again.DatasetsLB->SetItemIndex(0);
        again.DatasetsLB->OnClick(again.DatasetsLB);
        // Typed after the click, since picking a row would start the count again.
        again.RecordsE->SetText("7");
        // No modal result is set here; the double click has to accept the dialog by itself.
        again.DatasetsLB->OnDblClick(again.DatasetsLB);
    });
    EXPECT_EQ(Band->GetDataSet(), nullptr);
    EXPECT_EQ(Band->GetRowCount(), 7);

    // Cancel writes nothing.
    TzmoDataBandEditorForm cancelled(nullptr);
    cancelled.DataBand = Band;
    // Zeta is selected but nothing accepts the dialog, so the band must keep the empty data set
    // from the step before.
    Show(cancelled, [&] { cancelled.DatasetsLB->SetItemIndex(2); });
    EXPECT_EQ(Band->GetDataSet(), nullptr);
}

TEST_F(BandDialogs, GroupConditionRoundTripsThroughTheRadioItOpensOn)
{
    // The third condition is written like a field, but the report has no data set called Other. It
    // must open as an expression and come back unchanged, not be forced onto a known data set.
    const struct {
        const char* Condition;
        bool ByField;
        const char* DataSet;
        const char* Field;
    } cases[] = {
        {"Alpha.\"Amount\"", true, "Alpha", "Amount"},
        {"[Date] + 1", false, "", ""},
        {"Other.\"Name\"", false, "", ""},
    };
    for (const auto& c : cases) {
        Group->Condition = QString::fromUtf8(c.Condition);
        TzmoGroupEditorForm form(nullptr);
        form.GroupHeader = Group;
        Show(form, [&] {
            EXPECT_EQ(form.DataFieldRB->GetChecked(), c.ByField) << c.Condition;
            // The two ways exclude each other: the controls of the one not chosen are disabled.
            EXPECT_EQ(form.DataSetCB->GetEnabled(), c.ByField);
            EXPECT_EQ(form.ExpressionE->GetEnabled(), !c.ByField);
            if (c.ByField) {
                EXPECT_EQ(form.DataSetCB->GetText(), c.DataSet);
                EXPECT_EQ(form.DataFieldCB->GetText(), c.Field);
            } else {
                EXPECT_EQ(form.ExpressionE->GetText(), c.Condition);
            }
            // With the outline ticked, the condition itself becomes the outline text.
            form.OutlineCB->SetChecked(true);
            form.SetModalResult(mrOk);
        });
        EXPECT_EQ(Group->Condition, c.Condition);
        EXPECT_EQ(Group->OutlineText, c.Condition);
    }
}

TEST_F(BandDialogs, GroupEditorStartsAnEmptyConditionOnTheFirstDataSetAndWritesTheOptions)
{
    // Blanks alone count as no outline: the box opens unticked, and OK writes an empty text in
    // their place.
    Group->OutlineText = "  ";
    // Starts on and is switched off below, so the test sees an option cleared as well as options
    // set.
    Group->DrillDown = true;
    TzmoGroupEditorForm form(nullptr);
    form.GroupHeader = Group;
    String firstDataSet;
    Show(form, [&] {
        // The name is taken from the box, so the test does not depend on which data set comes
        // first.
        firstDataSet = form.DataSetCB->GetItems()->GetStrings(0);
        EXPECT_TRUE(form.DataFieldRB->GetChecked());
        EXPECT_FALSE(form.OutlineCB->GetChecked());
        EXPECT_TRUE(form.DrillCB->GetChecked());
        EXPECT_EQ(form.DataSetCB->GetItemIndex(), 0);
        EXPECT_EQ(form.DataFieldCB->GetItems()->GetCount(), 2);
        // The fields are Name and Amount, so index 0 is Name. With Alpha first, the condition
        // becomes Alpha."Name".
        form.DataFieldCB->SetItemIndex(0);
        form.KeepGroupTogetherCB->SetChecked(true);
        form.StartNewPageCB->SetChecked(true);
        form.ResetCB->SetChecked(true);
        form.DrillCB->SetChecked(false);
        form.SetModalResult(mrOk);
    });
    EXPECT_EQ(Group->Condition, firstDataSet + ".\"Name\"");
    EXPECT_TRUE(Group->KeepTogether);
    EXPECT_TRUE(Group->StartNewPage);
    EXPECT_TRUE(Group->ResetPageNumbers);
    EXPECT_FALSE(Group->DrillDown);
    EXPECT_EQ(Group->OutlineText, "");
}
