// The designer's report tree: a dockable tool window listing the report,
// its pages and the bands and objects on each page. A node the user
// selects becomes the designer's selection; the designer asks the tree to
// follow its own selection. Delete in the tree deletes the selection
// through the page workspace.
#pragma once

#include "Forms.h"
#include "TreeView.h"
#include "zmoClassComponent.h"

class TzmoDesignerWindow;

class TzmoReportTreeForm : public TForm {
    T_CLASS(TzmoReportTreeForm, TForm)
public:
    // AOwner is the designer window; its report is the tree's root.
    explicit TzmoReportTreeForm(TComponent* AOwner);

    // Lists the report anew, everything expanded, and marks the selection;
    // the same objects under the same parents keep their nodes.
    void UpdateItems();
    // Selects the node of the designer's first selected object and makes
    // it the top row; nothing with an empty selection.
    void UpdateSelection();
    // The tree's colour; rebuilds the tree.
    void SetColor(TColor Value);
    // The node of Object; nil when it is not listed.
    TTreeNode* NodeOf(const TzmoComponent* Object) const;

    TTreeView* Tree = nullptr;
    // Fired after the user selected a node.
    TNotifyEvent OnSelectionChanged;

protected:
    void DoShow() override;

private:
    // An object the tree lists, after its parent.
    struct TListed {
        TzmoComponent* Object;
        TzmoComponent* Parent;
    };
    String TextOf(const TzmoComponent* Object) const;
    void ListObject(TzmoComponent* Parent, TzmoComponent* Object, std::vector<TListed>& Listed) const;
    // The nodes list these objects under these parents.
    bool NodesList(const std::vector<TListed>& Listed) const;
    void RenameNodes();
    void AddNodes(const std::vector<TListed>& Listed);
    Integer ImageOf(const TzmoComponent* Object) const;
    void TreeChange(TTreeNode* Node);
    void TreeKeyDown(Word& Key, TShiftState Shift);

    TzmoDesignerWindow* FDesigner;
    TzmoReport* FRoot;
    // Parallel: the object of every node and its node, in the order added.
    // An object freed since the tree was built reads nil.
    std::vector<TObjectRef<TzmoComponent>> FObjects;
    std::vector<TTreeNode*> FNodes;
    // Set while the tree selects a node itself.
    bool FUpdating = false;
};
