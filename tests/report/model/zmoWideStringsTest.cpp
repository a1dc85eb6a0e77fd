/*
 * Checks a string list that carries one integer value beside each line: how text is cut into
 * lines, which indexes are accepted, and what survives byte streams, TStringList and component
 * streams. Most tests fill a TWideStrings, then flatten it with Lines, so that a single comparison
 * covers count, order and content. Tests that read raw bytes go through Fill, which leaves the
 * stream at its start.
 */
#include "zmoWideStrings.h"

#include "ClassesFiler.h"

#include <gtest/gtest.h>

namespace {

QStringList Lines(const TWideStrings& list)
{
    QStringList lines;
    for (Integer i = 0; i < list.GetCount(); ++i)
        lines << list.GetStrings(i);
    return lines;
}

// Writing leaves the position behind the last byte, so the stream is rewound; otherwise a load
// would find nothing to read.
void Fill(TMemoryStream& stream, const QByteArray& bytes)
{
    stream.WriteBuffer(bytes.constData(), Integer(bytes.size()));
    stream.SetPosition(0);
}

} // namespace

TEST(WideStrings, TextSplitsAtEveryKindOfBreak)
{
    // A break ends a line and does not open a new one, so "a\r\n" is one line and "a\r\n\r\n" is
    // two. CR LF counts once, but LF CR counts twice and leaves an empty line between. A U+2028
    // straight after CR LF adds no line of its own.
    const struct {
        String Text;
        QStringList Lines;
    } cases[] = {
        {QStringLiteral("a\r\nb"), {"a", "b"}},
        {QStringLiteral("a\r\n"), {"a"}},
        {QStringLiteral("a\r\n\r\n"), {"a", ""}},
        {QStringLiteral("a\n\rb"), {"a", "", "b"}},
        {QStringLiteral("a\rb\nc"), {"a", "b", "c"}},
        {QStringLiteral(u"a\u2028b"), {"a", "b"}},
        {QStringLiteral(u"a\r\n\u2028b"), {"a", "b"}},
        {QStringLiteral(u"现金\r\n日记帐"), {QStringLiteral(u"现金"), QStringLiteral(u"日记帐")}},
        {String(), {}},
    };
    // One list serves all the cases, so SetText has to replace the earlier lines; the last case
    // must leave none.
    TWideStrings list;
    for (const auto& c : cases) {
        list.SetText(c.Text);
        EXPECT_EQ(Lines(list), c.Lines) << c.Text.toStdString();
    }
    // Reading the text back normalises the breaks to CR LF and ends the last line with one too.
    list.SetText(QStringLiteral("a\nb"));
    EXPECT_EQ(list.GetText(), QStringLiteral("a\r\nb\r\n"));
}

TEST(WideStrings, IndexRules)
{
    TWideStrings list;
    list.Add(QStringLiteral("a"));
    EXPECT_EQ(list.AddObject(QStringLiteral("b"), 7), 1);
    EXPECT_EQ(list.GetObjects(1), 7);
    // Reading outside the list gives 0 or an empty string instead of an exception.
    EXPECT_EQ(list.GetObjects(5), 0);
    list.SetObjects(5, 9); // ignored
    EXPECT_EQ(list.GetStrings(-1), String());
    list.SetStrings(2, QStringLiteral("c")); // Count appends
    list.SetStrings(0, QStringLiteral("A")); // replaces
    EXPECT_EQ(Lines(list), (QStringList{"A", "b", "c"}));
    // The message is checked as well as the type, hence the try block. The list holds three lines
    // here, so 3 would still append and 4 is refused.
    try {
        list.SetStrings(4, QStringLiteral("x"));
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Wide String Out of Bounds"));
    }
    list.Insert(1, QStringLiteral("i")); // shifts the following lines
    list.Insert(4, QStringLiteral("end"));
    EXPECT_EQ(Lines(list), (QStringList{"A", "i", "b", "c", "end"}));
    // The value 7 was added with "b" at index 1 and moves with it when "i" is inserted before it.
    EXPECT_EQ(list.GetObjects(2), 7);
    // With five lines, Insert accepts 0 to 5, where 5 appends.
    EXPECT_THROW(list.Insert(6, QStringLiteral("x")), Exception);
    EXPECT_THROW(list.Insert(-1, QStringLiteral("x")), Exception);
    EXPECT_EQ(list.IndexOf(QStringLiteral("b")), 2);
    EXPECT_EQ(list.IndexOf(QStringLiteral("a")), -1); // case-sensitive
    list.Delete(0);
    // Four lines remain, so 3 is the last index Delete accepts; Count itself is refused.
    EXPECT_THROW(list.Delete(4), EListError);
    EXPECT_EQ(list.GetCount(), 4);
}

TEST(WideStrings, StreamsInBothEncodings)
{
    const String text = QStringLiteral(u"现金日记帐\r\n摘要");
    TMemoryStream unicode;
    QByteArray bytes("\xFF\xFE", 2);
    // UTF-16 with the low byte first, matching the FF FE mark in front.
    for (QChar c : text)
        bytes += char(c.unicode() & 0xFF), bytes += char(c.unicode() >> 8);
    bytes += 'x'; // an odd last byte is ignored
    Fill(unicode, bytes);
    TMemoryStream ansi;
    Fill(ansi, StringToAnsi(text));

    TWideStrings fromUnicode, fromAnsi;
    fromUnicode.LoadFromStream(&unicode);
    fromAnsi.LoadFromStream(&ansi);
    EXPECT_EQ(Lines(fromUnicode), (QStringList{QStringLiteral(u"现金日记帐"), QStringLiteral(u"摘要")}));
    EXPECT_EQ(Lines(fromAnsi), Lines(fromUnicode));

    TMemoryStream saved;
    fromAnsi.SaveToStream(&saved);
    const QByteArray out(static_cast<const char*>(saved.GetMemory()), qsizetype(saved.GetSize()));
    // The save has no mark and ends the last line. The input is 21 bytes: mid drops the 2 mark
    // bytes and the odd last one, leaving 18, and the closing CR LF adds 4.
    EXPECT_EQ(out, bytes.mid(2, bytes.size() - 3) + QByteArray("\r\0\n\0", 4));
}

TEST(WideStrings, ShortStreamsAreAnsiText)
{
    // Two bytes are too few to count as a mark with text, so even a bare FF FE is converted as
    // 8-bit text.
    for (const QByteArray& bytes : {QByteArray("\xFF\xFE", 2), QByteArray("ab"), QByteArray("a")}) {
        TMemoryStream stream;
        Fill(stream, bytes);
        TWideStrings list;
        list.LoadFromStream(&stream);
        EXPECT_EQ(list.GetText(), AnsiToString(bytes) + QStringLiteral("\r\n"));
    }
}

TEST(WideStrings, AssignWithStringListsKeepsValues)
{
    TStringList source;
    TWideStrings owner;
    source.AddObject(QStringLiteral(u"行一"), &owner);
    source.Add(QStringLiteral("two"));
    TWideStrings wide;
    wide.Assign(&source);
    EXPECT_EQ(Lines(wide), (QStringList{QStringLiteral(u"行一"), "two"}));
    // The object pointer travels as a number and comes back as the same pointer below.
    EXPECT_NE(wide.GetObjects(0), 0);
    EXPECT_EQ(wide.GetObjects(1), 0);

    TStringList back;
    back.Assign(&wide);
    EXPECT_EQ(back.GetText(), source.GetText());
    EXPECT_EQ(back.GetObjects(0), &owner);

    TWideStrings copy;
    copy.Assign(&wide);
    EXPECT_EQ(copy.GetObjects(0), wide.GetObjects(0));
    TPersistent other;
    EXPECT_THROW(copy.Assign(&other), EConvertError);
}

TEST(WideStrings, RegisteredWithoutPublishedProperties)
{
    zmoWideStringsInitialization();
    EXPECT_EQ(GetClass(QStringLiteral("TWideStrings")), TWideStrings::StaticClass());
    EXPECT_EQ(TWideStrings::StaticClass()->Publish, nullptr);
}

// In a component stream the lines travel as "UTF8" (none for no lines);
// older streams hold "Strings", a list of plain strings, which reads too.
TEST(WideStrings, ComponentStreamsKeepTheLines)
{
    TWideStrings lines;
    lines.SetText(QStringLiteral("现金\r\n\r\n日记帐 ok"));
    TMemoryStream stream;
    {
        TWriter writer(&stream);
        writer.WriteDefinedProperties(&lines);
    }
    stream.SetPosition(0);
    TWideStrings back;
    // A line already present shows that reading replaces the content instead of adding to it.
    back.Add(QStringLiteral("old"));
    TReader(&stream).ReadProperty(&back);
    EXPECT_EQ(Lines(back), Lines(lines));

    TMemoryStream none;
    {
        TWriter writer(&none);
        TWideStrings empty;
        writer.WriteDefinedProperties(&empty);
    }
    EXPECT_EQ(none.GetSize(), 0);

    // "Strings": an 8-bit string and a wide one.
    QByteArray bytes = QByteArray("\x07Strings") + char(vaList);
    bytes += char(vaString) + QByteArray("\x05plain");
    // A wide string has a four-byte count of characters, low byte first, then UTF-16: B0 73 is
    // U+73B0. The explicit sizes are needed because a plain literal would end at its first zero
    // byte.
    bytes += char(vaWString) + QByteArray("\x02\0\0\0", 4) + QByteArray("\xb0\x73\xd1\x91", 4);
    bytes += char(vaNull);
    TMemoryStream legacy;
    Fill(legacy, bytes);
    TReader(&legacy).ReadProperty(&back);
    EXPECT_EQ(Lines(back), (QStringList{QStringLiteral("plain"), QStringLiteral("现金")}));
}
