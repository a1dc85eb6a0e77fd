/*
 * Compiles C++Script source and compares the resulting XML tree, or the error text, with literal
 * expectations. The tree shares its element names with the PascalScript tests, so C++ operators
 * and loops appear under Pascal names such as or, mod and repeatstmt. One test keeps the positions
 * in the tree; the other tree comparisons strip them with Body(false) and check structure alone.
 */
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace {

// No unit event is passed here; the include test builds its TCompiled directly because it needs
// one.
TCompiled Compile(const String& Source)
{
    return TCompiled(Source, QStringLiteral("C++Script"));
}

} // namespace

// Elements that span a construct carry its first column, while leaf elements with a text carry the
// column just past their token: x at column 3 makes the dsgn 1:3 and its node 1:4. An expr has
// both ends, so 1 + y runs from pos 1:7 to pos1 1:12. A semicolon is an empty statement at its own
// column (1:12), and a line break restarts the columns, which puts the if at 2:3.
TEST(CppScriptTest, WritesPositions)
{
    const TCompiled compiled = Compile(QStringLiteral("{ x = 1 + y;\r\n  if (x) f(2); }"));
    ASSERT_TRUE(compiled.Success) << compiled.Error().toStdString();
    EXPECT_EQ(compiled.Body(),
              QStringLiteral("<compoundstmt pos=\"1:1\"><assignstmt pos=\"1:3\"><dsgn pos=\"1:3\"><node text=\"x\" pos=\"1:4\"/>"
                             "</dsgn><expr pos=\"1:7\" pos1=\"1:12\"><number text=\"1\" pos=\"1:8\"/><op text=\"+\" pos=\"1:10\"/>"
                             "<dsgn pos=\"1:11\"><node text=\"y\" pos=\"1:12\"/></dsgn></expr></assignstmt><empty pos=\"1:12\"/>"
                             "<ifstmt pos=\"2:3\"><expr pos=\"2:7\" pos1=\"2:8\"><dsgn pos=\"2:7\"><node text=\"x\" pos=\"2:8\"/></dsgn>"
                             "</expr><thenstmt pos=\"2:10\"><callstmt pos=\"2:10\"><dsgn pos=\"2:10\"><node text=\"f\" pos=\"2:11\"/>"
                             "<expr pos=\"2:12\" pos1=\"2:13\"><number text=\"2\" pos=\"2:13\"/></expr></dsgn></callstmt></thenstmt>"
                             "</ifstmt><empty pos=\"2:14\"/></compoundstmt>"));
}

// An expression becomes a flat list of operands and operators in source order, with no grouping by
// precedence: -a + b || c gives unminus, a, +, b, or, c. Parentheses show up as op elements around
// a nested expr. Operators take their Pascal names, so == turns into =, % into mod and ^ into xor.
TEST(CppScriptTest, TranslatesEveryConstruct)
{
    // A for loop has four children: a compoundstmt with the start, the test, a compoundstmt with
    // the steps, and the body. In for (; x; ) ; both compounds stay, though empty, so the place of
    // a child tells its role. A do loop becomes a repeatstmt with an inverse element, because it
    // goes on while the test holds, where Pascal's repeat would stop. The statement of default
    // follows the caseselectors without a wrapper.
    struct Case {
        // Literals are rewritten to Pascal form: "x" becomes 'x', "a""b" the single string 'ab',
        // and 0x1F becomes $1F. Keywords are matched by case, so IF = 1 assigns to a variable
        // named IF. The semicolon before else or after a do loop belongs to that statement and
        // leaves no empty element, unlike the one after a plain assignment.
        const char* Source;
        // A declaration writes its type first and then the names, each followed by its own array
        // and init where it has them. A dim holds one expr for a plain number and two for a range,
        // as in c[1..2, 4]; b[3][4] gives two dims as well. x++ is a callstmt with a modificator,
        // x += 2 an assignstmt with one. In o.Items[1][2](3).Free each bracket writes a node [
        // before its expr, while the parentheses add only the expr.
        const char* Body;
    } cases[] = {
        {"#define max 10\r\n#define name \"x\"\r\n{}",
         "<const><ident text=\"max\"/><expr><number text=\"10\"/></expr></const><const><ident text=\"name\"/><expr>"
         "<string text=\"'x'\"/></expr></const><compoundstmt/>"},
        {"int a, b[3][4] = 1, c[1..2, 4];\r\nString s = \"x\";\r\n{}",
         "<var><type text=\"int\"/><ident text=\"a\"/><ident text=\"b\"/><array><dim><expr><number text=\"3\"/>"
         "</expr></dim><dim><expr><number text=\"4\"/></expr></dim></array><init><expr><number text=\"1\"/>"
         "</expr></init><ident text=\"c\"/><array><dim><expr><number text=\"1\"/></expr><expr><number text=\"2\"/>"
         "</expr></dim><dim><expr><number text=\"4\"/></expr></dim></array></var><var><type text=\"String\"/>"
         "<ident text=\"s\"/><init><expr><string text=\"'x'\"/></expr></init></var><compoundstmt/>"},
        {"int f(int a, String& b, int c = 1) { int d = a; return d * c; }\r\nvoid p() { exit; }\r\n{ p(); }",
         "<function><type text=\"int\"/><name text=\"f\"/><parameters><var><type text=\"int\"/><ident text=\"a\"/>"
         "</var><var><type text=\"String\"/><varparam text=\"&\"/><ident text=\"b\"/></var><var><type text=\"int\"/>"
         "<ident text=\"c\"/><init><expr><number text=\"1\"/></expr></init></var></parameters><compoundstmt><var>"
         "<type text=\"int\"/><ident text=\"d\"/><init><expr><dsgn><node text=\"a\"/></dsgn></expr></init></var>"
         "<empty/><return><expr><dsgn><node text=\"d\"/></dsgn><op text=\"*\"/><dsgn><node text=\"c\"/></dsgn>"
         "</expr></return><empty/></compoundstmt></function><function><type text=\"void\"/><name text=\"p\"/>"
         "<parameters/><compoundstmt><exit/><empty/></compoundstmt></function><compoundstmt><callstmt><dsgn>"
         "<node text=\"p\"/></dsgn></callstmt><empty/></compoundstmt>"},
        {"{ if (x == 1) a(); else { b = 2; } }",
         "<compoundstmt><ifstmt><expr><dsgn><node text=\"x\"/></dsgn><op text=\"=\"/><number text=\"1\"/></expr>"
         "<thenstmt><callstmt><dsgn><node text=\"a\"/></dsgn></callstmt></thenstmt><elsestmt><compoundstmt>"
         "<assignstmt><dsgn><node text=\"b\"/></dsgn><expr><number text=\"2\"/></expr></assignstmt><empty/>"
         "</compoundstmt></elsestmt></ifstmt></compoundstmt>"},
        {"{ if (x != 1) a(); IF = 1; }",
         "<compoundstmt><ifstmt><expr><dsgn><node text=\"x\"/></dsgn><op text=\"&#60;&#62;\"/><number text=\"1\"/>"
         "</expr><thenstmt><callstmt><dsgn><node text=\"a\"/></dsgn></callstmt></thenstmt></ifstmt><empty/>"
         "<assignstmt><dsgn><node text=\"IF\"/></dsgn><expr><number text=\"1\"/></expr></assignstmt><empty/>"
         "</compoundstmt>"},
        {"{ switch (x) { case 1, 2..3: a(); case 4: { b(); c(); }; default: d(); } }",
         "<compoundstmt><casestmt><expr><dsgn><node text=\"x\"/></dsgn></expr><caseselector><set><expr>"
         "<number text=\"1\"/></expr><expr><number text=\"2\"/></expr><range text=\"..\"/><expr><number text=\"3\"/>"
         "</expr></set><callstmt><dsgn><node text=\"a\"/></dsgn></callstmt></caseselector><caseselector><set>"
         "<expr><number text=\"4\"/></expr></set><compoundstmt><callstmt><dsgn><node text=\"b\"/></dsgn>"
         "</callstmt><empty/><callstmt><dsgn><node text=\"c\"/></dsgn></callstmt><empty/></compoundstmt>"
         "</caseselector><callstmt><dsgn><node text=\"d\"/></dsgn></callstmt></casestmt></compoundstmt>"},
        {"{ do x++; while (x < 10); do { x--; } while (x > 0); }",
         "<compoundstmt><repeatstmt><callstmt><dsgn><node text=\"x\"/></dsgn><modificator text=\"+\"/></callstmt>"
         "<expr><dsgn><node text=\"x\"/></dsgn><op text=\"&#60;\"/><number text=\"10\"/></expr><inverse text=\"\"/>"
         "</repeatstmt><repeatstmt><compoundstmt><callstmt><dsgn><node text=\"x\"/></dsgn>"
         "<modificator text=\"-\"/></callstmt><empty/></compoundstmt><expr><dsgn><node text=\"x\"/></dsgn>"
         "<op text=\"&#62;\"/><number text=\"0\"/></expr><inverse text=\"\"/></repeatstmt></compoundstmt>"},
        {"{ while (x) x--; }",
         "<compoundstmt><whilestmt><expr><dsgn><node text=\"x\"/></dsgn></expr><callstmt><dsgn><node text=\"x\"/>"
         "</dsgn><modificator text=\"-\"/></callstmt></whilestmt><empty/></compoundstmt>"},
        {"{ for (int i = 0, j = 1; i < 10; i += 2, j++) s = s + i; }",
         "<compoundstmt><cppforstmt><compoundstmt><var><type text=\"int\"/><ident text=\"i\"/><init><expr>"
         "<number text=\"0\"/></expr></init><ident text=\"j\"/><init><expr><number text=\"1\"/></expr></init></var>"
         "</compoundstmt><expr><dsgn><node text=\"i\"/></dsgn><op text=\"&#60;\"/><number text=\"10\"/></expr>"
         "<compoundstmt><assignstmt><dsgn><node text=\"i\"/></dsgn><modificator text=\"+\"/><expr>"
         "<number text=\"2\"/></expr></assignstmt><callstmt><dsgn><node text=\"j\"/></dsgn>"
         "<modificator text=\"+\"/></callstmt></compoundstmt><assignstmt><dsgn><node text=\"s\"/></dsgn><expr>"
         "<dsgn><node text=\"s\"/></dsgn><op text=\"+\"/><dsgn><node text=\"i\"/></dsgn></expr></assignstmt>"
         "</cppforstmt><empty/></compoundstmt>"},
        {"{ for (; x; ) ; }",
         "<compoundstmt><cppforstmt><compoundstmt/><expr><dsgn><node text=\"x\"/></dsgn></expr><compoundstmt/>"
         "<empty/></cppforstmt></compoundstmt>"},
        {"{ try { a(); } except { b(); } try { c(); } finally { d(); } }",
         "<compoundstmt><trystmt><compoundstmt><callstmt><dsgn><node text=\"a\"/></dsgn></callstmt><empty/>"
         "</compoundstmt><exceptstmt><compoundstmt><callstmt><dsgn><node text=\"b\"/></dsgn></callstmt><empty/>"
         "</compoundstmt></exceptstmt></trystmt><trystmt><compoundstmt><callstmt><dsgn><node text=\"c\"/>"
         "</dsgn></callstmt><empty/></compoundstmt><finallystmt><compoundstmt><callstmt><dsgn>"
         "<node text=\"d\"/></dsgn></callstmt><empty/></compoundstmt></finallystmt></trystmt></compoundstmt>"},
        {"{ while (x) { break; continue; } return; return x; delete o; ; }",
         "<compoundstmt><whilestmt><expr><dsgn><node text=\"x\"/></dsgn></expr><compoundstmt><break/><empty/>"
         "<continue/><empty/></compoundstmt></whilestmt><return/><empty/><return><expr><dsgn><node text=\"x\"/>"
         "</dsgn></expr></return><empty/><delete><dsgn><node text=\"o\"/></dsgn></delete><empty/><empty/>"
         "</compoundstmt>"},
        {"{ x = -a + b || c ^ d * e / f div g % h && i << j >> k; }",
         "<compoundstmt><assignstmt><dsgn><node text=\"x\"/></dsgn><expr><op text=\"unminus\"/><dsgn>"
         "<node text=\"a\"/></dsgn><op text=\"+\"/><dsgn><node text=\"b\"/></dsgn><op text=\"or\"/><dsgn>"
         "<node text=\"c\"/></dsgn><op text=\"xor\"/><dsgn><node text=\"d\"/></dsgn><op text=\"*\"/><dsgn>"
         "<node text=\"e\"/></dsgn><op text=\"/\"/><dsgn><node text=\"f\"/></dsgn><op text=\"div\"/><dsgn>"
         "<node text=\"g\"/></dsgn><op text=\"mod\"/><dsgn><node text=\"h\"/></dsgn><op text=\"and\"/><dsgn>"
         "<node text=\"i\"/></dsgn><op text=\"shl\"/><dsgn><node text=\"j\"/></dsgn><op text=\"shr\"/><dsgn>"
         "<node text=\"k\"/></dsgn></expr></assignstmt><empty/></compoundstmt>"},
        {"{ x = !(a > b) >= c <= d < e > f in [1, 2..3] is g; }",
         "<compoundstmt><assignstmt><dsgn><node text=\"x\"/></dsgn><expr><op text=\"not\"/><op text=\"(\"/><expr>"
         "<dsgn><node text=\"a\"/></dsgn><op text=\"&#62;\"/><dsgn><node text=\"b\"/></dsgn></expr><op text=\")\"/>"
         "<op text=\"&#62;=\"/><dsgn><node text=\"c\"/></dsgn><op text=\"&#60;=\"/><dsgn><node text=\"d\"/></dsgn>"
         "<op text=\"&#60;\"/><dsgn><node text=\"e\"/></dsgn><op text=\"&#62;\"/><dsgn><node text=\"f\"/></dsgn>"
         "<op text=\"in\"/><set><expr><number text=\"1\"/></expr><expr><number text=\"2\"/></expr>"
         "<range text=\"..\"/><expr><number text=\"3\"/></expr></set><op text=\"is\"/><dsgn><node text=\"g\"/></dsgn>"
         "</expr></assignstmt><empty/></compoundstmt>"},
        {"{ x = new TStringList(); y = &p; z = <Data.\"Name\"> + \"a\"\"b\" + 0x1F; }",
         "<compoundstmt><assignstmt><dsgn><node text=\"x\"/></dsgn><expr><new><dsgn><node text=\"TStringList\"/>"
         "</dsgn></new></expr></assignstmt><empty/><assignstmt><dsgn><node text=\"y\"/></dsgn><expr><dsgn>"
         "<addr text=\"&\"/><node text=\"p\"/></dsgn></expr></assignstmt><empty/><assignstmt><dsgn>"
         "<node text=\"z\"/></dsgn><expr><dsgn><node text=\"Get\"/><expr><string text=\"'Data.&#34;Name&#34;'\"/>"
         "</expr></dsgn><op text=\"+\"/><string text=\"'ab'\"/><op text=\"+\"/><number text=\"$1F\"/></expr>"
         "</assignstmt><empty/></compoundstmt>"},
        {"{ o.Items[1][2](3).Free; x -= 1; x *= 2; x /= 3; }",
         "<compoundstmt><callstmt><dsgn><node text=\"o\"/><node text=\"Items\"/><node text=\"[\"/><expr>"
         "<number text=\"1\"/></expr><node text=\"[\"/><expr><number text=\"2\"/></expr><expr><number text=\"3\"/>"
         "</expr><node text=\"Free\"/></dsgn></callstmt><empty/><assignstmt><dsgn><node text=\"x\"/></dsgn>"
         "<modificator text=\"-\"/><expr><number text=\"1\"/></expr></assignstmt><empty/><assignstmt><dsgn>"
         "<node text=\"x\"/></dsgn><modificator text=\"*\"/><expr><number text=\"2\"/></expr></assignstmt><empty/>"
         "<assignstmt><dsgn><node text=\"x\"/></dsgn><modificator text=\"/\"/><expr><number text=\"3\"/></expr>"
         "</assignstmt><empty/></compoundstmt>"},
    };
    for (const Case& c : cases) {
        const TCompiled compiled = Compile(QString::fromUtf8(c.Source));
        // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the printed
        // source tells which row it was.
        EXPECT_TRUE(compiled.Success) << c.Source << ": " << compiled.Error().toStdString();
        EXPECT_EQ(compiled.Body(false), QString::fromUtf8(c.Body)) << c.Source;
    }
}

// An include works like uses in PascalScript: the unit's text arrives through the event and its
// whole program is nested in a uses element ahead of the main block. x is declared nowhere and the
// compilation still succeeds, so names aren't resolved at this stage.
TEST(CppScriptTest, IncludesUnits)
{
    const TCompiled compiled(QStringLiteral("#include \"u\"\r\n{ x = y; }"), QStringLiteral("C++Script"),
                             [](TkvScript*, const String& name, String& source) {
                                 if (name == u"u")
                                     source = QStringLiteral("int y;\r\n{}");
                             });
    ASSERT_TRUE(compiled.Success) << compiled.Error().toStdString();
    // The types element ends the unit's program and maps C++ type names to script types: int, long
    // and void to integer, bool to boolean, float to extended. It shows that the unit was compiled
    // as C++Script too, since the PascalScript units end with an empty types element.
    EXPECT_EQ(compiled.Body(false),
              u"<uses unit=\"u\"><program><var><type text=\"int\"/><ident text=\"y\"/></var><compoundstmt/><types>"
              u"<int type=\"integer\"/><long type=\"integer\"/><void type=\"integer\"/><bool type=\"boolean\"/>"
              u"<float type=\"extended\"/></types></program></uses><compoundstmt><assignstmt><dsgn><node text=\"x\"/>"
              u"</dsgn><expr><dsgn><node text=\"y\"/></dsgn></expr></assignstmt><empty/></compoundstmt>");
}

// Each message the grammar uses.
TEST(CppScriptTest, ReportsTheFirstError)
{
    // Most positions name the first character of the token that didn't fit, after blanks and line
    // ends are skipped: { x = ; } fails at the semicolon in column 7, while int x without its
    // semicolon is reported at 2:1, where the next token stands. At the end of the text the
    // position is one past the last character: the second row has 8 characters and gives 1:9.
    struct Case {
        // Several rows pin down what the grammar insists on: a test in a for loop, an expression
        // after a comma, braces after try and switch, and a semicolon that closes a do loop.
        // #definex shows that the directive must match as a whole word, with the error placed
        // right behind the #.
        const char* Source;
        // Expected keywords appear in upper case in the message although the source spells them in
        // lower case. An unclosed < reads on past the semicolon to the end of the text, so { x =
        // <abc; } reports the missing > at 1:14 rather than 1:11.
        const char* Error;
    } cases[] = {
        {"{ x = ; }", "Expression expected 1:7"},
        {"{ x = 1 ", "'}' expected 1:9"},
        {"x = 1;", "'{' expected 1:1"},
        {"#define 1 2\r\n{}", "Identifier expected 1:9"},
        {"#define x\r\n{}", "Expression expected 2:1"},
        {"int x\r\n{}", "';' expected 2:1"},
        {"int f(int a { }\r\n{}", "')' expected 1:13"},
        {"int f(int ) { }\r\n{}", "Identifier expected 1:11"},
        {"int f(int a) x\r\n{}", "'{' expected 1:14"},
        {"{ if x) y(); }", "'(' expected 1:6"},
        {"{ if (x y(); }", "')' expected 1:9"},
        {"{ switch (x) { case : y(); } }", "Expression expected 1:21"},
        {"{ switch (x) { case 1 y(); } }", "':' expected 1:23"},
        {"{ switch x {} }", "'(' expected 1:10"},
        {"{ switch (x) case }", "'{' expected 1:14"},
        {"{ do x++; (x); }", "'WHILE' expected 1:11"},
        {"{ do x++; while (x) }", "';' expected 1:21"},
        {"{ for (x = 1, ; x; ) ; }", "Statement expected 1:15"},
        {"{ for (x = 1 x; x++) y(); }", "';' expected 1:14"},
        {"{ for (x = 1; ; x++) y(); }", "Expression expected 1:15"},
        {"{ for (x = 1; x < 2; x++ y(); }", "')' expected 1:26"},
        {"{ try { a(); } b(); }", "'FINALLY' or 'EXCEPT' expected 1:16"},
        {"{ try a(); except {} }", "'{' expected 1:7"},
        {"{ int a[1; }", "']' expected 1:10"},
        {"{ x = a[1; }", "']' expected 1:10"},
        {"{ x = f(1, ); }", "Expression expected 1:12"},
        {"{ x = <abc; }", "'>' expected 1:14"},
        {"{ x = (1 + 2; }", "')' expected 1:13"},
        {"{ x = [1, 2; }", "']' expected 1:12"},
        {"{ int a, ; }", "Identifier expected 1:10"},
        {"#definex 1\r\n{}", "'DEFINE' expected 1:2"},
    };
    for (const Case& c : cases) {
        const TCompiled compiled = Compile(QString::fromUtf8(c.Source));
        EXPECT_FALSE(compiled.Success) << c.Source;
        EXPECT_EQ(compiled.Error(), QString::fromUtf8(c.Error)) << c.Source;
    }
}
