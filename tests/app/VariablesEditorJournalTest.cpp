// The variables editor as the bookkeeper meets it in "Show template": a new
// category and variable with its expression, listed by the data tree after
// OK and dropped onto the page footer; the style editor stays shut there.
#include "ControlPlaces.h"
#include "JournalReportFixture.h"

#include "Math.h"
#include "zmoClassVariables.h"
#include "zmoDataTree.h"
#include "zmoDesgn.h"
#include "zmoDesgnCtrls.h"
#include "zmoDesgnWorkspace.h"
#include "zmoEditVar.h"

namespace {

// Adds tree helpers to the journal fixture. In the tests the dialog handler is set before
// WithPreview runs, as the editor opens inside it; results are copied to locals and checked after
// the windows have closed.
class VariablesEditorJournalTest : public JournalReportTest {
protected:
    // The item list is flat, so a variable below a category is found without descending. Texts
    // must match exactly, the first match wins, and nullptr means none.
    static TTreeNode* Find(TTreeView* Tree, const String& Text)
    {
        for (Integer i = 0; i < Tree->Items()->Count(); ++i)
            if (Tree->Items()->Item(i)->Text == Text)
                return Tree->Items()->Item(i);
        return nullptr;
    }
    // F2 on the selected node, the text typed, Enter.
    void RenameSelected(TTreeView* Tree, const String& Text)
    {
        Driver.PressKey(VK_F2);
        ASSERT_TRUE(Tree->IsEditing());
        // Selecting all makes the typed text replace the old name instead of joining it.
        Tree->Editor()->SelectAll();
        Driver.CommitText(Text);
        Driver.PressKey(VK_RETURN);
    }
};

} // namespace

TEST_F(VariablesEditorJournalTest, NewVariableReachesTheDataTreeAndThePage)
{
    ShowJournal(5);
    String dropped;
    // Starts as the wrong answer, so a designer that never opens fails the check at the end.
    bool stylesEnabled = true;
    OnDialog = [&](TCustomForm& Dialog) {
        auto& editor = dynamic_cast<TzmoVarEditorForm&>(Dialog);
        EXPECT_EQ(editor.VarTree->Items()->GetFirstNode()->Text, QStringLiteral(u"(没有定义变量)"));
        Driver.PressKey(VK_INSERT);
        RenameSelected(editor.VarTree, QStringLiteral("合计"));
        // Insert on the renamed category creates the variable below it, as the parent check later
        // confirms.
        Driver.PressKey(VK_INSERT);
        RenameSelected(editor.VarTree, QStringLiteral("税率"));
        editor.ExprMemo->SetFocus();
        Driver.TypeText(QStringLiteral("0.17"));
        editor.OkB->Click();
    };
    WithPreview(
        [&](TzmoPreviewForm& Preview) { Preview.HiddenMenu->GetItems()->Items(0)->Click(); },
        [&](TzmoDesignerForm& Designer) {
            stylesEnabled = static_cast<TMenuItem*>(Designer.FindComponent(QStringLiteral("ReportStylesMI")))->GetEnabled();
            static_cast<TMenuItem*>(Designer.FindComponent(QStringLiteral("VariablesMI")))->Click();
            auto* tree = dynamic_cast<TzmoDataTreeForm*>(Designer.DataTree);
            tree->SetActiveTab(TzmoDataTreeForm::VariablesTab);
            TTreeNode* rate = Find(tree->VariablesTree, QStringLiteral("税率"));
            ASSERT_NE(rate, nullptr) << "the data tree lists the new variable";
            EXPECT_EQ(rate->Parent()->Text, QStringLiteral("合计"));
            EXPECT_TRUE(Designer.GetModified());
            EXPECT_EQ(VarToStr(Designer.Report->Variables()->GetVariable(QStringLiteral("税率"))),
                      QStringLiteral("0.17"));

            tree->VariablesTree->SetSelected(rate);
            // Scrolls the node into view, since the drag has to start from a point the mouse can
            // press.
            tree->VariablesTree->SetTopItem(rate);
            TzmoComponent* footer = Designer.Report->FindObject(QStringLiteral("PageFooter1"));
            ASSERT_NE(footer, nullptr);
            TzmoDesignerWorkspace* space = Designer.Workspace();
            // Report units times the scale give workspace pixels; the 10 units reach inside the
            // footer. With a top of 1000 and a scale of 0.5 this is 505, and scrolling to 405
            // leaves the spot 100 pixels below the upper edge.
            const Integer footerY = Integer(Round((footer->AbsTop() + 10) * space->Scale));
            Designer.ScrollBox->GetVertScrollBar()->SetPosition(std::max(0, footerY - 100));
            Driver.ProcessEvents();
            TTreeView* view = tree->VariablesTree;
            const TPoint start = ShownAt(rate);
            // The events of the drag all go to the tree that was pressed, so the drop point is
            // converted to its coordinates, and only after the scrolling has settled.
            const TPoint end = view->ScreenToClient(space->ClientToScreen(TPoint(100, footerY)));
            Driver.MouseDown(view, start);
            // A short first move with the button down lets the drag begin before the jump to the
            // footer.
            Driver.MouseMove(view, TPoint(start.X + 10, start.Y + 10), {ssLeft});
            Driver.MouseMove(view, end, {ssLeft});
            Driver.MouseUp(view, end);
            for (TzmoComponent* object : footer->Objects())
                if (auto* memo = ObjectCast<TzmoMemoView>(object); memo && memo->GetText().contains(u'税'))
                    dropped = memo->GetText().trimmed();
            // Queued before closing, because the changed design makes Close ask whether to save.
            Driver.AnswerMessageBoxes({IDNO});
            Designer.Close();
        });
    EXPECT_FALSE(stylesEnabled) << "the template's designer may not change report options";
    EXPECT_EQ(dropped, QStringLiteral("[税率]"));
}

TEST_F(VariablesEditorJournalTest, TheStyleEditorStaysShutOnThePreviewPage)
{
    ShowJournal(5);
    bool enabled = true;
    bool opened = false;
    OnDialog = [&](TCustomForm&) { opened = true; };
    WithPreview([&](TzmoPreviewForm& Preview) { Driver.Click(Preview.DesignerB, TPoint(5, 5)); },
                [&](TzmoDesignerForm& Designer) {
                    auto* styles = static_cast<TMenuItem*>(Designer.FindComponent(QStringLiteral("ReportStylesMI")));
                    enabled = styles->GetEnabled();
                    // Calls the command directly, past the disabled menu item, so the command
                    // itself must refuse.
                    Designer.ReportStylesCmdExecute();
                    Designer.Close();
                });
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(opened);
}
