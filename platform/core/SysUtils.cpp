/*
 * Implements the raising helpers, the Chinese month and day names, integer parsing, string
 * routines and byte conversion of the SysUtils layer. The StrToInt forms go through the two Try
 * functions, which share one parser and differ in the limits they pass it. Routines that take a
 * 1-based position turn it into Qt's 0-based one at their own edge. Conversion between text and
 * code page 936 skips iconv for pure ASCII; everything else runs through one loop over converters
 * that each thread keeps open.
 */
#include "SysUtils.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <vector>

void Abort() { throw EAbort(); }
void AbstractError() { throw EAbstractError(); }

// ---------------------------------------------------------------------------
// Format settings

std::array<String, 12> TFormatSettings::MonthNames(bool isLong)
{
    // Split at blanks because the last two numerals take two characters each. A local static is
    // also ready when a global TFormatSettings is built during program start.
    static const QStringList numerals = QStringLiteral("一 二 三 四 五 六 七 八 九 十 十一 十二").split(u' ');
    std::array<String, 12> names;
    for (int i = 0; i < 12; ++i)
        names[i] = (isLong ? numerals[i] : QString::number(i + 1)) + QStringLiteral("月");
    return names;
}

std::array<String, 7> TFormatSettings::DayNames(bool isLong)
{
    // One character a day, Sunday first, so days[i] belongs to DayOfWeek i + 1.
    static const String days = QStringLiteral("日一二三四五六");
    std::array<String, 7> names;
    for (int i = 0; i < 7; ++i)
        names[i] = (isLong ? QStringLiteral("星期") : QStringLiteral("周")) + days[i];
    return names;
}

TFormatSettings FormatSettings;
TSysLocale SysLocale;

// ---------------------------------------------------------------------------
// Integer conversions

String IntToStr(Int64 value) { return QString::number(value); }

namespace {

// Value of a hexadecimal digit, -1 for anything else; a decimal parse must still refuse 10 to 15
// itself.
int DigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Reads an optionally signed decimal or hexadecimal text. Hexadecimal texts
// may use the full unsigned range of the target, read as two's complement.
bool ParseInteger(const String& s, Int64 min, Int64 max, UInt64 hexMax, Int64& value)
{
    qsizetype i = 0;
    // Only leading blanks are skipped: a trailing one reaches the digit loop and fails the parse.
    while (i < s.size() && s[i] == u' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        negative = s[i++] == u'-';
    int base = 10;
    if (i < s.size() && s[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Refuses an empty text, a lone sign and a bare $ or 0x.
    if (i == s.size())
        return false;
    UInt64 magnitude = 0;
    // A negative decimal may be one larger than max: for Integer, 2147483648 passes only after a
    // minus sign.
    const UInt64 limit = base == 16 ? hexMax : UInt64(max) + (negative ? 1 : 0);
    for (; i < s.size(); ++i) {
        const int digit = DigitValue(s[i]);
        // Tested before multiplying, so magnitude cannot wrap. For Integer, the last digit of
        // 2147483648 arrives with magnitude 214748364, while (2147483647 - 8) / 10 is 214748363,
        // so the text is refused.
        if (digit < 0 || digit >= base || magnitude > (limit - digit) / base)
            return false;
        magnitude = magnitude * base + digit;
    }
    if (base == 16) {
        // Two's complement of the target width: $FFFFFFFF is -1 for Integer.
        const Int64 v = magnitude > UInt64(max) ? Int64(magnitude - hexMax - 1) : Int64(magnitude);
        // Negated in unsigned arithmetic, since negating the lowest Int64 would overflow. The
        // range check is needed after it: -$80000000 turns into 2147483648, too large for Integer.
        value = negative ? Int64(0 - UInt64(v)) : v;
        return value >= min && value <= max;
    }
    // The digit loop has already kept the magnitude in range; the unsigned subtraction wraps to
    // the right value even for INT64_MIN.
    value = negative ? Int64(0 - magnitude) : Int64(magnitude);
    return true;
}

[[noreturn]] void RaiseInvalidInteger(const String& s)
{
    throw EConvertError(Format(QStringLiteral("'%s' is not a valid integer value"), {s}));
}

} // namespace

bool TryStrToInt(const String& s, Integer& value)
{
    // Parsed into a local, so value keeps its old content on failure.
    Int64 v;
    if (!ParseInteger(s, INT32_MIN, INT32_MAX, UINT32_MAX, v))
        return false;
    value = Integer(v);
    return true;
}

bool TryStrToInt64(const String& s, Int64& value)
{
    return ParseInteger(s, INT64_MIN, INT64_MAX, UINT64_MAX, value);
}

Integer StrToInt(const String& s)
{
    Integer v;
    if (!TryStrToInt(s, v))
        RaiseInvalidInteger(s);
    return v;
}

Int64 StrToInt64(const String& s)
{
    Int64 v;
    if (!TryStrToInt64(s, v))
        RaiseInvalidInteger(s);
    return v;
}

Integer StrToIntDef(const String& s, Integer def)
{
    Integer v;
    return TryStrToInt(s, v) ? v : def;
}

Int64 StrToInt64Def(const String& s, Int64 def)
{
    Int64 v;
    return TryStrToInt64(s, v) ? v : def;
}

// ---------------------------------------------------------------------------
// Strings

namespace {

// Control characters such as tabs and line ends count as blank too.
bool IsBlank(QChar c) { return c.unicode() <= 0x20; }

QChar FoldAsciiUpper(QChar c) { return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c; }
QChar FoldAsciiLower(QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c; }

// The layer's one collator: Simplified Chinese as used in the PRC.
QCollator& ChineseCollator(Qt::CaseSensitivity cs)
{
    // Each collator is set up once and then shared, so callers must not change its settings. The
    // named locale keeps the order independent of the host.
    static QCollator sensitive = [] {
        QCollator c(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China));
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    static QCollator insensitive = [] {
        QCollator c(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return cs == Qt::CaseSensitive ? sensitive : insensitive;
}

} // namespace

String TrimLeft(const String& s)
{
    qsizetype i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    return s.mid(i);
}

String TrimRight(const String& s)
{
    qsizetype n = s.size();
    while (n > 0 && IsBlank(s[n - 1]))
        --n;
    return s.left(n);
}

// Most texts have nothing to trim; they are given back shared, not copied.
String Trim(const String& s)
{
    if (s.isEmpty() || (!IsBlank(s.front()) && !IsBlank(s.back())))
        return s;
    return TrimLeft(TrimRight(s));
}

String QuotedStr(const String& s)
{
    String inner = s;
    // replace works in place, hence the copy above: it's becomes 'it''s'.
    return u'\'' + inner.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// With a single quote, 'a''b',c gives a'b and leaves ,c in src. Without a closing quote the whole
// rest is taken and src ends empty.
String AnsiExtractQuotedStr(String& src, Char quote)
{
    if (src.isEmpty() || src[0] != quote)
        return String();
    String result;
    qsizetype i = 1;
    while (i < src.size()) {
        if (src[i] == quote) {
            if (i + 1 < src.size() && src[i + 1] == quote) {
                result += quote;
                i += 2;
                continue;
            }
            ++i; // past the closing quote
            break;
        }
        result += src[i++];
    }
    src = src.mid(i);
    return result;
}

String UpperCase(const String& s)
{
    String r = s;
    for (QChar& c : r)
        c = FoldAsciiUpper(c);
    return r;
}

String LowerCase(const String& s)
{
    String r = s;
    for (QChar& c : r)
        c = FoldAsciiLower(c);
    return r;
}

// The first pair of folded characters that differs decides; when one text begins with the other,
// the shorter sorts first. Only the sign of the result is an order.
Integer CompareText(const String& a, const String& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int d = FoldAsciiUpper(a[i]).unicode() - FoldAsciiUpper(b[i]).unicode();
        if (d != 0)
            return d;
    }
    return Integer(a.size() - b.size());
}

// Folding keeps the length, so texts of unequal length cannot match and need no loop.
bool SameText(const String& a, const String& b) { return a.size() == b.size() && CompareText(a, b) == 0; }

Integer CompareStr(const String& a, const String& b) { return QString::compare(a, b, Qt::CaseSensitive); }

String AnsiUpperCase(const String& s) { return s.toUpper(); }
String AnsiLowerCase(const String& s) { return s.toLower(); }

Integer AnsiCompareStr(const String& a, const String& b) { return ChineseCollator(Qt::CaseSensitive).compare(a, b); }
Integer AnsiCompareText(const String& a, const String& b) { return ChineseCollator(Qt::CaseInsensitive).compare(a, b); }

String StringReplace(const String& s, const String& oldPattern, const String& newPattern, TReplaceFlags flags)
{
    // An empty pattern would match without moving from forward, and replacing all would not end.
    if (oldPattern.isEmpty())
        return s;
    const Qt::CaseSensitivity cs = (flags & rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    String result;
    qsizetype from = 0;
    for (qsizetype at; (at = s.indexOf(oldPattern, from, cs)) >= 0;) {
        result += QStringView(s).mid(from, at - from);
        result += newPattern;
        // The search resumes in the source behind the match, so inserted text is not matched
        // again: replacing all aa by a in aaa gives aa.
        from = at + oldPattern.size();
        if (!(flags & rfReplaceAll))
            break;
    }
    result += QStringView(s).mid(from);
    return result;
}

String Copy(const String& s, Integer index, Integer count)
{
    // Only the start is raised, the count stays as given: Copy("abc", 0, 2) gives ab.
    const qsizetype start = std::max<qsizetype>(index, 1) - 1;
    if (count <= 0 || start >= s.size())
        return String();
    return s.mid(start, count);
}

Integer Pos(const String& sub, const String& s)
{
    // Qt finds an empty text at 0, which would come out as position 1.
    if (sub.isEmpty())
        return 0;
    return Integer(s.indexOf(sub)) + 1;
}

void Delete(String& s, Integer index, Integer count)
{
    // Qt's remove counts a negative position from the end, so an index below 1 has to stop here.
    if (index < 1 || index > s.size() || count <= 0)
        return;
    s.remove(index - 1, count);
}

void Insert(const String& sub, String& s, Integer index)
{
    // Clamped because Qt pads with blanks when inserting past the end: index 9 in a text of two
    // characters becomes 2, an append.
    s.insert(std::clamp<qsizetype>(index - 1, 0, s.size()), sub);
}

// ---------------------------------------------------------------------------
// Code page 936

namespace {

// The thread's converters, opened once per direction: opening one costs
// more than converting a short text.
class TIconvCache {
public:
    // Runs when the thread ends. Handles given out by Get belong to the cache, and callers must
    // not close them.
    ~TIconvCache()
    {
        for (const TConverter& converter : FOpen)
            iconv_close(converter.Handle);
    }

    // Nil when iconv does not know the direction.
    iconv_t Get(const char* to, const char* from)
    {
        auto found = std::find_if(FOpen.begin(), FOpen.end(),
                                  [&](const TConverter& c) { return c.To == to && c.From == from; });
        if (found == FOpen.end()) {
            iconv_t cd = iconv_open(to, from);
            if (cd == iconv_t(-1))
                return nullptr;
            // insert may move the entries, so found is taken anew from its result.
            found = FOpen.insert(FOpen.end(), {to, from, cd});
        }
        // Clears the shift state that an earlier conversion may have left in a reused handle.
        iconv(found->Handle, nullptr, nullptr, nullptr, nullptr);
        return found->Handle;
    }

private:
    struct TConverter {
        QByteArray To;
        QByteArray From;
        iconv_t Handle;
    };
    std::vector<TConverter> FOpen;
};

iconv_t OpenIconv(const char* to, const char* from)
{
    // A conversion handle carries state and must not serve two threads at once, so each thread has
    // its own cache.
    thread_local TIconvCache cache;
    return cache.Get(to, from);
}

// Converts through iconv; each input piece it cannot convert becomes
// `replacement`. Returns false when a replacement was needed.
bool Iconv(const char* to, const char* from, const QByteArray& in, int unitSize,
           const QByteArray& replacement, QByteArray& out)
{
    iconv_t cd = OpenIconv(to, from);
    if (!cd)
        qFatal("iconv cannot convert from %s to %s", from, to);
    bool exact = true;
    // iconv wants a non-const input pointer; data() detaches this copy, leaving the caller's bytes
    // alone.
    QByteArray input = in;
    char* inPtr = input.data();
    size_t inLeft = input.size();
    out.clear();
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, outPtr - buffer);
        // On success the input is used up and the loop ends. E2BIG only means that the buffer is
        // full, so the next round goes on from inPtr with it emptied.
        if (rc != size_t(-1) || errno == E2BIG)
            continue;
        // EILSEQ or EINVAL: skip one unit (a surrogate pair as one) and mark it.
        exact = false;
        out.append(replacement);
        size_t skip = std::min<size_t>(unitSize, inLeft);
        if (unitSize == 2 && inLeft >= 4 && QChar::isHighSurrogate(*reinterpret_cast<const char16_t*>(inPtr)))
            skip = 4;
        inPtr += skip;
        inLeft -= skip;
    }
    return exact;
}

QByteArray Utf16Bytes(const String& s)
{
    return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}

// ASCII is the same in code page 936: such text needs no converter.
bool IsAscii(QByteArrayView bytes)
{
    // Two-byte characters of the page start with a byte above 0x7F, so bytes all below 0x80 hold
    // none.
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

// False when a character had to become '?'. A '?' already in the text does not count, which is why
// IsAnsiEncodable relies on this result and not on the output.
bool EncodeAnsi(const String& s, QByteArray& out)
{
    if (std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        out = s.toLatin1();
        return true;
    }
    return Iconv("CP936", "UTF-16LE", Utf16Bytes(s), 2, "?", out);
}

} // namespace

QByteArray StringToAnsi(const String& s)
{
    QByteArray out;
    EncodeAnsi(s, out);
    return out;
}

String AnsiToString(const QByteArray& bytes)
{
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes);
    QByteArray out;
    // The replacement is '?' in UTF-16LE; its length is given because the second byte is zero and
    // would end a C string.
    Iconv("UTF-16LE", "CP936", bytes, 1, QByteArray("?\0", 2), out);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(out.constData()), out.size() / 2);
}

bool CodePageToString(const QByteArray& bytes, Integer codePage, String& text)
{
    const QByteArray name = "CP" + QByteArray::number(codePage);
    // Asked first because Iconv ends the program for a direction it cannot open. The handle opened
    // here stays cached for the call below.
    if (!OpenIconv("UTF-16LE", name.constData()))
        return false;
    QByteArray out;
    // The result is ignored: true tells that the page is known, even when some bytes became '?'.
    Iconv("UTF-16LE", name.constData(), bytes, 1, QByteArray("?\0", 2), out);
    text = QString::fromUtf16(reinterpret_cast<const char16_t*>(out.constData()), out.size() / 2);
    return true;
}

bool IsAnsiEncodable(const String& s)
{
    QByteArray out;
    return EncodeAnsi(s, out);
}

String BoolToStr(bool B, bool UseBoolStrs)
{
    if (UseBoolStrs)
        return B ? QStringLiteral("True") : QStringLiteral("False");
    return B ? QStringLiteral("-1") : QStringLiteral("0");
}
