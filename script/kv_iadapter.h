// Shared by the adapter modules: registering members whose work is a plain
// function, and reading arguments and giving results the way every module
// does (objects as checked handles).
#pragma once

#include "kv_iconst.h"
#include "kv_iinterpreter.h"
#include "kv_itools.h"

namespace kvadapter {

// A member's work: Instance is the checked object the member is called on
// (nil for constructors called on a class name), Call its helper.
using TMember = Variant (*)(TObject* Instance, TkvMethodHelper* Call);
using TGetter = Variant (*)(TObject* Instance);
using TSetter = void (*)(TObject* Instance, const Variant& Value);

TkvMethodHelper* Method(TkvClassVariable* Class, const char* Syntax, TMember Work);
TkvMethodHelper* Constructor(TkvClassVariable* Class, const char* Syntax, TMember Work);
void Property(TkvClassVariable* Class, const char* Name, const char* Type, TGetter Get, TSetter Set = nullptr);
// An indexed property: Get reads, Set writes the value its helper holds
// after the indexes (Assigned). Without Set it is read-only.
void Indexed(TkvClassVariable* Class, const char* Name, const char* Params, const char* Type, TMember Get,
             TMember Set = nullptr, bool IsDefault = false);
// Integer constants of the script.
void IntegerConstants(TkvScript* Script, std::initializer_list<std::pair<const char*, Integer>> Constants);

template <class T>
T* As(TObject* Instance)
{
    return static_cast<T*>(Instance);
}

inline Variant Param(TkvMethodHelper* Call, Integer Index)
{
    return Call->GetParam(Index);
}

inline String Text(TkvMethodHelper* Call, Integer Index)
{
    return Call->GetParam(Index).AsString();
}

inline Integer Int(TkvMethodHelper* Call, Integer Index)
{
    return kvToInteger(Call->GetParam(Index));
}

inline bool Bool(TkvMethodHelper* Call, Integer Index)
{
    return Call->GetParam(Index) == Variant(true);
}

// The value an indexed property's write assigns.
inline Variant Assigned(TkvMethodHelper* Call)
{
    return Call->GetParam(Call->Count());
}

inline Variant Ref(const TObject* Obj)
{
    return VarFromObject(Obj);
}

// An object argument of class T; nil stays nil, another class raises
// "Invalid class typecast".
template <class T>
T* ObjectOf(const Variant& Value)
{
    TObject* obj = kvVarToObject(Value);
    if (obj && !obj->InheritsFrom(T::StaticClass()))
        throw EInvalidCast();
    return static_cast<T*>(obj);
}

// As ObjectOf, and nil raises "Invalid object reference".
template <class T>
T* Required(const Variant& Value)
{
    T* obj = ObjectOf<T>(Value);
    if (!obj)
        throw EInvalidObjectRef(SInvalidObjectRef);
    return obj;
}

// The class a constructor builds: that of its class item. Raises "Cannot
// create an instance of abstract class" when it has none.
TClass ConstructedClass(TkvMethodHelper* Call);
[[noreturn]] void AbstractClassError(TClass Class);
// Builds the constructor's class through its virtual constructor, with Arg
// as owner (components) or collection (items).
Variant Construct(TkvMethodHelper* Call, TObject* Arg);

} // namespace kvadapter
