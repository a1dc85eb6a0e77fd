// The values of one dataset row packed into one block of memory: each
// value's type and its bytes (a text as UTF-8, a number as its 64 bits),
// found through a table of offsets. A journal row of ten short texts takes
// about a hundred bytes so, where a Variant for each value takes many times
// that. A value becomes a Variant only when it is read.
#pragma once

#include "Variants.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

// The block of a row: a flags byte, the column count (16 bits), the end
// offset of each cell (16 or 32 bits, as the flags say), then the cells,
// each its type (16 bits) and its bytes. Its cells are read inline: a whole
// journal is read cell by cell.
namespace RowBlock {
constexpr unsigned char WideOffsets = 1;
constexpr unsigned char HeldVariants = 2;
constexpr size_t HeaderSize = 3;

template <class T>
T ReadAt(const unsigned char* p)
{
    T value;
    std::memcpy(&value, p, sizeof(T));
    return value;
}
} // namespace RowBlock

class TRowValues {
public:
    TRowValues() = default;
    TRowValues(const TRowValues& other);
    TRowValues& operator=(const TRowValues& other);
    TRowValues(TRowValues&& other) noexcept = default;
    TRowValues& operator=(TRowValues&& other) noexcept;
    ~TRowValues();

    // A row of Count Null values.
    static TRowValues Nulls(int Count);
    static TRowValues Of(const std::vector<Variant>& Values);

    int Count() const { return FBlock ? RowBlock::ReadAt<uint16_t>(FBlock.get() + 1) : 0; }
    TVarType Type(int Column) const;
    Variant Value(int Column) const;
    // A text value made into a String, Null as the empty String; false for
    // a value of another type.
    bool Text(int Column, String& Text) const;
    // A text value's UTF-8 bytes as packed, valid while the row lives;
    // false for a value of another type.
    bool Utf8(int Column, std::string_view& Text) const;
    std::vector<Variant> Unpacked() const;

private:
    friend class TRowValuesBuilder;
    struct TCell {
        TVarType Type;
        const unsigned char* Data;
        size_t Size;
    };
    TCell Cell(int Column) const;
    // Values that cannot be packed (arrays, dispatch values) are kept as a
    // Variant of their own, to which the cell points.
    bool HoldsVariants() const;
    void CopyHeldVariants();
    void FreeHeldVariants();

    std::unique_ptr<unsigned char[]> FBlock;
};

// Builds rows value by value in column order; its buffers serve one row
// after the other.
class TRowValuesBuilder {
public:
    void AddNull();
    // An integer as varInteger when it fits, else as varInt64.
    void AddInteger(Int64 Value);
    void AddFloat(double Value);
    void AddText(std::string_view Utf8);
    void Add(const Variant& Value);
    // Copies a value of another row as it is packed there.
    void AddFrom(const TRowValues& Row, int Column);
    // The row of the values added since the last one; the builder is empty
    // again afterwards.
    TRowValues Finish();

private:
    void AddCell(TVarType Type, const void* Data, size_t Size);

    std::vector<unsigned char> FData;
    std::vector<uint32_t> FEnds;
    bool FHoldsVariants = false;
};

inline TRowValues::TCell TRowValues::Cell(int Column) const
{
    using namespace RowBlock;
    const unsigned char* block = FBlock.get();
    const size_t count = ReadAt<uint16_t>(block + 1);
    const unsigned char* ends = block + HeaderSize;
    size_t start, end;
    if (block[0] & WideOffsets) {
        start = Column == 0 ? 0 : ReadAt<uint32_t>(ends + (Column - 1) * 4);
        end = ReadAt<uint32_t>(ends + Column * 4);
        ends += count * 4;
    } else {
        start = Column == 0 ? 0 : ReadAt<uint16_t>(ends + (Column - 1) * 2);
        end = ReadAt<uint16_t>(ends + Column * 2);
        ends += count * 2;
    }
    const unsigned char* cell = ends + start;
    return {ReadAt<uint16_t>(cell), cell + sizeof(uint16_t), end - start - sizeof(uint16_t)};
}

inline bool TRowValues::Text(int Column, String& Text) const
{
    const TCell cell = Cell(Column);
    if (cell.Type == varNull) {
        Text.clear();
        return true;
    }
    if (cell.Type != varString)
        return false;
    Text = QString::fromUtf8(reinterpret_cast<const char*>(cell.Data), qsizetype(cell.Size));
    return true;
}
