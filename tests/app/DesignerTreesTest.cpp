// The designer's data and report trees as the bookkeeper meets them: the
// preview's Edit button opens the designer on the page shown, whose report
// tree lists its memos and picks and deletes them; "Show template" opens
// the template, whose data tree lists variables, functions and classes.
#include "ControlPlaces.h"
#include "JournalReportFixture.h"

#include "zmoDataTree.h"
#include "zmoDesgn.h"
#include "zmoDesgnCtrls.h"
#include "zmoDesgnWorkspace.h"
#include "Math.h"
#include "zmoPreview.h"
#include "zmoPreviewPages.h"
#include "zmoReportTree.h"

#include <algorithm>


namespace {

// Opens the designer from the journal's preview and works its trees with the mouse. The helpers
// turn nodes and workspace points into coordinates of the tree, since the mouse events are sent to
// that control.
class DesignerTreesTest : public JournalReportTest {
protected:
    // 打印预览 pressed; Designer runs in the designer window that InPreview
    // opens from the preview window.
    void FromPreview(const std::function<void(TzmoPreviewForm&)>& InPreview,
                     const std::function<void(TzmoDesignerForm&)>& Designer)
    {
        // One handler serves both windows. It is called first for the preview and again, nested
        // inside InPreview, when that opens the designer. What InPreview does after its click
        // therefore runs once the designer has closed.
        Driver.OnModal([&](TCustomForm& Form) {
            if (auto* designer = dynamic_cast<TzmoDesignerForm*>(&Form))
                return Designer(*designer);
            // Time and pending events go by first, so that InPreview meets a preview whose delayed
            // work has had a chance to run.
            Driver.Advance(60);
            Driver.ProcessEvents();
            // The cast is to a reference, so a modal form that is neither window raises
            // std::bad_cast instead of being passed over.
            InPreview(dynamic_cast<TzmoPreviewForm&>(Form));
        });
        Click(Form5->ToolButton1);
        // The handler holds references to this call's parameters and must be dropped before they
        // go out of scope.
        Driver.OnModal(nullptr);
    }
    // The node's row brought to the top of its tree, then clicked where
    // it shows.
    void ClickNode(TTreeView* Tree, TTreeNode* Node)
    {
        // Scrolling comes before ShownAt, because the place of the row depends on what the tree
        // shows at that moment.
        Tree->SetTopItem(Node);
        Driver.Click(Tree, ShownAt(Node));
    }
    // Drags the selected row of Tree onto the workspace point To.
    void DragOnto(TTreeView* Tree, TControl* Target, const TPoint& To)
    {
        // The drag starts at the tree's selected row, so the caller has to select the wanted node
        // first, as ClickNode does.
        const TPoint start = ShownAt(Tree->GetSelected());
        // To is in Target's client coordinates. It goes through the screen into the tree's own,
        // because the tree receives the whole drag, even beyond its edge.
        const TPoint end = Tree->ScreenToClient(Target->ClientToScreen(To));
        Driver.MouseDown(Tree, start);
        // A first step of 10 pixels each way, with the left button held, begins the drag close to
        // the row before the long move to the target.
        Driver.MouseMove(Tree, TPoint(start.X + 10, start.Y + 10), {ssLeft});
        Driver.MouseMove(Tree, end, {ssLeft});
        Driver.MouseUp(Tree, end);
    }
    // Compares texts exactly, in item order, and gives the first match or nullptr. A text that
    // occurs in several branches yields the earliest one.
    static TTreeNode* Find(TTreeView* Tree, const String& Text)
    {
        for (Integer i = 0; i < Tree->Items()->Count(); ++i)
            if (Tree->Items()->Item(i)->Text == Text)
                return Tree->Items()->Item(i);
        return nullptr;
    }
};

} // namespace

TEST_F(DesignerTreesTest, ReportTreePicksAndDeletesAMemoOfThePreviewPage)
{
    ShowJournal(5);
    // Starts as true, so the last check also fails when the preview callback did not run.
    bool titleKept = true;
    FromPreview(
        [&](TzmoPreviewForm& Preview) {
            Driver.Click(Preview.DesignerB, TPoint(5, 5));
            auto* store = dynamic_cast<TzmoPreviewPages*>(Report()->PreviewPages());
            // Without emptying the cache, GetPage could hand back the page object loaded before
            // the designer changed it.
            store->ClearPageCache();
            titleKept = store->GetPage(0)->FindObject(QStringLiteral("Memo12")) != nullptr;
        },
        [&](TzmoDesignerForm& Designer) {
            auto* tree = dynamic_cast<TzmoReportTreeForm*>(Designer.ReportTree);
            ASSERT_NE(tree, nullptr);
            TzmoComponent* title = Designer.Page->FindObject(QStringLiteral("Memo12"));
            ASSERT_NE(title, nullptr);
            TTreeNode* node = tree->NodeOf(title);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->Text, QStringLiteral("Memo12"));
            EXPECT_NE(Find(tree->Tree, QStringLiteral("Memo2")), nullptr) << "the rows' memos are listed";

            // A click in the tree has to carry over to the designer's selection: one object, and
            // the very one the node stands for.
            ClickNode(tree->Tree, node);
            ASSERT_EQ(Designer.SelectedObjects()->GetCount(), 1);
            EXPECT_EQ(Designer.SelectedObjects()->GetItems(0), title);

            // The Delete key goes to the focused control, so this tells a missing focus apart from
            // a deletion that failed.
            ASSERT_TRUE(tree->Tree->Focused());
            Driver.PressKey(VK_DELETE);
            // From here the title is looked up by name alone, as its pointer may no longer be
            // valid.
            EXPECT_EQ(Designer.Page->FindObject(QStringLiteral("Memo12")), nullptr);
            EXPECT_EQ(Find(tree->Tree, QStringLiteral("Memo12")), nullptr);
            // The answer is queued before Close raises its question. Yes keeps the deletion, which
            // the preview callback then looks for.
            Driver.AnswerMessageBoxes({IDYES});
            Designer.Close();
        });
    EXPECT_FALSE(titleKept) << "the preview shows the page without the title";
}

TEST_F(DesignerTreesTest, DataTreeListsVariablesFunctionsAndClassesOfTheTemplate)
{
    ShowJournal(5);
    FromPreview([&](TzmoPreviewForm& Preview) { Preview.HiddenMenu->GetItems()->Items(0)->Click(); },
                [&](TzmoDesignerForm& Designer) {
                    auto* tree = dynamic_cast<TzmoDataTreeForm*>(Designer.DataTree);
                    ASSERT_NE(tree, nullptr);
                    Integer x = 0;
                    // Walks along the tab row pixel by pixel to the left edge of tab 1, so no tab
                    // width is assumed. If that tab is not found, x ends at the full width and the
                    // ActiveTab check below fails.
                    while (x < tree->Tabs->GetWidth() && tree->Tabs->IndexOfTabAt(x, 10) != 1)
                        ++x;
                    Driver.Click(tree->Tabs, TPoint(x + 5, 10));
                    EXPECT_EQ(tree->ActiveTab(), 1) << "the Variables tab clicked";
                    EXPECT_TRUE(tree->VariablesPn->GetVisible());
                    TTreeNode* system = Find(tree->VariablesTree, QStringLiteral(u"系统变量"));
                    ASSERT_NE(system, nullptr);
                    EXPECT_EQ(system->Count(), 9);
                    ClickNode(tree->VariablesTree, Find(tree->VariablesTree, QStringLiteral("Page#")));
                    // The tree gives the variable in angle brackets, while the memo made by the
                    // drop further down holds it in square brackets.
                    EXPECT_EQ(tree->GetFieldText(), QStringLiteral("<Page#>"));

                    // "Page#" dragged onto the page footer; the outline's
                    // corner runs 8 pixels ahead of the pointer.
                    TzmoComponent* footer = Designer.Report->FindObject(QStringLiteral("PageFooter1"));
                    ASSERT_NE(footer, nullptr);
                    TzmoDesignerWorkspace* space = Designer.Workspace();
                    // Ten units below the footer's top, in workspace pixels. With a top of 1000
                    // and a scale of 1 this is 1010, and the scroll bar goes to 910, which leaves
                    // the drop point 100 pixels below the visible top.
                    const Integer footerY = Integer(Round((footer->AbsTop() + 10) * space->Scale));
                    Designer.ScrollBox->GetVertScrollBar()->SetPosition(std::max(0, footerY - 100));
                    Driver.ProcessEvents();
                    // Dropped alone: "edit after insert" would open the
                    // memo editor over it.
                    Designer.EditAfterInsert = false;
                    // "Page#" is still the selected row from the click above, and that is the row
                    // DragOnto picks up.
                    DragOnto(tree->VariablesTree, space, TPoint(100, footerY));
                    TzmoComponent* dropped = nullptr;
                    // Memo1 is left out by name, so that a memo with the same text under that name
                    // does not count as the dropped one.
                    for (TzmoComponent* object : footer->Objects())
                        if (auto* memo = ObjectCast<TzmoMemoView>(object);
                            memo && memo->GetText().trimmed() == QStringLiteral("[Page#]") &&
                            memo->GetName() != QStringLiteral("Memo1"))
                            dropped = memo;
                    EXPECT_NE(dropped, nullptr) << "a new memo in the footer";

                    tree->SetActiveTab(2);
                    TTreeNode* strings = Find(tree->FunctionsTree, QStringLiteral(u"字符串"));
                    ASSERT_NE(strings, nullptr);
                    EXPECT_EQ(strings->Parent()->Text, QStringLiteral(u"函数"));
                    ClickNode(tree->FunctionsTree, strings->Item(0));
                    // The label ends with a space and the function's name, so something else
                    // stands in front of the name.
                    EXPECT_TRUE(tree->FunctionNameL->GetCaption().endsWith(u' ' + strings->Item(0)->Text));
                    EXPECT_FALSE(tree->FunctionDescL->GetCaption().isEmpty());

                    tree->SetActiveTab(3);
                    TTreeNode* classes = tree->ClassesTree->Items()->GetFirstNode();
                    ASSERT_GT(classes->Count(), 0);
                    TTreeNode* first = classes->Item(0);
                    // A class node starts with the single child "more...", a placeholder that is
                    // replaced by other children when the node is expanded.
                    ASSERT_EQ(first->Count(), 1);
                    EXPECT_EQ(first->Item(0)->Text, QStringLiteral("more..."));
                    tree->ClassesTree->SetTopItem(first);
                    // X is 7, near the left edge where the expand button lies, while only the
                    // height is taken from the row. A click on the text would select the node.
                    Driver.Click(tree->ClassesTree, TPoint(7, ShownAt(first).Y));
                    EXPECT_TRUE(first->GetExpanded());
                    EXPECT_NE(first->Item(0)->Text, QStringLiteral("more..."));
                    // No leaves the template as it was, without the memo dropped above.
                    Driver.AnswerMessageBoxes({IDNO});
                    Designer.Close();
                });
}
