// What the four languages share: their registration, the language line,
// the expression wrappers of Evaluate and of the report's expression cache.
#include "ScriptRunSupport.h"
#include "ScriptTestSupport.h"

using namespace kvtest;

namespace {

const char* const LanguageNames[] = {"JScript", "BasicScript", "C++Script", "PascalScript"};

// The expression cache's function for Expression in Language.
String CacheWrapper(const String& Language, const String& Expression)
{
    if (Language == u"PascalScript")
        return QStringLiteral("function zmtf0: Variant; begin Result := ") + Expression
            + QStringLiteral(" end; begin end.");
    if (Language == u"C++Script")
        return QStringLiteral("Variant zmtf0() { return ") + Expression + QStringLiteral("; } {}");
    if (Language == u"BasicScript")
        return QStringLiteral("function zmtf0\r\nreturn ") + Expression + QStringLiteral("\r\nend function");
    return QStringLiteral("function zmtf0() { return ") + Expression + QStringLiteral("; }");
}

} // namespace

TEST(Languages, AreListedInTheOrderOfRegistration)
{
    TStringList names;
    kvGetLanguageList(&names);
    ASSERT_GE(names.GetCount(), Integer(std::size(LanguageNames)));
    for (Integer i = 0; i < Integer(std::size(LanguageNames)); ++i)
        EXPECT_EQ(Str(names.GetStrings(i)), LanguageNames[i]);
}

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
        const String line = QStringLiteral("#language ") + QString::fromLatin1(c.Language) + QStringLiteral("\r\n");
        const TCompiled compiled(line + QString::fromUtf8(c.Source), QStringLiteral("PascalScript"));
        EXPECT_TRUE(compiled.Success) << c.Language << ": " << Str(compiled.Error());
        EXPECT_EQ(Str(compiled.Parser.LanguageName), c.Language);
    }
}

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
            if (name == u"PascalScript")
                expression.replace(u'"', u'\'');
            TRunner runner;
            runner.Host([&runner] {
                runner.Script.AddVariable(QStringLiteral("g"), QStringLiteral("Integer"), Variant(4));
                runner.Script.AddMethod(QStringLiteral("function Get(Expression: String): Variant"),
                                        [](TObject*, TClass, const String&, TkvMethodHelper* Caller) {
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
        EXPECT_EQ(Str(VarToStr(runner.Script.Evaluate(QStringLiteral("1 +")))), "Expression expected") << language;
    }
}
