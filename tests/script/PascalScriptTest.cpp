/*
 * Compiles PascalScript sources and checks the XML they become, the first error of a broken
 * source, and two settings at the edges: national identifiers and the nesting limit. Most tests
 * build a TCompiled from the source alone and read Success, Body, IL or Error from it. The test of
 * national identifiers drives a TkvScript and a TkvILParser by hand, because its option has to be
 * set on the script before the parser translates. Expected texts are complete, so a renamed
 * element or a moved position shows at once.
 */
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

// Positions follow the same rule as in JScript: a construct has the column where it starts, a leaf
// the column just past its token. "x" is in column 7, so assignstmt and dsgn say 1:7 and the node
// says 1:8.
TEST(PascalScriptTest, WritesPositions)
{
    const TCompiled compiled(QStringLiteral("begin x := 1 + y end."));
    ASSERT_TRUE(compiled.Success);
    // This is the one test here that compares the whole document, with its XML header, the program
    // root, the indentation and the types element after the main block. The expression starts in
    // column 12, and its last token "y" in column 16, which makes pos1 1:17.
    EXPECT_EQ(compiled.IL(), QStringLiteral(R"(<?xml version="1.0"?>
<program>
  <compoundstmt pos="1:1">
    <assignstmt pos="1:7">
      <dsgn pos="1:7">
        <node text="x" pos="1:8"/>
      </dsgn>
      <expr pos="1:12" pos1="1:17">
        <number text="1" pos="1:13"/>
        <op text="+" pos="1:15"/>
        <dsgn pos="1:16">
          <node text="y" pos="1:17"/>
        </dsgn>
      </expr>
    </assignstmt>
  </compoundstmt>
  <types/>
</program>
)"));
}

// Unlike JScript, where everything lies in one outer compoundstmt, declarations and routines stand
// here beside the compoundstmt of the main block, in source order. Empty statements leave no
// element, so "begin ; end." is an empty compoundstmt, and the text after the final dot is not
// read as code.
TEST(PascalScriptTest, TranslatesEveryConstruct)
{
    // Names declared together share one var element with a single type and init: "a, b: Integer =
    // 5" has two ident, one type and one init. In a parameter list, varparams stands before the
    // group it applies to, while a const parameter is written like a plain one. Each constant gets
    // its own const element.
    struct Case {
        // A keyword is free as a member name: after the dot, "a.begin" gives an ordinary node.
        // Index and call arguments follow each other as bare expr elements, so "[1, 2](3)" is a
        // "[" node and then 1, 2 and 3. The "[" marks where an index starts, but nothing marks
        // where it ends.
        const char* Source;
        // Loop and case elements are told apart by which children are present. An ascending for
        // has no marker, while a descending one has downto with the word as the source spells it.
        // A selector with an empty statement, "4: ;", holds just its set, and the else part
        // follows the selectors without an element of its own. The character codes #13#10 become
        // one string literal.
        const char* Body;
    } cases[] = {
        {"program p; begin ; end. ignored", "<compoundstmt/>"},
        {"const a = 1; b = 'x'; begin end.",
         "<const><ident text=\"a\"/><expr><number text=\"1\"/></expr></const>"
         "<const><ident text=\"b\"/><expr><string text=\"'x'\"/></expr></const><compoundstmt/>"},
        {"var a, b: Integer = 5; c: array[1..3, 4] of String; begin end.",
         "<var><ident text=\"a\"/><ident text=\"b\"/><type text=\"Integer\"/><init><expr><number text=\"5\"/></expr></init></var>"
         "<var><ident text=\"c\"/><array><dim><expr><number text=\"1\"/></expr><expr><number text=\"3\"/></expr></dim>"
         "<dim><expr><number text=\"4\"/></expr></dim></array><type text=\"String\"/></var><compoundstmt/>"},
        {"procedure p(var a, b: Integer; c: String = 'x'); var i: Integer; begin i := a end; begin p(1, 2) end.",
         "<procedure><name text=\"p\"/><parameters><varparams text=\"var\"/><var><ident text=\"a\"/><ident text=\"b\"/>"
         "<type text=\"Integer\"/></var><var><ident text=\"c\"/><type text=\"String\"/><init><expr><string text=\"'x'\"/>"
         "</expr></init></var></parameters><var><ident text=\"i\"/><type text=\"Integer\"/></var><compoundstmt><assignstmt>"
         "<dsgn><node text=\"i\"/></dsgn><expr><dsgn><node text=\"a\"/></dsgn></expr></assignstmt></compoundstmt></procedure>"
         "<compoundstmt><callstmt><dsgn><node text=\"p\"/><expr><number text=\"1\"/></expr><expr><number text=\"2\"/></expr>"
         "</dsgn></callstmt></compoundstmt>"},
        {"function f(const s: String): Variant; begin Result := s end; begin end.",
         "<function><name text=\"f\"/><parameters><var><ident text=\"s\"/><type text=\"String\"/></var></parameters>"
         "<type text=\"Variant\"/><compoundstmt><assignstmt><dsgn><node text=\"Result\"/></dsgn><expr><dsgn><node text=\"s\"/>"
         "</dsgn></expr></assignstmt></compoundstmt></function><compoundstmt/>"},
        {"begin if a = 1 then b else begin c; d end end.",
         "<compoundstmt><ifstmt><expr><dsgn><node text=\"a\"/></dsgn><op text=\"=\"/><number text=\"1\"/></expr>"
         "<thenstmt><callstmt><dsgn><node text=\"b\"/></dsgn></callstmt></thenstmt><elsestmt><compoundstmt><callstmt><dsgn>"
         "<node text=\"c\"/></dsgn></callstmt><callstmt><dsgn><node text=\"d\"/></dsgn></callstmt></compoundstmt></elsestmt>"
         "</ifstmt></compoundstmt>"},
        {"begin case x of 1, 2..3: a; 4: ; else b end end.",
         "<compoundstmt><casestmt><expr><dsgn><node text=\"x\"/></dsgn></expr><caseselector><set><expr><number text=\"1\"/>"
         "</expr><expr><number text=\"2\"/></expr><range text=\"..\"/><expr><number text=\"3\"/></expr></set><callstmt><dsgn>"
         "<node text=\"a\"/></dsgn></callstmt></caseselector><caseselector><set><expr><number text=\"4\"/></expr></set>"
         "</caseselector><callstmt><dsgn><node text=\"b\"/></dsgn></callstmt></casestmt></compoundstmt>"},
        {"begin case x of 1: a; end end.",
         "<compoundstmt><casestmt><expr><dsgn><node text=\"x\"/></dsgn></expr><caseselector><set><expr><number text=\"1\"/>"
         "</expr></set><callstmt><dsgn><node text=\"a\"/></dsgn></callstmt></caseselector></casestmt></compoundstmt>"},
        {"begin repeat a; b until x >= 1 end.",
         "<compoundstmt><repeatstmt><callstmt><dsgn><node text=\"a\"/></dsgn></callstmt><callstmt><dsgn><node text=\"b\"/>"
         "</dsgn></callstmt><expr><dsgn><node text=\"x\"/></dsgn><op text=\"&#62;=\"/><number text=\"1\"/></expr></repeatstmt>"
         "</compoundstmt>"},
        {"begin while not x do y := -1 + (2 * 3) div 4 end.",
         "<compoundstmt><whilestmt><expr><op text=\"not\"/><dsgn><node text=\"x\"/></dsgn></expr><assignstmt><dsgn>"
         "<node text=\"y\"/></dsgn><expr><op text=\"unminus\"/><number text=\"1\"/><op text=\"+\"/><op text=\"(\"/><expr>"
         "<number text=\"2\"/><op text=\"*\"/><number text=\"3\"/></expr><op text=\")\"/><op text=\"div\"/><number text=\"4\"/>"
         "</expr></assignstmt></whilestmt></compoundstmt>"},
        {"begin for i := 10 DownTo 1 do a; for j := 1 to 2 do end.",
         "<compoundstmt><forstmt><ident text=\"i\"/><expr><number text=\"10\"/></expr><downto text=\"DownTo\"/><expr>"
         "<number text=\"1\"/></expr><callstmt><dsgn><node text=\"a\"/></dsgn></callstmt></forstmt><forstmt><ident text=\"j\"/>"
         "<expr><number text=\"1\"/></expr><expr><number text=\"2\"/></expr></forstmt></compoundstmt>"},
        {"begin try a except b end; try c finally d end end.",
         "<compoundstmt><trystmt><callstmt><dsgn><node text=\"a\"/></dsgn></callstmt><exceptstmt><callstmt><dsgn>"
         "<node text=\"b\"/></dsgn></callstmt></exceptstmt></trystmt><trystmt><callstmt><dsgn><node text=\"c\"/></dsgn>"
         "</callstmt><finallystmt><callstmt><dsgn><node text=\"d\"/></dsgn></callstmt></finallystmt></trystmt></compoundstmt>"},
        {"begin with a, b.c do d; break; continue; exit end.",
         "<compoundstmt><with><dsgn><node text=\"a\"/></dsgn><dsgn><node text=\"b\"/><node text=\"c\"/></dsgn><callstmt><dsgn>"
         "<node text=\"d\"/></dsgn></callstmt></with><break/><continue/><exit/></compoundstmt>"},
        {"begin x := @p; y := a.begin[1, 2](3); z := [1, 2..3] end.",
         "<compoundstmt><assignstmt><dsgn><node text=\"x\"/></dsgn><expr><dsgn><addr text=\"@\"/><node text=\"p\"/></dsgn>"
         "</expr></assignstmt><assignstmt><dsgn><node text=\"y\"/></dsgn><expr><dsgn><node text=\"a\"/><node text=\"begin\"/>"
         "<node text=\"[\"/><expr><number text=\"1\"/></expr><expr><number text=\"2\"/></expr><expr><number text=\"3\"/></expr>"
         "</dsgn></expr></assignstmt><assignstmt><dsgn><node text=\"z\"/></dsgn><expr><set><expr><number text=\"1\"/></expr>"
         "<expr><number text=\"2\"/></expr><range text=\"..\"/><expr><number text=\"3\"/></expr></set></expr></assignstmt>"
         "</compoundstmt>"},
        {"begin x := a in [] or b is c xor d and e mod f shl g shr h <> i end.",
         "<compoundstmt><assignstmt><dsgn><node text=\"x\"/></dsgn><expr><dsgn><node text=\"a\"/></dsgn><op text=\"in\"/>"
         "<set/><op text=\"or\"/><dsgn><node text=\"b\"/></dsgn><op text=\"is\"/><dsgn><node text=\"c\"/></dsgn>"
         "<op text=\"xor\"/><dsgn><node text=\"d\"/></dsgn><op text=\"and\"/><dsgn><node text=\"e\"/></dsgn><op text=\"mod\"/>"
         "<dsgn><node text=\"f\"/></dsgn><op text=\"shl\"/><dsgn><node text=\"g\"/></dsgn><op text=\"shr\"/><dsgn>"
         "<node text=\"h\"/></dsgn><op text=\"&#60;&#62;\"/><dsgn><node text=\"i\"/></dsgn></expr></assignstmt></compoundstmt>"},
        {"begin x := <Data.\"Name\"> + #13#10 + $1F end.",
         "<compoundstmt><assignstmt><dsgn><node text=\"x\"/></dsgn><expr><dsgn><node text=\"Get\"/><expr>"
         "<string text=\"'Data.&#34;Name&#34;'\"/></expr></dsgn><op text=\"+\"/><string text=\"'&#13;&#10;'\"/><op text=\"+\"/>"
         "<number text=\"$1F\"/></expr></assignstmt></compoundstmt>"},
    };
    // Each failing case names its source and the loop goes on, so one run shows all the constructs
    // a change has touched.
    for (const Case& c : cases) {
        const TCompiled compiled(QString::fromUtf8(c.Source));
        EXPECT_TRUE(compiled.Success) << c.Source << ": " << compiled.Error().toStdString();
        // Body(false) is compared without positions; those are covered by WritesPositions.
        EXPECT_EQ(compiled.Body(false), QString::fromUtf8(c.Body)) << c.Source;
    }
}

// Text that looks like an XML entity is ordinary string content in a script. It must neither be
// decoded to "A" and a quote nor be escaped a second time in the document's property.
TEST(PascalScriptTest, KeepsAmpersandsOfStrings)
{
    const TCompiled compiled(QStringLiteral("begin x := 'a&#65;&quot;' end."));
    // The path follows the tree for "x := string": the main compoundstmt, its assignstmt, then
    // child 1, the expr after the dsgn, and in it the string. The pointer leads into the parser's
    // document, so compiled has to stay alive while it is used.
    const TkvXMLItem* string = compiled.Parser.ILDocument->Root()->Items(0)->Items(0)->Items(1)->Items(0);
    // The property is read from the document itself, not from the written XML, where the escaping
    // of the output would get in the way of the comparison.
    EXPECT_EQ(string->GetProp(QStringLiteral("text")), u"'a&#65;&quot;'");
}

// An expression has to compile inside a function under both names, so identifiers with leading
// underscores must be accepted. zmtf0 is also the name that the cache wrapper in the language
// tests uses.
TEST(PascalScriptTest, TranslatesTheExpressionWrappers)
{
    // The set covers what a wrapper could upset: a data field with quotes inside, a call with a
    // text argument, an index, and a parenthesis after not.
    const char* expressions[] = {"1 + 2", "<Data.\"Name\">", "Copy('abc', 1, 2) + IntToStr(x[1])", "not (a > b)"};
    for (const char* expression : expressions) {
        const String e = QString::fromUtf8(expression);
        EXPECT_TRUE(TCompiled(QStringLiteral("function __f__: Variant; begin Result := ") + e
                              + QStringLiteral(" end; begin end.")).Success)
            << expression;
        EXPECT_TRUE(TCompiled(QStringLiteral("function zmtf0: Variant; begin Result := ") + e
                              + QStringLiteral(" end; begin end.")).Success)
            << expression;
    }
    // The error position counts from the start of the wrapper, not of the expression. The text in
    // front is 41 characters long, and "end" would be column 5 of the expression part, which gives
    // 1:46.
    const TCompiled broken(QStringLiteral("function __f__: Variant; begin Result := 1 + end; begin end."));
    EXPECT_EQ(broken.Error(), u"Expression expected 1:46");
}

// Pascal demands a semicolon between statements, so a missing one is reported by name, where
// JScript just goes on to the next statement. The position is again the token that didn't fit: in
// "begin x := 1 y := 2 end." the "y" in column 14.
TEST(PascalScriptTest, ReportsTheFirstError)
{
    // ":=" is checked as two tokens. "x : 1" therefore asks for '=' at the number in column 11,
    // "for i = 1" asks for ':' at the equals sign, and "const a := 1" asks for '=' at the colon.
    struct Case {
        // Reserved words end a list of names: in "var begin" the word begin can't be a variable,
        // so an identifier is expected at 1:5. A function must state its result type, so "function
        // f;" asks for ':' at the semicolon, while a procedure may go straight to it.
        const char* Source;
        // Lines and columns count from 1 and the column starts again after a CRLF, so the "y" on
        // the third line, behind two spaces, is 3:3. "begin end" has 9 characters and misses its
        // dot at 1:10, one past the end. The unclosed "<abc end." takes the rest of the text, end
        // included, and reports 1:21.
        const char* Error;
    } cases[] = {
        {"begin x := 1 y := 2 end.", "';' expected 1:14"},
        {"begin x := end.", "Expression expected 1:12"},
        {"begin if x y := 1 end.", "'THEN' expected 1:12"},
        {"begin x : 1 end.", "'=' expected 1:11"},
        {"begin x := <abc end.", "'>' expected 1:21"},
        {"begin end", "'.' expected 1:10"},
        {"begin\r\n  x := 1\r\n  y := 2 end.", "';' expected 3:3"},
        {"x := 1; end.", "'BEGIN' expected 1:1"},
        {"var begin x := 1; y := 2 end.", "Identifier expected 1:5"},
        {"var a Integer; begin end.", "':' expected 1:7"},
        {"const a := 1; begin end.", "'=' expected 1:9"},
        {"const a 1; begin end.", "'=' expected 1:9"},
        {"begin x := (1 + 2; end.", "')' expected 1:18"},
        {"begin x := a[1; end.", "']' expected 1:15"},
        {"begin x := a[]; end.", "Expression expected 1:14"},
        {"begin x := f(1, ); end.", "Expression expected 1:17"},
        {"begin case x 1: a end end.", "'OF' expected 1:14"},
        {"begin case x of 1: a; 2: b c end end.", "'END' expected 1:28"},
        {"begin repeat a; b end.", "'UNTIL' expected 1:19"},
        {"begin for i = 1 to 2 do end.", "':' expected 1:13"},
        {"begin for i := 1 2 do end.", "'TO' or 'DOWNTO' expected 1:18"},
        {"begin while x y end.", "'DO' expected 1:15"},
        {"begin with a b end.", "'DO' expected 1:14"},
        {"begin try a end end.", "'FINALLY' or 'EXCEPT' expected 1:13"},
        {"begin try a finally b.", "'END' expected 1:22"},
        {"begin x := not ; end.", "Expression expected 1:16"},
        {"procedure; begin end; begin end.", "Identifier expected 1:10"},
        {"function f; begin end; begin end.", "':' expected 1:11"},
        {"procedure p; begin end begin end.", "';' expected 1:24"},
    };
    for (const Case& c : cases) {
        const TCompiled compiled(QString::fromUtf8(c.Source));
        // The error text alone could be left over from a compile that went on, so the failure is
        // checked separately.
        EXPECT_FALSE(compiled.Success) << c.Source;
        EXPECT_EQ(compiled.Error(), QString::fromUtf8(c.Error)) << c.Source;
    }
}

// The same source is tried with the option on and off. Letters outside the Latin alphabet are
// accepted in names just when NationalIdents is set, and the name reaches the XML unchanged.
TEST(PascalScriptTest, ReadsNationalIdentifiersWhenAsked)
{
    TkvScript script(nullptr);
    script.NationalIdents = true;
    // The parser works with the script it is given by pointer, so script is declared first and
    // destroyed last.
    TkvILParser parser(&script);
    // The grammar has to be loaded before TranslateSource, a step that the tests using TCompiled
    // don't have to write out.
    parser.LoadLanguage(QStringLiteral("PascalScript"));
    // An ASSERT, because the next line reads the document of a successful translation.
    ASSERT_TRUE(parser.TranslateSource(QStringLiteral("begin 金额 := 1 end.")));
    EXPECT_TRUE(Body(parser.ILDocument, false).contains(QStringLiteral("<node text=\"金额\"/>")));
    // TCompiled leaves the option at its default, which must reject the name.
    EXPECT_FALSE(TCompiled(QStringLiteral("begin 金额 := 1 end.")).Success);
}

// Each parenthesis nests one expression in another, so the depth of the source sets the depth of
// parsing. Input of 10000 levels must end in an ordinary error instead of using up the stack.
TEST(PascalScriptTest, StopsNestingTooDeep)
{
    // The parentheses are balanced and the rest is valid, so nothing but the depth can make this
    // source fail.
    const String deep = QStringLiteral("begin x := ") + String(10000, u'(') + u'1' + String(10000, u')') + QStringLiteral(" end.");
    const TCompiled compiled(deep);
    // LastErrorText is the bare message, whereas Error in the tests above adds the position to it.
    EXPECT_EQ(compiled.Script.LastErrorText, u"Nesting too deep");
    // Ten levels must still compile. The two cases fix the limit just loosely, somewhere from 10
    // up to 10000, so its value can change without touching this test.
    EXPECT_TRUE(TCompiled(QStringLiteral("begin x := ((((((((((1)))))))))) end.")).Success);
}
