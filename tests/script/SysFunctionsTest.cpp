// The built-in functions every script has, called from PascalScript.
#include "ScriptRunSupport.h"
#include "kv_isysrtti.h"

#include "ComObj.h"
#include "Math.h"
#include "ShowMessage.h"

using namespace kvtest;

namespace {

// What Source prints, or the class and message of the error that ends it.
String Outcome(TRunner& Runner, const String& Source)
{
    // An exception is turned into text here, so a case can expect a failure in the same column as
    // normal output. Anything printed before the error is dropped, because the catch branch
    // returns only the class and message. An exception not derived from Exception still leaves the
    // function.
    try {
        return Runner.Printed(Source);
    } catch (const Exception& e) {
        return e.ClassName() + QStringLiteral(": ") + e.Message();
    }
}

// Both strings are decoded as UTF-8, so cases may hold Chinese text and umlauts directly.
struct TCase {
    const char* Program; // statements between begin and end
    const char* Printed;
};

// Wraps each program in a shared var section, which is why cases use s, i, y, m, d, h and v
// without declaring them. One runner serves all cases of a call, so a case must set its variables
// itself. Values from several Print calls are expected with one space between them, as in "13 5 7
// 250".
void Check(TRunner& Runner, std::initializer_list<TCase> Cases)
{
    for (const TCase& c : Cases) {
        const String source = QStringLiteral("var s: String; i, y, m, d, h: Integer; v: Variant;\nbegin\n")
            + QString::fromUtf8(c.Program) + QStringLiteral("\nend.");
        // EXPECT rather than ASSERT lets the remaining cases run after a failure, and the program
        // text tells which one failed.
        EXPECT_EQ(Outcome(Runner, source), QString::fromUtf8(c.Printed)) << c.Program;
    }
}

} // namespace

// Nine thousand million does not fit in 32 bits, so that case needs the 64-bit path. Dates are
// converted to text and back and compared with each other, which keeps the expected results free
// of the date format in force. Variant type 7 is varDate.
TEST(SysFunctions, Conversions)
{
    TRunner runner;
    Check(runner, {
                      {"Print(IntToStr(42) + FloatToStr(1.5))", "421.5"},
                      {"Print(VarToStr(Null) + '|')", "|"},
                      {"Print(StrToInt(' 12') + 1)", "13"},
                      {"Print(StrToInt64('9000000000') + 1)", "9000000001"},
                      {"Print(StrToFloat('2.5') * 2)", "5"},
                      {"Print(StrToInt('x'))", "EConvertError: 'x' is not a valid integer value"},
                      {"Print(DateToStr(StrToDate(DateToStr(EncodeDate(2024, 2, 29)))) = DateToStr(EncodeDate(2024, 2, 29)))",
                       "True"},
                      {"Print(VarType(StrToDateTime(DateTimeToStr(EncodeDate(2024, 2, 29)))))", "7"},
                  });
}

// Doubling s nine times gives 512 characters, yet Format returns 255, because a string argument is
// cut at that length. The value 2.25 with one decimal gives 2.3, so the half is rounded away from
// zero. The underscore in the mask comes out as a blank.
TEST(SysFunctions, Formatting)
{
    TRunner runner;
    Check(runner, {
                      {"Print(Format('%d-%s-%.1f', [7, 'a', 2.25]))", "7-a-2.3"},
                      {"s := 'x'; for i := 1 to 9 do s := s + s; Print(Length(Format('%s', [s])))", "255"},
                      {"Print(FormatFloat('0.00', 3.14159))", "3.14"},
                      {"Print(FormatMaskText('(000)_000-0000;0;*', '5551234567'))", "(555) 123-4567"},
                      {"Print(FormatDateTime('yyyy-mm-dd hh:nn', EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 0, 0)))",
                       "2024-02-29 13:05"},
                  });
}

// The decoded parts are packed into one number: 2024 * 10000 + 2 * 100 + 29 = 20240229. DayOfWeek
// counts from Sunday as 1, so that Thursday is 5. 1900 is divisible by 100 but not by 400 and is
// no leap year. Month 0 yields 0 days, while 13 and -1 raise a range error.
TEST(SysFunctions, DatesAndTimes)
{
    TRunner runner;
    Check(runner, {
                      {"DecodeDate(EncodeDate(2024, 2, 29), y, m, d); Print(y * 10000 + m * 100 + d)", "20240229"},
                      {"DecodeTime(EncodeTime(13, 5, 7, 250), y, m, d, h); Print(y); Print(m); Print(d); Print(h)",
                       "13 5 7 250"},
                      {"Print(DayOfWeek(EncodeDate(2024, 2, 29)))", "5"},
                      {"Print(IsLeapYear(2000)); Print(IsLeapYear(1900))", "True False"},
                      {"Print(DaysInMonth(2000, 2)); Print(DaysInMonth(1900, 2)); Print(DaysInMonth(2000, 0))", "29 28 0"},
                      {"Print(DaysInMonth(2000, 13))", "ERangeError: Range check error"},
                      {"Print(DaysInMonth(2000, -1))", "ERangeError: Range check error"},
                      {"Print(EncodeDate(2023, 2, 29))", "EConvertError: Invalid argument to date encode"},
                  });
    // A fixed clock makes exact comparison possible: day 45351 plus 0.75, which is 18:00. The
    // fraction 0.75 has an exact binary form, so Time can be compared with =.
    SetClockForTesting([] { return TDateTime(45351.75); });
    Check(runner, {{"Print(Now = 45351.75); Print(Date = 45351); Print(Time = 0.75)", "True True True"}});
    // The clock is not part of the runner, so the override has to be removed before other tests
    // ask for the time.
    SetClockForTesting(nullptr);
}

TEST(SysFunctions, Strings)
{
    TRunner runner;
    // Positions count from 1 and are forgiving: Copy from 0 starts at the first character, Insert
    // at -3 goes to the front and at 99 to the end, and Delete past the end changes nothing. Trim
    // removes the tab but keeps Chr(12288), which also shields the two blanks after it, leaving 4
    // characters. Chr wraps at 65536, so 65536 + 66 gives B. SetLength on an array sets the upper
    // bound to the length minus one: 1..3 with length 5 becomes 1..4, hence 4 elements.
    Check(runner, {
                      {"Print(Length('abc')); Print(Length(VarArrayCreate([1, 5], varVariant)))", "3 5"},
                      {"Print(Copy('abcdef', 2, 3) + Copy('abc', 0, 2) + Copy('abc', 2, 0) + '|')", "bcdab|"},
                      {"Print(Pos('cd', 'abcdef')); Print(Pos('x', 'abc')); Print(Pos('', 'abc'))", "3 0 0"},
                      {"s := 'abcdef'; Delete(s, 2, 3); Print(s); DeleteStr(s, 2, 10); Print(s); Delete(s, 5, 1); Print(s)",
                       "aef a a"},
                      {"s := 'abc'; Insert('XY', s, 2); Print(s); Insert('<', s, -3); Insert('>', s, 99); Print(s)",
                       "aXYbc <aXYbc>"},
                      {"Print(Uppercase('äbc') + Lowercase('ÄBC'))", "ÄBCäbc"},
                      {"Print(Length(Trim(Chr(12288) + '  a' + #9)))", "4"},
                      {"Print(NameCase('HELLO WORLD  twO'))", "Hello World  Two"},
                      {"Print(CompareText('abc', 'ABD') < 0); Print(CompareText('äbc', 'ÄBC'))", "True 0"},
                      {"Print(Chr(65) + Chr(65536 + 66)); Print(Ord('中')); Print(Ord(''))", "AB 20013 0"},
                      {"s := 'ab'; SetLength(s, 4); Print(s + '|'); SetLength(s, 1); Print(s)", "ab  | a"},
                      {"v := VarArrayCreate([1, 3], varVariant); v[3] := 'c'; SetLength(v, 5); Print(Length(v)); Print(v[3])",
                       "4 c"},
                      {"v := VarArrayCreate([0, 2, 0, 1], varVariant); v[1, 1] := 'k'; SetLength(v, 2); Print(v[1, 1])", "k"},
                      {"v := 3; SetLength(v, 2)", "EVariantInvalidOpError: Invalid variant operation"},
                  });
}

TEST(SysFunctions, Mathematics)
{
    TRunner runner;
    // Round takes halves to the even neighbour, and Trunc cuts toward zero. Results are varInteger
    // (3) while they fit in 32 bits and varInt64 (20) beyond that, as for 1e10; 1e300 fits neither
    // and raises. Int and Abs give a varDouble (5) even for whole results.
    Check(runner, {
                      {"Print(Round(2.5)); Print(Round(3.5)); Print(Round(-2.5)); Print(Trunc(-2.7))", "2 4 -2 -2"},
                      {"Print(VarType(Round(2.5))); Print(VarType(Round(1e10))); Print(VarType(Trunc(-1e10)))", "3 20 20"},
                      {"Print(Int(3.7)); Print(VarType(Int(3.7))); Print(Frac(2.25))", "3 5 0.25"},
                      {"Print(Abs(-2)); Print(VarType(Abs(-2))); Print(Sqrt(16))", "2 5 4"},
                      {"Print(Sin(0) + Cos(0) + ArcTan(0) + Tan(0) + Exp(0) + Ln(1))", "2"},
                      {"Print(Pi)", "3.14159265358979"},
                      {"Print(Round(1e300))", "EInvalidOp: Invalid floating point operation"},
                  });
}

TEST(SysFunctions, Other)
{
    TRunner runner;
    // The Inc and Dec chain runs 1, 2, 7, 6, 4, covering both the default step and a given one.
    // Types 256, 3 and 1 are varString, varInteger and varNull.
    Check(runner, {
                      {"i := 1; Inc(i); Inc(i, 5); Dec(i); Dec(i, 2); Print(i)", "4"},
                      {"try RaiseException('boom') except Print(ExceptionClassName + ' ' + ExceptionMessage) end",
                       "Exception boom"},
                      {"Print(ValidInt('12')); Print(ValidInt('x')); Print(ValidFloat('1.5')); Print(ValidDate('x'))",
                       "True False True False"},
                      {"Print(VarType('a')); Print(VarType(1)); Print(VarType(Null))", "256 3 1"},
                      {"v := VarArrayCreate([1, 2, 0, 2], varVariant); v[2, 2] := 5; Print(v[2, 2])", "5"},
                  });
    QStringList shown;
    // The handler holds a reference to the local list, so it must be cleared before the test
    // returns. The messages go to the handler and not to the printed output, which stays empty.
    SetShowMessageHandler([&shown](const String& Msg) { shown << Msg; });
    Check(runner, {{"ShowMessage(1.5); ShowMessage('完成')", ""}});
    SetShowMessageHandler(nullptr);
    EXPECT_EQ(shown, QStringList({QStringLiteral("1.5"), QStringLiteral(u"完成")}));

    // The script asks for the class in lower case, so this also checks that lookup ignores case.
    // Type 9 is varDispatch.
    RegisterOleObject(QStringLiteral("Script.Test"), [] { return std::make_shared<TDispatchObject>(); });
    Check(runner, {{"v := CreateOleObject('script.test'); Print(VarType(v))", "9"},
                   {"v := CreateOleObject('No.Such.Object')", "EOleSysError: Invalid class string"}});
    UnregisterOleObject(QStringLiteral("Script.Test"));

    // Seeding again with the same number must repeat the sequence. Both runs draw three numbers,
    // and only the third is printed as a value, so equal output means equal third draws.
    SetRandSeed(7);
    const String first = runner.Printed(QStringLiteral("begin Print(Random < 1); Print(Random >= 0); Print(Random) end."));
    SetRandSeed(7);
    EXPECT_EQ(runner.Printed(QStringLiteral("begin Print(Random < 1); Print(Random >= 0); Print(Random) end.")), first);
    EXPECT_TRUE(first.startsWith(QStringLiteral("True True ")));
}

TEST(SysFunctions, RegisteredWithTheirDeclarationsAndCategories)
{
    TRunner runner;
    const struct {
        const char* Name;
        const char* Syntax;
        const char* Category;
    } cases[] = {
        {"Format", "function Format(Fmt: String; Args: array): String", "ctFormat"},
        {"DecodeTime", "procedure DecodeTime(Time: TDateTime; var Hour, Min, Sec, MSec: Word)", "ctDate"},
        {"DeleteStr", "procedure DeleteStr(var s: String; from, count: Integer)", "ctString"},
        {"Int", "function Int(e: Extended): Integer", "ctMath"},
        {"Inc", "procedure Inc(var i: Integer; incr: Integer = 1)", "ctOther"},
        {"StrToInt64", "function StrToInt64(s: String): Integer", "ctConv"},
    };
    // Syntax must match the registered declaration to the letter, including Int, declared as
    // Integer though it returns a double. The cast gives null both for a missing name and for an
    // item that is no method, and the ASSERT stops before that pointer is used.
    for (const auto& c : cases) {
        const auto* method = dynamic_cast<TkvMethodHelper*>(runner.Script.FindLocal(QString::fromLatin1(c.Name)));
        ASSERT_NE(method, nullptr) << c.Name;
        EXPECT_EQ(method->Syntax, QString::fromLatin1(c.Syntax));
        EXPECT_EQ(method->Category, QString::fromLatin1(c.Category));
        EXPECT_EQ(method->Description, QString::fromLatin1(c.Name));
        EXPECT_EQ(method->AddedBy, kvRTTIStamp);
    }
}
