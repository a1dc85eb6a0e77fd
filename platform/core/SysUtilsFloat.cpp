// Float and currency conversions. Every formatting path goes through one
// decimal form: a number's significant digits and its decimal exponent,
// rounded half away from zero at the digit the format asks for.
#include "SysUtils.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include <QStringList>

namespace {

// value = 0.digits × 10^exponent; no leading or trailing zeros in digits;
// empty digits mean zero.
struct Decimal {
    // The sign is held apart from the digits and may be set on a zero, so code that prints a minus
    // checks IsZero as well.
    bool negative = false;
    std::string digits;
    // Counts the digits before the decimal point: 123.45 is "12345" with exponent 3, and 0.00123
    // is "123" with exponent -2.
    int exponent = 0;

    bool IsZero() const { return digits.empty(); }
};

constexpr int MaxFloatDigits = 18;
// The magnitude of a 64-bit raw currency value has at most 19 digits.
constexpr int MaxCurrencyDigits = 19;

// The exponent is counted from the left end of the digits, so removing zeros on the right leaves
// the value unchanged. A string of nothing but zeros becomes empty, which is the form for zero.
void StripTrailingZeros(Decimal& d)
{
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
}

// The digits of a positive value as the C library prints them with
// eighteen significant digits, correctly rounded.
Decimal PrintedDecimal(Extended magnitude)
{
    Decimal d;
    char buffer[64];
    // In scientific form the precision counts the digits after the point, hence one less than the
    // eighteen wanted.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                                   MaxFloatDigits - 1).ptr;
    const std::string text(buffer, end); // d.ddddde±x
    const size_t e = text.find('e');
    // Joins the digit before the point to those after it, skipping the point at index 1.
    d.digits = text.substr(0, 1) + text.substr(2, e - 2);
    // The printed form has its point after the first digit, Decimal before it, so the exponent
    // grows by one: 1.2345e+02 becomes "12345" with exponent 3.
    d.exponent = std::stoi(text.substr(e + 1)) + 1;
    StripTrailingZeros(d);
    return d;
}

using UInt128 = unsigned __int128;

constexpr int MaxExactScale = 27; // 5^27 still fits 64 bits

constexpr std::array<UInt64, MaxExactScale + 1> PowersOfFive = [] {
    std::array<UInt64, MaxExactScale + 1> powers{1};
    for (size_t i = 1; i < powers.size(); ++i)
        powers[i] = powers[i - 1] * 5;
    return powers;
}();

// Together these bound an integer of exactly eighteen digits: at least 10^17 and below 10^18.
constexpr UInt64 Pow10_17 = 100000000000000000ULL;
constexpr UInt64 Pow10_18 = 1000000000000000000ULL;

// mantissa × 2^binaryExponent × 10^scale: its integer part and whether the
// rest is below, at or above one half.
struct Scaled {
    UInt64 integer = 0;
    // -1 below one half, 0 exactly one half, 1 above. The exact tie has to stay visible because
    // the caller rounds it to even.
    int restAgainstHalf = -1;
};

// Splits 10^scale into 5^scale and 2^scale. The fives are multiplied in and the twos merely join
// the binary shift, so nothing is rounded. The scale indexes the table and must lie between 0 and
// MaxExactScale.
Scaled Scale(UInt64 mantissa, int binaryExponent, int scale)
{
    // Both factors fit 64 bits, so the 128-bit product is exact.
    const UInt128 product = UInt128(mantissa) * PowersOfFive[scale];
    const int shift = binaryExponent + scale;
    if (shift >= 0)
        return {UInt64(product << shift), -1}; // below 10^19 here: no bits are lost
    const int right = -shift;
    // The bits about to be shifted out are the fraction, and one half is the highest of them
    // alone. Comparing the two as integers decides the rounding without error.
    const UInt128 rest = product & ((UInt128(1) << right) - 1);
    const UInt128 half = UInt128(1) << (right - 1);
    return {UInt64(product >> right), rest < half ? -1 : rest == half ? 0 : 1};
}

// The same digits as PrintedDecimal, computed exactly from the binary
// value without printing: value × 10^s = mantissa × 5^s × 2^(e + s), with s
// such that the integer part has eighteen digits, rounded half to even like
// the C library. Only for the 64-bit mantissa of the x87 format and values
// from 1e-10 to below 1e18; nothing otherwise.
std::optional<Decimal> ExactDecimal(Extended magnitude)
{
    if constexpr (std::numeric_limits<Extended>::digits != 64)
        return std::nullopt;
    // Written as a negated range test so that NaN, which fails every comparison, is turned away
    // too.
    if (!(magnitude >= 1e-10L && magnitude < 1e18L))
        return std::nullopt;
    int exponent = 0;
    // The fraction lies in [0.5, 1). Multiplied by 2^64 it becomes an integer that holds the whole
    // 64-bit mantissa, so magnitude = mantissa × 2^(exponent - 64) exactly.
    const Extended fraction = std::frexp(magnitude, &exponent);
    const auto mantissa = UInt64(std::ldexp(fraction, 64));
    // First guess at the scale that gives eighteen integer digits. For 123.45 the logarithm's
    // floor is 2, the scale 15, and 123.45 × 10^15 = 123450000000000000. Close to a power of ten
    // the double logarithm can land on the wrong side, which the loop corrects.
    int scale = 17 - int(std::floor(std::log10(double(magnitude))));
    // Each miss moves the scale by one. If the scale leaves the table or the attempts run out, the
    // result is empty and ToDecimal falls back to PrintedDecimal.
    for (int attempt = 0; attempt < 3 && scale >= 0 && scale <= MaxExactScale; ++attempt) {
        Scaled v = Scale(mantissa, exponent - 64, scale);
        if (v.integer < Pow10_17) {
            ++scale;
        } else if (v.integer >= Pow10_18) {
            --scale;
        } else {
            // Ties go to the even neighbour here, unlike in RoundToDigits, because these digits
            // must agree with those PrintedDecimal would give.
            if (v.restAgainstHalf > 0 || (v.restAgainstHalf == 0 && v.integer % 2 == 1))
                ++v.integer;
            Decimal d;
            // An eighteen-digit integer is 0.digits × 10^18, and the scaling by 10^scale is taken
            // back here. With scale 15, 123.45 gets exponent 3.
            d.exponent = 18 - scale;
            // Rounding up 999999999999999999 gives nineteen digits. The value is then a single 1
            // with the exponent one higher.
            if (v.integer == Pow10_18) {
                v.integer = 1;
                ++d.exponent;
            }
            d.digits = std::to_string(v.integer);
            StripTrailingZeros(d);
            return d;
        }
    }
    return std::nullopt;
}

// Eighteen significant digits of the binary value, correctly rounded.
Decimal ToDecimal(Extended value)
{
    // signbit also reports negative zero, which a comparison with 0 would miss.
    const bool negative = std::signbit(value);
    Decimal d;
    // Zero skips the conversion, whose logarithm would have no finite value, and keeps the empty
    // digits that stand for it.
    if (value != 0) {
        const Extended magnitude = std::fabs(value);
        const std::optional<Decimal> exact = ExactDecimal(magnitude);
        d = exact ? *exact : PrintedDecimal(magnitude);
    }
    d.negative = negative;
    return d;
}

// The exact digits of a currency value.
Decimal ToDecimal(Currency value)
{
    Decimal d;
    d.negative = value.Value < 0;
    // Negating in unsigned arithmetic also works for the lowest Int64, whose magnitude 2^63 has no
    // signed counterpart.
    const UInt64 magnitude = value.Value < 0 ? 0 - UInt64(value.Value) : UInt64(value.Value);
    if (magnitude == 0)
        return d;
    d.digits = std::to_string(magnitude);
    // The raw value counts ten-thousandths, so four of its digits belong after the point. 12.5 is
    // stored as 125000: six digits, exponent 2, and "125" once the zeros are stripped.
    d.exponent = int(d.digits.size()) - 4;
    StripTrailingZeros(d);
    return d;
}

// Keeps `count` significant digits, rounding half away from zero.
void RoundToDigits(Decimal& d, int count)
{
    // RoundToDecimals passes a negative count when the number starts more than one place beyond
    // the last decimal kept. 0.001 to one decimal gives -1, and such a number is below half a
    // unit, so it becomes zero.
    if (count < 0) {
        d.digits.clear();
        return;
    }
    if (int(d.digits.size()) <= count)
        return;
    // The first dropped digit settles the rounding by itself, and as the sign is held apart, up
    // means away from zero. A count of 0 is valid: 0.06 to one decimal drops its only digit, 6,
    // and rounds up to 0.1.
    const bool up = d.digits[count] >= '5';
    d.digits.resize(count);
    if (up) {
        // A carry turns nines into zeros, which would be stripped anyway, so they are removed at
        // once. 1.296 to three digits goes from "129" to "12" to "13", that is 1.3. If nothing but
        // nines was kept, as in 9.996, a single 1 remains and the exponent rises, giving 10.
        while (!d.digits.empty() && d.digits.back() == '9')
            d.digits.pop_back();
        if (d.digits.empty()) {
            d.digits = "1";
            ++d.exponent;
        } else {
            ++d.digits.back();
        }
    }
    // Rounding down can expose zeros: "1002" cut to three digits leaves "100", which must become
    // "1".
    StripTrailingZeros(d);
}

void RoundToDecimals(Decimal& d, int decimals, int maxDigits)
{
    // Digits before the point plus decimals wanted gives the significant digits to keep: 123.456
    // with two decimals keeps 3 + 2 and becomes 123.46. maxDigits caps this, so a large number may
    // lose decimals.
    RoundToDigits(d, std::min(maxDigits, d.exponent + decimals));
}

// Digits before the decimal point; "" below 1.
std::string IntegerDigits(const Decimal& d)
{
    if (d.exponent <= 0)
        return {};
    std::string s = d.digits.substr(0, d.exponent);
    // Puts back the zeros the stored form leaves out: "12" with exponent 4 becomes "1200".
    s.append(d.exponent - s.size(), '0');
    return s;
}

// Exactly `count` digits after the decimal point.
std::string FractionDigits(const Decimal& d, int count)
{
    // A negative exponent stands for zeros between the point and the first digit: "123" with
    // exponent -2 gives "00123". Otherwise the fraction starts at index exponent, if there are
    // digits that far.
    std::string s = d.exponent >= 0 ? (size_t(d.exponent) < d.digits.size() ? d.digits.substr(d.exponent) : std::string())
                                    : std::string(-d.exponent, '0') + d.digits;
    // Pads or cuts to the count. Callers round first, so a cut removes nothing but zeros.
    s.resize(count, '0');
    return s;
}

String WithThousands(const std::string& digits, Char separator)
{
    String s;
    for (size_t i = 0; i < digits.size(); ++i) {
        // Grouping is counted from the right: in 1234567 the separator comes where six and where
        // three digits are left.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            s += separator;
        s += QChar(digits[i]);
    }
    return s;
}

// Called after rounding, so -0.001 shown with two decimals is "0.00" without a minus.
String Sign(const Decimal& d) { return d.negative && !d.IsZero() ? QStringLiteral("-") : String(); }

String ExponentText(int exponent, bool plusSign, int minDigits)
{
    String digits = QString::number(std::abs(exponent)).rightJustified(minDigits, u'0');
    return (exponent < 0 ? QStringLiteral("-") : plusSign ? QStringLiteral("+") : String()) + digits;
}

// General form: shortest digits, scientific below 0.00001 or beyond
// `precision` integer digits.
String GeneralText(Decimal d, int precision, const TFormatSettings& fs)
{
    RoundToDigits(d, precision);
    if (d.IsZero())
        return QStringLiteral("0");
    // A view into d.digits, not a copy, so d must not be changed from here on.
    const QLatin1String digits(d.digits.data(), qsizetype(d.digits.size()));
    // Exponent -4 is 0.00001, the smallest size still written out. 0.000001 has exponent -5 and
    // becomes 1E-6.
    if (d.exponent > precision || d.exponent < -4) {
        String s = Sign(d) + digits[0];
        if (digits.size() > 1)
            s += fs.DecimalSeparator + digits.mid(1);
        return s + u'E' + ExponentText(d.exponent - 1, false, 1);
    }
    // Built in one string: numbers are written for every object of a report.
    String s;
    s.reserve(digits.size() + std::abs(d.exponent) + 3);
    if (d.negative)
        s += u'-';
    if (d.exponent <= 0) {
        s += u'0';
        s += fs.DecimalSeparator;
        // The exponent is zero or negative here, so subtracting it adds that many zeros after the
        // separator.
        s.resize(s.size() - d.exponent, u'0');
        s += digits;
    } else if (digits.size() <= d.exponent) {
        s += digits;
        s.resize(s.size() + d.exponent - digits.size(), u'0');
    } else {
        s += digits.left(d.exponent);
        s += fs.DecimalSeparator;
        s += digits.sliced(d.exponent);
    }
    return s;
}

String ExponentFormText(Decimal d, int precision, int digits, const TFormatSettings& fs)
{
    RoundToDigits(d, precision);
    std::string mantissa = d.digits;
    // Padding to the full precision, at least 1 after the caller's clamp, gives mantissa[0] a
    // value even for zero, whose digits are empty. 123.45 with precision 4 and two exponent digits
    // reads 1.235E+02.
    mantissa.resize(precision, '0');
    String s = Sign(d) + QChar(mantissa[0]);
    if (precision > 1)
        s += fs.DecimalSeparator + QString::fromLatin1(mantissa.substr(1));
    return s + u'E' + ExponentText(d.IsZero() ? 0 : d.exponent - 1, true, digits);
}

// The number comes in without a sign, and the chosen pattern adds the minus or the parentheses. A
// negative amount that rounded to zero takes the positive pattern.
String CurrencyText(const Decimal& d, const String& number, const TFormatSettings& fs)
{
    const String& c = fs.CurrencyString;
    if (!d.negative || d.IsZero()) {
        switch (fs.CurrencyFormat) {
        case 1: return number + c;
        case 2: return c + u' ' + number;
        case 3: return number + u' ' + c;
        default: return c + number;
        }
    }
    switch (fs.NegCurrFormat) {
    case 0: return u'(' + c + number + u')';
    case 1: return u'-' + c + number;
    case 3: return c + number + u'-';
    case 4: return u'(' + number + c + u')';
    case 5: return u'-' + number + c;
    case 6: return number + u'-' + c;
    case 7: return number + c + u'-';
    case 8: return u'-' + number + u' ' + c;
    case 9: return u'-' + c + u' ' + number;
    case 10: return number + u' ' + c + u'-';
    case 11: return c + u' ' + number + u'-';
    case 12: return c + u' ' + u'-' + number;
    case 13: return number + u'-' + u' ' + c;
    case 14: return u'(' + c + u' ' + number + u')';
    case 15: return u'(' + number + u' ' + c + u')';
    default: return c + u'-' + number;
    }
}

String DecimalToText(Decimal d, TFloatFormat format, int precision, int digits, int maxDigits,
                     const TFormatSettings& fs)
{
    precision = std::clamp(precision, 1, maxDigits);
    digits = std::clamp(digits, 0, MaxFloatDigits);
    if (format == ffGeneral)
        return GeneralText(std::move(d), precision, fs);
    // Numbers with more integer digits than the precision switch to exponent form, except
    // currency: 123456 in fixed form with precision 4 and two digits becomes 1.235E+05.
    if (format == ffExponent || (format != ffCurrency && d.exponent > precision))
        return ExponentFormText(d, precision, std::min(digits, 4), fs);
    RoundToDecimals(d, digits, precision);
    // IntegerDigits is empty below 1, and these formats show a 0 before the point.
    const std::string integer = IntegerDigits(d).empty() ? "0" : IntegerDigits(d);
    String number = format == ffFixed ? QString::fromLatin1(integer) : WithThousands(integer, fs.ThousandSeparator);
    if (digits > 0)
        number += fs.DecimalSeparator + QString::fromLatin1(FractionDigits(d, digits));
    return format == ffCurrency ? CurrencyText(d, number, fs) : Sign(d) + number;
}

String SpecialValueText(Extended value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// --- FormatFloat -----------------------------------------------------------

// Splits a format at the semicolons outside quotes.
QStringList Sections(const String& format)
{
    // Starting with one empty section means the list has a first element even for an empty format.
    QStringList sections{String()};
    Char quote;
    for (Char c : format) {
        // A quoted part ends at the same kind of quote that opened it. The quotes stay in the text
        // because Analyse and ApplySection need them to recognise literals.
        if (!quote.isNull()) {
            if (c == quote)
                quote = Char();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections.append(String());
            continue;
        }
        sections.last() += c;
    }
    return sections;
}

// What one section asks for.
struct SectionLayout {
    // Counts both '0' and '#'. "#,##0.00" has four integer placeholders, of which one digit is
    // mandatory, and two mandatory decimals.
    int integerPlaceholders = 0;
    int minIntegerDigits = 0; // from the first '0' to the point
    int decimalPlaceholders = 0;
    int minDecimals = 0; // up to the last '0' after the point
    bool thousands = false;
    bool scientific = false;
};

bool IsExponentAt(const String& s, qsizetype i)
{
    // An E without a sign after it is ordinary text.
    return (s[i] == u'E' || s[i] == u'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-');
}

// Its walk over quotes, point and exponent must stay in step with the one in ApplySection, which
// relies on these counts when placing digits.
SectionLayout Analyse(const String& section)
{
    SectionLayout layout;
    bool afterPoint = false;
    int firstZero = -1;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const Char c = section[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype close = section.indexOf(c, i + 1);
            // A quote that is not closed runs to the end of the section.
            i = close < 0 ? section.size() : close;
        } else if (IsExponentAt(section, i)) {
            layout.scientific = true;
            // The zeros after the exponent sign set the exponent's width and must not be counted
            // as placeholders.
            break;
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                ++layout.decimalPlaceholders;
                if (c == u'0')
                    layout.minDecimals = layout.decimalPlaceholders;
            } else {
                if (c == u'0' && firstZero < 0)
                    firstZero = layout.integerPlaceholders;
                ++layout.integerPlaceholders;
            }
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            layout.thousands = true;
        }
    }
    // Each placeholder from the first '0' onwards demands a digit, so "0##" asks for three.
    if (firstZero >= 0)
        layout.minIntegerDigits = layout.integerPlaceholders - firstZero;
    return layout;
}

// Writes `section` with the digits of `d` (whose sign the caller decided).
String ApplySection(const String& section, Decimal d, bool showMinus, const TFormatSettings& fs)
{
    const SectionLayout layout = Analyse(section);
    std::string integer;
    std::string fraction;
    int exponent = 0;
    if (layout.scientific) {
        const int significant = std::max(1, layout.integerPlaceholders + layout.decimalPlaceholders);
        RoundToDigits(d, std::min(significant, MaxFloatDigits));
        std::string all = d.digits;
        all.resize(significant, '0');
        integer = all.substr(0, layout.integerPlaceholders);
        fraction = all.substr(layout.integerPlaceholders);
        // The mantissa shows as many integer digits as there are integer placeholders, and the
        // exponent makes up for them. 1234.5 in "0.00E+00" rounds to "123", splits into 1 and 23
        // and gets exponent 4 - 1, giving 1.23E+03.
        exponent = d.IsZero() ? 0 : d.exponent - layout.integerPlaceholders;
    } else {
        RoundToDecimals(d, layout.decimalPlaceholders, MaxFloatDigits);
        integer = IntegerDigits(d);
        if (int(integer.size()) < layout.minIntegerDigits)
            integer.insert(0, layout.minIntegerDigits - integer.size(), '0');
        fraction = FractionDigits(d, layout.decimalPlaceholders);
    }
    // Drops the zeros that '#' places allow to disappear, but keeps those a '0' demands: 1.5 in
    // "0.0##" stays 1.5.
    while (int(fraction.size()) > layout.minDecimals && fraction.back() == '0')
        fraction.pop_back();

    String out;
    bool signPending = showMinus && !d.IsZero();
    // The minus waits for the first integer placeholder or point, so it follows leading text: -5
    // in "$0.00" gives $-5.00.
    auto flushSign = [&] {
        if (signPending)
            out += u'-';
        signPending = false;
    };
    auto putIntegerDigit = [&](size_t j) {
        out += QChar(integer[j]);
        const size_t right = integer.size() - 1 - j;
        if (layout.thousands && !layout.scientific && right > 0 && right % 3 == 0)
            out += fs.ThousandSeparator;
    };
    // Positive when the number has more digits than the section has places, negative when it has
    // fewer.
    const int excess = int(integer.size()) - layout.integerPlaceholders;
    int integerIndex = 0;
    int fractionIndex = 0;
    bool afterPoint = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const Char c = section[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype close = section.indexOf(c, i + 1);
            out += section.mid(i + 1, (close < 0 ? section.size() : close) - i - 1);
            i = close < 0 ? section.size() : close;
        } else if ((c == u'0' || c == u'#') && !afterPoint) {
            flushSign();
            // Surplus digits all go out at the first placeholder, so text between placeholders
            // keeps its position from the right: 12345 in "00-00" gives 123-45.
            if (integerIndex == 0)
                for (int j = 0; j < excess; ++j)
                    putIntegerDigit(j);
            // With too few digits j starts below zero and the leading '#' places print nothing. 5
            // in "###" has excess -2 and appears at the third.
            const int j = integerIndex++ + excess;
            if (j >= 0)
                putIntegerDigit(j);
        } else if (c == u'0' || c == u'#') {
            if (fractionIndex < int(fraction.size()))
                out += QChar(fraction[fractionIndex]);
            ++fractionIndex;
        } else if (c == u'.') {
            flushSign();
            // Without remaining decimals the separator goes as well: 5 in "0.##" is "5".
            if (!afterPoint && !fraction.empty())
                out += fs.DecimalSeparator;
            afterPoint = true;
        } else if (c == u',') {
            // thousands flag, already taken into account
        } else if (layout.scientific && IsExponentAt(section, i)) {
            int minDigits = 0;
            qsizetype k = i + 2;
            for (; k < section.size() && section[k] == u'0'; ++k)
                ++minDigits;
            out += c + ExponentText(exponent, section[i + 1] == u'+', std::max(minDigits, 1));
            // Steps back one because the loop's increment moves on to the character after the
            // zeros.
            i = k - 1;
            afterPoint = true;
        } else {
            out += c;
        }
    }
    return out;
}

String FormatDecimal(const String& format, const Decimal& d, const TFormatSettings& fs)
{
    const QStringList sections = Sections(format);
    // The section is chosen by the value before rounding, so 0.001 does not take the zero section
    // even if it prints as 0.00. An empty section falls back to the first.
    if (d.IsZero() && sections.size() > 2 && !sections[2].isEmpty())
        return ApplySection(sections[2], d, false, fs);
    // No minus is added here: a negative section such as "(0.00)" shows the sign in its own way.
    if (d.negative && sections.size() > 1 && !sections[1].isEmpty())
        return ApplySection(sections[1], d, false, fs);
    return ApplySection(sections[0], d, d.negative, fs);
}

// --- StrToFloat ------------------------------------------------------------

// The text in the accepted grammar, written with '.' for the library parser;
// empty when it does not fit.
std::string NormalisedNumber(const String& text, Char decimalSeparator)
{
    std::string out;
    qsizetype i = 0;
    auto isDigit = [&](qsizetype k) { return k < text.size() && text[k] >= u'0' && text[k] <= u'9'; };
    // A leading plus is accepted but not copied, since from_chars does not allow one.
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        out += text[i++] == u'-' ? "-" : "";
    int digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (isDigit(i)) {
            out += char(text[i].unicode());
            ++digits;
        } else if (text[i] == decimalSeparator && !point) {
            out += '.';
            point = true;
        } else {
            break;
        }
    }
    // Needs a digit on either side of the point: ".5" and "5." pass, a lone sign or point does
    // not. Words such as "inf", which from_chars would take, stop here too.
    if (digits == 0)
        return {};
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        out += 'e';
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            out += char(text[i++].unicode());
        if (!isDigit(i))
            return {};
        for (; isDigit(i); ++i)
            out += char(text[i].unicode());
    }
    // Leftover characters, thousands separators among them, make the whole text invalid.
    return i == text.size() ? out : std::string();
}

} // namespace

String FloatToStrF(Extended value, TFloatFormat format, Integer precision, Integer digits, const TFormatSettings& fs)
{
    // Infinity and NaN have no decimal digits and must be turned away before ToDecimal.
    if (!std::isfinite(value))
        return SpecialValueText(value);
    return DecimalToText(ToDecimal(value), format, precision, digits, MaxFloatDigits, fs);
}

String FloatToStrF(Extended value, TFloatFormat format, Integer precision, Integer digits)
{
    return FloatToStrF(value, format, precision, digits, FormatSettings);
}

// Fifteen of the eighteen digits hide binary noise: the double 0.1 is 0.100000000000000006 in
// ToDecimal and prints as 0.1.
String FloatToStr(Extended value, const TFormatSettings& fs) { return FloatToStrF(value, ffGeneral, 15, 0, fs); }
String FloatToStr(Extended value) { return FloatToStr(value, FormatSettings); }

String FormatFloat(const String& format, Extended value, const TFormatSettings& fs)
{
    if (format.isEmpty() || !std::isfinite(value))
        return FloatToStr(value, fs);
    return FormatDecimal(format, ToDecimal(value), fs);
}

String FormatFloat(const String& format, Extended value) { return FormatFloat(format, value, FormatSettings); }

String CurrToStrF(Currency value, TFloatFormat format, Integer digits, const TFormatSettings& fs)
{
    // A currency value has at most fifteen integer digits, so precision 19 never forces the
    // exponent form.
    return DecimalToText(ToDecimal(value), format, MaxCurrencyDigits, digits, MaxCurrencyDigits, fs);
}

String CurrToStrF(Currency value, TFloatFormat format, Integer digits)
{
    return CurrToStrF(value, format, digits, FormatSettings);
}

String FormatCurr(const String& format, Currency value, const TFormatSettings& fs)
{
    if (format.isEmpty())
        return CurrToStrF(value, ffGeneral, 0, fs);
    return FormatDecimal(format, ToDecimal(value), fs);
}

String FormatCurr(const String& format, Currency value) { return FormatCurr(format, value, FormatSettings); }

bool TryStrToFloat(const String& s, Extended& value, const TFormatSettings& fs)
{
    const std::string number = NormalisedNumber(Trim(s), fs.DecimalSeparator);
    if (number.empty())
        return false;
    // Parsed into a local, so the caller's variable stays untouched on failure, including a number
    // out of range.
    Extended v;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
    if (ec != std::errc() || end != number.data() + number.size())
        return false;
    value = v;
    return true;
}

bool TryStrToFloat(const String& s, Extended& value) { return TryStrToFloat(s, value, FormatSettings); }

Extended StrToFloat(const String& s, const TFormatSettings& fs)
{
    Extended v;
    if (!TryStrToFloat(s, v, fs))
        throw EConvertError(Format(QStringLiteral("'%s' is not a valid floating point value"), {s}));
    return v;
}

Extended StrToFloat(const String& s) { return StrToFloat(s, FormatSettings); }

Extended StrToFloatDef(const String& s, Extended def)
{
    Extended v;
    return TryStrToFloat(s, v) ? v : def;
}

Currency FloatToCurr(Extended value)
{
    // NaN, infinity and a product that overflows to infinity are all caught by the isfinite test
    // below.
    const Extended scaled = value * Currency::Scale;
    // Int64 holds up to 2^63 - 1; the bound is exact in long double.
    if (!std::isfinite(scaled) || scaled >= 0x1p63L || scaled < -0x1p63L)
        throw EConvertError(Format(QStringLiteral("'%s' is not a valid currency value"), {FloatToStr(value)}));
    // llrint follows the current rounding mode, by default ties to even: a scaled 2.5 becomes 2,
    // whereas the formatting code rounds halves away from zero.
    return Currency::FromRaw(std::llrint(scaled));
}

// Converting before dividing keeps the fraction, which an integer division would drop.
Extended CurrToFloat(Currency value) { return Extended(value.Value) / Currency::Scale; }
