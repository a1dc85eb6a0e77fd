// The component editors that work through the designer window: a picture
// edited into the designer's picture cache, a dialog control's click
// handler written into the code page, and the palette's categories.
#include "DesignerFixture.h"
#include "StdCtrls.h"
#include "zmoClassDialog.h"
#include "zmoClassPages.h"
#include "zmoClassViews.h"
#include "zmoCodeUtils.h"
#include "zmoDesgnEditors.h"
#include "zmoEditPicture.h"
#include "zmoPreviewPages.h"

namespace {

// A dialog control with a click event, as the dialog controls of a report
// would have.
class TEditorsTestButton : public TzmoDialogControl {
    T_CLASS(TEditorsTestButton, TzmoDialogControl)
public:
    explicit TEditorsTestButton(TComponent* AOwner) : TzmoDialogControl(AOwner) { SetControl(new TButton(nullptr)); }
    static void PublishProperties(TPropPublisher& p)
    {
        // The field is a plain String, so the type name is what marks the property as an event.
        p.Add("OnClick", &TEditorsTestButton::OnClick, &TEditorsTestButton::OnClick).TypeName("TzmoNotifyEvent");
    }
    // Name of the script procedure that handles the click; empty while there is none.
    String OnClick;
};

// Builds a report with one page holding a picture and one dialog page holding a button. The
// objects belong to their owners, from the report downwards, so the raw pointers here are never
// deleted. Their names matter: "Button1" is the source of the handler name "Button1OnClick".
class ComponentEditorsInDesigner : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        Report->ScriptLanguage = QStringLiteral("PascalScript");
        Page = new TzmoReportPage(Report.get());
        Page->SetName(QStringLiteral("Page1"));
        Picture = new TzmoPictureView(Page);
        Picture->SetName(QStringLiteral("Picture1"));
        Dialog = new TzmoDialogPage(Report.get());
        Dialog->SetName(QStringLiteral("Dialog1"));
        Button = new TEditorsTestButton(Dialog);
        Button->SetName(QStringLiteral("Button1"));
    }
    // Opens the designer; Look runs in it, Answer in each dialog it opens.
    void Design(std::function<void(TzmoDesignerForm&)> Look, std::function<void(TCustomForm&)> Answer = {})
    {
        // One handler serves every modal window. Dialogs opened by an editor arrive while Look is
        // still running and are told apart by type. Look has to close the designer itself, or
        // DesignReport doesn't return.
        Driver.OnModal([&](TCustomForm& Form) {
            if (auto* designer = dynamic_cast<TzmoDesignerForm*>(&Form))
                Look(*designer);
            else if (Answer)
                Answer(Form);
        });
        Report->DesignReport();
        // The handler refers to this call's parameters, so it must not outlast them.
        Driver.OnModal(nullptr);
    }
    std::unique_ptr<TzmoComponentEditor> EditorOf(TzmoDesignerForm& Form, TzmoComponent* Object)
    {
        return zmoComponentEditors()->GetComponentEditor(Object, &Form, nullptr);
    }

    TzmoReportPage* Page = nullptr;
    TzmoPictureView* Picture = nullptr;
    TzmoDialogPage* Dialog = nullptr;
    TEditorsTestButton* Button = nullptr;
};

} // namespace

TEST_F(ComponentEditorsInDesigner, APictureConfirmedGoesIntoThePictureCache)
{
    TBitmap bitmap;
    bitmap.SetWidth(16);
    bitmap.SetHeight(9);
    // Shared by both lambdas: the first Edit is cancelled, then the value changes to mrOk before
    // the second.
    TModalResult answer = mrCancel;
    Design(
        [&](TzmoDesignerForm& Form) {
            auto editor = EditorOf(Form, Picture);
            EXPECT_FALSE(editor->Edit());
            // The dialog already held the bitmap when it was cancelled, so the view takes the
            // picture only on OK.
            EXPECT_EQ(Picture->GetPicture()->GetWidth(), 0);
            answer = mrOk;
            const Integer cached = Form.PictureCache()->Count();
            EXPECT_TRUE(editor->Edit());
            EXPECT_EQ(Picture->GetPicture()->GetWidth(), 16);
            EXPECT_EQ(Form.PictureCache()->Count(), cached + 1);
            // The index counts from 1: with an empty cache the first picture makes the count 1 and
            // gets index 1.
            EXPECT_EQ(Picture->ImageIndex, Form.PictureCache()->Count());
            Form.Close();
        },
        [&](TCustomForm& Form) {
            auto& dialog = dynamic_cast<TzmoPictureEditorForm&>(Form);
            dialog.Image->GetPicture()->SetGraphic(&bitmap);
            dialog.SetModalResult(answer);
        });
}

TEST_F(ComponentEditorsInDesigner, ADialogControlsClickHandlerIsInsertedOnceThenFound)
{
    Design([&](TzmoDesignerForm& Form) {
        // The handler needs a script with a main block to be inserted before; the next test shows
        // what happens without one.
        zmoGetEmptyScript(Form.CodeEditor()->GetLines(), Report->ScriptLanguage);
        Form.SetPage(Dialog);
        auto editor = EditorOf(Form, Button);
        ASSERT_TRUE(editor->HasEditor());
        EXPECT_TRUE(editor->Edit());
        EXPECT_EQ(Button->OnClick, "Button1OnClick");
        EXPECT_EQ(Form.Page, nullptr) << "the code page shows";
        TStrings* code = Form.CodeEditor()->GetLines();
        // The result is a line index from 0, so the handler stands at the very top of the script.
        EXPECT_EQ(zmoFindEventHandler(code, Report->ScriptLanguage, "Button1OnClick"), 0);
        EXPECT_EQ(Form.CodeEditor()->GetCaretPos(), Point(3, 3));
        const Integer lines = code->GetCount();
        // Leaves the code page again, so the check below proves that the second Edit switches back
        // by itself.
        Form.SetPage(Dialog);
        // False means nothing changed: the existing handler is only looked up, the line count
        // stays, and the caret goes to column 1 instead of 3.
        EXPECT_FALSE(editor->Edit());
        EXPECT_EQ(code->GetCount(), lines);
        EXPECT_EQ(Form.Page, nullptr);
        EXPECT_EQ(Form.CodeEditor()->GetCaretPos(), Point(1, 3));
        Form.Close();
    });
}

TEST_F(ComponentEditorsInDesigner, AScriptWithoutAPlaceLeavesTheClickHandlerEmpty)
{
    Design([&](TzmoDesignerForm& Form) {
        // A lone procedure without a main block offers no place for a handler.
        Form.CodeEditor()->GetLines()->SetText(QStringLiteral("procedure P;\nbegin\nend;\n"));
        EXPECT_THROW(EditorOf(Form, Button)->Edit(), Exception);
        // The property must not name a handler that was never written.
        EXPECT_EQ(Button->OnClick, String());
        Form.Close();
    });
}

TEST_F(ComponentEditorsInDesigner, OnlyCategoriesWithObjectsGetAPaletteButton)
{
    Design([&](TzmoDesignerForm& Form) {
        Form.SetPage(Page);
        QStringList hints;
        // Palette buttons are found among the components the form owns and recognised by their
        // hints.
        for (Integer i = 0; i < Form.GetComponentCount(); ++i)
            if (auto* button = ObjectCast<TToolButton>(Form.GetComponent(i)))
                hints << button->GetHint();
        EXPECT_EQ(hints.count("Draw"), 1);
        EXPECT_FALSE(hints.contains("Other objects"));
        Form.Close();
    });
}

TEST_F(ComponentEditorsInDesigner, APageOpensThePageOptionsUnlessItBelongsToASubreport)
{
    TModalResult answer = mrCancel;
    Integer dialogs = 0;
    Design(
        [&](TzmoDesignerForm& Form) {
            Form.SetPage(Page);
            auto editor = EditorOf(Form, Page);
            ASSERT_TRUE(editor->HasEditor());
            EXPECT_FALSE(editor->Edit());
            answer = mrOk;
            EXPECT_TRUE(editor->Edit());
            EXPECT_EQ(dialogs, 2);

            auto* subreport = new TzmoSubreport(Page);
            // The report owns this page as it does any other; only SetPage below ties it to the
            // subreport.
            auto* subPage = new TzmoReportPage(Report.get());
            subreport->SetPage(subPage);
            Form.SetPage(subPage);
            EXPECT_FALSE(EditorOf(Form, subPage)->Edit());
            // A cancelled dialog also makes Edit return false, so the unchanged count is what
            // proves that none opened.
            EXPECT_EQ(dialogs, 2);
            Form.Close();
        },
        [&](TCustomForm& Form) {
            ++dialogs;
            Form.SetModalResult(answer);
        });
}
