// The variables editor from the Report menu: the tree over a working copy,
// the commands on it, the expression of the selected variable, the list as
// text, variable files, and what OK and Cancel leave in the report.
#include "EditorDialogsFixture.h"
#include "IniFiles.h"
#include "zmoClassVariables.h"
#include "zmoDataTree.h"
#include "zmoEditStrings.h"
#include "zmoEditVar.h"

#include <QDir>

namespace {

// Each test drives the editor through real clicks and key presses inside WithEditor, which opens
// the designer, starts the menu command and hands the open dialog to the test's lambda. Checks
// inside the lambda read the editor's working copy; checks after it read the report, so together
// they show what closing the dialog stored or dropped. Both lists are compared as one string built
// by Names. A name with a leading space is a category, and the variables after it belong to it.
// ChosenFile has to be set before a load or save button is clicked, because the handler from SetUp
// answers with it.
class VariablesEditor : public EditorDialogsFixture {
protected:
    void SetUp() override
    {
        EditorDialogsFixture::SetUp();
        SetDialogHandler([this](TDialogRequest& Request) -> Integer {
            // Other requests, such as message boxes, get their default answer, so no test waits
            // for a user.
            if (Request.Kind != TDialogKind::SaveFile && Request.Kind != TDialogKind::OpenFile)
                return Request.DefaultId;
            static_cast<TOpenDialog*>(Request.Dialog)->SetFileName(ChosenFile);
            return mrOk;
        });
    }
    void TearDown() override
    {
        // The handler captures this, so it goes before the fixture does.
        SetDialogHandler({});
        EditorDialogsFixture::TearDown();
    }
    // Categories A (x = 1, y = 2) and B (z = 3).
    void AddAB()
    {
        TzmoVariables* variables = Report->Variables();
        for (const char* name : {" A", "x", "y", " B", "z"})
            variables->Add()->Name = QString::fromLatin1(name);
        // Positions count the categories too: A is 0 and B is 3, so the variables sit at 1, 2 and
        // 4.
        variables->Items(1)->Value = Variant(QStringLiteral("1"));
        variables->Items(2)->Value = Variant(QStringLiteral("2"));
        variables->Items(4)->Value = Variant(QStringLiteral("3"));
    }
    // Runs Edit with the variables editor up from the Report menu; answers
    // what the menu command made of the report's Modified.
    void WithEditor(std::function<void(TzmoVarEditorForm&)> Edit)
    {
        Design([&](TzmoDesignerForm& Form) {
            // The cast is to a reference, so a dialog of another class throws instead of being
            // edited by mistake.
            OnDialog = [&](TCustomForm& Dialog) { Edit(dynamic_cast<TzmoVarEditorForm&>(Dialog)); };
            // Cleared first, so a true value read after Click can only come from the menu command.
            Form.SetModified(false);
            static_cast<TMenuItem*>(Form.FindComponent(QStringLiteral("VariablesMI")))->Click();
            DesignerModified = Form.GetModified();
        });
    }
    // Joins the items as name=value with semicolons and keeps the leading space of categories, so
    // order and membership show: AddAB gives " A=;x=1;y=2; B=;z=3". An item without a value ends
    // at its equals sign.
    static String Names(TzmoVariables* Variables)
    {
        QStringList names;
        for (Integer i = 0; i < Variables->GetCount(); ++i)
            names.push_back(Variables->Items(i)->Name + u'=' + VarToStr(Variables->Items(i)->Value));
        return names.join(u';');
    }
    // In-place editing started by Key (F2 or Enter).
    void Rename(TzmoVarEditorForm& Editor, TTreeNode* Node, const String& Text, Word Key = VK_F2)
    {
        Editor.VarTree->SetSelected(Node);
        Driver.PressKey(Key);
        // A failed assertion leaves only Rename, not the test that called it. With VK_RETURN as
        // Key, the first Enter opens the edit and the one below commits it.
        ASSERT_TRUE(Editor.VarTree->IsEditing());
        Editor.VarTree->Editor()->SelectAll();
        Driver.TypeText(Text);
        Driver.PressKey(VK_RETURN);
    }

    String ChosenFile;
    // Overwritten by each WithEditor, so it describes the latest run only.
    bool DesignerModified = false;
};

} // namespace

TEST_F(VariablesEditor, InsertMakesNumberedCategoriesAndRenamesRefuseOtherNames)
{
    WithEditor([&](TzmoVarEditorForm& Editor) {
        TTreeNode* root = Editor.VarTree->Items()->GetFirstNode();
        EXPECT_EQ(root->Text, QStringLiteral("(no variables defined)"));
        // The only node is the root, whose text doubles as the empty notice and changes once an
        // item exists.
        EXPECT_EQ(Editor.VarTree->Items()->Count(), 1);
        EXPECT_TRUE(Editor.VarTree->Focused());
        Driver.PressKey(VK_INSERT);
        EXPECT_EQ(Names(Editor.Variables()), QStringLiteral(" New Category1="));
        EXPECT_EQ(root->Text, QStringLiteral("Variables"));
        Editor.NewCategoryB->Click();
        ASSERT_EQ(root->Count(), 2);
        EXPECT_EQ(root->Item(1)->Text, QStringLiteral("New Category2"));

        // Names are compared without regard to case, so this clashes with "New Category1". The
        // node's own name doesn't count as a clash, which is why the next rename passes.
        Rename(Editor, root->Item(1), QStringLiteral("new category1"));
        EXPECT_EQ(root->Item(1)->Text, QStringLiteral("New Category2")) << "another category's name";
        ASSERT_EQ(Driver.MessageBoxes.size(), 1u);
        EXPECT_EQ(Driver.MessageBoxes[0].Text, QStringLiteral("Duplicate name"));
        Rename(Editor, root->Item(1), QStringLiteral("new category2"), VK_RETURN);
        EXPECT_EQ(root->Item(1)->Text, QStringLiteral("new category2")) << "only the case changed";
        EXPECT_EQ(Driver.MessageBoxes.size(), 1u);

        // A variable goes into the selected category; Delete takes it out.
        Editor.VarTree->SetSelected(root->Item(0));
        Driver.PressKey(VK_INSERT);
        // The variable lands between the two categories, since its position in the list is what
        // puts it in the first one.
        EXPECT_EQ(Names(Editor.Variables()), QStringLiteral(" New Category1=;New Variable1=; new category2="));
        Driver.PressKey(VK_DELETE);
        EXPECT_EQ(Names(Editor.Variables()), QStringLiteral(" New Category1=; new category2="));
        Editor.VarTree->SetSelected(root);
        Driver.PressKey(VK_DELETE);
        EXPECT_EQ(Editor.Variables()->GetCount(), 2) << "the root stays";
        Editor.CancelB->Click();
    });
    EXPECT_EQ(Report->Variables()->GetCount(), 0);
    EXPECT_FALSE(DesignerModified);
}

TEST_F(VariablesEditor, ExpressionsFollowTheSelectionAndOkStoresTheLast)
{
    AddAB();
    WithEditor([&](TzmoVarEditorForm& Editor) {
        TTreeView* tree = Editor.VarTree;
        tree->SetSelected(FindNode(tree, QStringLiteral("x")));
        EXPECT_EQ(Editor.ExprMemo->GetText(), QStringLiteral("1"));
        Editor.ExprMemo->SetFocus();
        // The caret goes behind the "1", so typing "0" makes the expression "10".
        Editor.ExprMemo->SetSelStart(1);
        Driver.TypeText(QStringLiteral("0"));
        // Moving the selection is what writes the memo back to x; the check on x below relies on
        // it.
        tree->SetSelected(FindNode(tree, QStringLiteral("z")));
        EXPECT_EQ(Editor.ExprMemo->GetText(), QStringLiteral("3"));
        EXPECT_EQ(VarToStr(Editor.Variables()->GetVariable(QStringLiteral("x"))), QStringLiteral("10"));

        // The data tree's item lands at the caret.
        TzmoDataTreeForm* dataTree = Editor.DataTree();
        EXPECT_EQ(dataTree->HintPanel->GetHeight(), 64);
        dataTree->SetActiveTab(TzmoDataTreeForm::VariablesTab);
        TTreeView* view = dataTree->VariablesTree;
        view->SetTopItem(view->Items()->GetFirstNode());
        // Behind the "3", so the inserted item gives "3<Page#>".
        Editor.ExprMemo->SetSelStart(1);
        Driver.DoubleClick(view, ShownAt(FindNode(view, QStringLiteral("Page#"))));
        EXPECT_EQ(Editor.ExprMemo->GetText(), QStringLiteral("3<Page#>"));
        // Ctrl+Enter acts as OK. The selection hasn't moved since the insertion, so closing itself
        // has to store z's expression.
        Driver.PressKey(VK_RETURN, {ssCtrl});
    });
    EXPECT_EQ(Names(Report->Variables()), QStringLiteral(" A=;x=10;y=2; B=;z=3<Page#>"));
    EXPECT_TRUE(DesignerModified);
}

TEST_F(VariablesEditor, ListTextReplacesTheItems)
{
    AddAB();
    WithEditor([&](TzmoVarEditorForm& Editor) {
        // Takes over from the handler WithEditor installed, as the next dialog to open is the
        // strings editor.
        OnDialog = [&](TCustomForm& Dialog) {
            auto& strings = dynamic_cast<TzmoStringsEditorForm&>(Dialog);
            // The text form turns the marking round: variables are indented by one space,
            // categories are not, and values don't appear.
            EXPECT_EQ(strings.Memo->GetLines()->GetText(), QStringLiteral("A\r\n x\r\n y\r\nB\r\n z\r\n"));
            strings.Memo->GetLines()->Add(QStringLiteral("   "));
            strings.Memo->GetLines()->Add(QStringLiteral(" w"));
            // The blank line falls between A and x, and the one with spaces between z and w.
            // Neither becomes an item or ends a category. Surviving names keep their values, while
            // w starts empty.
            strings.Memo->GetLines()->Insert(1, QString());
            strings.OkB->Click();
        };
        Editor.EditListB->Click();
        EXPECT_EQ(Names(Editor.Variables()), QStringLiteral(" A=;x=1;y=2; B=;z=3;w="));
        EXPECT_EQ(FindNode(Editor.VarTree, QStringLiteral("w"))->Parent()->Text, QStringLiteral("B"));
        EXPECT_EQ(Editor.VarTree->GetSelected(), Editor.VarTree->Items()->GetFirstNode());
        Editor.CancelB->Click();
    });
    EXPECT_EQ(Names(Report->Variables()), QStringLiteral(" A=;x=1;y=2; B=;z=3"));
}

TEST_F(VariablesEditor, FilesRoundTripAndCancelKeepsTheReport)
{
    AddAB();
    ChosenFile = QDir(ConfigDir.path()).filePath(QStringLiteral("vars.zmy"));
    WithEditor([&](TzmoVarEditorForm& Editor) {
        Editor.SaveB->Click();
        // Empties the working copy, so everything checked after the load must come from the file.
        Editor.Variables()->Clear();
        Editor.LoadB->Click();
        EXPECT_EQ(Names(Editor.Variables()), QStringLiteral(" A=;x=1;y=2; B=;z=3"));
        // The root, two categories and three variables.
        EXPECT_EQ(Editor.VarTree->Items()->Count(), 6);
        Editor.VarTree->SetSelected(FindNode(Editor.VarTree, QStringLiteral("A")));
        // Deleting a category takes its variables along, so x and y go with A.
        Editor.DeleteB->Click();
        Editor.OkB->Click();
    });
    EXPECT_EQ(Names(Report->Variables()), QStringLiteral(" B=;z=3"));

    // Loading and list edits, then Cancel: the report keeps its variables.
    WithEditor([&](TzmoVarEditorForm& Editor) {
        Editor.LoadB->Click();
        // Replaces the list just loaded, so Escape has two kinds of change to discard.
        Editor.ApplyListText(QStringLiteral("C\n q"));
        Driver.PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(Names(Report->Variables()), QStringLiteral(" B=;z=3"));
    EXPECT_FALSE(DesignerModified);
    // The caller owns the returned ini file, hence the unique_ptr.
    std::unique_ptr<TCustomIniFile> store(Report->GetIniFile());
    const String section = QStringLiteral("Form4.TzmoVarEditorForm");
    // The default of 0 differs from the expected positions, so a missing entry fails the check.
    EXPECT_EQ(store->ReadInteger(section, QStringLiteral("Split1Pos"), 0), 76);
    EXPECT_EQ(store->ReadInteger(section, QStringLiteral("Split2Pos"), 0), 400);
}

TEST_F(VariablesEditor, VariablesWithoutCategoryTakeNoNewVariable)
{
    // No leading space and no category before it, so the node hangs directly under the root.
    Report->Variables()->Add()->Name = QStringLiteral("loose");
    WithEditor([&](TzmoVarEditorForm& Editor) {
        TTreeNode* root = Editor.VarTree->Items()->GetFirstNode();
        ASSERT_EQ(root->Count(), 1);
        EXPECT_EQ(root->Item(0)->Text, QStringLiteral("loose"));
        Editor.VarTree->SetSelected(root->Item(0));
        Editor.ExprMemo->SetText(QStringLiteral("5"));
        // Marks the text as edited, as typing would, since it was set from code.
        Editor.ExprMemo->SetModified(true);
        Driver.PressKey(VK_INSERT);
        Editor.NewVarB->Click();
        // The root and "loose": neither the key nor the button added anything.
        EXPECT_EQ(Editor.VarTree->Items()->Count(), 2);
        Editor.NewCategoryB->Click();
        EXPECT_EQ(Names(Editor.Variables()), QStringLiteral("loose=5; New Category1="));
        Editor.OkB->Click();
    });
}
