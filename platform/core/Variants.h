// The Variant value type: the values of scripts, named-variant bags, lookups,
// filter operands and footer sums, with the conversion and operator rules
// those callers rely on.
#pragma once

#include "SysUtils.h"

#include <concepts>
#include <memory>
#include <vector>

using TVarType = Word;

// Type codes, as scripts see them.
enum : TVarType {
    varEmpty = 0,
    varNull = 1,
    varSmallint = 2,
    varInteger = 3,
    varSingle = 4,
    varDouble = 5,
    varCurrency = 6,
    varDate = 7,
    varOleStr = 8,
    varDispatch = 9,
    varError = 10,
    varBoolean = 11,
    varVariant = 12,
    varUnknown = 13,
    varShortInt = 16,
    varByte = 17,
    varWord = 18,
    varLongWord = 19,
    varInt64 = 20,
    varStrArg = 72,
    varString = 256,
    varAny = 257,
    // Values of SQL time-stamp and FMT BCD fields. Both hold a double: the
    // time stamp its date and time as a TDateTime, the BCD number its value.
    varSQLTimeStamp = 0x110,
    varFMTBcd = 0x111,
    varTypeMask = 4095,
    varArray = 8192,
    varByRef = 16384,
};

DECLARE_EXCEPTION(EVariantError, Exception)
// Raised with "Could not convert variant of type (%s) into type (%s)".
DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError)
DECLARE_EXCEPTION_TEXT(EVariantInvalidOpError, EVariantError, "Invalid variant operation")
DECLARE_EXCEPTION_TEXT(EVariantBadIndexError, EVariantError, "Variant or safe array index out of bounds")

class Variant;

// ---------------------------------------------------------------------------
// Automation objects are reached late-bound through this interface; a Variant
// of type varDispatch shares ownership of one.

// Call kinds, or'ed together: a call that wants a result passes
// dckMethod | dckGet so that a method and a readable property both answer.
enum TDispCallKind : Byte { dckMethod = 1, dckGet = 2, dckPut = 4 };

// What a failing object tells about the failure.
struct TDispErrorInfo {
    Integer Code = 0;
    String Source;
    String Description;
    String HelpFile;
};

class IDispatch {
public:
    virtual ~IDispatch() = default;
    // The id of a member name. An unknown name still gives an id; the
    // object then reports the failure when it is invoked.
    virtual Integer GetIDOfName(const String& name) = 0;
    // Calls member `dispId`. `args` are in wire order, the last written
    // first; a put passes the assigned value first, then the indexes in
    // reverse. Returns 0 on success, otherwise an error code
    // with `errorInfo` filled as far as the object can.
    virtual Integer Invoke(Integer dispId, Byte callKinds, const std::vector<Variant>& args,
                           bool wantResult, Variant& result, TDispErrorInfo& errorInfo) = 0;
};

// ---------------------------------------------------------------------------
// The value.

struct TVarArrayData;

class Variant {
public:
    Variant() noexcept : FBits(0) {}
    Variant(int value) noexcept : FVType(varInteger), FBits(value) {}
    Variant(Int64 value) noexcept : FVType(varInt64), FBits(value) {}
    Variant(double value) noexcept;
    // Only a real bool: pointers and numbers must not turn into Booleans.
    template <typename B>
        requires std::same_as<B, bool>
    Variant(B value) noexcept : FVType(varBoolean), FBits(value)
    {
    }
    Variant(Currency value) noexcept : FVType(varCurrency), FBits(value.Value) {}
    Variant(const String& value);
    Variant(const char16_t* value);
    Variant(const char* value); // UTF-8
    Variant(std::shared_ptr<IDispatch> value);

    // Values without a string, dispatch or array copy as plain bits, inline:
    // the script engine copies and drops numbers all the time.
    Variant(const Variant& other)
    {
        if (OwnsStorage(other.FVType))
            CopyFrom(other);
        else
            CopyBits(other);
    }
    Variant(Variant&& other) noexcept
    {
        if (OwnsStorage(other.FVType))
            MoveFrom(other);
        else {
            CopyBits(other);
            other.FVType = varEmpty;
            other.FBits = 0;
        }
    }
    Variant& operator=(const Variant& other)
    {
        if (OwnsStorage(FVType) || OwnsStorage(other.FVType))
            AssignFrom(other);
        else
            CopyBits(other);
        return *this;
    }
    Variant& operator=(Variant&& other) noexcept
    {
        if (this != &other) {
            if (OwnsStorage(FVType))
                Release();
            if (OwnsStorage(other.FVType))
                MoveFrom(other);
            else {
                CopyBits(other);
                other.FVType = varEmpty;
                other.FBits = 0;
            }
        }
        return *this;
    }
    ~Variant()
    {
        if (OwnsStorage(FVType))
            Release();
    }

    TVarType VType() const { return FVType; }

    // A value without storage of its own (not a string, dispatch value or
    // array) is its type and 64 bits; compact stores keep it as these.
    static bool IsBitsType(TVarType type) noexcept { return !OwnsStorage(type); }
    bool HoldsBits() const noexcept { return IsBitsType(FVType); }
    Int64 Bits() const noexcept { return HoldsBits() ? FBits : 0; }
    static Variant FromBits(TVarType type, Int64 bits) noexcept
    {
        Variant v;
        if (!OwnsStorage(type)) {
            v.FVType = type;
            v.FBits = bits;
        }
        return v;
    }

    // Conversions by the rules below; a value that cannot be converted
    // raises EVariantTypeCastError.
    Integer AsInteger() const;
    Int64 AsInt64() const;
    double AsDouble() const;
    Currency AsCurrency() const;
    bool AsBoolean() const;
    String AsString() const;
    std::shared_ptr<IDispatch> AsDispatch() const;

private:
    friend struct TVarAccess;

    // Strings, dispatch values and arrays hold storage of their own.
    static bool OwnsStorage(TVarType type) noexcept
    {
        // Below varString only varOleStr and varDispatch (8 and 9) own
        // storage: numbers, Booleans, Empty and Null pass one range check.
        if (type < varString)
            return TVarType(type - varOleStr) < 2;
        return type == varString || (type & varArray) != 0;
    }
    void CopyBits(const Variant& other) noexcept
    {
        FVType = other.FVType;
        FBits = other.FBits;
    }
    double BitsAsDouble() const;
    void CopyFrom(const Variant& other);
    void AssignFrom(const Variant& other);
    void MoveFrom(Variant& other) noexcept;
    void Release() noexcept;

    TVarType FVType = varEmpty;
    union {
        Int64 FBits;     // integers, Boolean (0/1), currency (ten-thousandths), doubles bit-cast
        String FString;  // varString, varOleStr
        std::shared_ptr<IDispatch> FDispatch;
        std::shared_ptr<TVarArrayData> FArray; // shared until written: arrays copy as values
    };
};

// ---------------------------------------------------------------------------
// The rules.
//
// Conversions (AsInteger ... AsString, VarAsType, VarToDateTime):
//   Empty       -> 0, False, '' and date 0.
//   Null        -> raises for every type but Empty, Null and Variant;
//                  VarToStr gives ''.
//   Boolean     -> True is -1, False 0; as text "True"/"False".
//   numbers     -> each other; a real becomes an integer rounded half to even,
//                  and a value outside the target's range raises.
//   strings     -> integers through StrToInt64, else StrToFloat and rounding;
//                  reals and currency through StrToFloat; dates through
//                  StrToDateTime; Booleans from "True"/"False" in any case or
//                  a number (non-zero is True); all with the format settings.
//   dates       -> numbers as their day count; text through DateTimeToStr.
//   reals       -> text through FloatToStr, currency through CurrToStrF.
//   dispatch and arrays convert to nothing else.
//
// Operators: both operands are converted to the kind the table gives for
// the pair, and the operation runs in that kind:
//   Null        -> the result is Null.
//   String      -> + concatenates; every other operator works on Double.
//   Boolean     -> and, or, xor and not are logical; the rest work on Integer.
//   Integer     -> + - * give Integer, or Int64 when the result needs it.
//   Int64       -> + - * give Int64, or Double when the result overflows.
//   Currency    -> + - * give Currency, or Double when the result overflows.
//   Date        -> + and - give a Date, the rest a Double.
//   Invalid     -> raises EVariantInvalidOpError.
// Whatever the kind, / divides as Double; div, mod, shl, shr, and, or, xor
// (non-Boolean) and not work on integers (32-bit for Integer, else 64-bit).
// Division by zero raises EDivByZero (div, mod) or EZeroDivide (/).
//
// Comparisons: Null equals Null and sorts below every other value; otherwise
// the operands meet in the table's kind (a string and a number compare as
// numbers, two strings by their UTF-16 code units, False below True).

enum class TVarKind : Byte { Empty, Null, Boolean, Integer, Int64, Currency, Double, Date, String, Invalid };

inline constexpr int VarKindCount = 10;

// The kind in which a pair of operands meets, symmetric.
inline constexpr TVarKind VarCommonKind[VarKindCount][VarKindCount] = {
    // clang-format off
    //           Empty              Null             Boolean            Integer            Int64              Currency           Double             Date               String             Invalid
    /*Empty*/   {TVarKind::Integer, TVarKind::Null, TVarKind::Boolean, TVarKind::Integer, TVarKind::Int64,   TVarKind::Currency, TVarKind::Double,  TVarKind::Date,    TVarKind::String,  TVarKind::Invalid},
    /*Null*/    {TVarKind::Null,    TVarKind::Null, TVarKind::Null,    TVarKind::Null,    TVarKind::Null,    TVarKind::Null,     TVarKind::Null,    TVarKind::Null,    TVarKind::Null,    TVarKind::Null},
    /*Boolean*/ {TVarKind::Boolean, TVarKind::Null, TVarKind::Boolean, TVarKind::Integer, TVarKind::Int64,   TVarKind::Currency, TVarKind::Double,  TVarKind::Date,    TVarKind::Boolean, TVarKind::Invalid},
    /*Integer*/ {TVarKind::Integer, TVarKind::Null, TVarKind::Integer, TVarKind::Integer, TVarKind::Int64,   TVarKind::Currency, TVarKind::Double,  TVarKind::Date,    TVarKind::Double,  TVarKind::Invalid},
    /*Int64*/   {TVarKind::Int64,   TVarKind::Null, TVarKind::Int64,   TVarKind::Int64,   TVarKind::Int64,   TVarKind::Currency, TVarKind::Double,  TVarKind::Date,    TVarKind::Double,  TVarKind::Invalid},
    /*Currency*/{TVarKind::Currency,TVarKind::Null, TVarKind::Currency,TVarKind::Currency,TVarKind::Currency,TVarKind::Currency, TVarKind::Double,  TVarKind::Date,    TVarKind::Currency,TVarKind::Invalid},
    /*Double*/  {TVarKind::Double,  TVarKind::Null, TVarKind::Double,  TVarKind::Double,  TVarKind::Double,  TVarKind::Double,   TVarKind::Double,  TVarKind::Date,    TVarKind::Double,  TVarKind::Invalid},
    /*Date*/    {TVarKind::Date,    TVarKind::Null, TVarKind::Date,    TVarKind::Date,    TVarKind::Date,    TVarKind::Date,     TVarKind::Date,    TVarKind::Double,  TVarKind::Date,    TVarKind::Invalid},
    /*String*/  {TVarKind::String,  TVarKind::Null, TVarKind::Boolean, TVarKind::Double,  TVarKind::Double,  TVarKind::Currency, TVarKind::Double,  TVarKind::Date,    TVarKind::String,  TVarKind::Invalid},
    /*Invalid*/ {TVarKind::Invalid, TVarKind::Null, TVarKind::Invalid, TVarKind::Invalid, TVarKind::Invalid, TVarKind::Invalid,  TVarKind::Invalid, TVarKind::Invalid, TVarKind::Invalid, TVarKind::Invalid},
    // clang-format on
};

// The kind a value takes part in operators as.
TVarKind VarKindOf(const Variant& value);

enum TVarOp {
    opAdd,
    opSubtract,
    opMultiply,
    opDivide,
    opIntDivide,
    opModulus,
    opShiftLeft,
    opShiftRight,
    opAnd,
    opOr,
    opXor,
};

Variant VarOp(const Variant& left, const Variant& right, TVarOp op);
Variant VarNot(const Variant& value);
Variant operator-(const Variant& value);
inline Variant operator+(const Variant& a, const Variant& b) { return VarOp(a, b, opAdd); }
inline Variant operator-(const Variant& a, const Variant& b) { return VarOp(a, b, opSubtract); }
inline Variant operator*(const Variant& a, const Variant& b) { return VarOp(a, b, opMultiply); }
inline Variant operator/(const Variant& a, const Variant& b) { return VarOp(a, b, opDivide); }

enum TVariantRelationship { vrEqual = 0, vrLessThan = 1, vrGreaterThan = 2, vrNotEqual = 3 };

// vrNotEqual only for values that have no order (a NaN).
TVariantRelationship VarCompareValue(const Variant& a, const Variant& b);
inline bool operator==(const Variant& a, const Variant& b) { return VarCompareValue(a, b) == vrEqual; }
inline bool operator<(const Variant& a, const Variant& b) { return VarCompareValue(a, b) == vrLessThan; }
inline bool operator>(const Variant& a, const Variant& b) { return VarCompareValue(a, b) == vrGreaterThan; }
inline bool operator<=(const Variant& a, const Variant& b)
{
    const TVariantRelationship r = VarCompareValue(a, b);
    return r == vrLessThan || r == vrEqual;
}
inline bool operator>=(const Variant& a, const Variant& b)
{
    const TVariantRelationship r = VarCompareValue(a, b);
    return r == vrGreaterThan || r == vrEqual;
}
// Two Empty or two Null values are the same; one of them with anything else is not.
bool VarSameValue(const Variant& a, const Variant& b);

// ---------------------------------------------------------------------------
// Functions.

Variant Unassigned();
Variant Null();
Variant VarFromDateTime(TDateTime value);
// A varError value carrying an error code.
Variant VarAsError(Integer Code);

inline TVarType VarType(const Variant& v) { return v.VType(); }
inline bool VarIsEmpty(const Variant& v) { return v.VType() == varEmpty; }
inline bool VarIsNull(const Variant& v) { return v.VType() == varNull; }
inline bool VarIsArray(const Variant& v) { return (v.VType() & varArray) != 0; }
// Integers, Booleans, single, double and currency values.
bool VarIsNumeric(const Variant& v);
bool VarIsStr(const Variant& v);
// "Integer", "String", "Array of Variant", ...
String VarTypeAsText(TVarType type);

Variant VarAsType(const Variant& value, TVarType type);
String VarToStr(const Variant& v);
String VarToStrDef(const Variant& v, const String& def);
TDateTime VarToDateTime(const Variant& v);
void VarClear(Variant& v);

// ---------------------------------------------------------------------------
// Variant arrays: elements in every dimension from a low to a high bound.
// Elements of a typed array are converted to its element type when put.

// `bounds` holds a low and a high bound for each dimension.
Variant VarArrayCreate(const std::vector<Integer>& bounds, TVarType elementType);
// A one-dimensional array of Variants indexed from 0.
Variant VarArrayOf(const std::vector<Variant>& values);
// 0 for a value that is not an array.
Integer VarArrayDimCount(const Variant& a);
// Dimensions count from 1.
Integer VarArrayLowBound(const Variant& a, Integer dim);
Integer VarArrayHighBound(const Variant& a, Integer dim);
// Sets the high bound of the last dimension; the elements that stay keep
// their values.
void VarArrayRedim(Variant& a, Integer highBound);
// One index per dimension; an index outside the bounds raises
// EVariantBadIndexError.
Variant VarArrayGet(const Variant& a, const std::vector<Integer>& indices);
void VarArrayPut(Variant& a, const Variant& value, const std::vector<Integer>& indices);
// The same for one, two or three dimensions, without building an index list.
Variant VarArrayGet(const Variant& a, Integer i);
Variant VarArrayGet(const Variant& a, Integer i, Integer j);
Variant VarArrayGet(const Variant& a, Integer i, Integer j, Integer k);
void VarArrayPut(Variant& a, const Variant& value, Integer i);
void VarArrayPut(Variant& a, const Variant& value, Integer i, Integer j);
void VarArrayPut(Variant& a, const Variant& value, Integer i, Integer j, Integer k);

// ---------------------------------------------------------------------------
// Objects travel in Variants as Integer handles (see ObjectToHandle).

Variant VarFromObject(const TObject* obj);
// Empty, Null and 0 give nil; an unknown or freed handle raises EInvalidObjectRef.
TObject* VarToObject(const Variant& v);
// nil for anything that does not name a live object.
TObject* TryVarToObject(const Variant& v);

// A Format argument as a Variant: objects become their handles, characters
// one-character strings, extended and currency values Doubles; pointers give
// Null. The way back is VariantToVarRec (SysUtils.h), which gives Empty and
// Null as '', dates as reals, and raises for dispatch values and arrays.
Variant VarRecToVariant(const TVarRec& rec);
