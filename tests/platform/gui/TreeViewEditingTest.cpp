// Editing a tree node's text in place, and what the dialogs around a tree
// rely on: the veto of OnEditing and OnEdited, Enter and Esc kept from the
// dialog's buttons, Insert and Delete reaching the tree's key handler only
// while no text is edited, and the selection after a node is deleted.
#include "ControlFixtures.h"
#include "StdCtrls.h"
#include "TreeView.h"

#include <gtest/gtest.h>

namespace {

// Edits, refuses and deletes the nodes of a small tree that shares its form with a button. The
// fixture adds three top-level nodes, shows the form, then gives the tree the focus and selects B,
// so key presses act on B from the start. A test opens the editor with F2 or EditText, types
// through the fixture, and ends the editing by a key, a focus change or the removal of the node.
// Handlers set on the tree record or veto what happens on the way.
struct EditingFixture : FormFixture {
    TTreeView* Tree = Add<TTreeView>(0, 0, 200, 200);
    TTestButton* Ok = Add<TTestButton>(0, 210, 75, 25);
    TTreeNode* A = nullptr;
    TTreeNode* B = nullptr;
    TTreeNode* C = nullptr;

    EditingFixture()
    {
        // As the default button, Ok would be pressed by an Enter that got past the editor; its
        // click count shows whether one did.
        Ok->Default = true;
        A = Tree->Items()->AddChild(nullptr, QStringLiteral("alpha"));
        B = Tree->Items()->AddChild(nullptr, QStringLiteral("beta"));
        C = Tree->Items()->AddChild(nullptr, QStringLiteral("gamma"));
        ShowForm();
        Tree->SetFocus();
        Tree->SetSelected(B);
    }
    // Selects the whole text first, so that typing replaces it. Needs a node in editing. An empty
    // Text types nothing and leaves the old text selected.
    void Type(const String& Text)
    {
        Tree->Editor()->SelectAll();
        Driver.TypeText(Text);
    }
};

} // namespace

TEST(TreeViewEditing, F2EditsEnterKeepsEscDrops)
{
    EditingFixture f;
    std::vector<String> edited;
    // Runs before the node takes the new text: Node->Text is still the old one and S the new one,
    // which gives "beta->Beta 2".
    f.Tree->OnEdited = [&](TObject*, TTreeNode* Node, String& S) { edited.push_back(Node->Text + "->" + S); };

    f.Driver.PressKey(VK_F2);
    ASSERT_TRUE(f.Tree->IsEditing());
    EXPECT_EQ(f.Tree->Editor()->GetText(), QStringLiteral("beta"));
    EXPECT_TRUE(f.Tree->Editor()->Focused());
    f.Type(QStringLiteral("Beta 2"));
    f.Driver.PressKey(VK_RETURN);
    EXPECT_FALSE(f.Tree->IsEditing());
    EXPECT_EQ(f.B->Text, QStringLiteral("Beta 2"));
    EXPECT_EQ(f.Ok->Clicks, 0) << "Enter ends the editing, not the dialog";
    EXPECT_TRUE(f.Tree->Focused());
    EXPECT_EQ(edited, (std::vector<String>{QStringLiteral("beta->Beta 2")}));

    ASSERT_TRUE(f.C->EditText());
    f.Type(QStringLiteral("dropped"));
    f.Driver.PressKey(VK_ESCAPE);
    EXPECT_FALSE(f.Tree->IsEditing());
    EXPECT_EQ(f.C->Text, QStringLiteral("gamma"));
    EXPECT_EQ(edited.size(), 1u) << "Esc does not ask OnEdited";

    // Leaving the box keeps the text.
    ASSERT_TRUE(f.A->EditText());
    f.Type(QStringLiteral("left"));
    f.Ok->SetFocus();
    f.Driver.ProcessEvents();
    EXPECT_FALSE(f.Tree->IsEditing());
    EXPECT_EQ(f.A->Text, QStringLiteral("left"));

    // The second press of a double click leaves the focus where the
    // double-click handler put it.
    f.Tree->SetFocus();
    f.Tree->OnDblClick = [&](TObject*) { f.Ok->SetFocus(); };
    // The point lies half a row down and just past the first indent, which is on the text of the
    // first node and not on its box.
    f.Driver.DoubleClick(f.Tree, Point(f.Tree->Indent + 6, f.Tree->ItemHeight / 2));
    f.Driver.ProcessEvents();
    EXPECT_TRUE(f.Ok->Focused());
}

TEST(TreeViewEditing, HandlersRefuse)
{
    EditingFixture f;
    f.Tree->OnEditing = [&](TObject*, TTreeNode* Node, bool& Allow) { Allow = Node != f.A; };
    // S is passed by reference, so what the handler leaves in it becomes the node's text.
    f.Tree->OnEdited = [](TObject*, TTreeNode* Node, String& S) {
        if (S.isEmpty())
            S = Node->Text;
    };
    EXPECT_FALSE(f.A->EditText());
    EXPECT_FALSE(f.Tree->IsEditing());
    // OnEditing would allow B, so this refusal can come only from ReadOnly.
    f.Tree->ReadOnly = true;
    EXPECT_FALSE(f.B->EditText());
    f.Tree->ReadOnly = false;

    ASSERT_TRUE(f.B->EditText());
    f.Type(QString());
    // Typing the empty string left "beta" selected, so Backspace clears the box and Enter then
    // offers an empty text to OnEdited.
    f.Driver.PressKey(VK_BACK);
    f.Driver.PressKey(VK_RETURN);
    EXPECT_EQ(f.B->Text, QStringLiteral("beta")) << "the handler kept the old text";

    // A node deleted while edited ends the editing without a word.
    ASSERT_TRUE(f.C->EditText());
    // Clear removes every node, not just the edited one, so the fixture's A, B and C must not be
    // used after this.
    f.Tree->Items()->Clear();
    EXPECT_FALSE(f.Tree->IsEditing());
    EXPECT_FALSE(f.Tree->Editor()->GetVisible());
}

TEST(TreeViewEditing, InsertAndDeleteReachTheTreeOnlyWhileNotEditing)
{
    EditingFixture f;
    std::vector<Word> keys;
    f.Tree->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
        if (Key == VK_INSERT || Key == VK_DELETE)
            keys.push_back(Key);
    };
    f.Driver.PressKey(VK_INSERT);
    f.Driver.PressKey(VK_DELETE);
    EXPECT_EQ(keys, (std::vector<Word>{VK_INSERT, VK_DELETE}));

    keys.clear();
    ASSERT_TRUE(f.B->EditText());
    // Puts the caret at the start with nothing selected, so Delete takes out only the "b".
    f.Tree->Editor()->SetSelStart(0);
    f.Driver.PressKey(VK_DELETE);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(f.Tree->Editor()->GetText(), QStringLiteral("eta")) << "Delete edits the text";
}

TEST(TreeViewEditing, DeletingHandsTheSelectionOnAndChangingMayRefuse)
{
    EditingFixture f;
    TTreeNode* child = f.Tree->Items()->AddChild(f.C, QStringLiteral("child"));
    std::vector<TTreeNode*> changed;
    // Set after the fixture selected B, so that selection is not among the recorded ones.
    f.Tree->OnChange = [&](TObject*, TTreeNode* Node) { changed.push_back(Node); };

    f.B->Delete();
    EXPECT_EQ(f.Tree->GetSelected(), f.C) << "the next sibling";
    f.Tree->SetSelected(child);
    child->Delete();
    EXPECT_EQ(f.Tree->GetSelected(), f.C) << "the parent of an only child";
    f.C->Delete();
    EXPECT_EQ(f.Tree->GetSelected(), f.A) << "the previous sibling of the last";
    // In order: C after B was deleted, child by SetSelected, C after child was deleted, A after C
    // was deleted. Deleted nodes are compared by address only, never read.
    EXPECT_EQ(changed, (std::vector<TTreeNode*>{f.C, child, f.C, f.A}));
    EXPECT_EQ(f.Tree->Items()->Count(), 1);

    TTreeNode* d = f.Tree->Items()->AddChild(nullptr, QStringLiteral("delta"));
    f.Tree->OnChanging = [&](TObject*, TTreeNode* Node, bool& Allow) { Allow = Node != d; };
    f.Tree->SetSelected(d);
    EXPECT_EQ(f.Tree->GetSelected(), f.A);
    // A and d are the only nodes left, so Down from A can only aim at d, which the handler
    // refuses.
    f.Driver.PressKey(VK_DOWN);
    EXPECT_EQ(f.Tree->GetSelected(), f.A) << "the keys ask too";
}
