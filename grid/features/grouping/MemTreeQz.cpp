/*
 * Builds a tree whose nodes own their children and whose list object creates the nodes, checks
 * each change and reports it. Attaching and moving run through CheckedParent, which raises or
 * declines before anything is written; then the parent link, the child list and the levels are
 * set, and NodeNotification comes last. The child lists live in TTreeChildrenQz, so a node's index
 * is computed from its block and not stored. The root is a hidden node at level 0 that stands in
 * for a nil parent, which puts the top nodes at level 1. The walks use only parent links and
 * sibling lookups.
 */
#include "MemTreeQz.h"

#include "SysUtils.h"

#include <algorithm>

TBaseTreeNodeQz::~TBaseTreeNodeQz()
{
    // Each child deletes its own children in turn, so the recursion goes as deep as the subtree.
    // No notification is sent for nodes freed this way.
    for (TBaseTreeNodeQz* child : FChildren)
        delete child;
}

Integer TBaseTreeNodeQz::GetIndex() const
{
    return FParent ? FParent->FChildren.IndexOf(this) : -1;
}

void TBaseTreeNodeQz::SetExpanded(bool Value)
{
    // Setting the present value asks nobody and reports nothing. The owner is asked before the
    // store and told after it, so a change handler already reads the new value.
    if (FExpanded == Value || !CanChangeExpanded())
        return;
    FExpanded = Value;
    ExpandedChanged();
}

Integer TBaseTreeNodeQz::SubtreeDepth() const
{
    Integer depth = 0;
    // Visits the whole subtree: a grandchild without children gives 0, its parent 1 and this node
    // 2.
    for (const TBaseTreeNodeQz* child : FChildren)
        depth = std::max(depth, child->SubtreeDepth() + 1);
    return depth;
}

void TBaseTreeNodeQz::SetLevel(Integer Value)
{
    if (FLevel == Value)
        return;
    // The check comes before the first write, so a refusal leaves every level as it was. A node
    // without an owner has no limit.
    if (FOwner)
        FOwner->CheckLevel(this, Value);
    ApplyLevel(Value);
}

void TBaseTreeNodeQz::ApplyLevel(Integer Value)
{
    FLevel = Value;
    for (TBaseTreeNodeQz* child : FChildren)
        child->ApplyLevel(Value + 1);
}

void TBaseTreeNodeQz::ExchangeChildren(Integer I, Integer J)
{
    // Equal indexes return before any range check. The sort makes such calls when its two scans
    // meet on one child.
    if (I != J)
        FChildren.Swap(I, J);
}

static void CheckSameOwner(const TBaseTreeNodeQz* Parent, const TBaseTreeNodeQz* Child)
{
    // Two nodes without an owner count as having the same one.
    if (Parent->GetOwnerTree() != Child->GetOwnerTree())
        throw Exception(QStringLiteral("TBaseTreeNodeQz.Add: Tree nodes can not has different Owners"));
}

Integer TBaseTreeNodeQz::AddChildNode(TBaseTreeNodeQz* Node)
{
    // Changes the list alone. The parent link, FHasChildren and the level are the caller's work,
    // which AttachNode does around this call.
    CheckSameOwner(this, Node);
    FChildren.Insert(ChildCount(), Node);
    return ChildCount() - 1;
}

void TBaseTreeNodeQz::InsertChildNode(Integer Index, TBaseTreeNodeQz* Node)
{
    CheckSameOwner(this, Node);
    FChildren.Insert(Index, Node);
}

void TBaseTreeNodeQz::DeleteChildAt(Integer Index)
{
    FChildren.Erase(Index);
}

bool TBaseTreeNodeQz::CanChangeExpanded()
{
    return !FOwner || FOwner->CanChangeExpanded(this);
}

// The children stay whole: they only learn they are in no list.
void TBaseTreeNodeQz::ClearChildLists()
{
    // Take frees the blocks but leaves the nodes pointing at them. Clearing FBlock makes GetIndex
    // answer -1 instead of reading a freed block.
    for (TBaseTreeNodeQz* child : FChildren.Take())
        child->FBlock = nullptr;
}

void TBaseTreeNodeQz::ExpandedChanged()
{
    if (FOwner)
        FOwner->ExpandedChanged(this);
}

void TBaseTreeNodeQz::SortChildren(NativeInt Param, bool Recursive, const TTreeNodeCompareQz& Compare)
{
    if (FChildren.Empty())
        return;
    // Both bounds are inclusive. The children are sorted before their own lists are, and no node
    // changes its parent or level.
    QuickSortChildren(0, ChildCount() - 1, Param, Compare);
    if (Recursive)
        for (TBaseTreeNodeQz* child : FChildren)
            child->SortChildren(Param, Recursive, Compare);
}

// Splits the range around a pivot, recurses into the left part and loops on the right. The order
// of equal nodes is not kept: two nodes that compare as 0 are swapped, so a Compare that needs a
// fixed order must break ties itself.
void TBaseTreeNodeQz::QuickSortChildren(Integer Left, Integer Right, NativeInt Param,
                                        const TTreeNodeCompareQz& Compare)
{
    while (Left < Right) {
        Integer i = Left;
        Integer j = Right;
        // Held as a node, not as an index, because the exchanges below may move it.
        TBaseTreeNodeQz* pivot = FChildren.At((Left + Right) / 2);
        while (i <= j) {
            // Both scans stop at nodes equal to the pivot, which keeps them inside the range as
            // long as Compare is consistent.
            while (Compare(FChildren.At(i), pivot, Param) < 0)
                ++i;
            while (Compare(FChildren.At(j), pivot, Param) > 0)
                --j;
            if (i <= j) {
                ExchangeChildren(i, j);
                ++i;
                --j;
            }
        }
        // For the keys 3, 1, 2 the pivot is 1; one exchange gives 1, 3, 2 with i = 1 and j = 0.
        // The left part is then done, and the loop goes on with 3, 2.
        if (Left < j)
            QuickSortChildren(Left, j, Param, Compare);
        Left = i;
    }
}

// ---------------------------------------------------------------------------

TTreeListQz::TTreeListQz(TClass NodeClass) : TComponent(nullptr), FNodeClass(NodeClass)
{
    // CreateNode reads FNodeClass, which the initializer list has set by now.
    FRoot = CreateNode(String(), 0);
}

TTreeListQz::~TTreeListQz()
{
    delete FRoot;
}

TBaseTreeNodeQz* TTreeListQz::CreateNode(const String& Text, Integer Data)
{
    // The cast is unchecked, so the class must derive from TBaseTreeNodeQz. The node has an owner
    // but no parent yet, and the caller must attach or free it.
    auto* node = static_cast<TBaseTreeNodeQz*>(FNodeClass->Construct(nullptr));
    node->FOwner = this;
    node->FText = Text;
    node->FData = Data;
    return node;
}

TBaseTreeNodeQz* TTreeListQz::AddChild(TBaseTreeNodeQz* Parent, const String& Text, Integer Data)
{
    TBaseTreeNodeQz* node = CreateNode(Text, Data);
    // Nothing else holds the new node yet, so when the level limit refuses it, it is freed before
    // the exception goes on.
    try {
        AttachNode(node, Parent, true, TNodeAttachModeQz::AddChild);
    } catch (...) {
        delete node;
        throw;
    }
    return node;
}

TBaseTreeNodeQz* TTreeListQz::NewParentFor(TBaseTreeNodeQz* Destination, TNodeAttachModeQz Mode) const
{
    if (Mode == TNodeAttachModeQz::AddChild || Mode == TNodeAttachModeQz::AddChildFirst)
        return Destination;
    return Destination == FRoot ? nullptr : Destination->FParent;
}

void TTreeListQz::CheckLevel(TBaseTreeNodeQz* Node, Integer NewLevel) const
{
    // The deepest node of the subtree counts, not just Node. With a limit of 1000 and two levels
    // below Node, level 998 passes and 999 raises.
    if (NewLevel + Node->SubtreeDepth() > FMaxLevel)
        throw Exception(QStringLiteral("TBaseTreeNodeQz.SetLevel: Max level exceed - %1").arg(FMaxLevel));
}

TBaseTreeNodeQz* TTreeListQz::CheckedParent(TBaseTreeNodeQz* Node, TBaseTreeNodeQz* Destination,
                                            TNodeAttachModeQz Mode) const
{
    // A nil answer means a quiet refusal, while a broken limit or a foreign owner raises. Nothing
    // is changed here, which lets MoveTo call this before it takes the node out.
    if (!Node || Node == FRoot)
        return nullptr;
    TBaseTreeNodeQz* parent = NewParentFor(Destination, Mode);
    if (!parent)
        return nullptr;
    CheckLevel(Node, parent->FLevel + 1);
    CheckSameOwner(parent, Node);
    return parent;
}

void TTreeListQz::AttachNode(TBaseTreeNodeQz* Node, TBaseTreeNodeQz* Destination, bool Renumber,
                             TNodeAttachModeQz Mode)
{
    if (!Destination)
        Destination = FRoot;
    // Runs before any write, so a node that is refused stays unattached.
    TBaseTreeNodeQz* parent = CheckedParent(Node, Destination, Mode);
    if (!parent)
        return;
    // The sibling modes and InsertAfter are turned into one of the other three modes by a nested
    // call. They return straight after it, so only the innermost call reaches the notification and
    // it is sent once.
    switch (Mode) {
    case TNodeAttachModeQz::AddSibling:
        // An appended node gets its exact place and moves no other child, so there is nothing to
        // renumber.
        AttachNode(Node, parent, false, TNodeAttachModeQz::AddChild);
        return;
    case TNodeAttachModeQz::AddSiblingFirst:
        AttachNode(Node, parent, Renumber, TNodeAttachModeQz::AddChildFirst);
        return;
    case TNodeAttachModeQz::InsertAfter:
        if (TBaseTreeNodeQz* next = GetNextSibling(Destination))
            AttachNode(Node, next, Renumber, TNodeAttachModeQz::InsertBefore);
        else
            AttachNode(Node, Destination, Renumber, TNodeAttachModeQz::AddSibling);
        return;
    case TNodeAttachModeQz::AddChild:
        Node->FParent = parent;
        parent->FHasChildren = true;
        parent->AddChildNode(Node);
        Node->ApplyLevel(parent->FLevel + 1);
        break;
    case TNodeAttachModeQz::AddChildFirst:
        Node->FParent = parent;
        parent->FHasChildren = true;
        parent->InsertChildNode(0, Node);
        Node->ApplyLevel(parent->FLevel + 1);
        if (Renumber)
            RenumberChildren(parent, false);
        break;
    case TNodeAttachModeQz::InsertBefore: {
        // Read before the insert, which pushes Destination on. If it is at 3, Node takes 3,
        // Destination becomes 4, and renumbering starts at 3.
        const Integer index = Destination->GetIndex();
        Node->FParent = parent;
        parent->FHasChildren = true;
        parent->InsertChildNode(index, Node);
        Node->ApplyLevel(parent->FLevel + 1);
        if (Renumber)
            RenumberChildren(parent, false, index);
        break;
    }
    }
    // By now the parent, the list and the levels agree, so an override can read the node in its
    // final position.
    NodeNotification(Node, 0, nullptr, -1);
}

void TTreeListQz::AttachChildren(TBaseTreeNodeQz* Parent, Integer Index, const std::vector<TBaseTreeNodeQz*>& Nodes)
{
    if (!Parent)
        Parent = FRoot;
    // All nodes are checked before the first is placed; one loop for both would leave part of them
    // attached after a raise.
    for (TBaseTreeNodeQz* node : Nodes) {
        CheckLevel(node, Parent->FLevel + 1);
        CheckSameOwner(Parent, node);
    }
    if (Nodes.empty())
        return;
    // The list stores the places of the children it moves.
    Parent->FChildren.Insert(Index, Nodes);
    // Reached only when the insert accepted Index, so a position out of range raises before any
    // parent link or level is written.
    Parent->FHasChildren = true;
    for (TBaseTreeNodeQz* node : Nodes) {
        node->FParent = Parent;
        node->ApplyLevel(Parent->FLevel + 1);
    }
    // A second loop, so that the first notification already finds all the nodes with their parent
    // and level.
    for (TBaseTreeNodeQz* node : Nodes)
        NodeNotification(node, 0, nullptr, -1);
}

Integer TTreeListQz::RemoveFromParent(TBaseTreeNodeQz* Node, bool Renumber)
{
    TBaseTreeNodeQz* parent = Node->FParent;
    const Integer index = Node->GetIndex();
    // Covers a node without a parent too, so parent is not nil below.
    if (index < 0)
        return index;
    parent->DeleteChildAt(index);
    parent->FHasChildren = parent->ChildCount() > 0;
    // Removing the last child moves no other one, so there is nothing to renumber then.
    if (Renumber && index < parent->ChildCount())
        RenumberChildren(parent, false, index);
    return index;
}

void TTreeListQz::DetachNode(TBaseTreeNodeQz* Node, bool Renumber)
{
    if (!Node || !Node->FParent)
        return;
    // The old parent and index are gathered for the notification, which is sent after the removal.
    // The old index may by then belong to the next sibling.
    TBaseTreeNodeQz* oldParent = Node->FParent;
    const Integer oldIndex = RemoveFromParent(Node, Renumber);
    NodeNotification(Node, 1, oldParent, oldIndex);
}

void TTreeListQz::DeleteNode(TBaseTreeNodeQz* Node, bool Renumber)
{
    if (!Node || Node == FRoot)
        return;
    // The children go first and without notifications, so the one sent for Node reports it with an
    // empty list. A node that has no parent is freed without any notification.
    FreeChildren(Node);
    DetachNode(Node, Renumber);
    delete Node;
}

void TTreeListQz::FreeChildren(TBaseTreeNodeQz* Node)
{
    if (!Node)
        Node = FRoot;
    const std::vector<TBaseTreeNodeQz*> children = Node->FChildren.Take();
    // The list is already empty here; the call gives an overriding class its turn to clear what it
    // keeps.
    Node->ClearChildLists();
    Node->FHasChildren = false;
    for (TBaseTreeNodeQz* child : children)
        delete child;
}

void TTreeListQz::DeleteChildrenIf(TBaseTreeNodeQz* Node, const std::function<bool(TBaseTreeNodeQz*)>& Doomed)
{
    if (!Node)
        Node = FRoot;
    std::vector<TBaseTreeNodeQz*> kept;
    // The indexes are those from before any removal: when children 1 and 3 go, they are reported
    // as 1 and 3, not 1 and 2.
    std::vector<std::pair<TBaseTreeNodeQz*, Integer>> gone;
    Integer index = 0;
    // Doomed is asked once for each child, in order, and must not change this list while it is
    // being walked.
    for (TBaseTreeNodeQz* child : Node->FChildren) {
        if (Doomed(child))
            gone.emplace_back(child, index);
        else
            kept.push_back(child);
        ++index;
    }
    if (gone.empty())
        return;
    // Rebuilding the list once replaces an erase for each child. The insert gives the kept nodes
    // new blocks and exact slots, and an empty kept simply leaves the list empty.
    Node->FChildren.Take();
    Node->FChildren.Insert(0, kept);
    Node->FHasChildren = Node->ChildCount() > 0;
    for (const auto& [child, oldIndex] : gone) {
        // These nodes still point at blocks that Take freed. Without a parent, GetIndex and the
        // sibling lookups answer before they reach the block.
        child->FParent = nullptr;
        // Sent before the delete, so the child can still be read, and after the list has its final
        // content.
        NodeNotification(child, 1, Node, oldIndex);
        delete child;
    }
}

void TTreeListQz::Clear()
{
    FreeChildren(FRoot);
}

void TTreeListQz::RenumberChildren(TBaseTreeNodeQz* Node, bool Recursive, Integer First, Integer Last)
{
    if (!Node)
        Node = FRoot;
    if (First < 0)
        First = 0;
    // Without children this gives -1, and both the renumbering and the loop below do nothing.
    if (Last < 0)
        Last = Node->ChildCount() - 1;
    Node->FChildren.Renumber(First, Last);
    // The second bound guards against a Last past the end, since Renumber limits only its own
    // copy. The nested calls take the default range, so First and Last apply to this list alone.
    if (Recursive)
        for (Integer i = First; i <= Last && i < Node->ChildCount(); ++i)
            RenumberChildren(Node->GetChild(i), true);
}

TBaseTreeNodeQz* TTreeListQz::GetFirst() const
{
    return GetFirstChild(FRoot);
}

TBaseTreeNodeQz* TTreeListQz::GetFirstChild(TBaseTreeNodeQz* Node) const
{
    if (!Node)
        Node = FRoot;
    // Front may be called only on a list with children, hence the test.
    return Node->FChildren.Empty() ? nullptr : Node->FChildren.Front();
}

TBaseTreeNodeQz* TTreeListQz::GetLastChild(TBaseTreeNodeQz* Node) const
{
    if (!Node)
        Node = FRoot;
    return Node->FChildren.Empty() ? nullptr : Node->FChildren.Back();
}

TBaseTreeNodeQz* TTreeListQz::GetNextSibling(TBaseTreeNodeQz* Node) const
{
    return Node && Node->FParent ? Node->FParent->FChildren.Beside(Node, 1) : nullptr;
}

TBaseTreeNodeQz* TTreeListQz::GetPrevSibling(TBaseTreeNodeQz* Node) const
{
    return Node && Node->FParent ? Node->FParent->FChildren.Beside(Node, -1) : nullptr;
}

TBaseTreeNodeQz* TTreeListQz::GetNext(TBaseTreeNodeQz* Node) const
{
    if (!Node || Node == FRoot)
        return Node;
    if (TBaseTreeNodeQz* child = GetFirstChild(Node))
        return child;
    // Without children, the next node is the next sibling of the nearest node on the way up that
    // has one. If A holds A1 and A2 and is followed by B, A2 leads to B.
    for (TBaseTreeNodeQz* n = Node; n && n != FRoot; n = n->FParent)
        if (TBaseTreeNodeQz* sibling = GetNextSibling(n))
            return sibling;
    return nullptr;
}

TBaseTreeNodeQz* TTreeListQz::GetPrevious(TBaseTreeNodeQz* Node) const
{
    if (!Node || Node == FRoot)
        return Node;
    if (TBaseTreeNodeQz* sibling = GetPrevSibling(Node)) {
        // The node just before a sibling's successor is the deepest last one under that sibling,
        // or the sibling itself when it has no children. With the same A and B, B leads back to
        // A2.
        TBaseTreeNodeQz* last = GetLastDescendant(sibling);
        return last ? last : sibling;
    }
    return Node->FParent == FRoot ? nullptr : Node->FParent;
}

TBaseTreeNodeQz* TTreeListQz::GetLastDescendant(TBaseTreeNodeQz* Node) const
{
    TBaseTreeNodeQz* last = nullptr;
    for (TBaseTreeNodeQz* n = GetLastChild(Node); n; n = GetLastChild(n))
        last = n;
    return last;
}

bool TTreeListQz::HasChildNodes(TBaseTreeNodeQz* Node) const
{
    // Looks at the list itself and not at the FHasChildren flag.
    return GetFirstChild(Node) != nullptr;
}

TBaseTreeNodeQz* TTreeListQz::GetFirstVisible() const
{
    // The top level is enough, because nothing below an invisible node is shown.
    for (TBaseTreeNodeQz* child : FRoot->FChildren)
        if (child->FVisible)
            return child;
    return nullptr;
}

bool TTreeListQz::IsNodeShown(TBaseTreeNodeQz* Node, bool ExpandedOnly) const
{
    if (!Node || Node == FRoot)
        return false;
    for (TBaseTreeNodeQz* p = Node->FParent; p && p != FRoot; p = p->FParent)
        if (!p->FVisible || (ExpandedOnly && !p->FExpanded))
            return false;
    return true;
}

void TTreeListQz::VisitShown(TBaseTreeNodeQz* Node, const std::function<void(TBaseTreeNodeQz*)>& Visit) const
{
    // Visit must not insert or erase in the lists being walked, as the iterator points into their
    // blocks. FExpanded is read after Visit, so a node that it collapses is not entered.
    for (TBaseTreeNodeQz* child : (Node ? Node : FRoot)->FChildren)
        if (child->FVisible) {
            Visit(child);
            if (child->FExpanded)
                VisitShown(child, Visit);
        }
}

TBaseTreeNodeQz* TTreeListQz::GetNearestShownAncestor(TBaseTreeNodeQz* Node, bool ExpandedOnly) const
{
    TBaseTreeNodeQz* p = Node ? Node->FParent : nullptr;
    // An ancestor qualifies when it is visible, is itself shown and, with ExpandedOnly, is
    // expanded. The root takes over when none does, so the answer is not nil.
    while (p && p != FRoot && !(p->FVisible && IsNodeShown(p, ExpandedOnly) && (!ExpandedOnly || p->FExpanded)))
        p = p->FParent;
    return p ? p : FRoot;
}

TBaseTreeNodeQz* TTreeListQz::GetNextVisible(TBaseTreeNodeQz* Node, bool ExpandedOnly) const
{
    if (!Node || Node == FRoot)
        return nullptr;
    if (!Node->FVisible || !IsNodeShown(Node, ExpandedOnly))
        Node = GetNearestShownAncestor(Node, ExpandedOnly);
    // The root counts as open whatever its own flag says.
    const bool opens = Node == FRoot || !ExpandedOnly || Node->FExpanded;
    if (opens)
        for (TBaseTreeNodeQz* child : Node->FChildren)
            if (child->FVisible)
                return child;
    // With no visible child to enter, the search tries the later siblings at each level on the way
    // up and passes over the invisible ones with their subtrees.
    for (TBaseTreeNodeQz* n = Node; n && n != FRoot; n = n->FParent)
        for (TBaseTreeNodeQz* sibling = GetNextSibling(n); sibling; sibling = GetNextSibling(sibling))
            if (sibling->FVisible)
                return sibling;
    return nullptr;
}

bool TTreeListQz::CanChangeExpanded(TBaseTreeNodeQz* Node)
{
    // Without a handler every change is allowed; with one, its answer decides.
    return OnExpandedChanging ? OnExpandedChanging(Node, true) : true;
}

void TTreeListQz::ExpandedChanged(TBaseTreeNodeQz* Node)
{
    if (OnExpandedChange)
        OnExpandedChange(Node);
}

void TTreeListQz::MoveTo(TBaseTreeNodeQz* Node, TBaseTreeNodeQz* Destination, bool Renumber,
                         TNodeAttachModeQz Mode)
{
    if (!Destination)
        Destination = FRoot;
    // Climbs from the destination to the root looking for Node. Destination being Node itself
    // raises as well, but a mode that would give no parent skips the test, since such a move does
    // nothing.
    if (Node && Node != FRoot && NewParentFor(Destination, Mode))
        for (TBaseTreeNodeQz* p = Destination; p != FRoot; p = p->FParent)
            if (p == Node)
                throw Exception(QStringLiteral("Reference-loop found"));
    // The limits are tested while the node is still in its old place, so a refusal leaves it
    // there. AttachNode tests them again, but only after the removal.
    if (!CheckedParent(Node, Destination, Mode))
        return;
    // Takes the node out without a notification, so a move is reported by the attach alone.
    // Destination's index is looked up afterwards: in A, B, C, moving A before C finds C at 1 and
    // gives B, A, C.
    if (Node->FParent)
        RemoveFromParent(Node, Renumber);
    AttachNode(Node, Destination, Renumber, Mode);
}

void TTreeListQz::SortNodes(NativeInt Param, bool Recursive, const TTreeNodeCompareQz& Compare)
{
    FRoot->SortChildren(Param, Recursive, Compare);
}
