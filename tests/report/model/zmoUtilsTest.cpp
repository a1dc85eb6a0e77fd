/*
 * Tests the report engine's helper functions: reading page ranges and delimited expressions,
 * numbers and rectangles, splitting, hex and checksums, temporary files, message boxes and the
 * hidden parent form. Most tests run a table of inputs with their expected results through one
 * function. The search for expressions is checked twice, against fixed cases and against a slower
 * reader built on ExtractDelimitedExpr, over a complete set of short texts. Where a test changes
 * the shared number format, it restores it before going on.
 */
#include "zmoUtils.h"

#include "GuiDriver.h"
#include "StdCtrls.h"
#include "zmorcClass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sys/stat.h>

namespace {

QStringList Pieces(TStrings& list)
{
    QStringList pieces;
    for (Integer i = 0; i < list.GetCount(); ++i)
        pieces << list.GetStrings(i);
    return pieces;
}

QStringList Range(int from, int to)
{
    QStringList numbers;
    for (int i = from; i <= to; ++i)
        numbers << QString::number(i);
    return numbers;
}

} // namespace

TEST(ReportUtils, ParsePageNumbers)
{
    // A range without an end runs to the last page, so 7- with 9 pages gives 7 to 9. A range is
    // cut at the last page and a reversed one gives nothing, but a single number such as 25 of 20
    // is kept.
    const struct {
        const char* Text;
        Integer LastPage;
        QStringList Pages;
    } cases[] = {
        {"1,3,5-12", 20, QStringList{"1", "3"} + Range(5, 12)},
        {"7-", 9, Range(7, 9)},
        {" 2 , 4 - 5 ", 9, {"2", "4", "5"}},
        {"3-1", 9, {}},
        {"", 9, {}},
        {"1-999999999", 20, Range(1, 20)},
        {"25", 20, {"25"}},
    };
    // One list serves all cases, so an empty result after a filled one also shows that the old
    // entries are cleared.
    TStringList list;
    for (const auto& c : cases) {
        ParsePageNumbers(QString::fromLatin1(c.Text), &list, c.LastPage);
        EXPECT_EQ(Pieces(list), c.Pages) << c.Text;
    }
    EXPECT_THROW(ParsePageNumbers(QStringLiteral("1,x"), &list, 9), EConvertError);
    // A range may lack its end but not its start.
    EXPECT_THROW(ParsePageNumbers(QStringLiteral("-3"), &list, 9), EConvertError);
}

TEST(ReportUtils, ExtractDelimitedExpr)
{
    // Positions count from 1. Start is the first character of the opening delimiter and EndPos the
    // last one of the closing delimiter: in the first case the brackets are characters 6 and 10.
    // Nested delimiters are counted, and those inside single or double quotes are passed over.
    // Without a closing delimiter the rest of the text is the expression and EndPos is the length
    // plus 1, here 5 + 1 = 6.
    const struct {
        String Text;
        const char* Open;
        const char* Close;
        Integer Start;
        String Expr;
        Integer StartPos;
        Integer EndPos;
    } cases[] = {
        {QStringLiteral("Sum: [a+b] end"), "[", "]", 6, QStringLiteral("a+b"), 6, 10},
        {QStringLiteral("[a[b]c]"), "[", "]", 1, QStringLiteral("a[b]c"), 1, 7},
        {QStringLiteral("[IIF(a,'[x]',b)]"), "[", "]", 1, QStringLiteral("IIF(a,'[x]',b)"), 1, 16},
        {QStringLiteral("[\"]\" + b]"), "[", "]", 1, QStringLiteral("\"]\" + b"), 1, 9},
        {QStringLiteral("x<%a<%b%>%>y"), "<%", "%>", 2, QStringLiteral("a<%b%>"), 2, 11},
        {QStringLiteral(u"[现金] 日记"), "[", "]", 1, QStringLiteral(u"现金"), 1, 4},
        {QStringLiteral("[open"), "[", "]", 1, QStringLiteral("open"), 1, 6},
    };
    for (const auto& c : cases) {
        String expr;
        Integer endPos = 0;
        Integer startPos = c.Start;
        ExtractDelimitedExpr(c.Text, QString::fromLatin1(c.Open), QString::fromLatin1(c.Close), expr, endPos,
                             startPos);
        EXPECT_EQ(expr, c.Expr) << c.Text.toStdString();
        EXPECT_EQ(startPos, c.StartPos) << c.Text.toStdString();
        EXPECT_EQ(endPos, c.EndPos) << c.Text.toStdString();
    }
    String expr = QStringLiteral("old");
    Integer endPos = 0, startPos = 3;
    // The start lies behind the text, so the old expression is cleared and the end position equals
    // the start.
    ExtractDelimitedExpr(QStringLiteral("ab"), QStringLiteral("["), QStringLiteral("]"), expr, endPos, startPos);
    EXPECT_EQ(expr, String());
    EXPECT_EQ(endPos, 3);
}

namespace {

// The expressions of Text read one at a time with ExtractDelimitedExpr, as
// "start;end;expr" lines: each looked for after the previous one, an
// opening delimiter never closed taken as text.
QStringList ReadOneAtATime(const String& Text, const String& Open, const String& Close)
{
    QStringList found;
    for (qsizetype at = Text.indexOf(Open); at >= 0;) {
        // indexOf() counts from 0, ExtractDelimitedExpr from 1.
        Integer start = Integer(at) + 1;
        Integer end = start;
        String expr;
        ExtractDelimitedExpr(Text, Open, Close, expr, end, start);
        // An end behind the text means that the delimiter was not closed. The search goes on one
        // character later, so an opening delimiter inside the failed stretch still gets its turn.
        if (end > Text.size()) {
            at = Text.indexOf(Open, at + 1);
            continue;
        }
        // Start is turned back to counting from 0. End needs no change: the last character counted
        // from 1 is the first one after it counted from 0, so [a] at the front gives 0;3;a. The
        // expression is put in last, so a percent sign in it cannot be taken for a place marker.
        found << u"%1;%2;%3"_qs.arg(start - 1).arg(end).arg(expr);
        at = Text.indexOf(Open, end);
    }
    return found;
}

// Gives the same line format as ReadOneAtATime, so that the two results can be compared directly.
QStringList FoundAtOnce(const String& Text, const String& Open, const String& Close)
{
    QStringList found;
    for (const TzmoDelimitedExpr& e : FindDelimitedExprs(Text, Open, Close))
        found << u"%1;%2;%3"_qs.arg(e.Start).arg(e.End).arg(e.Expr);
    return found;
}

// Every text of up to MaxLength characters made of Alphabet.
QStringList AllTexts(const String& Alphabet, int MaxLength)
{
    QStringList texts{String()};
    // A round takes the texts of the current length, from index from up to to, and appends them
    // lengthened by one character. Those new texts are the input of the next round, and the empty
    // text is the seed of the first.
    for (qsizetype from = 0, length = 0; length < MaxLength; ++length) {
        const qsizetype to = texts.size();
        for (qsizetype i = from; i < to; ++i)
            for (QChar c : Alphabet)
                texts << texts[i] + c;
        from = to;
    }
    return texts;
}

} // namespace

TEST(ReportUtils, FindDelimitedExprsReadsAsOneExpressionAtATime)
{
    // Found holds positions counted from 0, with the end just behind the closing delimiter. Quotes
    // outside an expression do not hide it, as the fifth case shows. In <%> the two delimiters
    // share the percent sign, which gives an empty expression from 0 to 3.
    const struct {
        String Text;
        const char* Open;
        const char* Close;
        QStringList Found;
    } cases[] = {
        {QStringLiteral("a [ b [c] d"), "[", "]", {QStringLiteral("6;9;c")}},
        {QStringLiteral("[a]] [b[c]"), "[", "]", {QStringLiteral("0;3;a"), QStringLiteral("7;10;c")}},
        // A scan from the first "[" stays in the quote; one from the second
        // does not.
        {QStringLiteral("['[x]"), "[", "]", {QStringLiteral("2;5;x")}},
        {QStringLiteral("[ [ '[SUM(V)]"), "[", "]", {QStringLiteral("5;13;SUM(V)")}},
        {QStringLiteral("\"[x]\" '[y]'"), "[", "]", {QStringLiteral("1;4;x"), QStringLiteral("7;10;y")}},
        {QStringLiteral("<%<%a%>"), "<%", "%>", {QStringLiteral("2;7;a")}},
        {QStringLiteral("<%>"), "<%", "%>", {QStringLiteral("0;3;")}},
        {QString(100000, u'[') + QStringLiteral("[x]"), "[", "]", {QStringLiteral("100000;100003;x")}},
    };
    for (const auto& c : cases) {
        const String open = QString::fromLatin1(c.Open), close = QString::fromLatin1(c.Close);
        EXPECT_EQ(FoundAtOnce(c.Text, open, close), c.Found) << c.Text.left(20).toStdString();
        // The long case is kept from the slow reader, which would scan to the end of the text from
        // each of the 100000 unclosed brackets.
        if (c.Text.size() < 100)
            EXPECT_EQ(ReadOneAtATime(c.Text, open, close), c.Found) << c.Text.toStdString();
    }
    // Every short text of delimiters, quotes and letters.
    const struct {
        const char* Alphabet;
        const char* Open;
        const char* Close;
    } alphabets[] = {{"[]'\"a", "[", "]"}, {"<%>'\"", "<%", "%>"}};
    for (const auto& a : alphabets) {
        const String open = QString::fromLatin1(a.Open), close = QString::fromLatin1(a.Close);
        // Five characters and lengths 0 to 6 make 19531 texts per alphabet. ASSERT stops at the
        // first mismatch instead of reporting thousands.
        for (const String& text : AllTexts(QString::fromLatin1(a.Alphabet), 6))
            ASSERT_EQ(FoundAtOnce(text, open, close), ReadOneAtATime(text, open, close)) << text.toStdString();
    }
}

TEST(ReportUtils, AreasAndNumbers)
{
    const TzmoRectArea a(0, 0, 10, 10);
    EXPECT_FALSE(a.InterceptsX(TzmoRectArea(10, 0, 20, 10))); // only touching
    EXPECT_TRUE(a.InterceptsX(TzmoRectArea(9.9, 0, 20, 10)));
    EXPECT_FALSE(a.InterceptsY(TzmoRectArea(0, 10.00005L, 5, 20)));
    EXPECT_EQ(a.InterceptX(TzmoRectArea(10, 0, 20, 10)), nullptr);
    // The overlap is taken across X alone: 4 to 10 is common to both, while Top stays at 0 from a
    // and does not become 3.
    const auto common = a.InterceptX(TzmoRectArea(4, 3, 20, 8));
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(common->Left, 4);
    EXPECT_EQ(common->Right, 10);
    EXPECT_EQ(common->Top, 0);

    // The tolerance lies between these two: a difference of 0.0002 counts, one of 0.00005 does
    // not.
    EXPECT_TRUE(zmoFloatDiffers(1, 1.0002L));
    EXPECT_FALSE(zmoFloatDiffers(1, 1.00005L));
    // Both values have a 5 as ninth decimal, and in both the eighth decimal stays as it was.
    EXPECT_EQ(zmoRound8(0.125000005L), 0.12500000L);
    EXPECT_EQ(zmoRound8(1.123456785L), 1.12345678L);

    // Blanks inside the number are dropped, and a comma is taken as the decimal separator even
    // though the settings have not been changed.
    EXPECT_EQ(zmoStrToFloat(QStringLiteral("1 234,5")), 1234.5L);
    EXPECT_EQ(zmoStrToFloat(QStringLiteral("2.25")), 2.25L);
    FormatSettings.DecimalSeparator = u',';
    EXPECT_EQ(zmoStrToFloat(QStringLiteral("3.5")), 3.5L);
    // The settings are shared by the whole program, so they go back to their defaults before the
    // next checks.
    FormatSettings = TFormatSettings();
    EXPECT_THROW(zmoStrToFloat(QStringLiteral("abc")), EConvertError);
    // Whole numbers take a short way; they come out as the general reader's.
    for (const char* text : {"0", "-0", "26", "007", "-718", "9999999", "-", "12a"}) {
        SCOPED_TRACE(text);
        Extended expected;
        // The general reader decides what is right: texts it refuses, such as a lone minus sign,
        // must raise an exception here too.
        if (!TryStrToFloat(QString::fromLatin1(text), expected)) {
            EXPECT_THROW(zmoStrToFloat(QString::fromLatin1(text)), EConvertError);
            continue;
        }
        const Extended value = zmoStrToFloat(QString::fromLatin1(text));
        EXPECT_EQ(value, expected);
        // Minus zero equals zero in a comparison, so the sign is checked separately for the text
        // -0.
        EXPECT_EQ(std::signbit(value), std::signbit(expected));
    }
    // 9999999 above is read, while this number is refused with the same exception as malformed
    // text.
    EXPECT_THROW(zmoStrToFloat(QStringLiteral("10000001")), EConvertError);

    EXPECT_EQ(zmoFloatToStr(2), QStringLiteral("2"));
    EXPECT_EQ(zmoFloatToStr(2.5L), QStringLiteral("2.50"));
    // Fractions get two decimals, and the half is rounded away from zero.
    EXPECT_EQ(zmoFloatToStr(-0.125L), QStringLiteral("-0.13"));
}

TEST(ReportUtils, SplitToStrings)
{
    // Empty pieces at the front and in the middle are kept, but a separator at the end adds no
    // piece, and an empty text gives none.
    const struct {
        const char* Text;
        QStringList Pieces;
    } cases[] = {
        {"a;b;c", {"a", "b", "c"}},
        {"a;;b", {"a", "", "b"}},
        {"a;b;", {"a", "b"}},
        {";a", {"", "a"}},
        {"", {}},
    };
    TStringList list;
    for (const auto& c : cases) {
        SplitToStrings(QString::fromLatin1(c.Text), &list, u';');
        EXPECT_EQ(Pieces(list), c.Pieces) << c.Text;
    }
}

TEST(ReportUtils, HexAndChecksum)
{
    TMemoryStream stream;
    stream.WriteBuffer("123456789", 9);
    // Starting in the middle shows that the checksum covers the whole stream from its beginning
    // and then puts the position back. The expected value is the well-known CRC-32 of these nine
    // digits.
    stream.SetPosition(4);
    EXPECT_EQ(zmoStreamChecksum(&stream), 0xCBF43926u);
    EXPECT_EQ(stream.GetPosition(), 4);
    EXPECT_EQ(zmoStreamToHex(&stream), QStringLiteral("313233343536373839"));

    TMemoryStream decoded;
    // Seven digits make three bytes. Either case is read, and the digits are written back in
    // capitals.
    zmoHexToStream(QStringLiteral("00fF7a4") , &decoded); // odd last digit ignored
    EXPECT_EQ(decoded.GetSize(), 3);
    EXPECT_EQ(zmoStreamToHex(&decoded), QStringLiteral("00FF7A"));
}

TEST(ReportUtils, TempFilesAreNewAndPrivate)
{
    const String folder = PrivateTempFolder() + QStringLiteral("tmpnames");
    ASSERT_TRUE(ForceDirectories(folder));
    // The call also creates the file, so the name is already taken when the second one is asked
    // for.
    const String first = zmoGetTempFileName(folder);
    const String second = zmoGetTempFileName(folder);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.startsWith(folder + QStringLiteral("/jq")));
    EXPECT_TRUE(FileExists(first));
    struct stat st {};
    ASSERT_EQ(stat(first.toLocal8Bit().constData(), &st), 0);
    // The mask strips the file type; what remains lets the owner read and write and gives nobody
    // else access.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(zmoGetTempFileName(String()).startsWith(PrivateTempFolder() + QStringLiteral("jq")));
    // A missing folder is an error and is not created.
    EXPECT_THROW(zmoGetTempFileName(folder + QStringLiteral("/missing")), EFCreateError);
    EXPECT_EQ(GetAppFolder(), ProgramFolder());
    EXPECT_TRUE(GetAppFolder().endsWith(u'/'));
}

TEST(ReportUtils, MessageBoxesUseTranslatedCaptions)
{
    zmorcClassInitialization();
    TGuiDriver driver;
    // Only the first of the three boxes is given an answer, the one whose result is checked.
    driver.AnswerMessageBoxes({IDNO});
    EXPECT_EQ(zmoConfirmMsg(QStringLiteral("Delete?"), MB_YESNO), IDNO);
    zmoErrorMsg(QStringLiteral("Bad"));
    zmoInfoMsg(QStringLiteral("Done"));
    ASSERT_EQ(driver.MessageBoxes.size(), 3u);
    EXPECT_EQ(driver.MessageBoxes[0].Caption, QStringLiteral("Confirm"));
    EXPECT_EQ(driver.MessageBoxes[0].Text, QStringLiteral("Delete?"));
    EXPECT_EQ(driver.MessageBoxes[0].Buttons.size(), 2u);
    EXPECT_EQ(driver.MessageBoxes[1].Caption, QStringLiteral("Error"));
    EXPECT_EQ(driver.MessageBoxes[2].Caption, QStringLiteral("Information"));
}

TEST(ReportUtils, ParentFormMakesAndDropsControlWindows)
{
    TGuiDriver driver;
    // The form is made once and shared; later calls return the same one, and it already has its
    // window handle.
    TParentForm* form = zmoParentForm();
    EXPECT_EQ(zmoParentForm(), form);
    EXPECT_TRUE(form->HandleAllocated());
    // It is made without an owner, so the static pointer at the end of the test has to delete it.
    auto* edit = new TEdit(nullptr);
    edit->SetParent(form);
    // The control travels to the form as a number in the message, which the form turns back into
    // the object.
    const WPARAM handle = WPARAM(ObjectToHandle(edit));
    form->Perform(zmoCreateControlHandle, handle);
    EXPECT_TRUE(edit->HandleAllocated());
    // This drops the window handle; the edit itself lives on and can be asked about it.
    form->Perform(zmoDestroyControlHandle, handle);
    EXPECT_FALSE(edit->HandleAllocated());
    form->Perform(zmoCreateControlHandle, 999999); // an unknown handle does nothing
    // Left on the form: taken off at program end, then freed by its owner.
    static std::unique_ptr<TEdit> owner;
    owner.reset(edit);
}
