/*
 * Compiles short JScript sources and compares the XML they become, or the first error they raise,
 * with texts written out in full. Every test goes through Compile, which fixes the language, and
 * then reads Success, Body or Error of the TCompiled it returns. Sources and expected texts stand
 * side by side in tables, so a change of the grammar shows as a changed string. One test pins the
 * pos attributes, the table of constructs does without them, and the table of errors pins the line
 * and column of each message.
 */
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace {

const String Language = QStringLiteral("JScript");

// The Pascal tests build TCompiled without a language and get the Pascal grammar, so a JScript
// source compiled without this helper would be read by the wrong grammar.
TCompiled Compile(const String& Source)
{
    return TCompiled(Source, Language);
}

} // namespace

// Two kinds of position are pinned. A construct such as assignstmt, dsgn or expr carries the
// column where it starts, while a leaf such as node, number or op carries the column just past its
// token. An expr also has pos1, the column just past its last token.
TEST(JScriptTest, WritesPositions)
{
    // The CRLF counts as one line break, so the if statement starts at 2:1.
    const TCompiled compiled = Compile(QStringLiteral("x = 1 + y;\r\nif (x) f(2);"));
    // Stops the test on a failed compile, so that the error text is shown instead of a long
    // difference between two bodies.
    ASSERT_TRUE(compiled.Success) << compiled.Error().toStdString();
    // In the first line "1" stands in column 5, which gives expr pos 1:5 and number pos 1:6. The
    // expression ends with "y" in column 9, so both the node for y and pos1 say 1:10. In the
    // second line "f" is in column 8: callstmt and dsgn say 2:8, and the node says 2:9.
    EXPECT_EQ(compiled.Body(),
              QStringLiteral("<compoundstmt pos=\"1:1\"><assignstmt pos=\"1:1\"><dsgn pos=\"1:1\"><node text=\"x\" pos=\"1:2\"/>"
                             "</dsgn><expr pos=\"1:5\" pos1=\"1:10\"><number text=\"1\" pos=\"1:6\"/><op text=\"+\" pos=\"1:8\"/>"
                             "<dsgn pos=\"1:9\"><node text=\"y\" pos=\"1:10\"/></dsgn></expr></assignstmt><ifstmt pos=\"2:1\">"
                             "<expr pos=\"2:5\" pos1=\"2:6\"><dsgn pos=\"2:5\"><node text=\"x\" pos=\"2:6\"/></dsgn></expr>"
                             "<thenstmt pos=\"2:8\"><callstmt pos=\"2:8\"><dsgn pos=\"2:8\"><node text=\"f\" pos=\"2:9\"/>"
                             "<expr pos=\"2:10\" pos1=\"2:11\"><number text=\"2\" pos=\"2:11\"/></expr></dsgn></callstmt>"
                             "</thenstmt></ifstmt></compoundstmt>"));
}

// The expected texts show how JScript is mapped to elements the Pascal tests expect too: "=="
// becomes "=", "!=" becomes "<>", "%" becomes "mod", "||" becomes "or" and 0x1F becomes $1F.
// Keywords match in either case, as IF shows, and the last statement may go without its semicolon.
TEST(JScriptTest, TranslatesEveryConstruct)
{
    // An expression is written as a flat list in source order, with no nesting by precedence: "-a
    // + b || c" gives unminus, a, +, b, or, c. Only parentheses make a nested expr, set between an
    // op "(" and an op ")". Whatever reads the list has to apply the precedence itself.
    struct Case {
        // Some forms are easy to misread. A case label takes one statement or a block and needs no
        // break, and default adds its statement without a caseselector. Two string literals side
        // by side are joined, so "a""b" gives 'ab' and the doubled quote is no escape. A data
        // field in angle brackets turns into a call of Get with the field's text as a string
        // argument.
        const char* Source;
        // Where a part is left out, the rest must keep its place: "for (; x; )" writes an empty
        // compoundstmt for the missing start and step, so the condition stays second and the body
        // fourth. A do loop shares repeatstmt with Pascal's repeat and adds inverse, since its
        // condition keeps the loop going where until ends it. "x++" is a callstmt with a
        // modificator, while "i += 2" is an assignstmt with the modificator before its expr.
        const char* Body;
    } cases[] = {
        {"function f(a, &b) { var c = a; return c * b; } f(1, x);",
         "<compoundstmt><function><name text=\"f\"/><parameters><var><ident text=\"a\"/></var><var>"
         "<varparam text=\"&\"/><ident text=\"b\"/></var></parameters><var><ident text=\"c\"/><init><expr><dsgn>"
         "<node text=\"a\"/></dsgn></expr></init></var><return><expr><dsgn><node text=\"c\"/></dsgn>"
         "<op text=\"*\"/><dsgn><node text=\"b\"/></dsgn></expr></return></function><callstmt><dsgn>"
         "<node text=\"f\"/><expr><number text=\"1\"/></expr><expr><dsgn><node text=\"x\"/></dsgn></expr></dsgn>"
         "</callstmt></compoundstmt>"},
        {"var a = 1, b[3], c[1..2, 4];",
         "<compoundstmt><var><ident text=\"a\"/><init><expr><number text=\"1\"/></expr></init><ident text=\"b\"/>"
         "<array><dim><expr><number text=\"3\"/></expr></dim></array><ident text=\"c\"/><array><dim><expr>"
         "<number text=\"1\"/></expr><expr><number text=\"2\"/></expr></dim><dim><expr><number text=\"4\"/></expr>"
         "</dim></array></var></compoundstmt>"},
        {"if (x == 1) a(); else { b = 2; }",
         "<compoundstmt><ifstmt><expr><dsgn><node text=\"x\"/></dsgn><op text=\"=\"/><number text=\"1\"/></expr>"
         "<thenstmt><callstmt><dsgn><node text=\"a\"/></dsgn></callstmt></thenstmt><elsestmt><compoundstmt>"
         "<assignstmt><dsgn><node text=\"b\"/></dsgn><expr><number text=\"2\"/></expr></assignstmt>"
         "</compoundstmt></elsestmt></ifstmt></compoundstmt>"},
        {"IF (x != 1) a()",
         "<compoundstmt><ifstmt><expr><dsgn><node text=\"x\"/></dsgn><op text=\"&#60;&#62;\"/><number text=\"1\"/>"
         "</expr><thenstmt><callstmt><dsgn><node text=\"a\"/></dsgn></callstmt></thenstmt></ifstmt>"
         "</compoundstmt>"},
        {"switch (x) { case 1, 2..3: a(); case 4: { b(); c(); } default: d(); }",
         "<compoundstmt><casestmt><expr><dsgn><node text=\"x\"/></dsgn></expr><caseselector><set><expr>"
         "<number text=\"1\"/></expr><expr><number text=\"2\"/></expr><range text=\"..\"/><expr><number text=\"3\"/>"
         "</expr></set><callstmt><dsgn><node text=\"a\"/></dsgn></callstmt></caseselector><caseselector><set>"
         "<expr><number text=\"4\"/></expr></set><compoundstmt><callstmt><dsgn><node text=\"b\"/></dsgn>"
         "</callstmt><callstmt><dsgn><node text=\"c\"/></dsgn></callstmt></compoundstmt></caseselector>"
         "<callstmt><dsgn><node text=\"d\"/></dsgn></callstmt></casestmt></compoundstmt>"},
        {"do x++; while (x < 10);",
         "<compoundstmt><repeatstmt><callstmt><dsgn><node text=\"x\"/></dsgn><modificator text=\"+\"/></callstmt>"
         "<expr><dsgn><node text=\"x\"/></dsgn><op text=\"&#60;\"/><number text=\"10\"/></expr><inverse text=\"\"/>"
         "</repeatstmt></compoundstmt>"},
        {"while (x) x--;",
         "<compoundstmt><whilestmt><expr><dsgn><node text=\"x\"/></dsgn></expr><callstmt><dsgn><node text=\"x\"/>"
         "</dsgn><modificator text=\"-\"/></callstmt></whilestmt></compoundstmt>"},
        {"for (var i = 0; i < 10; i += 2) s = s + i;",
         "<compoundstmt><cppforstmt><var><ident text=\"i\"/><init><expr><number text=\"0\"/></expr></init></var>"
         "<expr><dsgn><node text=\"i\"/></dsgn><op text=\"&#60;\"/><number text=\"10\"/></expr><assignstmt><dsgn>"
         "<node text=\"i\"/></dsgn><modificator text=\"+\"/><expr><number text=\"2\"/></expr></assignstmt>"
         "<assignstmt><dsgn><node text=\"s\"/></dsgn><expr><dsgn><node text=\"s\"/></dsgn><op text=\"+\"/><dsgn>"
         "<node text=\"i\"/></dsgn></expr></assignstmt></cppforstmt></compoundstmt>"},
        {"for (; x; ) y();",
         "<compoundstmt><cppforstmt><compoundstmt/><expr><dsgn><node text=\"x\"/></dsgn></expr><compoundstmt/>"
         "<callstmt><dsgn><node text=\"y\"/></dsgn></callstmt></cppforstmt></compoundstmt>"},
        {"try { a(); } except { b(); } try { c(); } finally { d(); }",
         "<compoundstmt><trystmt><compoundstmt><callstmt><dsgn><node text=\"a\"/></dsgn></callstmt>"
         "</compoundstmt><exceptstmt><compoundstmt><callstmt><dsgn><node text=\"b\"/></dsgn></callstmt>"
         "</compoundstmt></exceptstmt></trystmt><trystmt><compoundstmt><callstmt><dsgn><node text=\"c\"/>"
         "</dsgn></callstmt></compoundstmt><finallystmt><compoundstmt><callstmt><dsgn><node text=\"d\"/></dsgn>"
         "</callstmt></compoundstmt></finallystmt></trystmt></compoundstmt>"},
        {"with (a.b) c();",
         "<compoundstmt><with><dsgn><node text=\"a\"/><node text=\"b\"/></dsgn><callstmt><dsgn><node text=\"c\"/>"
         "</dsgn></callstmt></with></compoundstmt>"},
        {"while (x) { break; continue; } return; return x; delete o;",
         "<compoundstmt><whilestmt><expr><dsgn><node text=\"x\"/></dsgn></expr><compoundstmt><break/>"
         "<continue/></compoundstmt></whilestmt><return/><return><expr><dsgn><node text=\"x\"/></dsgn></expr>"
         "</return><delete><dsgn><node text=\"o\"/></dsgn></delete></compoundstmt>"},
        {"x = -a + b || c ^ d * e / f div g % h && i << j >> k;",
         "<compoundstmt><assignstmt><dsgn><node text=\"x\"/></dsgn><expr><op text=\"unminus\"/><dsgn>"
         "<node text=\"a\"/></dsgn><op text=\"+\"/><dsgn><node text=\"b\"/></dsgn><op text=\"or\"/><dsgn>"
         "<node text=\"c\"/></dsgn><op text=\"xor\"/><dsgn><node text=\"d\"/></dsgn><op text=\"*\"/><dsgn>"
         "<node text=\"e\"/></dsgn><op text=\"/\"/><dsgn><node text=\"f\"/></dsgn><op text=\"div\"/><dsgn>"
         "<node text=\"g\"/></dsgn><op text=\"mod\"/><dsgn><node text=\"h\"/></dsgn><op text=\"and\"/><dsgn>"
         "<node text=\"i\"/></dsgn><op text=\"shl\"/><dsgn><node text=\"j\"/></dsgn><op text=\"shr\"/><dsgn>"
         "<node text=\"k\"/></dsgn></expr></assignstmt></compoundstmt>"},
        {"x = !(a > b) >= c <= d < e > f in [1, 2..3] is g;",
         "<compoundstmt><assignstmt><dsgn><node text=\"x\"/></dsgn><expr><op text=\"not\"/><op text=\"(\"/><expr>"
         "<dsgn><node text=\"a\"/></dsgn><op text=\"&#62;\"/><dsgn><node text=\"b\"/></dsgn></expr><op text=\")\"/>"
         "<op text=\"&#62;=\"/><dsgn><node text=\"c\"/></dsgn><op text=\"&#60;=\"/><dsgn><node text=\"d\"/></dsgn>"
         "<op text=\"&#60;\"/><dsgn><node text=\"e\"/></dsgn><op text=\"&#62;\"/><dsgn><node text=\"f\"/></dsgn>"
         "<op text=\"in\"/><set><expr><number text=\"1\"/></expr><expr><number text=\"2\"/></expr>"
         "<range text=\"..\"/><expr><number text=\"3\"/></expr></set><op text=\"is\"/><dsgn><node text=\"g\"/></dsgn>"
         "</expr></assignstmt></compoundstmt>"},
        {"x = new TStringList(); y = &p; z = <Data.\"Name\"> + \"a\"\"b\" + 0x1F;",
         "<compoundstmt><assignstmt><dsgn><node text=\"x\"/></dsgn><expr><new><dsgn><node text=\"TStringList\"/>"
         "</dsgn></new></expr></assignstmt><assignstmt><dsgn><node text=\"y\"/></dsgn><expr><dsgn>"
         "<addr text=\"&\"/><node text=\"p\"/></dsgn></expr></assignstmt><assignstmt><dsgn><node text=\"z\"/>"
         "</dsgn><expr><dsgn><node text=\"Get\"/><expr><string text=\"'Data.&#34;Name&#34;'\"/></expr></dsgn>"
         "<op text=\"+\"/><string text=\"'ab'\"/><op text=\"+\"/><number text=\"$1F\"/></expr></assignstmt>"
         "</compoundstmt>"},
        {"o.Items[1, 2](3).Free; x -= 1; x *= 2; x /= 3;",
         "<compoundstmt><callstmt><dsgn><node text=\"o\"/><node text=\"Items\"/><node text=\"[\"/><expr>"
         "<number text=\"1\"/></expr><expr><number text=\"2\"/></expr><expr><number text=\"3\"/></expr>"
         "<node text=\"Free\"/></dsgn></callstmt><assignstmt><dsgn><node text=\"x\"/></dsgn>"
         "<modificator text=\"-\"/><expr><number text=\"1\"/></expr></assignstmt><assignstmt><dsgn>"
         "<node text=\"x\"/></dsgn><modificator text=\"*\"/><expr><number text=\"2\"/></expr></assignstmt>"
         "<assignstmt><dsgn><node text=\"x\"/></dsgn><modificator text=\"/\"/><expr><number text=\"3\"/></expr>"
         "</assignstmt></compoundstmt>"},
    };
    // The checks in the loop are EXPECT, so one broken construct doesn't hide the others, and each
    // prints the source it belongs to.
    for (const Case& c : cases) {
        const TCompiled compiled = Compile(QString::fromUtf8(c.Source));
        EXPECT_TRUE(compiled.Success) << c.Source << ": " << compiled.Error().toStdString();
        // With false, Body is compared with texts that have no pos or pos1, which lets a case
        // change its spacing without a new expected text.
        EXPECT_EQ(compiled.Body(false), QString::fromUtf8(c.Body)) << c.Source;
    }
}

// Each message the grammar uses, and text left after the last statement.
TEST(JScriptTest, ReportsTheFirstError)
{
    // The position is that of the token where parsing stopped, not of the one before it: in "x =
    // ;" the semicolon in column 5 is reported. When the text runs out, the column is one past its
    // end, so "{ x = 1;" with 8 characters reports 1:9.
    struct Case {
        // Semicolons aren't demanded between statements, so a stray token after a complete one is
        // reported as a missing statement: "x = 1 }" gives "Statement expected 1:7". In "x =
        // 1..2;" the number ends before the two dots, and in "x.;" the designator ends before a
        // dot that no name follows. Both therefore report the column of the first dot.
        const char* Source;
        // An unclosed "<" is searched for to the end of the text: "x = <abc;" has 9 characters and
        // reports '>' at 1:10, past the semicolon. An unclosed bracket is missed at the next token
        // instead, so "x = a[1;" reports the semicolon in column 8.
        const char* Error;
    } cases[] = {
        {"x = ;", "Expression expected 1:5"},
        {"x = 1 }", "Statement expected 1:7"},
        {"1 + 2;", "Statement expected 1:1"},
        {"if x) y();", "'(' expected 1:4"},
        {"if (x y();", "')' expected 1:7"},
        {"function (a) {}", "Identifier expected 1:10"},
        {"function f(a {}", "')' expected 1:14"},
        {"function f(a) { x = 1;", "'}' expected 1:23"},
        {"function f a {}", "'(' expected 1:12"},
        {"switch (x) { case : y(); }", "Expression expected 1:19"},
        {"switch (x) { case 1 y(); }", "':' expected 1:21"},
        {"switch x {}", "'(' expected 1:8"},
        {"switch (x) case", "'{' expected 1:12"},
        {"do x++ (x);", "'WHILE' expected 1:8"},
        {"for (x = 1, x < 2; x++) y();", "';' expected 1:11"},
        {"for (x = 1; ; x++) y();", "Expression expected 1:13"},
        {"for (x = 1; x < 2; x++ y();", "')' expected 1:24"},
        {"try { a(); } b();", "'FINALLY' or 'EXCEPT' expected 1:14"},
        {"with (a.b c();", "')' expected 1:11"},
        {"var ;", "Identifier expected 1:5"},
        {"var a[1;", "']' expected 1:8"},
        {"x = a[1;", "']' expected 1:8"},
        {"x = f(1, );", "Expression expected 1:10"},
        {"x = <abc;", "'>' expected 1:10"},
        {"x = (1 + 2;", "')' expected 1:11"},
        {"x = [1, 2;", "']' expected 1:10"},
        {"x = 1..2;", "Statement expected 1:6"},
        {"{ x = 1;", "'}' expected 1:9"},
        {"if (x) else y();", "Statement expected 1:8"},
        {"x.;", "Statement expected 1:2"},
    };
    for (const Case& c : cases) {
        const TCompiled compiled = Compile(QString::fromUtf8(c.Source));
        EXPECT_FALSE(compiled.Success) << c.Source;
        // The whole text is compared, message and position together, so a grammar change that
        // merely moves the place of detection fails here too.
        EXPECT_EQ(compiled.Error(), QString::fromUtf8(c.Error)) << c.Source;
    }
}
