// Variants in a component stream, and the small helpers the in-memory
// table's definitions rely on.
#include "Classes.h"
#include "ComObj.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Sends one variant through a memory stream and back. The position check shows that the reader
// took exactly the bytes the writer made; otherwise any value stored after it would be read from
// the wrong place.
Variant RoundTrip(const Variant& value)
{
    TMemoryStream stream;
    {
        // The writer has its own block so that it is destroyed, and can hold nothing back, before
        // the stream is read.
        TWriter writer(&stream);
        writer.WriteVariant(value);
    }
    stream.SetPosition(0);
    TReader reader(&stream);
    const Variant result = reader.ReadVariant();
    EXPECT_EQ(stream.GetPosition(), stream.GetSize());
    return result;
}

TEST(FilerVariant, EachTypeReadsBackWithItsValue)
{
    Currency money;
    money.Value = 123456789;
    // ReadType is the type that comes back, which is not always the one written: a small integer
    // returns as varInteger, an SQL time stamp as varDate and a BCD number as varDouble. An Int64
    // keeps its type even when, like 5, it would fit a smaller one.
    const struct {
        Variant Value;
        TVarType ReadType;
    } cases[] = {
        {Variant(7), varInteger},
        {VarAsType(Variant(-300), varSmallint), varInteger},
        {Variant(Int64(1) << 40), varInt64},
        {Variant(Int64(5)), varInt64},
        {Variant(2.5), varDouble},
        {Variant(money), varCurrency},
        {VarFromDateTime(45000.75), varDate},
        {VarAsType(Variant(45000.75), varSQLTimeStamp), varDate},
        {VarAsType(Variant(12.345), varFMTBcd), varDouble},
        {Variant(true), varBoolean},
        {Variant(false), varBoolean},
        {Variant(QStringLiteral(u"现金日记帐")), varString},
        {VarAsType(Variant(QStringLiteral(u"宽字符")), varOleStr), varOleStr},
        {Null(), varNull},
        {Unassigned(), varEmpty},
    };
    for (const auto& c : cases) {
        const Variant back = RoundTrip(c.Value);
        // Since the type may change on the way, the value is checked separately, and either form
        // of equality is enough.
        EXPECT_EQ(VarType(back), c.ReadType) << VarTypeAsText(VarType(c.Value)).toStdString();
        EXPECT_TRUE(VarSameValue(back, c.Value) || VarCompareValue(back, c.Value) == vrEqual)
            << VarTypeAsText(VarType(c.Value)).toStdString();
    }
}

TEST(FilerVariant, ArraysCannotBeWrittenAndBadBytesCannotBeRead)
{
    TMemoryStream stream;
    TWriter writer(&stream);
    EXPECT_THROW(writer.WriteVariant(VarArrayOf({Variant(1)})), EWriteError);

    // A known marker, but one that opens a list, which is not a single value that ReadVariant
    // could return.
    const char bad[] = {char(vaList)};
    TMemoryStream input;
    input.WriteBuffer(bad, 1);
    input.SetPosition(0);
    TReader reader(&input);
    EXPECT_THROW(reader.ReadVariant(), EReadError);
}

TEST(FilerVariant, ClassIDsAreNewBracedGuids)
{
    const String first = CreateClassID();
    // Upper-case hex digits in groups of 8, 4, 4, 4 and 12, inside braces.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$"))
                    .match(first)
                    .hasMatch())
        << first.toStdString();
    EXPECT_NE(first, CreateClassID());
}

TEST(FilerVariant, BoolToStrTexts)
{
    // Without the second argument true is written as the number -1; with it, words are used.
    EXPECT_EQ(BoolToStr(true), QStringLiteral("-1"));
    EXPECT_EQ(BoolToStr(false), QStringLiteral("0"));
    EXPECT_EQ(BoolToStr(true, true), QStringLiteral("True"));
    EXPECT_EQ(BoolToStr(false, true), QStringLiteral("False"));
}

} // namespace
