// Statements built by hand into a script: loops, break, continue and exit,
// try, the line hook and the procedure call's run flags.
#include "InterpreterTestSupport.h"
#include "kv_iconst.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kvtest;

namespace {

struct TStatements : testing::Test {
    TLoggingScript Script;
    TkvScript* Main = &Script;
    TkvVariable* I = Script.Var(QStringLiteral("i"), QStringLiteral("Integer"), Variant(99));
    TkvVariable* R = Script.Var(QStringLiteral("r"), QStringLiteral("Variant"), Variant(0));
    TkvVariable* Flag = Script.Var(QStringLiteral("flag"), QStringLiteral("Boolean"), Variant(false));

    // Adds two procedures that fail in different ways: Fail raises the platform's EConvertError
    // with the given text, Crash throws a plain C++ exception. The try tests need both to show
    // which of them a script can handle.
    TStatements()
    {
        Script.AddMethod(QStringLiteral("procedure Fail(Text: String)"), [](TObject*, TClass, const String&, TkvMethodHelper* caller) -> Variant {
            throw EConvertError(caller->GetParam(0).AsString());
        });
        Script.AddMethod(QStringLiteral("procedure Crash"), [](TObject*, TClass, const String&, TkvMethodHelper*) -> Variant {
            throw std::runtime_error("not a platform exception");
        });
    }
    // Runs the main block as Execute does.
    String Run()
    {
        // One test often runs the script several times, so an exit or terminate request left by an
        // earlier run is lowered first. The break and continue flags are not reset here, which
        // lets the tests check that the loops lowered them.
        Script.ExitRequested = false;
        Script.Terminated = false;
        Script.RootStatement->Execute();
        return Script.TakeLog();
    }
    TkvCallStmt* Log(TkvScript* Program, const char* Tokens, const char* Pos = "1:1")
    {
        return Script.LogStmt(Program, QString::fromUtf8(Tokens), QString::fromLatin1(Pos));
    }
    // Tokens is the text of a script expression, for example "i + 1". Program is the script that
    // the new statement belongs to: Main for the main block, the LocalScript for statements inside
    // a procedure.
    TkvStatement* Let(TkvScript* Program, TkvCustomVariable* Target, const char* Tokens)
    {
        return Assign(Program, Path(Program, {Target}), Expr(Program, QString::fromUtf8(Tokens)));
    }
    TkvIfStmt* If(TkvScript* Program, const char* Test, std::initializer_list<TkvStatement*> Then)
    {
        auto* statement = new TkvIfStmt(Program, QStringLiteral("1:1"), String());
        statement->Test = Expr(Program, QString::fromUtf8(Test));
        for (TkvStatement* s : Then)
            statement->Add(s);
        return statement;
    }
    // The bounds are expression texts, so a negative bound is written with unminus. Var may belong
    // to another script than Program, as when a procedure's loop counts in the main script's i.
    TkvForStmt* For(TkvScript* Program, TkvCustomVariable* Var, const char* From, const char* To, bool Downto,
                    std::initializer_list<TkvStatement*> Body)
    {
        auto* loop = new TkvForStmt(Program, QStringLiteral("1:1"), String());
        loop->FromValue = Expr(Program, QString::fromUtf8(From));
        loop->ToValue = Expr(Program, QString::fromUtf8(To));
        loop->Downto = Downto;
        loop->LoopVar = Var;
        for (TkvStatement* s : Body)
            loop->Add(s);
        return loop;
    }
    TkvCallStmt* CallProc(TkvScript* Program, TkvProcVariable* Proc, std::vector<TkvCustomVariable*> Args = {})
    {
        return Call(Program, Path(Program, {TStep(Proc, std::move(Args))}));
    }
};

} // namespace

// The table covers a range without passes, both directions and both ends of the 32-bit range.
// After the loop the variable holds the value of the last pass, not one beyond it: 1 to 3 leaves
// 3. With 2147483647 as upper bound there is no next value, so the loop has to stop without
// stepping past it.
TEST_F(TStatements, PascalForLoop)
{
    const struct {
        const char* From;
        const char* To;
        bool Downto;
        const char* Log;
        Variant After;
    } cases[] = {
        {"1", "0", false, "", Variant(99)},
        {"3", "1", true, "3 2 1", Variant(1)},
        {"1", "3", false, "1 2 3", Variant(3)},
        {"2147483645", "2147483647", false, "2147483645 2147483646 2147483647", Variant(2147483647)},
        {"unminus 2147483647 - 1", "unminus 2147483647", false, "-2147483648 -2147483647", Variant(-2147483647)},
    };
    for (const auto& c : cases) {
        // Put back before each case, since the first one expects 99 to survive a loop that makes
        // no pass.
        I->Value = Variant(99);
        Script.RootStatement->Clear();
        Script.RootStatement->Add(For(Main, I, c.From, c.To, c.Downto, {Log(Main, "i")}));
        EXPECT_EQ(Run().toStdString(), c.Log) << c.From;
        EXPECT_TRUE(I->Value == c.After) << c.From;
    }
}

// The body overwrites i with 10, yet the passes still log 1, 2 and 3. The loop therefore counts
// apart from the variable and writes the next value into it before each pass.
TEST_F(TStatements, PascalForLoopKeepsItsOwnCount)
{
    // for i := 1 to 3 do begin Log(i); i := 10 end
    Script.RootStatement->Add(For(Main, I, "1", "3", false, {Log(Main, "i"), Let(Main, I, "10")}));
    EXPECT_EQ(Run(), QStringLiteral("1 2 3"));
    // The whole 32-bit range, left by break.
    Script.RootStatement->Clear();
    // From -2147483648 to 2147483647 there are 4294967296 passes, one more than an unsigned 32-bit
    // number can hold, so a count kept in 32 bits would wrap to 0. The break in the third pass
    // keeps the test short.
    Script.RootStatement->Add(For(Main, I, "unminus 2147483647 - 1", "2147483647", false,
                                  {Log(Main, "i"), If(Main, "i = unminus 2147483646", {new TkvBreakStmt(Main, String(), String())})}));
    EXPECT_EQ(Run(), QStringLiteral("-2147483648 -2147483647 -2147483646"));
    // The loop itself has to lower the flag, because Run does not.
    EXPECT_FALSE(Script.BreakRequested);
}

TEST_F(TStatements, BasicForLoop)
{
    const struct {
        const char* From;
        const char* To;
        const char* Step;
        const char* Log;
    } cases[] = {
        {"1", "2", "0.5", "1 1.5 2"},
        {"3", "1", "unminus 1", "3 2 1"},
        {"1", "3", nullptr, "1 2 3"},
        {"2", "1", nullptr, ""},
    };
    for (const auto& c : cases) {
        Script.RootStatement->Clear();
        auto* loop = new TkvVbForStmt(Main, QStringLiteral("1:1"), String());
        loop->FromValue = Expr(Main, QString::fromLatin1(c.From));
        loop->ToValue = Expr(Main, QString::fromLatin1(c.To));
        // A null StepValue stands for a step of 1.
        loop->StepValue = c.Step ? Expr(Main, QString::fromLatin1(c.Step)) : nullptr;
        // The loop counts in the Variant r, since the Integer i could not hold 1.5.
        loop->LoopVar = R;
        loop->Add(Log(Main, "r"));
        Script.RootStatement->Add(loop);
        EXPECT_EQ(Run().toStdString(), c.Log) << c.From << " " << (c.Step ? c.Step : "");
    }
}

// A continue skips the rest of the body but not the step block. With i at 1 the log is skipped and
// the step makes it 2. If the step were skipped too, i would stay 1 and the loop would never end.
TEST_F(TStatements, CForLoopRunsTheStepAfterContinue)
{
    // for (i = 0; i < 3; i++) { if (i == 1) continue; Log(i); }
    auto* loop = new TkvCppForStmt(Main, QStringLiteral("1:1"), String());
    loop->InitBlock->Add(Let(Main, I, "0"));
    loop->Test = Expr(Main, QStringLiteral("i < 3"));
    loop->StepBlock->Add(Let(Main, I, "i + 1"));
    loop->Add(If(Main, "i = 1", {new TkvContinueStmt(Main, String(), String())}));
    loop->Add(Log(Main, "i"));
    Script.RootStatement->Add(loop);
    EXPECT_EQ(Run(), QStringLiteral("0 2"));
    EXPECT_FALSE(Script.ContinueRequested);
}

// Break and continue sit inside an if block, so the request has to pass through that block up to
// the loop. Passes 1 and 3 log i, pass 2 is cut short by continue, and pass 4 logs 'out' and
// leaves. The 'after' line shows that the break ends the loop and not the block around it.
TEST_F(TStatements, WhileAndRepeatWithBreakAndContinueInNestedBlocks)
{
    // i := 0; while True do begin i := i + 1; if i = 2 then continue;
    //   if i = 4 then begin Log('out'); break end; Log(i) end; Log('after')
    Script.RootStatement->Add(Let(Main, I, "0"));
    auto* loop = new TkvWhileStmt(Main, QStringLiteral("1:1"), String());
    loop->Test = Expr(Main, QStringLiteral("True"));
    loop->Add(Let(Main, I, "i + 1"));
    loop->Add(If(Main, "i = 2", {new TkvContinueStmt(Main, String(), String())}));
    loop->Add(If(Main, "i = 4", {Log(Main, "'out'"), new TkvBreakStmt(Main, String(), String())}));
    loop->Add(Log(Main, "i"));
    Script.RootStatement->Add(loop);
    Script.RootStatement->Add(Log(Main, "'after'"));
    EXPECT_EQ(Run(), QStringLiteral("1 3 out after"));

    // Without Inverse the loop runs until the test is true, with it as long as the test is true.
    // Both forms check after the pass, so i >= 3 and the inverse i < 3 each stop once 3 is logged.
    for (bool inverse : {false, true}) {
        Script.RootStatement->Clear();
        Script.RootStatement->Add(Let(Main, I, "0"));
        auto* repeat = new TkvRepeatStmt(Main, QStringLiteral("1:1"), String());
        repeat->Add(Let(Main, I, "i + 1"));
        repeat->Add(Log(Main, "i"));
        repeat->Test = Expr(Main, inverse ? QStringLiteral("i < 3") : QStringLiteral("i >= 3"));
        repeat->Inverse = inverse;
        Script.RootStatement->Add(repeat);
        EXPECT_EQ(Run(), QStringLiteral("1 2 3"));
    }
}

// The value 2 fits both selectors and must log only 'low', so the search ends at the first match.
// The value 5 falls in the range of the second one, and 10 fits neither and goes to the else part.
TEST_F(TStatements, CaseRunsTheFirstMatchingSelectorOrTheElsePart)
{
    auto* statement = new TkvCaseStmt(Main, QStringLiteral("1:1"), String());
    statement->Selector = Expr(Main, QStringLiteral("i"));
    auto addSelector = [&](std::initializer_list<TkvCustomVariable*> labels, const char* text) {
        auto* selector = new TkvCaseSelector(Main, String(), String());
        selector->Labels = new TkvSetExpression;
        for (TkvCustomVariable* label : labels)
            selector->Labels->Add(label);
        selector->Add(Log(Main, text));
        statement->Add(selector);
    };
    addSelector({Arg(Main, Variant(1)), Arg(Main, Variant(2))}, "'low'");
    // A null label between two others marks a range, here 2 to 9.
    addSelector({Arg(Main, Variant(2)), nullptr, Arg(Main, Variant(9))}, "'mid'");
    statement->ElseBlock->Add(Log(Main, "'other'"));
    Script.RootStatement->Add(statement);
    const std::pair<int, const char*> cases[] = {{2, "low"}, {5, "mid"}, {10, "other"}};
    for (const auto& [value, expected] : cases) {
        I->Value = Variant(value);
        EXPECT_EQ(Run(), QString::fromLatin1(expected));
    }
}

// The exit is nested in an if inside a loop. It has to end both and skip the statement after the
// loop, while the main block goes on behind the call.
TEST_F(TStatements, ExitLeavesOnlyTheProcedure)
{
    TkvProcVariable* proc = Proc(Main, QStringLiteral("P"));
    TkvScript* local = proc->LocalScript;
    local->RootStatement->Add(For(local, I, "1", "5", false,
                                  {Log(local, "i"), If(local, "i = 2", {new TkvExitStmt(local, String(), String())})}));
    local->RootStatement->Add(Log(local, "'unreached'"));
    Script.RootStatement->Add(CallProc(Main, proc));
    Script.RootStatement->Add(Log(Main, "'main'"));
    EXPECT_EQ(Run(), QStringLiteral("1 2 main"));
    // Run lowers only the main script's flag, so the call has to leave the procedure's own flag
    // lowered.
    EXPECT_FALSE(local->ExitRequested);
}

// The handler part can read the class name and the message of the caught exception, and the script
// continues after the try. A C++ exception from outside the platform's classes is not caught by
// the script and reaches the caller of Run.
TEST_F(TStatements, TryExceptCatchesPlatformExceptionsOnly)
{
    auto* guarded = new TkvTryStmt(Main, QStringLiteral("1:1"), String());
    guarded->HandlesExcept = true;
    guarded->Add(Call(Main, Path(Main, {TStep(Script.Find(QStringLiteral("Fail")), {Arg(Main, Variant("bad input"))})})));
    guarded->Add(Log(Main, "'unreached'"));
    guarded->HandlerBlock->Add(Log(Main, "ExceptionClassName"));
    guarded->HandlerBlock->Add(Log(Main, "ExceptionMessage"));
    Script.RootStatement->Add(guarded);
    Script.RootStatement->Add(Log(Main, "'after'"));
    EXPECT_EQ(Run(), QStringLiteral("EConvertError bad input after"));

    // Clear empties the guarded part only. The handler part and HandlesExcept stay as they were,
    // so the second run tests the same try with another failure.
    guarded->Clear();
    guarded->Add(Call(Main, Path(Main, {Script.Find(QStringLiteral("Crash"))})));
    EXPECT_THROW(Run(), std::runtime_error);
}

// HandlesExcept keeps its default here, which makes the handler block a finally part. It has to
// run although an exit is already pending, and that exit must still hold afterwards: with flag
// true, 'after' is not logged. With flag false only the exit inside the finally part occurs, and
// it is dropped at the end of that part, so 'after' is logged.
TEST_F(TStatements, FinallyRunsOnEveryWayOutAndKeepsAnEarlierExit)
{
    TkvProcVariable* proc = Proc(Main, QStringLiteral("P"));
    TkvScript* local = proc->LocalScript;
    auto* guarded = new TkvTryStmt(local, QStringLiteral("1:1"), String());
    guarded->Add(If(local, "flag", {new TkvExitStmt(local, String(), String())}));
    guarded->Add(Log(local, "'body'"));
    guarded->HandlerBlock->Add(Log(local, "'finally'"));
    // An exit inside the finally part lasts only for that part.
    guarded->HandlerBlock->Add(new TkvExitStmt(local, String(), String()));
    guarded->HandlerBlock->Add(Log(local, "'unreached'"));
    local->RootStatement->Add(guarded);
    local->RootStatement->Add(Log(local, "'after'"));
    Script.RootStatement->Add(CallProc(Main, proc));

    Flag->Value = Variant(true);
    EXPECT_EQ(Run(), QStringLiteral("finally"));
    Flag->Value = Variant(false);
    EXPECT_EQ(Run(), QStringLiteral("body finally after"));

    guarded->Clear();
    guarded->Add(Call(local, Path(local, {TStep(Script.Find(QStringLiteral("Fail")), {Arg(local, Variant("x"))})})));
    EXPECT_THROW(Run(), EConvertError);
    // Run threw before it could fetch the log, so the log is read here. It shows that the finally
    // part ran before the exception went on.
    EXPECT_EQ(Script.TakeLog(), QStringLiteral("finally"));
}

// Both handler statements must run in full while a continue or break is pending, and the request
// must take effect afterwards. Passes 1 and 2 each log "a b". The final 2 shows that the break
// survived the finally part, as a third pass would have left 3.
TEST_F(TStatements, FinallyRunsWholeAfterBreakAndContinue)
{
    // for i := 1 to 3 do try if i = 1 then continue; if i = 2 then break
    //   finally Log('a'); Log('b') end; Log(i)
    auto* guarded = new TkvTryStmt(Main, QStringLiteral("1:1"), String());
    guarded->Add(If(Main, "i = 1", {new TkvContinueStmt(Main, String(), String())}));
    guarded->Add(If(Main, "i = 2", {new TkvBreakStmt(Main, String(), String())}));
    guarded->HandlerBlock->Add(Log(Main, "'a'"));
    guarded->HandlerBlock->Add(Log(Main, "'b'"));
    Script.RootStatement->Add(For(Main, I, "1", "3", false, {guarded}));
    Script.RootStatement->Add(Log(Main, "i"));
    EXPECT_EQ(Run(), QStringLiteral("a b a b 2"));
}

// The hook is called with a statement's position before that statement runs. Terminating at 4:1
// therefore still records 4:1, but neither that statement nor the next one logs anything.
TEST_F(TStatements, LineHookRunsBeforeEachStatementAndTerminateStopsTheOneItWasCalledFor)
{
    QStringList lines;
    Script.OnRunLine = [&](TkvScript* sender, const String& unit, const String& pos) {
        // A question mark is added when the sender or the unit name is not the expected one, which
        // makes the comparison of the list fail.
        lines << pos + (sender == &Script && unit.isEmpty() ? QString() : QStringLiteral("?"));
        if (pos == QStringLiteral("4:1"))
            sender->Terminate();
    };
    Script.RootStatement->Add(Log(Main, "1", "1:1"));
    Script.RootStatement->Add(If(Main, "True", {Log(Main, "2", "2:5")}));
    Script.RootStatement->Add(Log(Main, "3", "3:1"));
    Script.RootStatement->Add(Log(Main, "4", "4:1"));
    Script.RootStatement->Add(Log(Main, "5", "5:1"));
    EXPECT_EQ(Run(), QStringLiteral("1 2 3"));
    // The position 1:1 appears twice because the first log and the if statement both carry it. The
    // statement inside the if is reported separately as 2:5.
    EXPECT_EQ(lines, (QStringList{"1:1", "1:1", "2:5", "3:1", "4:1"}));

    // A procedure's statements reach the hook of the main script.
    lines.clear();
    TkvProcVariable* proc = Proc(Main, QStringLiteral("P"));
    proc->LocalScript->RootStatement->Add(Log(proc->LocalScript, "'p'", "9:3"));
    Script.RootStatement->Clear();
    Script.RootStatement->Add(CallProc(Main, proc));
    Script.OnRunLine = [&](TkvScript* sender, const String&, const String& pos) {
        lines << pos + (sender == proc->LocalScript ? QStringLiteral("L") : QString());
    };
    EXPECT_EQ(Run(), QStringLiteral("p"));
    EXPECT_EQ(lines, (QStringList{"1:1", "9:3L"}));
}

// No loop takes this break, so its request is still pending when the procedure ends. It must not
// outlive the call, or the second run would stop before logging both letters.
TEST_F(TStatements, StrayBreakDoesNotShortenTheNextCall)
{
    // procedure P; begin Log('a'); Log('b'); if flag then break end;
    TkvProcVariable* proc = Proc(Main, QStringLiteral("P"));
    TkvScript* local = proc->LocalScript;
    local->RootStatement->Add(Log(local, "'a'"));
    local->RootStatement->Add(Log(local, "'b'"));
    local->RootStatement->Add(If(local, "flag", {new TkvBreakStmt(local, String(), String())}));
    Script.RootStatement->Add(CallProc(Main, proc));
    Flag->Value = Variant(true);
    EXPECT_EQ(Run(), QStringLiteral("a b"));
    Flag->Value = Variant(false);
    EXPECT_EQ(Run(), QStringLiteral("a b"));
}

// All levels of the recursion share one LocalScript and so its flags. R(1) logs 1 and calls R(0),
// which logs 0 twice and ends with a break outside its loop. If that request leaked out, the
// caller's loop would stop after "1 0 0". The second 1 also shows that n is restored after the
// inner call.
TEST_F(TStatements, StrayBreakOfARecursiveCallDoesNotEndTheCallersLoop)
{
    // procedure R(n: Integer); var k: Integer;
    // begin for k := 1 to 2 do begin Log(n); if n > 0 then R(n - 1) end; if n = 0 then break end;
    TkvProcVariable* proc = Proc(Main, QStringLiteral("R"), {{"n", "Integer"}});
    TkvScript* local = proc->LocalScript;
    TkvVariable* k = Var(local, QStringLiteral("k"), QStringLiteral("Integer"));
    local->RootStatement->Add(For(local, k, "1", "2", false,
                                  {Log(local, "n"), If(local, "n > 0", {CallProc(local, proc, {Expr(local, QStringLiteral("n - 1"))})})}));
    local->RootStatement->Add(If(local, "n = 0", {new TkvBreakStmt(local, String(), String())}));
    Script.RootStatement->Add(CallProc(Main, proc, {Arg(Main, Variant(1))}));
    EXPECT_EQ(Run(), QStringLiteral("1 0 0 1 0 0"));
}

// Recursion without an end has to stop at the call depth limit with an exception that the script's
// own try can handle.
TEST_F(TStatements, EndlessRecursionIsACatchableError)
{
    TkvProcVariable* proc = Proc(Main, QStringLiteral("Forever"), {{"n", "Integer"}});
    TkvScript* local = proc->LocalScript;
    local->RootStatement->Add(CallProc(local, proc, {Expr(local, QStringLiteral("n + 1"))}));
    auto* guarded = new TkvTryStmt(Main, QStringLiteral("1:1"), String());
    guarded->HandlesExcept = true;
    guarded->Add(CallProc(Main, proc, {Arg(Main, Variant(0))}));
    guarded->HandlerBlock->Add(Log(Main, "ExceptionMessage"));
    Script.RootStatement->Add(guarded);
    EXPECT_EQ(Run(), SCallDepthExceeded);
    EXPECT_FALSE(proc->Executing);
    // Each level passes n + 1, so after the unwinding the parameter must read 0 again, the
    // argument of the outermost call, and not the value of the deepest level.
    EXPECT_TRUE(static_cast<TkvParamItem*>(proc->Params(0))->Value == Variant(0));
}

// Each level of the recursion sits at the bottom of an expression as deep as allowed, which makes
// every call as costly in stack as possible. The call limit must still be reached before the
// native stack runs out.
TEST_F(TStatements, CallDepthLimitWithEveryLevelInADeepExpression)
{
    // function Deep(n: Integer): Integer;
    // begin Result := Deep(n + 1) + 1 + 1 + ... end;  (a tree of the deepest kind)
    TkvProcVariable* deep = Proc(Main, QStringLiteral("Deep"), {{"n", "Integer"}}, QStringLiteral("Integer"));
    TkvScript* local = deep->LocalScript;
    auto* sum = new TkvExpression(local);
    sum->AddDesignator(Path(local, {TStep(deep, {Expr(local, QStringLiteral("n + 1"))})}));
    // Starting at 1 leaves room for the call itself, so the operands add up to
    // kvMaxExpressionDepth. Finish returning an empty text confirms that this depth is still
    // accepted.
    for (Integer i = 1; i < kvMaxExpressionDepth; ++i) {
        sum->AddOperator(QStringLiteral("+"));
        sum->AddOperand(Variant(1));
    }
    EXPECT_EQ(sum->Finish(), String());
    local->RootStatement->Add(Assign(local, Path(local, {deep->Target}), sum));

    auto* guarded = new TkvTryStmt(Main, QStringLiteral("1:1"), String());
    guarded->HandlesExcept = true;
    guarded->Add(Let(Main, R, "0"));
    guarded->Add(Assign(Main, Path(Main, {R}), Expr(Main, QStringLiteral("Deep"))));
    guarded->HandlerBlock->Add(Log(Main, "ExceptionMessage"));
    Script.RootStatement->Add(guarded);
    // The expression above names Deep without arguments, so the starting value of n is set by
    // hand.
    static_cast<TkvParamItem*>(deep->Params(0))->Value = Variant(0);
    EXPECT_EQ(Run(), SCallDepthExceeded);
}

// The probe is called from inside P and notes which scope is active at that moment. The scope is
// recorded only when MainProgram is set, hence null in the first run and P's local script in the
// second. It must be null again once the call has returned.
TEST_F(TStatements, ProcedureCallRecordsTheActiveScopeOfTheMainProgram)
{
    TkvProcVariable* proc = Proc(Main, QStringLiteral("P"), {{"n", "Integer"}});
    TkvScript* seen = nullptr;
    TkvMethodHelper* probe = Script.AddMethod(QStringLiteral("procedure Probe"), [&](TObject*, TClass, const String&, TkvMethodHelper*) {
        seen = Script.ActiveScope;
        return Variant();
    });
    proc->LocalScript->RootStatement->Add(Call(proc->LocalScript, Path(proc->LocalScript, {probe})));
    Script.RootStatement->Add(CallProc(Main, proc, {Arg(Main, Variant(1))}));

    Run();
    EXPECT_EQ(seen, nullptr);
    Script.MainProgram = true;
    Run();
    EXPECT_EQ(seen, proc->LocalScript);
    EXPECT_EQ(Script.ActiveScope, nullptr);
}

TEST_F(TStatements, TerminateReachesTheLocalScriptsOfProcedures)
{
    TkvProcVariable* proc = Proc(Main, QStringLiteral("P"));
    Script.Terminate();
    EXPECT_TRUE(Script.Terminated && Script.ExitRequested);
    EXPECT_TRUE(proc->LocalScript->Terminated && proc->LocalScript->ExitRequested);
    // A terminated loop body stops at once and the loop ends by the exit flag.
    Script.RootStatement->Add(For(Main, I, "1", "3", false, {Log(Main, "i")}));
    // Executed directly, because Run would lower the flags that Terminate has just raised.
    Script.RootStatement->Execute();
    EXPECT_EQ(Script.TakeLog(), String());
}
