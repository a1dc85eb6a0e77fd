/*
 * Checks the string list from sorting and lookup through name and value pairs, text and comma text
 * to change events, files and assignment. Tests fill a list, act on it and compare its lines as a
 * QStringList, so order and count are checked together. Expected errors are turned into their
 * message text and compared like other values. The file cases write or read raw bytes beside the
 * list's own load and save calls, which pins the encoding on disk and not just the round trip.
 */
#include "ClassesLists.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList Lines(const TStrings& list)
{
    QStringList lines;
    for (Integer i = 0; i < list.GetCount(); ++i)
        lines << list.GetStrings(i);
    return lines;
}

void Fill(TStrings& list, const QStringList& lines)
{
    for (const String& line : lines)
        list.Add(line);
}

// Runs the action and returns the message of an exception of type E or a descendant; other
// exceptions escape and fail the test. The marker text returned when nothing is thrown matches no
// expected message, so a missing exception shows up as a mismatch.
template <class E, class F>
String MessageOf(F action)
{
    try {
        action();
    } catch (const E& e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}

} // namespace

// ---------------------------------------------------------------------------
// Sorting, duplicates and Find

struct DuplicatesCase {
    TDuplicates Mode;
    // Two lines are there beforehand, so 3 means that the equal line was added.
    Integer CountAfter;
    bool Raises;
};

class StringListDuplicates : public testing::TestWithParam<DuplicatesCase> {};

TEST_P(StringListDuplicates, SortedListHandlesAnEqualLineByMode)
{
    TStringList list;
    // Sorting is on before the lines arrive, because the duplicates mode is being tested for lines
    // added to a sorted list.
    list.SetSorted(true);
    list.SetDuplicates(GetParam().Mode);
    Fill(list, {"pear", "apple"});
    if (GetParam().Raises) {
        // "APPLE" counts as equal to "apple" since the list ignores case unless SetCaseSensitive
        // is called.
        EXPECT_EQ(MessageOf<EStringListError>([&] { list.Add("APPLE"); }), "String list does not allow duplicates");
    } else {
        EXPECT_EQ(list.Add("APPLE"), 0); // ignored: the existing index; accepted: first equal place
    }
    EXPECT_EQ(list.GetCount(), GetParam().CountAfter);
    EXPECT_EQ(list.GetStrings(list.GetCount() - 1), "pear");
}

INSTANTIATE_TEST_SUITE_P(Modes, StringListDuplicates,
                         testing::Values(DuplicatesCase{dupIgnore, 2, false}, DuplicatesCase{dupAccept, 3, false},
                                         DuplicatesCase{dupError, 2, true}));

TEST(StringListSorted, KeepsOrderAndFindsFirstEqualOrInsertionPoint)
{
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(dupAccept);
    Fill(list, {"delta", "Bravo", "alpha", "bravo", "charlie"});
    // "Bravo" and "bravo" are equal to the list, so their order relative to each other is left
    // open and only places 0, 3 and 4 are compared.
    EXPECT_EQ(Lines(list).mid(0, 1), QStringList{"alpha"});
    EXPECT_EQ(Lines(list).mid(3), (QStringList{"charlie", "delta"}));

    Integer index = -1;
    // Find answers through index as well: on a hit it's the first of the equal lines, on a miss
    // the place where the line would go. "beta" belongs between "alpha" and "Bravo", hence 1, and
    // "zulu" after all five lines, hence 5.
    EXPECT_TRUE(list.Find("BRAVO", index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(list.Find("beta", index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(list.Find("zulu", index));
    EXPECT_EQ(index, 5);
    EXPECT_EQ(list.IndexOf("Charlie"), 3);
    EXPECT_EQ(list.IndexOf("echo"), -1);
}

TEST(StringListSorted, RefusesPositionalChangesWithoutLosingLines)
{
    TStringList list;
    Fill(list, {"b", "a", "c"});
    // Switching sorting on must also order the lines already in the list, not only those added
    // later.
    list.SetSorted(true);
    ASSERT_EQ(Lines(list), (QStringList{"a", "b", "c"}));
    const String refused = "Operation not allowed on sorted list";
    EXPECT_EQ(MessageOf<EStringListError>([&] { list.Insert(0, "z"); }), refused);
    EXPECT_EQ(MessageOf<EStringListError>([&] { list.SetStrings(0, "z"); }), refused);
    EXPECT_EQ(MessageOf<EStringListError>([&] { list.Move(0, 2); }), refused);
    EXPECT_EQ(Lines(list), (QStringList{"a", "b", "c"}));
}

TEST(StringListSorted, CaseSensitivityChangesOrderAndEquality)
{
    TStringList list;
    list.SetCaseSensitive(true);
    list.SetSorted(true);
    Fill(list, {"b", "B", "a"});
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.IndexOf("A"), -1);
    // The list was ordered under the old rule; lookup has to work under the new one at once, where
    // "A" equals "a".
    list.SetCaseSensitive(false);
    EXPECT_EQ(list.IndexOf("A"), 0);
}

TEST(StringListSort, SortAndCustomSortCarryObjects)
{
    TStringList list;
    // These are declared after the list and so destroyed before it. That works only while the list
    // holds bare pointers and doesn't own the objects.
    TObject first, second, third;
    list.AddObject("b", &second);
    list.AddObject("C", &third);
    list.AddObject("a", &first);
    list.Sort();
    EXPECT_EQ(Lines(list), (QStringList{"a", "b", "C"}));
    EXPECT_EQ(list.GetObjects(0), &first);
    EXPECT_EQ(list.IndexOfObject(&third), 2);

    // CustomSort passes two indexes, not lines, so the callback fetches the texts itself.
    // Comparing b with a, in that order, gives a descending sort, and the objects must move along
    // with their lines.
    list.CustomSort([](TStringList* l, Integer a, Integer b) { return QString::compare(l->GetStrings(b), l->GetStrings(a), Qt::CaseInsensitive); });
    EXPECT_EQ(Lines(list), (QStringList{"C", "b", "a"}));
    EXPECT_EQ(list.GetObjects(0), &third);
}

TEST(StringListSort, OrdersChineseByTheLayerCollator)
{
    TStringList list;
    // By code point the order would be 中, 北, 阿, so a plain comparison of code units fails this
    // test.
    Fill(list, {u"中"_s, u"阿"_s, u"北"_s}); // zhong, a, bei
    list.Sort();
    EXPECT_EQ(Lines(list), (QStringList{u"阿"_s, u"北"_s, u"中"_s}));
}

// ---------------------------------------------------------------------------
// Positions, objects and errors

TEST(StringList, MoveKeepsObjectAndIndexErrorsNameTheIndex)
{
    TStringList list;
    TObject tag;
    Fill(list, {"a", "b", "c"});
    list.SetObjects(0, &tag);
    // The target index applies after the line has been taken out: "a" leaves, "b" and "c" move up,
    // and "a" lands at 2 with its object.
    list.Move(0, 2);
    EXPECT_EQ(Lines(list), (QStringList{"b", "c", "a"}));
    EXPECT_EQ(list.GetObjects(2), &tag);

    // With three lines, index 3 is out of bounds for reading, although Insert below accepts it.
    EXPECT_EQ(MessageOf<EStringListError>([&] { list.GetStrings(3); }), "List index out of bounds (3)");
    EXPECT_EQ(MessageOf<EStringListError>([&] { list.Delete(-1); }), "List index out of bounds (-1)");
    list.Insert(3, "end"); // inserting at Count appends
    EXPECT_EQ(list.GetStrings(3), "end");
}

// ---------------------------------------------------------------------------
// Names and values

TEST(StringListValues, NamesValuesAndDeletionByEmptyValue)
{
    TStringList list;
    // Only the first equals sign separates name from value, so "Query=a=b" has the value "a=b". A
    // line without an equals sign has an empty name and isn't found by IndexOfName.
    Fill(list, {"Host=localhost", "plain line", "Query=a=b", u"名称=现金"_s});
    EXPECT_EQ(list.GetNames(0), "Host");
    EXPECT_EQ(list.GetNames(1), "");
    EXPECT_EQ(list.GetValues("HOST"), "localhost");
    EXPECT_EQ(list.GetValues("Query"), "a=b");
    EXPECT_EQ(list.GetValues(u"名称"_s), u"现金"_s);
    EXPECT_EQ(list.GetValues("missing"), "");
    EXPECT_EQ(list.IndexOfName("query"), 2);
    EXPECT_EQ(list.IndexOfName("plain line"), -1);

    // Names match regardless of case, and the line is rebuilt with the caller's spelling, so
    // "Host" turns into "host".
    list.SetValues("host", "example");
    EXPECT_EQ(list.GetStrings(0), "host=example");
    list.SetValues("Port", "80");
    EXPECT_EQ(list.GetStrings(4), "Port=80");
    // Setting an empty value deletes the line, which takes the count from 5 to 4. For an unknown
    // name it does nothing, instead of adding "absent=".
    list.SetValues("Query", "");
    EXPECT_EQ(list.IndexOfName("Query"), -1);
    EXPECT_EQ(list.GetCount(), 4);
    list.SetValues("absent", "");
    EXPECT_EQ(list.GetCount(), 4);
}

TEST(StringListValues, SettingANewValueOnASortedListAddsOneLine)
{
    TStringList list;
    list.SetSorted(true);
    // The pair must enter as one complete line. Adding an empty line and filling it in afterwards
    // would fail, since a sorted list refuses SetStrings.
    list.SetValues("b", "2");
    list.SetValues("a", "1");
    EXPECT_EQ(Lines(list), (QStringList{"a=1", "b=2"}));
}

// ---------------------------------------------------------------------------
// Text and CommaText

TEST(StringListText, EveryLineEndsInCrLf)
{
    TStringList list;
    EXPECT_EQ(list.GetText(), "");
    Fill(list, {"one", "", u"三"_s});
    EXPECT_EQ(list.GetText(), u"one\r\n\r\n三\r\n"_s);
}

TEST(StringListText, SettingSplitsAtCrLfLfAndCr)
{
    // A line end closes a line instead of separating two: "a\r\n" is one line, "\r\n" is one empty
    // line and "" is none. In "a\r\r\nb" the first CR ends "a", and the CR LF after it ends an
    // empty line.
    const struct {
        const char* Text;
        QStringList Lines;
    } cases[] = {
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\n", {"a"}},
        {"a\n\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"", {}},
        {"a\r\r\nb", {"a", "", "b"}},
    };
    for (const auto& c : cases) {
        TStringList list;
        // The old line shows that SetText replaces the content, also when the new text is empty.
        list.Add("old");
        list.SetText(c.Text);
        EXPECT_EQ(Lines(list), c.Lines) << c.Text;
    }
}

TEST(StringListCommaText, RoundTripsQuotesBlanksAndEmptyItems)
{
    TStringList list;
    Fill(list, {"plain", "with blank", "a,b", "say \"hi\"", "", u"中文"_s, "last"});
    const String text = list.GetCommaText();
    // Items with a blank, a comma or a quote are quoted, and inner quotes are doubled. An empty
    // item among others is written as nothing between its commas.
    EXPECT_EQ(text, u"plain,\"with blank\",\"a,b\",\"say \"\"hi\"\"\",,中文,last"_s);

    TStringList back;
    back.SetCommaText(text);
    EXPECT_EQ(Lines(back), Lines(list));
}

TEST(StringListCommaText, ReadingSeparatesAtCommasAndBlanks)
{
    // Blanks separate items as commas do, but blanks around a comma merge with it, so "  a ,  b  "
    // gives two items. Two adjacent commas enclose an empty item, and a trailing comma adds one at
    // the end.
    const struct {
        const char* Text;
        QStringList Items;
    } cases[] = {
        {"a b,c", {"a", "b", "c"}},
        {"  a ,  b  ", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"\"x y\" , \"p\"\"q\"", {"x y", "p\"q"}},
        {"\"\"", {""}},
        {"", {}},
    };
    for (const auto& c : cases) {
        TStringList list;
        list.SetCommaText(c.Text);
        EXPECT_EQ(Lines(list), c.Items) << c.Text;
    }
    TStringList single;
    // A lone empty item needs the quotes, because empty text reads back as a list without items.
    single.Add("");
    EXPECT_EQ(single.GetCommaText(), "\"\"");
}

// ---------------------------------------------------------------------------
// Change events

TEST(StringListEvents, OneChangePairPerBatchAndPerSingleChange)
{
    TStringList list;
    QStringList events;
    list.OnChanging = [&](TObject* sender) {
        EXPECT_EQ(sender, &list);
        events << "changing";
    };
    list.OnChange = [&](TObject*) { events << "change"; };

    list.Add("a");
    EXPECT_EQ(events, (QStringList{"changing", "change"}));

    events.clear();
    // Batches nest. However many changes happen inside, one "changing" is raised, and "change"
    // waits for the EndUpdate that closes the outer batch.
    list.BeginUpdate();
    list.BeginUpdate();
    list.Add("b");
    list.SetText("x\r\ny\r\n");
    list.Delete(0);
    list.EndUpdate();
    EXPECT_EQ(events, QStringList{"changing"});
    list.EndUpdate();
    EXPECT_EQ(events, (QStringList{"changing", "change"}));
}

TEST(StringListEvents, UnassignedEventsAreSkipped)
{
    TStringList list;
    list.BeginUpdate();
    list.Add("a");
    list.EndUpdate();
    list.Sort();
    EXPECT_EQ(list.GetCount(), 1);
}

// ---------------------------------------------------------------------------
// Files

class StringListFile : public testing::Test {
protected:
    String Path(const char* name) const { return Folder.filePath(name); }
    QByteArray Bytes(const String& path) const
    {
        QFile file(path);
        // ASSERT_TRUE can't be used here because it returns without a value; WriteBytes returns
        // void and can stop at once.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    void WriteBytes(const String& path, const QByteArray& bytes) const
    {
        // The QFile closes and flushes when it goes out of scope, so the bytes are on disk before
        // a test loads them.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QTemporaryDir Folder;
};

TEST_F(StringListFile, ChineseRoundTripsInCodePage936)
{
    TStringList list;
    Fill(list, {u"现金日记帐"_s, "ASCII=1"});
    list.SaveToFile(Path("gbk.txt"));
    EXPECT_EQ(Bytes(Path("gbk.txt")), QByteArray("\xCF\xD6\xBD\xF0\xC8\xD5\xBC\xC7\xD5\xCA\r\nASCII=1\r\n"));

    TStringList back;
    back.LoadFromFile(Path("gbk.txt"));
    EXPECT_EQ(Lines(back), Lines(list));
}

TEST_F(StringListFile, TextOutsideCodePage936IsSavedAsUtf8WithBom)
{
    TStringList list;
    // The emoji has no code in code page 936, so the whole file switches to UTF-8. The byte order
    // mark is what tells LoadFromFile which encoding to use.
    Fill(list, {u"现金 😀"_s});
    list.SaveToFile(Path("utf8.txt"));
    EXPECT_TRUE(Bytes(Path("utf8.txt")).startsWith("\xEF\xBB\xBF"));

    TStringList back;
    back.LoadFromFile(Path("utf8.txt"));
    EXPECT_EQ(Lines(back), Lines(list));
}

TEST_F(StringListFile, ByteOrderMarksAreHonouredOnReading)
{
    const String text = u"甲\r\nb"_s;
    QByteArray utf16Le("\xFF\xFE"), utf16Be("\xFE\xFF");
    for (QChar c : text) {
        // Each UTF-16 unit is split by hand: 甲 is U+7532, stored as 32 75 in little-endian and 75
        // 32 in big-endian order.
        utf16Le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        utf16Be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    const QByteArray files[] = {"\xEF\xBB\xBF" + text.toUtf8(), utf16Le, utf16Be};
    for (const QByteArray& bytes : files) {
        WriteBytes(Path("bom.txt"), bytes);
        TStringList list;
        list.LoadFromFile(Path("bom.txt"));
        EXPECT_EQ(Lines(list), (QStringList{u"甲"_s, "b"})) << bytes.toHex().constData();
    }
}

TEST_F(StringListFile, StreamLoadReadsFromThePosition)
{
    TMemoryStream stream;
    const QByteArray bytes("skip|x\r\ny");
    stream.WriteBuffer(bytes.constData(), Integer(bytes.size()));
    // Position 5 is just behind "skip|"; loading must start there and not rewind.
    stream.SetPosition(5);
    TStringList list;
    list.LoadFromStream(&stream);
    EXPECT_EQ(Lines(list), (QStringList{"x", "y"}));
}

TEST_F(StringListFile, MissingFileRaisesOpenError)
{
    TStringList list;
    EXPECT_THROW(list.LoadFromFile(Path("absent.txt")), EFOpenError);
}

TEST(StringListAssign, CopiesLinesAndObjectsAndRejectsOtherClasses)
{
    TStringList source, target;
    TObject marker;
    source.AddObject("甲", &marker);
    source.Add("b");
    target.Add("old");
    target.Assign(&source);
    ASSERT_EQ(target.GetCount(), 2);
    EXPECT_EQ(target.GetStrings(0), "甲");
    EXPECT_EQ(target.GetObjects(0), &marker);
    // A plain TPersistent has no lines to copy, so Assign has to raise instead of leaving the
    // target silently unchanged.
    TPersistent other;
    EXPECT_THROW(target.Assign(&other), EConvertError);
}
