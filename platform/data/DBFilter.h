// The filter expressions of datasets, evaluated in memory, never as SQL:
// field names bare or in brackets (a "]" in brackets doubled), single-quoted
// strings with doubled quotes, numbers, = <> < > <= >=, like (% and * any
// run, _ one character), is [not] null, and, or, not and parentheses.
#pragma once

#include "System.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

// A value as the filter compares it. A text read from a record may come as
// its UTF-8 bytes (fvUtf8), valid while the record is tested: most tests
// compare them as they lie, and a String is made only where one is needed.
struct TFilterValue {
    enum Kind { fvNull, fvNumber, fvText, fvUtf8 };
    Kind Kind = fvNull;
    double Number = 0;
    String Text;
    std::string_view Utf8;

    static TFilterValue Null() { return {}; }
    static TFilterValue FromNumber(double v) { return {fvNumber, v, String(), {}}; }
    static TFilterValue FromText(const String& v) { return {fvText, 0, v, {}}; }
    static TFilterValue FromUtf8(std::string_view v) { return {fvUtf8, 0, String(), v}; }
};

// Gives the value, in the record being tested, of the field at Slot of
// the expression's FieldNames; raises for an unknown name.
using TFilterFieldReader = std::function<TFilterValue(int Slot)>;

class TFilterExpression {
public:
    // Parses the text; bad text raises EDatabaseError naming the position.
    explicit TFilterExpression(const String& text);
    ~TFilterExpression();
    TFilterExpression(TFilterExpression&&) noexcept;
    TFilterExpression& operator=(TFilterExpression&&) noexcept;

    // The names of the fields the expression reads, each once, so that a
    // reader finds its fields before the records are tested.
    const std::vector<String>& FieldNames() const { return FFieldNames; }
    bool Matches(const TFilterFieldReader& field, bool caseInsensitive) const;

    struct Node;

private:
    std::unique_ptr<Node> FRoot;
    std::vector<String> FFieldNames;
};

// Whether text matches a like pattern: % and * match any run, _ one character.
bool MatchesLikePattern(const String& text, const String& pattern, bool caseInsensitive);
