/*
 * Parses a mask into a row of places, one for each character of the edit text, then uses that row
 * to lay out, read back and check text. The constructor fills the row, and the other methods only
 * read it, so an index into the places is also a position in the edit text. TextToEditText and
 * EditTextToText are the two directions of one conversion, and both follow the save-literals flag.
 * FormatMaskText builds a mask for a single call.
 */
#include "MaskUtils.h"

#include <QStringList>

namespace {

bool IsInputClass(Char c)
{
    return String(QStringLiteral(u"LlAaCc09#")).contains(c);
}

bool IsRequiredClass(Char c)
{
    return c == u'L' || c == u'A' || c == u'C' || c == u'0';
}

bool IsAsciiDigit(Char c)
{
    return c >= u'0' && c <= u'9';
}

// Letters may be of any script, but digits are only 0 to 9. The case of the class letter does not
// matter here, since it only decides whether the place is required.
bool ClassTakes(Char cls, Char ch)
{
    switch (cls.unicode()) {
    case u'L': case u'l': return ch.isLetter();
    case u'A': case u'a': return ch.isLetter() || IsAsciiDigit(ch);
    case u'C': case u'c': return ch.unicode() >= 32;
    case u'0': case u'9': return IsAsciiDigit(ch);
    case u'#': return IsAsciiDigit(ch) || ch == u'+' || ch == u'-';
    default: return false;
    }
}

Char ApplyCase(TEditMask::TCase c, Char ch)
{
    switch (c) {
    case TEditMask::TCase::Upper: return ch.toUpper();
    case TEditMask::TCase::Lower: return ch.toLower();
    default: return ch;
    }
}

} // namespace

TEditMask::TEditMask(const String& Mask)
{
    TCase caseChange = TCase::Keep;
    qsizetype i = 0;
    auto literal = [&](Char c) {
        TPlace p;
        p.Literal = c;
        FPlaces.push_back(p);
    };
    // Only an unescaped semicolon ends the mask part, because the backslash branch consumes the
    // character after it. A backslash that ends the whole mask has nothing to escape and becomes a
    // literal itself.
    for (; i < Mask.size() && Mask[i] != u';'; ++i) {
        const Char c = Mask[i];
        if (c == u'\\' && i + 1 < Mask.size()) {
            literal(Mask[++i]);
        } else if (c == u'!') {
            FLeadingBlanks = true;
        } else if (c == u'<' && i + 1 < Mask.size() && Mask[i + 1] == u'>') {
            caseChange = TCase::Keep;
            ++i;
        } else if (c == u'<') {
            caseChange = TCase::Lower;
        } else if (c == u'>') {
            caseChange = TCase::Upper;
        } else if (c == u'/') {
            literal(FormatSettings.DateSeparator);
        } else if (c == u':') {
            literal(FormatSettings.TimeSeparator);
        } else if (c == u'_') {
            literal(u' ');
        } else if (IsInputClass(c)) {
            TPlace p;
            p.Input = true;
            p.Class = c;
            p.Required = IsRequiredClass(c);
            p.Case = caseChange;
            FPlaces.push_back(p);
        } else {
            literal(c);
        }
    }
    // For "00;0;*" the options are "0" and "*". Without a semicolon, mid starts past the end and
    // split gives one empty entry, so both defaults stay.
    const QStringList options = Mask.mid(i + 1).split(u';');
    if (i < Mask.size() && !options.isEmpty() && options[0] == QStringLiteral(u"0"))
        FSaveLiterals = false;
    if (options.size() > 1 && !options[1].isEmpty())
        FBlank = options[1][0];
}

String TEditMask::TextToEditText(const String& Value, Char BlankChar) const
{
    String result(Length(), BlankChar);
    const Integer n = Length();
    const Integer len = Integer(Value.size());
    Integer taken = 0;
    for (Integer k = 0; k < n; ++k) {
        // With leading blanks the value is laid in from the right.
        const Integer i = FLeadingBlanks ? n - 1 - k : k;
        // With leading blanks both indexes run backwards: "12" in "!999" puts 2 in the last place,
        // 1 in the middle, and leaves the first blank.
        const Integer v = FLeadingBlanks ? len - 1 - taken : taken;
        const bool hasValue = taken < len;
        const TPlace& p = FPlaces[i];
        if (!p.Input) {
            result[i] = p.Literal;
            // A saved literal is part of the value, so its character is stepped over without being
            // compared: "12-34" in "00-00" skips the dash.
            if (FSaveLiterals && hasValue)
                ++taken;
            continue;
        }
        if (!hasValue)
            continue;
        const Char c = Value[v];
        ++taken;
        // A space or the mask's own blank in the value counts as an empty place and shows
        // BlankChar, which may differ from FBlank.
        if (c != u' ' && c != FBlank)
            result[i] = ApplyCase(p.Case, c);
    }
    return result;
}

String TEditMask::EditTextToText(const String& EditText) const
{
    String result;
    for (Integer i = 0; i < Length(); ++i) {
        const TPlace& p = FPlaces[i];
        if (!p.Input) {
            if (FSaveLiterals)
                result += p.Literal;
            continue;
        }
        // Edit text shorter than the mask reads as if its remaining places were empty.
        const Char c = i < EditText.size() ? EditText[i] : FBlank;
        result += c == FBlank ? Char(u' ') : c;
    }
    return result;
}

Integer TEditMask::FirstMissing(const String& EditText) const
{
    for (Integer i = 0; i < Length(); ++i) {
        if (!FPlaces[i].Input || !FPlaces[i].Required)
            continue;
        const Char c = i < EditText.size() ? EditText[i] : FBlank;
        // A space counts as missing even in a required C place, although that class accepts one.
        if (c == FBlank || c == u' ')
            return i;
    }
    return -1;
}

Char TEditMask::Accept(Integer Index, Char Ch) const
{
    // No class takes character 0, so a result of 0 can only mean refusal.
    if (Index < 0 || Index >= Length() || !FPlaces[Index].Input || !ClassTakes(FPlaces[Index].Class, Ch))
        return Char(0);
    return ApplyCase(FPlaces[Index].Case, Ch);
}

Integer TEditMask::NextInput(Integer Index) const
{
    for (Integer i = std::max(Index, 0); i < Length(); ++i)
        if (FPlaces[i].Input)
            return i;
    return -1;
}

Integer TEditMask::PriorInput(Integer Index) const
{
    // Index itself is excluded, while NextInput includes it: in "00/00", PriorInput(3) gives 1 and
    // NextInput(2) gives 3.
    for (Integer i = std::min(Index, Length()) - 1; i >= 0; --i)
        if (FPlaces[i].Input)
            return i;
    return -1;
}

String FormatMaskText(const String& EditMask, const String& Value)
{
    const TEditMask mask(EditMask);
    // A mask that yields no places, such as an empty one, returns the value unchanged.
    return mask.IsMasked() ? mask.TextToEditText(Value, u' ') : Value;
}
