// What the four languages share: their registration, the language line,
// the expression wrappers of Evaluate and of the report's expression cache.
#include "ScriptRunSupport.h"
#include "ScriptTestSupport.h"

using namespace kvtest;

namespace {

// The order matters: the registration test compares the names index by index. The spelling matters
// as well, because CacheWrapper chooses its form by these names.
const char* const LanguageNames[] = {"JScript", "BasicScript", "C++Script", "PascalScript"};

// The expression cache's function for Expression in Language.
String CacheWrapper(const String& Language, const String& Expression)
{
    // Pascal returns a value by assigning Result, and the program needs its main block after the
    // function, here an empty one ended by a dot.
    if (Language == u"PascalScript")
        return QStringLiteral("function zmtf0: Variant; begin Result := ") + Expression
            + QStringLiteral(" end; begin end.");
    // This form names the result type in front of the function and closes with an empty main
    // block.
    if (Language == u"C++Script")
        return QStringLiteral("Variant zmtf0() { return ") + Expression + QStringLiteral("; } {}");
    // Statements end with their line in this language, so the line breaks are part of the syntax
    // and can't be replaced by spaces.
    if (Language == u"BasicScript")
        return QStringLiteral("function zmtf0\r\nreturn ") + Expression + QStringLiteral("\r\nend function");
    // JScript is what remains, and a name the checks above don't know would get this form too. No
    // main block is added after the function.
    return QStringLiteral("function zmtf0() { return ") + Expression + QStringLiteral("; }");
}

} // namespace

TEST(Languages, AreListedInTheOrderOfRegistration)
{
    TStringList names;
    kvGetLanguageList(&names);
    // Further languages may follow the four, so the count is a lower bound. It has to be an
    // ASSERT, because the loop below reads the list by index.
    ASSERT_GE(names.GetCount(), Integer(std::size(LanguageNames)));
    for (Integer i = 0; i < Integer(std::size(LanguageNames)); ++i)
        EXPECT_EQ(Str(names.GetStrings(i)), LanguageNames[i]);
}

// Each compile is started as PascalScript, so the other three cases pass only if the first line
// changes the grammar before the rest is read. The PascalScript case shows that naming the current
// language is accepted.
TEST(Languages, TheLanguageLineSwitchesToEachLanguage)
{
    const struct {
        const char* Language;
        const char* Source;
    } cases[] = {
        {"JScript", "x = 1;"},
        {"BasicScript", "x = 1"},
        {"C++Script", "{ x = 1; }"},
        {"PascalScript", "begin x := 1 end."},
    };
    for (const auto& c : cases) {
        // The CRLF ends the language line, and the script proper starts on the next one.
        const String line = QStringLiteral("#language ") + QString::fromLatin1(c.Language) + QStringLiteral("\r\n");
        const TCompiled compiled(line + QString::fromUtf8(c.Source), QStringLiteral("PascalScript"));
        EXPECT_TRUE(compiled.Success) << c.Language << ": " << Str(compiled.Error());
        // Success alone wouldn't prove the switch, so the parser's own language name is checked as
        // well.
        EXPECT_EQ(Str(compiled.Parser.LanguageName), c.Language);
    }
}

// Each expression is used twice in each language: evaluated for its value, then compiled inside
// the cache's function, which is not run. With g set to 4, "(g - 1) * (g + 1)" is 3 * 5 = 15. Copy
// counts from 1, so three characters from position 2 of "abcdef" are "bcd", and the text of g
// makes it "bcd4".
TEST(Languages, EvaluateAndTheExpressionCacheCompileEveryExpression)
{
    const struct {
        const char* Expression;
        const char* Value;
    } cases[] = {
        {"1 + 2 * 3", "7"},
        {"Copy(\"abcdef\", 2, 3) + IntToStr(g)", "bcd4"},
        {"<Data.Name>", "[Data.Name]"},
        {"(g - 1) * (g + 1)", "15"},
    };
    for (const char* language : LanguageNames) {
        const String name = QString::fromLatin1(language);
        for (const auto& c : cases) {
            String expression = QString::fromUtf8(c.Expression);
            // Pascal strings use single quotes. Of the four expressions, just the one with Copy
            // has quotes to change.
            if (name == u"PascalScript")
                expression.replace(u'"', u'\'');
            // A new runner for each expression keeps variables, methods and errors of one case out
            // of the next.
            TRunner runner;
            // The callback holds runner by reference, so it must not be called after this pass of
            // the loop.
            runner.Host([&runner] {
                runner.Script.AddVariable(QStringLiteral("g"), QStringLiteral("Integer"), Variant(4));
                runner.Script.AddMethod(QStringLiteral("function Get(Expression: String): Variant"),
                                        [](TObject*, TClass, const String&, TkvMethodHelper* Caller) {
                                            // The brackets prove that the value came through this
                                            // method: <Data.Name> is a call of Get, and its
                                            // argument comes back as "[Data.Name]".
                                            return Variant(u'[' + VarToStr(Caller->GetParam(0)) + u']');
                                        });
            });
            runner.Script.SetSyntaxType(name);
            EXPECT_EQ(Str(VarToStr(runner.Script.Evaluate(expression))), c.Value) << language << ": " << c.Expression;
            EXPECT_TRUE(runner.Compile(CacheWrapper(name, expression)))
                << language << ": " << c.Expression << ": " << Str(runner.Error());
        }
        TRunner runner;
        runner.Script.SetSyntaxType(name);
        // For a broken expression Evaluate gives the message as its value, without the position
        // that the parser tests see in Error.
        EXPECT_EQ(Str(VarToStr(runner.Script.Evaluate(QStringLiteral("1 +")))), "Expression expected") << language;
    }
}

// Appends and compound assignments keep the rule of their operator: "&"
// appends the text of any value to a text, "+" adds numbers and joins
// texts, and "x = x op e" gives what its expanded form gives.
TEST(Languages, AppendAndCompoundFormsKeepTheirOperatorsRules)
{
    // "&" joins when one side is a text, so "1" & 2 prints 12, but two numbers are added: 4 & 5 is
    // 9, and 1 & 9 is 10. "+" reads the text "1" as a number when the other side is one, so "1" +
    // 2 prints 3.
    const struct {
        const char* Language;
        const char* Source;
        // The loops of arithmetic can be followed by hand. In C++Script n goes 5, 7, 6, 18, 19; in
        // JScript the last step is 18 / 2, printed as 9 without a fraction. Several Print calls
        // are joined by a space, as in "20 4.5".
        const char* Printed;
    } cases[] = {
        {"BasicScript", "DIM s\r\ns = \"1\"\r\ns = s & 2\r\nPrint(s)", "12"},
        {"BasicScript", "DIM s\r\ns = \"\"\r\ns = s & 7\r\ns = s & True\r\nPrint(s)", "7True"},
        {"BasicScript", "DIM s AS String\r\ns = \"a\"\r\ns = s & \"b\"\r\ns = \"c\" & s\r\nPrint(s)", "cab"},
        {"BasicScript", "DIM i AS Integer, s\r\ns = \"\"\r\nFOR i = 1 TO 3\r\n  s = s & i\r\nNEXT\r\nPrint(s)", "123"},
        {"BasicScript", "DIM n\r\nn = 4\r\nn = n & 5\r\nn = 1 & n\r\nPrint(n)", "10"},
        {"BasicScript", "DIM s\r\ns = \"1\"\r\ns = s + 2\r\nPrint(s)", "3"},
        {"BasicScript", "DIM n AS Integer\r\nn = 5\r\nn = n + 2\r\nn = 3 * n\r\nn = n - 1\r\nn += 1\r\nPrint(n)", "21"},
        {"PascalScript", "var s: String; begin s := 'a'; s := s + 'b'; s := 'c' + s; Print(s) end.", "cab"},
        {"PascalScript", "var n: Integer; e: Extended; begin n := 5; n := n + 2; n := 3 * n; n := n - 1; "
                         "e := 9; e := e / 2; Print(n); Print(e) end.", "20 4.5"},
        {"C++Script", "String s = \"a\";\r\n{ s += \"b\"; s = s + \"c\"; Print(s); }", "abc"},
        {"C++Script", "int n = 5;\r\n{ n += 2; n -= 1; n *= 3; n = n + 1; Print(n); }", "19"},
        {"JScript", "var s = \"a\"; s += \"b\"; s = s + \"c\"; Print(s);", "abc"},
        {"JScript", "var n = 5; n += 2; n -= 1; n *= 3; n = n / 2; Print(n);", "9"},
    };
    for (const auto& c : cases) {
        TRunner runner;
        runner.Script.SetSyntaxType(QString::fromLatin1(c.Language));
        EXPECT_EQ(Str(runner.Printed(QString::fromUtf8(c.Source))), c.Printed) << c.Language << ": " << c.Source;
    }
}

// A break or continue in a finally part ends or continues the loop around
// the try statement, as one in its protected part does; the finally part
// still runs whole after a continue of the protected part.
TEST(Languages, BreakAndContinueInAFinallyPartReachTheLoop)
{
    // The same program is written in each language. Pass 1 prints 1, continues, and its finally
    // part prints f. Pass 2 prints 2 and continues from the finally part before f. Pass 3 prints 3
    // and breaks there, so 4 and 5 are not reached.
    const struct {
        const char* Language;
        const char* Source;
    } cases[] = {
        {"PascalScript",
         "var i: Integer;\r\n"
         "begin\r\n"
         "  for i := 1 to 5 do begin\r\n"
         "    try Print(i); if i = 1 then continue\r\n"
         "    finally if i = 2 then continue; if i = 3 then break; Print('f') end;\r\n"
         "    Print('after')\r\n"
         "  end;\r\n"
         "  Print('end')\r\n"
         "end."},
        {"C++Script",
         "int i;\r\n"
         "{\r\n"
         "  for (i = 1; i <= 5; i++) {\r\n"
         "    try { Print(i); if (i == 1) continue; }\r\n"
         "    finally { if (i == 2) continue; if (i == 3) break; Print(\"f\"); }\r\n"
         "    Print(\"after\");\r\n"
         "  }\r\n"
         "  Print(\"end\");\r\n"
         "}"},
        {"JScript",
         "var i;\r\n"
         "for (i = 1; i <= 5; i++) {\r\n"
         "  try { Print(i); if (i == 1) continue; }\r\n"
         "  finally { if (i == 2) continue; if (i == 3) break; Print(\"f\"); }\r\n"
         "  Print(\"after\");\r\n"
         "}\r\n"
         "Print(\"end\");"},
        {"BasicScript",
         "DIM i\r\n"
         "FOR i = 1 TO 5\r\n"
         "  TRY\r\n"
         "    Print(i)\r\n"
         "    IF i = 1 THEN CONTINUE\r\n"
         "  FINALLY\r\n"
         "    IF i = 2 THEN CONTINUE\r\n"
         "    IF i = 3 THEN BREAK\r\n"
         "    Print(\"f\")\r\n"
         "  END TRY\r\n"
         "  Print(\"after\")\r\n"
         "NEXT\r\n"
         "Print(\"end\")"},
    };
    for (const auto& c : cases) {
        TRunner runner;
        runner.Script.SetSyntaxType(QString::fromLatin1(c.Language));
        // "after" must be missing altogether, since each pass leaves the body before that line;
        // finding it would mean that a jump had ended just the try statement.
        EXPECT_EQ(Str(runner.Printed(QString::fromUtf8(c.Source))), "1 f 2 3 end") << c.Language;
    }
}
