// The text object editor in the designer that the journal preview's Edit
// button opens: the title changed through the inspector's Memo row (text,
// Format tab, Highlight tab), kept with "Yes", shows in the preview and its
// PDF; in "Show template" an amount memo gets an inline number format.
#include "JournalReportFixture.h"

#include "zmoClassMemo.h"
#include "zmoCtrls.h"
#include "zmoDesgn.h"
#include "zmoDesgnWorkspace.h"
#include "zmoEditFormat.h"
#include "zmoEditHighlight.h"
#include "zmoEditMemo.h"
#include "zmoInsp.h"
#include "zmoPrintDialog.h"
#include "zmoUnicodeCtrls.h"

#include <QFile>
#include <QProcess>
#include <QTabBar>

namespace {

const String NewTitle = QStringLiteral("现金日记帐 2016");

class TextEditorJournalTest : public JournalReportTest {
protected:
    void SetUp() override
    {
        JournalReportTest::SetUp();
        UsePdfPrinter();
    }

    // A memo chosen (as the report tree chooses it: the journal template has
    // shapes over the row memos), then the "…" of its Memo row in the
    // inspector clicked: the text object editor opens.
    void OpenTextEditor(TzmoDesignerForm& Designer, const char* Name)
    {
        TzmoComponent* memo = Designer.Report->FindObject(QString::fromLatin1(Name));
        ASSERT_NE(memo, nullptr);
        Designer.SelectedObjects()->Clear();
        Designer.SelectedObjects()->Add(memo);
        Designer.SelectionChanged(nullptr);
        Driver.ProcessEvents();
        auto* inspector = dynamic_cast<TzmoObjectInspector*>(Designer.Inspector);
        ASSERT_NE(inspector, nullptr);
        const Integer row = inspector->Rows.FindRow(QStringLiteral("Memo"));
        ASSERT_GE(row, 0) << inspector->ObjectsCB->GetText().toStdString();
        inspector->Box->GetVertScrollBar()->SetPosition(row * inspector->RowHeight());
        Driver.ProcessEvents();
        Driver.Click(inspector->PB, TPoint(20, row * inspector->RowHeight() + 4));
        Driver.Advance(GetDoubleClickTime() + 10);
        ASSERT_TRUE(inspector->EditBtn->GetVisible());
        Driver.Click(inspector->EditBtn, TPoint(5, 5));
    }
    void ClickTab(TPageControl* Pages, Integer Index)
    {
        QTabBar* bar = Pages->Widget()->findChild<QTabBar*>();
        const QPoint centre = bar->tabRect(Index).translated(bar->pos()).center();
        Driver.Click(Pages, TPoint(centre.x(), centre.y()));
        ASSERT_EQ(Pages->GetActivePageIndex(), Index);
    }
    // In the text editor: the new title typed over the text, Text as the
    // format's category, a highlight condition; OK.
    void EditTitle(TzmoMemoEditorForm& Editor)
    {
        Driver.PressKey('A', {ssCtrl});
        Driver.CommitText(NewTitle);

        ClickTab(Editor.PageControl1, 1);
        // The format editor's category list, first on its first group box.
        auto* categoryBox = dynamic_cast<TWinControl*>(Editor.FormatTS->Controls(0));
        ASSERT_NE(categoryBox, nullptr);
        auto* categories = dynamic_cast<TListBox*>(categoryBox->Controls(0));
        ASSERT_NE(categories, nullptr);
        categories->SetItemIndex(0);
        categories->OnClick(categories);

        ClickTab(Editor.PageControl1, 2);
        auto* condition = dynamic_cast<TzmoComboEdit*>(
            dynamic_cast<TWinControl*>(Editor.HighlightTS->Controls(0))->Controls(0));
        ASSERT_NE(condition, nullptr);
        condition->SetText(QStringLiteral("1 = 2"));
        Driver.Click(Editor.OkB, TPoint(5, 5));
    }

};

} // namespace

TEST_F(TextEditorJournalTest, TitleEditedInTheTextEditorReachesPreviewAndPdf)
{
    ShowJournal(5);
    String condition;
    bool edited = false;
    OnDialog = [&](TCustomForm& Form) {
        if (auto* editor = dynamic_cast<TzmoMemoEditorForm*>(&Form)) {
            edited = true;
            EditTitle(*editor);
        }
    };
    const String dump = DesignThenPrint([&](TzmoDesignerForm& Designer) {
        OpenTextEditor(Designer, "Memo12");
        auto* title = dynamic_cast<TzmoMemoView*>(Designer.Report->FindObject(QStringLiteral("Memo12")));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->GetText(), NewTitle + QStringLiteral("\r\n"));
        condition = title->GetHighlight()->GetCondition();
        EXPECT_TRUE(Designer.GetModified());
        Driver.AnswerMessageBoxes({IDYES});
        Designer.Close();
    });

    ASSERT_TRUE(edited);
    EXPECT_EQ(condition, u"1 = 2"_qs);
    const std::vector<TPreparedPage> pages = ParseDump(dump);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(std::find(pages[0].Texts.begin(), pages[0].Texts.end(), NewTitle), pages[0].Texts.end())
        << dump.toStdString();
    // The title memo is 128 pixels wide: " 2016" wraps into a second line
    // that its height clips, as on the preview page.
    const String text = PdfText();
    EXPECT_TRUE(text.contains(NewTitle.section(u' ', 0, 0))) << text.toStdString();
}

TEST_F(TextEditorJournalTest, InsertFormattingPutsTheFormatInsideTheAmountsBracket)
{
    ShowJournal(5);
    const String field = QStringLiteral(u"[zmoDBDataset1.\"收入金额\"]");
    String edited;
    Driver.OnModal([&](TCustomForm& Form) {
        if (auto* format = dynamic_cast<TzmoFormatEditorForm*>(&Form)) {
            format->CategoryLB->SetItemIndex(1);
            format->CategoryLB->OnClick(format->CategoryLB);
            format->FormatLB->SetItemIndex(2);
            format->FormatLB->OnClick(format->FormatLB);
            format->SeparatorE->SetText(QStringLiteral(","));
            Driver.Click(format->OkB, TPoint(5, 5));
        } else if (auto* editor = dynamic_cast<TzmoMemoEditorForm*>(&Form)) {
            ASSERT_TRUE(GetWideText(editor->M).startsWith(field));
            editor->M->SetSelStart(field.size());
            Driver.Click(editor->LocalFormatB, TPoint(5, 5));
            edited = GetWideText(editor->M);
            Driver.Click(editor->CancelB, TPoint(5, 5));
        } else if (auto* designer = dynamic_cast<TzmoDesignerForm*>(&Form)) {
            OpenTextEditor(*designer, "Memo4");
            Driver.AnswerMessageBoxes({IDNO});
            designer->Close();
        } else if (auto* preview = dynamic_cast<TzmoPreviewForm*>(&Form)) {
            Driver.Advance(60);
            Driver.ProcessEvents();
            preview->HiddenMenu->GetItems()->Items(0)->Click();
        }
    });
    Click(Form5->ToolButton1);
    Driver.OnModal(nullptr);
    EXPECT_TRUE(edited.startsWith(QStringLiteral(u"[zmoDBDataset1.\"收入金额\" #n%2,2n]"))) << edited.toStdString();
}
