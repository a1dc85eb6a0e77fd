// The rows a grouped grid shows, in order: group tree nodes kept in blocks
// of at most a thousand, so that listing or taking out a few rows anywhere
// moves one block's entries and the blocks' first row numbers, not the
// whole list.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

class TGroupDataTreeNodeQz;

class TGroupFlatRowsQz {
public:
    using TRow = TGroupDataTreeNodeQz*;

    std::size_t Size() const { return FSize; }
    // Raises std::out_of_range past the end.
    TRow At(std::size_t Index) const;
    void Clear();
    void Append(TRow Row);
    // Rows go in before the row at Index (Size(): at the end).
    void Insert(std::size_t Index, const std::vector<TRow>& Rows);
    // Raises std::out_of_range when the rows do not all exist.
    void Erase(std::size_t Index, std::size_t Count);
    // Whether the rows from Index on are Rows.
    bool Holds(std::size_t Index, const std::vector<TRow>& Rows) const;
    // The index of the first row Precedes(Row, Value) is false for, the
    // rows ordered by Precedes.
    template <class Less>
    std::size_t LowerBound(TRow Value, Less Precedes) const
    {
        const auto block = std::partition_point(FBlocks.begin(), FBlocks.end(),
                                                [&](const std::vector<TRow>& B) { return Precedes(B.back(), Value); });
        if (block == FBlocks.end())
            return FSize;
        const std::size_t at = std::size_t(std::lower_bound(block->begin(), block->end(), Value, Precedes) - block->begin());
        return FStarts[std::size_t(block - FBlocks.begin())] + at;
    }

private:
    static constexpr std::size_t BlockSize = 1024;
    struct TPlace {
        std::size_t Block;
        std::size_t Offset;
    };
    // The block and offset of the row at Index (Size(): the end of the
    // last block).
    TPlace Locate(std::size_t Index) const;
    // The first row numbers of the blocks from First on.
    void Renumber(std::size_t First);

    // Never an empty block.
    std::vector<std::vector<TRow>> FBlocks;
    std::vector<std::size_t> FStarts;
    std::size_t FSize = 0;
};
