// A general in-memory tree: nodes of a class the owner is given, attached,
// moved, sorted, walked and deleted through the owner. The grouping tree
// of the data grid is built on it.
#pragma once

#include "ClassesComponents.h"
#include "MemTreeChildrenQz.h"

#include <functional>
#include <vector>

class TTreeListQz;

// Where AttachNode and MoveTo put a node, relative to a destination node.
enum class TNodeAttachModeQz : Byte {
    AddSibling,      // last child of the destination's parent
    AddSiblingFirst, // first child of the destination's parent
    AddChild,        // last child of the destination
    AddChildFirst,   // first child of the destination
    InsertBefore,    // at the destination's place; it and later siblings move down
    InsertAfter,     // right after the destination
};

class TBaseTreeNodeQz;
// Negative, 0 or positive as A sorts before, with or after B.
using TTreeNodeCompareQz = std::function<Integer(TBaseTreeNodeQz* A, TBaseTreeNodeQz* B, NativeInt Param)>;

class TBaseTreeNodeQz : public TPersistent {
    T_CLASS(TBaseTreeNodeQz, TPersistent)
    friend class TTreeListQz;
    friend class TTreeChildrenQz;

public:
    TBaseTreeNodeQz() = default;
    // Frees the whole subtree.
    ~TBaseTreeNodeQz() override;

    Integer GetData() const { return FData; }
    const String& GetText() const { return FText; }
    bool GetExpanded() const { return FExpanded; }
    // Stores a new value when the owner allows it, then tells the owner.
    void SetExpanded(bool Value);
    bool GetHasChildren() const { return FHasChildren; }
    // Position in the parent's child list; -1 while in none. Found from the
    // node's block in that list, so it is true whether or not the list was
    // renumbered.
    Integer GetIndex() const;
    Integer GetLevel() const { return FLevel; }
    // Sets the level and the levels of the whole subtree below; raises,
    // changing nothing, when the subtree would pass the owner's MaxLevel.
    void SetLevel(Integer Value);
    TTreeListQz* GetOwnerTree() const { return FOwner; }
    TBaseTreeNodeQz* GetParent() const { return FParent; }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }

    Integer ChildCount() const { return FChildren.Count(); }
    // The children in order, for walking them.
    const TTreeChildrenQz& GetChildren() const { return FChildren; }
    // Raises std::out_of_range past either end.
    TBaseTreeNodeQz* GetChild(Integer Index) const { return FChildren.At(Index); }
    // Swaps two children and their Index values.
    void ExchangeChildren(Integer I, Integer J);
    // Raise when Node belongs to another tree; AddChildNode answers the
    // new position.
    Integer AddChildNode(TBaseTreeNodeQz* Node);
    void InsertChildNode(Integer Index, TBaseTreeNodeQz* Node);
    // Takes the child out of the list without freeing it.
    void DeleteChildAt(Integer Index);
    // The number of levels below this node: 0 without children.
    Integer SubtreeDepth() const;

    // The owner's permission to expand or collapse; True without an owner.
    virtual bool CanChangeExpanded();
    // Empties the child list without freeing the children.
    virtual void ClearChildLists();
    virtual void ExpandedChanged();
    // Quicksorts the children by Compare; with Recursive, each child then
    // sorts its own.
    virtual void SortChildren(NativeInt Param, bool Recursive, const TTreeNodeCompareQz& Compare);

protected:
    void QuickSortChildren(Integer Left, Integer Right, NativeInt Param, const TTreeNodeCompareQz& Compare);

private:
    // Sets the levels without the limit check, which the caller made.
    void ApplyLevel(Integer Value);

    // Ordered so that no field leaves a gap: a grid's tree holds a node per record.
    Integer FData = 0;
    // The node's place in its block of its parent's list, a hint, and that block.
    mutable Integer FSlot = 0;
    TTreeChildBlockQz* FBlock = nullptr;
    TTreeChildrenQz FChildren;
    Integer FLevel = 0;
    bool FExpanded = false;
    bool FHasChildren = false;
    bool FVisible = true;
    TTreeListQz* FOwner = nullptr;
    TBaseTreeNodeQz* FParent = nullptr;
    String FText;
};

class TTreeListQz : public TComponent {
    T_CLASS(TTreeListQz, TComponent)
    friend class TBaseTreeNodeQz;

public:
    // NodeClass derives from TBaseTreeNodeQz; the root is made of it.
    explicit TTreeListQz(TClass NodeClass);
    ~TTreeListQz() override;

    Integer GetMaxLevel() const { return FMaxLevel; }
    void SetMaxLevel(Integer Value) { FMaxLevel = Value; }
    TBaseTreeNodeQz* GetRoot() const { return FRoot; }

    // Told after a node's Expanded changed.
    std::function<void(TBaseTreeNodeQz* Node)> OnExpandedChange;
    // Asked before a node's Expanded changes; Allow starts True.
    std::function<bool(TBaseTreeNodeQz* Node, bool Allow)> OnExpandedChanging;

    // A new node of the node class, not attached.
    TBaseTreeNodeQz* CreateNode(const String& Text, Integer Data);
    // A new node appended under Parent (nil: the root).
    TBaseTreeNodeQz* AddChild(TBaseTreeNodeQz* Parent, const String& Text, Integer Data);
    // Attaches a detached node; nil Destination means the root, which takes
    // children only. Raises, attaching nothing, when the node's subtree
    // would pass MaxLevel.
    void AttachNode(TBaseTreeNodeQz* Node, TBaseTreeNodeQz* Destination, bool Renumber, TNodeAttachModeQz Mode);
    // Attaches detached nodes of this tree as Parent's children (nil: the
    // root's) from Index on, as InsertBefore one by one would, renumbering
    // once; raises, attaching none, when one would pass MaxLevel.
    void AttachChildren(TBaseTreeNodeQz* Parent, Integer Index, const std::vector<TBaseTreeNodeQz*>& Nodes);
    // Takes the node out of its parent; it is freed or attached next.
    void DetachNode(TBaseTreeNodeQz* Node, bool Renumber);
    void DeleteNode(TBaseTreeNodeQz* Node, bool Renumber);
    // Frees the node's children (nil: the root's).
    void FreeChildren(TBaseTreeNodeQz* Node);
    // Detaches and frees the children of Node (nil: the root) that Doomed
    // picks, renumbering the rest once.
    void DeleteChildrenIf(TBaseTreeNodeQz* Node, const std::function<bool(TBaseTreeNodeQz*)>& Doomed);
    // Frees every node but the root.
    virtual void Clear();
    // Sets the stored places of Node's children First .. Last (-1: from the
    // first, to the last) to their positions, so that finding their Index
    // takes no search; with Recursive, every child's whole list too.
    void RenumberChildren(TBaseTreeNodeQz* Node, bool Recursive, Integer First = -1, Integer Last = -1);

    // Walks; nil where nothing qualifies. A nil node stands for the root
    // where a parent is meant.
    TBaseTreeNodeQz* GetFirst() const;
    TBaseTreeNodeQz* GetFirstChild(TBaseTreeNodeQz* Node) const;
    TBaseTreeNodeQz* GetLastChild(TBaseTreeNodeQz* Node) const;
    TBaseTreeNodeQz* GetNextSibling(TBaseTreeNodeQz* Node) const;
    TBaseTreeNodeQz* GetPrevSibling(TBaseTreeNodeQz* Node) const;
    // Pre-order.
    TBaseTreeNodeQz* GetNext(TBaseTreeNodeQz* Node) const;
    TBaseTreeNodeQz* GetPrevious(TBaseTreeNodeQz* Node) const;
    TBaseTreeNodeQz* GetLastDescendant(TBaseTreeNodeQz* Node) const;
    bool HasChildNodes(TBaseTreeNodeQz* Node) const;
    TBaseTreeNodeQz* GetFirstVisible() const;
    // The next node shown after Node: invisible subtrees are skipped, and
    // with ExpandedOnly so are the children of collapsed nodes.
    TBaseTreeNodeQz* GetNextVisible(TBaseTreeNodeQz* Node, bool ExpandedOnly) const;
    // Every ancestor below the root is Visible (and, with ExpandedOnly,
    // Expanded); the node's own Visible does not count.
    bool IsNodeShown(TBaseTreeNodeQz* Node, bool ExpandedOnly) const;
    // Visits the nodes below Node (nil: the root) that GetNextVisible with
    // ExpandedOnly walks through, in its order, each step without a climb.
    void VisitShown(TBaseTreeNodeQz* Node, const std::function<void(TBaseTreeNodeQz*)>& Visit) const;
    TBaseTreeNodeQz* GetNearestShownAncestor(TBaseTreeNodeQz* Node, bool ExpandedOnly) const;

    virtual bool CanChangeExpanded(TBaseTreeNodeQz* Node);
    virtual void ExpandedChanged(TBaseTreeNodeQz* Node);
    // Moves a node with its subtree; raises "Reference-loop found" when the
    // destination lies in that subtree. The node stays where it was when
    // anything raises.
    virtual void MoveTo(TBaseTreeNodeQz* Node, TBaseTreeNodeQz* Destination, bool Renumber, TNodeAttachModeQz Mode);
    virtual void SortNodes(NativeInt Param, bool Recursive, const TTreeNodeCompareQz& Compare);
    // Kind 0 after a node was attached (OldParent nil, OldIndex -1), kind 1
    // after a node was detached.
    virtual void NodeNotification(TBaseTreeNodeQz* Node, Integer Kind, TBaseTreeNodeQz* OldParent,
                                  Integer OldIndex)
    {
    }

private:
    // The node that becomes the parent under Mode; nil when the mode makes
    // a sibling of the root.
    TBaseTreeNodeQz* NewParentFor(TBaseTreeNodeQz* Destination, TNodeAttachModeQz Mode) const;
    void CheckLevel(TBaseTreeNodeQz* Node, Integer NewLevel) const;
    // The parent Node gets under Mode, after the level and owner checks;
    // nil when there is nothing to do.
    TBaseTreeNodeQz* CheckedParent(TBaseTreeNodeQz* Node, TBaseTreeNodeQz* Destination,
                                   TNodeAttachModeQz Mode) const;
    // Takes the node out of its parent's list; answers the old index.
    Integer RemoveFromParent(TBaseTreeNodeQz* Node, bool Renumber);

    TClass FNodeClass;
    Integer FMaxLevel = 1000;
    TBaseTreeNodeQz* FRoot;
};
