// A tree node's children, in order, kept in blocks of at most 512 that
// know the position of their first child: inserting or erasing a child
// moves the entries of one block and the start numbers of the later
// blocks, whatever the number of children. Each child knows its block and,
// as a hint, its place there, so its position is found without a search
// through the whole list.
#pragma once

#include "ClassesComponents.h"

#include <memory>
#include <vector>

class TBaseTreeNodeQz;

// A run of consecutive children; never empty while in a list.
struct TTreeChildBlockQz {
    std::vector<TBaseTreeNodeQz*> Nodes;
    // The position of Nodes[0] in the whole list.
    Integer Start = 0;
};

class TTreeChildrenQz {
public:
    using TNode = TBaseTreeNodeQz*;
    using TBlocks = std::vector<std::unique_ptr<TTreeChildBlockQz>>;

    // Walks the children in order, a block's entries at a time.
    class TIterator {
    public:
        TIterator(TBlocks::const_iterator Block, TBlocks::const_iterator End) : FBlock(Block), FEnd(End) { Enter(); }
        TNode operator*() const { return *FAt; }
        TIterator& operator++()
        {
            if (++FAt == FStop) {
                ++FBlock;
                Enter();
            }
            return *this;
        }
        bool operator!=(const TIterator& Other) const { return FAt != Other.FAt; }

    private:
        // Points at the first entry of FBlock; nil past the last block.
        void Enter()
        {
            FAt = FBlock == FEnd ? nullptr : (*FBlock)->Nodes.data();
            FStop = FAt ? FAt + (*FBlock)->Nodes.size() : nullptr;
        }

        TBlocks::const_iterator FBlock;
        TBlocks::const_iterator FEnd;
        const TNode* FAt = nullptr;
        const TNode* FStop = nullptr;
    };

    TTreeChildrenQz() = default;
    TTreeChildrenQz(const TTreeChildrenQz&) = delete;
    TTreeChildrenQz& operator=(const TTreeChildrenQz&) = delete;

    Integer Count() const { return FCount; }
    bool Empty() const { return FCount == 0; }
    // Raises std::out_of_range past either end.
    TNode At(Integer Index) const;
    TNode Front() const { return FBlocks.front()->Nodes.front(); }
    TNode Back() const { return FBlocks.back()->Nodes.back(); }
    TIterator begin() const { return {FBlocks.begin(), FBlocks.end()}; }
    TIterator end() const { return {FBlocks.end(), FBlocks.end()}; }

    // Node goes in before the child at Index (Count(): at the end).
    void Insert(Integer Index, TNode Node);
    // Nodes go in before the child at Index, in their order.
    void Insert(Integer Index, const std::vector<TNode>& Nodes);
    // Raises std::out_of_range past either end.
    void Erase(Integer Index);
    void Swap(Integer I, Integer J);
    // Empties the list and answers what it held, in order; the nodes still
    // name their old blocks until they are freed or placed in a list again.
    std::vector<TNode> Take();
    // Sets the stored places of the children First .. Last, so that finding
    // their positions takes no search.
    void Renumber(Integer First, Integer Last);
    // The position of Node; -1 when it is in no list.
    Integer IndexOf(const TBaseTreeNodeQz* Node) const;
    // The child Step places after Node (before it when negative), read from
    // Node's block when it is there; nil past either end.
    TNode Beside(const TBaseTreeNodeQz* Node, Integer Step) const;

private:
    static constexpr std::size_t BlockSize = 512;
    struct TPlace {
        std::size_t Block;
        std::size_t Offset;
    };
    // Node's place in its block, the stored hint checked and corrected.
    static Integer SlotOf(const TBaseTreeNodeQz* Node);
    // Tells Node it sits at Slot of Block (nil: in no list).
    static void Place(TNode Node, TTreeChildBlockQz* Block, std::size_t Slot);
    // The block and offset of the child at Index (Count(): the end of the
    // last block); raises std::out_of_range outside 0 .. Count().
    TPlace Locate(Integer Index) const;
    // The start numbers of the blocks after Block moved by Delta.
    void ShiftStarts(std::size_t Block, Integer Delta);
    // Fills half-full blocks from Nodes, placed from block First on.
    void Fill(std::size_t First, const std::vector<TNode>& Nodes);
    // A block past BlockSize gives its second half to a new block after it.
    void Split(std::size_t Block);
    // A block under a quarter full joins a neighbour it fits in with.
    void MergeSmall(std::size_t Block);
    // Appends block From to block Into and drops From.
    void Merge(std::size_t Into, std::size_t From);

    TBlocks FBlocks;
    Integer FCount = 0;
};
