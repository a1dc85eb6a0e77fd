/*
 * Packs row values into byte blocks and reads them back in place. The same Put templates write
 * cells for two sinks: TRowValuesBuilder collects them in a buffer that Finish copies into a block
 * owned by one TRowValues, and TRowArena writes them straight into shared chunks between BeginRow
 * and EndRow. TRowView decodes either kind. An arena text may refer back to an equal one and an
 * owned block may point to Variants, so copying a row has to expand the first and clone the
 * second.
 */
#include "RowValues.h"

#include <algorithm>
#include <bit>

using namespace RowBlock;

// PutInteger copies the first bytes of the Int64, which are its low-order ones only in this byte
// order.
static_assert(std::endian::native == std::endian::little, "integer cells are read as little-endian bytes");

namespace {

template <class T>
void WriteAt(unsigned char* p, T value)
{
    // Cells follow each other without padding, so p may be unaligned for T.
    std::memcpy(p, &value, sizeof(T));
}

// Has to agree with WriteVarint byte for byte, since blocks are sized with it beforehand: seven
// bits a byte, so 127 takes one and 300 takes two.
size_t VarintSize(uint64_t value)
{
    size_t size = 1;
    for (; value >= 0x80; value >>= 7)
        ++size;
    return size;
}

unsigned char* WriteVarint(unsigned char* p, uint64_t value)
{
    // The low seven bits go first, with the top bit set while more follow: 300 becomes 0xAC 0x02.
    for (; value >= 0x80; value >>= 7)
        *p++ = static_cast<unsigned char>(value | 0x80);
    *p++ = static_cast<unsigned char>(value);
    return p;
}

uint64_t ZigZag(Int64 value)
{
    // Puts the sign in the lowest bit so that small negative numbers stay short as varints: -1
    // gives 1, 1 gives 2, -2 gives 3.
    return (uint64_t(value) << 1) ^ uint64_t(value >> 63);
}

Int64 UnZigZag(uint64_t value)
{
    return Int64(value >> 1) ^ -Int64(value & 1);
}

bool FitsInteger(Int64 value)
{
    return value >= INT32_MIN && value <= INT32_MAX;
}

// The fewest bytes that give the integer back when sign-extended.
size_t IntegerSize(Int64 value)
{
    size_t size = 1;
    while (size < 8) {
        const int unused = 64 - 8 * int(size);
        // The value fits if sign extension from its low bytes restores it. 127 takes one byte; 200
        // would come back from one byte as -56, so it takes two.
        if ((value << unused) >> unused == value)
            break;
        ++size;
    }
    return size;
}

// Texts of type varString are kept as UTF-8; every other value that owns
// storage is held as a Variant of its own.
bool IsHeld(TVarType type)
{
    return type != varString && !Variant::IsBitsType(type);
}

// The writers of cells, for the builder and the arena alike: Sink's
// Reserve(n) gives n bytes at the end of the row being written.
template <class Sink>
void PutHeader(Sink& sink, unsigned char header)
{
    *sink.Reserve(1) = header;
}

template <class Sink>
void PutInteger(Sink& sink, Int64 value)
{
    const size_t size = IntegerSize(value);
    unsigned char* p = sink.Reserve(1 + size);
    p[0] = static_cast<unsigned char>(IntegerCell + size);
    std::memcpy(p + 1, &value, size);
}

// Returns the start of the cell as finally placed. Reserve may move an arena row, so an address
// taken before the call would not do.
template <class Sink>
unsigned char* PutText(Sink& sink, std::string_view text)
{
    if (text.size() <= ShortTextMax) {
        unsigned char* p = sink.Reserve(1 + text.size());
        p[0] = static_cast<unsigned char>(text.size());
        std::memcpy(p + 1, text.data(), text.size());
        return p;
    }
    unsigned char* p = sink.Reserve(5 + text.size());
    p[0] = LongText;
    WriteAt(p + 1, uint32_t(text.size()));
    std::memcpy(p + 5, text.data(), text.size());
    return p;
}

// A value that is its type and 64 bits.
template <class Sink>
void PutBits(Sink& sink, TVarType type, Int64 bits)
{
    if (type == varNull || type == varEmpty) {
        PutHeader(sink, type == varNull ? NullCell : EmptyCell);
    } else if ((type == varInteger && FitsInteger(bits)) || (type == varInt64 && !FitsInteger(bits))) {
        // An integer cell carries no type; DecodeCell infers it from the range. A varInt64 holding
        // 5 would return as varInteger, so it goes to the last branch, which stores the type.
        PutInteger(sink, bits);
    } else if (type == varDouble) {
        unsigned char* p = sink.Reserve(9);
        p[0] = DoubleCell;
        WriteAt(p + 1, bits);
    } else {
        unsigned char* p = sink.Reserve(11);
        p[0] = BitsCell;
        WriteAt(p + 1, uint16_t(type));
        WriteAt(p + 3, bits);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// TRowView

int TRowView::Count() const
{
    if (!FBlock)
        return 0;
    int count;
    Cells(count);
    return count;
}

Int64 TRowView::Id() const
{
    // Unlike Count, this needs a block; a row packed without an Id answers 0.
    const unsigned char* p = FBlock + 1;
    return (FBlock[0] & HasId) ? UnZigZag(ReadVarint(p)) : 0;
}

size_t TRowView::Size() const
{
    // The block does not store its length, so the end is found by walking the cells.
    int count;
    const unsigned char* cell = Cells(count);
    for (int i = 0; i < count; ++i)
        cell += CellSize(cell);
    return size_t(cell - FBlock);
}

Variant TRowView::Value(int Column) const
{
    const TCell cell = Cell(Column);
    if (cell.Type == varString)
        return QString::fromUtf8(cell.Text.data(), qsizetype(cell.Text.size()));
    if (cell.Held)
        return *cell.Held;
    return Variant::FromBits(cell.Type, cell.Bits);
}

bool TRowView::Utf8(int Column, std::string_view& Text) const
{
    const TCell cell = Cell(Column);
    if (cell.Type != varString)
        return false;
    Text = cell.Text;
    return true;
}

std::vector<Variant> TRowView::Unpacked() const
{
    std::vector<Variant> values;
    values.reserve(Count());
    for (int i = 0; i < Count(); ++i)
        values.push_back(Value(i));
    return values;
}

// ---------------------------------------------------------------------------
// TRowValues

TRowValues::TRowValues(const TRowView& Values)
{
    // Going through the builder makes the copy independent of its source: references to arena
    // texts become full texts and held Variants are cloned.
    TRowValuesBuilder builder;
    for (int i = 0; i < Values.Count(); ++i)
        builder.AddFrom(Values, i);
    *this = builder.Finish();
}

TRowValues::TRowValues(const TRowValues& other)
{
    *this = other;
}

TRowValues& TRowValues::operator=(const TRowValues& other)
{
    if (this == &other)
        return *this;
    // The pointers to the Variants lie in the block, so they are freed before it goes. The
    // self-assignment test above keeps this from destroying the source.
    FreeHeldVariants();
    FBlock.reset();
    if (other.FBlock) {
        // Copied bytes would leave two rows owning the same Variants, each deleting them. The
        // rebuilt row keeps its Id if it had one.
        if (other.View().HoldsVariants()) { // copies its Variants
            TRowValuesBuilder builder;
            const TRowView values = other.View();
            for (int i = 0; i < values.Count(); ++i)
                builder.AddFrom(values, i);
            *this = (values.Block()[0] & HasId) ? builder.FinishRow(values.Id()) : builder.Finish();
            return *this;
        }
        // Blocks of their own hold no references to other rows: a copy of
        // the bytes stands alone.
        const size_t size = other.View().Size();
        FBlock.reset(new unsigned char[size]);
        std::memcpy(FBlock.get(), other.FBlock.get(), size);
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

TRowValues TRowValues::Adopt(const unsigned char* Block)
{
    TRowValues row;
    // The new owner will delete the block and its Variants, so it must be one that Release gave
    // up, not one inside an arena chunk.
    row.FBlock.reset(const_cast<unsigned char*>(Block));
    return row;
}

bool TRowValues::WriteOver(const TRowView& Target) const
{
    // An arena block may hold texts that later cells refer to, and overwriting or duplicating
    // Variant pointers would lose an owner or create a second one.
    if (!Target || Target.InArena() || Target.HoldsVariants() || View().HoldsVariants())
        return false;
    const size_t size = View().Size();
    if (size > Target.Size())
        return false;
    // Flags and Id are overwritten too. A shorter row leaves unused bytes behind, and Target's
    // Size from then on counts only the new cells.
    std::memcpy(const_cast<unsigned char*>(Target.Block()), FBlock.get(), size);
    return true;
}

void TRowValues::FreeHeldVariants()
{
    if (!View().HoldsVariants())
        return;
    // Held is null for other kinds of cell, and deleting null does nothing. The block keeps its
    // stale pointers, so callers drop or replace it right after.
    for (int i = 0; i < Count(); ++i)
        delete View().Cell(i).Held;
}

// ---------------------------------------------------------------------------
// TRowValuesBuilder

unsigned char* TRowValuesBuilder::Reserve(size_t Size)
{
    // Growing may relocate the buffer, so the returned address holds only until the next Reserve.
    FData.resize(FData.size() + Size);
    return FData.data() + FData.size() - Size;
}

void TRowValuesBuilder::AddNull()
{
    PutHeader(*this, NullCell);
    ++FCount;
}

void TRowValuesBuilder::AddInteger(Int64 Value)
{
    PutInteger(*this, Value);
    ++FCount;
}

void TRowValuesBuilder::AddFloat(double Value)
{
    Add(Variant(Value));
}

void TRowValuesBuilder::AddText(std::string_view Utf8)
{
    PutText(*this, Utf8);
    ++FCount;
}

void TRowValuesBuilder::Add(const Variant& Value)
{
    const TVarType type = Value.VType();
    if (type == varString) {
        const QByteArray utf8 = Value.AsString().toUtf8();
        PutText(*this, std::string_view(utf8.constData(), size_t(utf8.size())));
    } else if (IsHeld(type)) {
        unsigned char* p = Reserve(3 + sizeof(const Variant*));
        p[0] = HeldCell;
        WriteAt(p + 1, uint16_t(type));
        // The row owns this clone. The flag set next reaches the block through Finish; without it
        // FreeHeldVariants would pass the row by.
        WriteAt(p + 3, static_cast<const Variant*>(new Variant(Value)));
        FHoldsVariants = true;
    } else {
        PutBits(*this, type, Value.Bits());
    }
    ++FCount;
}

void TRowValuesBuilder::AddCell(const unsigned char* Cell)
{
    // A reference's distance means something only at its original place, and a held pointer must
    // not get two owners; other cells are copied as bytes.
    if (Cell[0] == RepeatedText) {
        AddText(DecodeCell(Cell).Text);
    } else if (Cell[0] == HeldCell) {
        Add(*DecodeCell(Cell).Held);
    } else {
        const size_t size = CellSize(Cell);
        std::memcpy(Reserve(size), Cell, size);
        ++FCount;
    }
}

TRowValues TRowValuesBuilder::Finish()
{
    return Finish(false, 0);
}

TRowValues TRowValuesBuilder::FinishRow(Int64 Id)
{
    return Finish(true, Id);
}

TRowValues TRowValuesBuilder::Finish(bool WithId, Int64 Id)
{
    const size_t idSize = WithId ? VarintSize(ZigZag(Id)) : 0;
    TRowValues row;
    row.FBlock.reset(new unsigned char[1 + idSize + VarintSize(FCount) + FData.size()]);
    unsigned char* p = row.FBlock.get();
    *p++ = (FHoldsVariants ? HeldVariants : 0) | (WithId ? HasId : 0);
    if (WithId)
        p = WriteVarint(p, ZigZag(Id));
    p = WriteVarint(p, uint64_t(FCount));
    // An empty vector may return a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (!FData.empty())
        std::memcpy(p, FData.data(), FData.size());
    // Held Variants now belong to the row, so only their pointers are dropped here.
    FData.clear();
    FCount = 0;
    FHoldsVariants = false;
    return row;
}

// ---------------------------------------------------------------------------
// TRowArena

namespace {
constexpr size_t ArenaChunkSize = size_t(1) << 20;
}

unsigned char* TRowArena::Reserve(size_t Size)
{
    // Before the first row and after Clear the pointers are all null, leaving zero room, so this
    // also opens the first chunk.
    if (size_t(FLimit - FEnd) < Size)
        MoveRowToNewChunk(Size);
    unsigned char* at = FEnd;
    FEnd += Size;
    return at;
}

// The row begun moves to a new chunk with room for Size more bytes. Its
// references to texts of the old chunk become the texts themselves, and the
// texts of the old chunk are no longer near enough to refer to.
void TRowArena::MoveRowToNewChunk(size_t Size)
{
    const unsigned char* cells = FRow;
    // When BeginRow is still reserving the header, nothing has been written and there is nothing
    // to skip.
    if (FEnd > FRow) { // past the row's flags, Id and count
        cells = FRow + 1;
        ReadVarint(cells);
        ReadVarint(cells);
    }
    std::vector<TCell> begun(FColumn);
    size_t size = size_t(cells - FRow) + Size;
    for (const unsigned char* cell = cells; TCell& value : begun) {
        value = DecodeCell(cell);
        // Five bytes plus the text is the most PutText can need. With Size included as well, the
        // Reserve calls below cannot trigger another move.
        size += cell[0] == RepeatedText ? 5 + value.Text.size() : CellSize(cell);
        cell += CellSize(cell);
    }
    const unsigned char* old = FRow;
    const size_t header = size_t(cells - old);
    // The old chunk stays in FChunks, so views of finished rows remain valid and the old cells can
    // still be read below.
    FChunks.emplace_back(new unsigned char[std::max(ArenaChunkSize, size)]);
    FRow = FChunks.back().get();
    FLimit = FRow + std::max(ArenaChunkSize, size);
    if (header)
        std::memcpy(FRow, old, header);
    FEnd = FRow + header;
    for (const unsigned char* cell = cells; const TCell& value : begun) {
        if (cell[0] == RepeatedText)
            PutText(*this, value.Text);
        else
            std::memcpy(Reserve(CellSize(cell)), cell, CellSize(cell));
        cell += CellSize(cell);
    }
    std::fill(FLastText.begin(), FLastText.end(), nullptr);
}

void TRowArena::BeginRow(Int64 Id, int Count)
{
    FEnd = FRow;
    // Reset before Reserve, because a move to a new chunk copies as many cells as FColumn says.
    FColumn = 0;
    if (FLastText.size() < size_t(Count))
        FLastText.resize(Count, nullptr);
    const uint64_t id = ZigZag(Id);
    unsigned char* p = Reserve(1 + VarintSize(id) + VarintSize(uint64_t(Count)));
    *p++ = InArena | HasId;
    p = WriteVarint(p, id);
    // The count is written ahead of the cells and readers rely on it, so exactly Count values have
    // to follow before EndRow.
    WriteVarint(p, uint64_t(Count));
}

void TRowArena::AddNull()
{
    PutHeader(*this, NullCell);
    ++FColumn;
}

void TRowArena::AddInteger(Int64 Value)
{
    PutInteger(*this, Value);
    ++FColumn;
}

void TRowArena::AddFloat(double Value)
{
    PutBits(*this, varDouble, Variant(Value).Bits());
    ++FColumn;
}

void TRowArena::AddText(std::string_view Utf8)
{
    const unsigned char*& last = FLastText[FColumn];
    // A reference takes three bytes, so a text of two gains nothing. The room is tested first
    // because a move inside Reserve would make the distance wrong.
    if (Utf8.size() >= 3 && last && FLimit - FEnd >= 3) {
        const size_t distance = size_t(FEnd - last);
        // The distance must fit 16 bits: an equal text 500 bytes back is referred to, one 70000
        // back is written again. last keeps pointing to the full text, so references never chain.
        if (distance <= UINT16_MAX && DecodeCell(last).Text == Utf8) {
            unsigned char* p = Reserve(3);
            p[0] = RepeatedText;
            WriteAt(p + 1, uint16_t(distance));
            ++FColumn;
            return;
        }
    }
    last = PutText(*this, Utf8); // counted after, so that a move of the row copies only whole cells
    ++FColumn;
}

bool TRowArena::AddFrom(const TRowView& Row, int Column)
{
    const TCell cell = Row.Cell(Column);
    // Clear frees chunks as plain bytes and would never delete a Variant. Nothing is added for
    // this column then.
    if (cell.Held)
        return false;
    if (cell.Type == varString) {
        AddText(cell.Text);
        return true;
    }
    PutBits(*this, cell.Type, cell.Bits);
    ++FColumn;
    return true;
}

TRowView TRowArena::EndRow()
{
    const TRowView row(FRow);
    // The next row starts right behind this one. FLastText is kept, so later rows can refer to
    // texts of this one.
    FRow = FEnd;
    return row;
}

void TRowArena::Clear()
{
    FChunks.clear();
    FRow = FEnd = FLimit = nullptr;
    // These addresses point into the freed chunks, as do all views EndRow has returned, which must
    // not be used any more.
    FLastText.clear();
}
