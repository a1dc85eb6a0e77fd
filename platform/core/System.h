// Basic types of the platform layer and the root of the object model.
#pragma once

#include <QChar>
#include <QString>
#include <cstdint>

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

// The class record every class of the object model declares with T_CLASS.
// Published properties and the virtual constructor are attached by TypInfo.
struct TClassRec {
    const char* Name;
    TClass Parent;
    struct TClassExtra* Extra = nullptr; // owned by TypInfo: properties, constructor
};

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
};

// Declares the class record of Self, whose parent is Parent. Place it first
// in the class body.
#define T_CLASS(Self, Parent)                                                   \
public:                                                                         \
    using inherited = Parent;                                                   \
    static TClass StaticClass()                                                 \
    {                                                                           \
        static TClassRec rec{#Self, Parent::StaticClass()};                     \
        return &rec;                                                            \
    }                                                                           \
    TClass ClassType() const override { return Self::StaticClass(); }           \
                                                                                \
private:

bool ClassInheritsFrom(TClass cls, TClass ancestor);
String ClassNameOf(TClass cls);

// Object handles: where a Variant or a script carries an object, it carries
// a positive 32-bit handle from a counter, never an address. 0 is nil.
// A handle is given on first request and withdrawn when the object dies.
Integer ObjectToHandle(const TObject* obj);
// Raises EInvalidObjectRef for an unknown handle or a freed object; 0 gives nil.
TObject* HandleToObject(Integer handle);
