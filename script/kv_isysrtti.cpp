/*
 * Supplies a script with its built-in types, constants, variables and functions. The
 * TkvSysFunctions constructor fills the script from static tables, and nothing else here runs
 * until a script calls a function. Each entry of Functions pairs a declaration in script syntax
 * with a C++ function, which AddFunctions wraps in a lambda. A call then passes the method helper
 * to that function, which reads arguments by zero-based index and returns a Variant; a procedure
 * returns an empty one after storing its var arguments with SetParam. The indexes in the function
 * bodies must therefore follow the parameter order of the declarations.
 */
#include "kv_isysrtti.h"
#include "kv_iinterpreter_p.h"

#include "ComObj.h"
#include "MaskUtils.h"
#include "Math.h"
#include "ShowMessage.h"
#include "kv_itools.h"

#include <bit>
#include <cmath>

// Each function reads its arguments from the method helper it is called
// through and writes by-reference arguments back there.
namespace {

using TFunction = Variant (*)(TkvMethodHelper* Call);

Variant Param(TkvMethodHelper* Call, Integer Index)
{
    return Call->GetParam(Index);
}

String TextParam(TkvMethodHelper* Call, Integer Index)
{
    return Call->GetParam(Index).AsString();
}

// For arguments that are handled as 32-bit integers; functions that need the wider value, such as
// FnIntToStr and FnChr, pass Param to kvToInt64 instead.
Integer IntParam(TkvMethodHelper* Call, Integer Index)
{
    return kvToInteger(Call->GetParam(Index));
}

double RealParam(TkvMethodHelper* Call, Integer Index)
{
    // Doubles and Integers, the everyday arguments, are read here.
    const Variant value = Call->GetParam(Index);
    // Here Bits is the raw 64-bit pattern of the double, so it is reinterpreted; a numeric
    // conversion would turn 1.0 into 4607182418800017408.
    if (value.VType() == varDouble)
        return std::bit_cast<double>(value.Bits());
    // For an Integer, Bits is the number itself, so this time a numeric conversion is needed.
    if (value.VType() == varInteger)
        return double(value.Bits());
    return value.AsDouble();
}

// An Integer when the value fits 32 bits, else an Int64.
Variant IntegerValue(Int64 Value)
{
    // Keeps whole results in the smaller type where possible: 2147483647 stays an Integer,
    // 2147483648 becomes an Int64. FnRound and FnTrunc return through here.
    if (Value >= INT32_MIN && Value <= INT32_MAX)
        return Variant(Integer(Value));
    return Variant(Value);
}

// ---------------------------------------------------------------------------
// Conversion.

Variant FnIntToStr(TkvMethodHelper* C) { return Variant(IntToStr(kvToInt64(Param(C, 0)))); }
Variant FnFloatToStr(TkvMethodHelper* C) { return Variant(FloatToStr(RealParam(C, 0))); }
Variant FnDateToStr(TkvMethodHelper* C) { return Variant(DateToStr(TDateTime(RealParam(C, 0)))); }
Variant FnTimeToStr(TkvMethodHelper* C) { return Variant(TimeToStr(TDateTime(RealParam(C, 0)))); }
Variant FnDateTimeToStr(TkvMethodHelper* C) { return Variant(DateTimeToStr(TDateTime(RealParam(C, 0)))); }
Variant FnVarToStr(TkvMethodHelper* C) { return Variant(VarToStr(Param(C, 0))); }
Variant FnStrToInt(TkvMethodHelper* C) { return Variant(StrToInt(TextParam(C, 0))); }
Variant FnStrToInt64(TkvMethodHelper* C) { return Variant(StrToInt64(TextParam(C, 0))); }
// The parsed value is narrowed to double, the real type the functions here return.
Variant FnStrToFloat(TkvMethodHelper* C) { return Variant(double(StrToFloat(TextParam(C, 0)))); }
// VarFromDateTime marks the result as a date, so it stays distinguishable from a plain number even
// though the script declaration says Extended.
Variant FnStrToDate(TkvMethodHelper* C) { return VarFromDateTime(StrToDate(TextParam(C, 0))); }
Variant FnStrToTime(TkvMethodHelper* C) { return VarFromDateTime(StrToTime(TextParam(C, 0))); }
Variant FnStrToDateTime(TkvMethodHelper* C) { return VarFromDateTime(StrToDateTime(TextParam(C, 0))); }

// ---------------------------------------------------------------------------
// Formatting.

Variant FnFormat(TkvMethodHelper* C)
{
    // A second argument that is not an array counts as an empty argument list. The variant is kept
    // in a local so that it outlives the Format call that uses the records made from it.
    const Variant args = Param(C, 1);
    return Variant(Format(TextParam(C, 0), VarIsArray(args) ? kvVariantToVarRecs(args) : std::vector<TVarRec>(),
                          FormatSettings, kvMaxStringLength()));
}

Variant FnFormatFloat(TkvMethodHelper* C) { return Variant(FormatFloat(TextParam(C, 0), RealParam(C, 1))); }
Variant FnFormatDateTime(TkvMethodHelper* C) { return Variant(FormatDateTime(TextParam(C, 0), TDateTime(RealParam(C, 1)))); }
Variant FnFormatMaskText(TkvMethodHelper* C) { return Variant(FormatMaskText(TextParam(C, 0), TextParam(C, 1))); }

// ---------------------------------------------------------------------------
// Date and time.

Word WordOf(TkvMethodHelper* C, Integer Index)
{
    // Keeps the low 16 bits of the argument: 65537 arrives as 1 and -1 as 65535.
    return Word(IntParam(C, Index));
}

Variant FnEncodeDate(TkvMethodHelper* C) { return VarFromDateTime(EncodeDate(WordOf(C, 0), WordOf(C, 1), WordOf(C, 2))); }

Variant FnDecodeDate(TkvMethodHelper* C)
{
    Word year, month, day;
    DecodeDate(TDateTime(RealParam(C, 0)), year, month, day);
    // Index 0 is the date, so the var parameters start at 1. They go back as Integers because
    // scripts know Word only as a name for the integer type, see AddTypes.
    C->SetParam(1, Variant(Integer(year)));
    C->SetParam(2, Variant(Integer(month)));
    C->SetParam(3, Variant(Integer(day)));
    return Variant();
}

Variant FnEncodeTime(TkvMethodHelper* C)
{
    // The result is a fraction of a day: 12, 0, 0, 0 gives 0.5.
    return VarFromDateTime(EncodeTime(WordOf(C, 0), WordOf(C, 1), WordOf(C, 2), WordOf(C, 3)));
}

Variant FnDecodeTime(TkvMethodHelper* C)
{
    Word hour, min, sec, msec;
    // Only the time of day counts: 0.5 and 2.5 both decode to 12, 0, 0, 0.
    DecodeTime(TDateTime(RealParam(C, 0)), hour, min, sec, msec);
    C->SetParam(1, Variant(Integer(hour)));
    C->SetParam(2, Variant(Integer(min)));
    C->SetParam(3, Variant(Integer(sec)));
    C->SetParam(4, Variant(Integer(msec)));
    return Variant();
}

Variant FnDate(TkvMethodHelper*) { return VarFromDateTime(Date()); }
Variant FnTime(TkvMethodHelper*) { return VarFromDateTime(Time()); }
Variant FnNow(TkvMethodHelper*) { return VarFromDateTime(Now()); }
// Days count from 1 for Sunday to 7 for Saturday.
Variant FnDayOfWeek(TkvMethodHelper* C) { return Variant(DayOfWeek(TDateTime(RealParam(C, 0)))); }
Variant FnIsLeapYear(TkvMethodHelper* C) { return Variant(IsLeapYear(WordOf(C, 0))); }

// Month 0 has no days; other months outside the year have no entry.
Variant FnDaysInMonth(TkvMethodHelper* C)
{
    const Integer month = IntParam(C, 1);
    // Tested before DaysInMonth is called, so 13 or -1 raises the error and never reaches the
    // lookup.
    if (month < 0 || month > 12)
        throw ERangeError();
    return Variant(Integer(DaysInMonth(IntParam(C, 0), month)));
}

// ---------------------------------------------------------------------------
// Strings.

Variant FnLength(TkvMethodHelper* C)
{
    const Variant value = Param(C, 0);
    // Only the first dimension counts. Bounds 0 to 4 give 5, and an empty array with bounds 0 to
    // -1 gives 0.
    if (VarIsArray(value))
        return Variant(VarArrayHighBound(value, 1) - VarArrayLowBound(value, 1) + 1);
    // Other values are measured by their text, so the number 123 has length 3. VarToStr turns Null
    // into an empty text, which gives 0.
    return Variant(Integer(VarToStr(value).size()));
}

// The substring of Count characters from the 1-based From; a start before
// the text counts from its first character.
Variant FnCopy(TkvMethodHelper* C)
{
    const Integer from = IntParam(C, 1);
    const Integer count = IntParam(C, 2);
    // A negative count is answered here because mid would take it as "up to the end". A count past
    // the end is cut by mid. For 'abcdef' with from -2 and count 3, the start becomes 1 and the
    // result is 'abc'.
    return Variant(count <= 0 ? String() : TextParam(C, 0).mid(std::max(from, 1) - 1, count));
}

Variant FnPos(TkvMethodHelper* C)
{
    const String part = TextParam(C, 0);
    // indexOf returns -1 for a missing part, so adding 1 gives both the 1-based position and 0 for
    // "not found". An empty part is handled first, since indexOf would find it at the start and
    // the result would be 1.
    return Variant(part.isEmpty() ? 0 : Integer(TextParam(C, 1).indexOf(part) + 1));
}

// Deletes Count characters from the 1-based From; nothing outside the text.
Variant FnDelete(TkvMethodHelper* C)
{
    String s = TextParam(C, 0);
    const Integer from = IntParam(C, 1);
    const Integer count = IntParam(C, 2);
    // From the start position to the end there are size - from + 1 characters, and no more are
    // removed. For 'abcdef' with from 5 and count 10 that is 2, leaving 'abcd'. A start of 0 or
    // past the end leaves the text as it was.
    if (from >= 1 && from <= s.size() && count > 0)
        s.remove(from - 1, std::min<qsizetype>(count, s.size() - from + 1));
    C->SetParam(0, Variant(s));
    return Variant();
}

// Inserts at the 1-based Pos, held to the text's start and end.
Variant FnInsert(TkvMethodHelper* C)
{
    const String part = TextParam(C, 0);
    String s = TextParam(C, 1);
    // Checked before the text grows, with the sum taken in 64 bits so that it cannot wrap.
    kvCheckStringSize(Int64(s.size()) + part.size());
    // The position size + 1 is allowed and means appending. In 'abc', position 0 is held to 1 and
    // inserts at offset 0, while position 10 is held to 4 and inserts at offset 3.
    const qsizetype at = std::clamp<qsizetype>(IntParam(C, 2), 1, s.size() + 1) - 1;
    // The target is the second parameter here, whereas FnDelete changes its first.
    C->SetParam(1, Variant(s.insert(at, part)));
    return Variant();
}

Variant FnUppercase(TkvMethodHelper* C) { return Variant(AnsiUpperCase(TextParam(C, 0))); }
Variant FnLowercase(TkvMethodHelper* C) { return Variant(AnsiLowerCase(TextParam(C, 0))); }
Variant FnTrim(TkvMethodHelper* C) { return Variant(Trim(TextParam(C, 0))); }

Variant FnNameCase(TkvMethodHelper* C)
{
    // Everything is lowered first, then the first character and each one after a space is raised.
    // Other separators start no new word: 'nEW yORK-CITY' becomes 'New York-city'.
    String s = TextParam(C, 0).toLower();
    for (qsizetype i = 0; i < s.size(); ++i)
        if (i == 0 || s[i - 1] == u' ')
            s[i] = s[i].toUpper();
    return Variant(s);
}

Variant FnCompareText(TkvMethodHelper* C) { return Variant(AnsiCompareText(TextParam(C, 0), TextParam(C, 1))); }
// Only the low 16 bits select the UTF-16 code unit, so 65 and 65601 both give 'A'.
Variant FnChr(TkvMethodHelper* C) { return Variant(String(QChar(char16_t(kvToInt64(Param(C, 0)) & 0xFFFF)))); }

Variant FnOrd(TkvMethodHelper* C)
{
    const String s = TextParam(C, 0);
    // Only the first UTF-16 code unit counts, and an empty text gives 0.
    return Variant(s.isEmpty() ? 0 : Integer(s[0].unicode()));
}

// The array with its first dimension's upper bound set to High; elements
// that still fit keep their values.
Variant ResizedArray(const Variant& Array, Integer High)
{
    const Integer dims = VarArrayDimCount(Array);
    std::vector<Integer> bounds;
    double elements = 1;
    for (Integer d = 1; d <= dims; ++d) {
        const Integer low = VarArrayLowBound(Array, d);
        // Bounds are stored as low, high pairs, so dimension d, counted from 0, has its low bound
        // at 2 * d and its high bound at 2 * d + 1. Only the first dimension takes the new upper
        // bound.
        const Integer high = d == 1 ? High : VarArrayHighBound(Array, d);
        bounds.push_back(low);
        bounds.push_back(high);
        // Counted in double so that neither a wide range nor the product overflows an integer.
        // Bounds 0 to 9 and 1 to 3 give 10 * 3 = 30; an empty dimension makes the total 0.
        elements *= std::max(0.0, double(high) - low + 1);
    }
    // Must come before either branch below allocates the new array.
    kvCheckArraySize(elements);
    // With one dimension, redimensioning a copy is enough. With more, a new array is created and
    // the common elements are copied one by one.
    if (dims == 1) {
        Variant result = Array;
        VarArrayRedim(result, High);
        return result;
    }
    // The mask strips the array flag and leaves the element type, which is what VarArrayCreate
    // expects.
    Variant result = VarArrayCreate(bounds, VarType(Array) & varTypeMask);
    // Every index of the new array that the old one also has.
    const auto count = size_t(dims);
    std::vector<Integer> index(count);
    std::vector<Integer> last(count);
    for (Integer d = 0; d < dims; ++d) {
        index[size_t(d)] = bounds[size_t(2 * d)];
        // The low bounds are the same in both arrays, so the common range ends at the smaller high
        // bound: an old 0 to 4 with a new High of 2 ends at 2, with a High of 9 at 4.
        last[size_t(d)] = std::min(bounds[size_t(2 * d + 1)], VarArrayHighBound(Array, d + 1));
    }
    // The loop below copies an element before it tests for the end, so a dimension with no common
    // index has to be caught here. A new length of 0 gives High -1, which is below a low bound of
    // 0.
    for (Integer d = 0; d < dims; ++d)
        if (index[size_t(d)] > last[size_t(d)])
            return result; // nothing fits
    // The index vector runs like an odometer with the last dimension fastest. For two dimensions
    // of 0 to 1 the order is (0,0), (0,1), (1,0), (1,1).
    for (;;) {
        VarArrayPut(result, VarArrayGet(Array, index), index);
        Integer d = dims - 1;
        // Each dimension that stands at its last index goes back to its low bound and carries into
        // the one before it.
        while (d >= 0 && index[size_t(d)] == last[size_t(d)]) {
            index[size_t(d)] = bounds[size_t(2 * d)];
            --d;
        }
        // The carry ran out of the first dimension, so every common element has been copied.
        if (d < 0)
            return result;
        ++index[size_t(d)];
    }
}

Variant FnSetLength(TkvMethodHelper* C)
{
    const Variant value = Param(C, 0);
    const Integer length = IntParam(C, 1);
    if (VarIsStr(value)) {
        const String s = value.AsString();
        // Tested before the padding below can allocate the longer text.
        kvCheckStringSize(length);
        // A longer length pads with spaces: 'abc' set to 5 becomes 'abc' and two spaces. A
        // negative length is raised to 0, because left would return the whole text for it.
        C->SetParam(0, Variant(length <= s.size() ? s.left(std::max(length, 0)) : s.leftJustified(length, u' ')));
    } else if (VarIsArray(value)) {
        // ResizedArray takes an upper bound, not a count: length 5 becomes bound 4, which is five
        // elements in an array that starts at 0.
        C->SetParam(0, ResizedArray(value, length - 1));
    } else {
        throw EVariantInvalidOpError();
    }
    return Variant();
}

// ---------------------------------------------------------------------------
// Mathematics.

Variant FnRound(TkvMethodHelper* C) { return IntegerValue(Round(RealParam(C, 0))); }
// Cuts towards zero, so -2.7 gives -2.
Variant FnTrunc(TkvMethodHelper* C) { return IntegerValue(Trunc(RealParam(C, 0))); }
// Unlike Trunc, the whole part stays a double, so a value such as 1e20, beyond the 64-bit
// integers, still has a result.
Variant FnInt(TkvMethodHelper* C) { return Variant(double(Int(RealParam(C, 0)))); }
// The fraction keeps the sign of the argument: -2.75 gives -0.75.
Variant FnFrac(TkvMethodHelper* C) { return Variant(double(Frac(RealParam(C, 0)))); }
// The std functions used here throw no C++ exception outside their domain: Sqrt(-1) and Ln(-1)
// give NaN, and Ln(0) gives minus infinity.
Variant FnSqrt(TkvMethodHelper* C) { return Variant(std::sqrt(RealParam(C, 0))); }
// The result is a double even for an Integer argument.
Variant FnAbs(TkvMethodHelper* C) { return Variant(std::fabs(RealParam(C, 0))); }
Variant FnSin(TkvMethodHelper* C) { return Variant(std::sin(RealParam(C, 0))); }
Variant FnCos(TkvMethodHelper* C) { return Variant(std::cos(RealParam(C, 0))); }
Variant FnArcTan(TkvMethodHelper* C) { return Variant(std::atan(RealParam(C, 0))); }
Variant FnTan(TkvMethodHelper* C) { return Variant(std::sin(RealParam(C, 0)) / std::cos(RealParam(C, 0))); }
Variant FnExp(TkvMethodHelper* C) { return Variant(std::exp(RealParam(C, 0))); }
Variant FnLn(TkvMethodHelper* C) { return Variant(std::log(RealParam(C, 0))); }
Variant FnPi(TkvMethodHelper*) { return Variant(double(3.1415926535897932385L)); }

// ---------------------------------------------------------------------------
// Other.

Variant FnInc(TkvMethodHelper* C)
{
    // Inc(i) with one argument works because the declaration in Functions gives incr the default
    // 1; FnDec relies on the same for decr.
    C->SetParam(0, kvAdd(Param(C, 0), Param(C, 1)));
    return Variant();
}

Variant FnDec(TkvMethodHelper* C)
{
    C->SetParam(0, Param(C, 0) - Param(C, 1));
    return Variant();
}

// Never returns a value; the exception carries the script's text as its message.
Variant FnRaiseException(TkvMethodHelper* C) { throw Exception(TextParam(C, 0)); }

Variant FnShowMessage(TkvMethodHelper* C)
{
    // VarToStr lets a value of any simple type be shown, with Null as an empty text.
    ShowMessage(VarToStr(Param(C, 0)));
    return Variant();
}

Variant FnRandomize(TkvMethodHelper*)
{
    Randomize();
    return Variant();
}

// The value lies from 0 up to, but not including, 1.
Variant FnRandom(TkvMethodHelper*) { return Variant(double(Random())); }

Variant FnValidInt(TkvMethodHelper* C)
{
    // Receives the parsed number, which is dropped; only the success of the parse is returned.
    // FnValidFloat and FnValidDate work the same way.
    Integer value;
    return Variant(TryStrToInt(TextParam(C, 0), value));
}

Variant FnValidFloat(TkvMethodHelper* C)
{
    Extended value;
    return Variant(TryStrToFloat(TextParam(C, 0), value));
}

Variant FnValidDate(TkvMethodHelper* C)
{
    TDateTime value;
    return Variant(TryStrToDate(TextParam(C, 0), value));
}

Variant FnCreateOleObject(TkvMethodHelper* C) { return CreateOleObject(TextParam(C, 0)); }

// Bounds holds a low and a high bound per dimension.
Variant FnVarArrayCreate(TkvMethodHelper* C)
{
    const Variant pairs = Param(C, 0);
    if (!VarIsArray(pairs))
        throw EVariantInvalidOpError();
    std::vector<Integer> bounds;
    double elements = 1;
    const Integer high = VarArrayHighBound(pairs, 1);
    // Takes two elements per dimension, starting at the array's own low bound. The test on i + 1
    // keeps the second read inside the array, so a last element without a partner is left out.
    for (Integer i = VarArrayLowBound(pairs, 1); i + 1 <= high; i += 2) {
        bounds.push_back(kvToInteger(VarArrayGet(pairs, i)));
        bounds.push_back(kvToInteger(VarArrayGet(pairs, i + 1)));
        // The high bound was just added and the low bound stands before it. [0, 9, 1, 3] gives 10
        // * 3 = 30 elements, counted in double as in ResizedArray.
        elements *= std::max(0.0, double(bounds.back()) - bounds[bounds.size() - 2] + 1);
    }
    // The size is checked before anything of that size is allocated.
    kvCheckArraySize(elements);
    return VarArrayCreate(bounds, TVarType(IntParam(C, 1)));
}

// For an array the code includes the varArray flag; a script gets the element type by masking it
// with varTypeMask.
Variant FnVarType(TkvMethodHelper* C) { return Variant(Integer(VarType(Param(C, 0)))); }

// The table below stores the addresses of these category names, so they must live as long as it
// does.
const String ctString = QStringLiteral("ctString");
const String ctDate = QStringLiteral("ctDate");
const String ctConv = QStringLiteral("ctConv");
const String ctFormat = QStringLiteral("ctFormat");
const String ctMath = QStringLiteral("ctMath");
const String ctOther = QStringLiteral("ctOther");

// One built-in function: its declaration as the script parser reads it, its category and the code
// behind it.
struct TFunctionEntry {
    const char* Syntax;
    const String* Category;
    TFunction Function;
};

// A new function needs a line here and nothing in AddFunctions. Two names may share one function,
// as Delete and DeleteStr do.
const TFunctionEntry Functions[] = {
    {"function IntToStr(i: Integer): String", &ctConv, FnIntToStr},
    {"function FloatToStr(e: Extended): String", &ctConv, FnFloatToStr},
    {"function DateToStr(e: Extended): String", &ctConv, FnDateToStr},
    {"function TimeToStr(e: Extended): String", &ctConv, FnTimeToStr},
    {"function DateTimeToStr(e: Extended): String", &ctConv, FnDateTimeToStr},
    {"function VarToStr(v: Variant): String", &ctConv, FnVarToStr},
    {"function StrToInt(s: String): Integer", &ctConv, FnStrToInt},
    {"function StrToInt64(s: String): Integer", &ctConv, FnStrToInt64},
    {"function StrToFloat(s: String): Extended", &ctConv, FnStrToFloat},
    {"function StrToDate(s: String): Extended", &ctConv, FnStrToDate},
    {"function StrToTime(s: String): Extended", &ctConv, FnStrToTime},
    {"function StrToDateTime(s: String): Extended", &ctConv, FnStrToDateTime},

    {"function Format(Fmt: String; Args: array): String", &ctFormat, FnFormat},
    {"function FormatFloat(Fmt: String; Value: Extended): String", &ctFormat, FnFormatFloat},
    {"function FormatDateTime(Fmt: String; DateTime: TDateTime): String", &ctFormat, FnFormatDateTime},
    {"function FormatMaskText(EditMask: string; Value: string): string", &ctFormat, FnFormatMaskText},

    {"function EncodeDate(Year, Month, Day: Word): TDateTime", &ctDate, FnEncodeDate},
    {"procedure DecodeDate(Date: TDateTime; var Year, Month, Day: Word)", &ctDate, FnDecodeDate},
    {"function EncodeTime(Hour, Min, Sec, MSec: Word): TDateTime", &ctDate, FnEncodeTime},
    {"procedure DecodeTime(Time: TDateTime; var Hour, Min, Sec, MSec: Word)", &ctDate, FnDecodeTime},
    {"function Date: TDateTime", &ctDate, FnDate},
    {"function Time: TDateTime", &ctDate, FnTime},
    {"function Now: TDateTime", &ctDate, FnNow},
    {"function DayOfWeek(aDate: TDateTime): Integer", &ctDate, FnDayOfWeek},
    {"function IsLeapYear(Year: Word): Boolean", &ctDate, FnIsLeapYear},
    {"function DaysInMonth(nYear, nMonth: Integer): Integer", &ctDate, FnDaysInMonth},

    {"function Length(s: Variant): Integer", &ctString, FnLength},
    {"function Copy(s: String; from, count: Integer): String", &ctString, FnCopy},
    {"function Pos(substr, s: String): Integer", &ctString, FnPos},
    {"procedure Delete(var s: String; from, count: Integer)", &ctString, FnDelete},
    {"procedure DeleteStr(var s: String; from, count: Integer)", &ctString, FnDelete},
    {"procedure Insert(s: String; var s2: String; pos: Integer)", &ctString, FnInsert},
    {"function Uppercase(s: String): String", &ctString, FnUppercase},
    {"function Lowercase(s: String): String", &ctString, FnLowercase},
    {"function Trim(s: String): String", &ctString, FnTrim},
    {"function NameCase(s: String): String", &ctString, FnNameCase},
    {"function CompareText(s, s1: String): Integer", &ctString, FnCompareText},
    {"function Chr(i: Integer): Char", &ctString, FnChr},
    {"function Ord(ch: Char): Integer", &ctString, FnOrd},
    {"procedure SetLength(var S: Variant; L: Integer)", &ctString, FnSetLength},

    {"function Round(e: Extended): Integer", &ctMath, FnRound},
    {"function Trunc(e: Extended): Integer", &ctMath, FnTrunc},
    {"function Int(e: Extended): Integer", &ctMath, FnInt},
    {"function Frac(X: Extended): Extended", &ctMath, FnFrac},
    {"function Sqrt(e: Extended): Extended", &ctMath, FnSqrt},
    {"function Abs(e: Extended): Extended", &ctMath, FnAbs},
    {"function Sin(e: Extended): Extended", &ctMath, FnSin},
    {"function Cos(e: Extended): Extended", &ctMath, FnCos},
    {"function ArcTan(X: Extended): Extended", &ctMath, FnArcTan},
    {"function Tan(X: Extended): Extended", &ctMath, FnTan},
    {"function Exp(X: Extended): Extended", &ctMath, FnExp},
    {"function Ln(X: Extended): Extended", &ctMath, FnLn},
    {"function Pi: Extended", &ctMath, FnPi},

    {"procedure Inc(var i: Integer; incr: Integer = 1)", &ctOther, FnInc},
    {"procedure Dec(var i: Integer; decr: Integer = 1)", &ctOther, FnDec},
    {"procedure RaiseException(Param: String)", &ctOther, FnRaiseException},
    {"procedure ShowMessage(Msg: Variant)", &ctOther, FnShowMessage},
    {"procedure Randomize", &ctOther, FnRandomize},
    {"function Random: Extended", &ctOther, FnRandom},
    {"function ValidInt(cInt: String): Boolean", &ctOther, FnValidInt},
    {"function ValidFloat(cFlt: String): Boolean", &ctOther, FnValidFloat},
    {"function ValidDate(cDate: String): Boolean", &ctOther, FnValidDate},
    {"function CreateOleObject(ClassName: String): Variant", &ctOther, FnCreateOleObject},
    {"function VarArrayCreate(Bounds: Array; Typ: Integer): Variant", &ctOther, FnVarArrayCreate},
    {"function VarType(V: Variant): Integer", &ctOther, FnVarType},
};

} // namespace

TkvSysFunctions::TkvSysFunctions(TkvScript* AScript)
    : TkvRTTIModule(AScript)
{
    // Types are added first because the later steps refer to them by name, such as Boolean,
    // Variant and Integer.
    AddTypes();
    AddConstants();
    AddFunctions();
    AddVariantTypeCodes();
}

void TkvSysFunctions::AddTypes()
{
    // Many names share one code. Byte and Cardinal are both plain integers to the script, without
    // a range of their own, dates and times are real numbers, and Pointer is a Variant.
    const std::pair<const char*, Byte> types[] = {
        {"Byte", tcInteger},       {"Word", tcInteger},     {"Integer", tcInteger},   {"Longint", tcInteger},
        {"Cardinal", tcInteger},   {"TColor", tcInteger},   {"Boolean", tcBoolean},   {"Real", tcExtended},
        {"Single", tcExtended},    {"Double", tcExtended},  {"Extended", tcExtended}, {"Currency", tcExtended},
        {"TDate", tcExtended},     {"TTime", tcExtended},   {"TDateTime", tcExtended}, {"Char", tcChar},
        {"String", tcString},      {"Variant", tcVariant},  {"Pointer", tcVariant},   {"Array", tcArray},
        {"Constructor", tcConstructor},
    };
    for (const auto& [name, code] : types)
        Script->AddType(QString::fromLatin1(name), code);
}

void TkvSysFunctions::AddConstants()
{
    const String boolean = QStringLiteral("Boolean");
    const String variant = QStringLiteral("Variant");
    Script->AddConst(QStringLiteral("True"), boolean, Variant(true));
    Script->AddConst(QStringLiteral("False"), boolean, Variant(false));
    // nil is the number 0, not the Null variant registered next, so the two are different values.
    Script->AddConst(QStringLiteral("nil"), variant, Variant(0));
    Script->AddConst(QStringLiteral("Null"), variant, Null());
    Script->Add(QStringLiteral("__StringHelper"), new TkvStringHelper);
    Script->Add(QStringLiteral("__ArrayHelper"), new TkvArrayHelper(QStringLiteral("__ArrayHelper"), variant, tcVariant, -1));
    // Registered as variables, not constants, so their values can change while scripts use them;
    // both start as empty text.
    Script->AddVariable(QStringLiteral("ExceptionClassName"), QStringLiteral("String"), Variant(String()));
    Script->AddVariable(QStringLiteral("ExceptionMessage"), QStringLiteral("String"), Variant(String()));
}

void TkvSysFunctions::AddFunctions()
{
    for (const TFunctionEntry& entry : Functions) {
        // A copy of the pointer for the lambda to capture by value, since the lambda is kept by
        // the method and runs long after this loop. It passes on only the method helper and
        // ignores the object, class and name.
        const TFunction function = entry.Function;
        TkvMethodHelper* method = Script->AddMethod(
            QString::fromLatin1(entry.Syntax),
            [function](TObject*, TClass, const String&, TkvMethodHelper* Caller) { return function(Caller); },
            *entry.Category);
        // Automation objects may reach anything the user can.
        method->NeedsSystemAccess = function == FnCreateOleObject;
    }
}

void TkvSysFunctions::AddVariantTypeCodes()
{
    // The codes let a script test the result of VarType and choose the element type for
    // VarArrayCreate. varTypeMask, varArray and varByRef are a mask and flags to combine with the
    // others, not types of their own.
    const std::pair<const char*, Integer> codes[] = {
        {"varEmpty", varEmpty},       {"varNull", varNull},         {"varSmallint", varSmallint},
        {"varInteger", varInteger},   {"varSingle", varSingle},     {"varDouble", varDouble},
        {"varCurrency", varCurrency}, {"varDate", varDate},         {"varOleStr", varOleStr},
        {"varDispatch", varDispatch}, {"varError", varError},       {"varBoolean", varBoolean},
        {"varVariant", varVariant},   {"varUnknown", varUnknown},   {"varShortInt", varShortInt},
        {"varByte", varByte},         {"varWord", varWord},         {"varLongWord", varLongWord},
        {"varInt64", varInt64},       {"varStrArg", varStrArg},     {"varString", varString},
        {"varAny", varAny},           {"varTypeMask", varTypeMask}, {"varArray", varArray},
        {"varByRef", varByRef},
    };
    for (const auto& [name, code] : codes)
        Script->AddConst(QString::fromLatin1(name), QStringLiteral("Integer"), Variant(code));
}
