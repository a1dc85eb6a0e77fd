// The multi-title header tree of the data grid.
#pragma once

#include "DBGridQzTypes.h"

// Multi-title header tree: captions that share leading words separated by
// "|" hang under one group node per word. Siblings form a ring through
// NextNode; the root frees the whole tree.

class THeadTreeNode : public TObject {
    T_CLASS(THeadTreeNode, TObject)
public:
    THeadTreeNode();
    THeadTreeNode(const String& ACaption, Integer AWidth, Integer AHeight);
    ~THeadTreeNode() override;

    // A new sibling right after After; raises "Node not in Tree" when After
    // is not found from this node.
    THeadTreeNode* Add(THeadTreeNode* After, const String& ACaption, Integer AWidth, Integer AHeight);
    // A new last child of Node; the same error.
    THeadTreeNode* AddChild(THeadTreeNode* Node, const String& ACaption, Integer AWidth, Integer AHeight);
    void FreeAllChild();
    // Node is this node, a later sibling or in the subtree of one of them.
    bool Find(THeadTreeNode* Node);
    // The number of ancestors of Node.
    static Integer Level(THeadTreeNode* Node);
    // Puts the siblings AFrom .. ATo under a new group node whose band is
    // AHeight high; raises "Node not in Tree" or "ATo not in level".
    THeadTreeNode* Union(THeadTreeNode* AFrom, THeadTreeNode* ATo, Integer AHeight, const String& ACaption);
    // Rebuilds the root's tree from the grid's columns.
    void BuildFromColumns(TCustomDBGridQz* Grid);
    // The leaf of column Index after the root's last build; nil before.
    THeadTreeNode* ColumnLeaf(Integer Index) const;

    THeadTreeNode* Parent = nullptr;
    THeadTreeNode* FirstChild = nullptr;
    THeadTreeNode* NextNode = this;
    String Caption;
    Integer Width = 0;
    Integer Height = 0;
    Integer ReservedWidth = 0;
    Integer LineWidth = 0;
    TColumnQz* Column = nullptr;
    bool Painted = false;

private:
    THeadTreeNode* PreviousSibling();

    std::vector<THeadTreeNode*> FColumnLeaves;
};
