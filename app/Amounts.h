// Amounts of the journal: exact decimal values read from and written as the
// text the journal stores, so that sums and balances carry no binary
// residues (0.3 - 0.1 - 0.2 is exactly 0).
#pragma once

#include "SysUtils.h"

class TJetDatabase;

// A decimal value with 18 places after the point, kept as an integer count
// of 10^-18 units. Addition and subtraction are exact; a result whose text
// would round up to 1E19 (magnitudes from 9999999999999995000 on) raises
// EOverflow, so that every amount's text can be read again.
class TAmount {
public:
    static constexpr int Places = 18;

    TAmount() = default;

    TAmount& operator+=(const TAmount& other);
    TAmount& operator-=(const TAmount& other);
    friend TAmount operator+(TAmount a, const TAmount& b) { return a += b; }
    friend TAmount operator-(TAmount a, const TAmount& b) { return a -= b; }
    friend bool operator==(const TAmount& a, const TAmount& b) = default;

    bool IsZero() const { return FUnits == 0; }
    // The value as a count of 10^-18 units.
    __int128 Units() const { return FUnits; }
    static TAmount FromUnits(__int128 units);

private:
    __int128 FUnits = 0;
};

// Reads a typed amount. Accepts only texts StrToFloat accepts whose value
// is stored unchanged: at most 15 significant digits, 18 places and
// magnitudes below 10^19, so that ParseAmount(AmountText(a)) == a. Raises
// StrToFloat's conversion error ("'%s' is not a valid floating point
// value") for the others.
TAmount ParseAmount(const String& text);

// Reads an amount stored in the journal. As ParseAmount, but takes any
// number of significant digits that TAmount holds exactly: edits keep
// the typed text, and earlier versions took up to 18 places.
TAmount StoredAmount(const String& text);

// The general float text of an amount, as FloatToStr writes it: at most 15
// significant digits, no thousands separator, the settings' decimal
// separator, scientific only below 0.00001 or beyond 15 integer digits.
String AmountText(const TAmount& value);

// Defines the aggregate SQL function amount_total(x) on a connection: the
// exact total of the non-empty texts of a column, each read by
// StoredAmount, as a text that StoredAmount reads back unchanged; Null when
// every value is Null. A text that is no amount, or a total out of range,
// raises StoredAmount's or TAmount's error where the query is run.
void DefineAmountTotal(TJetDatabase& Database);
