#include "RowValues.h"

#include <cstring>
#include <limits>

// The block: a flags byte, the column count (16 bits), the end offset of
// each cell (16 or 32 bits, as the flags say), then the cells, each its
// type (16 bits) and its bytes.

namespace {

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

template <class T>
void WriteAt(unsigned char* p, T value)
{
    std::memcpy(p, &value, sizeof(T));
}

size_t OffsetWidth(const unsigned char* block)
{
    return (block[0] & WideOffsets) ? 4 : 2;
}

size_t BlockSize(const unsigned char* block)
{
    const int count = ReadAt<uint16_t>(block + 1);
    const size_t width = OffsetWidth(block);
    const unsigned char* ends = block + HeaderSize;
    const size_t data = count == 0 ? 0
                        : width == 4 ? ReadAt<uint32_t>(ends + (count - 1) * 4)
                                     : ReadAt<uint16_t>(ends + (count - 1) * 2);
    return HeaderSize + count * width + data;
}

// Texts of type varString are kept as UTF-8; every other value that owns
// storage is held as a Variant of its own.
bool IsHeld(TVarType type)
{
    return type != varString && !Variant::IsBitsType(type);
}

} // namespace

// ---------------------------------------------------------------------------
// TRowValues

TRowValues::TRowValues(const TRowValues& other)
{
    *this = other;
}

TRowValues& TRowValues::operator=(const TRowValues& other)
{
    if (this == &other)
        return *this;
    FreeHeldVariants();
    FBlock.reset();
    if (other.FBlock) {
        const size_t size = BlockSize(other.FBlock.get());
        FBlock.reset(new unsigned char[size]);
        std::memcpy(FBlock.get(), other.FBlock.get(), size);
        CopyHeldVariants();
    }
    return *this;
}

TRowValues& TRowValues::operator=(TRowValues&& other) noexcept
{
    if (this != &other) {
        FreeHeldVariants();
        FBlock = std::move(other.FBlock);
    }
    return *this;
}

TRowValues::~TRowValues()
{
    FreeHeldVariants();
}

TRowValues TRowValues::Nulls(int Count)
{
    TRowValuesBuilder builder;
    for (int i = 0; i < Count; ++i)
        builder.AddNull();
    return builder.Finish();
}

TRowValues TRowValues::Of(const std::vector<Variant>& Values)
{
    TRowValuesBuilder builder;
    for (const Variant& value : Values)
        builder.Add(value);
    return builder.Finish();
}

int TRowValues::Count() const
{
    return FBlock ? ReadAt<uint16_t>(FBlock.get() + 1) : 0;
}

TRowValues::TCell TRowValues::Cell(int Column) const
{
    const unsigned char* block = FBlock.get();
    const int count = Count();
    const size_t width = OffsetWidth(block);
    const unsigned char* ends = block + HeaderSize;
    auto end = [&](int i) -> size_t {
        return width == 4 ? ReadAt<uint32_t>(ends + i * 4) : ReadAt<uint16_t>(ends + i * 2);
    };
    const size_t start = Column == 0 ? 0 : end(Column - 1);
    const unsigned char* cell = ends + count * width + start;
    return {ReadAt<uint16_t>(cell), cell + sizeof(uint16_t), end(Column) - start - sizeof(uint16_t)};
}

TVarType TRowValues::Type(int Column) const
{
    return Cell(Column).Type;
}

Variant TRowValues::Value(int Column) const
{
    const TCell cell = Cell(Column);
    if (cell.Type == varString)
        return QString::fromUtf8(reinterpret_cast<const char*>(cell.Data), qsizetype(cell.Size));
    if (IsHeld(cell.Type))
        return *ReadAt<const Variant*>(cell.Data);
    return Variant::FromBits(cell.Type, cell.Size ? ReadAt<Int64>(cell.Data) : 0);
}

bool TRowValues::Text(int Column, String& Text) const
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

bool TRowValues::Utf8(int Column, std::string_view& Text) const
{
    const TCell cell = Cell(Column);
    if (cell.Type != varString)
        return false;
    Text = std::string_view(reinterpret_cast<const char*>(cell.Data), cell.Size);
    return true;
}

std::vector<Variant> TRowValues::Unpacked() const
{
    std::vector<Variant> values;
    values.reserve(Count());
    for (int i = 0; i < Count(); ++i)
        values.push_back(Value(i));
    return values;
}

bool TRowValues::HoldsVariants() const
{
    return FBlock && (FBlock[0] & HeldVariants);
}

void TRowValues::CopyHeldVariants()
{
    if (!HoldsVariants())
        return;
    for (int i = 0; i < Count(); ++i) {
        const TCell cell = Cell(i);
        if (IsHeld(cell.Type))
            WriteAt(const_cast<unsigned char*>(cell.Data), new Variant(*ReadAt<const Variant*>(cell.Data)));
    }
}

void TRowValues::FreeHeldVariants()
{
    if (!HoldsVariants())
        return;
    for (int i = 0; i < Count(); ++i) {
        const TCell cell = Cell(i);
        if (IsHeld(cell.Type))
            delete ReadAt<const Variant*>(cell.Data);
    }
}

// ---------------------------------------------------------------------------
// TRowValuesBuilder

void TRowValuesBuilder::AddCell(TVarType Type, const void* Data, size_t Size)
{
    const uint16_t type = Type;
    const auto* typeBytes = reinterpret_cast<const unsigned char*>(&type);
    FData.insert(FData.end(), typeBytes, typeBytes + sizeof(type));
    const auto* bytes = static_cast<const unsigned char*>(Data);
    if (Size)
        FData.insert(FData.end(), bytes, bytes + Size);
    FEnds.push_back(uint32_t(FData.size()));
}

void TRowValuesBuilder::AddNull()
{
    AddCell(varNull, nullptr, 0);
}

void TRowValuesBuilder::AddInteger(Int64 Value)
{
    const bool narrow = Value >= std::numeric_limits<Integer>::min() && Value <= std::numeric_limits<Integer>::max();
    AddCell(narrow ? varInteger : varInt64, &Value, sizeof(Value));
}

void TRowValuesBuilder::AddFloat(double Value)
{
    Add(Variant(Value));
}

void TRowValuesBuilder::AddText(std::string_view Utf8)
{
    AddCell(varString, Utf8.data(), Utf8.size());
}

void TRowValuesBuilder::Add(const Variant& Value)
{
    const TVarType type = Value.VType();
    if (type == varString) {
        const QByteArray utf8 = Value.AsString().toUtf8();
        AddCell(type, utf8.constData(), size_t(utf8.size()));
    } else if (IsHeld(type)) {
        const Variant* held = new Variant(Value);
        AddCell(type, &held, sizeof(held));
        FHoldsVariants = true;
    } else if (type == varEmpty || type == varNull) {
        AddCell(type, nullptr, 0);
    } else {
        const Int64 bits = Value.Bits();
        AddCell(type, &bits, sizeof(bits));
    }
}

void TRowValuesBuilder::AddFrom(const TRowValues& Row, int Column)
{
    const TRowValues::TCell cell = Row.Cell(Column);
    if (IsHeld(cell.Type)) {
        Add(*ReadAt<const Variant*>(cell.Data));
        return;
    }
    AddCell(cell.Type, cell.Data, cell.Size);
}

TRowValues TRowValuesBuilder::Finish()
{
    const size_t count = FEnds.size();
    const bool wide = FData.size() > std::numeric_limits<uint16_t>::max();
    const size_t width = wide ? 4 : 2;
    TRowValues row;
    row.FBlock.reset(new unsigned char[HeaderSize + count * width + FData.size()]);
    unsigned char* block = row.FBlock.get();
    block[0] = (wide ? WideOffsets : 0) | (FHoldsVariants ? HeldVariants : 0);
    WriteAt(block + 1, uint16_t(count));
    unsigned char* ends = block + HeaderSize;
    for (size_t i = 0; i < count; ++i) {
        if (wide)
            WriteAt(ends + i * 4, FEnds[i]);
        else
            WriteAt(ends + i * 2, uint16_t(FEnds[i]));
    }
    if (!FData.empty())
        std::memcpy(ends + count * width, FData.data(), FData.size());
    FData.clear();
    FEnds.clear();
    FHoldsVariants = false;
    return row;
}
