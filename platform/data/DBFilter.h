// The filter expressions of datasets, evaluated in memory, never as SQL:
// field names bare or in brackets (a "]" in brackets doubled), single-quoted
// strings with doubled quotes, numbers, = <> < > <= >=, like (% and * any
// run, _ one character), is [not] null, and, or, not and parentheses.
#pragma once

#include "System.h"

#include <functional>
#include <memory>

// A value as the filter compares it.
struct TFilterValue {
    enum Kind { fvNull, fvNumber, fvText };
    Kind Kind = fvNull;
    double Number = 0;
    String Text;

    static TFilterValue Null() { return {}; }
    static TFilterValue FromNumber(double v) { return {fvNumber, v, String()}; }
    static TFilterValue FromText(const String& v) { return {fvText, 0, v}; }
};

// Gives the value of a field of the record being tested; raises for an
// unknown name.
using TFilterFieldReader = std::function<TFilterValue(const String& fieldName)>;

class TFilterExpression {
public:
    // Parses the text; bad text raises EDatabaseError naming the position.
    explicit TFilterExpression(const String& text);
    ~TFilterExpression();
    TFilterExpression(TFilterExpression&&) noexcept;
    TFilterExpression& operator=(TFilterExpression&&) noexcept;

    bool Matches(const TFilterFieldReader& field, bool caseInsensitive) const;

    struct Node;

private:
    std::unique_ptr<Node> FRoot;
};

// Whether text matches a like pattern: % and * match any run, _ one character.
bool MatchesLikePattern(const String& text, const String& pattern, bool caseInsensitive);
