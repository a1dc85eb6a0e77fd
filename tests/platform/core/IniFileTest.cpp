/*
 * Checks two ini file classes against real files: TIniFile, whose writes reach the file at once,
 * and TMemIniFile, which keeps its changes in memory until UpdateFile. The fixture gives each test
 * a temporary folder and a file name in it, and no file exists until a test writes one. Its byte
 * helpers read and write the file without the ini classes, so encoding, line ends and the size
 * limit are checked on the raw bytes.
 */
#include "ClassesStreams.h"
#include "IniFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Copies the list into a QStringList, so that one comparison checks count, order and text
// together.
QStringList Lines(const TStrings& list)
{
    QStringList lines;
    for (Integer i = 0; i < list.GetCount(); ++i)
        lines << list.GetStrings(i);
    return lines;
}

class IniFile : public testing::Test {
protected:
    void SetUp() override { FileName = Folder.filePath("settings.ini"); }

    QByteArray Bytes() const
    {
        QFile file(FileName);
        // A file that cannot be opened gives empty bytes, so a missing file and an empty one look
        // alike here; tests that care ask QFile::exists.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void WriteBytes(const QByteArray& bytes) const
    {
        QFile file(FileName);
        // A fatal assertion returns from this helper only, not from the test that called it, and
        // it needs a function returning void.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is flushed and closed when it goes out of scope, so the bytes are on disk once
        // the helper returns.
        file.write(bytes);
    }

    QTemporaryDir Folder;
    String FileName;
};

} // namespace

TEST_F(IniFile, ChineseNamesReadBackIgnoringCase)
{
    {
        TMemIniFile ini(FileName);
        ini.WriteString(u"设置Main"_s, u"用户Name"_s, u"张三"_s);
        ini.UpdateFile();
    }
    EXPECT_TRUE(Bytes().contains("\xD5\xC5\xC8\xFD")); // 张三 in code page 936
    // Text that code page 936 can hold goes into a new file without a UTF-8 byte order mark.
    EXPECT_FALSE(Bytes().startsWith("\xEF\xBB\xBF"));

    TIniFile ini(FileName);
    EXPECT_EQ(ini.ReadString(u"设置MAIN"_s, u"用户name"_s, "?"), u"张三"_s);
    EXPECT_TRUE(ini.SectionExists(u"设置main"_s));
    EXPECT_TRUE(ini.ValueExists(u"设置MAIN"_s, u"用户NAME"_s));
    // The asked name is only the beginning of the stored key 用户Name, and a prefix must not match.
    EXPECT_FALSE(ini.ValueExists(u"设置MAIN"_s, u"用户"_s));
    TMemIniFile memory(FileName);
    EXPECT_EQ(memory.ReadString(u"设置MAIN"_s, u"用户name"_s, "?"), u"张三"_s);
}

TEST_F(IniFile, TypedValuesAndBadTextReadingAsTheDefault)
{
    TMemIniFile ini(FileName);
    TStringList lines;
    lines.SetText("[v]\nint=42\nhex=0x1F\nword=abc\nyes=1\nno=0\ntwo=2\nfloat=1.5\ncomma=1,5\n"
                  "date=2016-05-01\ntime=10:30:00\nstamp=2016-05-01 10:30:00\nbaddate=2016-13-01\n");
    ini.SetStrings(&lines);

    EXPECT_EQ(ini.ReadInteger("v", "int", -1), 42);
    // The 0x prefix is read as hexadecimal: 0x1F is 31.
    EXPECT_EQ(ini.ReadInteger("v", "hex", -1), 31);
    EXPECT_EQ(ini.ReadInteger("v", "word", -1), -1);
    EXPECT_EQ(ini.ReadInteger("v", "missing", -1), -1);
    EXPECT_TRUE(ini.ReadBool("v", "yes", false));
    EXPECT_FALSE(ini.ReadBool("v", "no", true));
    // A number other than 0 reads as true, here 2; text that is no number, as in the next check,
    // gives the default instead.
    EXPECT_TRUE(ini.ReadBool("v", "two", false));
    EXPECT_TRUE(ini.ReadBool("v", "word", true));
    EXPECT_EQ(ini.ReadFloat("v", "float", 0), 1.5);
    // Only a point is taken as the decimal separator, so "1,5" is bad text and gives the default.
    EXPECT_EQ(ini.ReadFloat("v", "comma", -2), -2);
    EXPECT_EQ(ini.ReadDate("v", "date", 0), EncodeDate(2016, 5, 1));
    EXPECT_DOUBLE_EQ(ini.ReadTime("v", "time", 0), EncodeTime(10, 30, 0, 0));
    EXPECT_DOUBLE_EQ(ini.ReadDateTime("v", "stamp", 0), EncodeDate(2016, 5, 1) + EncodeTime(10, 30, 0, 0));
    // Month 13 does not exist, so the date is refused as a whole and the default 7 comes back.
    EXPECT_EQ(ini.ReadDate("v", "baddate", 7), 7);
}

TEST_F(IniFile, TypedWritesUseTheTextForms)
{
    TMemIniFile ini(FileName);
    const TDateTime day = EncodeDate(2016, 5, 1);
    ini.WriteInteger("w", "int", -7);
    ini.WriteBool("w", "bool", true);
    // The sum is 0.30000000000000004 as a double but is stored as "0.3", so the text form rounds
    // and a float need not read back bit for bit.
    ini.WriteFloat("w", "float", 0.1 + 0.2);
    ini.WriteDate("w", "date", day);
    ini.WriteTime("w", "time", EncodeTime(8, 5, 0, 0));
    // A date-time whose time part is zero is written as the date alone; ReadDateTime accepts that
    // short form and gives the same day.
    ini.WriteDateTime("w", "midnight", day);
    ini.WriteDateTime("w", "stamp", day + EncodeTime(10, 30, 0, 0));
    TStringList values;
    ini.ReadSectionValues("w", &values);
    EXPECT_EQ(Lines(values), (QStringList{"int=-7", "bool=1", "float=0.3", "date=2016-05-01", "time=08:05:00",
                                          "midnight=2016-05-01", "stamp=2016-05-01 10:30:00"}));
    EXPECT_DOUBLE_EQ(ini.ReadDateTime("w", "midnight", 0), day);
}

TEST_F(IniFile, IniFileWritesThroughAtOnce)
{
    TIniFile writer(FileName);
    // A separate object on the same path, so it can learn of the writer's changes only through the
    // file.
    TIniFile reader(FileName);
    EXPECT_FALSE(QFile::exists(FileName));
    writer.DeleteKey("a", "x"); // nothing to delete: no file is made
    EXPECT_FALSE(QFile::exists(FileName));

    writer.WriteString("a", "x", "1");
    writer.WriteString("a", "y", "2");
    writer.WriteString("b", "z", "3");
    // Matches the stored a and x ignoring case and replaces the value. The section keeps its first
    // spelling "a", while the key takes the new spelling "X", as the lists below show.
    writer.WriteString("A", "X", "one");
    EXPECT_EQ(reader.ReadString("a", "x", ""), "one");

    TStringList list;
    reader.ReadSections(&list);
    EXPECT_EQ(Lines(list), (QStringList{"a", "b"}));
    reader.ReadSection("a", &list);
    EXPECT_EQ(Lines(list), (QStringList{"X", "y"}));

    writer.DeleteKey("a", "y");
    writer.EraseSection("b");
    EXPECT_FALSE(reader.ValueExists("a", "y"));
    EXPECT_FALSE(reader.SectionExists("b"));
    EXPECT_EQ(QString::fromLatin1(Bytes()), "[a]\r\nX=one\r\n\r\n");
}

TEST_F(IniFile, MemIniFileKeepsChangesUntilUpdateFile)
{
    WriteBytes("[s]\r\nk=old\r\n");
    TMemIniFile ini(FileName);
    ini.WriteString("s", "k", "new");
    ini.WriteString("t", "u", "v");
    EXPECT_EQ(TIniFile(FileName).ReadString("s", "k", ""), "old");
    ini.UpdateFile();
    EXPECT_EQ(TIniFile(FileName).ReadString("s", "k", ""), "new");
    EXPECT_EQ(TIniFile(FileName).ReadString("t", "u", ""), "v");

    // Clear empties the sections in memory but leaves the object tied to its file name.
    ini.Clear();
    EXPECT_FALSE(ini.SectionExists("s"));
    EXPECT_EQ(ini.GetFileName(), FileName);
}

TEST_F(IniFile, SetStringsParsesAndGetStringsAppendsIniLines)
{
    TMemIniFile ini(FileName);
    TStringList source;
    // The parser drops the line before the first section and the comment, trims blanks, and splits
    // at the first "=", so the value keeps its own "=". The second header "[one]" differs from
    // "[One]" only by case, so its key joins the first section.
    source.SetText("orphan=before any section\n; comment\n[One]\n  key = value with = sign \n\nbare\n"
                   "[Two]\n[one]\nmore=1\n");
    ini.SetStrings(&source);
    EXPECT_EQ(ini.ReadString("one", "KEY", ""), "value with = sign");
    EXPECT_TRUE(ini.SectionExists("Two"));
    EXPECT_FALSE(ini.ValueExists("One", "orphan"));

    TStringList out;
    out.Add("kept");
    ini.GetStrings(&out);
    // GetStrings appends, so "kept" stays, and it ends each section with an empty line. The line
    // "bare" has no "=": it is written out again, but ReadSection below does not list it as a key,
    // and ReadSection replaces what the list held.
    EXPECT_EQ(Lines(out), (QStringList{"kept", "[One]", "key=value with = sign", "bare", "more=1", "", "[Two]", ""}));

    ini.ReadSection("One", &out);
    EXPECT_EQ(Lines(out), (QStringList{"key", "more"}));
}

TEST_F(IniFile, ByteOrderMarkAndTextOutsideCodePage936)
{
    WriteBytes("\xEF\xBB\xBF[s]\r\nk=" + u"钱"_s.toUtf8() + "\r\n");
    TMemIniFile ini(FileName);
    EXPECT_EQ(ini.ReadString("s", "k", ""), u"钱"_s);

    // The emoji has no form in code page 936, so it can be stored only in the UTF-8 form that the
    // byte order mark announces.
    ini.WriteString("s", "emoji", u"😀"_s);
    ini.UpdateFile();
    EXPECT_TRUE(Bytes().startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(TIniFile(FileName).ReadString("s", "emoji", ""), u"😀"_s);
}

TEST_F(IniFile, BinaryStreamsAsHex)
{
    TMemIniFile ini(FileName);
    TMemoryStream source;
    source.WriteBuffer("\x00\x01\xAB\xFF", 4);
    // Writing starts at the stream's position, so the leading 00 byte is left out and three bytes
    // become six hex digits.
    source.SetPosition(1);
    ini.WriteBinaryStream("b", "data", &source);
    EXPECT_EQ(ini.ReadString("b", "data", ""), "01ABFF");

    TMemoryStream target;
    target.WriteBuffer("xy", 2);
    target.SetPosition(1);
    // The three bytes go in at position 1: "x" stays, "y" is overwritten and the stream grows to 4
    // bytes. The result is the byte count, and the position is put back to 1.
    EXPECT_EQ(ini.ReadBinaryStream("b", "data", &target), 3);
    EXPECT_EQ(target.GetPosition(), 1);
    EXPECT_EQ(QByteArray(static_cast<const char*>(target.GetMemory()), 4), "x\x01\xAB\xFF");

    // An odd number of digits, characters that are not hex, and an empty value each read as 0
    // bytes and leave the target's size alone.
    for (const char* bad : {"0", "zz", ""}) {
        ini.WriteString("b", "bad", bad);
        EXPECT_EQ(ini.ReadBinaryStream("b", "bad", &target), 0) << bad;
    }
    EXPECT_EQ(target.GetSize(), 4);
}

TEST_F(IniFile, OversizedFilesAreRefused)
{
    QByteArray bytes = "[s]\r\nk=v\r\n";
    // Pads the file with one long comment line to exactly MaxIniFileSize bytes, which is still
    // accepted; the next write is one byte longer and is refused.
    bytes += QByteArray(MaxIniFileSize - bytes.size(), ';');
    WriteBytes(bytes);
    EXPECT_EQ(TIniFile(FileName).ReadString("s", "k", ""), "v");
    WriteBytes(bytes + ';');
    EXPECT_THROW(TIniFile(FileName).ReadString("s", "k", ""), EReadError);
    // The braces matter: with parentheses the statement would declare a variable called FileName
    // instead of building an object from the path.
    EXPECT_THROW(TMemIniFile{FileName}, EReadError);
}
