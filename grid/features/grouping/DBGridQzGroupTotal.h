// The running total of one group footer cell over the records of a group.
#pragma once

#include "DBGridQzFeatures.h"
#include "Variants.h"

#include <vector>

// How many records and values reached a footer cell, their exact sum when
// they are numbers of one type, and the cell's own accumulation in tree
// order (Min and Max, and sums the exact sum does not cover, read that).
// Records can also arrive and leave out of order; where the total then
// cannot follow without adding up its group again, it says so.
class TGroupFooterTotalQz {
public:
    // A record's value reaches the cell in tree order; the caller then
    // accumulates it into Folded.
    void Add(const Variant& Value);
    Variant& Folded() { return FFolded; }
    // A record arrives or leaves anywhere in the group; False when only a
    // recount of the group gives the total of Type now.
    bool Enter(const Variant& Value, TGroupFooterValueTypeQz Type);
    bool Leave(const Variant& Value, TGroupFooterValueTypeQz Type);
    // The total of Type before it is finalized: the value the cell's
    // accumulation gives, with sums exact and independent of the order.
    Variant Value(TGroupFooterValueTypeQz Type) const;
    // Whether Value of Type reads the cell's own accumulation, for values
    // that all SumExactly (or not): totals without it need not fold.
    static bool ReadsFolded(TGroupFooterValueTypeQz Type, bool SumExactly);
    // Whether Value sums exactly with the values before it, whose type Type
    // keeps (varEmpty before any): numbers of one type.
    static bool JoinsExactSum(TVarType& Type, const Variant& Value);
    // Adds the records Part counted, as if they had been added here; the
    // fold is left out.
    void Merge(const TGroupFooterTotalQz& Part);

private:
    // The exact sums: small integers, Int64, currency, finite reals; Other
    // for anything else or a mix of types.
    enum class TKind : Byte { None, Integer, Int64, Currency, Real, Other };
    static TKind KindOf(const Variant& Value);
    // Adds or takes out a non-Null value; False when the exact sum does not
    // cover it.
    bool Sum(const Variant& Value, int Sign);
    // The exact sum as a Variant of the values' type; Null without values.
    Variant SumValue() const;
    bool EnterExtreme(const Variant& Value, TGroupFooterValueTypeQz Type);
    bool LeaveExtreme(const Variant& Value, TGroupFooterValueTypeQz Type);

    Int64 FRecords = 0;
    Int64 FCount = 0;
    TKind FKind = TKind::None;
    TVarType FVType = varEmpty;
    __int128 FWhole = 0;
    // Non-overlapping partial sums whose total is exactly the sum of the
    // reals, smallest first.
    std::vector<double> FPartials;
    Variant FFolded;
};
