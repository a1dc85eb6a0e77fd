// The report variables editor: categories and variables as a tree over a
// working copy of the report's variables, the expression of the selected
// variable, the whole list as plain text, variable files (".zmy") and the
// designer's data tree as a source of text for the expression.
#pragma once

#include "ComCtrls.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Splitter.h"
#include "StdCtrls.h"
#include "TreeView.h"

class TzmoDataTreeForm;
class TzmoReport;
class TzmoVariables;

class TzmoVarEditorForm : public TForm {
    T_CLASS(TzmoVarEditorForm, TForm)
public:
    // AOwner: the designer window; the copy is taken from its report.
    explicit TzmoVarEditorForm(TComponent* AOwner);
    ~TzmoVarEditorForm() override;

    TzmoVariables* Variables() const { return FVariables.get(); }
    TzmoDataTreeForm* DataTree() const { return FDataTree; }
    // The data tree's text at the caret of ExprMemo.
    void InsertDataTreeText();

    void NewCategory();
    // Into the selected category, the selected variable's, else the last.
    void NewVariable();
    void EditItem();
    void DeleteItem();
    // The list as plain text through the strings editor.
    void EditList();
    void LoadVariables();
    void SaveVariables();
    void Confirm();

    // One line per item: a category's name, a variable's with a blank in
    // front.
    String ListText() const;
    // The items of the lines in their order, values kept by name; blank
    // lines are left out.
    void ApplyListText(const String& Text);

    TzmoReport* Report;
    TToolBar* ToolBar;
    TToolButton* NewCategoryB;
    TToolButton* NewVarB;
    TToolButton* EditB;
    TToolButton* DeleteB;
    TToolButton* EditListB;
    TToolButton* LoadB;
    TToolButton* SaveB;
    TToolButton* CancelB;
    TToolButton* OkB;
    TTreeView* VarTree;
    TSplitter* Splitter1;
    TPanel* ExprPanel;
    TMemo* ExprMemo;
    TSplitter* Splitter2;
    TPanel* Panel;
    TOpenDialog* OpenDialog1;
    TSaveDialog* SaveDialog1;

protected:
    void DoShow() override;
    void DoHide() override;
    void Resize() override;

private:
    void FillTree();
    TTreeNode* Root() const { return VarTree->Items()->GetFirstNode(); }
    TTreeNode* AddNode(TTreeNode* Parent, const String& Text, bool Variable);
    void UpdateRootCaption();
    // The item name of a node: a category's with its leading blank.
    String ItemName(TTreeNode* Node) const;
    String MakeUniqueName(const String& Base) const;
    void SelectRoot();
    void SelectionChanging();
    void SelectionChanged(TTreeNode* Node);
    void Renamed(TTreeNode* Node, String& S);

    std::unique_ptr<TzmoVariables> FVariables;
    TzmoDataTreeForm* FDataTree = nullptr;
    bool FBusy = false;
};
