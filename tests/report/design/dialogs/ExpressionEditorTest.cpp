// The expression editor behind the designer's InsertExpression: the text
// it answers, the data tree's items put at the caret by a double click or
// a drop, and the data tree's place kept between openings.
#include "EditorDialogsFixture.h"
#include "zmoClassBands.h"
#include "zmoClassMemo.h"
#include "zmoDataTree.h"
#include "zmoEditExpr.h"
#include "zmoEditMemo.h"

namespace {

// Opens the expression editor through the designer's InsertExpression and works in it from
// OnDialog. That call is modal: OnDialog has to be set before it, runs during it, and the text
// answered is checked after it returns. A test that opens the editor twice gives OnDialog a new
// handler in between. The data tree inside the editor is driven with real mouse events, and its
// items end up in ExprMemo, whose text becomes the answer.
class ExpressionEditor : public EditorDialogsFixture {};

} // namespace

TEST_F(ExpressionEditor, OkAnswersTheEditedTextEscNothing)
{
    Design([&](TzmoDesignerForm& Form) {
        OnDialog = [](TCustomForm& Dialog) {
            auto& editor = dynamic_cast<TzmoExprEditorForm&>(Dialog);
            EXPECT_EQ(editor.ExprMemo->GetText(), QStringLiteral("[Date]"));
            editor.ExprMemo->SetText(QStringLiteral("[Date] + 1"));
            editor.OkB->Click();
        };
        EXPECT_EQ(Form.InsertExpression(QStringLiteral("[Date]")), QStringLiteral("[Date] + 1"));
        // Esc closes the editor while its text box has the focus.
        OnDialog = [&](TCustomForm& Dialog) {
            auto& editor = dynamic_cast<TzmoExprEditorForm&>(Dialog);
            editor.ExprMemo->SetText(QStringLiteral("lost"));
            Driver.ProcessEvents();
            // The key goes to whatever has the focus, so Esc proves nothing here unless the text
            // box really has it.
            ASSERT_TRUE(editor.ExprMemo->Focused());
            Driver.PressKey(VK_ESCAPE);
            EXPECT_EQ(editor.GetModalResult(), mrCancel);
            EXPECT_EQ(editor.ExprMemo->GetText(), QStringLiteral("lost")) << "the key types nothing";
        };
        // Cancelling answers an empty string, neither the text passed in nor the one typed.
        EXPECT_EQ(Form.InsertExpression(QStringLiteral("[Date]")), String());
        EXPECT_EQ(Driver.ModalCaptions.back(), QStringLiteral("Expression Editor"));
    });
}

TEST_F(ExpressionEditor, DataTreeItemsLandAtTheCaret)
{
    Design([&](TzmoDesignerForm& Form) {
        OnDialog = [&](TCustomForm& Dialog) {
            auto& editor = dynamic_cast<TzmoExprEditorForm&>(Dialog);
            TzmoDataTreeForm* tree = editor.DataTree();
            EXPECT_EQ(tree->HintPanel->GetHeight(), 60);
            tree->SetActiveTab(TzmoDataTreeForm::VariablesTab);
            TTreeView* view = tree->VariablesTree;
            EXPECT_EQ(view->GetParent()->GetParent(), editor.Panel) << "the tabs live in the dialog";
            // The tree can open scrolled to where it was last left, so it is brought back to its
            // first row before rows are looked up by place.
            view->SetTopItem(view->Items()->GetFirstNode());
            TTreeNode* page = FindNode(view, QStringLiteral("Page#"));
            ASSERT_TRUE(page);
            // Position 2 in "1 + 2" lies after "1 ", so the item goes between that and "+ 2",
            // which gives "1 <Page#>+ 2".
            editor.ExprMemo->SetSelStart(2);
            Driver.DoubleClick(view, ShownAt(page));
            EXPECT_EQ(editor.ExprMemo->GetText(), QStringLiteral("1 <Page#>+ 2"));
            Driver.ProcessEvents();
            EXPECT_TRUE(editor.ExprMemo->Focused());

            // A drop inserts at the caret too, wherever the pointer is.
            TTreeNode* line = FindNode(view, QStringLiteral("Line#"));
            editor.ExprMemo->SetSelStart(0);
            const TPoint start = ShownAt(line);
            // The mouse events of the drag all go to the tree, so the point over the memo is
            // turned into the tree's coordinates.
            const TPoint target = view->ScreenToClient(editor.ExprMemo->ClientToScreen(Point(30, 10)));
            Driver.MouseDown(view, start);
            // A drag begins once the pointer has moved away from where it was pressed, hence a
            // short move first and then the one to the memo.
            Driver.MouseMove(view, Point(start.X + 10, start.Y + 10), TShiftState{ssLeft});
            Driver.MouseMove(view, target, TShiftState{ssLeft});
            Driver.MouseUp(view, target);
            // The caret was put at 0 and the pointer let go at 30, 10 in the memo. The text went
            // to the caret.
            EXPECT_EQ(editor.ExprMemo->GetText(), QStringLiteral("<Line#>1 <Page#>+ 2"));

            // Only the dialog's own tree, with an item that gives a text.
            bool accept = true;
            auto* designerTree = static_cast<TzmoDataTreeForm*>(Form.DataTree);
            // The designer's own tree is the same kind of control, so the handler has to tell the
            // two apart by instance. The flag starts true, so a handler that left it alone would
            // fail.
            editor.ExprMemo->OnDragOver(editor.ExprMemo, designerTree->VariablesTree, 1, 1, dsDragMove, accept);
            EXPECT_FALSE(accept);
            view->SetSelected(view->Items()->GetFirstNode());
            editor.ExprMemo->OnDragOver(editor.ExprMemo, view, 1, 1, dsDragMove, accept);
            EXPECT_FALSE(accept) << "a folder has no text";
            editor.OkB->Click();
        };
        EXPECT_EQ(Form.InsertExpression(QStringLiteral("1 + 2")), QStringLiteral("<Line#>1 <Page#>+ 2"));
    });
}

TEST_F(ExpressionEditor, TheDataTreeKeepsItsTabAndTopRow)
{
    // More rows than the tree shows, so that the fourth can be the top one.
    for (Integer i = 1; i <= 40; ++i)
        Report->Variables()->Add()->Name = QStringLiteral("V%1").arg(i);
    Design([&](TzmoDesignerForm& Form) {
        OnDialog = [](TCustomForm& Dialog) {
            TzmoDataTreeForm* tree = dynamic_cast<TzmoExprEditorForm&>(Dialog).DataTree();
            // Rows count from 0, so 3 makes the fourth row the top one. The handler presses no
            // button, and the state is kept even so.
            tree->SetTreeState(TzmoDataTreeForm::VariablesTab, 3);
        };
        Form.InsertExpression(String());
        // Neither -1 is a value the check accepts, so a second handler that never ran would show
        // up.
        Integer tab = -1;
        Integer top = -1;
        OnDialog = [&](TCustomForm& Dialog) {
            dynamic_cast<TzmoExprEditorForm&>(Dialog).DataTree()->GetTreeState(tab, top);
        };
        Form.InsertExpression(String());
        EXPECT_EQ(tab, TzmoDataTreeForm::VariablesTab);
        EXPECT_EQ(top, 3);
        // The caller owns the store it is given and frees it here.
        std::unique_ptr<TCustomIniFile> store(Report->GetIniFile());
        EXPECT_TRUE(store->ValueExists(QStringLiteral("Form4.TzmoExprEditorForm"), QStringLiteral("Width")));
    });
}

// The text editor's Insert Expression: a variable double-clicked in the
// expression editor comes back into the text in the memo's brackets.
TEST_F(ExpressionEditor, TheTextEditorInsertsWhatItAnswers)
{
    auto* page = new TzmoReportPage(Report.get());
    page->SetName(QStringLiteral("Page1"));
    auto* band = new TzmoReportTitle(page);
    band->SetName(QStringLiteral("ReportTitle1"));
    auto* memo = new TzmoMemoView(band);
    memo->SetName(QStringLiteral("Memo1"));
    memo->SetText(QStringLiteral("Page "));
    String text;
    Design([&](TzmoDesignerForm& Form) {
        // One handler serves two dialogs, one inside the other. The text editor comes first and
        // takes the lower part; its ExprB opens the expression editor, which enters this handler
        // again and takes the upper part. When that closes, the lower part goes on to OkB.
        OnDialog = [&](TCustomForm& Dialog) {
            if (auto* editor = dynamic_cast<TzmoExprEditorForm*>(&Dialog)) {
                TTreeView* view = editor->DataTree()->VariablesTree;
                editor->DataTree()->SetActiveTab(TzmoDataTreeForm::VariablesTab);
                view->SetTopItem(view->Items()->GetFirstNode());
                Driver.DoubleClick(view, ShownAt(FindNode(view, QStringLiteral("Page#"))));
                editor->OkB->Click();
                return;
            }
            auto& memoEditor = dynamic_cast<TzmoMemoEditorForm&>(Dialog);
            memoEditor.ExprB->Click();
            memoEditor.OkB->Click();
        };
        const auto memoEditor = std::make_unique<TzmoMemoEditorForm>(&Form);
        memoEditor->MemoView = memo;
        // The text is read from the form after it has closed, while the pointer still keeps it
        // alive.
        if (memoEditor->ShowModal() == mrOk)
            text = memoEditor->Text;
    });
    // The tree puts Page# into an expression as <Page#>, but the text must get [Page#], not
    // [<Page#>]. Trimming drops the blank at the end of "Page ".
    EXPECT_EQ(text.trimmed(), QStringLiteral("[Page#]Page")) << "at the caret, brackets not doubled";
}
