// The values of one dataset row packed into one block of memory: each
// value's type and its bytes (a text as UTF-8, a number as its 64 bits),
// found through a table of offsets. A journal row of ten short texts takes
// about a hundred bytes so, where a Variant for each value takes many times
// that. A value becomes a Variant only when it is read.
#pragma once

#include "Variants.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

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

    int Count() const;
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
