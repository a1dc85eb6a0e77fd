// Edit masks: the mask language and FormatMaskText.
//
// A mask reads "mask;save-literals;blank". In the mask part:
//   L l  letter            (upper case: required, lower case: optional)
//   A a  letter or digit
//   C c  any character
//   0 9  digit             (0 required, 9 optional)
//   #    digit or sign     (optional)
//   > <  upper / lower case for the places that follow, <> no change
//   \    the next character is a literal
//   !    a short value fills the places from the right (leading blanks)
//   / :  the settings record's date and time separators
//   _    a blank
// Any other character is a literal. save-literals "0" keeps the literals
// out of Text; blank is the character shown in empty places ("_" when
// not given).
#pragma once

#include "SysUtils.h"

#include <vector>

// A parsed mask: one place per character of the edit text.
class TEditMask {
public:
    enum class TCase { Keep, Upper, Lower };
    struct TPlace {
        bool Input = false;
        Char Literal;      // literal places
        Char Class;        // input places: L l A a C c 0 9 #
        bool Required = false;
        TCase Case = TCase::Keep;
    };

    explicit TEditMask(const String& Mask);

    bool IsMasked() const { return !FPlaces.empty(); }
    Integer Length() const { return Integer(FPlaces.size()); }
    const TPlace& Place(Integer Index) const { return FPlaces[Index]; }
    bool SaveLiterals() const { return FSaveLiterals; }
    Char Blank() const { return FBlank; }

    // The edit text for a value: Text when SaveLiterals, else the input
    // characters alone. Empty places show Blank.
    String TextToEditText(const String& Value, Char Blank) const;
    // Text as the control gives it: empty places become spaces and, without
    // SaveLiterals, the literals are left out.
    String EditTextToText(const String& EditText) const;
    // The first required place that is empty, or -1.
    Integer FirstMissing(const String& EditText) const;

    // Ch as it goes into the input place Index (case applied), or 0 when the
    // place does not take it.
    Char Accept(Integer Index, Char Ch) const;
    // The first input place at Index or after it, or -1.
    Integer NextInput(Integer Index) const;
    // The last input place before Index, or -1.
    Integer PriorInput(Integer Index) const;

private:
    std::vector<TPlace> FPlaces;
    bool FSaveLiterals = true;
    bool FLeadingBlanks = false;
    Char FBlank = u'_';
};

// The value laid into the mask as the edit shows it, with spaces in empty
// places.
String FormatMaskText(const String& EditMask, const String& Value);
