// Limits that ordinary programs must not meet: long operator chains, deep
// nesting and recursion, values too large for memory, and reals that have
// no integer.
#include "ScriptRunSupport.h"
#include "kv_iconst.h"

#include <QElapsedTimer>

#include <limits>

using namespace kvtest;

namespace {

// Chain("1", 3) gives "1 + 1 + 1": there is one operator fewer than there are terms, and no
// brackets.
String Chain(const String& Term, Integer Terms)
{
    QStringList terms;
    for (Integer i = 0; i < Terms; ++i)
        terms << Term;
    return terms.join(QStringLiteral(" + "));
}

String Nested(Integer Depth)
{
    return QStringLiteral("(").repeated(Depth) + u'1' + QStringLiteral(")").repeated(Depth);
}

// Runs Source and gives what it printed, or the message of the error that
// ended it.
String Outcome(TRunner& Runner, const String& Source)
{
    // The class name goes in front of the message, as in "EOutOfMemory: Out of memory", so a test
    // can tell the kind of error as well as its text.
    try {
        return Runner.Printed(Source);
    } catch (const Exception& e) {
        return e.ClassName() + QStringLiteral(": ") + e.Message();
    }
}

// Depth(n) needs n + 1 nested calls and returns n. Each call keeps n in its local k and compares
// the two after the inner call, so locals shared or overwritten between levels would show up as
// -1.
const char* const Recursion = "function Depth(n: Integer): Integer;\n"
                              "var k: Integer;\n"
                              "begin\n"
                              "  k := n;\n"
                              "  if n = 0 then Result := 0 else Result := Depth(n - 1) + 1;\n"
                              "  if k <> n then Result := -1;\n"
                              "end;\n";

// Restores the host's value size limit however a test ends.
struct TSizeLimit {
    // The old limit is read while the member is initialised, before the body sets the new one. The
    // limit is global to the process, so the object has to live as long as the test needs the
    // smaller value.
    explicit TSizeLimit(Int64 Bytes) : Saved(kvMaxValueSize()) { kvSetMaxValueSize(Bytes); }
    ~TSizeLimit() { kvSetMaxValueSize(Saved); }
    Int64 Saved;
};

} // namespace

TEST(ScriptLimits, LongOperatorChainsAreNoNesting)
{
    TRunner runner;
    EXPECT_EQ(runner.Printed(QStringLiteral("begin Print(") + Chain(QStringLiteral("1"), 100000) + QStringLiteral(") end.")),
              u"100000");
    // The result has 2 * 100000 characters, and the two from position 199999 are the last 'ab', so
    // neither end of the chain was lost.
    EXPECT_EQ(runner.Printed(QStringLiteral("var s: String; begin s := ") + Chain(QStringLiteral("'ab'"), 100000)
                             + QStringLiteral("; Print(Length(s)); Print(Copy(s, 199999, 2)) end.")),
              u"200000 ab");
    // A chain of mixed operators and priorities, each evaluated left to right.
    EXPECT_EQ(runner.Printed(QStringLiteral("begin Print(") + Chain(QStringLiteral("2 * 3 - 1"), 3000)
                             + QStringLiteral(" = 15000) end.")),
              u"True");
    // Without both operands of an operator the chain is refused, not run.
    EXPECT_FALSE(runner.Compile(QStringLiteral("begin Print(") + Chain(QStringLiteral("1"), 1000) + QStringLiteral(" + 'x') end.")));
    EXPECT_EQ(runner.Script.LastErrorText, SIncompatibleTypes);
}

TEST(ScriptLimits, RealNestingIsLimited)
{
    TRunner runner;
    EXPECT_EQ(runner.Printed(QStringLiteral("begin Print(") + Nested(300) + QStringLiteral(") end.")), u"1");
    // The limit is tested from both sides, one level below and one above it. The depth of 10000
    // shows that far deeper input ends in an ordinary compile error too.
    const struct {
        String Expression;
        bool Compiles;
    } cases[] = {
        {Nested(kvMaxExpressionDepth - 1), true},
        {Nested(kvMaxExpressionDepth + 1), false},
        {Nested(10000), false},
        // Calls inside arguments and set constructors nest as brackets do.
        {QStringLiteral("Length(").repeated(300) + QStringLiteral("'a'") + QStringLiteral(")").repeated(300), true},
        {QStringLiteral("Length(").repeated(kvMaxExpressionDepth + 1) + QStringLiteral("'a'")
             + QStringLiteral(")").repeated(kvMaxExpressionDepth + 1),
         false},
        {QStringLiteral("1 in [").repeated(kvMaxExpressionDepth + 1) + u'1' + QStringLiteral("]").repeated(kvMaxExpressionDepth + 1),
         false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(runner.Compile(QStringLiteral("begin Print(") + c.Expression + QStringLiteral(") end.")), c.Compiles)
            << c.Expression.left(40).toStdString();
        // A refusal only counts if nesting was the reason; any other compile error would hide a
        // limit that does not work.
        if (!c.Compiles) {
            EXPECT_EQ(runner.Script.LastErrorText, SNestingTooDeep);
        }
    }
}

TEST(ScriptLimits, RecursionAsDeepAsTheCallLimit)
{
    TRunner runner;
    const String program = QString::fromLatin1(Recursion);
    // The depth of 9000 has to work without any error, so this and the call limit must be kept in
    // step if the limit is ever lowered.
    EXPECT_EQ(runner.Printed(program + QStringLiteral("begin Print(Depth(1000)); Print(Depth(9000)) end.")), u"1000 9000");
    // After the caught error n still holds 7 and Depth(3) works, which shows that the failed calls
    // were unwound and no longer count towards the limit.
    EXPECT_EQ(runner.Printed(program
                             + QStringLiteral("var n: Integer;\n"
                                              "begin\n"
                                              "  n := 7;\n"
                                              "  try Print(Depth(100000)) except Print(ExceptionMessage) end;\n"
                                              "  Print(n); Print(Depth(3))\n"
                                              "end.")),
              SCallDepthExceeded + QStringLiteral(" 7 3"));
    // Through the host's entry points as well.
    Variant result;
    // Depth(kvMaxCallDepth - 1) needs exactly kvMaxCallDepth nested calls, the most that are
    // allowed. The call below needs two more and must fail.
    runner.Script.CallFunction(QStringLiteral("Depth"), VarArrayOf({Variant(kvMaxCallDepth - 1)}), result);
    EXPECT_TRUE(result == Variant(kvMaxCallDepth - 1));
    try {
        runner.Script.CallFunction(QStringLiteral("Depth"), VarArrayOf({Variant(kvMaxCallDepth + 1)}), result);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), SCallDepthExceeded);
    }
    // This also runs after a failed call, so the host's entry points have to leave the depth
    // counter as they found it.
    EXPECT_TRUE(runner.Script.Evaluate(QStringLiteral("Depth(5000)")) == Variant(5000));
}

TEST(ScriptLimits, AllocationFailuresAreScriptErrors)
{
    TRunner runner;
    // Too large for the value size limit, and for any memory.
    EXPECT_THROW(runner.Compile(QStringLiteral("var a: array[1..2000000000] of Integer; begin end.")), EOutOfMemory);
    // The three dimensions make 10^15 elements, a product that does not fit in 32 bits. A wrapped
    // size could look small enough to pass.
    EXPECT_THROW(runner.Compile(QStringLiteral("var a: array[1..100000, 1..100000, 1..100000] of Integer; begin end.")),
                 EOutOfMemory);

    // Forty doublings would need 2^40 characters, so the limit has to stop the loop long before
    // its end.
    const String doubling = QStringLiteral("var s: String; i: Integer;\n"
                                           "begin s := 'x'; for i := 1 to 40 do s := s + s; Print(Length(s)) end.");
    EXPECT_EQ(Outcome(runner, doubling), u"EOutOfMemory: Out of memory");
    // The doubling that fails must leave s as it was: 134217728 is 2^27, the length after 27
    // successful rounds, and the script can go on using it.
    EXPECT_EQ(runner.Printed(QStringLiteral("var s: String; i: Integer;\n"
                                            "begin\n"
                                            "  s := 'x';\n"
                                            "  try for i := 1 to 40 do s := s + s except Print(ExceptionClassName) end;\n"
                                            "  Print(Length(s) = 134217728)\n"
                                            "end.")),
              u"EOutOfMemory True");

    // A limit of 1 MB: strings of 1 MB pass, of 2 MB do not.
    const TSizeLimit limit(1 << 20);
    // Nineteen doublings give 2^19 = 524288 characters, which at two bytes each is exactly the
    // limit. Anything added to that has to fail.
    const String halfLimit = QStringLiteral("var s, t: String; i: Integer;\n"
                                            "begin s := 'x'; for i := 1 to 19 do s := s + s; %1 end.");
    EXPECT_EQ(Outcome(runner, halfLimit.arg(QStringLiteral("Print(Length(s))"))), u"524288");
    // The sum is stored over its own operand, then in another variable, and last built from three
    // operands. Each form has to check the size for itself.
    EXPECT_EQ(Outcome(runner, halfLimit.arg(QStringLiteral("s := s + s"))), u"EOutOfMemory: Out of memory");
    EXPECT_EQ(Outcome(runner, halfLimit.arg(QStringLiteral("t := s + s"))), u"EOutOfMemory: Out of memory");
    EXPECT_EQ(Outcome(runner, halfLimit.arg(QStringLiteral("t := s + 'x' + s"))), u"EOutOfMemory: Out of memory");
    // At four bytes an element this array would take only 400000 bytes. It is refused because the
    // limit counts the storage of script values, which is larger.
    EXPECT_THROW(runner.Compile(QStringLiteral("var a: array[1..100000] of Integer; begin end.")), EOutOfMemory);
    // Format's padding is refused before it is made: a width or precision
    // of 524288 characters passes, one more does not.
    const String format = QStringLiteral("begin Print(Length(Format(%1))) end.");
    EXPECT_EQ(Outcome(runner, format.arg(QStringLiteral("'%524288d', [1]"))), u"524288");
    // The size comes in turn from the width, the precision, a width taken from the arguments, and
    // plain text plus padding: 2 + 524287 is again 524289, so the whole result counts and not just
    // one field.
    for (const char* args : {"'%524289d', [1]", "'%.524289d', [1]", "'%*x', [524289, 1]", "'ab%524287s', ['']"})
        EXPECT_EQ(Outcome(runner, format.arg(QString::fromLatin1(args))), u"EOutOfMemory: Out of memory") << args;
}

TEST(ScriptLimits, RealsWithoutAnIntegerRaiseInvalidOp)
{
    TRunner runner;
    // The variable is a Variant, so it takes each real unchanged and the conversion happens only
    // where the script uses it.
    runner.Host([&runner] {
        runner.Script.AddVariable(QStringLiteral("r"), QStringLiteral("Variant"), Variant());
    });
    // Besides the explicit calls these are places where a real turns into an integer unasked: an
    // assignment, an array or string index, a loop bound and an argument. Each of them has to
    // refuse the value.
    const char* const uses[] = {
        "Print(Trunc(r))",
        "Print(IntToStr(r))",
        "begin i := r; Print(a[i]) end",
        "Print(a[r])",
        "Print(s[r])",
        "for i := 1 to r do Print(i)",
        "Print(Copy(s, r, 1))",
    };
    // Two are too large for 64 bits and three have no integer value at all. Converting such a
    // double directly is undefined in C++, so the range has to be checked first.
    const double values[] = {1e300, -1e300, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const char* use : uses) {
        const String program = QStringLiteral("var a: array[1..3] of Integer; s: String; i: Integer;\n"
                                              "begin s := 'abc'; %1 end.")
                                   .arg(QString::fromLatin1(use));
        for (const double value : values) {
            runner.Script.SetVariable(QStringLiteral("r"), Variant(value));
            EXPECT_EQ(Outcome(runner, program), u"EInvalidOp: Invalid floating point operation") << use << ' ' << value;
        }
        // A real that has an integer is rounded half to even.
        runner.Script.SetVariable(QStringLiteral("r"), Variant(2.5));
        // 2.5 becomes 2, which is a valid index for both a and s. Only the absence of the
        // conversion error is checked, since the output differs from use to use.
        EXPECT_NE(Outcome(runner, program), u"EInvalidOp: Invalid floating point operation") << use;
    }
    // An index needs 32 bits; Trunc gives 64.
    runner.Script.SetVariable(QStringLiteral("r"), Variant(4294967296.0));
    // The value is 2^32. Cut down to 32 bits it would turn into 0, and the error would be about
    // the index and not the number.
    EXPECT_EQ(Outcome(runner, QStringLiteral("var s: String; begin s := 'abc'; Print(s[r]) end.")),
              u"EInvalidOp: Invalid floating point operation");
    EXPECT_EQ(runner.Printed(QStringLiteral("begin Print(Trunc(r)) end.")), u"4294967296");
    runner.Script.SetVariable(QStringLiteral("r"), Variant(2.5));
    // The index 2.5 is rounded to 2 and picks b, while Trunc cuts the fraction off and also gives
    // 2.
    EXPECT_EQ(runner.Printed(QStringLiteral("var s: String; begin s := 'abc'; Print(s[r]); Print(Trunc(r)) end.")), u"b 2");
}

TEST(ScriptLimits, HostEventsComeAnIntervalApart)
{
    // The clock the loops look at is coarse: a gap may read a little short.
    constexpr qint64 slack = 10;
    TRunner runner;
    QElapsedTimer clock;
    clock.start();
    QList<qint64> calls;
    // The fourth call throws, which is the only way out of this endless loop. The exception has to
    // pass through the engine and reach the caller of Run.
    runner.Script.OnEvents = [&](TkvScript*) {
        calls << clock.elapsed();
        if (calls.size() == 4)
            throw EkvScriptStopped();
    };
    EXPECT_THROW(runner.Run(QStringLiteral("var i: Integer; begin while True do i := i + 1 end.")), EkvScriptStopped);
    ASSERT_EQ(calls.size(), 4);
    // Four calls leave three gaps to measure. Only a lower bound is checked, because a busy
    // machine may delay a call for any length of time.
    for (qsizetype i = 1; i < calls.size(); ++i)
        EXPECT_GE(calls[i] - calls[i - 1], kvEventInterval - slack) << i;
}

// A program that never ends lets the host's events through, and ends when
// the host stops it there, whatever its except parts do.
TEST(ScriptLimits, RunawayProgramsEndWhenTheHostStopsThem)
{
    // The programs run without end or for far too long. F(60) has no loop and is only 61 calls
    // deep, so the depth limit never stops it, but it makes 2^61 - 1 calls; the events must
    // therefore come through calls as well as loops.
    const struct {
        const char* Language;
        const char* Source;
    } cases[] = {
        {"PascalScript", "begin while True do ; end."},
        {"PascalScript", "begin repeat until False end."},
        {"PascalScript", "begin while True do try while True do ; except Print(ExceptionMessage) end end."},
        {"PascalScript", "procedure F(n: Integer); begin if n > 0 then begin F(n - 1); F(n - 1) end end;\n"
                         "begin F(60) end."},
        {"PascalScript", "var i: Integer; begin for i := 1 to 2147483647 do ; end."},
        {"C++Script", "{ while (true) {} }"},
        {"C++Script", "int i; { for (i = 0; i >= 0; i++) {} }"},
        {"BasicScript", "WHILE True\nWEND"},
        {"BasicScript", "DIM i\nFOR i = 1 TO 2147483647\nNEXT"},
        {"JScript", "while (true) {}"},
        {"JScript", "for (var i = 0; i >= 0; i++) {}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source);
        TRunner runner;
        runner.Script.SetSyntaxType(QString::fromLatin1(c.Language));
        Integer calls = 0;
        // The first two calls return normally, so the program must carry on after an event before
        // the third one stops it.
        runner.Script.OnEvents = [&calls](TkvScript*) {
            if (++calls == 3)
                throw EkvScriptStopped();
        };
        EXPECT_EQ(Outcome(runner, QString::fromLatin1(c.Source)), u"EkvScriptStopped: Script stopped by the user");
        // One program prints in its except part and would then start its outer loop again. Empty
        // output shows that the stop passes through the script's handlers without running them.
        EXPECT_EQ(runner.Output, QStringList());
    }
}
