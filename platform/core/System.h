// Basic types of the platform layer and the root of the object model.
#pragma once

#include <QChar>
#include <QString>
#include <array>
#include <cassert>
#include <cstdint>
#include <type_traits>

using String = QString;
using Char = QChar;
using Boolean = bool;
using Byte = std::uint8_t;
using Word = std::uint16_t;
using ShortInt = std::int8_t;
using SmallInt = std::int16_t;
using Integer = std::int32_t;
using Cardinal = std::uint32_t;
using LongInt = std::int32_t;
using LongWord = std::uint32_t;
using Int64 = std::int64_t;
using UInt64 = std::uint64_t;
using NativeInt = std::intptr_t;
using NativeUInt = std::uintptr_t;
using Single = float;
using Double = double;
using Extended = long double;
using Pointer = void*;

// Days since 1899-12-30; the fraction is the time of day.
using TDateTime = double;

// Fixed-point money: a 64-bit count of ten-thousandths.
struct Currency {
    Int64 Value = 0; // units of 1/10000
    static constexpr Int64 Scale = 10000;
    constexpr Currency() = default;
    static constexpr Currency FromRaw(Int64 raw) { Currency c; c.Value = raw; return c; }
    friend constexpr bool operator==(Currency a, Currency b) { return a.Value == b.Value; }
    friend constexpr auto operator<=>(Currency a, Currency b) { return a.Value <=> b.Value; }
};

class TObject;
struct TClassRec;
using TClass = const TClassRec*;
class TPropPublisher; // TypInfo: collects the properties a class publishes

// The class record every class of the object model declares with T_CLASS.
struct TClassRec {
    const char* Name;
    TClass Parent;
    // Builds a complete instance through the class's own constructor (the
    // virtual constructor); gives nullptr when the class cannot be made from
    // a class reference (abstract, or no suitable public constructor).
    TObject* (*Construct)(TObject* arg);
    // Adds the properties the class itself publishes; nullptr when it adds
    // none. TypInfo calls it on first use, so no registration order matters.
    void (*Publish)(TPropPublisher&);
    // How many records lie above this one (0 for TObject's), and the records
    // from TObject's down to this one: a class derives from B exactly when
    // Ancestors[B->Depth] is B, with no walk up the parents.
    Integer Depth = 0;
    std::array<TClass, 16> Ancestors{};
};

// The record of a class whose parent's record is Parent (nil for TObject);
// Self is the address the record is stored at.
inline TClassRec MakeClassRec(const char* Name, TClass Parent, TClass Self, TObject* (*Construct)(TObject*),
                              void (*Publish)(TPropPublisher&))
{
    TClassRec rec{Name, Parent, Construct, Publish};
    if (Parent) {
        rec.Depth = Parent->Depth + 1;
        rec.Ancestors = Parent->Ancestors;
    }
    rec.Ancestors[rec.Depth] = Self;
    return rec;
}

class TObject {
public:
    TObject();
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject();

    static TClass StaticClass();
    virtual TClass ClassType() const { return StaticClass(); }
    String ClassName() const;
    TClass ClassParent() const;
    bool InheritsFrom(TClass cls) const;
    // Frees the object; safe on a null pointer.
    static void Free(TObject* obj) { delete obj; }

    // The virtual constructor of T as the class record stores it. T_CLASS
    // takes the nearest one up the hierarchy: plain objects are made with
    // T(); TComponent and TCollectionItem declare their own forms.
    template <class T>
    static TObject* ConstructInstance(TObject*)
    {
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            return new T();
        else
            return nullptr;
    }
    // A class publishes properties by declaring its own
    //   static void PublishProperties(TPropPublisher& p);
    // (see TypInfo.h). This one publishes nothing.
    static void PublishProperties(TPropPublisher&) {}
    // The depth of the class's record (see TClassRec::Depth).
    static constexpr Integer ClassDepth = 0;

private:
    friend Integer ObjectToHandle(const TObject* obj);
    mutable Integer FHandle = 0; // 0 until a handle is asked for
};

// The Publish entry of a class record: the class's own PublishProperties,
// or nullptr when it only inherits its parent's.
inline void (*OwnPublisher(void (*own)(TPropPublisher&), void (*parents)(TPropPublisher&)))(TPropPublisher&)
{
    return own == parents ? nullptr : own;
}

// Declares the class record of Self, whose parent is Parent. Place it first
// in the class body.
#define T_CLASS(Self, Parent)                                                   \
public:                                                                         \
    using inherited = Parent;                                                   \
    static constexpr Integer ClassDepth = Parent::ClassDepth + 1;               \
    static TClass StaticClass()                                                 \
    {                                                                           \
        static_assert(ClassDepth < Integer(std::tuple_size_v<decltype(TClassRec::Ancestors)>), \
                      "the class tree is deeper than a class record holds");   \
        static const TClassRec rec =                                            \
            MakeClassRec(#Self, Parent::StaticClass(), &rec,                    \
                         &Self::template ConstructInstance<Self>,               \
                         OwnPublisher(&Self::PublishProperties,                 \
                                      &Parent::PublishProperties));             \
        return &rec;                                                            \
    }                                                                           \
    TClass ClassType() const override                                           \
    {                                                                           \
        static_assert(std::is_same_v<std::remove_cvref_t<decltype(*this)>, Self> \
                          && std::is_base_of_v<Parent, Self>,                   \
                      "T_CLASS(Self, Parent) names its own class and a base");   \
        return Self::StaticClass();                                             \
    }                                                                           \
                                                                                \
private:

inline bool ClassInheritsFrom(TClass cls, TClass ancestor)
{
    return cls && ancestor && ancestor->Depth <= cls->Depth && cls->Ancestors[ancestor->Depth] == ancestor;
}

inline bool TObject::InheritsFrom(TClass cls) const { return ClassInheritsFrom(ClassType(), cls); }
String ClassNameOf(TClass cls);

// Whether T declares its own class record with T_CLASS (its record is not
// an ancestor's).
template <class T>
constexpr bool HasOwnClassRecord = std::is_same_v<decltype(&T::ClassType), TClass (T::*)() const>;

// dynamic_cast<T*> answered from the class records: a walk up the parents,
// where a failing dynamic_cast compares type names at every level.
template <class T>
T* ObjectCast(TObject* obj)
{
    if constexpr (HasOwnClassRecord<T>) {
        T* result = obj && obj->InheritsFrom(T::StaticClass()) ? static_cast<T*>(obj) : nullptr;
        assert(result == dynamic_cast<T*>(obj));
        return result;
    } else {
        return dynamic_cast<T*>(obj);
    }
}

template <class T>
const T* ObjectCast(const TObject* obj)
{
    return ObjectCast<T>(const_cast<TObject*>(obj));
}

// Builds an instance of cls through its virtual constructor. arg is the
// owner for components and the collection for collection items; plain
// objects ignore it. Raises when cls cannot be constructed.
TObject* CreateInstance(TClass cls, TObject* arg = nullptr);

// Object handles: where a Variant or a script carries an object, it carries
// a positive 32-bit handle from a counter, never an address. 0 is nil.
// A handle is given on first request, never reused, and withdrawn when the
// object dies.
Integer ObjectToHandle(const TObject* obj);
// Raises EInvalidObjectRef for an unknown handle or a freed object; 0 gives nil.
TObject* HandleToObject(Integer handle);
// nil for 0, an unknown handle or a freed object.
TObject* TryHandleToObject(Integer handle);
