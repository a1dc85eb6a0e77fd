// Small shared services of the script engine: the registry of script
// languages (each name maps to its grammar text), the type rules, the
// declaration parser, conversions and the designer's member tree.
#pragma once

#include "Classes.h"
#include "Variants.h"

#include <QPoint>
#include <new>
#include <vector>

// Stores a grammar under Name, replacing one of the same name (ignoring case).
void kvRegisterLanguage(const String& Name, const String& Grammar);
// The grammar of Name; raises "Language '%s' not found" when unregistered.
String kvGetLanguage(const String& Name);
// Clears List and adds every registered name not beginning with "@".
void kvGetLanguageList(TStrings* List);

// ---------------------------------------------------------------------------
// Type rules, declaration strings and conversions.

class TkvScript;
class TkvCustomVariable;
class TkvXMLItem;

// A type as the compatibility rules see it; the name is held to its first
// 32 characters.
struct TkvTypeRec {
    TkvTypeRec(Byte ACode, const String& AName) : Code(ACode), Name(AName.left(32)) {}
    Byte Code;
    String Name;
};

// The type code of the item named TypeName (searched with parents); the
// class code when there is none.
Byte kvTypeCodeOf(const String& TypeName, const TkvScript* Script);
// Whether a value of type Source may meet a Target.
bool kvTypesCompatible(const TkvTypeRec& Target, const TkvTypeRec& Source, const TkvScript* Script);
// As kvTypesCompatible, except that an Integer target refuses Extended.
bool kvAssignCompatible(const TkvCustomVariable* Variable, const TkvCustomVariable* Expression,
                        const TkvScript* Script);
// A constant token: empty gives Null, a quoted text its content, then a
// 32- or 64-bit integer (decimal or "$" hex), then a real number; raises
// EConvertError for anything else.
Variant kvStrToValue(const String& Token);
// Parses a declaration such as "function Copy(s: String; from, count:
// Integer): String" into a new item whose children are its parameters.
TkvCustomVariable* kvParseDeclaration(const String& Text, const TkvScript* Script);
// "line:column" as (column, line); (0, 0) for an empty text.
QPoint kvPosToPoint(const String& PosText);
// A platform argument as a Variant.
Variant kvVarRecToVariant(const TVarRec& Arg);
// The elements 0 .. high bound of a one-dimensional Variant array as
// platform arguments.
std::vector<TVarRec> kvVariantToVarRecs(const Variant& Array);

// ---------------------------------------------------------------------------
// Checked conversions and value sizes.

// The integer an ordinal use makes of Value (an index, a bound, an Integer
// argument): a real is rounded half to even, and one outside the 32-bit
// range (64-bit for kvToInt64), infinite or NaN raises EInvalidOp.
Integer kvToInteger(const Variant& Value);
Int64 kvToInt64(const Variant& Value);

// The largest string or array a script may make, in bytes: two per
// character, the size of a Variant per array element. The host sets it;
// 256 MB by default.
Int64 kvMaxValueSize();
void kvSetMaxValueSize(Int64 Bytes);
// The longest string the limit allows, in characters.
qsizetype kvMaxStringLength();
// Raise EOutOfMemory, before anything is allocated, for a string of Chars
// characters or an array of Elements elements beyond the limit.
void kvCheckStringSize(Int64 Chars);
void kvCheckArraySize(double Elements);
// Variant addition, the size of a concatenation checked first.
Variant kvAdd(const Variant& Left, const Variant& Right);
// The sum, difference or quotient of two Integers as the Variant operators
// give it: an Integer when it fits, else an Int64.
inline Variant kvIntegerSum(Int64 Sum)
{
    return Sum >= INT_MIN && Sum <= INT_MAX ? Variant(int(Sum)) : Variant(Sum);
}
// Left's text with Right's appended, the size checked first.
String kvConcat(const String& Left, const String& Right);
// A value without storage of its own whose type is below varOleStr: a
// number, a date, Empty or Null.
inline bool kvIsPlainValue(const Variant& Value)
{
    return Value.VType() < varOleStr;
}
// A copy of Value; a plain one is made of its type and bits alone, read
// the way they were written (a wider read would wait for those writes).
inline Variant kvCopyValue(const Variant& Value)
{
    return kvIsPlainValue(Value) ? Variant::FromBits(Value.VType(), Value.Bits()) : Value;
}
// Moves Value into Place, as the move assignment does. Two plain values,
// the everyday case of a script call, take the type and bits alone;
// Value, which is about to go, is left as it is.
inline void kvMoveValue(Variant& Place, Variant& Value)
{
    if (kvIsPlainValue(Place) && kvIsPlainValue(Value))
        new (&Place) Variant(Variant::FromBits(Value.VType(), Value.Bits()));
    else
        Place = std::move(Value);
}

// ---------------------------------------------------------------------------

// Fills Item with the script's names for the designer: "Functions" by
// category, "Classes" with their members, "Types", "Variables", "Constants".
void kvBuildMemberTree(const TkvScript* Script, TkvXMLItem* Item, bool FunctionsOnly);
// Adds to Item the members of every class item of the script that AClass
// is or descends from.
void kvBuildClassMembers(const TkvScript* Script, TClass AClass, TkvXMLItem* Item);
