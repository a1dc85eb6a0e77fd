// The multi-title header tree: its nodes, the build from the column
// captions and the grid's operations on it.
#include "DBGridQzHeadTree.h"
#include "DBGridQzFilter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzLayout.h"
#include "DBGridQzHelpers_p.h"
#include "DBGridQzGrid_p.h"

#include "ToolCtrlsQz.h"

namespace {

constexpr Char CaptionDelimiter = u'|';
constexpr Integer GroupBandHeight = 20;

// The first word of Caption and the rest after the delimiters that follow
// it; Rest is empty for a one-word caption, and HasSecondWord tells.
struct TCaptionWords {
    String First;
    String Rest;
    bool HasSecondWord = false;
};

// Delimiters before the first word and between words are skipped in runs, so "|Address||City"
// gives "Address" and "City". "City|" leaves nothing after the delimiter and counts as one word,
// so the grouping loop does not split it.
TCaptionWords SplitFirstWord(const String& Caption)
{
    TCaptionWords words;
    Integer i = 0;
    const Integer length = Caption.size();
    while (i < length && Caption[i] == CaptionDelimiter)
        ++i;
    const Integer start = i;
    while (i < length && Caption[i] != CaptionDelimiter)
        ++i;
    words.First = Caption.mid(start, i - start);
    while (i < length && Caption[i] == CaptionDelimiter)
        ++i;
    words.Rest = Caption.mid(i);
    words.HasSecondWord = i < length;
    return words;
}

[[noreturn]] void RaiseNotInTree()
{
    throw Exception(QStringLiteral("Node not in Tree"));
}

} // namespace

// ---------------------------------------------------------------------------
// THeadTreeNode

THeadTreeNode::THeadTreeNode() = default;

THeadTreeNode::THeadTreeNode(const String& ACaption, Integer AWidth, Integer AHeight)
    : Caption(ACaption), Width(AWidth), Height(AHeight)
{
}

THeadTreeNode::~THeadTreeNode()
{
    // FreeAllChild has already emptied a child's subtree before deleting it, so only a node
    // without a parent starts the freeing here.
    if (!Parent)
        FreeAllChild();
}

THeadTreeNode* THeadTreeNode::Add(THeadTreeNode* After, const String& ACaption, Integer AWidth, Integer AHeight)
{
    if (!Find(After))
        RaiseNotInTree();
    auto* node = new THeadTreeNode(ACaption, AWidth, AHeight);
    // The new node takes over After's link, which keeps the ring closed: added after the last
    // sibling, it points back to the first.
    node->Parent = After->Parent;
    node->NextNode = After->NextNode;
    After->NextNode = node;
    return node;
}

THeadTreeNode* THeadTreeNode::AddChild(THeadTreeNode* Node, const String& ACaption, Integer AWidth, Integer AHeight)
{
    if (!Find(Node))
        RaiseNotInTree();
    auto* child = new THeadTreeNode(ACaption, AWidth, AHeight);
    child->Parent = Node;
    // The sibling before the first child in the ring is the last child, so linking there appends.
    // A lone child needs no linking, as NextNode starts out pointing to the node itself.
    if (THeadTreeNode* first = Node->FirstChild) {
        first->PreviousSibling()->NextNode = child;
        child->NextNode = first;
    } else {
        Node->FirstChild = child;
    }
    return child;
}

void THeadTreeNode::FreeAllChild()
{
    // The leaf list holds plain pointers into the subtree about to be deleted, so it is emptied
    // first.
    FColumnLeaves.clear();
    THeadTreeNode* child = FirstChild;
    FirstChild = nullptr;
    if (!child)
        return;
    THeadTreeNode* const first = child;
    do {
        // The link is read before the delete, as the child cannot be asked for its successor
        // afterwards.
        THeadTreeNode* next = child->NextNode;
        child->FreeAllChild();
        delete child;
        child = next;
    } while (child != first);
}

bool THeadTreeNode::Find(THeadTreeNode* Node)
{
    // The walk ends at the parent's first child, so siblings before this node are not searched.
    // The recursion enters at a first child and therefore covers a whole level.
    THeadTreeNode* const stop = Parent ? Parent->FirstChild : this;
    THeadTreeNode* node = this;
    do {
        if (node == Node || (node->FirstChild && node->FirstChild->Find(Node)))
            return true;
        node = node->NextNode;
    } while (node != stop && node != this);
    return false;
}

Integer THeadTreeNode::Level(THeadTreeNode* Node)
{
    Integer level = 0;
    for (THeadTreeNode* node = Node->Parent; node; node = node->Parent)
        ++level;
    return level;
}

THeadTreeNode* THeadTreeNode::PreviousSibling()
{
    THeadTreeNode* node = this;
    while (node->NextNode != this)
        node = node->NextNode;
    return node;
}

THeadTreeNode* THeadTreeNode::Union(THeadTreeNode* AFrom, THeadTreeNode* ATo, Integer AHeight,
                                    const String& ACaption)
{
    if (!Find(AFrom) || !Find(ATo))
        RaiseNotInTree();
    // The run is checked before any link changes: reaching the start of the level before ATo means
    // ATo is not a later sibling, and the exception leaves the tree as it was.
    THeadTreeNode* const firstInLevel = AFrom->Parent ? AFrom->Parent->FirstChild : AFrom;
    for (THeadTreeNode* node = AFrom; node != ATo;) {
        node = node->NextNode;
        if (node == firstInLevel)
            throw Exception(QStringLiteral("ATo not in level"));
    }
    // The predecessor must be found while the ring is still intact, because Add links the group in
    // behind ATo.
    THeadTreeNode* before = AFrom->PreviousSibling();
    THeadTreeNode* group = Add(ATo, ACaption, 0, AHeight);
    group->LineWidth = ATo->LineWidth;
    if (before == ATo) // the run was the whole ring
        group->NextNode = group;
    else
        before->NextNode = group;
    // The old parent must get the group as its first child before the loop below overwrites
    // AFrom->Parent.
    group->FirstChild = AFrom;
    if (AFrom->Parent && AFrom->Parent->FirstChild == AFrom)
        AFrom->Parent->FirstChild = group;
    Integer width = 0;
    for (THeadTreeNode* node = AFrom;; node = node->NextNode) {
        width += node->Width + group->LineWidth;
        // Each member gives up the height of the band above it, so band and member together stay
        // as high as before: 40 becomes 20 under a band of 20.
        node->Height -= AHeight;
        node->Parent = group;
        if (node == ATo)
            break;
    }
    ATo->NextNode = AFrom;
    // The sum holds one line per member, but the line after the last one belongs to the group
    // itself. Widths 60 and 40 with LineWidth 1 add up to 102, and the group gets 101.
    group->Width = group->LineWidth >= 1 ? width - group->LineWidth : width;
    return group;
}

void THeadTreeNode::BuildFromColumns(TCustomDBGridQz* Grid)
{
    FreeAllChild();
    TDBGridColumnsQz* columns = Grid->GetColumns();
    const bool colLines = Grid->GetOptions().Contains(dgColLines);
    const bool vertLines = Grid->GetTitleParams()->GetVertLines();
    const bool filterAlwaysDrawn = Grid->GetSTFilter()->GetFilterButtonDrawTime() == fbdtAlwaysQz;
    std::vector<THeadTreeNode*>& leaves = FColumnLeaves;
    leaves.assign(columns->GetCount(), nullptr);
    for (Integer i = 0; i < columns->GetCount(); ++i) {
        TColumnQz* column = columns->GetColumn(i);
        TColumnTitleQz* title = column->GetTitle();
        // Together with the line adjustments below, a hidden column adds nothing to its group's
        // width. With both kinds of lines its width is -1 and its LineWidth 1, which cancel out;
        // with only one kind or none the sum is 0 as well.
        Integer width = column->GetVisible() ? column->GetGridColumnWidth() : (colLines ? -1 : 0);
        THeadTreeNode* leaf = AddChild(this, title->GetCaption(), width, Grid->GetRowHeights(0));
        leaf->Column = column;
        if (title->GetSortMarker() != smNoneQz)
            leaf->ReservedWidth = 16;
        if (const Integer filterWidth = title->GetFilterButtonWidth(); filterWidth > 0 && filterAlwaysDrawn)
            leaf->ReservedWidth += filterWidth;
        leaf->LineWidth = vertLines ? 1 : 0;
        // Width plus LineWidth has to match the data column below. A column 60 wide becomes 59
        // plus a title line when only the title draws lines, and 61 without one when only the data
        // does.
        if (vertLines && !colLines)
            --leaf->Width;
        else if (!vertLines && colLines)
            ++leaf->Width;
        leaves[i] = leaf;
    }
    // Each pass groups the first run of neighbouring leaves that share a
    // first word; passes repeat until no caption has a second word. A run
    // stays under one parent: leaves of two groups at the same depth are
    // not joined, as no group can hold them both.
    for (bool grouped = true; grouped;) {
        grouped = false;
        for (size_t i = 0; i < leaves.size() && !grouped; ++i) {
            // "Address|City", "Address|Street" and "Name" lead to a group "Address" over "City"
            // and "Street", with "Name" left beside it. The next pass finds no second word and
            // ends the loop.
            const TCaptionWords words = SplitFirstWord(leaves[i]->Caption);
            if (!words.HasSecondWord)
                continue;
            size_t last = i;
            while (last + 1 < leaves.size() && leaves[last + 1]->Parent == leaves[i]->Parent &&
                   SplitFirstWord(leaves[last + 1]->Caption).First == words.First)
                ++last;
            // A neighbour whose whole caption equals the shared word joins the run too and is left
            // with an empty caption. Every pass takes a word off leaf i, so the passes come to an
            // end.
            for (size_t j = i; j <= last; ++j)
                leaves[j]->Caption = SplitFirstWord(leaves[j]->Caption).Rest;
            Union(leaves[i], leaves[last], GroupBandHeight, words.First);
            grouped = true;
        }
    }
}

THeadTreeNode* THeadTreeNode::ColumnLeaf(Integer Index) const
{
    // Leaves are indexed by column, hidden ones included, and the result is nil for an index
    // outside the last build.
    return Index >= 0 && Index < Integer(FColumnLeaves.size()) ? FColumnLeaves[Index] : nullptr;
}

// ---------------------------------------------------------------------------
// The grid's header-tree operations

THeadTreeNode* TCustomDBGridQz::GetColumnLeaf(Integer Index) const { return FPrivate->HeadTree->ColumnLeaf(Index); }

TRect TCustomDBGridQz::TitleLeafRect(Integer DataCol, TRect Cell)
{
    // A leaf fills the bottom of the title row and its group bands lie above it: in a cell from 0
    // to 60, a leaf 20 high starts at 40.
    if (IsMultiTitleActive())
        if (THeadTreeNode* leaf = GetColumnLeaf(DataCol))
            Cell.Top = Cell.Bottom - leaf->Height;
    return Cell;
}

void TCustomDBGridQz::ClearPaintedMarks(THeadTreeNode* Node)
{
    Node->Painted = false;
    THeadTreeNode* child = Node->FirstChild;
    if (!child)
        return;
    do {
        ClearPaintedMarks(child);
        child = child->NextNode;
    } while (child != Node->FirstChild);
}

// Sets the band heights below Node and answers the height of its subtree.
Integer TCustomDBGridQz::CalcNodeHeights(THeadTreeNode* Node)
{
    Integer height = 0;
    MeasureOnGridCanvas(this, [&](TCanvas* Canvas) { height = TDBGridLayoutQz(*this).SubtreeHeights(Canvas, Node); });
    return height;
}
