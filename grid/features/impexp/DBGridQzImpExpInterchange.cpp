// The binary interchange stream: its writer and the reading of its header
// and values.
#include "DBGridQzImpExp.h"

#include "DBGridQzGrid.h"
#include "DBLookupUtilsQz.h"

#include <QtEndian>

#include <cstring>

namespace {

// "QZDBIF" and a zero byte: this program's own interchange format, whose
// streams and clipboard data (the format of the same name) only this
// program writes and reads; its signature and names stay as they are so
// that what it stored reads back.
constexpr char Signature[7] = {'Q', 'Z', 'D', 'B', 'I', 'F', 0};
// Seven signature bytes, one more byte, then the column count in four: 7 + 1 + 4 = 12. The
// per-column entries start right behind.
constexpr Integer HeaderSize = 12;

// Integers in the stream are little-endian whatever the machine; 258 becomes the bytes 02 01 00
// 00.
QByteArray LittleEndian32(qint32 Value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(Value, bytes.data());
    return bytes;
}

// One allocation per value: the tag, the length and the bytes.
QByteArray TaggedBytes(TInterchangeTagQz Tag, const QByteArray& Bytes)
{
    // Five bytes precede the data: one for the tag and four for the length. Three data bytes thus
    // make an eight-byte value with 03 00 00 00 at offset 1. ReadCounted reads the same layout
    // back once the tag is consumed.
    QByteArray tagged(5 + Bytes.size(), Qt::Uninitialized);
    tagged[0] = char(Tag);
    qToLittleEndian(qint32(Bytes.size()), tagged.data() + 1);
    std::memcpy(tagged.data() + 5, Bytes.constData(), size_t(Bytes.size()));
    return tagged;
}

// The size counts UTF-16 units, two bytes each, so "AB" gives 41 00 42 00 and a character outside
// the basic plane takes four bytes. The result therefore has an even length, which ReadCounted
// insists on for wide text.
QByteArray WideBytes(const String& Text)
{
    QByteArray bytes(Text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<quint16>(Text.utf16(), Text.size(), bytes.data());
    return bytes;
}

// The lookup key fields' texts as one comma text.
String LookupKeyText(TDBLookupDataQz* Lookup)
{
    TStringList texts;
    for (TField* field : Lookup->GetKeyFields())
        texts.Add(field->GetAsString());
    return texts.GetCommaText();
}

// Expects a field that is not null: EmitDataCell writes the null tag itself. The tag chosen here
// fixes the type that ReadInterchangeValue gives back, so a field type moved to another group
// changes what an importer receives.
QByteArray FieldValueBytes(TField* Field)
{
    switch (Field->GetDataType()) {
    case ftString:
    case ftBoolean:
    case ftMemo:
    case ftFixedChar:
    case ftLargeint:
    case ftOraClob:
    // ftLargeint goes out as text because the integer tag carries only 32 bits.
    case ftGuid: return TaggedBytes(itAnsiStringQz, StringToAnsi(Field->GetAsString()));
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc: {
        QByteArray bytes(5, Qt::Uninitialized);
        bytes[0] = char(itIntegerQz);
        qToLittleEndian(qint32(Field->GetAsInteger()), bytes.data() + 1);
        return bytes;
    }
    // Dates and times share the number form: GetAsFloat gives a double, and the tag plus its eight
    // bytes make nine. The reader returns a plain double and cannot tell a date from an amount.
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
    case ftFMTBcd: {
        QByteArray bytes(9, Qt::Uninitialized);
        bytes[0] = char(itFloatQz);
        qToLittleEndian(Field->GetAsFloat(), bytes.data() + 1);
        return bytes;
    }
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob: {
        // A field of these types need not be a TBlobField; the cast then gives null and the
        // field's text is stored under the bytes tag instead.
        const auto* blob = ObjectCast<TBlobField>(Field);
        return TaggedBytes(itBytesQz, blob ? blob->GetAsBytes() : StringToAnsi(Field->GetAsString()));
    }
    case ftWideString: return TaggedBytes(itWideStringQz, WideBytes(Field->GetAsString()));
    // A type without a stored form still writes one tag, so the values behind it keep their place
    // in the row.
    default: return QByteArray(1, char(itNoValueQz));
    }
}

// ---------------------------------------------------------------------------
// Reading. Every length and count is checked against the bytes left before
// anything is allocated for it.

[[noreturn]] void RaiseFormatError()
{
    throw Exception(QStringLiteral("TDBGridQzImportAsQZDBIF.ReadPrefix: ") + QStringLiteral("错误的 QZDBIF 格式"));
}

// Needs a stream that knows its size and position; the length and count checks rest on this
// difference.
Int64 BytesLeft(TStream* Stream)
{
    return Stream->GetSize() - Stream->GetPosition();
}

// A short read counts as a format error, so a truncated stream raises instead of leaving part of
// the buffer unset.
void ReadExactly(TStream* Stream, void* Buffer, Integer Count)
{
    if (Stream->Read(Buffer, Count) != Count)
        RaiseFormatError();
}

qint32 ReadInt32(TStream* Stream)
{
    char bytes[4];
    ReadExactly(Stream, bytes, 4);
    return qFromLittleEndian<qint32>(bytes);
}

// A wide text's length counts bytes and must be even.
QByteArray ReadCounted(TStream* Stream, bool Wide = false)
{
    const qint32 length = ReadInt32(Stream);
    // The length comes from the stream and is checked before the allocation: a negative one, or
    // 1000 with 20 bytes left, raises here. Zero passes and gives an empty array.
    if (length < 0 || length > BytesLeft(Stream) || (Wide && length % 2 != 0))
        RaiseFormatError();
    QByteArray bytes(length, Qt::Uninitialized);
    ReadExactly(Stream, bytes.data(), length);
    return bytes;
}

} // namespace

// ---------------------------------------------------------------------------
// The writer

void TDBGridQzExportAsQZDBIF::BeginDocument()
{
    TColumnsQzList* columns = GetExportColumns();
    QByteArray header(Signature, sizeof Signature);
    header += char(1);
    header += LittleEndian32(columns->GetCount());
    // Two bytes for each column: the visible flag and a zero that ends an empty name. Two columns
    // make a document header of 12 + 2 * 2 = 16 bytes. ReadInterchangeHeader also accepts names
    // that are not empty.
    for (Integer i = 0; i < columns->GetCount(); ++i) {
        header += char(columns->GetColumn(i)->GetVisible() ? 1 : 0);
        header += char(0);
    }
    Put(header);
}

void TDBGridQzExportAsQZDBIF::EndDocument()
{
    // This tag is the one for which ReadInterchangeValue returns false, so a reader can loop until
    // it meets it.
    Put(QByteArray(1, char(itEndQz)));
}

void TDBGridQzExportAsQZDBIF::EmitDataCell(TColumnQz* Column, TColCellParamsQz*)
{
    TDBLookupDataQz* lookup = Column->GetLookupData();
    // An active lookup with key fields takes precedence over the column's own field: the key texts
    // are written, not the displayed text, and the field is not even tested for null.
    if (lookup && lookup->GetLookupActive() && !lookup->GetKeyFields().empty()) {
        Put(TaggedBytes(itWideStringQz, WideBytes(LookupKeyText(lookup))));
        return;
    }
    TField* field = Column->GetField();
    if (!field)
        Put(QByteArray(1, char(itNoValueQz)));
    else if (field->IsNull())
        Put(QByteArray(1, char(itNullQz)));
    else
        Put(FieldValueBytes(field));
}

// ---------------------------------------------------------------------------
// The reader

void ReadInterchangeHeader(TStream* Stream, TStrings* Names)
{
    char header[HeaderSize];
    ReadExactly(Stream, header, HeaderSize);
    if (std::memcmp(header, Signature, sizeof Signature) != 0)
        RaiseFormatError();
    // The count sits at offset 8. With five bytes left at most 5 / 2 = 2 entries can follow, so a
    // count of 3 is refused before the loop starts.
    const qint32 count = qFromLittleEndian<qint32>(header + 8);
    // Each entry takes at least two bytes.
    if (count < 0 || count > BytesLeft(Stream) / 2)
        RaiseFormatError();
    // Entries are appended to Names, which is not cleared first, and those already added stay
    // there if a later one raises. The object stored with a name is only a flag, 1 or nil, and
    // must never be dereferenced or freed.
    for (qint32 i = 0; i < count; ++i) {
        char flag = 0;
        ReadExactly(Stream, &flag, 1);
        QByteArray name;
        // The name runs up to its zero byte. If the zero is missing, ReadExactly raises at the end
        // of the stream, so the loop cannot run on.
        for (char c = 0;;) {
            ReadExactly(Stream, &c, 1);
            if (c == 0)
                break;
            name += c;
        }
        // The flag rides as the entry's object: non-nil for visible.
        Names->AddObject(AnsiToString(name), reinterpret_cast<TObject*>(quintptr(flag != 0)));
    }
}

bool ReadInterchangeValue(TStream* Stream, Variant& Value)
{
    // Reset first, so that both the end tag and the no-value tag leave Value unassigned. The
    // return value tells them apart: false at the end, true for a cell without a value. A null
    // cell gives Null instead.
    Value = Unassigned();
    Byte tag = 0;
    ReadExactly(Stream, &tag, 1);
    switch (tag) {
    case itEndQz: return false;
    case itNoValueQz: return true;
    case itNullQz: Value = Null(); return true;
    case itIntegerQz: Value = Variant(Integer(ReadInt32(Stream))); return true;
    case itFloatQz: {
        char bytes[8];
        ReadExactly(Stream, bytes, 8);
        Value = Variant(qFromLittleEndian<double>(bytes));
        return true;
    }
    case itAnsiStringQz: Value = Variant(AnsiToString(ReadCounted(Stream))); return true;
    // Latin-1 maps each byte to the character of the same number, E9 to U+00E9, so the bytes
    // survive unchanged inside a string.
    case itBytesQz: Value = Variant(QString::fromLatin1(ReadCounted(Stream))); return true;
    case itWideStringQz: {
        const QByteArray bytes = ReadCounted(Stream, true);
        // ReadCounted has refused odd lengths, so halving loses nothing: six bytes give three
        // units.
        String text(bytes.size() / 2, Qt::Uninitialized);
        qFromLittleEndian<quint16>(bytes.constData(), text.size(), text.data());
        Value = VarAsType(Variant(text), varOleStr);
        return true;
    }
    default:
        throw Exception(QStringLiteral("ReadValueFromQZDBIFStream: Unixpected value type: ") + IntToStr(tag));
    }
}
