/*
 * Checks how a report turns the text of an expression into a value, from name lookup through
 * compilation to the error list. A test typically sets variables or script text, calls Prepare,
 * and then goes through Calc (mostly by way of Eval) or straight to LookupName. Fake services
 * stand in for the engine and the prepared pages, so tests set the values these report and read
 * back the calls they receive. Errors collect in the report's own list, which Prepare empties
 * first. Global variables are shared by the whole process and have to be cleared after each test.
 */
#include "fakes/ReportFakes.h"

#include "kv_iinterpreter.h"
#include "zmoReportLibrary.h"
#include "zmorcClass.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Holds a report with one page, one band and one data set. The services are declared before the
// report, so they are constructed first and still exist when the report goes. The page and the
// band are left to the report to free, while the data set has no owner and is deleted by hand.
class Expressions : public ::testing::Test {
protected:
    void SetUp() override
    {
        kvscriptInitialization();
        zmorcClassInitialization();
        report = std::make_unique<TzmoReport>(nullptr);
        page = new TzmoReportPage(report.get());
        page->SetName(QStringLiteral("Page1"));
        band = new TzmoMasterData(page);
        band->SetName(QStringLiteral("MasterData1"));
        people = new TzmoUserDataSet(nullptr);
        people->SetUserName(QStringLiteral("People"));
        people->GetFields()->SetText(QStringLiteral("Name\r\nAge\r\nMissing"));
        // Answers Name and Age and leaves Value untouched for other fields, including the listed
        // field Missing.
        people->OnGetValue = [](const String& Field, Variant& Value) {
            if (Field == QStringLiteral("Name"))
                Value = QStringLiteral(u"张三");
            else if (Field == QStringLiteral("Age"))
                Value = 42;
        };
        report->DataSets()->Add(people);
    }
    void TearDown() override
    {
        // The report goes first because its DataSets list still refers to people. The globals
        // outlive both and would otherwise answer names in the next test.
        report.reset();
        delete people;
        zmoGlobalVariables()->Clear();
    }
    // Empties the error list first, so that Errors() afterwards tells only of this preparation. A
    // script that does not compile gives false, but an unknown script language raises an
    // exception.
    bool Prepare()
    {
        report->Errors()->Clear();
        return report->PrepareScript();
    }
    // Calc, with the message of an exception as a test failure.
    Variant Eval(const char* Text)
    {
        try {
            return report->Calc(QString::fromUtf8(Text));
        } catch (const Exception& e) {
            // The failure is recorded before Null is returned, so a test that expects a null still
            // fails when the expression threw.
            ADD_FAILURE() << Text << ": " << e.Message().toStdString();
            return Null();
        }
    }
    // Trimmed so that a list holding one message can be compared with that message exactly,
    // without its line break.
    std::string Errors() const { return report->Errors()->GetText().trimmed().toStdString(); }

    TFakeServices services;
    std::unique_ptr<TzmoReport> report;
    TzmoReportPage* page = nullptr;
    TzmoBand* band = nullptr;
    TzmoUserDataSet* people = nullptr;
};

} // namespace

TEST_F(Expressions, NamesAreLookedUpInOrder)
{
    // Each source answers the names below it too; the first in the order
    // wins: field, system name, application, variable, global, script item.
    report->OnGetValue = [](const String& Name, Variant& Value) {
        if (Name == QStringLiteral("Page") || Name == QStringLiteral("App") || Name == QStringLiteral("Var"))
            Value = QStringLiteral("application");
    };
    // The inner quotes are needed because a report variable holds an expression, here a string
    // literal. The globals below are given plain text, which is handed back as it stands.
    report->Variables()->SetVariable(QStringLiteral("Var"), QStringLiteral("'variable'"));
    report->Variables()->SetVariable(QStringLiteral("Global"), QStringLiteral("'variable'"));
    zmoGlobalVariables()->SetVariable(QStringLiteral("Global"), QStringLiteral("global"));
    zmoGlobalVariables()->SetVariable(QStringLiteral("OnlyGlobal"), QStringLiteral("1 + 1"));
    report->GetScriptText()->SetText(QStringLiteral("var Item: Integer; begin Item := 7 end."));
    ASSERT_TRUE(Prepare()) << Errors();
    // Item gets its 7 from the main program, so the script has to run before the lookups.
    report->Script()->Execute();
    // Gives Page its 3. The application handler answers Page as well, so the 3 in the table shows
    // that the system name wins over it.
    FakeConfig().LogicalPageNo = 3;

    const struct {
        const char* Name;
        Variant Value;
    } cases[] = {
        {"People.\"Name\"", QStringLiteral(u"张三")},
        {"<People.\"Age\">", 42},
        {"Page", 3},
        {"App", QStringLiteral("application")},
        {"Var", QStringLiteral("application")},
        {"Global", QStringLiteral("variable")},
        {"OnlyGlobal", QStringLiteral("1 + 1")}, // never evaluated
        {"Item", 7},
    };
    // Names are accepted both bare and in angle brackets, as the two People entries show.
    for (const auto& c : cases) {
        Variant value;
        EXPECT_TRUE(report->LookupName(QString::fromUtf8(c.Name), value)) << c.Name;
        EXPECT_TRUE(value == c.Value) << c.Name << ": " << VarToStr(value).toStdString();
    }
    Variant value;
    EXPECT_FALSE(report->LookupName(QStringLiteral("Nothing"), value));
    EXPECT_TRUE(VarIsNull(value));
    // An alias outside DataSets falls through to the compiler.
    EXPECT_FALSE(report->LookupName(QStringLiteral("Other.\"Name\""), value));
}

// A memo's value reaches the script's Value while the script's items are
// there; once they are cleared (as opening the designer does) it goes
// nowhere.
TEST_F(Expressions, TheScriptsValueGoesWithTheScriptsItems)
{
    ASSERT_TRUE(Prepare()) << Errors();
    report->SetScriptValue(5);
    EXPECT_EQ(report->Script()->Find(QStringLiteral("Value"))->GetValue().AsInteger(), 5);
    report->Script()->ClearItems(report.get());
    // Clearing the items also resets the report's reference to the script's Value. The next
    // SetScriptValue therefore finds nothing to write to and must simply return.
    EXPECT_EQ(report->ScriptValue.Get(), nullptr);
    report->SetScriptValue(6);
}

TEST_F(Expressions, SystemNamesComeFromEngineAndPreparedPages)
{
    ASSERT_TRUE(Prepare());
    // CurrentPage counts from zero and Page# from one, so 0 here is expected as 1 below.
    report->PreviewPages()->CurrentPage = 0;
    // The counters get different numbers, so an expression that read the wrong one would show.
    report->Engine()->CurLine = 5;
    report->Engine()->CurLineThrough = 9;
    report->Engine()->TotalPages = 4;
    zmoGlobalVariables()->SetVariable(QStringLiteral("CopyName0"), QStringLiteral(u"副本"));
    EXPECT_TRUE(Eval("Page#") == Variant(1));
    EXPECT_TRUE(Eval("Line") == Variant(5));
    EXPECT_TRUE(Eval("line#") == Variant(9));
    EXPECT_TRUE(Eval("TotalPages#") == Variant(4));
    EXPECT_EQ(VarToStr(Eval("CopyName#")), QStringLiteral(u"副本"));
    // Only the type is checked, since the date itself changes from day to day.
    EXPECT_EQ(VarType(Eval("Date")), varDate);
}

TEST_F(Expressions, NullFieldsFollowConvertNulls)
{
    people->OnGetValue = [](const String&, Variant& Value) { Value = Null(); };
    struct TTypedDataSet : TzmoUserDataSet {
        using TzmoUserDataSet::TzmoUserDataSet;
        // A null carries no type of its own, so the field's type decides what replaces it. "N" is
        // numeric, "S" a string, and any other name, such as "B", boolean.
        TzmoFieldType FieldType(const String& Field) override
        {
            return Field == QStringLiteral("N") ? fftNumeric : Field == QStringLiteral("S") ? fftString : fftBoolean;
        }
    };
    TTypedDataSet typed(nullptr);
    typed.SetUserName(QStringLiteral("T"));
    typed.OnGetValue = [](const String&, Variant& Value) { Value = Null(); };
    report->DataSets()->Add(&typed);
    // ConvertNulls has not been touched yet, so these three lines also pin down that it is on by
    // default: null becomes 0, an empty string or False.
    EXPECT_TRUE(Eval("T.\"N\"") == Variant(0));
    EXPECT_TRUE(Eval("T.\"S\"") == Variant(String()));
    EXPECT_TRUE(Eval("T.\"B\"") == Variant(false));
    // From here on the same fields pass their null through unchanged.
    report->GetEngineOptions()->ConvertNulls = false;
    for (const char* field : {"T.\"N\"", "T.\"S\"", "T.\"B\""})
        EXPECT_TRUE(VarIsNull(report->Calc(QString::fromLatin1(field)))) << field;
    // typed lives on the stack and ends with this test, while the report lives until TearDown, so
    // the list must let go of it here.
    report->DataSets()->Clear();
}

TEST_F(Expressions, VariablesHoldExpressionsUnlessTheyHoldLines)
{
    report->Variables()->SetVariable(QStringLiteral("V1"), QStringLiteral("1 + 2"));
    // The line break makes this plain text. Compiled as an expression, it would be a syntax error.
    report->Variables()->SetVariable(QStringLiteral("V2"), QStringLiteral("first\r\nsecond"));
    report->Variables()->SetVariable(QStringLiteral("V3"), 10);
    // V5 gives 2 * 3 = 6, so V4 gives 7 and <V4> * 2 gives 14. V5 is added after V4, which works
    // because the name is looked up only when V4 is evaluated.
    report->Variables()->SetVariable(QStringLiteral("V4"), QStringLiteral("<V5> + 1"));
    report->Variables()->SetVariable(QStringLiteral("V5"), QStringLiteral("2 * 3"));
    ASSERT_TRUE(Prepare());
    // V4 compiles V5's text while its own function runs.
    EXPECT_TRUE(Eval("<V4> * 2") == Variant(14));
    EXPECT_TRUE(Eval("V1") == Variant(3));
    EXPECT_EQ(VarToStr(Eval("V2")), QStringLiteral("first\r\nsecond"));
    EXPECT_TRUE(Eval("<V3> * 2") == Variant(20));
}

TEST_F(Expressions, CircularVariablesGiveNullAndOneError)
{
    report->Variables()->SetVariable(QStringLiteral("Self"), QStringLiteral("<Self> + 1"));
    // A cycle over two variables, with brackets in one direction and a bare name in the other, so
    // both ways of naming a variable have to be caught.
    report->Variables()->SetVariable(QStringLiteral("A"), QStringLiteral("<B>"));
    report->Variables()->SetVariable(QStringLiteral("B"), QStringLiteral("A"));
    ASSERT_TRUE(Prepare());
    EXPECT_TRUE(VarIsNull(Eval("<Self>")));
    EXPECT_TRUE(report->Errors()->IndexOf(QStringLiteral("Error in expression 'Self': circular variable reference")) >= 0)
        << Errors();
    report->Errors()->Clear();
    EXPECT_TRUE(VarIsNull(Eval("A")));
    // Compares the whole list: the cycle is reported once, under the name where the evaluation
    // began, with no second message for B.
    EXPECT_EQ(Errors(), std::string("Error in expression 'A': circular variable reference"));
}

TEST_F(Expressions, EachTextCompilesOncePerPreparationAndCaseCompilesApart)
{
    ASSERT_TRUE(Prepare()) << Errors();
    TzmoExpressionCache* cache = report->ExpressionCache();
    EXPECT_EQ(VarToStr(Eval("'abc'")), QStringLiteral("abc"));
    EXPECT_EQ(VarToStr(Eval("'ABC'")), QStringLiteral("ABC"));
    EXPECT_EQ(VarToStr(Eval("'abc'")), QStringLiteral("abc"));
    // Three evaluations but two texts: the second 'abc' reuses the first. If the cache ignored
    // case, 'ABC' would have come back as 'abc'.
    EXPECT_EQ(cache->Count(), 2);
    ASSERT_TRUE(Prepare());
    EXPECT_EQ(cache->Count(), 0);
}

TEST_F(Expressions, IIFEvaluatesOnlyTheChosenBranch)
{
    // Bump returns how often it has run so far. A result of 1 therefore means that nothing called
    // it earlier, neither the compilation nor the other branch.
    report->GetScriptText()->SetText(QStringLiteral("var Calls: Integer;\r\n"
                                                    "function Bump: Integer; begin Calls := Calls + 1; Result := Calls end;\r\n"
                                                    "begin end."));
    ASSERT_TRUE(Prepare()) << Errors();
    // The division by zero would raise an exception if the branch not chosen were evaluated.
    EXPECT_TRUE(Eval("IIF(False, 1 / 0, 2)") == Variant(2));
    EXPECT_TRUE(Eval("IIF(True, Bump, Bump)") == Variant(1));
    EXPECT_TRUE(Errors().empty()) << Errors();
}

TEST_F(Expressions, UnknownBracketedNameAddsOneErrorAndGivesNull)
{
    ASSERT_TRUE(Prepare());
    // An unknown name in brackets yields null and a listed error without an exception. A bare
    // unknown name, as in "Nowhere + 1" further down, makes Calc throw instead.
    EXPECT_TRUE(VarIsNull(Eval("<Unknown>")));
    EXPECT_EQ(Errors(), std::string("Unknown variable or datafield: Unknown"));
}

TEST_F(Expressions, AggregatesReachTheEngineWithTextsBandAndFlags)
{
    ASSERT_TRUE(Prepare());
    // The fake answers every aggregate with 99, so the values only show that the call went
    // through. The log below checks the arguments.
    FakeConfig().AggregateValue = 99;
    EXPECT_TRUE(Eval("SUM(<People.\"Age\">, MasterData1, 3)") == Variant(99));
    EXPECT_TRUE(Eval("<COUNT(MasterData1)>") == Variant(99));
    EXPECT_TRUE(Eval("MAX(<Line>)") == Variant(99));
    // The expression arrives as its source text, not as a value. COUNT takes the band as its first
    // argument and so sends an empty expression, an omitted band arrives as nil, and omitted flags
    // arrive as 0.
    EXPECT_EQ(FakeLog(), QStringList({QStringLiteral("Engine.GetAggregateValue(SUM,<People.\"Age\">,MasterData1,3)"),
                                      QStringLiteral("Engine.GetAggregateValue(COUNT,,MasterData1,0)"),
                                      QStringLiteral("Engine.GetAggregateValue(MAX,<Line>,nil,0)")}));
}

TEST_F(Expressions, ErrorsCarryTheObjectNameAndAreListedOnce)
{
    ASSERT_TRUE(Prepare());
    report->CurrentObjectName = QStringLiteral("Object1");
    // The same failure has to throw both times, yet be listed only once.
    for (int i = 0; i < 2; ++i) {
        try {
            report->Calc(QStringLiteral("1 +"));
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Object1: Error in expression '1 +': ")))
                << e.Message().toStdString();
        }
    }
    EXPECT_EQ(report->Errors()->GetCount(), 1);
    // A text that failed to compile is not kept in the cache.
    EXPECT_EQ(report->ExpressionCache()->Count(), 0);

    report->ScriptLanguage = QStringLiteral("Cobol");
    EXPECT_THROW(Prepare(), Exception);
    // With no current object the message loses its "Object1: " prefix, which the exact comparison
    // below depends on.
    report->CurrentObjectName.clear();
    report->Errors()->Clear();
    EXPECT_THROW(report->Calc(QStringLiteral("1 + 2")), Exception);
    EXPECT_EQ(Errors(), std::string("Error in expression '1 + 2': Language 'Cobol' not found"));
}

TEST_F(Expressions, AllFourLanguagesEvaluate)
{
    // Each language gets its smallest valid program. BasicScript and JScript accept an empty text.
    const struct {
        const char* Language;
        const char* Script;
    } cases[] = {
        {"PascalScript", "begin end."},
        {"C++Script", "{}"},
        {"BasicScript", ""},
        {"JScript", ""},
    };
    for (const auto& c : cases) {
        report->ScriptLanguage = QString::fromLatin1(c.Language);
        report->GetScriptText()->SetText(QString::fromLatin1(c.Script));
        ASSERT_TRUE(Prepare()) << c.Language << ": " << Errors();
        // The expression text stays the same for every language, and so does the bracketed field
        // name below.
        EXPECT_TRUE(report->Calc(QStringLiteral("1 + 2")) == Variant(3)) << c.Language;
        EXPECT_EQ(VarToStr(report->Calc(QStringLiteral("<People.\"Name\">"))), QStringLiteral(u"张三")) << c.Language;
    }
}

TEST_F(Expressions, ScriptErrorsAreFormattedWithPosition)
{
    // The undeclared name stands on the second line, so the expected position also shows that a CR
    // LF pair counts as one line break.
    report->GetScriptText()->SetText(QStringLiteral("begin\r\n  Nowhere := 1\r\nend."));
    EXPECT_FALSE(Prepare());
    // rfind with position 0 tests only the start of the text, which leaves the column and the
    // wording after it open.
    EXPECT_EQ(Errors().rfind("Script error at 2:", 0), 0u) << Errors();
}

TEST_F(Expressions, TemplatesFromElsewhereCannotReachFiles)
{
    // A report built in code may name TFileStream in its script. The same script is refused below
    // once it has been saved and loaded from a temporary folder.
    TzmoReport made(nullptr);
    made.GetScriptText()->SetText(
        QStringLiteral("var S: TFileStream; begin S := TFileStream.Create('x.txt', fmCreate); S.Free end."));
    ASSERT_TRUE(made.PrepareScript()) << made.Errors()->GetText().toStdString();

    QTemporaryDir folder;
    const String file = folder.filePath(QStringLiteral("loaded.zmo"));
    made.SaveToFile(file);
    TzmoReport loaded(nullptr);
    ASSERT_TRUE(loaded.LoadFromFile(file));
    EXPECT_FALSE(loaded.PrepareScript());
    EXPECT_TRUE(loaded.Errors()->GetText().contains(QStringLiteral("Access not allowed")))
        << loaded.Errors()->GetText().toStdString();
    loaded.Errors()->Clear();
    // With a script that compiles, the preparation succeeds, so the next check shows that an
    // expression given to Calc is under the same restriction as the script.
    loaded.GetScriptText()->SetText(QStringLiteral("begin end."));
    ASSERT_TRUE(loaded.PrepareScript());
    EXPECT_THROW(loaded.Calc(QStringLiteral("TFileStream.Create('y.txt', fmCreate)")), Exception);
    EXPECT_TRUE(loaded.Errors()->GetText().contains(QStringLiteral("Access not allowed")));
}

TEST_F(Expressions, AFailedExpressionLeavesNoDeclarationBehind)
{
    ASSERT_TRUE(Prepare()) << Errors();
    // Two ways to fail: the first text breaks off in the middle, while the second is well formed
    // but uses an unknown name.
    for (const char* broken : {"1 +", "Nowhere + 1"})
        EXPECT_THROW(report->Calc(QString::fromLatin1(broken)), Exception) << broken;
    // Two new texts follow, so each has to be compiled after the failures and neither can come
    // from the cache.
    EXPECT_EQ(Eval("3 + 4"), Variant(7));
    EXPECT_EQ(Eval("3 + 5"), Variant(8));
}

TEST_F(Expressions, VariablesInsideExpressionsInAngleBrackets)
{
    report->Variables()->SetVariable(QStringLiteral("Total"), QStringLiteral("40"));
    ASSERT_TRUE(Prepare()) << Errors();
    EXPECT_EQ(Eval("<Total> + 2"), Variant(42));
    // The first ">" closes the bracketed name and the second is a comparison, so the two have to
    // be told apart: 40 > 1 gives 'big'.
    EXPECT_EQ(Eval("IIF(<Total> > 1, 'big', 'small')"), Variant(QStringLiteral("big")));
    EXPECT_EQ(Eval("<People.\"Age\">"), Variant(42));
    EXPECT_EQ(Eval("<People.\"Age\"> + 1"), Variant(43));
    EXPECT_EQ(Eval("1 + <People.\"Age\">"), Variant(43));
    // 42 from the field plus 40 from the variable gives 82, with two bracketed names in one
    // expression.
    EXPECT_EQ(Eval("<People.\"Age\"> + <Total>"), Variant(82));
}

TEST(ReportWithoutServices, ScriptPreparesWithEngineAndOutlineNil)
{
    kvscriptInitialization();
    InitializeReportLibrary();
    // With all three switches off, the report has neither engine nor prepared pages, as the two
    // assertions below confirm.
    TFakeServices none(false, false, false);
    TzmoReport report(nullptr);
    ASSERT_EQ(report.Engine(), nullptr);
    ASSERT_EQ(report.PreviewPages(), nullptr);
    // Engine and Outline must still be declared for the script, or it would not compile. They are
    // simply nil when there is nothing behind them.
    report.GetScriptText()->SetText(QStringLiteral(
        "var NoEngine, NoOutline: Boolean; begin NoEngine := Engine = nil; NoOutline := Outline = nil end."));
    ASSERT_TRUE(report.PrepareScript()) << report.Errors()->GetText().toStdString();
    report.Script()->Execute();
    EXPECT_EQ(report.Script()->Find(QStringLiteral("NoEngine"))->GetValue(), Variant(true));
    EXPECT_EQ(report.Script()->Find(QStringLiteral("NoOutline"))->GetValue(), Variant(true));
}
