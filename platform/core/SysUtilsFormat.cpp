// Format(fmt, args): %[index:][-][width][.prec]type.
#include "SysUtils.h"

#include <limits>

namespace {

// A width or precision of -1 means the part was absent, which is not the same as 0: `%.0f` asks
// for no decimals, while `%f` falls back to two.
struct Directive {
    bool leftAlign = false;
    int width = -1;
    int precision = -1;
    Char type;
};

// Run walks the format once; ReadSpec parses a directive and Item turns it into text. FPos and
// FArgIndex are cursors shared by these steps, and FArgIndex is not reset, so an instance serves
// for one Run. ReadSpec has to finish before Item starts, because a `*` in the directive takes its
// argument ahead of the value being formatted.
class Formatter {
public:
    Formatter(const String& format, const std::vector<TVarRec>& args, const TFormatSettings& fs,
              qsizetype maxLength)
        : FFormat(format), FArgs(args), FSettings(fs), FMaxLength(maxLength)
    {
    }

    String Run()
    {
        String out;
        for (qsizetype i = 0; i < FFormat.size(); ++i) {
            if (FFormat[i] != u'%') {
                out += FFormat[i];
                continue;
            }
            FPos = i + 1;
            if (FPos < FFormat.size() && FFormat[FPos] == u'%') {
                out += u'%';
                i = FPos;
                continue;
            }
            const Directive directive = ReadSpec();
            // A width or precision is padding made before any check could
            // see it: one the output has no room for is refused first.
            if (std::max(directive.width, directive.precision) > FMaxLength - out.size())
                throw EOutOfMemory();
            out += Item(directive);
            // ReadSpec leaves FPos just past the type letter, and the loop's own increment adds
            // one. For `%5d!` FPos ends at 3, i becomes 2, and the next round reads the `!` at 3.
            i = FPos - 1;
        }
        return out;
    }

private:
    // The rejected format travels as an argument, so its own % signs are copied and not parsed,
    // and this nested call cannot fail the same way.
    [[noreturn]] void Fail() const
    {
        throw EConvertError(Format(QStringLiteral("Format '%s' invalid or incompatible with argument"), {FFormat}));
    }

    // Past the end this gives the null Char, which is no digit, `*`, `:`, `-` or `.`, so the
    // parsing steps stop there without bounds tests of their own.
    Char Peek() const { return FPos < FFormat.size() ? FFormat[FPos] : Char(); }

    // A number, or `*` taking the next integer argument; -1 when absent. A
    // number beyond the int range is no width, precision or index.
    int ReadNumber()
    {
        if (Peek() == u'*') {
            ++FPos;
            // Format("%*d", {5, 42}) takes 5 as the width here, moves FArgIndex to 1, and Item
            // then formats 42 in five columns.
            const TVarRec arg = NextArg();
            if (arg.VType != TVarRec::vtInteger)
                Fail();
            return int(arg.VInt);
        }
        // Starting at -1 tells "no digits" from a written 0. The first digit lifts it to 0 before
        // adding: for `12` the value goes -1, 1, 12. Testing the limit after each digit also keeps
        // the Int64 itself from overflowing.
        Int64 value = -1;
        for (; Peek() >= u'0' && Peek() <= u'9'; ++FPos) {
            value = std::max<Int64>(value, 0) * 10 + (Peek().unicode() - '0');
            if (value > std::numeric_limits<int>::max())
                Fail();
        }
        return int(value);
    }

    Directive ReadSpec()
    {
        Directive directive;
        // The first number may be an index or a width, and only a following `:` decides. In
        // `%1:8d` the 1 becomes the index and 8 is read later as the width; in `%8d` the 8 is kept
        // as the width.
        int number = ReadNumber();
        if (Peek() == u':') {
            ++FPos;
            if (number < 0)
                Fail();
            // The index counts from 0 and moves the shared cursor, so later directives go on from
            // there: `%1:s %s` takes arguments 1 and 2.
            FArgIndex = number;
            number = -1;
        }
        if (number < 0 && Peek() == u'-') {
            directive.leftAlign = true;
            ++FPos;
        }
        directive.width = number >= 0 ? number : ReadNumber();
        if (Peek() == u'.') {
            ++FPos;
            // A dot with no number after it means precision 0, not an absent precision.
            directive.precision = std::max(ReadNumber(), 0);
        }
        // The format ended before a type letter, as in `100%`.
        if (FPos >= FFormat.size())
            Fail();
        directive.type = FFormat[FPos++].toLower();
        return directive;
    }

    // The next argument, a Variant turned into the plain entry it holds.
    TVarRec NextArg()
    {
        if (FArgIndex < 0 || FArgIndex >= int(FArgs.size()))
            Fail();
        const TVarRec& arg = FArgs[FArgIndex++];
        return arg.VType == TVarRec::vtVariant ? VariantToVarRec(*arg.VVariant) : arg;
    }

    String Item(const Directive& directive)
    {
        const TVarRec arg = NextArg();
        String text = ItemText(directive, arg);
        // The width only pads; a longer text is kept whole.
        if (directive.width > text.size())
            text = directive.leftAlign ? text.leftJustified(directive.width) : text.rightJustified(directive.width);
        return text;
    }

    String ItemText(const Directive& directive, const TVarRec& arg)
    {
        const bool isInteger = arg.VType == TVarRec::vtInteger || arg.VType == TVarRec::vtInt64;
        const bool isFloat = arg.VType == TVarRec::vtExtended || arg.VType == TVarRec::vtCurrency;
        // No conversion is made between kinds: `%d` refuses a float and `%f` refuses an integer.
        switch (directive.type.unicode()) {
        case 'd':
            if (!isInteger)
                Fail();
            return IntegerText(arg.VInt, directive.precision);
        case 'u':
            if (!isInteger)
                Fail();
            return UnsignedText(arg, 10, directive.precision);
        case 'x':
            if (!isInteger)
                Fail();
            return UnsignedText(arg, 16, directive.precision);
        case 'e': case 'f': case 'g': case 'n': case 'm':
            if (!isFloat)
                Fail();
            return FloatText(directive, arg);
        case 's':
            if (arg.VType != TVarRec::vtString && arg.VType != TVarRec::vtChar)
                Fail();
            return directive.precision >= 0 ? arg.VString.left(directive.precision) : arg.VString;
        case 'p':
            if (arg.VType != TVarRec::vtPointer)
                Fail();
            return QString::number(quintptr(arg.VPointer), 16).toUpper().rightJustified(sizeof(void*) * 2, u'0');
        default:
            Fail();
        }
    }

    static String IntegerText(Int64 value, int minDigits)
    {
        // Negating in unsigned arithmetic also works for the smallest Int64, whose magnitude does
        // not fit a signed one.
        const UInt64 magnitude = value < 0 ? 0 - UInt64(value) : UInt64(value);
        // The zeros are added before the sign, so -7 with three digits gives -007.
        const String digits = QString::number(magnitude).rightJustified(std::max(minDigits, 0), u'0');
        return value < 0 ? u'-' + digits : digits;
    }

    // Integers read as unsigned of their own width.
    static String UnsignedText(const TVarRec& arg, int base, int minDigits)
    {
        // Going through Cardinal stops sign extension: -1 under `%x` gives FFFFFFFF as a vtInteger
        // and sixteen F digits as a vtInt64.
        const UInt64 value = arg.VType == TVarRec::vtInteger ? UInt64(Cardinal(arg.VInt)) : UInt64(arg.VInt);
        return QString::number(value, base).toUpper().rightJustified(std::max(minDigits, 0), u'0');
    }

    String FloatText(const Directive& directive, const TVarRec& arg) const
    {
        const auto [format, precision, digits] = FloatLayout(directive);
        // Currency keeps its exact fixed-point value here; only the exponent format goes through a
        // floating-point conversion.
        if (arg.VType == TVarRec::vtCurrency && format != ffExponent)
            return CurrToStrF(arg.VCurrency, format, format == ffGeneral ? 0 : digits, FSettings);
        const Extended value = arg.VType == TVarRec::vtCurrency ? CurrToFloat(arg.VCurrency) : arg.VExtended;
        return FloatToStrF(value, format, precision, digits, FSettings);
    }

    // The directive's precision fills a different slot by type: for `e` and `g` it is the
    // precision, 15 by default, and for the others it is the digits, with the precision fixed at
    // 18. The default branch is `f`, since ItemText lets no other letter reach this.
    std::tuple<TFloatFormat, int, int> FloatLayout(const Directive& directive) const
    {
        const int p = directive.precision;
        switch (directive.type.unicode()) {
        case 'e': return {ffExponent, p < 0 ? 15 : p, 3};
        case 'g': return {ffGeneral, p < 0 ? 15 : p, 3};
        case 'n': return {ffNumber, 18, p < 0 ? 2 : p};
        case 'm': return {ffCurrency, 18, p < 0 ? FSettings.CurrencyDecimals : p};
        default: return {ffFixed, 18, p < 0 ? 2 : p};
        }
    }

    // The format, arguments and settings are references and must outlive the Formatter.
    const String& FFormat;
    const std::vector<TVarRec>& FArgs;
    const TFormatSettings& FSettings;
    const qsizetype FMaxLength;
    qsizetype FPos = 0;
    int FArgIndex = 0;
};

} // namespace

String Format(const String& format, const std::vector<TVarRec>& args, const TFormatSettings& fs)
{
    // With this limit a width or precision is not refused in practice.
    return Format(format, args, fs, std::numeric_limits<qsizetype>::max());
}

String Format(const String& format, const std::vector<TVarRec>& args, const TFormatSettings& fs,
              qsizetype maxLength)
{
    return Formatter(format, args, fs, maxLength).Run();
}

String Format(const String& format, const std::vector<TVarRec>& args) { return Format(format, args, FormatSettings); }

String Format(const String& format, std::initializer_list<TVarRec> args)
{
    return Format(format, std::vector<TVarRec>(args), FormatSettings);
}
