/*
 * Keeps an ordered list of child pointers in a row of blocks, so that finding a child by index and
 * finding the index of a child both stay cheap. Calls by index go through Locate, which turns a
 * position into a block and an offset; calls by node start from the FBlock and FSlot that Place
 * wrote into the node. While a node is listed, its FBlock and the Start of each block must be
 * exact, but FSlot may lag behind and is put right by SlotOf. Single edits adjust the later Start
 * values before they split or merge, and bulk inserts build their blocks through Fill.
 */
#include "MemTreeChildrenQz.h"

#include "MemTreeQz.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

void TTreeChildrenQz::Place(TNode Node, TTreeChildBlockQz* Block, std::size_t Slot)
{
    Node->FBlock = Block;
    Node->FSlot = Integer(Slot);
}

TTreeChildrenQz::TNode TTreeChildrenQz::At(Integer Index) const
{
    // Locate also accepts Count() as the end position, where there is no entry to read, so the
    // stricter bound is checked here.
    if (Index < 0 || Index >= FCount)
        throw std::out_of_range("TTreeChildrenQz::At");
    const TPlace place = Locate(Index);
    return FBlocks[place.Block]->Nodes[place.Offset];
}

void TTreeChildrenQz::Insert(Integer Index, TNode Node)
{
    if (FBlocks.empty()) {
        // Called for its range check alone: with no children only Index 0 passes.
        Locate(Index);
        Fill(0, {Node});
        return;
    }
    const TPlace place = Locate(Index);
    TTreeChildBlockQz& block = *FBlocks[place.Block];
    block.Nodes.insert(block.Nodes.begin() + std::ptrdiff_t(place.Offset), Node);
    // Only the new node gets an exact slot. Those after it in the block now sit one place past
    // their FSlot, which SlotOf corrects when they are next asked for.
    Place(Node, &block, place.Offset);
    ++FCount;
    ShiftStarts(place.Block, 1);
    // The block holds 513 entries for a moment here, which is why Fill reserves BlockSize + 1. The
    // later starts are already shifted, as Split leaves them alone.
    if (block.Nodes.size() > BlockSize)
        Split(place.Block);
}

// The block at Index keeps the children before it; the new nodes and the
// rest of that block follow in blocks of their own.
void TTreeChildrenQz::Insert(Integer Index, const std::vector<TNode>& Nodes)
{
    // Located before the test for empty Nodes, so a bad Index raises even when there is nothing to
    // insert.
    const TPlace place = Locate(Index);
    if (Nodes.empty())
        return;
    if (FBlocks.empty()) {
        Fill(0, Nodes);
        return;
    }
    std::vector<TNode>& block = FBlocks[place.Block]->Nodes;
    std::vector<TNode> moved(Nodes);
    moved.insert(moved.end(), block.begin() + std::ptrdiff_t(place.Offset), block.end());
    // Fill counts everything it places, so the tail it will place again is subtracted first.
    // Inserting 10 nodes at offset 100 of a block of 300 takes off 200 and then adds 210.
    FCount -= Integer(block.size() - place.Offset);
    block.erase(block.begin() + std::ptrdiff_t(place.Offset), block.end());
    std::size_t first = place.Block + 1;
    // An insert at offset 0 moves the whole block out. An empty block may not stay in the list, so
    // it goes and the new ones take its position.
    if (block.empty()) {
        FBlocks.erase(FBlocks.begin() + std::ptrdiff_t(place.Block));
        first = place.Block;
    }
    Fill(first, moved);
}

void TTreeChildrenQz::Erase(Integer Index)
{
    if (Index < 0 || Index >= FCount)
        throw std::out_of_range("TTreeChildrenQz::Erase");
    const TPlace place = Locate(Index);
    std::vector<TNode>& block = FBlocks[place.Block]->Nodes;
    // The nil block is what makes IndexOf answer -1 for the node from now on.
    Place(block[place.Offset], nullptr, 0);
    block.erase(block.begin() + std::ptrdiff_t(place.Offset));
    --FCount;
    ShiftStarts(place.Block, -1);
    // Fewer than 128 entries makes a block a candidate for merging. The references into it are not
    // used after this point, since either branch may free it.
    if (block.empty())
        FBlocks.erase(FBlocks.begin() + std::ptrdiff_t(place.Block));
    else if (block.size() < BlockSize / 4)
        MergeSmall(place.Block);
}

void TTreeChildrenQz::Swap(Integer I, Integer J)
{
    if (I < 0 || I >= FCount || J < 0 || J >= FCount)
        throw std::out_of_range("TTreeChildrenQz::Swap");
    const TPlace a = Locate(I);
    const TPlace b = Locate(J);
    TNode& first = FBlocks[a.Block]->Nodes[a.Offset];
    TNode& second = FBlocks[b.Block]->Nodes[b.Offset];
    std::swap(first, second);
    // The references name the slots, not the nodes, so after the swap each slot's new node is told
    // its place. A wrong FBlock would not be corrected later, as a wrong FSlot is.
    Place(first, FBlocks[a.Block].get(), a.Offset);
    Place(second, FBlocks[b.Block].get(), b.Offset);
}

// The nodes are not read: a whole list is taken to be freed or placed
// again, and reading every node once more costs a pass over memory.
std::vector<TTreeChildrenQz::TNode> TTreeChildrenQz::Take()
{
    std::vector<TNode> nodes;
    nodes.reserve(std::size_t(FCount));
    for (const auto& block : FBlocks)
        nodes.insert(nodes.end(), block->Nodes.begin(), block->Nodes.end());
    // This frees the blocks, so the FBlock of the returned nodes must not be followed until it is
    // set again.
    FBlocks.clear();
    FCount = 0;
    return nodes;
}

void TTreeChildrenQz::Renumber(Integer First, Integer Last)
{
    // An empty list gives Last = -1, so the call returns before Locate.
    Last = std::min(Last, FCount - 1);
    if (First > Last)
        return;
    TPlace place = Locate(First);
    for (Integer i = First; i <= Last; ++i) {
        TTreeChildBlockQz* block = FBlocks[place.Block].get();
        Place(block->Nodes[place.Offset], block, place.Offset);
        if (++place.Offset == block->Nodes.size())
            place = {place.Block + 1, 0};
    }
}

Integer TTreeChildrenQz::IndexOf(const TBaseTreeNodeQz* Node) const
{
    // The block is taken from the node, not from this list: Start 256 and slot 10 give 266.
    return Node->FBlock ? Node->FBlock->Start + SlotOf(Node) : -1;
}

// The walks step from child to child: inside a block that is one read.
TTreeChildrenQz::TNode TTreeChildrenQz::Beside(const TBaseTreeNodeQz* Node, Integer Step) const
{
    const TTreeChildBlockQz* block = Node->FBlock;
    if (!block)
        return nullptr;
    const Integer slot = SlotOf(Node) + Step;
    if (slot >= 0 && slot < Integer(block->Nodes.size()))
        return block->Nodes[std::size_t(slot)];
    // The neighbour lies in another block: from slot 0 of a block starting at 256, a Step of -1
    // gives position 255.
    const Integer at = block->Start + slot;
    return at >= 0 && at < FCount ? At(at) : nullptr;
}

// The hint is where the node was put; children inserted or erased before it
// in its block since then moved it a few places, so the search goes
// outward from there, nearest first.
Integer TTreeChildrenQz::SlotOf(const TBaseTreeNodeQz* Node)
{
    const std::vector<TNode>& nodes = Node->FBlock->Nodes;
    const Integer count = Integer(nodes.size());
    // Erasing or splitting can leave the stored slot past the end of the block.
    const Integer hint = std::min(Node->FSlot, count - 1);
    if (nodes[std::size_t(hint)] == Node)
        return hint;
    for (Integer back = hint - 1, ahead = hint + 1; back >= 0 || ahead < count; --back, ++ahead) {
        if (back >= 0 && nodes[std::size_t(back)] == Node)
            return Node->FSlot = back;
        if (ahead < count && nodes[std::size_t(ahead)] == Node)
            return Node->FSlot = ahead;
    }
    return hint;
}

TTreeChildrenQz::TPlace TTreeChildrenQz::Locate(Integer Index) const
{
    if (Index < 0 || Index > FCount)
        throw std::out_of_range("TTreeChildrenQz::Locate");
    if (FBlocks.empty())
        return {0, 0};
    // The last block first: appends and the footer rows at the end ask for it most.
    if (const Integer start = FBlocks.back()->Start; Index >= start)
        return {FBlocks.size() - 1, std::size_t(Index - start)};
    const auto next = std::upper_bound(FBlocks.begin(), FBlocks.end(), Index,
                                       [](Integer I, const auto& Block) { return I < Block->Start; });
    // The block before the first one that starts past Index holds it. With starts 0, 256 and 512,
    // Index 300 gives block 1, offset 44, and Index 256 gives offset 0 of that same block.
    const auto block = std::size_t(next - FBlocks.begin()) - 1;
    return {block, std::size_t(Index - FBlocks[block]->Start)};
}

void TTreeChildrenQz::ShiftStarts(std::size_t Block, Integer Delta)
{
    for (std::size_t k = Block + 1; k < FBlocks.size(); ++k)
        FBlocks[k]->Start += Delta;
}

// Half-full blocks leave room for inserts before one splits.
void TTreeChildrenQz::Fill(std::size_t First, const std::vector<TNode>& Nodes)
{
    TBlocks fresh;
    // Steps of 256 nodes: 600 nodes make blocks of 256, 256 and 88.
    for (std::size_t i = 0; i < Nodes.size(); i += BlockSize / 2) {
        auto block = std::make_unique<TTreeChildBlockQz>();
        const std::size_t end = std::min(Nodes.size(), i + BlockSize / 2);
        // The blocks of a long list grow to their full size in place.
        if (Nodes.size() >= BlockSize / 2)
            block->Nodes.reserve(BlockSize + 1);
        block->Nodes.assign(Nodes.begin() + std::ptrdiff_t(i), Nodes.begin() + std::ptrdiff_t(end));
        for (std::size_t slot = 0; slot < block->Nodes.size(); ++slot)
            Place(block->Nodes[slot], block.get(), slot);
        fresh.push_back(std::move(block));
    }
    // Only the owning pointers move; the blocks stay where they are in memory, so the FBlock
    // values just stored remain right.
    FBlocks.insert(FBlocks.begin() + std::ptrdiff_t(First), std::make_move_iterator(fresh.begin()),
                   std::make_move_iterator(fresh.end()));
    FCount += Integer(Nodes.size());
    // Each start is derived from the block before it, so the order matters, and this also corrects
    // the blocks that follow the new ones.
    for (std::size_t k = First; k < FBlocks.size(); ++k)
        FBlocks[k]->Start = k == 0 ? 0 : FBlocks[k - 1]->Start + Integer(FBlocks[k - 1]->Nodes.size());
}

void TTreeChildrenQz::Split(std::size_t Block)
{
    std::vector<TNode>& nodes = FBlocks[Block]->Nodes;
    // 513 entries leave 256 here and put 257 in the new block. The total is unchanged, so the
    // later starts still hold.
    const std::size_t half = nodes.size() / 2;
    auto next = std::make_unique<TTreeChildBlockQz>();
    next->Nodes.assign(nodes.begin() + std::ptrdiff_t(half), nodes.end());
    next->Start = FBlocks[Block]->Start + Integer(half);
    nodes.erase(nodes.begin() + std::ptrdiff_t(half), nodes.end());
    for (std::size_t slot = 0; slot < next->Nodes.size(); ++slot)
        Place(next->Nodes[slot], next.get(), slot);
    FBlocks.insert(FBlocks.begin() + std::ptrdiff_t(Block + 1), std::move(next));
}

void TTreeChildrenQz::MergeSmall(std::size_t Block)
{
    const auto fits = [this](std::size_t A, std::size_t B) {
        return FBlocks[A]->Nodes.size() + FBlocks[B]->Nodes.size() <= BlockSize;
    };
    // Two blocks merge when they hold 512 entries or fewer together, such as 127 and 385. When
    // neither neighbour fits, the block stays small.
    if (Block + 1 < FBlocks.size() && fits(Block, Block + 1))
        Merge(Block, Block + 1);
    else if (Block > 0 && fits(Block - 1, Block))
        Merge(Block - 1, Block);
}

void TTreeChildrenQz::Merge(std::size_t Into, std::size_t From)
{
    TTreeChildBlockQz& into = *FBlocks[Into];
    for (TNode node : FBlocks[From]->Nodes) {
        // Placed before the append, while the size is still the slot the node will take. From must
        // directly follow Into, or the order of the children would change.
        Place(node, &into, into.Nodes.size());
        into.Nodes.push_back(node);
    }
    FBlocks.erase(FBlocks.begin() + std::ptrdiff_t(From));
}
