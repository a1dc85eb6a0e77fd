/*
 * Keeps an ordered list of node pointers in a row of vectors, with the index of each vector's
 * first row beside it in FStarts. Access by index goes through Locate, a binary search over
 * FStarts, and then touches the block it names. Locate depends on FStarts being as long as FBlocks
 * and on no block staying empty. An insert or erase that only resizes one block shifts the later
 * starts; otherwise Renumber recomputes them from the block sizes. The nodes themselves are
 * neither read nor freed.
 */
#include "DBGridQzGroupFlatRows.h"

#include <iterator>
#include <stdexcept>

namespace {

// The first row numbers of the blocks after Block when its size alone
// changed by Delta rows: shifted in place, without reading the blocks.
void ShiftStarts(std::vector<std::size_t>& Starts, std::size_t Block, std::ptrdiff_t Delta)
{
    for (std::size_t k = Block + 1; k < Starts.size(); ++k)
        Starts[k] = std::size_t(std::ptrdiff_t(Starts[k]) + Delta);
}

} // namespace

TGroupFlatRowsQz::TRow TGroupFlatRowsQz::At(std::size_t Index) const
{
    if (Index >= FSize)
        throw std::out_of_range("TGroupFlatRowsQz::At");
    const TPlace place = Locate(Index);
    return FBlocks[place.Block][place.Offset];
}

void TGroupFlatRowsQz::Clear()
{
    FBlocks.clear();
    FStarts.clear();
    FSize = 0;
}

// Blocks are filled half: rows listed later seldom split one.
void TGroupFlatRowsQz::Append(TRow Row)
{
    if (FBlocks.empty() || FBlocks.back().size() == BlockSize / 2) {
        FBlocks.emplace_back().reserve(BlockSize);
        // FSize does not count Row yet, so it is exactly the new block's first index.
        FStarts.push_back(FSize);
    }
    FBlocks.back().push_back(Row);
    ++FSize;
}

// A block that would overflow keeps the rows before Index; the new rows and
// the rest follow in half-full blocks.
void TGroupFlatRowsQz::Insert(std::size_t Index, const std::vector<TRow>& Rows)
{
    if (Index > FSize)
        throw std::out_of_range("TGroupFlatRowsQz::Insert");
    if (Rows.empty())
        return;
    // Locate needs a last block even in an empty list; this one is filled or dropped below, so it
    // never stays empty.
    if (FBlocks.empty()) {
        FBlocks.emplace_back();
        FStarts.push_back(0);
    }
    const TPlace place = Locate(Index);
    std::vector<TRow>& block = FBlocks[place.Block];
    const auto at = block.begin() + std::ptrdiff_t(place.Offset);
    if (block.size() + Rows.size() <= BlockSize) {
        block.insert(at, Rows.begin(), Rows.end());
        FSize += Rows.size();
        ShiftStarts(FStarts, place.Block, std::ptrdiff_t(Rows.size()));
        return;
    }
    // With 100 rows going in at offset 300 of a 1000-row block, the block keeps 300 rows, and the
    // 100 new and 700 old ones follow in blocks of 512 and 288.
    std::vector<TRow> moved(Rows);
    moved.insert(moved.end(), at, block.end());
    block.erase(at, block.end());
    std::vector<std::vector<TRow>> fresh;
    for (std::size_t i = 0; i < moved.size(); i += BlockSize / 2) {
        const auto first = moved.begin() + std::ptrdiff_t(i);
        fresh.emplace_back(first, first + std::ptrdiff_t(std::min(BlockSize / 2, moved.size() - i)));
    }
    // Inserting at offset 0 leaves the old block with no rows, so it goes and the fresh blocks
    // take its position.
    const std::size_t after = block.empty() ? place.Block : place.Block + 1;
    if (block.empty())
        FBlocks.erase(FBlocks.begin() + std::ptrdiff_t(place.Block));
    FBlocks.insert(FBlocks.begin() + std::ptrdiff_t(after), std::make_move_iterator(fresh.begin()),
                   std::make_move_iterator(fresh.end()));
    FSize += Rows.size();
    Renumber(place.Block);
}

void TGroupFlatRowsQz::Erase(std::size_t Index, std::size_t Count)
{
    // Subtracting from FSize avoids the unsigned wrap that Index + Count could have.
    if (Index > FSize || Count > FSize - Index)
        throw std::out_of_range("TGroupFlatRowsQz::Erase");
    if (Count == 0)
        return;
    TPlace place = Locate(Index);
    const std::size_t first = place.Block;
    const std::size_t blocks = FBlocks.size();
    const std::size_t erased = Count;
    FSize -= Count;
    // Erasing 600 rows at 500 from three blocks of 512 takes 12 from the first, all of the second
    // and 76 from the third. When a block is dropped, its successor moves into place.Block, so the
    // number advances only past blocks that stay.
    while (Count > 0) {
        std::vector<TRow>& block = FBlocks[place.Block];
        const std::size_t taken = std::min(Count, block.size() - place.Offset);
        const auto at = block.begin() + std::ptrdiff_t(place.Offset);
        block.erase(at, at + std::ptrdiff_t(taken));
        Count -= taken;
        if (block.empty())
            FBlocks.erase(FBlocks.begin() + std::ptrdiff_t(place.Block));
        else
            ++place.Block;
        place.Offset = 0;
    }
    // One block shrank and stays: the later blocks only move up.
    if (FBlocks.size() == blocks && place.Block == first + 1)
        ShiftStarts(FStarts, first, -std::ptrdiff_t(erased));
    else
        Renumber(first);
}

bool TGroupFlatRowsQz::Holds(std::size_t Index, const std::vector<TRow>& Rows) const
{
    if (Index > FSize || Rows.size() > FSize - Index)
        return false;
    if (Rows.empty())
        return true;
    TPlace place = Locate(Index);
    for (TRow row : Rows) {
        // Stepping on only when another row is wanted keeps a match that ends with the last block
        // from reading past it.
        if (place.Offset == FBlocks[place.Block].size())
            place = {place.Block + 1, 0};
        if (FBlocks[place.Block][place.Offset++] != row)
            return false;
    }
    return true;
}

TGroupFlatRowsQz::TPlace TGroupFlatRowsQz::Locate(std::size_t Index) const
{
    if (Index == FSize)
        return {FBlocks.size() - 1, FBlocks.back().size()};
    // With starts 0, 512 and 1024, index 700 finds 1024 as the next start, giving block 1 and
    // offset 188.
    const auto next = std::upper_bound(FStarts.begin(), FStarts.end(), Index);
    const auto block = std::size_t(next - FStarts.begin()) - 1;
    return {block, Index - FStarts[block]};
}

void TGroupFlatRowsQz::Renumber(std::size_t First)
{
    // Each start builds on the one before it, so those below First must already be right.
    FStarts.resize(FBlocks.size());
    for (std::size_t k = First; k < FBlocks.size(); ++k)
        FStarts[k] = k == 0 ? 0 : FStarts[k - 1] + FBlocks[k - 1].size();
}
