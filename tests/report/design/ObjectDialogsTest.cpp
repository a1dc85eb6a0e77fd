// The small editor dialogs of report objects: the frame editor's actions,
// the picture editor's status, loading and clipboard, and the keys of the
// lines editor.
#include "Clipbrd.h"
#include "GuiDriver.h"
#include "zmoDesgnCtrls.h"
#include "zmoEditFrame.h"
#include "zmoEditPicture.h"
#include "zmoEditStrings.h"
#include "zmoReportLibrary.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test builds its dialog as a local, so the dialog is gone by the time TearDown runs. What
// the fixture supplies is the driver, a scratch folder and the search for picker popups.
class ObjectDialogs : public ::testing::Test {
protected:
    void SetUp() override { InitializeReportLibrary(); }
    void TearDown() override
    {
        // Removes popups a test left open, such as the line style picker, or a colour picker when
        // an assertion ends the test early. Counting down keeps the indexes still to visit valid
        // while each delete shortens the list of forms.
        for (Integer i = Screen->FormCount() - 1; i >= 0; --i)
            if (auto* popup = ObjectCast<TzmoPopupForm>(Screen->Forms(i)))
                delete popup;
    }
    // The picker dropped down last.
    template <class Selector>
    Selector* OpenPicker()
    {
        Driver.ProcessEvents();
        // The search starts at the highest index and accepts a popup only if one of its direct
        // children is a Selector, so popups holding another kind of picker are passed over.
        for (Integer i = Screen->FormCount() - 1; i >= 0; --i)
            if (auto* popup = ObjectCast<TzmoPopupForm>(Screen->Forms(i)))
                for (Integer c = 0; c < popup->ControlCount(); ++c)
                    if (auto* selector = ObjectCast<Selector>(popup->Controls(c)))
                        return selector;
        // This records a failure but does not end the test, so callers have to assert on the
        // result before using it.
        ADD_FAILURE() << "no picker";
        return nullptr;
    }
    String SaveBitmap(const char* Name, Integer Width, Integer Height)
    {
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

} // namespace

TEST_F(ObjectDialogs, FrameEditorActsOnEveryTagAndShowsTheFrameAgain)
{
    TzmoFrameEditorForm form(nullptr);
    form.Show();
    // The pointer is fetched once and read to the end of the test, so the dialog has to edit this
    // same frame in place.
    TzmoFrame* frame = form.Frame();
    const auto lines = [&] {
        return std::array<bool, 4>{frame->GetTyp().Contains(ftTop), frame->GetTyp().Contains(ftBottom),
                                   frame->GetTyp().Contains(ftLeft), frame->GetTyp().Contains(ftRight)};
    };
    const auto buttons = [&] {
        // Same order as in lines (top, bottom, left, right), so that one expected array serves for
        // both the frame and the buttons.
        return std::array<bool, 4>{form.FrameTopB->GetDown(), form.FrameBottomB->GetDown(),
                                   form.FrameLeftB->GetDown(), form.FrameRightB->GetDown()};
    };
    // The clicks build on each other: Top gives top, Left adds left, and the second Top takes top
    // away and leaves left alone. All then sets the four sides, Right removes one of them, No
    // clears the rest and Bottom starts again from nothing.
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

    // A decimal comma is accepted as well: "1,5" becomes 1.5 in the frame and in its top line, and
    // the box is rewritten with a point.
    form.FrameWidthCB->SetText("1,5");
    form.ControlClick(form.FrameWidthCB);
    EXPECT_EQ(frame->GetWidth(), 1.5);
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
        TColor (TzmoFrame::*Read)() const;
    } colors[] = {{form.FrameColorB, 70, &TzmoFrame::GetColor}, {form.ShadowColorB, 110, &TzmoFrame::GetShadowColor}};
    for (const auto& c : colors) {
        c.Button->Click();
        auto* picker = OpenPicker<TzmoColorSelector>();
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->GetTag(), c.Tag);
        picker->SetColor(clRed);
        // The handler is called by hand with the picker as sender, in place of a user's choice.
        picker->OnColorChanged(picker);
        EXPECT_EQ((frame->*c.Read)(), clRed);
        // Deleting the popup leaves no earlier colour picker for the next round's search to find.
        delete picker->GetPopupForm();
    }
    EXPECT_EQ(frame->LeftLine()->GetColor(), clRed);
    form.FrameStyleB->Click();
    auto* styles = OpenPicker<TzmoLineSelector>();
    ASSERT_TRUE(styles);
    EXPECT_EQ(styles->GetTag(), 80);
    styles->SetStyle(fsDouble);
    styles->OnStyleChanged(styles);
    EXPECT_EQ(frame->GetStyle(), fsDouble);
    EXPECT_EQ(frame->BottomLine()->GetStyle(), fsDouble);
}

TEST_F(ObjectDialogs, FrameEditorShowsTheGivenFrame)
{
    TzmoFrameEditorForm form(nullptr);
    form.Frame()->SetTyp({ftLeft, ftBottom});
    form.Frame()->SetWidth(2);
    form.Frame()->SetDropShadow(true);
    form.Show();
    EXPECT_TRUE(form.FrameLeftB->GetDown());
    EXPECT_TRUE(form.FrameBottomB->GetDown());
    EXPECT_FALSE(form.FrameTopB->GetDown());
    EXPECT_TRUE(form.ShadowB->GetDown());
    EXPECT_EQ(form.FrameWidthCB->GetText(), "2");
    // No shadow width is set in this test, so 4 is the one the frame starts with.
    EXPECT_EQ(form.ShadowWidthCB->GetText(), "4");
}

TEST_F(ObjectDialogs, PictureEditorStatusLoadClipboardAndClear)
{
    TzmoPictureEditorForm form(nullptr);
    // The size matters for the stretch checks: 40 x 30 fits in this client area and is shown
    // unstretched, while a width of 900 exceeds 300 and turns stretching on.
    form.SetClientSize(300, 250);
    form.Show();
    Driver.ProcessEvents();
    EXPECT_EQ(form.StatusBar->GetSimpleText(), "Empty");

    // Loading through the open dialog, whose filter lists the picture kinds.
    const String small = SaveBitmap("small.bmp", 40, 30);
    String filter;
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
        // The first name has an extension the filter does not list; the second has a listed one
        // but holds plain text. Both have to throw.
        QFile file(Dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        // Closing flushes the text to disk before the editor reads the file.
        file.close();
        EXPECT_THROW(form.LoadPicture(file.fileName()), Exception) << name;
        EXPECT_EQ(form.Image->GetPicture()->GetWidth(), 40) << name;
    }

    form.CopyB->Click();
    // The picture is cleared between copy and paste, so the 40 x 30 seen afterwards can only have
    // come from the clipboard.
    form.ClearB->Click();
    EXPECT_EQ(form.StatusBar->GetSimpleText(), "Empty");
    form.PasteB->Click();
    EXPECT_EQ(form.StatusBar->GetSimpleText(), "40 x 30");

    form.LoadPicture(SaveBitmap("large.bmp", 900, 20));
    EXPECT_EQ(form.StatusBar->GetSimpleText(), "900 x 20");
    EXPECT_TRUE(form.Image->GetStretch());
}

TEST_F(ObjectDialogs, PictureEditorToolButtonsCloseWithOkAndCancel)
{
    // Pointers to members name the buttons because each round makes a new form.
    for (const auto& [button, result] : {std::pair{&TzmoPictureEditorForm::OkB, mrOk},
                                         std::pair{&TzmoPictureEditorForm::CancelB, mrCancel}}) {
        TzmoPictureEditorForm form(nullptr);
        Driver.OnModal([&](TCustomForm&) { (form.*button)->Click(); });
        EXPECT_EQ(form.ShowModal(), result);
    }
    // The handler refers to a form that no longer exists, so it is removed.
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
            // The key press is meant for the memo, so the memo takes the focus first.
            form.Memo->SetFocus();
            Driver.PressKey(c.Key, c.Shift);
        });
        EXPECT_EQ(form.ShowModal(), c.Result);
        // The text ends in a line break yet counts as two lines; a Ctrl+Enter that also reached
        // the memo as a plain Enter would make it three.
        EXPECT_EQ(form.Memo->GetLines()->GetCount(), 2) << "the key adds no line";
    }
    Driver.OnModal(nullptr);
}
