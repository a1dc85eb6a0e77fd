// Sets over enumerations: member n is bit n of a mask, so a set converts to
// and from the integer form that scripts and stored options use.
#pragma once

#include "System.h"

#include <initializer_list>
#include <type_traits>

template <class Enum>
class Set {
    static_assert(std::is_enum_v<Enum>, "Set needs an enumeration");

public:
    constexpr Set() = default;
    constexpr Set(std::initializer_list<Enum> members)
    {
        for (Enum member : members)
            Include(member);
    }

    static constexpr Set FromMask(UInt64 mask)
    {
        Set result;
        result.FMask = mask;
        return result;
    }
    constexpr UInt64 Mask() const { return FMask; }

    constexpr Set& Include(Enum member)
    {
        FMask |= Bit(member);
        return *this;
    }
    constexpr Set& Exclude(Enum member)
    {
        FMask &= ~Bit(member);
        return *this;
    }
    constexpr bool Contains(Enum member) const { return (FMask & Bit(member)) != 0; }

    // Union, difference and intersection.
    friend constexpr Set operator+(Set a, Set b) { return FromMask(a.FMask | b.FMask); }
    friend constexpr Set operator-(Set a, Set b) { return FromMask(a.FMask & ~b.FMask); }
    friend constexpr Set operator*(Set a, Set b) { return FromMask(a.FMask & b.FMask); }
    friend constexpr bool operator==(Set a, Set b) { return a.FMask == b.FMask; }

private:
    static constexpr UInt64 Bit(Enum member) { return UInt64(1) << static_cast<unsigned>(member); }

    UInt64 FMask = 0;
};
