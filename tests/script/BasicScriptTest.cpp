/*
 * Compiles short BasicScript programs and compares the XML text they translate to, or the error
 * that stops them, with literals kept beside the source. Each test goes through Compile() and
 * reads Success, Error() or Body() from the TCompiled it gets back. One test looks at the source
 * positions in the body; the other body comparisons pass false to leave them out, so their
 * literals are about structure alone. The programs are only compiled here, so names such as y or
 * TStringList need no meaning.
 */
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace {

TCompiled Compile(const String& Source)
{
    // The language name is fixed here for all tests in the file. Returning the temporary builds
    // the TCompiled directly in the caller's variable.
    return TCompiled(Source, QStringLiteral("BasicScript"));
}

} // namespace

TEST(BasicScriptTest, WritesPositions)
{
    const TCompiled compiled = Compile(QStringLiteral("x = 1 + y\r\nIF x THEN f(2)"));
    // Stops on a failed compile, so that the compiler's message is not buried under a mismatch in
    // the long literal below.
    ASSERT_TRUE(compiled.Success) << compiled.Error().toStdString();
    // The single-line IF puts its thenstmt at 2:11, where f begins, and not at the word THEN.
    EXPECT_EQ(compiled.Body(),
              QStringLiteral("<compoundstmt pos=\"1:1\"><assignstmt pos=\"1:1\"><dsgn pos=\"1:1\"><node text=\"x\" pos=\"1:2\"/>"
                             "</dsgn><expr pos=\"1:5\" pos1=\"1:10\"><number text=\"1\" pos=\"1:6\"/><op text=\"+\" pos=\"1:8\"/>"
                             "<dsgn pos=\"1:9\"><node text=\"y\" pos=\"1:10\"/></dsgn></expr></assignstmt><ifstmt pos=\"2:1\">"
                             "<expr pos=\"2:4\" pos1=\"2:5\"><dsgn pos=\"2:4\"><node text=\"x\" pos=\"2:5\"/></dsgn></expr>"
                             "<thenstmt pos=\"2:11\"><callstmt pos=\"2:11\"><dsgn pos=\"2:11\"><node text=\"f\" pos=\"2:12\"/>"
                             "<expr pos=\"2:13\" pos1=\"2:14\"><number text=\"2\" pos=\"2:14\"/></expr></dsgn></callstmt></thenstmt>"
                             "</ifstmt></compoundstmt>"));
}

// Whole bodies are compared as text, so a changed element name, order or nesting fails each row
// that uses it. Several source forms share one shape: ELSEIF becomes an ifstmt inside the
// elsestmt, so x, y and z give three nested levels, and LOOP WHILE gives the repeatstmt of LOOP
// UNTIL with an inverse element after the condition. A SUB or FUNCTION gets a closing exit element
// of its own, which is why g, with an EXIT in the source, has two.
TEST(BasicScriptTest, TranslatesEveryConstruct)
{
    // A block IF wraps each branch in a compoundstmt, while a single-line IF puts its statements
    // straight into thenstmt. Parts missing from the source are left out, not filled in: without
    // STEP a vbforstmt holds two expr elements instead of three. An empty loop body still gives an
    // empty compoundstmt.
    struct Case {
        // A doubled backslash here is a single one to the script, where it is integer division
        // (div) or, after a slash, opens and closes a comment. Such a comment may run over a line
        // end, so the last line of that row reads y = 2 + 3. REM starts a comment only as a whole
        // word; remark = 2 stays an assignment.
        const char* Source;
        // Operators come out as a flat list in source order, with no grouping by precedence; only
        // parentheses nest, as an expr between two op elements. Literals are rewritten: 0x1F
        // becomes $1F, strings change to single quotes, and a doubled quote joins its two sides,
        // so "a""b" becomes 'ab'. Angle brackets and double quotes inside attributes appear as
        // character numbers 60, 62 and 34.
        const char* Body;
    } cases[] = {
        {"DIM a, b[3] AS Integer, c AS String = \"x\"",
         "<compoundstmt><var><ident text=\"a\"/></var><var><ident text=\"b\"/><array><dim><expr>"
         "<number text=\"3\"/></expr></dim></array><type text=\"Integer\"/></var><var><ident text=\"c\"/>"
         "<type text=\"String\"/><init><expr><string text=\"'x'\"/></expr></init></var></compoundstmt>"},
        {"SUB p(a, BYREF b AS Integer, BYVAL c = 1)\r\n  x = a\r\nEND SUB\r\np(1, y)",
         "<compoundstmt><procedure><name text=\"p\"/><parameters><var><ident text=\"a\"/></var>"
         "<varparams text=\"BYREF\"/><var><ident text=\"b\"/><type text=\"Integer\"/></var><var><ident text=\"c\"/>"
         "<init><expr><number text=\"1\"/></expr></init></var></parameters><assignstmt><dsgn><node text=\"x\"/>"
         "</dsgn><expr><dsgn><node text=\"a\"/></dsgn></expr></assignstmt><exit/></procedure><callstmt><dsgn>"
         "<node text=\"p\"/><expr><number text=\"1\"/></expr><expr><dsgn><node text=\"y\"/></dsgn></expr></dsgn>"
         "</callstmt></compoundstmt>"},
        {"FUNCTION f(s AS String) AS String\r\n  RETURN s\r\nEND FUNCTION",
         "<compoundstmt><function><name text=\"f\"/><parameters><var><ident text=\"s\"/><type text=\"String\"/>"
         "</var></parameters><type text=\"String\"/><return><expr><dsgn><node text=\"s\"/></dsgn></expr></return>"
         "<exit/></function></compoundstmt>"},
        {"FUNCTION g\r\n  EXIT\r\nend function",
         "<compoundstmt><function><name text=\"g\"/><exit/><exit/></function></compoundstmt>"},
        {"IF x = 1 THEN a = 1 : b = 2 ELSE c()",
         "<compoundstmt><ifstmt><expr><dsgn><node text=\"x\"/></dsgn><op text=\"=\"/><number text=\"1\"/></expr>"
         "<thenstmt><assignstmt><dsgn><node text=\"a\"/></dsgn><expr><number text=\"1\"/></expr></assignstmt>"
         "<assignstmt><dsgn><node text=\"b\"/></dsgn><expr><number text=\"2\"/></expr></assignstmt></thenstmt>"
         "<elsestmt><callstmt><dsgn><node text=\"c\"/></dsgn></callstmt></elsestmt></ifstmt></compoundstmt>"},
        {"IF x THEN\r\n  a()\r\nELSEIF y THEN\r\n  b()\r\nELSEIF z THEN\r\n  c()\r\nELSE\r\n  d()\r\nEND IF",
         "<compoundstmt><ifstmt><expr><dsgn><node text=\"x\"/></dsgn></expr><thenstmt><compoundstmt><callstmt>"
         "<dsgn><node text=\"a\"/></dsgn></callstmt></compoundstmt></thenstmt><elsestmt><ifstmt><expr><dsgn>"
         "<node text=\"y\"/></dsgn></expr><thenstmt><compoundstmt><callstmt><dsgn><node text=\"b\"/></dsgn>"
         "</callstmt></compoundstmt></thenstmt><elsestmt><ifstmt><expr><dsgn><node text=\"z\"/></dsgn></expr>"
         "<thenstmt><compoundstmt><callstmt><dsgn><node text=\"c\"/></dsgn></callstmt></compoundstmt>"
         "</thenstmt><elsestmt><compoundstmt><callstmt><dsgn><node text=\"d\"/></dsgn></callstmt>"
         "</compoundstmt></elsestmt></ifstmt></elsestmt></ifstmt></elsestmt></ifstmt></compoundstmt>"},
        {"if x then\r\n  a()\r\nend if",
         "<compoundstmt><ifstmt><expr><dsgn><node text=\"x\"/></dsgn></expr><thenstmt><compoundstmt><callstmt>"
         "<dsgn><node text=\"a\"/></dsgn></callstmt></compoundstmt></thenstmt></ifstmt></compoundstmt>"},
        {"SELECT CASE x\r\n  CASE 1, 2..3: a()\r\n  CASE 4\r\n    b()\r\n    c()\r\n  CASE ELSE\r\n    d()\r\nEND SELECT",
         "<compoundstmt><casestmt><expr><dsgn><node text=\"x\"/></dsgn></expr><caseselector><set><expr>"
         "<number text=\"1\"/></expr><expr><number text=\"2\"/></expr><range text=\"..\"/><expr><number text=\"3\"/>"
         "</expr></set><compoundstmt><callstmt><dsgn><node text=\"a\"/></dsgn></callstmt></compoundstmt>"
         "</caseselector><caseselector><set><expr><number text=\"4\"/></expr></set><compoundstmt><callstmt>"
         "<dsgn><node text=\"b\"/></dsgn></callstmt><callstmt><dsgn><node text=\"c\"/></dsgn></callstmt>"
         "</compoundstmt></caseselector><compoundstmt><callstmt><dsgn><node text=\"d\"/></dsgn></callstmt>"
         "</compoundstmt></casestmt></compoundstmt>"},
        {"DO\r\n  x += 1\r\nLOOP UNTIL x > 3\r\nDO\r\n  x -= 1\r\nLOOP WHILE x > 0",
         "<compoundstmt><repeatstmt><compoundstmt><assignstmt><dsgn><node text=\"x\"/></dsgn>"
         "<modificator text=\"+\"/><expr><number text=\"1\"/></expr></assignstmt></compoundstmt><expr><dsgn>"
         "<node text=\"x\"/></dsgn><op text=\"&#62;\"/><number text=\"3\"/></expr></repeatstmt><repeatstmt>"
         "<compoundstmt><assignstmt><dsgn><node text=\"x\"/></dsgn><modificator text=\"-\"/><expr>"
         "<number text=\"1\"/></expr></assignstmt></compoundstmt><expr><dsgn><node text=\"x\"/></dsgn>"
         "<op text=\"&#62;\"/><number text=\"0\"/></expr><inverse text=\"\"/></repeatstmt></compoundstmt>"},
        {"WHILE x\r\n  x--\r\nWEND",
         "<compoundstmt><whilestmt><expr><dsgn><node text=\"x\"/></dsgn></expr><compoundstmt><callstmt><dsgn>"
         "<node text=\"x\"/></dsgn><modificator text=\"-\"/></callstmt></compoundstmt></whilestmt></compoundstmt>"},
        {"FOR i = 1 TO 10 STEP 2\r\n  s = s + i\r\nNEXT",
         "<compoundstmt><vbforstmt><ident text=\"i\"/><expr><number text=\"1\"/></expr><expr><number text=\"10\"/>"
         "</expr><expr><number text=\"2\"/></expr><compoundstmt><assignstmt><dsgn><node text=\"s\"/></dsgn><expr>"
         "<dsgn><node text=\"s\"/></dsgn><op text=\"+\"/><dsgn><node text=\"i\"/></dsgn></expr></assignstmt>"
         "</compoundstmt></vbforstmt></compoundstmt>"},
        {"FOR i = 1 TO 2\r\nNEXT",
         "<compoundstmt><vbforstmt><ident text=\"i\"/><expr><number text=\"1\"/></expr><expr><number text=\"2\"/>"
         "</expr><compoundstmt/></vbforstmt></compoundstmt>"},
        {"TRY\r\n  a()\r\nCATCH\r\n  b()\r\nEND TRY\r\nTRY\r\n  c()\r\nFINALLY\r\nEND TRY",
         "<compoundstmt><trystmt><compoundstmt><callstmt><dsgn><node text=\"a\"/></dsgn></callstmt>"
         "</compoundstmt><exceptstmt><compoundstmt><callstmt><dsgn><node text=\"b\"/></dsgn></callstmt>"
         "</compoundstmt></exceptstmt></trystmt><trystmt><compoundstmt><callstmt><dsgn><node text=\"c\"/>"
         "</dsgn></callstmt></compoundstmt><finallystmt><compoundstmt/></finallystmt></trystmt></compoundstmt>"},
        {"WITH a.b\r\n  c()\r\nEND WITH",
         "<compoundstmt><with><dsgn><node text=\"a\"/><node text=\"b\"/></dsgn><compoundstmt><callstmt><dsgn>"
         "<node text=\"c\"/></dsgn></callstmt></compoundstmt></with></compoundstmt>"},
        {"WHILE x\r\n  BREAK : CONTINUE\r\nWEND",
         "<compoundstmt><whilestmt><expr><dsgn><node text=\"x\"/></dsgn></expr><compoundstmt><break/>"
         "<continue/></compoundstmt></whilestmt></compoundstmt>"},
        {"RETURN : RETURN x : DELETE o",
         "<compoundstmt><return/><return><expr><dsgn><node text=\"x\"/></dsgn></expr></return><delete><dsgn>"
         "<node text=\"o\"/></dsgn></delete></compoundstmt>"},
        {"SET x = NEW TStringList",
         "<compoundstmt><assignstmt><dsgn><node text=\"x\"/></dsgn><expr><new><dsgn><node text=\"TStringList\"/>"
         "</dsgn></new></expr></assignstmt></compoundstmt>"},
        {"x = ADDRESSOF p",
         "<compoundstmt><assignstmt><dsgn><node text=\"x\"/></dsgn><expr><dsgn><addr text=\"ADDRESSOF\"/>"
         "<node text=\"p\"/></dsgn></expr></assignstmt></compoundstmt>"},
        {"x = -a + b & c OR d XOR e * f / g \\ h MOD i AND j",
         "<compoundstmt><assignstmt><dsgn><node text=\"x\"/></dsgn><expr><op text=\"unminus\"/><dsgn>"
         "<node text=\"a\"/></dsgn><op text=\"+\"/><dsgn><node text=\"b\"/></dsgn><op text=\"strcat\"/><dsgn>"
         "<node text=\"c\"/></dsgn><op text=\"or\"/><dsgn><node text=\"d\"/></dsgn><op text=\"xor\"/><dsgn>"
         "<node text=\"e\"/></dsgn><op text=\"*\"/><dsgn><node text=\"f\"/></dsgn><op text=\"/\"/><dsgn>"
         "<node text=\"g\"/></dsgn><op text=\"div\"/><dsgn><node text=\"h\"/></dsgn><op text=\"mod\"/><dsgn>"
         "<node text=\"i\"/></dsgn><op text=\"and\"/><dsgn><node text=\"j\"/></dsgn></expr></assignstmt>"
         "</compoundstmt>"},
        {"x = NOT (a > b) >= c <= d <> e < f > g = h IN [1, 2..3] IS k",
         "<compoundstmt><assignstmt><dsgn><node text=\"x\"/></dsgn><expr><op text=\"not\"/><op text=\"(\"/><expr>"
         "<dsgn><node text=\"a\"/></dsgn><op text=\"&#62;\"/><dsgn><node text=\"b\"/></dsgn></expr><op text=\")\"/>"
         "<op text=\"&#62;=\"/><dsgn><node text=\"c\"/></dsgn><op text=\"&#60;=\"/><dsgn><node text=\"d\"/></dsgn>"
         "<op text=\"&#60;&#62;\"/><dsgn><node text=\"e\"/></dsgn><op text=\"&#60;\"/><dsgn><node text=\"f\"/></dsgn>"
         "<op text=\"&#62;\"/><dsgn><node text=\"g\"/></dsgn><op text=\"=\"/><dsgn><node text=\"h\"/></dsgn>"
         "<op text=\"in\"/><set><expr><number text=\"1\"/></expr><expr><number text=\"2\"/></expr>"
         "<range text=\"..\"/><expr><number text=\"3\"/></expr></set><op text=\"is\"/><dsgn><node text=\"k\"/></dsgn>"
         "</expr></assignstmt></compoundstmt>"},
        {"z = <Data.\"Name\"> + \"a\"\"b\" + 0x1F",
         "<compoundstmt><assignstmt><dsgn><node text=\"z\"/></dsgn><expr><dsgn><node text=\"Get\"/><expr>"
         "<string text=\"'Data.&#34;Name&#34;'\"/></expr></dsgn><op text=\"+\"/><string text=\"'ab'\"/>"
         "<op text=\"+\"/><number text=\"$1F\"/></expr></assignstmt></compoundstmt>"},
        {"o.Items[1, 2](3).Free : x *= 2 : x /= 3 : y++",
         "<compoundstmt><callstmt><dsgn><node text=\"o\"/><node text=\"Items\"/><node text=\"[\"/><expr>"
         "<number text=\"1\"/></expr><expr><number text=\"2\"/></expr><expr><number text=\"3\"/></expr>"
         "<node text=\"Free\"/></dsgn></callstmt><assignstmt><dsgn><node text=\"x\"/></dsgn>"
         "<modificator text=\"*\"/><expr><number text=\"2\"/></expr></assignstmt><assignstmt><dsgn>"
         "<node text=\"x\"/></dsgn><modificator text=\"/\"/><expr><number text=\"3\"/></expr></assignstmt>"
         "<callstmt><dsgn><node text=\"y\"/></dsgn><modificator text=\"+\"/></callstmt></compoundstmt>"},
        {"x = 1 + _\r\n  2",
         "<compoundstmt><assignstmt><dsgn><node text=\"x\"/></dsgn><expr><number text=\"1\"/><op text=\"+\"/>"
         "<number text=\"2\"/></expr></assignstmt></compoundstmt>"},
        {"x = 1 ' note\r\nrem a remark\r\nREM another\r\ny = 2 /\\ block\r\ncomment /\\ + 3",
         "<compoundstmt><assignstmt><dsgn><node text=\"x\"/></dsgn><expr><number text=\"1\"/></expr></assignstmt>"
         "<assignstmt><dsgn><node text=\"y\"/></dsgn><expr><number text=\"2\"/><op text=\"+\"/><number text=\"3\"/>"
         "</expr></assignstmt></compoundstmt>"},
        {"x = 1 : remark = 2 : y = 3",
         "<compoundstmt><assignstmt><dsgn><node text=\"x\"/></dsgn><expr><number text=\"1\"/></expr></assignstmt>"
         "<assignstmt><dsgn><node text=\"remark\"/></dsgn><expr><number text=\"2\"/></expr></assignstmt>"
         "<assignstmt><dsgn><node text=\"y\"/></dsgn><expr><number text=\"3\"/></expr></assignstmt></compoundstmt>"},
    };
    for (const Case& c : cases) {
        const TCompiled compiled = Compile(QString::fromUtf8(c.Source));
        // EXPECT lets the remaining rows run after a bad one, and the printed source tells which
        // row failed.
        EXPECT_TRUE(compiled.Success) << c.Source << ": " << compiled.Error().toStdString();
        // An index list is marked by a "[" node, but call arguments are not: o.Items[1, 2](3)
        // gives that node and then three expr elements in a row.
        EXPECT_EQ(compiled.Body(false), QString::fromUtf8(c.Body)) << c.Source;
    }
}

// Line feeds alone, carriage returns and line feeds, and a last line
// without a line end read the same.
TEST(BasicScriptTest, ReadsEveryLineEnd)
{
    // The blank second line and the nested IF test line ends between statements as well as after
    // block heads and closers.
    const String program = QStringLiteral("DIM i\n\nFOR i = 1 TO 2\n  IF i = 2 THEN\n    x = i\n  END IF\nNEXT\nPrint(x)\n");
    const TCompiled lineFeeds = Compile(program);
    // The comparisons below look at bodies only, so the reference they share has to be known to
    // have compiled.
    ASSERT_TRUE(lineFeeds.Success) << lineFeeds.Error().toStdString();
    String crlf = program;
    crlf.replace(u'\n', QStringLiteral("\r\n"));
    EXPECT_EQ(Compile(crlf).Body(false), lineFeeds.Body(false));
    // Drops the single line feed, so that Print(x) is ended by the end of the text.
    EXPECT_EQ(Compile(program.chopped(1)).Body(false), lineFeeds.Body(false));
    // Two characters this time, since the line end is a pair; dropping one would leave a lone
    // carriage return.
    EXPECT_EQ(Compile(crlf.chopped(2)).Body(false), lineFeeds.Body(false));
}

// Each message the grammar uses, and text left after the last line.
TEST(BasicScriptTest, ReportsTheFirstError)
{
    // Each row breaks off at one mistake. An error is placed at the start of the token that does
    // not fit, as in "x = 1 y", where y is at 1:7, or one past the text when it runs out: "DIM"
    // gives 1:4. After a final line end that place is the start of the next line, hence 3:1 for a
    // SUB of two lines that is never closed.
    struct Case {
        const char* Source;
        // The message names what the grammar tried last, not all it would accept: LOOP x asks for
        // 'WHILE' although UNTIL is valid too, and a line that cannot start a statement, such as
        // "1 + 2", reports a missing line end at 1:1. A trailing colon is itself the misfit, so "x
        // = 1 :" points at the colon in column 7.
        const char* Error;
    } cases[] = {
        {"x = 1 y", "End of line expected 1:7"},
        {"x = ", "Expression expected 1:5"},
        {"}", "End of line expected 1:1"},
        {"1 + 2", "End of line expected 1:1"},
        {"DIM", "Identifier expected 1:4"},
        {"DIM a[1", "']' expected 1:8"},
        {"SUB\r\nEND SUB", "Identifier expected 1:4"},
        {"SUB p(a\r\nEND SUB", "')' expected 1:8"},
        {"SUB p\r\n  x = 1\r\n", "'END' expected 3:1"},
        {"SUB p\r\nEND FUNCTION", "'SUB' expected 2:5"},
        {"FUNCTION f\r\nEND SUB", "'FUNCTION' expected 2:5"},
        {"IF x y = 1", "'THEN' expected 1:6"},
        {"IF x THEN\r\n  a()\r\nEND", "'IF' expected 3:4"},
        {"IF x THEN\r\n  a()\r\n", "'END' expected 3:1"},
        {"SELECT x", "'CASE' expected 1:8"},
        {"SELECT CASE x\r\nCASE 1 a()\r\nEND SELECT", "':' expected 2:8"},
        {"SELECT CASE x\r\nCASE 1\r\nEND", "'SELECT' expected 3:4"},
        {"DO\r\n  a()\r\nLOOP x", "'WHILE' expected 3:6"},
        {"WHILE x\r\n  a()\r\n", "'WEND' expected 3:1"},
        {"FOR = 1 TO 2\r\nNEXT", "Identifier expected 1:5"},
        {"FOR i 1 TO 2\r\nNEXT", "'=' expected 1:7"},
        {"FOR i = 1 2\r\nNEXT", "'TO' expected 1:11"},
        {"FOR i = 1 TO 2\r\n  a()\r\n", "'NEXT' expected 3:1"},
        {"TRY\r\n  a()\r\nEND TRY", "'FINALLY' or 'CATCH' expected 3:1"},
        {"TRY\r\n  a()\r\nCATCH\r\nEND", "'TRY' expected 4:4"},
        {"WITH a\r\n  b()\r\nEND", "'WITH' expected 3:4"},
        {"x = (1 + 2", "')' expected 1:11"},
        {"x = a[1", "']' expected 1:8"},
        {"x = f(1, )", "Expression expected 1:10"},
        {"x = <abc", "'>' expected 1:9"},
        {"x = NOT", "Expression expected 1:8"},
        {"x = 1 :", "End of line expected 1:7"},
    };
    for (const Case& c : cases) {
        const TCompiled compiled = Compile(QString::fromUtf8(c.Source));
        EXPECT_FALSE(compiled.Success) << c.Source;
        // Message and position are one string, so a token reported one column off fails the row
        // just as a wrong message does.
        EXPECT_EQ(compiled.Error(), QString::fromUtf8(c.Error)) << c.Source;
    }
}
