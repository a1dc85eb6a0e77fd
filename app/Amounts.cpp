#include "Amounts.h"

#include "JetProvider.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

using UInt128 = unsigned __int128;

// At most 37 digits of units: below 10^37, so that the sum or difference of
// two amounts stays inside the signed 128-bit range before its check.
constexpr size_t MaxUnitDigits = 37;
constexpr int SignificantDigits = 15;

[[noreturn]] void RaiseNotAFloat(const String& text)
{
    throw EConvertError(Format(QStringLiteral("'%s' is not a valid floating point value"), {text}));
}

UInt128 PowerOfTen(int n)
{
    UInt128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// The decimal digits of a value, taken 18 at a time: 128-bit divisions are
// slow, 64-bit ones are not. Written from the end of Buffer; the view
// points into it.
std::string_view DigitsOf(UInt128 value, char (&buffer)[40])
{
    constexpr uint64_t Chunk = 1'000'000'000'000'000'000ULL; // 10^18
    char* const end = buffer + sizeof buffer;
    char* first = end;
    do {
        const UInt128 rest = value / Chunk;
        uint64_t part = uint64_t(value - rest * Chunk);
        value = rest;
        for (int i = 0; i < 18 && (value != 0 || part != 0); ++i) {
            *--first = char('0' + int(part % 10));
            part /= 10;
        }
    } while (value != 0);
    if (first == end)
        *--first = '0';
    return std::string_view(first, size_t(end - first));
}

// Adds one in the last place of a digit string: 0999 becomes 1000, 999
// becomes 1000.
void RoundUp(std::string& digits)
{
    size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9')
        digits[--i] = '0';
    if (i == 0)
        digits.insert(digits.begin(), '1');
    else
        ++digits[i - 1];
}

// Plain decimal text: an optional minus, digits and at most one point.
// StrToFloat accepts every such text, so it need not be asked.
bool IsPlainDecimal(const String& text)
{
    qsizetype i = text.startsWith(u'-') ? 1 : 0;
    bool digitSeen = false, pointSeen = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9')
            digitSeen = true;
        else if (c == FormatSettings.DecimalSeparator && !pointSeen && digitSeen)
            pointSeen = true;
        else
            return false;
    }
    return digitSeen && !text.endsWith(FormatSettings.DecimalSeparator);
}

// Magnitudes from here on round to 1E19 at 15 significant digits, a text
// that no longer reads as an amount.
const __int128 LimitUnits = __int128(9999999999999995) * __int128(PowerOfTen(21));

bool InRange(__int128 units) { return units < LimitUnits && units > -LimitUnits; }

// The number of a text in StrToFloat's grammar (sign, digits with at most
// one decimal separator, optional exponent) as digits × 10^-scale.
struct TDecimalText {
    bool Negative = false;
    std::string Digits;
    long Scale = 0;
};

TDecimalText SplitNumber(const String& s)
{
    TDecimalText number;
    qsizetype i = 0;
    if (s[i] == u'+' || s[i] == u'-')
        number.Negative = s[i++] == u'-';
    bool afterPoint = false;
    for (; i < s.size(); ++i) {
        if (s[i].isDigit()) {
            number.Digits += char(s[i].unicode());
            number.Scale += afterPoint;
        } else if (s[i] == FormatSettings.DecimalSeparator) {
            afterPoint = true;
        } else {
            break;
        }
    }
    if (i < s.size()) { // the exponent
        ++i;
        bool negativeExponent = false;
        if (s[i] == u'+' || s[i] == u'-')
            negativeExponent = s[i++] == u'-';
        long exponent = 0;
        for (; i < s.size(); ++i)
            exponent = std::min(exponent * 10 + (s[i].unicode() - u'0'), 1'000'000L);
        number.Scale -= negativeExponent ? -exponent : exponent;
    }
    return number;
}

// An amount read from text that has at most maxDigits significant digits.
TAmount ReadAmount(const String& text, size_t maxDigits)
{
    if (!IsPlainDecimal(text))
        (void)StrToFloat(text); // the one grammar and its error
    TDecimalText number = SplitNumber(Trim(text));
    std::string& digits = number.Digits;
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.empty())
        return TAmount();
    while (digits.back() == '0') {
        digits.pop_back();
        --number.Scale;
    }
    if (digits.size() > maxDigits || number.Scale > TAmount::Places ||
        long(digits.size()) + TAmount::Places - number.Scale > long(MaxUnitDigits))
        RaiseNotAFloat(text);
    UInt128 magnitude = 0;
    for (char digit : digits)
        magnitude = magnitude * 10 + UInt128(digit - '0');
    const __int128 units = __int128(magnitude * PowerOfTen(int(TAmount::Places - number.Scale)));
    if (!InRange(units))
        RaiseNotAFloat(text);
    return TAmount::FromUnits(number.Negative ? -units : units);
}

} // namespace

TAmount TAmount::FromUnits(__int128 units)
{
    if (!InRange(units))
        throw EOverflow();
    TAmount amount;
    amount.FUnits = units;
    return amount;
}

TAmount& TAmount::operator+=(const TAmount& other)
{
    *this = FromUnits(FUnits + other.FUnits);
    return *this;
}

TAmount& TAmount::operator-=(const TAmount& other)
{
    *this = FromUnits(FUnits - other.FUnits);
    return *this;
}

TAmount ParseAmount(const String& text) { return ReadAmount(text, size_t(SignificantDigits)); }

TAmount StoredAmount(const String& text) { return ReadAmount(text, MaxUnitDigits); }

String AmountText(const TAmount& value)
{
    const bool negative = value.Units() < 0;
    const UInt128 magnitude = negative ? UInt128(-value.Units()) : UInt128(value.Units());
    if (magnitude == 0)
        return QStringLiteral("0");
    char buffer[40];
    const std::string_view all = DigitsOf(magnitude, buffer);
    std::string digits(all.substr(0, SignificantDigits));
    int exponent = int(all.size() - digits.size()) - TAmount::Places; // value = digits × 10^exponent
    // Round to 15 significant digits, halves away from zero, as FloatToStr.
    if (all.size() > digits.size() && all[digits.size()] >= '5')
        RoundUp(digits);
    while (digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    // FloatToStr's general form: the point after `point` digits.
    const int point = int(digits.size()) + exponent;
    if (point > SignificantDigits || point < -4) {
        // A decimal of at most 16 digits survives the trip through Extended
        // unchanged, so FloatToStr lays out exactly these digits.
        const std::string text = (negative ? "-" : "") + digits + "E" + std::to_string(exponent);
        return FloatToStr(StrToFloat(QString::fromLatin1(text.c_str())));
    }
    String text;
    text.reserve(qsizetype(digits.size()) + 8);
    if (negative)
        text += u'-';
    if (point <= 0) {
        text += u'0';
        text += FormatSettings.DecimalSeparator;
        text += String(-point, u'0');
        text += QLatin1StringView(digits.data(), qsizetype(digits.size()));
    } else if (point >= int(digits.size())) {
        text += QLatin1StringView(digits.data(), qsizetype(digits.size()));
        text += String(point - int(digits.size()), u'0');
    } else {
        text += QLatin1StringView(digits.data(), point);
        text += FormatSettings.DecimalSeparator;
        text += QLatin1StringView(digits.data() + point, qsizetype(digits.size()) - point);
    }
    return text;
}

namespace {

// The amount as all its digits with the decimal separator, without
// trailing zeros: nothing rounded.
QByteArray ExactText(const TAmount& value)
{
    const bool negative = value.Units() < 0;
    char buffer[40];
    const std::string_view all = DigitsOf(negative ? UInt128(-value.Units()) : UInt128(value.Units()), buffer);
    const qsizetype padding = std::max<qsizetype>(0, TAmount::Places + 1 - qsizetype(all.size()));
    const QByteArray digits = QByteArray(padding, '0') + QByteArray(all.data(), qsizetype(all.size()));
    const qsizetype point = digits.size() - TAmount::Places;
    QByteArray fraction = digits.mid(point);
    while (fraction.endsWith('0'))
        fraction.chop(1);
    QByteArray text = (negative ? QByteArray("-") : QByteArray()) + digits.left(point);
    if (!fraction.isEmpty())
        text += String(FormatSettings.DecimalSeparator).toUtf8() + fraction;
    return text;
}

class TAmountTotal : public TTextTotal {
public:
    void Add(std::string_view utf8) override
    {
        if (!utf8.empty())
            FTotal += StoredAmount(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    }
    QByteArray Total() const override { return ExactText(FTotal); }

private:
    TAmount FTotal;
};

} // namespace

void DefineAmountTotal(TJetDatabase& Database)
{
    Database.DefineTotal("amount_total", [] { return std::make_unique<TAmountTotal>(); });
}
