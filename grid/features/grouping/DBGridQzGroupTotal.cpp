/*
 * Keeps one group's footer total up to date as records enter and leave it, without reading the
 * group again. Whole numbers and currency add up in a 128-bit integer and reals in exact partial
 * sums, so a value taken out leaves no rounding behind. Values that do not add up exactly, and the
 * maximum and minimum, use the folded value kept beside the sums. Enter and Leave return false
 * when the total can no longer be vouched for; Value turns the state into the footer's result.
 */
#include "DBGridQzGroupTotal.h"

#include <climits>
#include <cmath>
#include <utility>

namespace {

// Adds X to partial sums kept exact and non-overlapping, smallest first
// (Shewchuk's summation).
void AddPartial(std::vector<double>& Partials, double X)
{
    // The kept parts are written over the ones already read, which is safe as kept never passes i.
    // Adding 1 to {1e16}: the real sum rounds to 1e16, the lost 1 is kept as low, and the list
    // becomes {1, 1e16}.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < Partials.size(); ++i) {
        double y = Partials[i];
        if (std::fabs(X) < std::fabs(y))
            std::swap(X, y);
        const double high = X + y;
        const double low = y - (high - X);
        if (low != 0)
            Partials[kept++] = low;
        X = high;
    }
    Partials.resize(kept);
    Partials.push_back(X);
}

// The sum of the partials, rounded once to the nearest real (ties to even).
double RoundPartials(const std::vector<double>& Partials)
{
    std::size_t n = Partials.size();
    if (n == 0)
        return 0;
    double high = Partials[--n];
    double low = 0;
    while (n > 0) {
        const double x = high;
        const double y = Partials[--n];
        high = x + y;
        low = y - (high - x);
        if (low != 0)
            break;
    }
    // The rounding above may have settled an exact tie without seeing the smaller partials. For
    // {1e-5, 1, 1e16}, high is 1e16 and low is 1, half a step; the 1e-5 lies on the same side, so
    // the result moves up to 1e16 + 2.
    if (n > 0 && ((low < 0 && Partials[n - 1] < 0) || (low > 0 && Partials[n - 1] > 0))) {
        const double y = low * 2;
        const double x = high + y;
        if (y == x - high)
            high = x;
    }
    return high;
}

bool FitsInt64(__int128 Value)
{
    return Value >= INT64_MIN && Value <= INT64_MAX;
}

// Two values that compare equal and still might show differently.
bool Identical(const Variant& A, const Variant& B)
{
    if (A.VType() != B.VType() || !VarSameValue(A, B))
        return false;
    // 0.0 and -0.0 compare equal but differ in sign.
    return A.VType() != varDouble || std::signbit(A.AsDouble()) == std::signbit(B.AsDouble());
}

} // namespace

TGroupFooterTotalQz::TKind TGroupFooterTotalQz::KindOf(const Variant& Value)
{
    switch (Value.VType()) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
        return TKind::Integer;
    case varInt64:
        return TKind::Int64;
    case varCurrency:
        return TKind::Currency;
    case varDouble: {
        // Far below the largest real, partial sums cannot overflow.
        const double real = Value.AsDouble();
        return std::isfinite(real) && std::fabs(real) <= 1e300 ? TKind::Real : TKind::Other;
    }
    default:
        return TKind::Other;
    }
}

// The first value sets kind and type, and a value of another type turns the kind to Other, even
// Smallint after Integer. Other then stays until Leave has taken out the last non-null value.
bool TGroupFooterTotalQz::Sum(const Variant& Value, int Sign)
{
    const TKind kind = KindOf(Value);
    if (FKind == TKind::None) {
        FKind = kind;
        FVType = Value.VType();
    } else if (kind != FKind || Value.VType() != FVType) {
        FKind = TKind::Other;
    }
    switch (FKind) {
    case TKind::Integer:
    case TKind::Int64:
        FWhole += Sign * __int128(Value.AsInt64());
        return true;
    case TKind::Currency:
        // Currency is summed in its raw scaled units, so no fraction is rounded.
        FWhole += Sign * __int128(Value.AsCurrency().Value);
        return true;
    case TKind::Real:
        AddPartial(FPartials, Sign * Value.AsDouble());
        return true;
    default:
        return false;
    }
}

// A Null counts as a record but not as a value, so FRecords may exceed FCount.
void TGroupFooterTotalQz::Add(const Variant& Value)
{
    ++FRecords;
    if (!VarIsNull(Value)) {
        Sum(Value, 1);
        ++FCount;
    }
}

bool TGroupFooterTotalQz::Enter(const Variant& Value, TGroupFooterValueTypeQz Type)
{
    // Read before Add, which raises FRecords.
    const bool first = FRecords == 0;
    Add(Value);
    switch (Type) {
    case gfvSumQz:
    case gfvAvgQz:
        return FKind != TKind::Other;
    case gfvMaxQz:
    case gfvMinQz:
        if (first) {
            FFolded = Value;
            return true;
        }
        return EnterExtreme(Value, Type);
    default:
        return true;
    }
}

// The accumulation keeps the first extreme in tree order: a value equal to
// it but shown differently may have come first.
bool TGroupFooterTotalQz::EnterExtreme(const Variant& Value, TGroupFooterValueTypeQz Type)
{
    if (VarIsNull(Value))
        return true;
    if (VarIsNull(FFolded)) {
        FFolded = Value;
        return true;
    }
    const TVariantRelationship r = VarCompareValue(FFolded, Value);
    if (r == (Type == gfvMaxQz ? vrLessThan : vrGreaterThan)) {
        FFolded = Value;
        return true;
    }
    if (r == vrEqual)
        return Identical(FFolded, Value);
    // Keeps the extreme only if it clearly wins; values that cannot be ordered give false.
    return r == (Type == gfvMaxQz ? vrGreaterThan : vrLessThan);
}

// Value must be one that entered before, since it is subtracted from the same sum.
bool TGroupFooterTotalQz::Leave(const Variant& Value, TGroupFooterValueTypeQz Type)
{
    --FRecords;
    if (!VarIsNull(Value)) {
        --FCount;
        Sum(Value, -1);
    }
    // With no values left the kind is forgotten too, so a group once mixed can sum exactly again.
    if (FCount == 0) {
        FKind = TKind::None;
        FWhole = 0;
        FPartials.clear();
    }
    switch (Type) {
    case gfvSumQz:
    case gfvAvgQz:
        return FKind != TKind::Other;
    case gfvMaxQz:
    case gfvMinQz:
        return LeaveExtreme(Value, Type);
    default:
        return true;
    }
}

// The extreme stays unless the value leaving is it or equal to it.
bool TGroupFooterTotalQz::LeaveExtreme(const Variant& Value, TGroupFooterValueTypeQz Type)
{
    if (FRecords == 0) {
        FFolded = Variant();
        return true;
    }
    if (FCount == 0) {
        FFolded = Null();
        return true;
    }
    if (VarIsNull(Value))
        return true;
    // With a maximum of 9, a 4 may leave, but a 9 leaving gives false: the next largest value is
    // not known here.
    return VarCompareValue(FFolded, Value) == (Type == gfvMaxQz ? vrGreaterThan : vrLessThan);
}

Variant TGroupFooterTotalQz::SumValue() const
{
    if (FCount == 0)
        return Null();
    switch (FKind) {
    case TKind::Integer:
        // One value is itself; two or more add up as Integer, or Int64 when
        // too large.
        if (FCount == 1)
            return VarAsType(Variant(int(FWhole)), FVType);
        if (FWhole >= INT_MIN && FWhole <= INT_MAX)
            return Variant(int(FWhole));
        return FitsInt64(FWhole) ? Variant(Int64(FWhole)) : Variant(double(FWhole));
    case TKind::Int64:
        return FitsInt64(FWhole) ? Variant(Int64(FWhole)) : Variant(double(FWhole));
    case TKind::Currency:
        return FitsInt64(FWhole) ? Variant(Currency::FromRaw(Int64(FWhole)))
                                 : Variant(double(FWhole) / double(Currency::Scale));
    default:
        return Variant(RoundPartials(FPartials));
    }
}

// The extremes need the folded value in any case, sums and averages only when they cannot be
// summed exactly.
bool TGroupFooterTotalQz::ReadsFolded(TGroupFooterValueTypeQz Type, bool SumExactly)
{
    switch (Type) {
    case gfvNonQz:
    case gfvCountQz:
    case gfvStaticTextQz:
    case gfvCustomQz:
        return false;
    case gfvSumQz:
    case gfvAvgQz:
        return !SumExactly;
    default:
        return true;
    }
}

// Type starts as varEmpty and takes the first non-null value's type; a refused value leaves it
// unchanged.
bool TGroupFooterTotalQz::JoinsExactSum(TVarType& Type, const Variant& Value)
{
    if (VarIsNull(Value))
        return true;
    if (KindOf(Value) == TKind::Other || (Type != varEmpty && Type != Value.VType()))
        return false;
    Type = Value.VType();
    return true;
}

// Joins counts and sums only; FFolded is not touched, so extremes are not merged here.
void TGroupFooterTotalQz::Merge(const TGroupFooterTotalQz& Part)
{
    FRecords += Part.FRecords;
    FCount += Part.FCount;
    if (Part.FKind == TKind::None)
        return;
    if (FKind == TKind::None) {
        FKind = Part.FKind;
        FVType = Part.FVType;
    } else if (Part.FKind != FKind || Part.FVType != FVType) {
        FKind = TKind::Other;
    }
    if (FKind == TKind::Real)
        for (double x : Part.FPartials)
            AddPartial(FPartials, x);
    else if (FKind != TKind::Other)
        FWhole += Part.FWhole;
}

Variant TGroupFooterTotalQz::Value(TGroupFooterValueTypeQz Type) const
{
    if (FRecords == 0)
        return Variant();
    switch (Type) {
    case gfvNonQz:
        return FRecords == 1 ? Null() : Variant(String());
    case gfvSumQz:
        return FKind == TKind::Other ? FFolded : SumValue();
    case gfvAvgQz:
        // The average is handed on as the pair of sum and count, not yet divided.
        return FKind == TKind::Other ? FFolded : VarArrayOf({SumValue(), Variant(int(FCount))});
    case gfvCountQz:
        return Variant(int(FCount));
    case gfvStaticTextQz:
        return Variant(String("StaticText"));
    case gfvCustomQz:
        return Variant(String("Custom"));
    default:
        return FFolded;
    }
}
