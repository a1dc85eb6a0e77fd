/*
 * Feeds small XML grammars to the grammar walker and checks the tree it writes, the error it
 * reports and the position of both. A TWalk registers its rules as "@walk" and then compiles a
 * source with them, so each new one replaces the grammar before it. Body gives the written nodes,
 * Success and Error the outcome. Other tests register languages under their own names, in a
 * registry that is shared by the whole program and is itself checked at the end.
 */
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Registers a fixture grammar as "@walk" before the compilation loads it.
struct TFixtureLanguage {
    TFixtureLanguage(const String& rules, const String& settings)
    {
        kvRegisterLanguage(QStringLiteral("@walk"), FixtureGrammar(rules, settings));
    }
};

// Compiles source with a fixture grammar made of rules.
struct TWalk : TFixtureLanguage, TCompiled {
    // Base classes are constructed in the order the struct lists them, so the grammar is
    // registered before TCompiled asks for it. Swapped, the source would be compiled with whatever
    // "@walk" held before.
    TWalk(const String& rules, const String& source, const String& settings = String())
        : TFixtureLanguage(rules, settings)
        , TCompiled(source, QStringLiteral("@walk"))
    {
    }
};

} // namespace

TEST(GrammarWalkerTest, MatchesTokensByCase)
{
    const String rules = QStringLiteral(
        "<program><keyword text=\"BEGIN\" add=\"k\"/><ident add=\"i\"/></program>");
    // add writes an element of that name with the token's text as the source spells it, here Begin
    // although the rule says BEGIN. Its pos is the column just past the token: Begin fills columns
    // 1 to 5, hence 1:6.
    EXPECT_EQ(TWalk(rules, QStringLiteral("Begin x")).Body(), u"<k text=\"Begin\" pos=\"1:6\"/><i text=\"x\" pos=\"1:8\"/>");
    // end is a keyword and so no ident. With case sensitivity on, as below, END is not that
    // keyword and passes as an identifier.
    EXPECT_FALSE(TWalk(rules, QStringLiteral("begin end")).Success);

    const String caseSensitive = QStringLiteral("<casesensitive text=\"1\"/>");
    EXPECT_TRUE(TWalk(rules, QStringLiteral("begin x"), caseSensitive).Success);
    EXPECT_FALSE(TWalk(rules, QStringLiteral("BEGIN x"), caseSensitive).Success);
    EXPECT_TRUE(TWalk(rules, QStringLiteral("begin END"), caseSensitive).Success);
}

TEST(GrammarWalkerTest, WritesNodesAddsAndMarkers)
{
    const String rules = QStringLiteral(
        "<program><wrapped node=\"wrap\"/><keyword text=\"a\" node=\"m\"/><sum/></program>"
        "<wrapped><keyword add=\"w\"/><empty add=\"marker\"/><char text=\"+\" add=\"op\" addtext=\"plus\"/></wrapped>"
        "<sum node=\"expr\"><number add=\"n\"/><char text=\"&#60;\" add=\"lt\"/></sum>");
    const TWalk walk(rules, QStringLiteral("foo + \r\n a  12 <"));
    EXPECT_EQ(walk.Body(),
              u"<wrap pos=\"1:1\"><w text=\"foo\" pos=\"1:4\"/><marker text=\"\" pos=\"1:4\"/>"
              u"<op text=\"plus\" pos=\"1:6\"/></wrap><m pos=\"2:2\"/>"
              u"<expr pos=\"2:5\" pos1=\"2:9\"><n text=\"12\" pos=\"2:7\"/><lt text=\"&#60;\" pos=\"2:9\"/></expr>");
    EXPECT_TRUE(walk.IL().endsWith(QStringLiteral("  <types>\n    <int type=\"integer\"/>\n  </types>\n</program>\n")));
}

TEST(GrammarWalkerTest, KeepsTheFirstErrorAndWalksOn)
{
    const String rules = QStringLiteral(
        "<program><optional><char text=\"(\"/><char text=\")\" err=\"err1\"/></optional>"
        "<ident add=\"i\"/><char text=\";\" err=\"err2\"/></program>");
    const TWalk walk(rules, QStringLiteral("( x"));
    EXPECT_FALSE(walk.Success);
    // The missing ) is noted at x, column 3, and stays the reported error although it arose inside
    // an optional.
    EXPECT_EQ(walk.Error(), u"E1 1:3");
}

TEST(GrammarWalkerTest, EndsListsByTermAndSkip)
{
    // %1 becomes the term of the ident here and the skip of the loop below. term lets a list end
    // quietly where a further item would begin; skip on the loop drops the error left by the
    // failed last item.
    const String item = QStringLiteral(
        "<item node=\"i\"><ident add=\"n\" err=\"err1\" term=\"%1\"/><char text=\";\" err=\"err2\"/></item>");
    const String program = QStringLiteral("<program><loop%1><item/></loop><keyword text=\"end\" err=\"err3\"/></program>");
    // Without term or skip the third item fails on end at column 7. Even with term the loop needs
    // one item, so a bare end is an error at 1:1, and term on the ident does not excuse the
    // missing semicolon after b.
    struct Case {
        const char* Term;
        const char* Skip;
        const char* Source;
        const char* Error; // empty when the walk succeeds
    } cases[] = {
        {"1", "", "a; b; end", ""},
        {"", "", "a; b; end", "E1 1:7"},
        {"", " skip=\"1\"", "a; b; end", ""},
        {"1", "", "end", "E1 1:1"},
        {"1", "", "a; b end", "E2 1:6"},
    };
    for (const Case& c : cases) {
        const TWalk walk(program.arg(QString::fromLatin1(c.Skip)) + item.arg(QString::fromLatin1(c.Term)),
                         QString::fromLatin1(c.Source));
        EXPECT_EQ(walk.Success, *c.Error == 0) << c.Source;
        if (*c.Error)
            EXPECT_EQ(walk.Error(), QString::fromLatin1(c.Error)) << c.Source;
        else
            EXPECT_EQ(walk.Body(false), u"<i><n text=\"a\"/></i><i><n text=\"b\"/></i>") << c.Source;
    }
}

// An alternative tried and given up before a list records its error; the
// list's natural end drops it when the loop says so, as the walk went on.
TEST(GrammarWalkerTest, AListsEndDropsAnErrorRecordedBeforeIt)
{
    // The optional reads a, misses the bracket at the semicolon and records E1 at 1:2 before it
    // gives up and the list starts again at a.
    const String rules = QStringLiteral(
        "<program><optional><ident/><char text=\"(\" err=\"err1\"/></optional>"
        "<loop%1><item/></loop><keyword text=\"end\" err=\"err3\"/></program>"
        "<item node=\"i\"><ident add=\"n\" err=\"err2\"/><char text=\";\" err=\"err2\"/></item>");
    const TWalk skipped(rules.arg(QStringLiteral(" skip=\"1\"")), QStringLiteral("a; b; end"));
    EXPECT_TRUE(skipped.Success) << skipped.Error().toStdString();
    EXPECT_EQ(skipped.Body(false), u"<i><n text=\"a\"/></i><i><n text=\"b\"/></i>");
    // Without skip that early error decides the outcome, although the list and the closing end
    // both match.
    EXPECT_EQ(TWalk(rules.arg(QString()), QStringLiteral("a; b; end")).Error(), u"E1 1:2");
}

TEST(GrammarWalkerTest, ReadsSeparatedLists)
{
    const String rules = QStringLiteral(
        "<program><loop text=\",\"><ident add=\"n\" err=\"err1\" term=\"%1\"/></loop><char text=\".\" err=\"err3\"/></program>");
    EXPECT_EQ(TWalk(rules.arg(QString()), QStringLiteral("a , b.")).Body(false), u"<n text=\"a\"/><n text=\"b\"/>");
    EXPECT_TRUE(TWalk(rules.arg(QString()), QStringLiteral("a.")).Success);
    // The comma at column 5 calls for another ident, and the point at column 7 is none. With term
    // the trailing comma is accepted.
    EXPECT_EQ(TWalk(rules.arg(QString()), QStringLiteral("a, b, .")).Error(), u"E1 1:7");
    EXPECT_TRUE(TWalk(rules.arg(QStringLiteral("1")), QStringLiteral("a, b, .")).Success);
}

TEST(GrammarWalkerTest, TriesOptionalsAndSwitches)
{
    const String rules = QStringLiteral(
        "<program><optional><ident add=\"x\"/><char text=\")\"/></optional>"
        "<switch err=\"err2\"><keyword text=\"a\" add=\"A\"/><keyword text=\"b\" add=\"B\"/></switch>"
        "<optionalswitch><char text=\"!\" add=\"bang\"/></optionalswitch>"
        "<optionalloop><char text=\"=\" skip=\"0\" add=\"eq\"/></optionalloop></program>");
    // The failed optional returns to its start but keeps the line its token
    // wrote: no node removes it.
    EXPECT_EQ(TWalk(rules, QStringLiteral("a b")).Body(false), u"<x text=\"a\"/><A text=\"a\"/>");
    EXPECT_EQ(TWalk(rules, QStringLiteral("b) a!==")).Body(false),
              u"<x text=\"b\"/><A text=\"a\"/><bang text=\"!\"/><eq text=\"=\"/><eq text=\"=\"/>");
    // With skip 0 on the = char, blanks before it are not passed over. So the = after a blank
    // gives no eq here, while the two directly after ! above are both read.
    EXPECT_EQ(TWalk(rules, QStringLiteral("b = =")).Body(false), u"<x text=\"b\"/><B text=\"b\"/>");
    EXPECT_EQ(TWalk(rules, QStringLiteral(" c")).Error(), u"E2 1:2");
}

TEST(GrammarWalkerTest, SeesLineEnds)
{
    const String rules = QStringLiteral(
        "<program><loop><ident add=\"w\" term=\"1\" err=\"err1\"/><eol node=\"end\"/></loop></program>");
    // Line ends are read as tokens here. The blank line adds no second end, so a run of line ends
    // counts as one, placed where the text before it stopped. After the last one the ident's term
    // ends the loop.
    const TWalk walk(rules, QStringLiteral("a\r\n\r\nb\n"), QStringLiteral("<skipeol text=\"0\"/>"));
    EXPECT_EQ(walk.Body(), u"<w text=\"a\" pos=\"1:2\"/><end pos=\"1:2\"/><w text=\"b\" pos=\"3:2\"/><end pos=\"3:2\"/>");
}

TEST(GrammarWalkerTest, SeesTheEndOfTheTextPastLineEndsAndComments)
{
    const String rules = QStringLiteral(
        "<program><optionalloop><ident add=\"w\"/></optionalloop><eof node=\"end\" err=\"err3\"/></program>");
    const String settings = QStringLiteral("<skipeol text=\"0\"/>");
    // eof passes over the line ends and the comment, but its node is placed at 1:4, right behind
    // b.
    EXPECT_EQ(TWalk(rules, QStringLiteral("a b\r\n // note\r\n\n"), settings).Body(),
              u"<w text=\"a\" pos=\"1:2\"/><w text=\"b\" pos=\"1:4\"/><end pos=\"1:4\"/>");
    EXPECT_TRUE(TWalk(rules, QStringLiteral("a"), settings).Success);
    // The loop stops at the line end; eof looks past it, meets b and reports 2:2.
    EXPECT_EQ(TWalk(rules, QStringLiteral("a\n b ;"), settings).Error(), u"E3 2:2");
}

TEST(GrammarWalkerTest, RaisesOnAnUndefinedRule)
{
    try {
        // A faulty grammar raises out of the constructor, whereas a fault in the source is
        // recorded and clears Success.
        TWalk(QStringLiteral("<program><missing/></program>"), QStringLiteral("x"));
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Invalid language definition");
    }
}

TEST(GrammarWalkerTest, ReportsAFailedWalkWithoutMessage)
{
    const String rules = QStringLiteral("<program><char text=\"(\"/><char text=\")\"/></program>");
    // No char names an err here, yet the failure is reported at the token where the walk stopped.
    // The grammar of @bare below brings no message texts of its own and gets Statement expected.
    EXPECT_EQ(TWalk(rules, QStringLiteral("(  c")).Error(), u"E3 1:4");

    kvRegisterLanguage(QStringLiteral("@bare"),
                       QStringLiteral("<?xml version=\"1.0\"?><language><program><char text=\"(\"/></program></language>"));
    EXPECT_EQ(TCompiled(QStringLiteral("\r\n b"), QStringLiteral("@bare")).Error(), u"Statement expected 2:2");
}

TEST(GrammarWalkerTest, StopsNestingTooDeep)
{
    const String rules = QStringLiteral(
        "<program><loop skip=\"1\"><char text=\"!\" err=\"err1\"/><nest/></loop></program>"
        "<nest><optional><char text=\"(\"/><nest/></optional></nest>");
    // Unclosed brackets are accepted since each nest is optional. The second ! begins a new item
    // after the first nesting has been left.
    EXPECT_TRUE(TWalk(rules, QStringLiteral("!((!(")).Success);
    const TWalk deep(rules, QStringLiteral("!") + String(kvMaxWalkDepth, u'('));
    EXPECT_FALSE(deep.Success);
    EXPECT_EQ(deep.Script.LastErrorText, u"Nesting too deep");
    EXPECT_TRUE(deep.Script.LastErrorPos.startsWith(u"1:"));
}

TEST(GrammarWalkerTest, LanguageLineStartsFromTheDefaults)
{
    kvRegisterLanguage(QStringLiteral("@strict"),
                       FixtureGrammar(QStringLiteral("<program><ident add=\"i\"/></program>"),
                                      QStringLiteral("<casesensitive text=\"1\"/><declarevars text=\"0\"/>"
                                                     "<commentline2 text=\"rem\"/>")));
    kvRegisterLanguage(QStringLiteral("@plain"), FixtureGrammar(QStringLiteral("<program><ident add=\"i\"/></program>")));

    TCompiled strict(QStringLiteral("x"), QStringLiteral("@strict"));
    EXPECT_TRUE(strict.Parser.Tokenizer->CaseSensitive);
    EXPECT_FALSE(strict.Parser.DeclareVars);

    // The first line switches the language inside the source. Under @strict rem would start a
    // comment; that it is read as an ident shows that the switch begins from default settings
    // instead of keeping those of @strict.
    const TCompiled switched(QStringLiteral("#language @plain\nrem"), QStringLiteral("@strict"));
    EXPECT_EQ(switched.Body(false), u"<i text=\"rem\"/>");
    EXPECT_FALSE(switched.Parser.Tokenizer->CaseSensitive);
    EXPECT_TRUE(switched.Parser.DeclareVars);
    EXPECT_EQ(switched.Parser.Tokenizer->LineComment2, u"");
}

TEST(LanguageRegistryTest, RegistersLanguagesByName)
{
    kvRegisterLanguage(QStringLiteral("Demo"), QStringLiteral("one"));
    // Names ignore case, and a second registration replaces the first.
    kvRegisterLanguage(QStringLiteral("DEMO"), QStringLiteral("two"));
    EXPECT_EQ(kvGetLanguage(QStringLiteral("demo")), u"two");

    TStringList names;
    names.Add(QStringLiteral("stale"));
    kvGetLanguageList(&names);
    EXPECT_EQ(names.IndexOf(QStringLiteral("stale")), -1);
    EXPECT_GE(names.IndexOf(QStringLiteral("PascalScript")), 0);
    EXPECT_EQ(names.IndexOf(QStringLiteral("DEMO")), names.GetCount() - 1);
    // The fixtures above register @walk in the same registry, yet it must not be offered in the
    // list.
    EXPECT_EQ(names.IndexOf(QStringLiteral("@walk")), -1);

    try {
        kvGetLanguage(QStringLiteral("Klingon"));
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Language 'Klingon' not found");
    }
}
