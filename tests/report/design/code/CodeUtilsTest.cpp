// The script code the designer writes: empty programs, event handlers put
// before the main program, and finding handlers by their header line.
#include "zmoCodeUtils.h"

#include "SysUtils.h"
#include "kv_iinterpreter.h"
#include "zmoReportLibrary.h"

#include <gtest/gtest.h>

namespace {

// Runs script templates through the code helpers for four script languages and compares the
// resulting lines. Scripts are written as one string with a bar between lines: Set splits it into
// a string list, the helper under test edits or searches that list, and Join turns it back into a
// string for comparison. Line indices from the searches count from 0, while the body line returned
// for a handler counts from 1. The constructor runs again for every test, so the registrations in
// it are repeated within one process.
struct CodeUtils : ::testing::Test {
    CodeUtils()
    {
        kvscriptInitialization();
        InitializeReportLibrary();
        zmoRegisterScriptTemplates();
    }
    static String Join(TStrings* Lines)
    {
        // Nothing escapes the bar, so test lines must not contain one. A list with no lines and a
        // list with one empty line both give an empty string, which is why the count is checked
        // separately where that matters.
        QStringList parts;
        for (Integer i = 0; i < Lines->GetCount(); ++i)
            parts.append(Lines->GetStrings(i));
        return parts.join(u'|');
    }
    static void Set(TStringList& Lines, const char16_t* Text)
    {
        Lines.Clear();
        // Splitting an empty string yields one empty part, so without this test an empty text
        // would become one blank line instead of no lines.
        if (*Text)
            for (const String& line : String::fromUtf16(Text).split(u'|'))
                Lines.Add(line);
    }
    // Member initialisers run before the constructor body, so this type is looked up before the
    // registrations are made and cannot depend on them.
    PTypeInfo Notify = MethodTypeInfo("TzmoNotifyEvent");
};

} // namespace

TEST_F(CodeUtils, EmptyProgramsAndNewHandlersInEachLanguage)
{
    const struct {
        const char* Language;
        const char16_t* Empty;
        const char16_t* Script;
        const char16_t* After;
        Integer BodyLine;
    } cases[] = {
        {"PascalScript", u"begin||end.", u"begin||end.",
         u"procedure Memo1OnBeforePrint(Sender: TzmoComponent);|begin||end;||begin||end.", 3},
        {"C++Script", u"{||}", u"{||}", u"void Memo1OnBeforePrint(TzmoComponent Sender)|{||}||{||}", 3},
        {"BasicScript", u"", u"x = 1|main", u"x = 1|sub Memo1OnBeforePrint(Sender)|||end sub||main", 4},
        {"JScript", u"", u"a;|b;", u"a;|function Memo1OnBeforePrint(Sender)|{||}||b;", 4},
    };
    for (const auto& c : cases) {
        const String language = QString::fromLatin1(c.Language);
        TStringList lines;
        // The old line proves that the template replaces the content rather than being added to
        // it.
        lines.Add(QStringLiteral("old"));
        zmoGetEmptyScript(&lines, language);
        EXPECT_EQ(Join(&lines), String::fromUtf16(c.Empty)) << c.Language;
        Set(lines, c.Script);
        EXPECT_EQ(zmoInsertEventHandler(&lines, language, Notify, QStringLiteral("Memo1OnBeforePrint")), c.BodyLine)
            << c.Language;
        EXPECT_EQ(Join(&lines), String::fromUtf16(c.After)) << c.Language;
        // The header index is the body line less three: one for the header, one for the opening
        // and one for counting from 1. JScript gives 4 - 3 = 1. The name is passed in lower case,
        // so the lookup must ignore case.
        EXPECT_EQ(zmoFindEventHandler(&lines, language, QStringLiteral("memo1onbeforeprint")), c.BodyLine - 3)
            << c.Language;
    }
    // A language without a template: no words at all.
    TStringList lines;
    lines.Add(QStringLiteral("x"));
    zmoGetEmptyScript(&lines, QStringLiteral("Cobol"));
    EXPECT_EQ(lines.GetCount(), 0);
    EXPECT_EQ(zmoGetSyntaxValue(QStringLiteral("Cobol"), QStringLiteral("proc")), String());
}

TEST_F(CodeUtils, TemplateValuesAndSignatures)
{
    const auto value = [](const char* Language, const char* Name) {
        return zmoGetSyntaxValue(QString::fromLatin1(Language), QString::fromLatin1(Name));
    };
    EXPECT_EQ(value("PascalScript", "end"), QStringLiteral("end;")); // not lastend's
    EXPECT_EQ(value("pascalscript", "LASTEND"), QStringLiteral("end."));
    EXPECT_EQ(value("BasicScript", "begin"), String());
    EXPECT_EQ(value("C++Script", "proc"), QStringLiteral("void"));
    // Parameter types are left out in these two languages, but passing by reference still shows,
    // as byref in BasicScript and as an ampersand in JScript.
    EXPECT_EQ(zmoGetEventSignature(MethodTypeInfo("TzmoKeyEvent"), QStringLiteral("basicscript")),
              QStringLiteral("(Sender, byref Key, Shift)"));
    EXPECT_EQ(zmoGetEventSignature(MethodTypeInfo("TzmoRunDialogsEvent"), QStringLiteral("JScript")),
              QStringLiteral("(&Result)"));
    EXPECT_EQ(zmoGetEventSignature(MethodTypeInfo("TNoSuchEvent"), QStringLiteral("JScript")), String());
    EXPECT_EQ(zmoGetEventSignature(Notify, QStringLiteral("Cobol")), String());
}

TEST_F(CodeUtils, MainProgramIsFoundByItsMatchingBegin)
{
    // Expected is the index of the begin that pairs with the closing end. In the last case the
    // inner end takes the begin at index 2, which leaves index 0 for the final one.
    const struct {
        const char16_t* Script;
        Integer Expected;
    } cases[] = {
        {u"procedure P;|begin|end;||begin|  x;|end.", 4},
        {u"end.", -1},               // only the first line closes
        {u"x|y", -1},                // nothing closes
        {u"x := 1;|end.", 0},        // no begin: the top
        {u"begin|  if a then|  begin|  end;|end.", 0},
    };
    for (const auto& c : cases) {
        TStringList lines;
        Set(lines, c.Script);
        EXPECT_EQ(zmoFindMainProc(&lines, QStringLiteral("PascalScript")), c.Expected)
            << qPrintable(String::fromUtf16(c.Script));
    }
}

TEST_F(CodeUtils, MissingMainProgramRaisesAndChangesNothing)
{
    TStringList lines;
    Set(lines, u"procedure P;|begin|end;");
    try {
        zmoInsertEventHandler(&lines, QStringLiteral("PascalScript"), Notify, QStringLiteral("A"));
        FAIL() << "no place for a handler";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Could not locate the main proc"));
    }
    // The main program has to be located before any line is written, or the failed call would
    // leave half a handler behind.
    EXPECT_EQ(Join(&lines), QStringLiteral("procedure P;|begin|end;"));
}

TEST_F(CodeUtils, HandlersAreMatchedByTheirExactOneLineHeader)
{
    TStringList lines;
    Set(lines, u"procedure A(Sender: TzmoComponent);|"
               u"PROCEDURE E(sender: tzmocomponent);|"
               u"procedure B(Sender:TzmoComponent);|"
               u"procedure C(|  Sender: TzmoComponent);|"
               u"procedure D(var Result: Boolean);|"
               u"  procedure F(Sender: TzmoComponent);|"
               u"begin|end.");
    TStringList names;
    zmoGetEventHandlers(&lines, QStringLiteral("PascalScript"), Notify, &names);
    EXPECT_EQ(Join(&names), QStringLiteral("A|E"));
    // Looking up by name does not compare the parameter list, so B is found here although its
    // missing blank kept it out of the names above.
    EXPECT_EQ(zmoFindEventHandler(&lines, QStringLiteral("PascalScript"), QStringLiteral("B")), 2);
    EXPECT_EQ(zmoFindEventHandler(&lines, QStringLiteral("PascalScript"), QStringLiteral("F")), -1); // indented
    // Found: the caret line after the body's opening; missing: inserted.
    Set(lines, u"procedure A(Sender: TzmoComponent);|begin|  x;|end;||begin|end.");
    EXPECT_EQ(zmoFindOrInsertEventHandler(&lines, QStringLiteral("PascalScript"), Notify, QStringLiteral("A")), 3);
    EXPECT_EQ(lines.GetCount(), 7);
    // The main begin stands at index 5, so the new header takes that index and the result is 5 + 3
    // = 8. For A, whose header is at index 0, the same sum gave 3 and the count stayed at 7.
    EXPECT_EQ(zmoFindOrInsertEventHandler(&lines, QStringLiteral("PascalScript"), Notify, QStringLiteral("G")), 8);
    EXPECT_EQ(lines.GetStrings(5), QStringLiteral("procedure G(Sender: TzmoComponent);"));
}
