// The values of one dataset row packed into one block of memory: each value
// a header byte and its bytes (a text as UTF-8, a number in as few bytes as
// it needs). A journal row of ten short texts takes about as many bytes as
// its texts so, where a Variant for each value takes many times that. A
// value becomes a Variant only when it is read.
#pragma once

#include "Variants.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

// The block of a row: a flags byte, the row's Id (a zigzag varint) when the
// flags say so, the column count (a varint), then the cells one after the
// other. A cell is found by walking the cells before it: rows have few
// columns, and each step reads one header byte.
namespace RowBlock {
// Flags
constexpr unsigned char HeldVariants = 1; // some cells point to Variants of their own
constexpr unsigned char InArena = 2;      // the block lies in a row arena, which frees it
constexpr unsigned char HasId = 4;        // the block is a dataset's row, with its Id

// Cell headers
constexpr unsigned char ShortTextMax = 0xDF; // 0..0xDF: a text of that many bytes
constexpr unsigned char NullCell = 0xE0;
constexpr unsigned char EmptyCell = 0xE1;
constexpr unsigned char LongText = 0xE2;    // its length (32 bits), then the bytes
constexpr unsigned char RepeatedText = 0xE3;    // the distance (16 bits) back to an equal text cell
constexpr unsigned char DoubleCell = 0xE4;  // its 64 bits
constexpr unsigned char BitsCell = 0xE5;    // its type (16 bits) and 64 bits
constexpr unsigned char HeldCell = 0xE6;    // its type (16 bits) and a pointer to the Variant
constexpr unsigned char IntegerCell = 0xE7; // + n (1..8): an integer in n bytes

template <class T>
T ReadAt(const unsigned char* p)
{
    T value;
    std::memcpy(&value, p, sizeof(T));
    return value;
}

inline uint64_t ReadVarint(const unsigned char*& p)
{
    uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const unsigned char byte = *p++;
        value |= uint64_t(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return value;
    }
}

// A cell's value as stored; a text's bytes lie in the block.
struct TCell {
    TVarType Type = varNull;
    std::string_view Text;
    Int64 Bits = 0;
    const Variant* Held = nullptr;
};

inline size_t CellSize(const unsigned char* cell)
{
    const unsigned header = cell[0];
    if (header <= ShortTextMax)
        return 1 + header;
    switch (header) {
    case NullCell:
    case EmptyCell:
        return 1;
    case LongText:
        return 5 + ReadAt<uint32_t>(cell + 1);
    case RepeatedText:
        return 3;
    case DoubleCell:
        return 9;
    case BitsCell:
        return 11;
    case HeldCell:
        return 3 + sizeof(const Variant*);
    default:
        return 1 + (header - IntegerCell);
    }
}

inline TCell DecodeCell(const unsigned char* cell)
{
    if (cell[0] == RepeatedText)
        cell -= ReadAt<uint16_t>(cell + 1); // to the text kept in full
    const unsigned header = cell[0];
    if (header <= ShortTextMax)
        return {varString, std::string_view(reinterpret_cast<const char*>(cell + 1), header), 0, nullptr};
    switch (header) {
    case NullCell:
        return {varNull, {}, 0, nullptr};
    case EmptyCell:
        return {varEmpty, {}, 0, nullptr};
    case LongText:
        return {varString, std::string_view(reinterpret_cast<const char*>(cell + 5), ReadAt<uint32_t>(cell + 1)), 0,
                nullptr};
    case DoubleCell:
        return {varDouble, {}, ReadAt<Int64>(cell + 1), nullptr};
    case BitsCell:
        return {ReadAt<uint16_t>(cell + 1), {}, ReadAt<Int64>(cell + 3), nullptr};
    case HeldCell:
        return {ReadAt<uint16_t>(cell + 1), {}, 0, ReadAt<const Variant*>(cell + 3)};
    default: {
        const int size = int(header - IntegerCell);
        uint64_t bits = 0;
        std::memcpy(&bits, cell + 1, size); // little-endian
        const int unused = 64 - 8 * size;
        const Int64 value = unused ? Int64(bits << unused) >> unused : Int64(bits);
        const bool narrow = value >= INT32_MIN && value <= INT32_MAX;
        return {TVarType(narrow ? varInteger : varInt64), {}, value, nullptr};
    }
    }
}

} // namespace RowBlock

// A packed row read in place: the block belongs to someone else. Also the
// handle by which a dataset holds its rows.
class TRowView {
public:
    TRowView() = default;
    explicit TRowView(const unsigned char* Block) : FBlock(Block) {}

    const unsigned char* Block() const { return FBlock; }
    explicit operator bool() const { return FBlock != nullptr; }
    bool operator==(const TRowView& other) const { return FBlock == other.FBlock; }

    int Count() const;
    // A dataset row's Id.
    Int64 Id() const;
    // The bytes of the block.
    size_t Size() const;
    TVarType Type(int Column) const { return Cell(Column).Type; }
    Variant Value(int Column) const;
    // A text value made into a String, Null as the empty String; false for
    // a value of another type.
    bool Text(int Column, String& Text) const;
    // A text value's UTF-8 bytes as packed, valid while the block lives;
    // false for a value of another type.
    bool Utf8(int Column, std::string_view& Text) const;
    std::vector<Variant> Unpacked() const;
    RowBlock::TCell Cell(int Column) const { return RowBlock::DecodeCell(CellAt(Column)); }
    const unsigned char* CellAt(int Column) const;
    // The packed cells one after the other, for walking a whole row once.
    const unsigned char* FirstCell() const
    {
        int count;
        return Cells(count);
    }
    static const unsigned char* NextCell(const unsigned char* Cell) { return Cell + RowBlock::CellSize(Cell); }
    bool HoldsVariants() const { return FBlock && (FBlock[0] & RowBlock::HeldVariants); }
    bool InArena() const { return FBlock && (FBlock[0] & RowBlock::InArena); }

private:
    const unsigned char* Cells(int& count) const;

    const unsigned char* FBlock = nullptr;
};

// A packed row that owns its block.
class TRowValues {
public:
    TRowValues() = default;
    // A copy of a row's values (without its Id).
    explicit TRowValues(const TRowView& Values);
    TRowValues(const TRowValues& other);
    TRowValues& operator=(const TRowValues& other);
    TRowValues(TRowValues&& other) noexcept = default;
    TRowValues& operator=(TRowValues&& other) noexcept;
    ~TRowValues();

    // A row of Count Null values.
    static TRowValues Nulls(int Count);
    static TRowValues Of(const std::vector<Variant>& Values);
    // Takes back a block that Release gave away.
    static TRowValues Adopt(const unsigned char* Block);

    TRowView View() const { return TRowView(FBlock.get()); }
    int Count() const { return View().Count(); }
    TVarType Type(int Column) const { return View().Type(Column); }
    Variant Value(int Column) const { return View().Value(Column); }
    bool Text(int Column, String& Text) const { return View().Text(Column, Text); }
    bool Utf8(int Column, std::string_view& Text) const { return View().Utf8(Column, Text); }
    std::vector<Variant> Unpacked() const { return View().Unpacked(); }
    // Writes the row over Target's block when Target is a block of its own
    // (not in an arena) with room for it and neither holds Variants; false
    // when it does not.
    bool WriteOver(const TRowView& Target) const;
    // Gives the block away; Adopt takes it back.
    const unsigned char* Release() { return FBlock.release(); }

private:
    friend class TRowValuesBuilder;
    void FreeHeldVariants();

    std::unique_ptr<unsigned char[]> FBlock;
};

// Builds rows value by value in column order; its buffer serves one row
// after the other.
class TRowValuesBuilder {
public:
    void AddNull();
    // An integer as varInteger when it fits, else as varInt64.
    void AddInteger(Int64 Value);
    void AddFloat(double Value);
    void AddText(std::string_view Utf8);
    void Add(const Variant& Value);
    // Copies a value of another row.
    void AddFrom(const TRowView& Row, int Column) { AddCell(Row.CellAt(Column)); }
    // Copies a packed cell of another row (TRowView::FirstCell).
    void AddCell(const unsigned char* Cell);
    // The row of the values added since the last one; the builder is empty
    // again afterwards.
    TRowValues Finish();
    // The same as a dataset's row with the given Id, in a block of its own.
    TRowValues FinishRow(Int64 Id);
    // Room for Size more bytes at the end of the row; for the cell writers.
    unsigned char* Reserve(size_t Size);

private:
    TRowValues Finish(bool WithId, Int64 Id);

    std::vector<unsigned char> FData;
    int FCount = 0;
    bool FHoldsVariants = false;
};

// The rows a dataset reads, packed one after the other into large chunks,
// so that reading allocates nothing per row. A text equal to the last one
// kept in full for the same column nearby is kept as a reference to it.
// Values that need a Variant of their own are not kept here.
class TRowArena {
public:
    void BeginRow(Int64 Id, int Count);
    void AddNull();
    void AddInteger(Int64 Value);
    void AddFloat(double Value);
    void AddText(std::string_view Utf8);
    // Copies a value of another row; false for a value kept as a Variant.
    bool AddFrom(const TRowView& Row, int Column);
    TRowView EndRow();
    // Frees every row.
    void Clear();

    // Room for Size more bytes at the end of the row; for the cell writers.
    unsigned char* Reserve(size_t Size);

private:
    void MoveRowToNewChunk(size_t Size);

    std::vector<std::unique_ptr<unsigned char[]>> FChunks;
    unsigned char* FRow = nullptr;   // the row being written
    unsigned char* FEnd = nullptr;   // where its next cell goes
    unsigned char* FLimit = nullptr; // the end of the current chunk
    int FColumn = 0;
    // For each column, its last text cell kept in full in the current chunk.
    std::vector<const unsigned char*> FLastText;
};

inline const unsigned char* TRowView::Cells(int& count) const
{
    const unsigned char* p = FBlock + 1;
    if (FBlock[0] & RowBlock::HasId)
        RowBlock::ReadVarint(p);
    count = int(RowBlock::ReadVarint(p));
    return p;
}

inline const unsigned char* TRowView::CellAt(int Column) const
{
    int count;
    const unsigned char* cell = Cells(count);
    for (int i = 0; i < Column; ++i)
        cell += RowBlock::CellSize(cell);
    return cell;
}

inline bool TRowView::Text(int Column, String& Text) const
{
    const RowBlock::TCell cell = Cell(Column);
    if (cell.Type == varNull) {
        Text.clear();
        return true;
    }
    if (cell.Type != varString)
        return false;
    Text = QString::fromUtf8(cell.Text.data(), qsizetype(cell.Text.size()));
    return true;
}
