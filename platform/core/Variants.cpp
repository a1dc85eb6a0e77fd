/*
 * Stores dynamically typed values and converts, combines, compares and indexes them at run time. A
 * value carries a type code in FVType that decides whether FBits, FString, FDispatch or FArray is
 * live, and TVarAccess gives the free functions here a direct way to that storage. Conversions go
 * through the To... helpers, which raise EVariantTypeCastError when a value has no reading in the
 * target type. VarOp and VarCompareValue look up a common kind for two operands, convert both to
 * it and then compute, widening results that overflow. Arrays are held by shared pointer and
 * copied at the first write while shared, so a writer has to go through WritableArray.
 */
#include "Variants.h"

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>

// The elements of a Variant array, the first index varying fastest, so that
// growing the last dimension only appends.
struct TVarArrayBound {
    Integer LowBound;
    // Zero is valid and makes an empty dimension, whose high bound then reads as LowBound - 1.
    Integer ElementCount;
};

// The product of the ElementCount values in Bounds equals Elements.size(); ElementOffset relies on
// this, as it checks indices against Bounds and not against the vector.
struct TVarArrayData {
    // The plain element code, without the varArray flag that FVType adds to it.
    TVarType ElementType;
    std::vector<TVarArrayBound> Bounds;
    std::vector<Variant> Elements;
};

// The cpp's way into the stored value.
struct TVarAccess {
    // These readers do not check the type. The caller must have tested FVType first, because
    // reading a member that was not constructed for the current type is undefined.
    static Int64 Bits(const Variant& v) { return v.FBits; }
    static double Real(const Variant& v) { return v.BitsAsDouble(); }
    static const String& Str(const Variant& v) { return v.FString; }
    static const TVarArrayData& Array(const Variant& v) { return *v.FArray; }

    // The array of `v`, copied first when another Variant shares it.
    static TVarArrayData& WritableArray(Variant& v)
    {
        // A reference from here is good for one write at a time: if the Variant is copied
        // afterwards, both share the array again and a later write has to come back through this
        // method.
        if (v.FArray.use_count() > 1)
            v.FArray = std::make_shared<TVarArrayData>(*v.FArray);
        return *v.FArray;
    }

    // For types whose value lives in FBits only. Passing a string, dispatch or array type would
    // make Release run a destructor on plain bits.
    static Variant Make(TVarType type, Int64 bits)
    {
        Variant v;
        v.FVType = type;
        v.FBits = bits;
        return v;
    }

    // Real kinds keep the double's bit pattern, not a converted number, so the value survives
    // unchanged and BitsAsDouble can restore it.
    static Variant MakeReal(TVarType type, double value) { return Make(type, std::bit_cast<Int64>(value)); }

    // Relabelling after construction is valid because varString and varOleStr both keep their text
    // in FString, so Release still destroys the right member.
    static Variant MakeString(TVarType type, const String& value)
    {
        Variant v(value);
        v.FVType = type;
        return v;
    }

    static Variant MakeArray(TVarArrayData data)
    {
        Variant v;
        v.FVType = varArray | data.ElementType;
        new (&v.FArray) std::shared_ptr<TVarArrayData>(std::make_shared<TVarArrayData>(std::move(data)));
        return v;
    }
};

namespace {

// A power of two is exact in a floating type, while INT64_MAX may round up to it. Range checks
// therefore use this as an exclusive upper limit.
constexpr long double Int64Limit = 9223372036854775808.0L; // 2^63
// The largest whole amount that can still be multiplied by Currency::Scale within 64 bits.
constexpr Int64 MaxCurrencyUnits = INT64_MAX / Currency::Scale;

// Compares the whole code, so an array of strings, which carries the varArray flag as well, is not
// taken for a string.
bool HoldsString(TVarType type) { return type == varString || type == varOleStr; }
bool HoldsArray(TVarType type) { return (type & varArray) != 0; }
// Types whose FBits hold a double, dates included. BitsAsDouble is meaningful for these alone.
bool HoldsReal(TVarType type)
{
    return type == varSingle || type == varDouble || type == varDate || type == varSQLTimeStamp || type == varFMTBcd;
}

// varBoolean is left out although it also uses FBits, because it needs its own conversion: True
// becomes -1, whatever nonzero bits are stored.
bool HoldsInteger(TVarType type)
{
    switch (type) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
        return true;
    default:
        return false;
    }
}

// Marked noreturn so that functions returning a value may end with this call.
[[noreturn]] void RaiseCast(TVarType from, TVarType to)
{
    throw EVariantTypeCastError(Format(QStringLiteral("Could not convert variant of type (%s) into type (%s)"),
                                       {VarTypeAsText(from), VarTypeAsText(to)}));
}

// Falls through to vrNotEqual when the operands are unordered: with a NaN, less, greater and equal
// are all false.
template <typename T>
TVariantRelationship Relate(T a, T b)
{
    if (a < b)
        return vrLessThan;
    if (a > b)
        return vrGreaterThan;
    return a == b ? vrEqual : vrNotEqual;
}

// Integer when the value fits, else Int64.
Variant Narrow(Int64 value)
{
    if (value >= INT_MIN && value <= INT_MAX)
        return Variant(static_cast<int>(value));
    return Variant(value);
}

// ---------------------------------------------------------------------------
// Conversions. `v` is read as the type `target` names in errors.

Int64 RealToInt64(long double value, TVarType from, TVarType target)
{
    const long double rounded = std::nearbyint(value); // halves to even
    // Written as a negated test so that NaN, which fails both comparisons, is refused too. Casting
    // an out-of-range value to Int64 would be undefined.
    if (!(rounded >= -Int64Limit && rounded < Int64Limit))
        RaiseCast(from, target);
    return static_cast<Int64>(rounded);
}

// The currency units rounded half to even.
Int64 CurrencyToInt64(Int64 raw)
{
    // Division truncates toward zero, so rest has the sign of raw and both directions need a test.
    // With 25000 (2.5), whole is 2 and rest is exactly half; 2 is even and stays. With 35000
    // (3.5), whole 3 is odd and becomes 4, and -35000 gives -4 in the same way.
    Int64 whole = raw / Currency::Scale;
    const Int64 rest = raw % Currency::Scale;
    const Int64 half = Currency::Scale / 2;
    if (rest > half || (rest == half && whole % 2 != 0))
        ++whole;
    else if (rest < -half || (rest == -half && whole % 2 != 0))
        --whole;
    return whole;
}

// Takes the two words in either case first, then a number, where zero is False and other values
// are True. Returns false and leaves value unset when the text is neither.
bool ParseBoolean(const String& text, bool& value)
{
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        value = true;
    else if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        value = false;
    else if (Extended number; TryStrToFloat(text, number))
        value = number != 0;
    else
        return false;
    return true;
}

// The base of the integer conversions. Empty counts as 0, while Null, arrays and dispatch values
// match no branch and end in the cast error. The target type serves only to word that error.
Int64 ToInt64(const Variant& v, TVarType target)
{
    const TVarType type = v.VType();
    if (type == varEmpty)
        return 0;
    if (type == varBoolean)
        return TVarAccess::Bits(v) ? -1 : 0;
    if (HoldsInteger(type))
        return TVarAccess::Bits(v);
    if (type == varCurrency)
        return CurrencyToInt64(TVarAccess::Bits(v));
    if (HoldsReal(type))
        return RealToInt64(TVarAccess::Real(v), type, target);
    if (HoldsString(type)) {
        const String& text = TVarAccess::Str(v);
        // Whole numbers are tried first so that they do not pass through floating point. Text with
        // a fraction takes the second route and is rounded, so a text reading as 2.5 gives 2.
        if (Int64 i; TryStrToInt64(text, i))
            return i;
        if (Extended e; TryStrToFloat(text, e))
            return RealToInt64(e, type, target);
    }
    RaiseCast(type, target);
}

Int64 ToRangedInt(const Variant& v, TVarType target, Int64 low, Int64 high)
{
    // Rounding comes before the range test: for a Byte, 255.4 becomes 255 and passes, while 255.5
    // becomes 256 and raises.
    const Int64 value = ToInt64(v, target);
    if (value < low || value > high)
        RaiseCast(v.VType(), target);
    return value;
}

// Reads text as a number, not as a date; callers that want date text go through ToDate. Types
// without a branch of their own fall to ToInt64, so True gives -1, Empty gives 0 and Null raises.
Extended ToReal(const Variant& v, TVarType target)
{
    const TVarType type = v.VType();
    if (HoldsReal(type))
        return TVarAccess::Real(v);
    if (type == varCurrency)
        return static_cast<Extended>(TVarAccess::Bits(v)) / Currency::Scale;
    if (HoldsString(type)) {
        if (Extended e; TryStrToFloat(TVarAccess::Str(v), e))
            return e;
        RaiseCast(type, target);
    }
    return static_cast<Extended>(ToInt64(v, target));
}

Currency ToCurrency(const Variant& v)
{
    const TVarType type = v.VType();
    if (type == varCurrency)
        return Currency::FromRaw(TVarAccess::Bits(v));
    if (HoldsInteger(type) || type == varBoolean || type == varEmpty) {
        const Int64 units = ToInt64(v, varCurrency);
        // Checked before the multiplication below, which would otherwise overflow a signed 64-bit
        // value.
        if (units < -MaxCurrencyUnits || units > MaxCurrencyUnits)
            RaiseCast(type, varCurrency);
        return Currency::FromRaw(units * Currency::Scale);
    }
    // Reals and text are scaled first and rounded afterwards, so the half-to-even step acts on the
    // fourth decimal place. RealToInt64 also refuses amounts too large for the raw value.
    return Currency::FromRaw(RealToInt64(ToReal(v, varCurrency) * Currency::Scale, type, varCurrency));
}

bool ToBoolean(const Variant& v)
{
    const TVarType type = v.VType();
    if (type == varBoolean)
        return TVarAccess::Bits(v) != 0;
    // Text needs its own branch because it may spell True or False, which the numeric conversions
    // would not accept.
    if (HoldsString(type)) {
        if (bool b; ParseBoolean(TVarAccess::Str(v), b))
            return b;
        RaiseCast(type, varBoolean);
    }
    if (HoldsReal(type))
        return TVarAccess::Real(v) != 0;
    // A currency can be tested on its raw units without scaling, since the raw value is zero
    // exactly when the amount is.
    if (type == varEmpty || type == varCurrency || HoldsInteger(type))
        return TVarAccess::Bits(v) != 0;
    RaiseCast(type, varBoolean);
}

// Null has no text here and raises; VarToStr and VarToStrDef test for it beforehand. Empty gives
// an empty string.
String ToString(const Variant& v, TVarType target)
{
    const TVarType type = v.VType();
    switch (type) {
    case varEmpty:
        return String();
    case varBoolean:
        return TVarAccess::Bits(v) ? QStringLiteral("True") : QStringLiteral("False");
    case varSingle:
        // Seven significant digits, about what a Single holds. Printing the widened double in full
        // would show digits that come from the widening: 0.1 would turn into something like
        // 0.100000001.
        return FloatToStrF(TVarAccess::Real(v), ffGeneral, 7, 0);
    case varDouble:
    case varFMTBcd:
        return FloatToStr(TVarAccess::Real(v));
    case varDate:
    case varSQLTimeStamp:
        return DateTimeToStr(TVarAccess::Real(v));
    case varCurrency:
        return CurrToStrF(Currency::FromRaw(TVarAccess::Bits(v)), ffGeneral, 0);
    default:
        if (HoldsString(type))
            return TVarAccess::Str(v);
        if (HoldsInteger(type))
            return IntToStr(TVarAccess::Bits(v));
        RaiseCast(type, target);
    }
}

// The day count of a date kind operand: text is read as a date.
double ToDate(const Variant& v)
{
    if (HoldsString(v.VType())) {
        if (TDateTime d; TryStrToDateTime(TVarAccess::Str(v), d))
            return d;
        RaiseCast(v.VType(), varDate);
    }
    return static_cast<double>(ToReal(v, varDate));
}

float ToSingle(const Variant& v)
{
    const Extended value = ToReal(v, varSingle);
    // Finite values beyond a Single's range raise, such as 1e39. Infinities and NaN pass, because
    // float can represent them.
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX)
        RaiseCast(v.VType(), varSingle);
    return static_cast<float>(value);
}

// ---------------------------------------------------------------------------
// Operators.

TVarKind CommonKind(const Variant& a, const Variant& b)
{
    // The kinds serve as row and column numbers, so the order of TVarKind and the layout of
    // VarCommonKind must be changed together.
    return VarCommonKind[static_cast<int>(VarKindOf(a))][static_cast<int>(VarKindOf(b))];
}

bool IsBitwise(TVarOp op) { return op == opAnd || op == opOr || op == opXor; }

// The default branch is exclusive or, so callers must have checked the operator with IsBitwise.
bool Logical(bool a, bool b, TVarOp op)
{
    switch (op) {
    case opAnd:
        return a && b;
    case opOr:
        return a || b;
    default:
        return a != b;
    }
}

// Division needs this because AsDouble would read a date text as a number and fail.
double KindReal(const Variant& v, TVarKind kind) { return kind == TVarKind::Date ? ToDate(v) : v.AsDouble(); }

Variant RealArithmetic(double a, double b, TVarOp op, TVarType resultType)
{
    switch (op) {
    case opAdd:
        return TVarAccess::MakeReal(resultType, a + b);
    case opSubtract:
        return TVarAccess::MakeReal(resultType, a - b);
    default:
        // A product ignores resultType: adding to or subtracting from a date gives a date, but a
        // multiple of one is a plain number.
        return TVarAccess::MakeReal(varDouble, a * b);
    }
}

// Results that do not fit are computed again as doubles: INT64_MAX + 1 comes back as a Double near
// 9.22e18, with some low digits lost, instead of wrapping.
Variant Int64Arithmetic(Int64 a, Int64 b, TVarOp op)
{
    Int64 result;
    bool overflow;
    switch (op) {
    case opAdd:
        overflow = __builtin_add_overflow(a, b, &result);
        break;
    case opSubtract:
        overflow = __builtin_sub_overflow(a, b, &result);
        break;
    default:
        overflow = __builtin_mul_overflow(a, b, &result);
        break;
    }
    // On overflow the builtin has stored the wrapped value in result, so it must not be used on
    // this path.
    if (overflow)
        return RealArithmetic(static_cast<double>(a), static_cast<double>(b), op, varDouble);
    return Variant(result);
}

// Product of two currency values, rounded half to even to ten-thousandths.
bool CurrencyProduct(Int64 a, Int64 b, Int64& result)
{
    // Both factors carry the scale, so the product carries it twice and is divided by it once. 1.5
    // * 1.5 is 15000 * 15000 = 225000000, which gives 22500, or 2.25. The wider type is needed
    // because that intermediate value can exceed 64 bits even when the final result fits.
    const __int128 product = static_cast<__int128>(a) * b;
    __int128 whole = product / Currency::Scale;
    const __int128 rest = product % Currency::Scale;
    const __int128 half = Currency::Scale / 2;
    if (rest > half || (rest == half && whole % 2 != 0))
        ++whole;
    else if (rest < -half || (rest == -half && whole % 2 != 0))
        --whole;
    // On failure result is left unset, so the caller must look at the return value before reading
    // it.
    if (whole < INT64_MIN || whole > INT64_MAX)
        return false;
    result = static_cast<Int64>(whole);
    return true;
}

Variant CurrencyArithmetic(Currency a, Currency b, TVarOp op)
{
    Int64 result;
    bool overflow;
    switch (op) {
    case opAdd:
        overflow = __builtin_add_overflow(a.Value, b.Value, &result);
        break;
    case opSubtract:
        overflow = __builtin_sub_overflow(a.Value, b.Value, &result);
        break;
    default:
        overflow = !CurrencyProduct(a.Value, b.Value, result);
        break;
    }
    if (overflow) {
        // Raw values are turned back into amounts before the fallback; multiplying the raw units
        // as doubles would leave the scale in the result twice.
        const auto real = [](Currency c) { return static_cast<double>(CurrToFloat(c)); };
        return RealArithmetic(real(a), real(b), op, varDouble);
    }
    return Variant(Currency::FromRaw(result));
}

// Expects kind to be already settled by VarOp, which replaces String by Double and Boolean by
// Integer before calling. The default branch computes in doubles.
Variant Arithmetic(const Variant& a, const Variant& b, TVarOp op, TVarKind kind)
{
    switch (kind) {
    case TVarKind::Integer: { // 32-bit operands cannot overflow 64 bits
        const Int64 x = a.AsInt64();
        const Int64 y = b.AsInt64();
        return Narrow(op == opAdd ? x + y : op == opSubtract ? x - y : x * y);
    }
    case TVarKind::Int64:
        return Int64Arithmetic(a.AsInt64(), b.AsInt64(), op);
    case TVarKind::Currency:
        return CurrencyArithmetic(a.AsCurrency(), b.AsCurrency(), op);
    case TVarKind::Date:
        return RealArithmetic(ToDate(a), ToDate(b), op, varDate);
    default:
        return RealArithmetic(a.AsDouble(), b.AsDouble(), op, varDouble);
    }
}

Variant RealDivide(double a, double b)
{
    // Raised explicitly because floating-point division by zero would quietly yield infinity or
    // NaN. Negative zero compares equal to 0 and is refused too.
    if (b == 0)
        throw EZeroDivide();
    return Variant(a / b);
}

Integer Shift32(Integer a, Integer count, TVarOp op)
{
    // Unsigned bits make a right shift fill with zeros, whatever the sign: -1 shifted right by 28
    // gives 15.
    const Cardinal bits = static_cast<Cardinal>(a);
    // Only the low five bits of the count matter, so 33 shifts by 1. This also keeps the shift
    // below the operand's width, beyond which C++ leaves the result undefined.
    const int shift = count & 31;
    return static_cast<Integer>(op == opShiftLeft ? bits << shift : bits >> shift);
}

// The 64-bit counterpart of Shift32, with the count masked to six bits. It serves the kinds other
// than Integer.
Int64 Shift64(Int64 a, Int64 count, TVarOp op)
{
    const UInt64 bits = static_cast<UInt64>(a);
    const int shift = static_cast<int>(count & 63);
    return static_cast<Int64>(op == opShiftLeft ? bits << shift : bits >> shift);
}

// div, mod, shl, shr and bitwise and/or/xor; 32-bit for the Integer kind.
Variant IntegerOp(const Variant& left, const Variant& right, TVarOp op, TVarKind kind)
{
    // Operands that are not integers are rounded half to even before the operation, so 7.5 div 2
    // works on 8 and 2 and gives 4.
    const Int64 a = left.AsInt64();
    const Int64 b = right.AsInt64();
    // The Int64 kind keeps its type even for small results; the other kinds shrink to Integer when
    // the value fits.
    const auto result = [kind](Int64 value) { return kind == TVarKind::Int64 ? Variant(value) : Narrow(value); };
    switch (op) {
    case opIntDivide:
        if (b == 0)
            throw EDivByZero();
        // The one quotient that does not fit in 64 bits: it would be 2^63, so it is returned as a
        // Double.
        if (a == INT64_MIN && b == -1)
            return Variant(-static_cast<double>(a));
        return result(a / b);
    case opModulus:
        if (b == 0)
            throw EDivByZero();
        // A remainder by -1 is 0 for whatever dividend, and answering directly avoids INT64_MIN %
        // -1, which is undefined in C++.
        return result(b == -1 ? 0 : a % b);
    case opShiftLeft:
    case opShiftRight:
        if (kind == TVarKind::Integer)
            return Variant(Shift32(static_cast<Integer>(a), static_cast<Integer>(b), op));
        return result(Shift64(a, b, op));
    case opAnd:
        return result(a & b);
    case opOr:
        return result(a | b);
    default:
        return result(a ^ b);
    }
}

// ---------------------------------------------------------------------------
// Arrays.

bool IsElementType(TVarType type)
{
    switch (type) {
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
    case varOleStr:
    case varDispatch:
    case varBoolean:
    case varVariant:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varString:
        return true;
    default:
        return false;
    }
}

// The value new elements start with. Strings and dispatch values are built separately because
// converting 0 would give the text "0" for the first and raise for the second; the rest are 0
// converted to their type, such as False for Boolean.
Variant DefaultElement(TVarType type)
{
    if (type == varVariant)
        return Variant();
    if (type == varDispatch)
        return Variant(std::shared_ptr<IDispatch>());
    if (HoldsString(type))
        return TVarAccess::MakeString(type, String());
    return VarAsType(Variant(0), type);
}

// The element count of low..high; raises when that is no range or the whole
// array would grow beyond the Integer range.
Integer CheckedCount(Integer low, Integer high, std::size_t otherElements)
{
    // Widened before subtracting, since high - low can exceed 32 bits. A high bound one below the
    // low bound gives 0, which is accepted as an empty dimension; anything lower raises.
    const Int64 count = static_cast<Int64>(high) - low + 1;
    // Dividing INT_MAX by count compares without forming the product, which could itself overflow.
    if (count < 0 || (count > 0 && otherElements > static_cast<std::size_t>(INT_MAX / count)))
        throw EVariantBadIndexError();
    return static_cast<Integer>(count);
}

// The type test before TVarAccess::Array, which dereferences FArray unconditionally.
const TVarArrayData& ArrayOf(const Variant& a)
{
    if (!VarIsArray(a))
        throw EVariantInvalidOpError();
    return TVarAccess::Array(a);
}

// Turns one index per dimension into a position in Elements. For bounds 0..2 and 1..2, indices (1,
// 2) become the distances 1 and 1; the stride is 1 for the first dimension and 3 for the second,
// so the position is 1 + 3 = 4. The number of indices must match the number of dimensions.
std::size_t ElementOffset(const TVarArrayData& data, const Integer* indices, std::size_t count)
{
    if (count != data.Bounds.size())
        throw EVariantBadIndexError();
    std::size_t offset = 0;
    std::size_t stride = 1;
    for (std::size_t k = 0; k < count; ++k) {
        const Int64 i = static_cast<Int64>(indices[k]) - data.Bounds[k].LowBound;
        if (i < 0 || i >= data.Bounds[k].ElementCount)
            throw EVariantBadIndexError();
        offset += static_cast<std::size_t>(i) * stride;
        stride *= static_cast<std::size_t>(data.Bounds[k].ElementCount);
    }
    return offset;
}

// Dimensions are numbered from 1 here. The reference points into the array's own data and must not
// outlive it.
const TVarArrayBound& BoundOf(const Variant& a, Integer dim)
{
    const TVarArrayData& data = ArrayOf(a);
    if (dim < 1 || dim > static_cast<Integer>(data.Bounds.size()))
        throw EVariantBadIndexError();
    return data.Bounds[dim - 1];
}

} // namespace

// ---------------------------------------------------------------------------
// Storage.

Variant::Variant(double value) noexcept : FVType(varDouble), FBits(std::bit_cast<Int64>(value)) {}

Variant::Variant(const String& value) : FVType(varString), FString(value) {}

Variant::Variant(const char16_t* value) : FVType(varString), FString(QString::fromUtf16(value)) {}

Variant::Variant(const char* value) : FVType(varString), FString(QString::fromUtf8(value)) {}

Variant::Variant(std::shared_ptr<IDispatch> value) : FVType(varDispatch), FDispatch(std::move(value)) {}

void Variant::AssignFrom(const Variant& other)
{
    if (this != &other) {
        // Copied before releasing because other may be an element of the array this Variant holds;
        // releasing first could destroy it. If the copy throws, this value is still intact.
        Variant copy(other);
        Release();
        MoveFrom(copy);
    }
}

double Variant::BitsAsDouble() const { return std::bit_cast<double>(FBits); }

// Requires storage with no live string or pointer in it: the placement new does not destroy what
// was there. An array is shared by pointer, not duplicated, and WritableArray separates the two
// when one is written.
void Variant::CopyFrom(const Variant& other)
{
    if (HoldsString(other.FVType))
        new (&FString) String(other.FString);
    else if (other.FVType == varDispatch)
        new (&FDispatch) std::shared_ptr<IDispatch>(other.FDispatch);
    else if (HoldsArray(other.FVType))
        new (&FArray) std::shared_ptr<TVarArrayData>(other.FArray);
    else
        FBits = other.FBits;
    // Set last, so that a member whose construction threw is not marked as live.
    FVType = other.FVType;
}

// Like CopyFrom, needs a target with nothing live in it.
void Variant::MoveFrom(Variant& other) noexcept
{
    if (HoldsString(other.FVType))
        new (&FString) String(std::move(other.FString));
    else if (other.FVType == varDispatch)
        new (&FDispatch) std::shared_ptr<IDispatch>(std::move(other.FDispatch));
    else if (HoldsArray(other.FVType))
        new (&FArray) std::shared_ptr<TVarArrayData>(std::move(other.FArray));
    else
        FBits = other.FBits;
    FVType = other.FVType;
    // A moved-from member still has to be destroyed, and Release does that and leaves the source
    // as Empty.
    other.Release();
}

// Destroys the live member, if the type has one, and leaves a valid Empty value. Calling it again
// is harmless, since Empty has nothing to destroy.
void Variant::Release() noexcept
{
    if (HoldsString(FVType))
        FString.~String();
    else if (FVType == varDispatch)
        FDispatch.~shared_ptr();
    else if (HoldsArray(FVType))
        FArray.~shared_ptr();
    FVType = varEmpty;
    FBits = 0;
}

// ---------------------------------------------------------------------------
// Conversions.

Integer Variant::AsInteger() const { return static_cast<Integer>(ToRangedInt(*this, varInteger, INT_MIN, INT_MAX)); }

Int64 Variant::AsInt64() const { return ToInt64(*this, varInt64); }

double Variant::AsDouble() const { return static_cast<double>(ToReal(*this, varDouble)); }

Currency Variant::AsCurrency() const { return ToCurrency(*this); }

bool Variant::AsBoolean() const { return ToBoolean(*this); }

String Variant::AsString() const { return ToString(*this, varString); }

std::shared_ptr<IDispatch> Variant::AsDispatch() const
{
    // There is no conversion from other types to an interface, so a different type raises. A
    // varDispatch value may still hold a null pointer.
    if (FVType != varDispatch)
        RaiseCast(FVType, varDispatch);
    return FDispatch;
}

// Groups the type codes into the kinds that index VarCommonKind. Arrays, dispatch values and error
// codes come out as Invalid, which makes the operators raise.
TVarKind VarKindOf(const Variant& value)
{
    switch (value.VType()) {
    case varEmpty:
        return TVarKind::Empty;
    case varNull:
        return TVarKind::Null;
    case varBoolean:
        return TVarKind::Boolean;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
        return TVarKind::Integer;
    // LongWord counts as Int64 because its upper half, up to 4294967295, does not fit a 32-bit
    // Integer.
    case varLongWord:
    case varInt64:
        return TVarKind::Int64;
    case varCurrency:
        return TVarKind::Currency;
    case varSingle:
    case varDouble:
    case varFMTBcd:
        return TVarKind::Double;
    case varDate:
    case varSQLTimeStamp:
        return TVarKind::Date;
    case varString:
    case varOleStr:
        return TVarKind::String;
    default:
        return TVarKind::Invalid;
    }
}

// Converts to exactly the requested type, raising when the value does not fit or has no such
// reading. Going to Empty or Null discards the value. A Null source raises for the numeric and
// string targets.
Variant VarAsType(const Variant& value, TVarType type)
{
    // An array element of type varVariant accepts a value as it is, so that target asks for no
    // conversion.
    if (value.VType() == type || type == varVariant)
        return value;
    switch (type) {
    case varEmpty:
        return Variant();
    case varNull:
        return Null();
    case varSmallint:
        return TVarAccess::Make(type, ToRangedInt(value, type, SHRT_MIN, SHRT_MAX));
    case varShortInt:
        return TVarAccess::Make(type, ToRangedInt(value, type, SCHAR_MIN, SCHAR_MAX));
    case varByte:
        return TVarAccess::Make(type, ToRangedInt(value, type, 0, UCHAR_MAX));
    case varWord:
        return TVarAccess::Make(type, ToRangedInt(value, type, 0, USHRT_MAX));
    case varInteger:
        return TVarAccess::Make(type, ToRangedInt(value, type, INT_MIN, INT_MAX));
    case varLongWord:
        return TVarAccess::Make(type, ToRangedInt(value, type, 0, UINT_MAX));
    case varInt64:
        return Variant(ToInt64(value, type));
    case varSingle:
        return TVarAccess::MakeReal(type, ToSingle(value));
    case varDouble:
        return TVarAccess::MakeReal(type, static_cast<double>(ToReal(value, type)));
    case varDate:
    case varSQLTimeStamp:
        return TVarAccess::MakeReal(type, VarToDateTime(value));
    case varFMTBcd:
        return TVarAccess::MakeReal(type, static_cast<double>(ToReal(value, type)));
    case varCurrency:
        return Variant(ToCurrency(value));
    case varBoolean:
        return Variant(ToBoolean(value));
    case varString:
    case varOleStr:
        return TVarAccess::MakeString(type, ToString(value, type));
    default:
        RaiseCast(value.VType(), type);
    }
}

Variant Unassigned() { return Variant(); }

Variant Null() { return TVarAccess::Make(varNull, 0); }

Variant VarFromDateTime(TDateTime value) { return TVarAccess::MakeReal(varDate, value); }

Variant VarAsError(Integer Code) { return TVarAccess::Make(varError, Code); }

// Booleans count as numeric and dates do not, although dates are stored as doubles.
bool VarIsNumeric(const Variant& v)
{
    const TVarType type = v.VType();
    return HoldsInteger(type) || type == varBoolean || type == varSingle || type == varDouble || type == varCurrency ||
           type == varFMTBcd;
}

bool VarIsStr(const Variant& v) { return HoldsString(v.VType()) || v.VType() == varStrArg; }

// Names a type for error messages. The array flag is peeled off first, giving texts such as "Array
// of Integer", and a code without a name appears as its number.
String VarTypeAsText(TVarType type)
{
    if (HoldsArray(type))
        return QStringLiteral("Array of ") + VarTypeAsText(type & varTypeMask);
    switch (type) {
    case varEmpty: return QStringLiteral("Empty");
    case varNull: return QStringLiteral("Null");
    case varSmallint: return QStringLiteral("Smallint");
    case varInteger: return QStringLiteral("Integer");
    case varSingle: return QStringLiteral("Single");
    case varDouble: return QStringLiteral("Double");
    case varCurrency: return QStringLiteral("Currency");
    case varDate: return QStringLiteral("Date");
    case varOleStr: return QStringLiteral("OleStr");
    case varDispatch: return QStringLiteral("Dispatch");
    case varError: return QStringLiteral("Error");
    case varBoolean: return QStringLiteral("Boolean");
    case varVariant: return QStringLiteral("Variant");
    case varUnknown: return QStringLiteral("Unknown");
    case varShortInt: return QStringLiteral("ShortInt");
    case varByte: return QStringLiteral("Byte");
    case varWord: return QStringLiteral("Word");
    case varLongWord: return QStringLiteral("LongWord");
    case varInt64: return QStringLiteral("Int64");
    case varStrArg: return QStringLiteral("StrArg");
    case varString: return QStringLiteral("String");
    case varAny: return QStringLiteral("Any");
    case varSQLTimeStamp: return QStringLiteral("SQLTimeStamp");
    case varFMTBcd: return QStringLiteral("FMTBcd");
    default: return String::number(type);
    }
}

String VarToStr(const Variant& v) { return VarIsNull(v) ? String() : v.AsString(); }

String VarToStrDef(const Variant& v, const String& def) { return VarIsNull(v) ? def : v.AsString(); }

// Text is parsed as a date; other values are taken as a day count.
TDateTime VarToDateTime(const Variant& v)
{
    if (HoldsString(v.VType()))
        return ToDate(v);
    return static_cast<TDateTime>(ToReal(v, varDate));
}

void VarClear(Variant& v) { v = Variant(); }

// ---------------------------------------------------------------------------
// Operators.

namespace {

// Two Integers or two Doubles, the everyday operands of scripts, go without
// the kind table.
bool SameSimpleType(const Variant& a, const Variant& b, TVarType type)
{
    return a.VType() == type && b.VType() == type;
}

} // namespace

// Works in three stages: a shortcut for two plain Integers or Doubles, then the common kind with
// its special cases, then the operation itself. Null as the common kind makes the result Null for
// whatever operator, without looking at the operands' values.
Variant VarOp(const Variant& left, const Variant& right, TVarOp op)
{
    // The shortcut covers these three operators only, as division and the integer operators have
    // zero and overflow checks further down.
    if (op == opAdd || op == opSubtract || op == opMultiply) {
        if (SameSimpleType(left, right, varInteger)) { // 32-bit operands cannot overflow 64 bits
            const Int64 x = TVarAccess::Bits(left);
            const Int64 y = TVarAccess::Bits(right);
            return Narrow(op == opAdd ? x + y : op == opSubtract ? x - y : x * y);
        }
        if (SameSimpleType(left, right, varDouble))
            return RealArithmetic(TVarAccess::Real(left), TVarAccess::Real(right), op, varDouble);
    }
    TVarKind kind = CommonKind(left, right);
    switch (kind) {
    case TVarKind::Null:
        return Null();
    case TVarKind::Invalid:
        throw EVariantInvalidOpError();
    case TVarKind::String:
        // Addition joins the texts; other operators read them as numbers. With the kind switched
        // to Double, "6" * "7" gives the Double 42.
        if (op == opAdd)
            return Variant(left.AsString() + right.AsString());
        kind = TVarKind::Double;
        break;
    case TVarKind::Boolean:
        // Bitwise operators on Booleans stay Boolean. Arithmetic falls through to Integer, where
        // True counts as -1, so True + True gives -2.
        if (IsBitwise(op))
            return Variant(Logical(left.AsBoolean(), right.AsBoolean(), op));
        kind = TVarKind::Integer;
        break;
    default:
        break;
    }
    switch (op) {
    case opAdd:
    case opSubtract:
    case opMultiply:
        return Arithmetic(left, right, op, kind);
    case opDivide:
        return RealDivide(KindReal(left, kind), KindReal(right, kind));
    default:
        return IntegerOp(left, right, op, kind);
    }
}

// Keeps the operand's kind where the negated value fits, and otherwise widens it. Text falls to
// the default branch and is negated as a number.
Variant operator-(const Variant& value)
{
    switch (VarKindOf(value)) {
    case TVarKind::Null:
        return Null();
    case TVarKind::Invalid:
        throw EVariantInvalidOpError();
    case TVarKind::Empty:
    case TVarKind::Boolean:
    case TVarKind::Integer:
        // The negation is done in 64 bits, so an Integer of -2147483648 yields an Int64 of
        // 2147483648. True, being -1, yields 1.
        return Narrow(-value.AsInt64());
    case TVarKind::Int64: {
        const Int64 i = value.AsInt64();
        // The lowest Int64 has no positive counterpart, so it becomes a Double; the currency
        // branch below does the same for its raw value.
        return i == INT64_MIN ? Variant(-static_cast<double>(i)) : Variant(-i);
    }
    case TVarKind::Currency: {
        const Int64 raw = value.AsCurrency().Value;
        return raw == INT64_MIN ? Variant(-static_cast<double>(CurrToFloat(Currency::FromRaw(raw))))
                                : Variant(Currency::FromRaw(-raw));
    }
    case TVarKind::Date:
        return VarFromDateTime(-ToDate(value));
    default:
        return Variant(-value.AsDouble());
    }
}

// Logical for Booleans and bitwise for the rest. Empty counts as 0 and gives -1.
Variant VarNot(const Variant& value)
{
    switch (VarKindOf(value)) {
    case TVarKind::Null:
        return Null();
    case TVarKind::Invalid:
        throw EVariantInvalidOpError();
    case TVarKind::Boolean:
        return Variant(!value.AsBoolean());
    case TVarKind::Empty:
    case TVarKind::Integer:
        return Variant(~value.AsInteger());
    case TVarKind::Int64:
        return Variant(~value.AsInt64());
    default:
        // Reals, currencies, dates and numeric text are rounded to an integer first: 2.5 becomes 2
        // and gives -3.
        return Narrow(~value.AsInt64());
    }
}

// Orders two values after bringing them to their common kind. Kinds that cannot be compared raise,
// so callers cannot rely on vrNotEqual for them.
TVariantRelationship VarCompareValue(const Variant& a, const Variant& b)
{
    const bool aNull = VarIsNull(a);
    const bool bNull = VarIsNull(b);
    // Null is settled before the kind table: two Nulls are equal and one Null sorts below a value
    // that is not Null.
    if (aNull || bNull)
        return aNull && bNull ? vrEqual : aNull ? vrLessThan : vrGreaterThan;
    if (SameSimpleType(a, b, varInteger))
        return Relate(TVarAccess::Bits(a), TVarAccess::Bits(b));
    if (SameSimpleType(a, b, varDouble))
        return Relate(TVarAccess::Real(a), TVarAccess::Real(b));
    switch (CommonKind(a, b)) {
    case TVarKind::String:
        // Compares the sign of the string comparison with 0, which turns it into the same
        // relationship values as for numbers.
        return Relate(a.AsString().compare(b.AsString()), 0);
    case TVarKind::Boolean:
        // Compared as bool, so False is below True, even though True converts to the integer -1.
        return Relate(a.AsBoolean(), b.AsBoolean());
    case TVarKind::Integer:
    case TVarKind::Int64:
        return Relate(a.AsInt64(), b.AsInt64());
    case TVarKind::Currency:
        // Both raw values have the same scale, so they can be compared exactly without converting
        // to floating point.
        return Relate(a.AsCurrency().Value, b.AsCurrency().Value);
    case TVarKind::Double:
        return Relate(a.AsDouble(), b.AsDouble());
    case TVarKind::Date:
        return Relate(ToDate(a), ToDate(b));
    default:
        throw EVariantInvalidOpError();
    }
}

bool VarSameValue(const Variant& a, const Variant& b)
{
    const auto isBlank = [](const Variant& v) { return VarIsEmpty(v) || VarIsNull(v); };
    // Empty and Null match only their own type, so an Empty value is not the same as 0 or an empty
    // string, and neither equals the other. This also keeps them out of VarCompareValue, whose
    // conversions would treat Empty as a value.
    if (isBlank(a) || isBlank(b))
        return a.VType() == b.VType();
    return VarCompareValue(a, b) == vrEqual;
}

// ---------------------------------------------------------------------------
// Arrays.

Variant VarArrayCreate(const std::vector<Integer>& bounds, TVarType elementType)
{
    if (bounds.empty() || bounds.size() % 2 != 0 || !IsElementType(elementType))
        throw EVariantInvalidOpError();
    TVarArrayData data{elementType, {}, {}};
    std::size_t elements = 1;
    for (std::size_t k = 0; k < bounds.size(); k += 2) {
        // The running product is passed in so that the total is checked before it grows, and
        // before memory is requested.
        const Integer count = CheckedCount(bounds[k], bounds[k + 1], elements);
        data.Bounds.push_back({bounds[k], count});
        elements *= static_cast<std::size_t>(count);
    }
    data.Elements.assign(elements, DefaultElement(elementType));
    return TVarAccess::MakeArray(std::move(data));
}

// Makes a one-dimensional array starting at 0 whose elements keep their own types. An empty list
// gives a high bound of -1.
Variant VarArrayOf(const std::vector<Variant>& values)
{
    TVarArrayData data{varVariant, {{0, static_cast<Integer>(values.size())}}, values};
    return TVarAccess::MakeArray(std::move(data));
}

Integer VarArrayDimCount(const Variant& a)
{
    // Returns 0 for a value that is not an array, where the bound functions raise.
    return VarIsArray(a) ? static_cast<Integer>(TVarAccess::Array(a).Bounds.size()) : 0;
}

Integer VarArrayLowBound(const Variant& a, Integer dim) { return BoundOf(a, dim).LowBound; }

Integer VarArrayHighBound(const Variant& a, Integer dim)
{
    const TVarArrayBound& bound = BoundOf(a, dim);
    return bound.LowBound + bound.ElementCount - 1;
}

// Changes the last dimension only, which is what allows a plain resize: the first index varies
// fastest, so existing elements keep their positions. A 3 by 2 array given a third step goes from
// 6 to 9 elements and the new three get the default; shrinking drops the tail.
void VarArrayRedim(Variant& a, Integer highBound)
{
    // Called for its check: WritableArray dereferences the array pointer without testing the type.
    ArrayOf(a);
    TVarArrayData& data = TVarAccess::WritableArray(a);
    std::size_t perStep = 1; // elements under one index of the last dimension
    for (std::size_t k = 0; k + 1 < data.Bounds.size(); ++k)
        perStep *= static_cast<std::size_t>(data.Bounds[k].ElementCount);
    TVarArrayBound& last = data.Bounds.back();
    // CheckedCount raises before the assignment, so a bad bound leaves the array's bounds and
    // elements as they were.
    last.ElementCount = CheckedCount(last.LowBound, highBound, perStep);
    data.Elements.resize(perStep * static_cast<std::size_t>(last.ElementCount), DefaultElement(data.ElementType));
}

namespace {

Variant ArrayGet(const Variant& a, const Integer* indices, std::size_t count)
{
    const TVarArrayData& data = ArrayOf(a);
    return data.Elements[ElementOffset(data, indices, count)];
}

// Index check and conversion both come before the write, so a failure in either leaves the array
// unchanged.
void ArrayPut(Variant& a, const Variant& value, const Integer* indices, std::size_t count)
{
    const TVarArrayData& current = ArrayOf(a);
    const std::size_t offset = ElementOffset(current, indices, count);
    // Copied before the array is written: an array put into itself then
    // stores its old value instead of a cycle.
    Variant stored = current.ElementType == varVariant ? value : VarAsType(value, current.ElementType);
    // The offset remains valid if WritableArray makes a copy, as the copy has the same bounds. The
    // reference current may then point to the other Variant's array and must not be used for the
    // write.
    TVarAccess::WritableArray(a).Elements[offset] = std::move(stored);
}

} // namespace

Variant VarArrayGet(const Variant& a, const std::vector<Integer>& indices)
{
    return ArrayGet(a, indices.data(), indices.size());
}

Variant VarArrayGet(const Variant& a, Integer i) { return ArrayGet(a, &i, 1); }

Variant VarArrayGet(const Variant& a, Integer i, Integer j)
{
    const Integer indices[] = {i, j};
    return ArrayGet(a, indices, 2);
}

Variant VarArrayGet(const Variant& a, Integer i, Integer j, Integer k)
{
    const Integer indices[] = {i, j, k};
    return ArrayGet(a, indices, 3);
}

void VarArrayPut(Variant& a, const Variant& value, const std::vector<Integer>& indices)
{
    ArrayPut(a, value, indices.data(), indices.size());
}

void VarArrayPut(Variant& a, const Variant& value, Integer i) { ArrayPut(a, value, &i, 1); }

void VarArrayPut(Variant& a, const Variant& value, Integer i, Integer j)
{
    const Integer indices[] = {i, j};
    ArrayPut(a, value, indices, 2);
}

void VarArrayPut(Variant& a, const Variant& value, Integer i, Integer j, Integer k)
{
    const Integer indices[] = {i, j, k};
    ArrayPut(a, value, indices, 3);
}

// ---------------------------------------------------------------------------
// Objects and Format arguments.

Variant VarFromObject(const TObject* obj) { return Variant(ObjectToHandle(obj)); }

// Empty and Null mean no object. A value that does not convert to an Integer raises;
// TryVarToObject is the form that answers nullptr instead.
TObject* VarToObject(const Variant& v)
{
    if (VarIsEmpty(v) || VarIsNull(v))
        return nullptr;
    return HandleToObject(v.AsInteger());
}

TObject* TryVarToObject(const Variant& v)
{
    if (VarIsEmpty(v) || VarIsNull(v))
        return nullptr;
    Integer handle;
    // Covers both text that is no number and values outside the Integer range, since AsInteger
    // raises for either.
    try {
        handle = v.AsInteger();
    } catch (const Exception&) {
        return nullptr;
    }
    return TryHandleToObject(handle);
}

Variant VarRecToVariant(const TVarRec& rec)
{
    switch (rec.VType) {
    case TVarRec::vtInteger:
        return Variant(static_cast<int>(rec.VInt));
    case TVarRec::vtInt64:
        return Variant(rec.VInt);
    case TVarRec::vtBoolean:
        return Variant(rec.VInt != 0);
    case TVarRec::vtChar:
    // Characters and strings both arrive in VString, so a character becomes a one-piece string
    // value.
    case TVarRec::vtString:
        return Variant(rec.VString);
    case TVarRec::vtExtended:
        return Variant(static_cast<double>(rec.VExtended));
    case TVarRec::vtCurrency:
        // A currency argument becomes a Double here, not a Currency, so later arithmetic on it
        // follows the Double rules.
        return Variant(static_cast<double>(CurrToFloat(rec.VCurrency)));
    case TVarRec::vtObject:
        return VarFromObject(rec.VObject);
    case TVarRec::vtVariant:
        // A missing Variant pointer gives Null instead of being dereferenced.
        return rec.VVariant ? *rec.VVariant : Null();
    default:
        return Null();
    }
}

// Chooses the argument's form by kind, so the smaller integer types share one form and LongWord
// goes with Int64. Arrays, dispatch values and error codes raise.
TVarRec VariantToVarRec(const Variant& v)
{
    const TVarType type = v.VType();
    switch (VarKindOf(v)) {
    case TVarKind::Empty:
    case TVarKind::Null:
        // Blank values become empty text, where AsString would raise for Null.
        return TVarRec(String());
    case TVarKind::Boolean:
        return TVarRec(v.AsBoolean());
    case TVarKind::Integer:
        return TVarRec(static_cast<int>(v.AsInteger()));
    case TVarKind::Int64:
        return TVarRec(v.AsInt64());
    case TVarKind::Currency:
        return TVarRec(v.AsCurrency());
    case TVarKind::Double:
    case TVarKind::Date:
        // Reading the stored double directly is valid because the types VarKindOf puts in these
        // two kinds are exactly those HoldsReal accepts. A date is therefore passed as its day
        // count, not as date text.
        return TVarRec(static_cast<Extended>(TVarAccess::Real(v)));
    case TVarKind::String:
        return TVarRec(TVarAccess::Str(v));
    default:
        RaiseCast(type, varString);
    }
}
