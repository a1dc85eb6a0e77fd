// The interchange stream: the header and one tagged value per field type,
// the round trip through the reader, and malformed streams.
#include "DBGridQzSelection.h"
#include "ExportFixture.h"

#include <gtest/gtest.h>

namespace {

// Qt's fromHex skips characters that are not hex digits, and the compiler joins neighbouring
// literals. That lets the tests split one byte string at its field borders, as in "515a4442494600"
// "01".
QByteArray Hex(const char* Text)
{
    return QByteArray::fromHex(Text);
}

// "QZDBIF", a zero byte, version 1, and Count visible columns.
QByteArray Header(Integer Count)
{
    QByteArray header = Hex("515a4442494600" "01");
    // The count is a 32-bit little-endian number. Only its low byte is filled in here, so Count
    // must stay within one byte. Header(1) is 8 + 4 + 2 = 14 bytes long.
    header += char(Count) + QByteArray(3, 0);
    // Each column entry is a flag byte, 01 for a visible column and 00 for a hidden one, followed
    // here by a zero byte.
    for (Integer i = 0; i < Count; ++i)
        header += Hex("0100");
    return header;
}

// One column per mapped field type over one record.
struct TypedGrid {
    // Declaration order matters: members are built from the top down and destroyed from the bottom
    // up. Driver therefore exists before the form and outlives it, and Source goes before the Data
    // it points to.
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    std::unique_ptr<TMemDataSet> Data{new TMemDataSet(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    TDBGridQz* Grid = new TDBGridQz(Form.get());

    TypedGrid()
    {
        // The position in this table is the column index that Cell and the case table below use. A
        // new entry in the middle shifts every later number, and the column without a field has to
        // stay last, at 15.
        const struct {
            const char* Name;
            TFieldType Type;
            Variant Value;
        } fields[] = {
            {"S", ftString, Variant("早")},
            {"B", ftBoolean, Variant(true)},
            {"M", ftMemo, Variant("memo")},
            {"L", ftLargeint, Variant(Int64(5000000000))},
            {"I", ftInteger, Variant(-1)},
            {"SI", ftSmallint, Variant(7)},
            {"W", ftWord, Variant(65535)},
            {"F", ftFloat, Variant(1.5)},
            {"C", ftCurrency, Variant(2.0)},
            {"BCD", ftBCD, Variant(0.25)},
            {"D", ftDate, VarFromDateTime(45356)},
            {"DT", ftDateTime, VarFromDateTime(45356.5)},
            {"BL", ftBlob, Variant(QString::fromLatin1(QByteArray("\x00\x01\xff", 3)))},
            {"WS", ftWideString, Variant("ab")},
            {"N", ftFloat, Null()},
        };
        std::vector<Variant> row;
        for (const auto& field : fields) {
            // Only the two string types take a size. The row is filled in the same loop, so its
            // values line up with the data set's columns.
            Data->AddColumn(field.Name, field.Type, field.Type == ftString || field.Type == ftWideString ? 10 : 0);
            row.push_back(field.Value);
            Grid->GetColumns()->Add()->SetFieldName(field.Name);
        }
        Grid->GetColumns()->Add(); // no field
        Data->AddRow(row);
        Data->Open();
        Source->SetDataSet(Data.get());
        Grid->SetParent(Form.get());
        Grid->SetDataSource(Source.get());
        Form->Show();
        Driver.ProcessEvents();
    }

    // The stream of the current cell of column Index.
    QByteArray Cell(Integer Index)
    {
        // Nothing is selected in the grid, so an export with false writes the current cell alone:
        // a header for one column, one value and the end tag.
        Grid->SetSelectedIndex(Index);
        TMemoryStream stream;
        WriteGridAs(TDBGridQzExportAsQZDBIF::StaticClass(), Grid, &stream, false);
        // The bytes are copied into the array, because the stream's memory goes away with the
        // stream on return.
        return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
    }
};

// Reads a whole stream; the values as "type:text" entries.
QStringList ReadAll(const QByteArray& Bytes, TStringList* Names = nullptr)
{
    TMemoryStream stream;
    stream.WriteBuffer(Bytes.constData(), Integer(Bytes.size()));
    // Writing leaves the position at the end of the stream. Without the rewind the reader would
    // find no header.
    stream.SetPosition(0);
    TStringList names;
    ReadInterchangeHeader(&stream, Names ? Names : &names);
    QStringList values;
    Variant value;
    // A proper end tag makes the reader return false and ends the loop. A broken stream leaves the
    // loop through an exception instead.
    while (ReadInterchangeValue(&stream, value))
        values << VarTypeAsText(value.VType()) + u':' + (VarIsNull(value) ? QString() : VarToStr(value));
    return values;
}

} // namespace

TEST(GridInterchange, HeaderAndOneTaggedValuePerFieldType)
{
    TypedGrid g;
    // The first byte is the tag. Tags 05, 06 and 07 are followed by a 32-bit length in bytes, 03
    // by a 32-bit integer and 04 by an 8-byte double, all little-endian; 01 and 02 stand alone.
    const struct {
        Integer Column;
        const char* Value;
    } cases[] = {
        {0, "05" "02000000" "d4e7"},
        {1, "05" "04000000" "54727565"},
        {2, "05" "04000000" "6d656d6f"},
        {3, "05" "0a000000" "35303030303030303030"},
        {4, "03" "ffffffff"},
        {5, "03" "07000000"},
        {6, "03" "ffff0000"},
        {7, "04" "000000000000f83f"},
        {8, "04" "0000000000000040"},
        {9, "04" "000000000000d03f"},
        {10, "04" "000000008025e640"},
        {11, "04" "000000009025e640"},
        {12, "06" "03000000" "0001ff"},
        {13, "07" "04000000" "61006200"},
        {14, "02"},
        {15, "01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(g.Cell(c.Column).toHex(), (Header(1) + Hex(c.Value) + Hex("00")).toHex()) << "column " << c.Column;
}

TEST(GridInterchange, GridWithoutRecordsAndTheLookupColumnsKeyText)
{
    ExportFixture f;
    f.Column(0)->SetVisible(false); // a hidden column in the list keeps its flag
    f.Grid->GetDataSelection()->GetColumns()->SelectColumn(f.Column(0), false);
    f.Grid->GetDataSelection()->GetColumns()->SelectColumn(f.Column(4), true);
    const QByteArray bytes = f.Export(TDBGridQzExportAsQZDBIF::StaticClass());
    // Sixteen bytes cover the 8 bytes of signature and version, the count 2 and two entries of two
    // bytes. The first record therefore starts at offset 16.
    EXPECT_EQ(bytes.left(16).toHex(), Hex("515a4442494600" "01" "02000000" "0000" "0100").toHex());
    // The first record: ID 1, WHO 1 as the comma text of its key.
    EXPECT_EQ(bytes.mid(16, 12).toHex(), Hex("0301000000" "07020000003100").toHex());

    TMemDataSet empty(nullptr);
    empty.AddColumn("A", ftInteger);
    empty.AddColumn("B", ftInteger);
    empty.Open();
    TDataSource source(nullptr);
    source.SetDataSet(&empty);
    TDBGridQz* grid = new TDBGridQz(f.Form.get());
    grid->GetColumns()->Add()->SetFieldName("A");
    grid->GetColumns()->Add()->SetFieldName("B");
    grid->SetParent(f.Form.get());
    grid->SetDataSource(&source);
    TMemoryStream stream;
    WriteGridAs(TDBGridQzExportAsQZDBIF::StaticClass(), grid, &stream, true);
    // With no records the end tag follows the column entries directly, 8 + 4 + 4 + 1 = 17 bytes.
    EXPECT_EQ(QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize())).toHex(),
              Hex("515a444249460001" "02000000" "01000100" "00").toHex());
    // The form belongs to f, which is destroyed after the locals here. Deleting the grid now keeps
    // it from outliving source and empty, which it still refers to.
    delete grid;
}

TEST(GridInterchange, RoundTripGivesEveryValueBack)
{
    TypedGrid g;
    TMemoryStream stream;
    WriteGridAs(TDBGridQzExportAsQZDBIF::StaticClass(), g.Grid, &stream, true);
    const QByteArray bytes(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
    TStringList names;
    const QStringList values = ReadAll(bytes, &names);
    EXPECT_EQ(names.GetCount(), 16);
    EXPECT_NE(names.GetObjects(0), nullptr);
    // Types come back by tag and not by field type: booleans, memos and large integers are
    // strings, the small integer types are Integer, and currency, BCD and dates are Double.
    EXPECT_EQ(values, QStringList({"String:早", "String:True", "String:memo", "String:5000000000", "Integer:-1",
                                   "Integer:7", "Integer:65535", "Double:1.5", "Double:2", "Double:0.25",
                                   "Double:45356", "Double:45356.5", QStringLiteral("String:") + QString::fromLatin1(QByteArray("\x00\x01\xff", 3)),
                                   "OleStr:ab", "Null:", "Empty:"}));
}

TEST(GridInterchange, MalformedStreamsRaiseTheirErrors)
{
    const QString format = QStringLiteral("TDBGridQzImportAsQZDBIF.ReadPrefix: 错误的 QZDBIF 格式");
    const QByteArray one = Header(1);
    const struct {
        const char* Name;
        QByteArray Bytes;
        QString Error;
    } cases[] = {
        {"short header", Hex("515a44424946000100"), format},
        {"wrong signature", Hex("515a44424947000100000000"), format},
        {"the old signature", Hex("56434c4442494601" "00000000" "00"), format},
        {"truncated column entry", Hex("515a444249460001" "01000000" "0161"), format},
        {"truncated value", one + Hex("030102"), format},
        {"no end tag", one, format},
        {"unknown tag", one + Hex("08"), QStringLiteral("ReadValueFromQZDBIFStream: Unixpected value type: 8")},
        {"negative length", one + Hex("05ffffffff") + QByteArray(10, 'x'), format},
        {"length beyond the bytes left", one + Hex("06ffffff7f") + QByteArray(10, 'x'), format},
        {"odd wide length", one + Hex("0703000000616263") + Hex("00"), format},
        {"negative column count", Hex("515a444249460001" "ffffffff" "0100"), format},
        {"column count beyond the bytes left", Hex("515a444249460001" "e8030000" "01000100"), format},
    };
    for (const auto& c : cases) {
        try {
            ReadAll(c.Bytes);
            // This records a failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.Name << ": no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.Error) << c.Name;
        }
    }
    QByteArray otherVersion = one + Hex("0309000000" "00");
    // Index 7 is the version byte, right behind the seven signature bytes. A stream of version 2
    // is still read as usual.
    otherVersion[7] = 2;
    EXPECT_EQ(ReadAll(otherVersion), QStringList({"Integer:9"}));
}
