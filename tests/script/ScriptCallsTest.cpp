// Script procedure calls and the operators on their fast paths: recursive
// calls put back every local, operands keep their order of evaluation, and
// Integer arithmetic widens as the Variant operators do.
#include "ScriptRunSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>

#if defined(__x86_64__) && !defined(__AVX__)
#include <cpuid.h>
#endif

using namespace kvtest;

namespace {

// A program in one of the languages and what it prints.
struct TPrinting {
    const char* Language;
    const char* Source;
    const char* Printed;
};

void ExpectEachPrints(std::initializer_list<TPrinting> Cases)
{
    for (const TPrinting& c : Cases) {
        TRunner runner;
        runner.Script.SetSyntaxType(QString::fromLatin1(c.Language));
        EXPECT_EQ(runner.Printed(QString::fromUtf8(c.Source)), QString::fromUtf8(c.Printed)) << c.Source;
    }
}

} // namespace

TEST(ScriptCalls, RecursionPutsBackEveryLocal)
{
    // More locals than the call keeps beside it without the heap, two of
    // them strings, each checked after the inner call.
    TRunner runner;
    EXPECT_EQ(runner.Printed(QStringLiteral(
                  "function Walk(n: Integer; s: String): String;\n"
                  "var a, b, c, d, e: Integer; t: String;\n"
                  "begin\n"
                  "  a := n; b := n * 2; c := n * 3; d := n * 4; e := n * 5; t := s + IntToStr(n);\n"
                  "  if n > 0 then Result := Walk(n - 1, t) else Result := '';\n"
                  "  Result := Result + '|' + IntToStr(a + b + c + d + e) + t + s;\n"
                  "end;\n"
                  "begin Print(Walk(3, 'x')) end.")),
              QStringLiteral("|0x3210x321|15x321x32|30x32x3|45x3x"));
}

TEST(ScriptCalls, RecursionPutsBackLocalArrays)
{
    // Each call changes its own copy of the array; the caller's elements
    // are read after the inner call.
    TRunner runner;
    EXPECT_EQ(runner.Printed(QStringLiteral(
                  "function Depth(n: Integer): String;\n"
                  "var a: array[1..2] of Integer;\n"
                  "begin\n"
                  "  a[1] := n; a[2] := n * 10;\n"
                  "  if n > 0 then Result := Depth(n - 1) else Result := '';\n"
                  "  Result := Result + IntToStr(a[1] + a[2]) + ',';\n"
                  "end;\n"
                  "begin Print(Depth(2)) end.")),
              QStringLiteral("0,11,22,"));
}

TEST(ScriptCalls, RecursiveCallsKeepTheirOwnValuesOfEveryKind)
{
    // Each call's parameters, locals and Result, whether numbers, texts or
    // Empty, and whatever the kind the next call passes: a Result read
    // before it is set (it holds the caller's), a parameter that changes
    // kind from call to call, an exception caught halfway down, var
    // parameters, a nested function reading its outer function's local, and
    // a recursion stopped by the depth limit, after which calls run again.
    ExpectEachPrints({
        {"PascalScript",
         "function F(n: Integer): Variant;\n"
         "begin\n"
         "  Print('[' + VarToStr(Result) + ']');\n"
         "  if n > 0 then begin Result := 'r' + IntToStr(n); Result := VarToStr(F(n - 1)) + VarToStr(Result) end\n"
         "  else Result := n * 0.5;\n"
         "end;\n"
         "begin Print(F(3)); Print(F(1)) end.\n",
         "[] [r3] [r2] [r1] 0r1r2r3 [0r1r2r3] [r1] 0r1"},
        {"PascalScript",
         "function G(v: Variant; n: Integer): String;\n"
         "begin\n"
         "  if n = 0 then Result := VarToStr(v)\n"
         "  else if n mod 2 = 0 then Result := G('s' + IntToStr(n), n - 1) + ',' + VarToStr(v)\n"
         "  else Result := G(n * 1.5, n - 1) + ',' + VarToStr(v);\n"
         "end;\n"
         "begin Print(G(7, 4)); Print(G('x', 3)) end.\n",
         "1.5,s2,4.5,s4,7 1.5,s2,4.5,x"},
        {"PascalScript",
         "function H(n: Integer): String;\n"
         "var k: Variant;\n"
         "begin\n"
         "  k := 'k' + IntToStr(n);\n"
         "  if n = 3 then RaiseException('stop ' + k);\n"
         "  try\n"
         "    Result := H(n + 1) + ' ' + k;\n"
         "  except\n"
         "    Result := VarToStr(k) + ': ' + ExceptionMessage;\n"
         "  end;\n"
         "  if n = 2 then Result := Result + ' k=' + k;\n"
         "end;\n"
         "begin Print(H(0)); Print(H(0)) end.\n",
         "k2: stop k3 k=k2 k1 k0 k2: stop k3 k=k2 k1 k0"},
        {"PascalScript",
         "procedure Sum(n: Integer; var total: Variant; var path: String);\n"
         "var own: String;\n"
         "begin\n"
         "  own := IntToStr(n);\n"
         "  if n > 0 then begin\n"
         "    total := total + n; path := path + own; Sum(n - 1, total, path); path := path + own;\n"
         "  end;\n"
         "end;\n"
         "var t: Variant; p: String;\n"
         "begin t := 0; p := ''; Sum(4, t, p); Print(t); Print(p); t := 0.5; Sum(2, t, p); Print(t) end.\n",
         "10 43211234 3.5"},
        {"PascalScript",
         "function Outer(n: Integer): String;\n"
         "var depth: String;\n"
         "  function Inner(m: Integer): String;\n"
         "  begin\n"
         "    if m = 0 then Result := depth else Result := Inner(m - 1) + IntToStr(m);\n"
         "  end;\n"
         "begin\n"
         "  depth := 'd' + IntToStr(n);\n"
         "  if n > 0 then Result := Outer(n - 1) + ';' + Inner(n) else Result := Inner(0);\n"
         "end;\n"
         "begin Print(Outer(2)) end.\n",
         "d0;d11;d212"},
        {"JScript",
         "function Echo(s, n) { if (n == 0) return s; return Echo(s + \"-\", n - 1) + \",\" + s; }\n"
         "function Num(v, n) { if (n == 0) return v; return Num(v * 2, n - 1) + v; }\n"
         "Print(Echo(\"a\", 3));\n"
         "Print(Num(1.5, 3));\n"
         "Print(Num(7, 2));\n",
         "a---,a--,a-,a 22.5 49"},
        {"BasicScript",
         "FUNCTION Mix(v AS Variant, n AS Integer) AS String\n"
         "  IF n = 0 THEN RETURN VarToStr(v)\n"
         "  IF n = 2 THEN RETURN Mix(\"t\" & IntToStr(n), n - 1) & \",\" & VarToStr(v)\n"
         "  RETURN Mix(n + 0.25, n - 1) & \",\" & VarToStr(v)\n"
         "END FUNCTION\n"
         "\n"
         "Print(Mix(9, 3))\n",
         "1.25,t2,3.25,9"},
        {"C++Script",
         "int Deep(int n) { if (n == 0) return 0; return Deep(n - 1) + 1; }\n"
         "{ try { Print(Deep(20000)); } except { Print(ExceptionMessage); } Print(Deep(30)); }\n",
         "Call depth limit exceeded 30"},
    });
}

TEST(ScriptCalls, OperandsAreReadInSourceOrder)
{
    // The left operand is read before the call on the right changes it; a
    // call on the left sees the value the right operand reads afterwards.
    const char* declarations = "var g: Integer;\n"
                               "function SetG(v: Integer): Integer; begin g := v; Result := v end;\n";
    const struct {
        const char* Body;
        const char* Printed;
    } cases[] = {
        {"g := 1; Print(g + SetG(5))", "6"},
        {"g := 1; Print(g - SetG(5))", "-4"},
        {"g := 1; Print(g < SetG(5))", "True"},
        {"g := 1; Print(SetG(5) + g)", "10"},
        {"g := 7; Print(g * 2 + SetG(1) + g)", "16"},
    };
    for (const auto& c : cases) {
        TRunner runner;
        const String source = QString::fromUtf8(declarations) + QStringLiteral("begin ") + QString::fromUtf8(c.Body)
            + QStringLiteral(" end.");
        EXPECT_EQ(runner.Printed(source), QString::fromUtf8(c.Printed)) << c.Body;
    }
}

TEST(ScriptCalls, IntegerOperatorsWidenAndCompareLikeVariants)
{
    const struct {
        const char* Expression;
        const char* Printed;
    } cases[] = {
        {"i + 1", "2147483648"},
        {"-i - 2", "-2147483649"},
        {"i - 1 < i", "True"},
        {"i >= i", "True"},
        {"i <= i - 1", "False"},
        {"i > 1.5", "True"},
        {"1 = 1.0", "True"},
        {"2 <> 2", "False"},
    };
    for (const auto& c : cases) {
        TRunner runner;
        const String source = QStringLiteral("var i: Integer; begin i := 2147483647; Print(")
            + QString::fromUtf8(c.Expression) + QStringLiteral(") end.");
        EXPECT_EQ(runner.Printed(source), QString::fromUtf8(c.Printed)) << c.Expression;
    }
}

TEST(ScriptCalls, NumbersOnTheirFastPathsGiveWhatTheVariantOperatorsGive)
{
    // Compound sums, div, mod, products, steps and counting loops of
    // Integers and Doubles, at the Integer range's edges, mixed with
    // Extended values, and on a Variant that later holds a text.
    ExpectEachPrints({
        {"PascalScript",
         "var i, j: Integer; begin i := 2147483647; i := i + 1; Print(i);"
         " i := -2147483647 - 1; j := -1; i := i + j; Print(i) end.",
         "2147483648 -2147483649"},
        {"PascalScript",
         "var i, j: Integer; begin i := -2147483647 - 1; j := -1;"
         " Print(i div j); Print(i mod j); Print(i div 7); Print(i mod 7);"
         " i := -10; Print(i mod 7); Print(i div 7); j := -7; Print(10 mod j); Print(10 div j) end.",
         "2147483648 0 -306783378 -2 -3 -1 3 -1"},
        {"PascalScript",
         "var i: Integer; f: Extended; v: Variant; begin v := 1; v := v + 0.5; Print(v);"
         " f := 1.5; i := 2; f := f + i; Print(f); Print(i * f); Print(i / 4);"
         " f := 0.1; f := f + 0.2; Print(f); f := 2.5; Print(f * f); Print(Sqrt(2) * Sin(1));"
         " f := 1e308; f := f + f; Print(f) end.",
         "1.5 3.5 7 0.5 0.3 6.25 1.19001967905877 INF"},
        {"PascalScript",
         "var v: Variant; begin v := 1; v := v + 2; Print(v); v := '1'; v := v + 2; Print(v);"
         " v := 'a'; v := v + 'b'; Print(v) end.",
         "3 3 ab"},
        {"PascalScript", "var i: Integer; begin for i := 2147483646 to 2147483647 do Print(i) end.",
         "2147483646 2147483647"},
        {"BasicScript",
         "DIM i AS Integer, s AS Integer\nFOR i = 2147483646 TO 2147483647\nPrint(i)\nNEXT\nPrint(i)\n"
         "FOR i = 3 TO 1 STEP -1\nPrint(i)\nNEXT\ns = 10\ns = s + 2147483647\nPrint(s)",
         "2147483646 2147483647 2147483647 3 2 1 2147483657"},
        {"C++Script",
         "int i; float f; Variant v;\n{ i = 2147483647; i++; Print(i); i = -2147483647 - 1; i--; Print(i);"
         " f = 1.5; f++; Print(f); v = \"1\"; v++; Print(v);"
         " for (i = 2147483646; i <= 2147483647; i++) Print(i); Print(i); }",
         "2147483648 -2147483649 2.5 2 2147483646 2147483647 2147483648"},
    });
}

TEST(ScriptCalls, ComparisonsDecideBranchesAsTheyPrint)
{
    // Operands held in variables and constants: a branch tests them without
    // a value in between, and must agree with the value printed.
    const struct {
        const char* Expression;
        const char* Printed;
    } cases[] = {
        {"i < 4", "True yes"},   {"i > 3", "False no"},  {"i <= 3", "True yes"},  {"i >= 4", "False no"},
        {"i = 3", "True yes"},   {"i <> 3", "False no"}, {"x < i", "True yes"},   {"i = 3.0", "True yes"},
        {"v < 'c'", "True yes"}, {"v = 'b'", "True yes"}, {"v > 'b'", "False no"}, {"i >= x", "True yes"},
    };
    for (const auto& c : cases) {
        TRunner runner;
        const String e = QString::fromUtf8(c.Expression);
        const String source = QStringLiteral("var i: Integer; x: Extended; v: Variant;\n"
                                             "begin i := 3; x := 2.5; v := 'b'; Print(")
            + e + QStringLiteral("); if ") + e + QStringLiteral(" then Print('yes') else Print('no') end.");
        EXPECT_EQ(runner.Printed(source), QString::fromUtf8(c.Printed)) << c.Expression;
    }
}

TEST(ScriptCalls, TextsAddedToAVariantVariableKeepOtherHoldersApart)
{
    // s grows in place; t keeps the text it was given, the sum uses s as it
    // was before the call on the right changed it, and a number is added
    // the way the Variant operators add it.
    TRunner runner;
    runner.Script.SetSyntaxType(QStringLiteral("JScript"));
    EXPECT_EQ(runner.Printed(QStringLiteral("var s = \"a\", t = \"\", u = \"1\";\n"
                                            "function Change() { s = \"z\"; return \"b\"; }\n"
                                            "s = s + \"b\"; s = s + s; t = s; s = s + \"c\";\n"
                                            "s = s + Change(); u = u + 2;\n"
                                            "Print(s); Print(t); Print(u);")),
              QStringLiteral("ababcb abab 3"));
}

TEST(ScriptCalls, ReturnSetsTheResultAndLeavesOnlyItsOwnFunction)
{
    // A return inside a loop inside try/finally leaves the loop and the
    // function after the finally part; a return in a called function does
    // not end its caller; a return whose value fails keeps the old result
    // and does not leave, so the except part runs and the code after it.
    TRunner runner;
    runner.Script.SetSyntaxType(QStringLiteral("C++Script"));
    EXPECT_EQ(runner.Printed(QStringLiteral(
                  "int zero;\n"
                  "int Inner(int n) { return n * 10; }\n"
                  "int Find(int limit) {\n"
                  "  int i;\n"
                  "  try {\n"
                  "    for (i = 1; i < 100; i++) { if (i == limit) return Inner(i) + 1; }\n"
                  "  } finally { Print(\"finally \" + IntToStr(i)); }\n"
                  "  return -1;\n"
                  "}\n"
                  "int Failing() {\n"
                  "  Result = 7;\n"
                  "  try { return 1 div zero; } except { Print(\"caught\"); }\n"
                  "  Print(\"after \" + IntToStr(Result));\n"
                  "  return Result + 1;\n"
                  "}\n"
                  "{ Print(Find(3)); Print(Find(200)); Print(Failing()); }")),
              QStringLiteral("finally 3 31 finally 100 -1 caught after 7 8"));
}

TEST(ScriptCalls, StatementsAfterALeavingIfRunOnlyWhenItDoesNotLeave)
{
    // The statements after an if whose then part returns, breaks or
    // continues run when its test fails, in order, under try/finally and
    // after an else part, and after any other if whatever its test; the
    // line hook sees each statement once, in order. Code after a return
    // never runs but is still checked.
    TRunner runner;
    runner.Script.SetSyntaxType(QStringLiteral("C++Script"));
    ASSERT_TRUE(runner.Compile(QStringLiteral(
        "int Classify(int n) {\n"                             // 1
        "  if (n < 0) return -1;\n"                           // 2
        "  if (n == 0) return 0; else Print(\"pos\");\n"      // 3
        "  if (n < 5) Print(\"small\"); Print(\"after\");\n"   // 4
        "  return 1;\n"                                       // 5
        "}\n"                                                 // 6
        "int SumOdd() {\n"                                    // 7
        "  int i, sum = 0;\n"                                 // 8
        "  for (i = 0; i < 100; i++) {\n"                     // 9
        "    if (i % 2 == 0) continue;\n"                     // 10
        "    if (i > 5) break;\n"                             // 11
        "    sum = sum + i;\n"                                // 12
        "  }\n"                                               // 13
        "  return sum;\n"                                     // 14
        "}\n"                                                 // 15
        "int Guarded(int n) {\n"                              // 16
        "  try { if (n > 0) return n; Print(\"none\"); }\n"   // 17
        "  finally { Print(\"fin\"); }\n"                     // 18
        "  return -n;\n"                                      // 19
        "}\n"                                                 // 20
        "{ Print(Classify(-5)); Print(Classify(0)); Print(Classify(3)); Print(SumOdd());\n" // 21
        "  Print(Guarded(2)); Print(Guarded(-3)); }")));     // 22
    QStringList lines;
    runner.Script.OnRunLine = [&](TkvScript*, const String&, const String& pos) {
        const String line = pos.section(u':', 0, 0);
        if (line == QStringLiteral("3") || line == QStringLiteral("4") || line == QStringLiteral("12"))
            lines << line;
    };
    runner.Script.Execute();
    EXPECT_EQ(Str(runner.Output.join(u' ')), "-1 0 pos small after 1 9 fin 2 none fin 3");
    EXPECT_EQ(Str(lines.join(u' ')), "3 3 3 3 4 4 4 12 12 12");

    // A statement that can never run is still compiled.
    EXPECT_FALSE(runner.Compile(QStringLiteral("int F() { return 1; Nowhere(); }\n{ F(); }")));
}

TEST(ScriptCalls, EvaluateReachesTheRunningProcedureAlsoWhenItRanBeforeTheFirstExecute)
{
    // The procedure runs once from the host before the script is a main
    // program; a run afterwards still tells Evaluate where the locals are.
    TRunner runner;
    ASSERT_TRUE(runner.Compile(QStringLiteral("function F(a: Integer): Integer;\nvar loc: Integer;\n"
                                              "begin\n  loc := a * 10;\n  Result := loc\nend;\n"
                                              "begin Print(F(4)) end.")));
    Variant result;
    runner.Script.CallFunction(QStringLiteral("F"), VarArrayOf({Variant(1)}), result);
    EXPECT_EQ(result.AsInteger(), 10);
    QStringList seen;
    runner.Script.OnRunLine = [&](TkvScript*, const String&, const String& pos) {
        if (pos.startsWith(QStringLiteral("5:")))
            seen << VarToStr(runner.Script.Evaluate(QStringLiteral("loc + a")));
    };
    runner.Script.Execute();
    EXPECT_EQ(Str(seen.join(u' ')), "44");
}

#if defined(__x86_64__) && !defined(__AVX__)
namespace {

// Whether the processor reports the upper halves of the AVX registers as
// in use; false where it cannot tell.
bool UpperHalvesInUse()
{
    unsigned eax, ebx, ecx, edx;
    if (!__builtin_cpu_supports("avx") || !__get_cpuid_count(0xd, 1, &eax, &ebx, &ecx, &edx) || !(eax & 4))
        return false;
    unsigned low, high;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    return low & 4;
}

void UseUpperHalves()
{
    asm volatile("vpcmpeqd %%ymm0, %%ymm0, %%ymm0" ::: "xmm0");
}

} // namespace

TEST(ScriptCalls, HostCodeLeavesNoUpperVectorHalvesInUse)
{
    // Host code that ends with the upper halves in use (Qt's string hashing
    // does) would make every SSE instruction of the script pay a penalty.
    if (!__builtin_cpu_supports("avx"))
        GTEST_SKIP() << "no AVX";
    UseUpperHalves();
    if (!UpperHalvesInUse())
        GTEST_SKIP() << "the processor does not report the registers' state";
    TRunner runner;
    runner.Host([&runner] {
        runner.Script.AddMethod(QStringLiteral("function InUse: Boolean"),
                                [](TObject*, TClass, const String&, TkvMethodHelper*) { return Variant(UpperHalvesInUse()); });
        runner.Script.AddMethod(QStringLiteral("procedure UseThem"), [](TObject*, TClass, const String&, TkvMethodHelper*) {
            UseUpperHalves();
            return Variant();
        });
    });
    runner.Compile(QStringLiteral("begin Print(InUse); UseThem; Print(InUse) end."));
    UseUpperHalves();
    runner.Script.Execute();
    EXPECT_EQ(runner.Output.join(u' '), QStringLiteral("False False"));
}
#endif
