/*
 * Compiles small scripts and checks which language is chosen, how used units are fetched and
 * nested, and how errors name their unit. Sources go through TCompiled, whose Success, Body and
 * Error are compared with expected values. TUnits serves unit text from memory through an event,
 * while the folder test sets UnitsFolder and reads real files. The event holds a pointer to its
 * TUnits, so the units must outlive the compilation.
 */
#include "ScriptTestSupport.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

namespace {

struct TLanguages {
    TLanguages()
    {
        kvRegisterLanguage(QStringLiteral("@words"), FixtureGrammar(QStringLiteral(
            "<program><keyword add=\"w\" err=\"err1\"/></program>")));
        kvRegisterLanguage(QStringLiteral("@numbers"), FixtureGrammar(QStringLiteral(
            "<program><number add=\"n\" err=\"err2\"/></program>")));
    }
};

// Unit sources by name, counting how often each is asked for.
struct TUnits {
    QHash<String, String> Sources;
    QHash<String, Integer> Asked;

    TkvGetUnitEvent Event()
    {
        // A missing key yields an empty text; that is how unit e becomes a uses element without a
        // program.
        return [this](TkvScript*, const String& name, String& text) {
            ++Asked[name];
            text = Sources.value(name);
        };
    }
};

// ASSERT_TRUE leaves only this function on failure, so the calling test runs on.
void WriteFile(const String& name, const QByteArray& bytes)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(CompilerTest, LanguageLineSelectsTheLanguage)
{
    TLanguages languages;
    struct Case {
        const char* Source;
        const char* Body; // empty when the compilation fails
    } cases[] = {
        {"#language @numbers\r\n 42", "<n text=\"42\" pos=\"2:4\"/>"},
        {"# LANGUAGE  @numbers \n42", "<n text=\"42\" pos=\"2:3\"/>"},
        {"#language @numbers\r42", "<n text=\"42\" pos=\"1:22\"/>"},
        {" #language @numbers\r\n42", ""},
        {"#language @numbers", ""},
        {"#lang\r\nx", ""},
    };
    for (const Case& c : cases) {
        const TCompiled compiled(QString::fromLatin1(c.Source), QStringLiteral("@words"));
        EXPECT_EQ(compiled.Success, *c.Body != 0) << c.Source;
        EXPECT_EQ(compiled.Body(), QString::fromLatin1(c.Body)) << c.Source;
    }
    EXPECT_THROW(TCompiled(QStringLiteral("#language Klingon\r\nx")), Exception);
}

// Names are taken from the last to the first and a repeated one is skipped, so a, c, e, c gives c,
// e, a. The cycle ends the same way: b uses a, which is already being included, so b's own uses
// clause writes nothing.
TEST(CompilerTest, IncludesUnitsOnceInReverseOrder)
{
    TUnits units;
    units.Sources = {{QStringLiteral("a"), QStringLiteral("uses 'b'; begin end.")},
                     {QStringLiteral("b"), QStringLiteral("uses 'a'; var x: Integer; begin end.")},
                     {QStringLiteral("c"), QStringLiteral("begin end.")}};
    const TCompiled compiled(QStringLiteral("uses 'a', 'c', 'e', 'c'; begin end."), QStringLiteral("PascalScript"),
                             units.Event());
    ASSERT_TRUE(compiled.Success) << compiled.Error().toStdString();
    EXPECT_EQ(compiled.Body(false),
              u"<uses unit=\"c\"><program><compoundstmt/><types/></program></uses>"
              u"<uses unit=\"e\"/>"
              u"<uses unit=\"a\"><program>"
              u"<uses unit=\"b\"><program><var><ident text=\"x\"/><type text=\"Integer\"/></var><compoundstmt/><types/></program></uses>"
              u"<compoundstmt/><types/></program></uses>"
              u"<compoundstmt/>");
    for (const char* name : {"a", "b", "c", "e"})
        EXPECT_EQ(units.Asked.value(QString::fromLatin1(name)), 1) << name;
    EXPECT_EQ(compiled.Parser.UnitSource(QStringLiteral("B")), units.Sources[QStringLiteral("b")]);
}

TEST(CompilerTest, ReportsAnErrorInsideAUnit)
{
    TUnits units;
    units.Sources = {{QStringLiteral("outer"), QStringLiteral("uses 'inner'; begin end.")},
                     {QStringLiteral("inner"), QStringLiteral("begin\r\n  x := \r\nend.")}};
    const TCompiled compiled(QStringLiteral("uses 'outer';\r\nbegin end."), QStringLiteral("PascalScript"), units.Event());
    EXPECT_FALSE(compiled.Success);
    EXPECT_EQ(compiled.Error(), u"Expression expected 3:1");
    EXPECT_EQ(compiled.Script.LastErrorUnit, u"inner");

    const TCompiled fine(QStringLiteral("begin end."));
    EXPECT_EQ(fine.Script.LastErrorUnit, u"");
}

TEST(CompilerTest, ReadsUnitFilesOnlyInsideTheUnitsFolder)
{
    const String folder = PrivateTempFolder() + QStringLiteral("units/");
    const String outside = PrivateTempFolder() + QStringLiteral("secret.pas");
    QDir().mkpath(folder + QStringLiteral("sub"));
    WriteFile(folder + QStringLiteral("u1.pas"), "var a: Integer; begin end.");
    WriteFile(folder + QStringLiteral("sub/u2.pas"), "var b: Integer; begin end.");
    WriteFile(outside, "var c: Integer; begin end.");
    QFile::link(outside, folder + QStringLiteral("link.pas"));

    // The folder has to be set before units are read, so an empty source creates the object first
    // and the real source is translated in a second step, whose result replaces Success.
    auto compile = [&](const String& unit) {
        auto compiled = std::make_unique<TCompiled>(String());
        compiled->Script.UnitsFolder = folder;
        compiled->Success = compiled->Parser.TranslateSource(QStringLiteral("uses '") + unit + QStringLiteral("'; begin end."));
        return compiled;
    };
    EXPECT_TRUE(compile(QStringLiteral("u1.pas"))->Success);
    EXPECT_TRUE(compile(QStringLiteral("sub\\u2.pas"))->Success);
    // sub/../u1.pas is refused although it resolves to a file inside the folder, and link.pas
    // because its target lies outside.
    for (const char* refused : {"/etc/passwd", "\\u1.pas", "C:u1.pas", "../secret.pas", "sub/../u1.pas", "link.pas", ""}) {
        const auto compiled = compile(QString::fromLatin1(refused));
        EXPECT_FALSE(compiled->Success) << refused;
        // The column is just past the closing quote: 6 characters come before the name and one
        // quote follows, so the 8 characters of C:u1.pas give 1:16.
        EXPECT_EQ(compiled->Error(), QStringLiteral("Unit not allowed: '") + QString::fromLatin1(refused) + QStringLiteral("' 1:") +
                                         QString::number(8 + qstrlen(refused)))
            << refused;
    }
    // An acceptable name without a file passes the check and raises on opening.
    EXPECT_THROW(compile(QStringLiteral("missing.pas")), EFOpenError);
}

// Each unit uses a new name (u, ux, uxx), so skipping repeated units can't end the chain; the
// depth limit has to, and it is reached after fewer units than kvMaxWalkDepth.
TEST(CompilerTest, StopsAnEndlessChainOfUnits)
{
    Integer asked = 0;
    const TkvGetUnitEvent chain = [&asked](TkvScript*, const String& name, String& text) {
        ++asked;
        text = QStringLiteral("uses '") + name + u'x' + QStringLiteral("'; begin end.");
    };
    const TCompiled compiled(QStringLiteral("uses 'u'; begin end."), QStringLiteral("PascalScript"), chain);
    EXPECT_FALSE(compiled.Success);
    EXPECT_EQ(compiled.Script.LastErrorText, u"Nesting too deep");
    EXPECT_TRUE(compiled.Script.LastErrorUnit.startsWith(u"uxx"));
    EXPECT_LT(asked, kvMaxWalkDepth);
}
