// Published properties: each class lists the properties it publishes in its
// own PublishProperties; callers reach them by name, kind and type name.
//
//   class TFoo : public TComponent {
//       T_CLASS(TFoo, TComponent)
//   public:
//       static void PublishProperties(TPropPublisher& p);
//       ...
//   };
//   void TFoo::PublishProperties(TPropPublisher& p)
//   {
//       p.Add("Width", &TFoo::GetWidth, &TFoo::SetWidth).Default(64);
//       p.Add("Align", &TFoo::GetAlign, &TFoo::SetAlign);   // enumeration
//       p.Add("Font", &TFoo::GetFont, &TFoo::SetFont);      // class
//       p.Event("OnClick", "TNotifyEvent", &TFoo::OnClick);  // std::function member
//   }
//
// An enumeration or set used by a published property declares its type
// information once, at namespace scope next to it:
//   DECLARE_ENUM_TYPEINFO(TAlign, alNone, alTop, alBottom)
//   DECLARE_SET_TYPEINFO(TFontStyles, TFontStyle)
#pragma once

#include "ClassesComponents.h"
#include "Variants.h"

#include <QStringList>
#include <any>
#include <functional>
#include <limits>
#include <variant>
#include <vector>

DECLARE_EXCEPTION(EPropertyError, Exception)
DECLARE_EXCEPTION(EPropertyConvertError, Exception)

enum TTypeKind {
    tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod,
    tkWChar, tkLString, tkWString, tkVariant, tkArray, tkRecord, tkInterface, tkInt64, tkDynArray
};

struct TTypeInfo;
using PTypeInfo = const TTypeInfo*;

struct TTypeInfo {
    TTypeKind Kind = tkUnknown;
    String Name;               // "Integer", "Boolean", "TAlign", "TFontStyles", "TFont", "TNotifyEvent"
    QStringList ElementNames;  // enumeration or set: the element names in order
    PTypeInfo CompType = nullptr; // set: its element enumeration
    TClass ClassRef = nullptr;    // class
};

// An event handler carried by name: a std::function of the event's shape,
// or nothing.
class TMethod {
public:
    TMethod() = default;
    template <class F>
    TMethod(std::function<F> handler)
    {
        if (handler)
            FHandler = std::move(handler);
    }
    bool Assigned() const { return FHandler.has_value(); }
    // The handler when it has the shape F; nullptr otherwise.
    template <class F>
    const std::function<F>* Handler() const { return std::any_cast<std::function<F>>(&FHandler); }

private:
    std::any FHandler;
};

// What one property accessor carries: ordinal kinds as Int64 (sets as their
// bits, Booleans as 0/1, characters as their code), floats as Extended,
// strings, objects, events and variants as themselves.
using TPropValue = std::variant<Int64, Extended, String, TObject*, TMethod, Variant>;

constexpr Integer NoDefault = Integer(0x80000000);

struct TPropInfo {
    String Name;
    PTypeInfo PropType = nullptr;
    std::function<TPropValue(TObject*)> GetProc;
    std::function<void(TObject*, const TPropValue&)> SetProc; // empty when read-only
    Integer Default = NoDefault;                          // ordinal default
    // The values a component stream may give an ordinal property.
    Int64 MinValue = std::numeric_limits<Int64>::min();
    Int64 MaxValue = std::numeric_limits<Int64>::max();
    bool Stored = true;
    std::function<bool(TObject*)> StoredTest;             // decides when assigned
};
using PPropInfo = const TPropInfo*;
using TPropList = std::vector<PPropInfo>;

// ---------------------------------------------------------------------------
// Type information of the types properties can have.

template <class T>
struct TTypeInfoOf; // specialised by DECLARE_ENUM_TYPEINFO and DECLARE_SET_TYPEINFO

PTypeInfo MakeEnumTypeInfo(const char* name, const char* elementList);
PTypeInfo MakeSetTypeInfo(const char* name, PTypeInfo compType);
PTypeInfo MakeTypeInfo(TTypeKind kind, const char* name);
// Kinds whose values are read and written as ordinals, and as strings.
bool IsOrdinalKind(TTypeKind kind);
bool IsStringKind(TTypeKind kind);
PTypeInfo ClassTypeInfo(TClass cls);
PTypeInfo MethodTypeInfo(const char* name);

template <class E, std::size_t N>
constexpr bool EnumValuesInOrder(const E (&values)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(values[i]) != i)
            return false;
    return true;
}

#define DECLARE_ENUM_TYPEINFO(E, ...)                                           \
    template <>                                                                 \
    struct TTypeInfoOf<E> {                                                     \
        static PTypeInfo Get()                                                  \
        {                                                                       \
            static constexpr E values[] = {__VA_ARGS__};                        \
            static_assert(EnumValuesInOrder(values), #E ": list every element in order"); \
            static const PTypeInfo info = MakeEnumTypeInfo(#E, #__VA_ARGS__);   \
            return info;                                                        \
        }                                                                       \
    };

#define DECLARE_SET_TYPEINFO(S, E)                                              \
    template <>                                                                 \
    struct TTypeInfoOf<S> {                                                     \
        static PTypeInfo Get()                                                  \
        {                                                                       \
            static const PTypeInfo info = MakeSetTypeInfo(#S, TTypeInfoOf<E>::Get()); \
            return info;                                                        \
        }                                                                       \
    };

template <class T>
struct TIsSet : std::false_type {};
template <class E>
struct TIsSet<Set<E>> : std::true_type {};

template <class T>
PTypeInfo TypeInfo()
{
    if constexpr (std::is_same_v<T, bool>)
        return MakeTypeInfo(tkEnumeration, "Boolean");
    else if constexpr (std::is_enum_v<T> || TIsSet<T>::value)
        return TTypeInfoOf<T>::Get();
    else if constexpr (std::is_same_v<T, Char>)
        return MakeTypeInfo(tkWChar, "Char");
    else if constexpr (std::is_same_v<T, Int64> || std::is_same_v<T, UInt64>)
        return MakeTypeInfo(tkInt64, "Int64");
    else if constexpr (std::is_same_v<T, Integer>)
        return MakeTypeInfo(tkInteger, "Integer");
    else if constexpr (std::is_same_v<T, Cardinal>)
        return MakeTypeInfo(tkInteger, "Cardinal");
    else if constexpr (std::is_same_v<T, Word>)
        return MakeTypeInfo(tkInteger, "Word");
    else if constexpr (std::is_same_v<T, SmallInt>)
        return MakeTypeInfo(tkInteger, "SmallInt");
    else if constexpr (std::is_same_v<T, Byte>)
        return MakeTypeInfo(tkInteger, "Byte");
    else if constexpr (std::is_same_v<T, ShortInt>)
        return MakeTypeInfo(tkInteger, "ShortInt");
    else if constexpr (std::is_same_v<T, Single>)
        return MakeTypeInfo(tkFloat, "Single");
    else if constexpr (std::is_same_v<T, Double>)
        return MakeTypeInfo(tkFloat, "Double");
    else if constexpr (std::is_same_v<T, Extended>)
        return MakeTypeInfo(tkFloat, "Extended");
    else if constexpr (std::is_same_v<T, String>)
        return MakeTypeInfo(tkLString, "String");
    else if constexpr (std::is_same_v<T, Variant>)
        return MakeTypeInfo(tkVariant, "Variant");
    else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<TObject, std::remove_pointer_t<T>>)
        return ClassTypeInfo(std::remove_pointer_t<T>::StaticClass());
    else
        static_assert(sizeof(T) == 0, "no type information for this property type");
}

// ---------------------------------------------------------------------------
// Building a class's property list.

// Turns an instance into the class that declares an accessor. Raises
// EInvalidCast when the property is used on an object of another class.
template <class C>
C* PropertyOwner(TObject* Instance)
{
    C* obj = ObjectCast<C>(Instance);
    if (!obj)
        throw EInvalidCast();
    return obj;
}

template <class M>
struct TMemberOf;
template <class C, class M>
struct TMemberOf<M C::*> {
    using Class = C;
};

template <class T>
TPropValue ToPropValue(const T& v)
{
    if constexpr (std::is_same_v<T, Char>)
        return Int64(v.unicode());
    else if constexpr (TIsSet<T>::value)
        return Int64(v.Mask());
    else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
        return Int64(v);
    else if constexpr (std::is_floating_point_v<T>)
        return Extended(v);
    else if constexpr (std::is_pointer_v<T>)
        return static_cast<TObject*>(v);
    else
        return v; // String, Variant
}

// Ordinal values outside the property's type are cut to it as a cast does.
template <class T>
T FromPropValue(const TPropValue& v)
{
    if constexpr (std::is_same_v<T, Char>)
        return Char(char16_t(std::get<Int64>(v)));
    else if constexpr (TIsSet<T>::value)
        return T::FromMask(UInt64(std::get<Int64>(v)));
    else if constexpr (std::is_same_v<T, bool>)
        return std::get<Int64>(v) != 0;
    else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
        return static_cast<T>(std::get<Int64>(v));
    else if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(std::get<Extended>(v));
    else
        return std::get<T>(v); // String, Variant
}

// Fine-tunes the entry Add or Event just made.
class TPropEntry {
public:
    explicit TPropEntry(TPropInfo& info) : FInfo(info) {}
    TPropEntry& Default(Int64 value) { FInfo.Default = Integer(value); return *this; }
    TPropEntry& Stored(bool value) { FInfo.Stored = value; return *this; }
    // The values a component stream may give the property; others are
    // refused when read.
    TPropEntry& Range(Int64 min, Int64 max)
    {
        FInfo.MinValue = min;
        FInfo.MaxValue = max;
        return *this;
    }
    // The property's declared type where it is an alias of the type its
    // accessors use ("TColor" for an Integer, "TDateTime" for a double):
    // same kind, that name, so that editors can tell the two apart.
    TPropEntry& TypeName(const char* name) { FInfo.PropType = MakeTypeInfo(FInfo.PropType->Kind, name); return *this; }
    template <class C>
    TPropEntry& Stored(bool (C::*test)() const)
    {
        FInfo.StoredTest = [test](TObject* obj) { return (PropertyOwner<C>(obj)->*test)(); };
        return *this;
    }

private:
    TPropInfo& FInfo;
};

class TPropPublisher {
public:
    // A read-only property. Getter: a const member function or a field.
    template <class Getter>
    TPropEntry Add(const char* name, Getter get)
    {
        using C = typename TMemberOf<Getter>::Class;
        using V = std::remove_cvref_t<std::invoke_result_t<Getter, C*>>;
        TPropInfo& info = NewEntry(name, TypeInfo<V>());
        info.GetProc = [get](TObject* obj) { return ToPropValue<V>(std::invoke(get, PropertyOwner<C>(obj))); };
        return TPropEntry(info);
    }
    // A read-write property. Setter: a member function taking the value, or
    // a field.
    template <class Getter, class Setter>
    TPropEntry Add(const char* name, Getter get, Setter set)
    {
        using C = typename TMemberOf<Getter>::Class;
        using SC = typename TMemberOf<Setter>::Class;
        using V = std::remove_cvref_t<std::invoke_result_t<Getter, C*>>;
        TPropEntry entry = Add(name, get);
        FEntries.back().SetProc = [set](TObject* obj, const TPropValue& v) {
            if constexpr (std::is_same_v<V, TObject*> || !std::is_pointer_v<V>)
                Assign(set, PropertyOwner<SC>(obj), FromPropValue<V>(v));
            else if (V typed = ObjectCast<std::remove_pointer_t<V>>(std::get<TObject*>(v)); typed || !std::get<TObject*>(v))
                Assign(set, PropertyOwner<SC>(obj), typed);
            // an object of another class is ignored, as the documented
            // object-property writer does
        };
        return entry;
    }
    // An event: a std::function field of the event's shape.
    template <class C, class F>
    TPropEntry Event(const char* name, const char* typeName, std::function<F> C::*event)
    {
        TPropInfo& info = NewEntry(name, MethodTypeInfo(typeName));
        info.GetProc = [event](TObject* obj) { return TPropValue(TMethod(PropertyOwner<C>(obj)->*event)); };
        info.SetProc = [event](TObject* obj, const TPropValue& v) { PropertyOwner<C>(obj)->*event = HandlerOf<F>(v); };
        return TPropEntry(info);
    }

    // An event kept behind member functions: the getter gives the handler,
    // the setter takes one (nullptr to clear it).
    template <class C, class F>
    TPropEntry Event(const char* name, const char* typeName, const std::function<F>& (C::*get)() const,
                     void (C::*set)(std::function<F>))
    {
        TPropInfo& info = NewEntry(name, MethodTypeInfo(typeName));
        info.GetProc = [get](TObject* obj) { return TPropValue(TMethod((PropertyOwner<C>(obj)->*get)())); };
        info.SetProc = [set](TObject* obj, const TPropValue& v) { (PropertyOwner<C>(obj)->*set)(HandlerOf<F>(v)); };
        return TPropEntry(info);
    }

    // An event another object keeps: the accessor gives its handler by
    // reference, for reading and for writing.
    template <class C, class F>
    TPropEntry Event(const char* name, const char* typeName, std::function<F>& (C::*access)())
    {
        TPropInfo& info = NewEntry(name, MethodTypeInfo(typeName));
        info.GetProc = [access](TObject* obj) { return TPropValue(TMethod((PropertyOwner<C>(obj)->*access)())); };
        info.SetProc = [access](TObject* obj, const TPropValue& v) { (PropertyOwner<C>(obj)->*access)() = HandlerOf<F>(v); };
        return TPropEntry(info);
    }

    std::vector<TPropInfo> TakeEntries() { return std::move(FEntries); }

private:
    // The handler an event's value holds; nullptr for none. A handler of
    // another shape raises EInvalidCast.
    template <class F>
    static std::function<F> HandlerOf(const TPropValue& v)
    {
        const TMethod& method = std::get<TMethod>(v);
        if (!method.Assigned())
            return nullptr;
        if (const std::function<F>* handler = method.template Handler<F>())
            return *handler;
        throw EInvalidCast();
    }
    template <class Setter, class C, class V>
    static void Assign(Setter set, C* obj, V&& value)
    {
        if constexpr (std::is_member_object_pointer_v<Setter>)
            obj->*set = std::forward<V>(value);
        else
            (obj->*set)(std::forward<V>(value));
    }
    TPropInfo& NewEntry(const char* name, PTypeInfo type);

    std::vector<TPropInfo> FEntries;
};

// ---------------------------------------------------------------------------
// Finding properties. Names compare ignoring A-Z case.

// The published properties of cls and its ancestors, sorted by name.
const TPropList& GetPropList(TClass cls);
const TPropList& GetPropList(const TObject* Instance);
// The same in declaration order: the ancestors' first, then each class's
// own as it publishes them; a property published again keeps its place.
const TPropList& GetDeclaredPropList(TClass cls);
// nil when the class has no such property.
PPropInfo GetPropInfo(TClass cls, const String& PropName);
PPropInfo GetPropInfo(const TObject* Instance, const String& PropName);
bool IsPublishedProp(TClass cls, const String& PropName);
bool IsPublishedProp(const TObject* Instance, const String& PropName);
// Like GetPropInfo, but raises EPropertyError "Property %s does not exist".
PPropInfo FindPropInfo(const TObject* Instance, const String& PropName);

// ---------------------------------------------------------------------------
// Reading and writing. A property of the wrong kind for the accessor raises
// EPropertyConvertError; writing a read-only property raises EPropertyError.
// The by-name forms raise EPropertyError for an unknown name.

// Integer, character, enumeration, set and class kinds. A class-kind
// property reads as its object's handle and is written from a handle,
// which must name a live object (EInvalidObjectRef otherwise).
Integer GetOrdProp(TObject* Instance, PPropInfo PropInfo);
Integer GetOrdProp(TObject* Instance, const String& PropName);
void SetOrdProp(TObject* Instance, PPropInfo PropInfo, Integer Value);
void SetOrdProp(TObject* Instance, const String& PropName, Integer Value);
// Every ordinal kind but class, at full width.
Int64 GetInt64Prop(TObject* Instance, PPropInfo PropInfo);
Int64 GetInt64Prop(TObject* Instance, const String& PropName);
void SetInt64Prop(TObject* Instance, PPropInfo PropInfo, Int64 Value);
void SetInt64Prop(TObject* Instance, const String& PropName, Int64 Value);
Extended GetFloatProp(TObject* Instance, PPropInfo PropInfo);
Extended GetFloatProp(TObject* Instance, const String& PropName);
void SetFloatProp(TObject* Instance, PPropInfo PropInfo, Extended Value);
void SetFloatProp(TObject* Instance, const String& PropName, Extended Value);
String GetStrProp(TObject* Instance, PPropInfo PropInfo);
String GetStrProp(TObject* Instance, const String& PropName);
void SetStrProp(TObject* Instance, PPropInfo PropInfo, const String& Value);
void SetStrProp(TObject* Instance, const String& PropName, const String& Value);
TObject* GetObjectProp(TObject* Instance, PPropInfo PropInfo);
TObject* GetObjectProp(TObject* Instance, const String& PropName);
// An object that is not of the property's class is ignored.
void SetObjectProp(TObject* Instance, PPropInfo PropInfo, TObject* Value);
void SetObjectProp(TObject* Instance, const String& PropName, TObject* Value);
// The handler the event holds; Assigned() tells whether there is one.
TMethod GetMethodProp(TObject* Instance, PPropInfo PropInfo);
TMethod GetMethodProp(TObject* Instance, const String& PropName);
// Sets the event to a handler of its shape (EInvalidCast for another
// shape), or clears it with an empty TMethod.
void SetMethodProp(TObject* Instance, PPropInfo PropInfo, const TMethod& Value);
void SetMethodProp(TObject* Instance, const String& PropName, const TMethod& Value);

Variant GetVariantProp(TObject* Instance, PPropInfo PropInfo);
Variant GetVariantProp(TObject* Instance, const String& PropName);
void SetVariantProp(TObject* Instance, PPropInfo PropInfo, const Variant& Value);
void SetVariantProp(TObject* Instance, const String& PropName, const Variant& Value);

// The value as a Variant by the property's kind: integers and characters
// as integers, Booleans as Booleans, other enumerations and sets as their
// names (with PreferStrings) or ordinals, classes as handles, floats,
// strings, Int64 and variants as themselves. Events raise
// EPropertyConvertError.
Variant GetPropValue(TObject* Instance, const String& PropName, bool PreferStrings = true);
// The reverse: an enumeration or set also takes its text form, a class a
// handle.
void SetPropValue(TObject* Instance, const String& PropName, const Variant& Value);

bool IsStoredProp(TObject* Instance, PPropInfo PropInfo);
bool IsStoredProp(TObject* Instance, const String& PropName);

// ---------------------------------------------------------------------------
// Enumerations and sets.

// The name of element Value; empty when out of range.
String GetEnumName(PTypeInfo TypeInfo, Integer Value);
// The ordinal of the named element, ignoring A-Z case; -1 when unknown.
Integer GetEnumValue(PTypeInfo TypeInfo, const String& Name);
// "fsBold,fsItalic", or "[fsBold,fsItalic]" with Brackets. TypeInfo is the
// set type or its element type.
String SetToString(PTypeInfo TypeInfo, Integer Value, bool Brackets = false);
String SetToString(PPropInfo PropInfo, Integer Value, bool Brackets = false);
// Reads either form back; an unknown element raises EPropertyConvertError.
Integer StringToSet(PTypeInfo TypeInfo, const String& Value);
Integer StringToSet(PPropInfo PropInfo, const String& Value);

DECLARE_ENUM_TYPEINFO(TAlignment, taLeftJustify, taRightJustify, taCenter)
